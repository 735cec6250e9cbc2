// A program of ours that a test starts as a process of its own under Wine: in
// a folder of the test's choosing and with environment variables of its own,
// then waited for, ended, and its top-level windows found. The game's and the
// framework program's test helpers (GameWindow.h, tests/app/AppProcess.h) and
// the replay and crash tests start their programs through it. A program started
// here stays listed (StartedPrograms) until it is killed or its object goes, so
// that a test that fails meanwhile keeps its evidence (Evidence.h). Every
// operation runs on the test's thread.
#pragma once

#include "tests/support/TestWindow.h"
#include "tests/support/Waiting.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

class TestProcess;

// The programs this test program has started and not yet let go (killed, or
// their TestProcess gone), running or ended, in the order they were started;
// read by the evidence of a failed test (Evidence.h). Test thread only.
struct StartedPrograms
{
    std::vector<TestProcess*> programs;
    // Called before every program start when set: the evidence starts
    // collecting the debug output there, before the first program can write.
    void (*beforeStart)() = nullptr;

    static StartedPrograms& Get()
    {
        static StartedPrograms sStarted;
        return sStarted;
    }
    void Add(TestProcess* program)
    {
        if (std::find(programs.begin(), programs.end(), program) == programs.end())
            programs.push_back(program);
    }
    void Remove(TestProcess* program)
    {
        programs.erase(std::remove(programs.begin(), programs.end(), program), programs.end());
    }
};

// Sets environment variables of this process for as long as it lives ("NAME=value";
// "NAME=" sets the variable to an empty value, which every test switch reads as
// off), then puts back what was there before. A program started meanwhile
// inherits them.
class EnvironmentScope
{
public:
    explicit EnvironmentScope(const std::vector<std::string>& settings)
    {
        for (const std::string& setting : settings) {
            const size_t eq = setting.find('=');
            if (eq == std::string::npos || eq == 0)
                continue;
            const std::string name = setting.substr(0, eq);
            const std::string value = setting.substr(eq + 1);
            mSaved.push_back(Saved{name, Get(name)});
            SetEnvironmentVariableA(name.c_str(), value.c_str());
        }
    }
    ~EnvironmentScope()
    {
        for (auto it = mSaved.rbegin(); it != mSaved.rend(); ++it)
            SetEnvironmentVariableA(it->name.c_str(), it->had ? it->value.c_str() : nullptr);
    }
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
    struct Saved
    {
        std::string name;
        bool had = false;
        std::string value;
        Saved(const std::string& n, std::pair<bool, std::string> old) : name(n), had(old.first), value(old.second) {}
    };

    // Whether the variable is set, and its value.
    static std::pair<bool, std::string> Get(const std::string& name)
    {
        std::vector<char> value(256);
        for (;;) {
            SetLastError(ERROR_SUCCESS);
            const DWORD n = GetEnvironmentVariableA(name.c_str(), value.data(), static_cast<DWORD>(value.size()));
            if (n == 0)
                return std::make_pair(GetLastError() != ERROR_ENVVAR_NOT_FOUND, std::string());
            if (n < value.size())
                return std::make_pair(true, std::string(value.data(), n));
            value.resize(n + 1);
        }
    }

    std::vector<Saved> mSaved;
};

class TestProcess
{
public:
    TestProcess() = default;
    TestProcess(const TestProcess&) = delete;
    TestProcess& operator=(const TestProcess&) = delete;
    // Ends the program if it still runs (Kill).
    ~TestProcess() { Kill(); }

