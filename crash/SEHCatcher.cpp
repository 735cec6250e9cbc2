/*
 * Turns the first unhandled fault of the process into a crash report. A global object installs the
 * exception filter and a terminate handler that raises uncaught C++ exceptions as faults, so both
 * take the same path: the filter tells the host, then DoHandleDebugEvent has BuildReport collect
 * the text, replaces addresses by symbol names, writes the log and, if enabled, shows the dialog.
 * Settings and results pass between the steps through the single CatcherState object. The host is
 * optional, and the steps that use it check for null.
 */
#include "crash/SEHCatcher.h"

#include <cstdlib>
#include <exception>

#include "core/FileRead.h"
#include "core/TestSwitches.h"
#include "crash/CrashHost.h"
#include "crash/CrashReportText.h"
#include "crash/LinkerMap.h"
#include "crash/SEHCatcherState.h"

namespace Kite {

namespace {

// The one catcher of the process.
SEHCatcher gSEHCatcher;

// Only the first fault is reported; a fault while reporting (or in another
// thread meanwhile) goes straight on to the system.
std::atomic<bool> gHandlingFault{false};

// A linker map larger than this is not read: the program's own is a few megabytes.
const std::size_t kMaxMapBytes = 64u << 20;

// EXCEPTION_NONCONTINUABLE bars a handler from resuming here; abort covers the case of
// RaiseException returning, since a terminate handler must not return.
[[noreturn]] void UncaughtException()
{
    RaiseException(kUncaughtCppException, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    std::abort();
}

// The linker map's text; empty when it is missing, cannot be read or is larger
// than the cap (a map cut short would name the wrong functions).
std::string ReadMapText(const std::string& path)
{
    const FileReadResult read = ReadFileCapped(path, kMaxMapBytes);
    if (!read.IsRead() || read.truncated)
        return std::string();
    return std::string(read.bytes.begin(), read.bytes.end());
}

}  // namespace

// A local static is built on first use, so SetHost works from other static constructors too. Built
// inside the catcher's constructor at the latest, it also outlives the catcher, whose destructor
// still reads previousFilter.
SEHCatcherState& CatcherState()
{
    static SEHCatcherState state;
    return state;
}

SEHCatcher::SEHCatcher()
{
    CatcherState().previousFilter = SetUnhandledExceptionFilter(&SEHCatcher::UnhandledExceptionFilter);
    std::set_terminate(&UncaughtException);
}

SEHCatcher::~SEHCatcher()
{
    SetUnhandledExceptionFilter(CatcherState().previousFilter);
}

void SEHCatcher::SetHost(CrashHost* host)
{
    CatcherState().host = host;
}

CrashHost* SEHCatcher::GetHost()
{
    return CatcherState().host;
}

__attribute__((noinline)) void SEHCatcher::ProvokeCrash()
{
    // Through a pointer the compiler cannot see is null, so that this is a
    // real access violation and not a trap instruction.
    static volatile uintptr_t nowhere = 0;
    *reinterpret_cast<volatile int*>(nowhere) = 1;
}

LONG WINAPI SEHCatcher::UnhandledExceptionFilter(EXCEPTION_POINTERS* info)
{
    // exchange sets the flag and returns its old value in one step, so of two threads faulting
    // together just one reports. The flag is not cleared afterwards.
    if (gHandlingFault.exchange(true))
        return EXCEPTION_CONTINUE_SEARCH;
    if (CrashHost* host = GetHost())
        host->SEHOccurred();
    DoHandleDebugEvent(info);
    SetErrorMode(SEM_NOGPFAULTERRORBOX);
    // The report is done: the process ends here with the exception's code.
    // Searching on would start the system's debugger (under Wine it can wait
    // for a minute or more before the process goes).
    return EXCEPTION_EXECUTE_HANDLER;
}

std::string SEHCatcher::BuildReport(EXCEPTION_POINTERS* info, std::string& title)
{
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    const CONTEXT* context = info->ContextRecord;
    bool imageHelp = LoadImageHelp();

    std::string report = ExceptionLine(record->ExceptionCode, reinterpret_cast<uintptr_t>(record->ExceptionAddress),
                                       GetCurrentThreadId());
    char module[2048] = "";
    int section = 0;
    uint32_t offset = 0;
    // A false return can still leave the path in module, for example for an address in the image's
    // headers, which lie before the first section; the report then names the module with section 0
    // and offset 0.
    if (!GetLogicalAddress(record->ExceptionAddress, module, sizeof(module), section, offset)) {
        section = 0;
        offset = 0;
    }
    report += ModuleLines(module, section, offset);
    title = ErrorTitle(section, offset);

    std::string stack = imageHelp ? ImageHelpWalk(context, 0) : std::string();
    if (stack.empty())
        stack = FramePointerWalk(context);
    report += stack + "\r\n";

    CrashRegisters regs;
    regs.rax = context->Rax;
    regs.rbx = context->Rbx;
    regs.rcx = context->Rcx;
    regs.rdx = context->Rdx;
    regs.rsi = context->Rsi;
    regs.rdi = context->Rdi;
    regs.r8 = context->R8;
    regs.r9 = context->R9;
    regs.r10 = context->R10;
    regs.r11 = context->R11;
    regs.r12 = context->R12;
    regs.r13 = context->R13;
    regs.r14 = context->R14;
    regs.r15 = context->R15;
    regs.rip = context->Rip;
    regs.rsp = context->Rsp;
    regs.rbp = context->Rbp;
    regs.cs = context->SegCs;
    regs.ss = context->SegSs;
    regs.ds = context->SegDs;
    regs.es = context->SegEs;
    regs.fs = context->SegFs;
    regs.gs = context->SegGs;
    regs.flags = context->EFlags;
    report += RegisterLines(regs);
    report += GetSysInfo();
    if (imageHelp)
        UnloadImageHelp();
    return report;
}

void SEHCatcher::DoHandleDebugEvent(EXCEPTION_POINTERS* info)
{
    SEHCatcherState& state = CatcherState();
    CrashHost* host = GetHost();
    std::string title;
    std::string report = BuildReport(info, title);
    if (host) {
        std::string description = host->DescribeForCrashReport();
        if (!description.empty())
            report += "\r\n" + description;
        // The clipboard gets the report before GetMapFileLine runs, so it holds numeric addresses
        // where the log and the dialog can show symbol names.
        host->SetClipboard(report);
    }
    GetMapFileLine(report);
    // Written before the demo is ended and the dialog opens: a second fault in those steps goes
    // straight on to the system, and this step is already behind it.
    WriteToFile(report);

    if (host) {
        state.demoFileName = host->EndDemoForCrash();
        state.demoPresent = !state.demoFileName.empty();
        std::string upload = host->GetCrashUploadFile();
        if (!upload.empty()) {
            state.demoFileName = upload;
            state.demoPresent = true;
        }
    }
    state.submitHost = ChooseSubmitHost(host);
    if (state.showWindow)
        ShowErrorDialog(title, report);
}

std::string SEHCatcher::DefaultSubmitHost()
{
#ifdef KITE_CRASH_SUBMIT_HOST
    return KITE_CRASH_SUBMIT_HOST;
#else
    return std::string();
#endif
}

std::string SEHCatcher::ChooseSubmitHost(CrashHost* host)
{
    const std::string build = DefaultSubmitHost();
    if (!host)
        return build;
    // A build without a report server sends nothing, whatever the application
    // names (a registry value is enough to send the player's words and demo
    // elsewhere), unless a test asks for its own server.
    if (build.empty() && !TestSwitches::FromEnvironment().crashTestHost)
        return std::string();
    return host->GetCrashSubmitHost(build);
}

bool SEHCatcher::GetLogicalAddress(const void* address, char* moduleName, DWORD length, int& section, uint32_t& offset)
{
    MEMORY_BASIC_INFORMATION memory;
    if (!VirtualQuery(address, &memory, sizeof(memory)) || !memory.AllocationBase)
        return false;
    auto base = static_cast<const uint8_t*>(memory.AllocationBase);
    // For memory of a loaded image, AllocationBase is the module's base and thus its HMODULE. Heap
    // or other private memory fails this name lookup, which keeps the header reads below off
    // memory that is no image.
    if (!GetModuleFileNameA(reinterpret_cast<HMODULE>(memory.AllocationBase), moduleName, length))
        return false;
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE)
        return false;
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_SECTION_HEADER* sections = IMAGE_FIRST_SECTION(nt);
    // With base 0x140000000, address 0x140001534 gives rva 0x1534; a first section at 0x1000 then
    // yields section 1 and offset 0x534, the place 0001:00000534 in the map's terms.
    uintptr_t rva = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(base);
    for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
        uintptr_t start = sections[i].VirtualAddress;
        // The larger size counts: the raw size is padded to the file alignment, while the virtual
        // size also covers zero-filled data absent from the file.
        uintptr_t size = sections[i].SizeOfRawData > sections[i].Misc.VirtualSize ? sections[i].SizeOfRawData
                                                                                  : sections[i].Misc.VirtualSize;
        if (rva >= start && rva <= start + size) {
            section = static_cast<int>(i + 1);
            offset = static_cast<uint32_t>(rva - start);
            return true;
        }
    }
    return false;
}

