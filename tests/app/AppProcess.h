// The framework test program (tests/app/framework_app) started by a test as
// its own process under Wine: the shared test process
// (tests/support/TestProcess.h) with the program's log ("--log FILE", one line
// per event), its message box log and its screen dumps read back.
#pragma once

#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/support/TestWindow.h"
#include "tests/support/Waiting.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace FrameworkTest {

using TestSupport::kPatienceMs;
using TestSupport::ReadLines;
using TestSupport::WaitUntil;
using TestSupport::WorkFolder;

// A file's whole content ("" when it cannot be read).
inline std::string ReadFile(const std::string& path)
{
    return TestSupport::ReadText(path);
}

// The built test program, as Wine sees it.
inline std::string AppExePath()
{
    return TestSupport::WinPath(FRAMEWORK_APP_EXE);
}

// The folder of the built test program, as Wine sees it (its working folder).
inline std::string AppExeFolder()
{
    const std::string exe = AppExePath();
    return exe.substr(0, exe.find_last_of('\\'));
}

// Index of the first line starting with prefix, or -1.
inline int FindLine(const std::vector<std::string>& lines, const std::string& prefix)
{
    for (size_t i = 0; i < lines.size(); i++)
        if (lines[i].compare(0, prefix.size(), prefix) == 0)
            return static_cast<int>(i);
    return -1;
}

// The number after "key=" in a log line, or -1.
inline long long Field(const std::string& line, const std::string& key)
{
    size_t at = line.find(key + "=");
    if (at == std::string::npos)
        return -1;
    return std::atoll(line.c_str() + at + key.size() + 1);
}

// The tick count logged by "tick N T" for update N, or 0.
inline unsigned long TickTime(const std::vector<std::string>& lines, int update)
{
    int i = FindLine(lines, "tick " + std::to_string(update) + " ");
    if (i < 0)
        return 0;
    return std::strtoul(lines[i].c_str() + 6 + std::to_string(update).size(), nullptr, 10);
}

class AppProcess : public TestSupport::TestProcess
{
public:
    // name: a short word used for the log file names of this run (in the
    // test's working folder); an earlier run's files of that name go.
    explicit AppProcess(const std::string& name)
        : mLogPath(WorkFolder() + "\\" + name + ".log"), mBoxLogPath(WorkFolder() + "\\" + name + ".boxes")
    {
        DeleteFileA(mLogPath.c_str());
        DeleteFileA(mBoxLogPath.c_str());
        DeleteFileA((mLogPath + ".front").c_str());
        DeleteFileA((mLogPath + ".work").c_str());
        // Its log holds its state lines: a failed test's evidence keeps both.
        mEvidenceFiles = {mLogPath, mBoxLogPath};
    }

    // Starts the program (mExePath, or the test program) with "--log" and
    // the arguments, in folder (empty: the test's working folder), its boxes
    // going to Boxes(), with extraEnv ("NAME=value") on top of this
    // process's environment. False when it could not be started.
    bool Start(const std::string& args, const std::string& folder = std::string(),
               const std::vector<std::string>& extraEnv = std::vector<std::string>())
    {
        return TestProcess::Start(CommandLine(args), folder, Environment(extraEnv));
    }

    // Waits until the log has a line starting with prefix; false when none
    // came within timeoutMs (or the program ended without writing one), and
    // then a program that could make no main window is said
    // (SayIfNoMainWindow).
    bool WaitForLine(const std::string& prefix, int timeoutMs = kPatienceMs)
    {
        if (WaitUntil([&] { return FindLine(Lines(), prefix) >= 0 || !Running(); }, timeoutMs) &&
            FindLine(Lines(), prefix) >= 0)
            return true;
        SayIfNoMainWindow();
        return false;
    }

    // Asks the program for its state line (window message WM_APP + 2, which
    // it answers between updates) again and again until one comes for which
    // accept(line) holds; that line, or "" when none did within timeoutMs or
    // the program ended. A line is taken only whole (with its last field,
    // "target=").
    template <typename Accept>
    std::string WaitForState(Accept accept, int timeoutMs = kPatienceMs)
    {
        std::string found;
        auto look = [&](size_t from) {
            const std::vector<std::string> lines = Lines();
            for (size_t i = from; i < lines.size() && found.empty(); i++)
                if (lines[i].compare(0, 6, "state ") == 0 && lines[i].find(" target=") != std::string::npos &&
                    accept(lines[i]))
                    found = lines[i];
            return !found.empty();
        };
        WaitUntil(
            [&] {
                const size_t before = Lines().size();
                if (HWND main = MainWindow())
                    PostMessageA(main, WM_APP + 2, 0, 0);
                WaitUntil([&] { return look(before) || !Running(); }, 2000);
                return !found.empty() || !Running();
            },
            timeoutMs, 0);
        return found;
    }

