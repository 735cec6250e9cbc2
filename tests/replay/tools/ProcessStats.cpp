// Prints what the system counts of a running program, for the hour-long run
// (tools/replay/long-run.sh): its committed memory, working set and handles.
//
//   process_stats NAME.exe
//
// One line "commit=KB working=KB handles=N" for the first process of that
// name; "none" and exit code 1 when there is none. The handles are counted in
// the system's handle table (Wine answers the per-process handle count with 0).
#include <windows.h>

#include <psapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// An entry of the system handle table (SystemHandleInformation, class 16).
struct HandleEntry
{
    ULONG ownerPid;
    UCHAR objectType;
    UCHAR flags;
    USHORT handle;
    PVOID object;
    ACCESS_MASK access;
};

typedef LONG(WINAPI* QuerySystemInformation)(ULONG, PVOID, ULONG, PULONG);

long CountHandles(DWORD pid)
{
    QuerySystemInformation query = reinterpret_cast<QuerySystemInformation>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
    if (!query)
        return -1;
    std::vector<char> table(1 << 20);
    ULONG length = 0;
    LONG status;
    while ((status = query(16, table.data(), static_cast<ULONG>(table.size()), &length)) ==
           static_cast<LONG>(0xC0000004))  // the table is larger: try again with more room
        table.resize(table.size() * 2);
    if (status != 0)
        return -1;
    const ULONG count = *reinterpret_cast<const ULONG*>(table.data());
    const HandleEntry* entries = reinterpret_cast<const HandleEntry*>(table.data() + sizeof(void*));
    long own = 0;
    for (ULONG i = 0; i < count; ++i)
        if (entries[i].ownerPid == pid)
            ++own;
    return own;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: process_stats NAME.exe\n");
        return 2;
    }
    DWORD pid = 0;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry;
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32First(snapshot, &entry); more && !pid; more = Process32Next(snapshot, &entry))
        if (_stricmp(entry.szExeFile, argv[1]) == 0)
            pid = entry.th32ProcessID;
    CloseHandle(snapshot);
    HANDLE process = pid ? OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid) : nullptr;
    if (!process) {
        std::printf("none\n");
        return 1;
    }
    PROCESS_MEMORY_COUNTERS memory;
    std::memset(&memory, 0, sizeof(memory));
    memory.cb = sizeof(memory);
    GetProcessMemoryInfo(process, &memory, sizeof(memory));
    std::printf("commit=%lu working=%lu handles=%ld\n", static_cast<unsigned long>(memory.PagefileUsage / 1024),
                static_cast<unsigned long>(memory.WorkingSetSize / 1024), CountHandles(pid));
    CloseHandle(process);
    return 0;
}
