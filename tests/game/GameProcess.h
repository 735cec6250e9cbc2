// Runs a program of ours as its own process under Wine, in a folder of the
// test's choosing, with message boxes going to a log.
#pragma once

#include <windows.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace GameTest {

// A build path as Wine sees it, with backslashes.
inline std::string WinPath(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// The test's working folder (where it keeps its copies and pictures).
inline std::string WorkFolder()
{
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof(cwd), cwd);
    return cwd;
}

// A file's whole content ("" when it cannot be read).
inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class GameProcess
{
public:
    ~GameProcess() { Kill(); }

    // Starts exe with args in folder; boxes go to boxLog (when not empty).
    bool Start(const std::string& exe, const std::string& args, const std::string& folder,
               const std::string& boxLog = std::string())
    {
        std::string command = "\"" + exe + "\" " + args;
        std::string line = command;
        SetEnvironmentVariableA("VELLAMOR_MSGBOX_LOG", boxLog.empty() ? nullptr : boxLog.c_str());
        STARTUPINFOA si;
        ZeroMemory(&si, sizeof(si));
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi;
        BOOL ok = CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi);
        SetEnvironmentVariableA("VELLAMOR_MSGBOX_LOG", nullptr);
        if (!ok)
            return false;
        CloseHandle(pi.hThread);
        mProcess = pi.hProcess;
        mProcessId = pi.dwProcessId;
        return true;
    }

    bool Running() const { return mProcess && WaitForSingleObject(mProcess, 0) == WAIT_TIMEOUT; }

    // The exit code, or -1 when it did not end within the time.
    int WaitForExit(int timeoutMs)
    {
        if (!mProcess || WaitForSingleObject(mProcess, timeoutMs) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(mProcess, &code);
        return static_cast<int>(code);
    }

    void Kill()
    {
        if (!mProcess)
            return;
        if (Running()) {
            TerminateProcess(mProcess, 99);
            WaitForSingleObject(mProcess, 10000);
        }
        CloseHandle(mProcess);
        mProcess = nullptr;
    }

    // The window of class cls owned by the process, or null.
    HWND FindWindowOf(const char* cls)
    {
        struct Search
        {
            DWORD pid;
            const char* cls;
            HWND found;
        } search = {mProcessId, cls, nullptr};
        EnumWindows(
            [](HWND hwnd, LPARAM param) -> BOOL {
                Search* s = reinterpret_cast<Search*>(param);
                DWORD pid = 0;
                GetWindowThreadProcessId(hwnd, &pid);
                char name[64];
                GetClassNameA(hwnd, name, sizeof(name));
                if (pid == s->pid && std::strcmp(name, s->cls) == 0) {
                    s->found = hwnd;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    HANDLE mProcess = nullptr;
    DWORD mProcessId = 0;
};

}  // namespace GameTest
