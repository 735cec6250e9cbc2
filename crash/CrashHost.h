#pragma once
// What the crash catcher needs of the application. The application implements
// it and registers itself with SEHCatcher::SetHost while it exists; a fault
// without a host gives a report without the application's part (no
// description, no clipboard, no demo, no sending).
// Every operation runs on the faulting thread, except ReadCrashUploadBytes,
// GetCrashReportFields and the product texts, which run on the report's
// sending thread while the faulting thread waits in the report windows.
#include <map>
#include <string>

namespace Kite {

class CrashHost
{
public:
    virtual ~CrashHost() = default;

    // First thing on a fault: silence the music, hide the window, stop input.
    virtual void SEHOccurred() = 0;
    // A text block about the program's state for the report ("" for none).
    virtual std::string DescribeForCrashReport() = 0;
    // The "ProductVersion" of a file's version resource ("" when it has none).
    virtual std::string GetProductVersion(const std::string& path) = 0;
    // Puts the report on the clipboard.
    virtual void SetClipboard(const std::string& text) = 0;
    // Ends demo recording and playback for good. A demo being recorded is
    // closed with the crash mark and saved; its file name is returned ("" when
    // none was recorded).
    virtual std::string EndDemoForCrash() = 0;
    // A file to attach to the report instead of a demo ("" for none).
    virtual std::string GetCrashUploadFile() = 0;
    // Fields sent before the report's own, in key order.
    virtual void GetCrashReportFields(std::map<std::string, std::string>& fields) = 0;
    // The product name and version sent with the report.
    virtual std::string GetCrashProductName() = 0;
    virtual std::string GetCrashProductVersion() = 0;
    // The whole file, read directly (never from a played demo); false when it
    // cannot be read.
    virtual bool ReadCrashUploadBytes(const std::string& path, std::string& bytes) = 0;
    // The report server as "host" or "host:port"; defaultHost is the build's.
    // "" offers no sending.
    virtual std::string GetCrashSubmitHost(const std::string& defaultHost) = 0;
};

}  // namespace Kite
