// The crash report's stack through dbghelp.dll, loaded at run time: the
// system's unwinder walks the frames and names the symbols it knows.
#include <windows.h>

#include <dbghelp.h>

#include "core/Common.h"
#include "crash/CrashReportText.h"
#include "crash/LinkerMap.h"
#include "crash/SEHCatcher.h"

namespace Kite {

namespace {

// These types mirror the dbghelp exports, which are reached only through GetProcAddress, so the
// program needs no import of the DLL and still starts where it is missing. Each must keep the
// WINAPI convention and the exact parameters of its export, since the cast in Find checks nothing.
typedef BOOL(WINAPI* SymInitializeFunc)(HANDLE, PCSTR, BOOL);
typedef DWORD(WINAPI* SymSetOptionsFunc)(DWORD);
typedef BOOL(WINAPI* SymCleanupFunc)(HANDLE);
typedef BOOL(WINAPI* StackWalk64Func)(DWORD, HANDLE, HANDLE, LPSTACKFRAME64, PVOID, PREAD_PROCESS_MEMORY_ROUTINE64,
                                      PFUNCTION_TABLE_ACCESS_ROUTINE64, PGET_MODULE_BASE_ROUTINE64,
                                      PTRANSLATE_ADDRESS_ROUTINE64);
typedef BOOL(WINAPI* SymFromAddrFunc)(HANDLE, DWORD64, PDWORD64, PSYMBOL_INFO);

// The function pointers hold only while module stays loaded, so UnloadImageHelp clears the whole
// record at once.
struct ImageHelp
{
    HMODULE module = nullptr;
    SymInitializeFunc symInitialize = nullptr;
    SymSetOptionsFunc symSetOptions = nullptr;
    SymCleanupFunc symCleanup = nullptr;
    StackWalk64Func stackWalk = nullptr;
    PFUNCTION_TABLE_ACCESS_ROUTINE64 functionTableAccess = nullptr;
    PGET_MODULE_BASE_ROUTINE64 getModuleBase = nullptr;
    SymFromAddrFunc symFromAddr = nullptr;
    // Set only when SymInitialize succeeded. ImageHelpWalk returns "" without it, and
    // UnloadImageHelp calls SymCleanup only with it.
    bool initialized = false;
};

ImageHelp gImageHelp;

// Looks up one export in the loaded module; a missing one leaves the pointer null and returns
// false. The step through void* lets one template fill pointers of different function types.
template <typename T>
bool Find(T& function, const char* name)
{
    function = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(gImageHelp.module, name)));
    return function != nullptr;
}

}  // namespace

// A false return can leave the DLL loaded, when an export is missing or SymInitialize fails, and
// UnloadImageHelp then frees it. The record is blanked first, so an earlier load has to be
// unloaded before the next or its module handle is lost.
bool SEHCatcher::LoadImageHelp()
{
    gImageHelp = ImageHelp();
    gImageHelp.module = LoadLibraryA("dbghelp.dll");
    if (!gImageHelp.module)
        return false;
    if (!Find(gImageHelp.symInitialize, "SymInitialize") || !Find(gImageHelp.symSetOptions, "SymSetOptions") ||
        !Find(gImageHelp.symCleanup, "SymCleanup") || !Find(gImageHelp.stackWalk, "StackWalk64") ||
        !Find(gImageHelp.functionTableAccess, "SymFunctionTableAccess64") ||
        !Find(gImageHelp.getModuleBase, "SymGetModuleBase64") || !Find(gImageHelp.symFromAddr, "SymFromAddr"))
        return false;
    // The options come before SymInitialize because that call, with TRUE as its last argument,
    // goes through the modules already loaded; deferred loading then puts off reading their
    // symbols until an address needs them.
    gImageHelp.symSetOptions(SYMOPT_DEFERRED_LOADS | SYMOPT_UNDNAME);
    // Symbols are looked for beside the program.
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof(path));
    std::string folder = path;
    // "C:\Games\app.exe" has no '/', so the cut falls at the last '\' and the folder is
    // "C:\Games". With no separator the folder is empty and SymInitialize gets null, which means
    // dbghelp's default search path.
    size_t cut = folder.find_last_of('/');
    if (cut == std::string::npos)
        cut = folder.find_last_of('\\');
    folder = cut == std::string::npos ? std::string() : folder.substr(0, cut);
    gImageHelp.initialized =
        gImageHelp.symInitialize(GetCurrentProcess(), folder.empty() ? nullptr : folder.c_str(), TRUE) != FALSE;
    return gImageHelp.initialized;
}

