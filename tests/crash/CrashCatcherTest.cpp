#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <windows.h>

#include "crash/CrashRequest.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/support/TestWindow.h"
#include "LoopbackServer.h"

namespace {

std::string ReadFile(const std::string& path)
{
    std::string text;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return text;
    char bytes[65536];
    size_t n;
    while ((n = std::fread(bytes, 1, sizeof(bytes), f)) > 0)
        text.append(bytes, n);
    std::fclose(f);
    return text;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// One run of the crashing program in a fresh folder of its own, with the
// report windows answered by a script.
struct CrashRun
{
    std::string folder;
    DWORD exitCode = 0;
    std::string crashLog;   // crash.txt
    std::string clipboard;  // what the program put on the clipboard
    std::string windowLog;  // the windows' and boxes' lines
    // Lets the program's own report server count (the tests' loopback server)
    // in this build, which names none.
    bool testHost = true;
    // The windows answer the script and log themselves; false leaves them to a
    // person, as the player has them.
    bool scripted = true;
    // The classes of the report windows that cannot be made ('|'-separated).
    std::string unmadeWindows;
    // The program, listed (for a failed test's evidence) until the run goes.
    TestSupport::TestProcess process;

    explicit CrashRun(const std::string& name)
    {
        folder = TestSupport::WorkFolder() + "\\" + name;
        CreateDirectoryA(folder.c_str(), nullptr);
        for (const char* file : {"crash.txt", "clipboard.txt", "windows.log"})
            DeleteFileA((folder + "\\" + file).c_str());
    }

    void Run(const std::string& args, const std::string& script)
    {
        const std::string command = "\"" + TestSupport::WinPath(CRASH_APP_EXE) + "\" " + args;
        process.mEvidenceFiles = {folder + "\\crash.txt", folder + "\\clipboard.txt", folder + "\\windows.log"};
        ASSERT_TRUE(process.Start(command, folder,
                                  {"VELLAMOR_CRASH_CLICKS=" + (scripted ? script : std::string()),
                                   "VELLAMOR_MSGBOX_LOG=" + (scripted ? folder + "\\windows.log" : std::string()),
                                   std::string("VELLAMOR_CRASH_TEST_HOST=") + (testHost ? "1" : ""),
                                   "VELLAMOR_CRASH_NO_WINDOW=" + unmadeWindows}))
            << command;
        // A guard against a window left waiting, not a measurement.
        exitCode = static_cast<DWORD>(process.WaitForExit());
        if (process.Running()) {
            ADD_FAILURE() << "the crashed program did not end: " << command;
            process.Kill();
        }
        crashLog = ReadFile(folder + "\\crash.txt");
        clipboard = ReadFile(folder + "\\clipboard.txt");
        windowLog = ReadFile(folder + "\\windows.log");
        // Every crash shows the error window first, which logs its line once
        // it is made.
        if (windowLog.find("] SEHWindow:") == std::string::npos)
            TestSupport::SayNoWindow(command + " showed no error window (its windows' log: \"" + windowLog + "\")");
    }
};

// The text of a report part between its head and the next delimiter.
std::string PartValue(const std::string& body, const std::string& name)
{
    std::string head = "Content-Disposition: form-data; name=\"" + name + "\"";
    size_t at = body.find(head);
    if (at == std::string::npos)
        return "<missing>";
    at = body.find("\r\n\r\n", at) + 4;
    size_t end = body.find("\r\n--" + std::string(Kite::kCrashBoundary), at);
    return body.substr(at, end - at);
}

TEST(CrashCatcher, AccessViolationReport)
{
    CrashRun run("av");
    run.Run("-crash", "");
    const std::string& log = run.crashLog;
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.rfind("Exception: Access Violation (code 0xc0000005) at address ", 0), 0u) << log;
    EXPECT_TRUE(Contains(log, "\r\nModule: crash_app.exe\r\n")) << log;
    // The map file turned the logical address and the frames into our names.
    EXPECT_TRUE(Contains(log, "\r\nLogical Address: Kite::SEHCatcher::ProvokeCrash()")) << log;
    size_t stack = log.find("\r\n\r\n");
    size_t registers = log.find("\r\nRAX:");
    ASSERT_NE(registers, std::string::npos) << log;
    std::string stackText = log.substr(stack, registers - stack);
    EXPECT_TRUE(Contains(stackText, "ProvokeCrash")) << stackText;
    EXPECT_TRUE(Contains(stackText, "FaultInGarden")) << stackText;
    EXPECT_TRUE(Contains(stackText, "main")) << stackText;
    for (const char* line : {"\r\nRSI:", "\r\nR10:", "\r\nR14:", "\r\nRIP:", "\r\nCS:", "\r\nFlags:",
                             "\r\nWindows Ver: NT ", "\r\nDDraw Ver: ver of ", "\r\nDSound Ver: ver of "})
        EXPECT_TRUE(Contains(log, line)) << line;
    // The application's block closes the report.
    EXPECT_TRUE(Contains(log, "\r\n\r\nProduct: Vellamor \r\nVersion: 1.1\r\n\r\n"));
    // Written byte for byte: no doubled carriage return.
    EXPECT_FALSE(Contains(log, "\r\r"));

    // The clipboard has the report before the map step.
    EXPECT_EQ(run.clipboard.rfind("Exception: Access Violation (code 0xc0000005)", 0), 0u);
    EXPECT_TRUE(Contains(run.clipboard, "\r\nLogical Address: 0001:"));
    EXPECT_TRUE(Contains(run.clipboard, "\r\nProduct: Vellamor \r\n"));

    // No report server: one button, the whole width.
    EXPECT_EQ(run.windowLog, "[Fatal Error!] SEHWindow: Close Now 8,268,384,24;\n");
    // "Close Now" ends the process with the exception's own code.
    EXPECT_EQ(run.exitCode, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
}

TEST(CrashCatcher, UncaughtCppException)
{
    CrashRun run("throw");
    run.Run("-throw", "Close Now");
    EXPECT_EQ(run.crashLog.rfind("Unknown exception: (code 0xe0435058) at address ", 0), 0u) << run.crashLog;
    EXPECT_TRUE(Contains(run.crashLog, "ThrowUncaught")) << run.crashLog;
}

TEST(CrashCatcher, WithoutApplication)
{
    CrashRun run("nohost");
    run.Run("-crash -nohost", "Send Report");
    EXPECT_EQ(run.crashLog.rfind("Exception: Access Violation (code 0xc0000005)", 0), 0u);
    EXPECT_TRUE(Contains(run.crashLog, "\r\nWindows Ver: "));
    EXPECT_FALSE(Contains(run.crashLog, "DDraw Ver:"));
    EXPECT_FALSE(Contains(run.crashLog, "Product:"));
    EXPECT_TRUE(run.clipboard.empty());
    EXPECT_EQ(run.windowLog, "[Fatal Error!] SEHWindow: Close Now 8,268,384,24;\n");
}

TEST(CrashCatcher, SendsReport)
{
    LoopbackServer server;
    server.Serve("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOK");
    CrashRun run("send");
    std::string demo("DMO1\0\r\n\x80\xff binary demo bytes\r\n--", 31);
    std::string demoPath = run.folder + "\\upload.dmo";
    FILE* f = std::fopen(demoPath.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(demo.data(), 1, demo.size(), f);
    std::fclose(f);
    std::string host = "127.0.0.1:" + std::to_string(server.GetPort());
    run.Run("-crash -host=" + host + " -upload=upload.dmo -field=zone=garden",
            "Send Report|Continue=It crashed while picking apples|Wait");

    EXPECT_EQ(run.windowLog, "[Fatal Error!] SEHWindow: Send Report 8,268,188,24; Close Now 204,268,188,24;\n"
                             "[Error Details] SubmitInfoWindow: Continue 8,268,188,24; Abort 204,268,188,24;\n"
                             "[Submitting Report] SEHProgressWindow: Abort 72,36,96,22;\n");
    ASSERT_EQ(server.GetConnections(), 1);
    const std::string& request = server.GetRequest(0);
    size_t headEnd = request.find("\r\n\r\n");
    ASSERT_NE(headEnd, std::string::npos);
    std::string body = request.substr(headEnd + 4);
    EXPECT_EQ(request.substr(0, headEnd + 4),
              "POST /vornix_error.php HTTP/1.1\r\n"
              "Content-Type: multipart/form-data; boundary=---------------------------7d3e1f30eec\r\n"
              "User-Agent: Mozilla/4.0 (compatible; marbelo)\r\n"
              "Host: " +
                  host + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n");

    std::string delimiter = "--" + std::string(Kite::kCrashBoundary);
    std::vector<std::string> names;
    for (size_t at = body.find(delimiter + "\r\nContent-Disposition: form-data; name=\""); at != std::string::npos;
         at = body.find(delimiter + "\r\nContent-Disposition: form-data; name=\"", at + 1)) {
        size_t start = at + delimiter.size() + 40;
        names.push_back(body.substr(start, body.find('"', start) - start));
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"zone", "prod", "version", "usertext", "errortitle", "errortext", "demofile"}));
    EXPECT_EQ(body.substr(body.size() - delimiter.size() - 4), delimiter + "--\r\n");
    EXPECT_EQ(PartValue(body, "zone"), "garden");
    EXPECT_EQ(PartValue(body, "prod"), "Vellamor ");
    EXPECT_EQ(PartValue(body, "version"), "1.1");
    EXPECT_EQ(PartValue(body, "usertext"), "It crashed while picking apples");
    EXPECT_EQ(PartValue(body, "errortitle").rfind("Exception at 0001:", 0), 0u);
    // The report sent is the one in crash.txt, which adds a last line end.
    ASSERT_GE(run.crashLog.size(), 2u);
    EXPECT_EQ(PartValue(body, "errortext"), run.crashLog.substr(0, run.crashLog.size() - 2));
    EXPECT_TRUE(Contains(PartValue(body, "errortext"), "Exception: Access Violation (code 0xc0000005)"));
    EXPECT_TRUE(Contains(body, "name=\"demofile\"; filename=\"marbelo.dmo\"\r\nContent-Type: "
                               "application/octet-stream\r\n\r\n" +
                                   demo + "\r\n" + delimiter + "--\r\n"));
}

// A build without a report server sends nowhere, whatever server the program
// names (as the game's registry value "CrashReportHost" would): no "Send
// Report", nothing reaches the server.
TEST(CrashCatcher, ProgramsServerNeedsTheBuildsOrATest)
{
    LoopbackServer server;
    server.Serve("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOK");
    CrashRun run("player_host");
    run.testHost = false;
    run.Run("-crash -host=127.0.0.1:" + std::to_string(server.GetPort()), "Send Report|Continue=secret|Wait");
    EXPECT_EQ(run.windowLog, "[Fatal Error!] SEHWindow: Close Now 8,268,384,24;\n");
    EXPECT_EQ(server.GetConnections(), 0);
    EXPECT_TRUE(Contains(run.crashLog, "Exception: Access Violation")) << run.crashLog;
}

// A failed upload asks whether to retry; a retry sends the whole request again
// on a new connection, a cancel ends the reporting.
TEST(CrashCatcher, RetryOrCancelAfterFailure)
{
    struct
    {
        const char* name;
        std::vector<std::string> answers;
        const char* script;
        int connections;
        int boxes;
    } cases[] = {
        {"retry",
         {"HTTP/1.1 404 Not Found\r\n\r\n", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOK"},
         "Send Report|Continue=again|Wait|Retry",
         2,
         1},
        {"cancel", {"HTTP/1.0 500 Internal Server Error\r\n\r\n"}, "Send Report|Continue|Wait|Cancel", 1, 1},
        {"retry twice", {"HTTP/1.1 503 Busy\r\n\r\n"}, "Send Report|Continue|Wait|Retry|Retry|Cancel", 3, 3},
    };
    for (const auto& c : cases) {
        LoopbackServer server;
        server.ServeEach(c.answers);
        CrashRun run(std::string("retry_") + c.name);
        run.Run("-crash -host=127.0.0.1:" + std::to_string(server.GetPort()), c.script);
        EXPECT_EQ(server.GetConnections(), c.connections) << c.name;
        for (int i = 1; i < server.GetConnections(); ++i)
            EXPECT_TRUE(server.GetRequest(static_cast<size_t>(i)) == server.GetRequest(0)) << c.name;
        int boxes = 0;
        for (size_t at = run.windowLog.find("[Connection Failed] Failed to connect to server.\n");
             at != std::string::npos; at = run.windowLog.find("[Connection Failed]", at + 1))
            ++boxes;
        EXPECT_EQ(boxes, c.boxes) << c.name << "\n" << run.windowLog;
    }
}

// Closing the details window's way out: "Abort" there sends nothing.
TEST(CrashCatcher, AbortInDetailsSendsNothing)
{
    LoopbackServer server;
    server.Serve("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOK");
    CrashRun run("details_abort");
    run.Run("-crash -host=127.0.0.1:" + std::to_string(server.GetPort()), "Send Report|Abort");
    EXPECT_EQ(server.GetConnections(), 0);
    EXPECT_TRUE(Contains(run.windowLog, "[Error Details] SubmitInfoWindow:"));
    EXPECT_FALSE(Contains(run.windowLog, "SEHProgressWindow"));
}

// A report window that cannot be made (as where Wine's desktop did not start)
// ends the crash as "Close Now" does, at whichever step it was to come: crash.txt
// written, the exception's own exit code, nothing sent, and no message loop left
// waiting with no window to end it. The switch has the class asked for never
// registered, so that the system refuses the window for want of its class.
// Without the script nobody could answer a window, as for the player.
TEST(CrashCatcher, WindowThatCannotBeMadeEndsAsCloseNow)
{
    // The system's error for a class that does not exist: Windows says 1407
    // (ERROR_CANNOT_FIND_WND_CLASS), Wine 1411 (ERROR_CLASS_DOES_NOT_EXIST).
    auto noSuchClass = [](std::string log) {
        for (const char* code : {"error 1407\n", "error 1411\n"})
            for (size_t at = log.find(code); at != std::string::npos; at = log.find(code))
                log.replace(at, std::strlen(code), "error <no such class>\n");
        return log;
    };
    const std::string errorWindow = "[Fatal Error!] SEHWindow: Send Report 8,268,188,24; Close Now 204,268,188,24;\n";
    const std::string detailsWindow =
        "[Error Details] SubmitInfoWindow: Continue 8,268,188,24; Abort 204,268,188,24;\n";
    const struct
    {
        const char* name;
        const char* unmade;
        bool scripted;
        std::string windowLog;
    } cases[] = {
        {"report", "SEHWindow", true, "[Fatal Error!] SEHWindow: not made, error <no such class>\n"},
        {"report_unanswered", "SEHWindow", false, ""},
        {"details", "SubmitInfoWindow", true,
         errorWindow + "[Error Details] SubmitInfoWindow: not made, error <no such class>\n"},
        {"progress", "SEHProgressWindow", true,
         errorWindow + detailsWindow + "[Submitting Report] SEHProgressWindow: not made, error <no such class>\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server;
        server.Serve("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOK");
        CrashRun run(std::string("unmade_") + c.name);
        run.scripted = c.scripted;
        run.unmadeWindows = c.unmade;
        run.Run("-crash -host=127.0.0.1:" + std::to_string(server.GetPort()), "Send Report|Continue=words|Wait");
        EXPECT_EQ(run.exitCode, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
        EXPECT_EQ(run.crashLog.rfind("Exception: Access Violation (code 0xc0000005)", 0), 0u) << run.crashLog;
        EXPECT_EQ(noSuchClass(run.windowLog), c.windowLog);
        EXPECT_EQ(server.GetConnections(), 0);
    }
}

}  // namespace
