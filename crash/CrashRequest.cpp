/*
 * Builds the crash report's upload as one string, and holds two small rules of the report windows.
 * BuildCrashRequest makes the body first, through BuildCrashRequestBody and Part, because the head
 * must state its size.
 */
#include "crash/CrashRequest.h"

namespace Kite {

const char* const kCrashBoundary = "---------------------------7d3e1f30eec";

namespace {

std::string Part(const std::string& name, const std::string& value)
{
    return std::string("--") + kCrashBoundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n" +
           "\r\n" + value + "\r\n";
}

}  // namespace

std::string BuildCrashRequestBody(const CrashReportForm& form)
{
    std::string body;
    for (const auto& field : form.fields)
        body += Part(field.first, field.second);
    body += Part("prod", form.product);
    body += Part("version", form.version);
    body += Part("usertext", form.userText.substr(0, kCrashUserTextMax));
    body += Part("errortitle", form.errorTitle);
    body += Part("errortext", form.errorText);
    // The flag decides, not the bytes: an empty file is still attached as an empty part.
    if (form.hasDemo)
        body += std::string("--") + kCrashBoundary +
                "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"marbelo.dmo\"\r\n" +
                "Content-Type: application/octet-stream\r\n" + "\r\n" + form.demoBytes + "\r\n";
    // The two extra dashes after the boundary mark the end of the form.
    body += std::string("--") + kCrashBoundary + "--\r\n";
    return body;
}

std::string BuildCrashRequest(const std::string& host, const CrashReportForm& form)
{
    std::string body = BuildCrashRequestBody(form);
    return std::string("POST /vornix_error.php HTTP/1.1\r\n") +
           "Content-Type: multipart/form-data; boundary=" + kCrashBoundary + "\r\n" +
           "User-Agent: Mozilla/4.0 (compatible; marbelo)\r\n" + "Host: " + host + "\r\n" +
           "Content-Length: " + std::to_string(body.size()) + "\r\n" + "Connection: close\r\n" + "\r\n" + body;
}

int CrashButtonWidth(int buttons)
{
    // One button gets 48 * 8 = 384, two get 47 * 8 / 2 = 188 each. Zero would divide by zero.
    return (49 - buttons) * 8 / buttons;
}

std::string CrashProgressText(int count)
{
    std::string text = "Please Wait";
    // The dots start over every ten counts: 9 gives nine, 10 none, 13 three.
    for (int i = 0; i < count % 10; ++i)
        text += " .";
    return text;
}

}  // namespace Kite