    // Starts the program: commandLine is its path in double quotes, then its
    // arguments. It works in folder (empty: this process's working folder) and
    // inherits this process's environment with env on top ("NAME=value"; see
    // EnvironmentScope); creationFlags go to CreateProcess
    // (DEBUG_ONLY_THIS_PROCESS: this thread is its debugger). A program started
    // before by this object is ended first. False when it could not be started:
    // a refused start is tried again a few times (Wine's process creation can
    // fail for a moment on a loaded machine), and every refusal is written to
    // the test's output with the command line and the system's error code.
    bool Start(const std::string& commandLine, const std::string& folder = std::string(),
               const std::vector<std::string>& env = std::vector<std::string>(), DWORD creationFlags = 0)
    {
        Kill();
        if (StartedPrograms::Get().beforeStart)
            StartedPrograms::Get().beforeStart();
        std::vector<char> line(commandLine.begin(), commandLine.end());
        line.push_back('\0');
        STARTUPINFOA si;
        ZeroMemory(&si, sizeof(si));
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi;
        ZeroMemory(&pi, sizeof(pi));
        BOOL ok = FALSE;
        for (int attempt = 1; attempt <= kStartTries && !ok; ++attempt) {
            DWORD error = 0;
            {
                EnvironmentScope scope(env);
                ok = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, creationFlags, nullptr,
                                    folder.empty() ? nullptr : folder.c_str(), &si, &pi);
                error = ok ? 0 : GetLastError();
            }
            if (!ok) {
                std::fprintf(stderr, "CreateProcess failed (error %lu, try %d of %d): %s\n", error, attempt,
                             kStartTries, commandLine.c_str());
                Sleep(500);
            }
        }
        if (!ok)
            return false;
        CloseHandle(pi.hThread);
        mProcess = pi.hProcess;
        mProcessId = pi.dwProcessId;
        mCommandLine = commandLine;
        StartedPrograms::Get().Add(this);
        return true;
    }

    // True while the program runs.
    bool Running() const { return mProcess && WaitForSingleObject(mProcess, 0) == WAIT_TIMEOUT; }

    // Waits for the program to end: its exit code, or -1 when it did not end
    // within timeoutMs of the machine's share (Waiting.h), or was never started.
    int WaitForExit(int timeoutMs = kPatienceMs)
    {
        if (!mProcess || !WaitForEnd(mProcess, timeoutMs))
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(mProcess, &code);
        return static_cast<int>(code);
    }

    // Ends the program at once (exit code 99) if it still runs, waits for it
    // to be gone and forgets it (it leaves StartedPrograms). Nothing when no
    // program was started.
    void Kill()
    {
        StartedPrograms::Get().Remove(this);
        if (!mProcess)
            return;
        if (Running() && TerminateProcess(mProcess, 99))
            WaitForEnd(mProcess);
        CloseHandle(mProcess);
        mProcess = nullptr;
        mProcessId = 0;
    }

    // The program's top-level window of the window class cls, or null.
    HWND FindWindowOf(const char* cls) const
    {
        return Find([cls](HWND hwnd) {
            char name[64] = {};
            GetClassNameA(hwnd, name, sizeof(name));
            return std::strcmp(name, cls) == 0;
        });
    }

    // The program's visible top-level window with this caption (a dialog it
    // shows), or null.
    HWND FindWindowTitled(const std::string& caption) const
    {
        return Find([&caption](HWND hwnd) {
            char text[256] = {};
            GetWindowTextA(hwnd, text, sizeof(text));
            return caption == text && IsWindowVisible(hwnd);
        });
    }

    // Waits for FindWindowOf(cls); null when none came within timeoutMs or the
    // program ended first, which is said in the test's output (SayNoWindow,
    // TestWindow.h).
    HWND WaitForWindowOf(const char* cls, int timeoutMs = kPatienceMs) const
    {
        HWND found = nullptr;
        WaitUntil([&] { return (found = FindWindowOf(cls)) != nullptr || !Running(); }, timeoutMs, 50);
        if (!found)
            SayNoWindow(Without("window of class " + std::string(cls)));
        return found;
    }

    // Waits for FindWindowTitled(caption); null when none came within timeoutMs
    // or the program ended first, which is said as for WaitForWindowOf.
    HWND WaitForWindowTitled(const std::string& caption, int timeoutMs = kPatienceMs) const
    {
        HWND found = nullptr;
        WaitUntil([&] { return (found = FindWindowTitled(caption)) != nullptr || !Running(); }, timeoutMs, 50);
        if (!found)
            SayNoWindow(Without("window \"" + caption + "\""));
        return found;
    }

    HANDLE mProcess = nullptr;  // the running program's handle, null before Start and after Kill
    DWORD mProcessId = 0;       // its process id, 0 before Start and after Kill
    std::string mCommandLine;   // the command line of the last Start that started a program

    // What the evidence of a failed test keeps of this program besides its
    // windows, debug output and threads' stacks (Evidence.h), set by the
    // helper that knows the program: files it writes (a box log, a digest),
    // copied as they are at that moment (missing ones are skipped), and its
    // last published state, asked on the test's thread (empty: none).
    std::vector<std::string> mEvidenceFiles;
    std::function<std::string()> mLastState;

private:
    // Starts tried before Start gives up.
    static constexpr int kStartTries = 3;

    // "<command line> showed no <window>: ..." with why the wait ended (the
    // program's end and exit code, or the time up).
    std::string Without(const std::string& window) const
    {
        std::string text = mCommandLine + " showed no " + window;
        DWORD code = 0;
        if (!mProcess)
            return text + ": it was not started";
        if (Running())
            return text + " in the time waited";
        GetExitCodeProcess(mProcess, &code);
        return text + ": it ended (exit code " + std::to_string(code) + ")";
    }

    // The first top-level window of the program for which match(hwnd) holds.
    template <typename Match>
    HWND Find(Match match) const
    {
        struct Search
        {
            DWORD pid;
            Match* match;
            HWND found;
        } search = {mProcessId, &match, nullptr};
        if (!mProcessId)
            return nullptr;
        EnumWindows(
            [](HWND hwnd, LPARAM param) -> BOOL {
                Search* s = reinterpret_cast<Search*>(param);
                DWORD pid = 0;
                GetWindowThreadProcessId(hwnd, &pid);
                if (pid == s->pid && (*s->match)(hwnd)) {
                    s->found = hwnd;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
};

}  // namespace TestSupport
