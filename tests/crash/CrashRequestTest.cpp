/*
 * Checks the multipart form that carries a crash report to the server, first as a bare body and
 * then as a full HTTP request. Small forms are compared whole; the larger one is split at the
 * blank line after the headers, so that the announced length can be held against the real body and
 * PartNames can list the parts in order. The last test covers the button widths and progress text
 * of the crash window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crash/CrashRequest.h"

namespace {

// A delimiter line in the body is the boundary with two more dashes in front; the Content-Type
// header names the boundary without them.
const std::string kDelimiter = "--" + std::string(Kite::kCrashBoundary);

// The names of the body's parts in order, and whether it ends with the closing line.
std::vector<std::string> PartNames(const std::string& body)
{
    std::vector<std::string> names;
    size_t at = 0;
    while ((at = body.find(kDelimiter + "\r\nContent-Disposition: form-data; name=\"", at)) != std::string::npos) {
        // 40 is the length of the searched text after the delimiter, from its line end to the
        // opening quote, so the position lands on the first letter of the name. The closing line
        // has "--" after the delimiter and is not matched.
        at += kDelimiter.size() + 40;
        names.push_back(body.substr(at, body.find('"', at) - at));
    }
    return names;
}

TEST(CrashRequest, Boundary)
{
    EXPECT_EQ(std::string(Kite::kCrashBoundary), std::string(27, '-') + "7d3e1f30eec");
}

TEST(CrashRequest, FivePartsWithoutFieldsOrDemo)
{
    Kite::CrashReportForm form;
    form.product = "Vellamor ";
    form.version = "1.1";
    form.userText = "it froze";
    form.errorTitle = "Exception at 0001:00000534";
    form.errorText = "Exception: Access Violation\r\n";
    std::string body = Kite::BuildCrashRequestBody(form);
    // Values go out unchanged: the product keeps its trailing blank, and the error text's own line
    // end is followed by the one that ends the part.
    EXPECT_EQ(body, kDelimiter + "\r\nContent-Disposition: form-data; name=\"prod\"\r\n\r\nVellamor \r\n" + kDelimiter +
                        "\r\nContent-Disposition: form-data; name=\"version\"\r\n\r\n1.1\r\n" + kDelimiter +
                        "\r\nContent-Disposition: form-data; name=\"usertext\"\r\n\r\nit froze\r\n" + kDelimiter +
                        "\r\nContent-Disposition: form-data; name=\"errortitle\"\r\n\r\nException at "
                        "0001:00000534\r\n" +
                        kDelimiter +
                        "\r\nContent-Disposition: form-data; name=\"errortext\"\r\n\r\nException: Access "
                        "Violation\r\n\r\n" +
                        kDelimiter + "--\r\n");
}

TEST(CrashRequest, FieldsDemoAndLength)
{
    Kite::CrashReportForm form;
    // Inserted in reverse order on purpose: the extra fields are expected sorted by name and ahead
    // of the fixed parts.
    form.fields["zeta"] = "last";
    form.fields["alpha"] = "first";
    form.product = "Vellamor ";
    form.version = "1.1";
    form.userText = std::string(10000, 'u');
    form.errorTitle = "t";
    form.errorText = "e";
    form.hasDemo = true;
    // The explicit length of 8 is needed because the bytes contain a zero, at which a plain C
    // string would end after "DMO".
    form.demoBytes = std::string("DMO\0\r\n\xff\x01", 8);
    std::string request = Kite::BuildCrashRequest("127.0.0.1:54321", form);

    size_t headEnd = request.find("\r\n\r\n");
    // Must stop the test here: npos + 4 wraps around to 3, and the checks below would work on a
    // meaningless body.
    ASSERT_NE(headEnd, std::string::npos);
    std::string body = request.substr(headEnd + 4);
    EXPECT_EQ(request.substr(0, headEnd + 4),
              "POST /vornix_error.php HTTP/1.1\r\n"
              "Content-Type: multipart/form-data; boundary=---------------------------7d3e1f30eec\r\n"
              "User-Agent: Mozilla/4.0 (compatible; marbelo)\r\n"
              "Host: 127.0.0.1:54321\r\n"
              "Content-Length: " +
                  std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(PartNames(body), (std::vector<std::string>{"alpha", "zeta", "prod", "version", "usertext", "errortitle",
                                                         "errortext", "demofile"}));
    // The user text is cut from 10000 to 8191 characters. The line ends on both sides fix the
    // exact length, and the next check rules out a longer run elsewhere.
    EXPECT_NE(body.find("name=\"usertext\"\r\n\r\n" + std::string(8191, 'u') + "\r\n"), std::string::npos);
    EXPECT_EQ(body.find(std::string(8192, 'u')), std::string::npos);
    EXPECT_NE(
        body.find("name=\"demofile\"; filename=\"marbelo.dmo\"\r\nContent-Type: application/octet-stream\r\n\r\n" +
                  form.demoBytes + "\r\n" + kDelimiter + "--\r\n"),
        std::string::npos);
    EXPECT_EQ(body.substr(body.size() - kDelimiter.size() - 4), kDelimiter + "--\r\n");
}

TEST(CrashRequest, WindowRules)
{
    EXPECT_EQ(Kite::CrashButtonWidth(1), 384);
    EXPECT_EQ(Kite::CrashButtonWidth(2), 188);
    // The number of dots is the step modulo 10: 9 gives nine, 10 starts again with none, 21 gives
    // one.
    EXPECT_EQ(Kite::CrashProgressText(0), "Please Wait");
    EXPECT_EQ(Kite::CrashProgressText(3), "Please Wait . . .");
    EXPECT_EQ(Kite::CrashProgressText(9), "Please Wait . . . . . . . . .");
    EXPECT_EQ(Kite::CrashProgressText(10), "Please Wait");
    EXPECT_EQ(Kite::CrashProgressText(21), "Please Wait .");
}

}  // namespace
