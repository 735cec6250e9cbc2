// The debugger output of every program of this Wine server, collected for the
// evidence of a failed window test (Evidence.h): the listener's side of the
// system's debugger-output buffer (DBWIN_BUFFER, which Wine's
// OutputDebugString writes to when no debugger is attached: one string at a
// time in a 4 KB shared block, handed over with two events). One listener per
// Wine server gets each string, so programs that share a prefix with another
// listening test program may have their lines split between the two.
#pragma once

#include <windows.h>

#include <map>
#include <mutex>
#include <string>

namespace TestSupport {

class DebugOutput
{
public:
    // The one listener of this test program. It lives as long as the process:
    // its thread may still run at the exit.
    static DebugOutput& Get();

    // Starts listening on a thread of its own; nothing when it listens already
    // or the system refused the buffer. Test thread.
    void Start();

    // Stops listening and lets go of the buffer (what was collected stays), so
    // that each string reaches another program that listens meanwhile. Test thread.
    void Stop();

    // What the program with this process id wrote so far (its last megabyte);
    // "" for a program that wrote nothing. Any thread.
    std::string Of(DWORD pid);

private:
    static constexpr DWORD kBufferSize = 4096;
    static constexpr size_t kKept = 1 << 20;

    DebugOutput() = default;
    static unsigned __stdcall Listen(void* arg);
    void Close();

    HANDLE mMapping = nullptr, mBufferReady = nullptr, mDataReady = nullptr, mStop = nullptr, mThread = nullptr;
    const char* mView = nullptr;
    std::mutex mLock;
    std::map<DWORD, std::string> mText;
};

}  // namespace TestSupport