void SEHCatcher::UnloadImageHelp()
{
    // SymCleanup has to run before FreeLibrary, as its code lies in the module being freed.
    if (gImageHelp.initialized && gImageHelp.symCleanup)
        gImageHelp.symCleanup(GetCurrentProcess());
    if (gImageHelp.module)
        FreeLibrary(gImageHelp.module);
    gImageHelp = ImageHelp();
}

std::string SEHCatcher::ImageHelpWalk(const CONTEXT* context, int skip)
{
    if (!gImageHelp.initialized)
        return std::string();
    // The walk moves the registers along: it works on a copy.
    CONTEXT walked = *context;
    STACKFRAME64 frame = {};
    // StackWalk64 starts from the instruction, stack and frame pointers of the saved context, so
    // the walk begins at the fault and not in this function.
    frame.AddrPC.Offset = walked.Rip;
    frame.AddrPC.Mode = AddrModeFlat;
    frame.AddrStack.Offset = walked.Rsp;
    frame.AddrStack.Mode = AddrModeFlat;
    frame.AddrFrame.Offset = walked.Rbp;
    frame.AddrFrame.Mode = AddrModeFlat;
    HANDLE process = GetCurrentProcess();
    std::string text;
    int frames = 0;
    for (;;) {
        if (!gImageHelp.stackWalk(IMAGE_FILE_MACHINE_AMD64, process, GetCurrentThread(), &frame, &walked, nullptr,
                                  gImageHelp.functionTableAccess, gImageHelp.getModuleBase, nullptr)) {
            text += StrFormat("StackWalk failed (error %d)\r\n", static_cast<int>(GetLastError()));
            break;
        }
        // Skipped frames count towards the limit too: with skip 2 at most 254 frames are written.
        // The limit also ends a walk over a damaged stack that would otherwise go round for ever.
        if (frame.AddrFrame.Offset == 0 || frame.AddrPC.Offset == 0 || ++frames > 256)
            break;
        if (skip > 0) {
            --skip;
            continue;
        }
        // SYMBOL_INFO ends in a name array of one character, so the 512 bytes behind it give room
        // for the MaxNameLen promised below. SizeOfStruct counts the structure alone, without that
        // room.
        alignas(SYMBOL_INFO) char symbolBytes[sizeof(SYMBOL_INFO) + 512];
        SYMBOL_INFO* symbol = reinterpret_cast<SYMBOL_INFO*>(symbolBytes);
        ZeroMemory(symbolBytes, sizeof(symbolBytes));
        symbol->SizeOfStruct = sizeof(SYMBOL_INFO);
        symbol->MaxNameLen = 512;
        DWORD64 displacement = 0;
        if (gImageHelp.symFromAddr(process, frame.AddrPC.Offset, &displacement, symbol) && symbol->Name[0]) {
            text += SymbolFrameLine(frame.AddrFrame.Offset, frame.AddrPC.Offset, DemangleSymbol(symbol->Name),
                                    displacement);
        } else {
            // These starting values go into the line as they are if the lookup fills nothing in.
            char module[MAX_PATH] = "";
            int section = 0;
            uint32_t offset = 0;
            GetLogicalAddress(reinterpret_cast<const void*>(static_cast<uintptr_t>(frame.AddrPC.Offset)), module,
                              sizeof(module), section, offset);
            text += ModuleFrameLine(frame.AddrFrame.Offset, frame.AddrPC.Offset, section, offset, FileNamePart(module));
        }
        uint64_t params[4] = {frame.Params[0], frame.Params[1], frame.Params[2], frame.Params[3]};
        text += ParamsLines(params);
    }
    return text;
}

}  // namespace Kite
