// The framework test program crashing on purpose ("-crash"): the crash catcher
// reports through the application, and sends the report with the recorded
// demo to a report server on 127.0.0.1 named in the program's registry key.
#include <gtest/gtest.h>

#include <winsock2.h>

#include <string>

#include "AppProcess.h"
#include "crash/CrashRequest.h"
#include "tests/crash/LoopbackServer.h"

using namespace FrameworkTest;

namespace {

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(Program, CrashSwitchReportsAndSends)
{
    // A report server in this process, on 127.0.0.1.
    LoopbackServer server;
    server.Serve("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOK");
    const std::string host = "127.0.0.1:" + std::to_string(server.GetPort());

    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kestrovan\\CrashProgramTest", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "CrashReportHost", 0, REG_SZ, reinterpret_cast<const BYTE*>(host.c_str()),
                   static_cast<DWORD>(host.size() + 1));
    std::string folder = WorkFolder();
    DeleteFileA((folder + "\\crash.txt").c_str());
    DeleteFileA((folder + "\\crashrec.dmo").c_str());

    AppProcess app("crash");
    ASSERT_TRUE(app.Start(
        "--regkey Kestrovan\\CrashProgramTest -record -demofile=crashrec.dmo -crash", folder,
        {"VELLAMOR_CRASH_CLICKS=Send Report|Continue=crashed on purpose|Wait", "VELLAMOR_CRASH_TEST_HOST=1"}));
    int code = app.WaitForExit();
    RegDeleteValueA(key, "CrashReportHost");
    RegCloseKey(key);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kestrovan\\CrashProgramTest");
    const std::string request = server.GetRequests();
    EXPECT_EQ(static_cast<DWORD>(code), 0xC0000005u);

    std::string report = ReadFile(folder + "\\crash.txt");
    EXPECT_EQ(report.rfind("Exception: Access Violation (code 0xc0000005) at address ", 0), 0u) << report;
    EXPECT_TRUE(Contains(report, "\r\nModule: framework_app.exe\r\n")) << report;
    EXPECT_TRUE(Contains(report, "Kite::KiteAppBase::ParseCommandLine")) << report;
    EXPECT_TRUE(Contains(report, "Kite::KiteAppBase::Initialize")) << report;
    EXPECT_TRUE(Contains(report, "\r\nRIP:")) << report;
    EXPECT_TRUE(Contains(report, "\r\nDDraw Ver: ")) << report;
    EXPECT_TRUE(Contains(report, "\r\nPrimary ThreadId: ")) << report;

    // The request carries the report and the demo as it was saved at the crash.
    std::string demo = ReadFile(folder + "\\crashrec.dmo");
    ASSERT_FALSE(demo.empty());
    size_t headEnd = request.find("\r\n\r\n");
    ASSERT_NE(headEnd, std::string::npos) << request;
    EXPECT_TRUE(Contains(request.substr(0, headEnd), "\r\nHost: " + host + "\r\n"));
    std::string delimiter = "--" + std::string(Kite::kCrashBoundary);
    EXPECT_TRUE(Contains(request, "name=\"usertext\"\r\n\r\ncrashed on purpose\r\n" + delimiter));
    EXPECT_TRUE(Contains(request, "name=\"errortext\"\r\n\r\n" + report.substr(0, report.size() - 2) + "\r\n"));
    EXPECT_TRUE(Contains(request, "filename=\"marbelo.dmo\"\r\nContent-Type: application/octet-stream\r\n\r\n" + demo +
                                      "\r\n" + delimiter + "--\r\n"));
}

// A fault on another thread than the window's, with a lock between it and the
// main thread: the catcher still writes its report and the program ends with
// the fault's code, instead of standing frozen with its window up. The worker
// faults holding the display's lock while the main thread waits for it to
// present (the cursor thread faulting in its drawing), or faults while the
// main thread holds the music player's track table and waits for the worker
// (a fault in the loading thread while the main thread waits inside the music
// library), with either player.
TEST(Program, AFaultInAnotherThreadIsReportedWhileTheMainThreadHoldsOrWaitsForALock)
{
    const struct
    {
        const char* options;
        const char* held;      // the program's line once the lock is held
        const char* function;  // the faulting function, named in the report's stack
    } cases[] = {
        {"--fault-holding-display-lock", "worker holds the display lock", "FaultHoldingDisplayLock"},
        {"--fault-while-music-table-held bass", "main thread holds the music table", "FaultWhileMusicTableHeld"},
        {"--fault-while-music-table-held fmod", "main thread holds the music table", "FaultWhileMusicTableHeld"},
    };
    // The program works in its own folder by then: the report goes there.
    const std::string exe = AppExePath();
    const std::string report = exe.substr(0, exe.find_last_of('\\')) + "\\crash.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        DeleteFileA(report.c_str());
        AppProcess app("threadfault");
        ASSERT_TRUE(app.Start(c.options, std::string(), {"VELLAMOR_CRASH_CLICKS=Close Now"}));
        ASSERT_TRUE(app.WaitForLine(c.held));
        EXPECT_EQ(static_cast<DWORD>(app.WaitForExit()), 0xC0000005u) << "the program did not end with the fault";
        const std::string text = ReadFile(report);
        EXPECT_EQ(text.rfind("Exception: Access Violation (code 0xc0000005) at address ", 0), 0u) << text;
        EXPECT_TRUE(Contains(text, c.function)) << text;
    }
}

}  // namespace