    // The program's state line now (any), or "".
    std::string State()
    {
        return WaitForState([](const std::string&) { return true; });
    }

    // The update count the program reports now (its state line), or -1.
    long long Updates()
    {
        const std::string state = State();
        return state.empty() ? -1 : Field(state, "updates");
    }

    // The program's main window (class "MainWindow"), or null.
    HWND MainWindow() const { return FindWindowOf("MainWindow"); }

    // Posts a close to the main window and waits for the end; the exit code,
    // or -1 when it did not end within timeoutMs.
    int Close(int timeoutMs = kPatienceMs)
    {
        HWND hwnd = MainWindow();
        if (hwnd)
            PostMessageA(hwnd, WM_CLOSE, 0, 0);
        return WaitForExit(timeoutMs);
    }

    // Runs the program to its end under this thread as its debugger and
    // returns the text it wrote to the debugger output; exitCode gets its code
    // (-1 when it did not end within timeoutMs of the machine's share). A
    // program that failed for want of its main window is said
    // (SayIfNoMainWindow).
    std::string RunCollectingDebugOutput(const std::string& args, int& exitCode, int timeoutMs = kPatienceMs)
    {
        exitCode = -1;
        std::string output;
        if (!TestProcess::Start(CommandLine(args), std::string(), Environment({}), DEBUG_ONLY_THIS_PROCESS))
            return output;
        TestSupport::Patience patience(timeoutMs);
        bool firstBreak = true;
        while (!patience.Over()) {
            DEBUG_EVENT event;
            if (!WaitForDebugEvent(&event, 500))
                continue;
            DWORD status = DBG_CONTINUE;
            if (event.dwDebugEventCode == OUTPUT_DEBUG_STRING_EVENT) {
                const OUTPUT_DEBUG_STRING_INFO& info = event.u.DebugString;
                std::vector<char> text(info.nDebugStringLength + 1, '\0');
                SIZE_T read = 0;
                ReadProcessMemory(mProcess, info.lpDebugStringData, text.data(), info.nDebugStringLength, &read);
                if (!info.fUnicode)
                    output += std::string(text.data());
            } else if (event.dwDebugEventCode == EXCEPTION_DEBUG_EVENT) {
                bool breakpoint = event.u.Exception.ExceptionRecord.ExceptionCode == EXCEPTION_BREAKPOINT;
                if (!(breakpoint && firstBreak))
                    status = DBG_EXCEPTION_NOT_HANDLED;
                if (breakpoint)
                    firstBreak = false;
            } else if (event.dwDebugEventCode == LOAD_DLL_DEBUG_EVENT) {
                if (event.u.LoadDll.hFile)
                    CloseHandle(event.u.LoadDll.hFile);
            } else if (event.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT) {
                if (event.u.CreateProcessInfo.hFile)
                    CloseHandle(event.u.CreateProcessInfo.hFile);
            } else if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) {
                exitCode = static_cast<int>(event.u.ExitProcess.dwExitCode);
                ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
                break;
            }
            ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
        }
        if (exitCode != 0)
            SayIfNoMainWindow();
        return output;
    }

    // When the program's boxes say that its main window could not be made
    // (the framework then ends it: KiteAppBase::CreateMainWindow), says so in
    // the test's output (SayNoWindow, tests/support/TestWindow.h); nothing
    // otherwise.
    void SayIfNoMainWindow() const
    {
        const std::string box = "[FATAL ERROR] The main window could not be created.";
        if (Boxes().find(box) != std::string::npos)
            TestSupport::SayNoWindow(mCommandLine + " could not make its main window (its box: " + box + ")");
    }

    // The program's log lines so far.
    std::vector<std::string> Lines() const { return ReadLines(mLogPath); }
    // What its message boxes said so far ("[title] text" lines).
    std::string Boxes() const { return ReadFile(mBoxLogPath); }

    // The last dump of the program ("front" or "work"): 640 x 480 pixels
    // 0x00RRGGBB; empty when there is none.
    std::vector<uint32_t> ReadDump(const char* which) const
    {
        std::string data = ReadFile(mLogPath + "." + which);
        std::vector<uint32_t> pixels(data.size() / 4);
        if (!pixels.empty())
            std::memcpy(pixels.data(), data.data(), pixels.size() * 4);
        return pixels;
    }

    std::string mExePath;  // the program to start (empty: the test program)
    std::string mLogPath;
    std::string mBoxLogPath;

private:
    std::string CommandLine(const std::string& args) const
    {
        return "\"" + (mExePath.empty() ? AppExePath() : mExePath) + "\" --log \"" + mLogPath + "\" " + args;
    }
    std::vector<std::string> Environment(std::vector<std::string> extra) const
    {
        extra.push_back("VELLAMOR_MSGBOX_LOG=" + mBoxLogPath);
        return extra;
    }
};

}  // namespace FrameworkTest
