#pragma once
// The crash report's upload: a multipart form POST to the report server, and
// the small rules of the report windows that do not need a window (button
// widths, the progress text, the user text's limit). Platform-free.
#include <map>
#include <string>

namespace Kite {

// The multipart boundary (the delimiter lines are "--" + it).
extern const char* const kCrashBoundary;
// The longest user text that is sent (the rest is dropped).
constexpr size_t kCrashUserTextMax = 8191;

struct CrashReportForm
{
    std::map<std::string, std::string> fields;  // the application's own fields, sent first in key order
    std::string product;                        // "prod"
    std::string version;                        // "version"
    std::string userText;                       // "usertext", cut to kCrashUserTextMax
    std::string errorTitle;                     // "errortitle"
    std::string errorText;                      // "errortext": the whole report
    bool hasDemo = false;                       // attach demoBytes as the "demofile" part
    std::string demoBytes;                      // the file's bytes, unchanged
};

// The form's body, ending with the closing delimiter line.
std::string BuildCrashRequestBody(const CrashReportForm& form);
// The whole request: the POST head for the host (its "Host:" line is the host
// text as given) with the body's exact length, then the body.
std::string BuildCrashRequest(const std::string& host, const CrashReportForm& form);

// Each of n buttons (1 or 2) in the 400-pixel error window: (49 - n) * 8 / n wide.
int CrashButtonWidth(int buttons);
// The progress window's text after count seconds: "Please Wait" and count mod 10 times " .".
std::string CrashProgressText(int count);

}  // namespace Kite