std::string SEHCatcher::FramePointerWalk(const CONTEXT* context)
{
    // The frame pointer of a crashed thread may be garbage, so the page is checked before it is
    // read. Both 8-byte words must fit the region: a frame 8 bytes before its end puts frame + 16
    // past it and is refused.
    FrameReader read = [](uint64_t frame, uint64_t& saved, uint64_t& ret) {
        MEMORY_BASIC_INFORMATION memory;
        const void* at = reinterpret_cast<const void*>(static_cast<uintptr_t>(frame));
        if (!VirtualQuery(at, &memory, sizeof(memory)) || memory.State != MEM_COMMIT ||
            !(memory.Protect & (PAGE_READWRITE | PAGE_EXECUTE_READWRITE | PAGE_WRITECOPY)) ||
            frame + 16 > reinterpret_cast<uintptr_t>(memory.BaseAddress) + memory.RegionSize)
            return false;
        // In code that keeps frame pointers, the caller's RBP lies at the frame and the return
        // address 8 bytes above.
        saved = static_cast<const uint64_t*>(at)[0];
        ret = static_cast<const uint64_t*>(at)[1];
        return true;
    };
    AddressNamer name = [](uint64_t pc, int& section, uint32_t& offset, std::string& module) {
        char path[MAX_PATH] = "";
        if (GetLogicalAddress(reinterpret_cast<const void*>(static_cast<uintptr_t>(pc)), path, sizeof(path), section,
                              offset))
            module = FileNamePart(path);
    };
    // The qualifier picks the namespace function; without it the name would find this member.
    return Kite::FramePointerWalk(context->Rip, context->Rbp, read, name);
}

