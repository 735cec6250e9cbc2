// The allocation registry and its report.
#include "app/devtools/LeakReport.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>

#include <windows.h>

namespace Kite {

namespace {

// Keeps a map of live allocations by address and writes what is left of it as a leak report. The
// public functions all work on the one global instance: each returns at once unless mAlive is set,
// then holds mLock while it touches the map. Being static, the instance is zeroed before its
// constructor runs, so an earlier call finds mAlive false and never reaches the uninitialised
// lock.
struct AllocRegistry
{
    AllocRegistry()
    {
        InitializeCriticalSection(&mLock);
        // Set last, once the lock can be used.
        mAlive = true;
    }
    ~AllocRegistry()
    {
        // Has to come first: DumpUnfreed needs mAlive still set and the lock still existing.
        if (mReportAtExit)
            DumpUnfreed();
        mAlive = false;
        DeleteCriticalSection(&mLock);
        mRecords.clear();
    }

    CRITICAL_SECTION mLock;
    std::map<uintptr_t, AllocRecord> mRecords;
    bool mAlive = false;
    bool mReportAtExit = false;  // the exit handler writes the report only when on
};

// Built during static initialisation; its destructor is the exit handler.
AllocRegistry gRegistry;

// Writes the text to the file (unchanged: never used as a format) and to the debugger.
void Emit(FILE* file, const std::string& text)
{
    std::fputs(text.c_str(), file);
    OutputDebugStringA(text.c_str());
}

}  // namespace

void TrackAlloc(const void* address, int size, const char* file, int line)
{
    if (!gRegistry.mAlive)
        return;
    EnterCriticalSection(&gRegistry.mLock);
    AllocRecord& r = gRegistry.mRecords[reinterpret_cast<uintptr_t>(address)];
    r.mSize = size;
    // A std::string must not be built from a null pointer.
    r.mFile = file ? file : "";
    r.mLine = line;
    LeaveCriticalSection(&gRegistry.mLock);
}

void UntrackAlloc(const void* address)
{
    if (!gRegistry.mAlive)
        return;
    EnterCriticalSection(&gRegistry.mLock);
    gRegistry.mRecords.erase(reinterpret_cast<uintptr_t>(address));
    LeaveCriticalSection(&gRegistry.mLock);
}

void ClearTrackedAllocs()
{
    if (!gRegistry.mAlive)
        return;
    EnterCriticalSection(&gRegistry.mLock);
    gRegistry.mRecords.clear();
    LeaveCriticalSection(&gRegistry.mLock);
}

void DumpUnfreed()
{
    if (!gRegistry.mAlive)
        return;
    // Held until the file is closed, so the lines and the total describe the same moment; other
    // threads that track allocations wait meanwhile.
    EnterCriticalSection(&gRegistry.mLock);
    FILE* file = std::fopen("mem_leaks.txt", "w");
    if (!file) {
        LeaveCriticalSection(&gRegistry.mLock);
        return;
    }
    OutputDebugStringA("\n");
    std::time_t now = std::time(nullptr);
    char header[128];
    std::snprintf(header, sizeof(header), "Memory Leak Report for %s\n", std::asctime(std::localtime(&now)));
    Emit(file, header);
    int total = 0;
    char line[64];
    for (const auto& entry : gRegistry.mRecords) {
        const AllocRecord& r = entry.second;
        // The file name is joined on outside the buffer, so a long path is never cut. A line reads
        // like "a.cpp(12) : Leak 4 bytes".
        std::snprintf(line, sizeof(line), "(%d) : Leak %d byte%s\n", r.mLine, r.mSize, r.mSize >= 2 ? "s" : "");
        Emit(file, r.mFile + line);
        total += r.mSize;
    }
    Emit(file, "-----------------------------------------------------------\n");
    std::snprintf(line, sizeof(line), "Total Unfreed: %d bytes\n\n", total);
    Emit(file, line);
    std::fclose(file);
    LeaveCriticalSection(&gRegistry.mLock);
}

}  // namespace Kite
