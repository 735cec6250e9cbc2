#pragma once
// Starts the framework test program as its own process and reads what it logged.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <windows.h>

namespace FrameworkTest {

inline std::string AppExePath()
{
    std::string path = FRAMEWORK_APP_EXE;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

inline std::string WorkFolder()
{
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof(cwd), cwd);
    return cwd;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(path));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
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

class AppProcess
{
public:
    // name: a short word used for the log file names of this run.
    explicit AppProcess(const std::string& name)
        : mLogPath(WorkFolder() + "\\" + name + ".log"), mBoxLogPath(WorkFolder() + "\\" + name + ".boxes")
    {
        DeleteFileA(mLogPath.c_str());
        DeleteFileA(mBoxLogPath.c_str());
        DeleteFileA((mLogPath + ".front").c_str());
        DeleteFileA((mLogPath + ".work").c_str());
    }

    ~AppProcess()
    {
        if (mProcess) {
            if (WaitForSingleObject(mProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(mProcess, 99);
                WaitForSingleObject(mProcess, 5000);
            }
            CloseHandle(mProcess);
        }
    }

    // Starts the program with the arguments (after --log); extraEnv entries are
    // "NAME=value" added to this process's environment for the child.
    bool Start(const std::string& args, const std::string& folder = std::string(),
               const std::vector<std::string>& extraEnv = std::vector<std::string>())
    {
        std::string command =
            "\"" + (mExePath.empty() ? AppExePath() : mExePath) + "\" --log \"" + mLogPath + "\" " + args;
        std::vector<char> line(command.begin(), command.end());
        line.push_back('\0');
        std::vector<std::pair<std::string, std::string>> saved;
        std::vector<std::string> env = extraEnv;
        env.push_back("VELLAMOR_MSGBOX_LOG=" + mBoxLogPath);
        for (const std::string& e : env) {
            size_t eq = e.find('=');
            std::string name = e.substr(0, eq);
            char old[4096];
            DWORD n = GetEnvironmentVariableA(name.c_str(), old, sizeof(old));
            saved.push_back(std::make_pair(name, n > 0 && n < sizeof(old) ? std::string(old) : std::string("\x01")));
            SetEnvironmentVariableA(name.c_str(), e.substr(eq + 1).c_str());
        }
        STARTUPINFOA si;
        ZeroMemory(&si, sizeof(si));
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi;
        BOOL ok = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 folder.empty() ? nullptr : folder.c_str(), &si, &pi);
        for (auto& s : saved)
            SetEnvironmentVariableA(s.first.c_str(), s.second == "\x01" ? nullptr : s.second.c_str());
        if (!ok)
            return false;
        CloseHandle(pi.hThread);
        mProcess = pi.hProcess;
        mProcessId = pi.dwProcessId;
        return true;
    }

    // Waits until the log has a line starting with prefix.
    bool WaitForLine(const std::string& prefix, int timeoutMs = 20000)
    {
        DWORD start = GetTickCount();
        while (GetTickCount() - start < static_cast<DWORD>(timeoutMs)) {
            if (FindLine(Lines(), prefix) >= 0)
                return true;
            if (mProcess && WaitForSingleObject(mProcess, 0) == WAIT_OBJECT_0)
                return FindLine(Lines(), prefix) >= 0;
            Sleep(20);
        }
        return false;
    }

    // The program's main window (class "MainWindow" of this process).
    HWND MainWindow()
    {
        struct Search
        {
            DWORD pid;
            const char* cls;
            HWND found;
        } search = {mProcessId, "MainWindow", nullptr};
        EnumWindows(
            [](HWND hwnd, LPARAM param) -> BOOL {
                Search* s = reinterpret_cast<Search*>(param);
                DWORD pid = 0;
                GetWindowThreadProcessId(hwnd, &pid);
                char cls[64];
                GetClassNameA(hwnd, cls, sizeof(cls));
                if (pid == s->pid && strcmp(cls, s->cls) == 0) {
                    s->found = hwnd;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // Waits for the process to end; returns its exit code or -1 on timeout.
    int WaitForExit(int timeoutMs = 20000)
    {
        if (!mProcess || WaitForSingleObject(mProcess, timeoutMs) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(mProcess, &code);
        return static_cast<int>(code);
    }

    // Posts a close to the main window and waits for the end.
    int Close(int timeoutMs = 20000)
    {
        HWND hwnd = MainWindow();
        if (hwnd)
            PostMessageA(hwnd, WM_CLOSE, 0, 0);
        return WaitForExit(timeoutMs);
    }

    // Runs the program to its end under this thread as its debugger and
    // returns the text it wrote to the debugger output; exitCode gets its code.
    std::string RunCollectingDebugOutput(const std::string& args, int& exitCode, int timeoutMs = 30000)
    {
        std::string command = "\"" + AppExePath() + "\" --log \"" + mLogPath + "\" " + args;
        std::vector<char> line(command.begin(), command.end());
        line.push_back('\0');
        SetEnvironmentVariableA("VELLAMOR_MSGBOX_LOG", mBoxLogPath.c_str());
        STARTUPINFOA si;
        ZeroMemory(&si, sizeof(si));
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi;
        BOOL ok = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS, nullptr,
                                 nullptr, &si, &pi);
        SetEnvironmentVariableA("VELLAMOR_MSGBOX_LOG", nullptr);
        exitCode = -1;
        std::string output;
        if (!ok)
            return output;
        CloseHandle(pi.hThread);
        mProcess = pi.hProcess;
        mProcessId = pi.dwProcessId;
        DWORD start = GetTickCount();
        bool firstBreak = true;
        while (GetTickCount() - start < static_cast<DWORD>(timeoutMs)) {
            DEBUG_EVENT event;
            if (!WaitForDebugEvent(&event, 500))
                continue;
            DWORD status = DBG_CONTINUE;
            if (event.dwDebugEventCode == OUTPUT_DEBUG_STRING_EVENT) {
                const OUTPUT_DEBUG_STRING_INFO& info = event.u.DebugString;
                std::vector<char> text(info.nDebugStringLength + 1, '\0');
                SIZE_T read = 0;
                ReadProcessMemory(pi.hProcess, info.lpDebugStringData, text.data(), info.nDebugStringLength, &read);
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
        return output;
    }

    std::vector<std::string> Lines() const { return ReadLines(mLogPath); }
    std::string Boxes() const { return ReadFile(mBoxLogPath); }

    // The last dump of the program: 640 x 480 pixels 0x00RRGGBB.
    std::vector<uint32_t> ReadDump(const char* which) const
    {
        std::string data = ReadFile(mLogPath + "." + which);
        std::vector<uint32_t> pixels(data.size() / 4);
        if (!pixels.empty())
            memcpy(pixels.data(), data.data(), pixels.size() * 4);
        return pixels;
    }

    std::string mExePath;  // the program to start (default: the test program)
    HANDLE mProcess = nullptr;
    DWORD mProcessId = 0;
    std::string mLogPath;
    std::string mBoxLogPath;
};

}  // namespace FrameworkTest