std::string SEHCatcher::GetSysInfo()
{
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    GetVersionExA(&version);
    // The mask keeps the build number alone: on Windows 9x the high word repeats the version, so
    // 0x040A08AE gives 0x08AE, or 2222.
    std::string text =
        WindowsVersionLine(version.dwPlatformId == VER_PLATFORM_WIN32_NT, static_cast<int>(version.dwMajorVersion),
                           static_cast<int>(version.dwMinorVersion), version.szCSDVersion,
                           static_cast<int>(version.dwBuildNumber & 0xFFFF));
    CrashHost* host = GetHost();
    if (!host)
        return text;
    const char* libraries[2][2] = {{"ddraw.dll", "DDraw Ver: "}, {"dsound.dll", "DSound Ver: "}};
    for (const auto& library : libraries) {
        HMODULE module = LoadLibraryA(library[0]);
        if (!module)
            continue;
        char path[MAX_PATH] = "";
        GetModuleFileNameA(module, path, sizeof(path));
        text += library[1] + host->GetProductVersion(path) + "\r\n";
        FreeLibrary(module);
    }
    return text;
}

void SEHCatcher::GetMapFileLine(std::string& text)
{
    char exePath[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, exePath, sizeof(exePath));
    std::string mapPath = exePath;
    size_t dot = mapPath.find_last_of('.');
    // Only a dot in the file name is cut: "game.exe" becomes "game.map", while "v1.2\game" keeps
    // its directory and becomes "v1.2\game.map".
    if (dot != std::string::npos && mapPath.find_first_of("/\\", dot) == std::string::npos)
        mapPath.resize(dot);
    mapPath += ".map";
    std::string mapText = ReadMapText(mapPath);
    if (mapText.empty()) {
        // Otherwise the first .map file found in the current directory is taken; cFileName carries
        // no directory, which fits a search there.
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA("*.map", &found);
        if (find == INVALID_HANDLE_VALUE)
            return;
        FindClose(find);
        mapText = ReadMapText(found.cFileName);
    }
    LinkerMap map;
    // Map text that is empty or names no usable section leaves the report as it was, with numeric
    // addresses.
    if (map.Parse(mapText))
        map.RewriteAddresses(text, FileNamePart(exePath));
}

void SEHCatcher::WriteToFile(const std::string& text)
{
    WriteCrashLog("crash.txt", text);
}

}  // namespace Kite
