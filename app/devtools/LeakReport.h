#pragma once
// A process-wide registry of live memory allocations (address -> size, source
// file and line) and the leak report "mem_leaks.txt" written from it.
//
// Nothing in the program registers allocations on its own: an allocation hook
// (or a test) calls TrackAlloc and UntrackAlloc. The registry exists from static
// initialisation to process exit; calls before or after that do nothing. Every
// operation is safe on any thread (the registry has its own lock).
#include <string>

namespace Kite {

struct AllocRecord
{
    int mSize = 0;      // bytes
    std::string mFile;  // source file that allocated
    int mLine = 0;      // source line that allocated
};

// Records a live allocation; a second record at the same address replaces the first.
void TrackAlloc(const void* address, int size, const char* file, int line);
// Forgets the allocation at the address (nothing when it is not recorded).
void UntrackAlloc(const void* address);
// Forgets every allocation.
void ClearTrackedAllocs();
// Writes "mem_leaks.txt" in the working folder (text mode, replacing an old
// one): a header with the local time, one line per live allocation in
// ascending address order, and the total. Every text written also goes to the
// debugger output. Nothing when the file cannot be opened.
void DumpUnfreed();

}  // namespace Kite
