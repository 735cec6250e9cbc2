// The debugger output's listener (DebugOutput.h).
#include "tests/support/DebugOutput.h"

#include "tests/support/Waiting.h"

#include <process.h>

#include <cstring>

namespace TestSupport {

// Keeps one listener thread fed from a shared block and files each string under its writer's
// process id, in a map that one mutex guards. Start makes the block and the events before the
// thread, because Listen uses them at once. Stop signals the thread and waits for it before Close
// unmaps the block that Listen reads.
DebugOutput& DebugOutput::Get()
{
    static DebugOutput* sDebug = new DebugOutput();
    return *sDebug;
}

void DebugOutput::Start()
{
    if (mThread)
        return;
    mMapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kBufferSize, "DBWIN_BUFFER");
    mView = mMapping ? static_cast<const char*>(MapViewOfFile(mMapping, FILE_MAP_READ, 0, 0, kBufferSize)) : nullptr;
    // Starts signalled, so the first writer finds the block free; mDataReady starts unsignalled,
    // as nothing is written yet.
    mBufferReady = CreateEventA(nullptr, FALSE, TRUE, "DBWIN_BUFFER_READY");
    mDataReady = CreateEventA(nullptr, FALSE, FALSE, "DBWIN_DATA_READY");
    mStop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (mView && mBufferReady && mDataReady && mStop)
        mThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &DebugOutput::Listen, this, 0, nullptr));
    // A partial setup is released whole, and with mThread still null a later Start tries again.
    if (!mThread)
        Close();
}

void DebugOutput::Stop()
{
    if (mThread) {
        SetEvent(mStop);
        WaitForEnd(mThread);
    }
    Close();
}

std::string DebugOutput::Of(DWORD pid)
{
    std::lock_guard<std::mutex> hold(mLock);
    const auto it = mText.find(pid);
    return it == mText.end() ? std::string() : it->second;
}

unsigned __stdcall DebugOutput::Listen(void* arg)
{
    DebugOutput* self = static_cast<DebugOutput*>(arg);
    for (;;) {
        HANDLE waits[2] = {self->mStop, self->mDataReady};
        if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0 + 1)
            return 0;
        DWORD pid = 0;
        std::memcpy(&pid, self->mView, sizeof(pid));
        const char* text = self->mView + sizeof(pid);
        // The bound stops the scan at the block's end, after 4092 bytes, when no terminator is
        // found.
        const size_t length = strnlen(text, kBufferSize - sizeof(pid));
        {
            std::lock_guard<std::mutex> hold(self->mLock);
            std::string& kept = self->mText[pid];
            kept.append(text, length);
            if (kept.size() > kKept)
                kept.erase(0, kept.size() - kKept);
        }
        // Signalled only after the copy, since a writer may overwrite the block from here on.
        SetEvent(self->mBufferReady);
    }
}

void DebugOutput::Close()
{
    for (HANDLE* h : {&mThread, &mStop, &mDataReady, &mBufferReady})
        if (*h) {
            CloseHandle(*h);
            *h = nullptr;
        }
    if (mView)
        UnmapViewOfFile(mView);
    mView = nullptr;
    if (mMapping)
        CloseHandle(mMapping);
    mMapping = nullptr;
}

}  // namespace TestSupport
