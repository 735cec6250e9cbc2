/*
 * Formats a fault's plain values as the report's text and writes the finished report to disk. The
 * functions share no state: each returns its piece as a string, and the caller puts the pieces
 * together. ExceptionLine takes its wording from the code table through ExceptionName, and
 * ModuleLines shortens its path through FileNamePart. FramePointerWalk reaches the stack and the
 * module names only through the two callbacks it is given, so it can run over made-up data.
 */
#include "crash/CrashReportText.h"

#include <cstdio>

#include "core/Common.h"

namespace Kite {

namespace {

struct ExceptionEntry
{
    uint32_t code;
    const char* name;
};

// Searched from the top to the first match, so the order is free but each code should appear once.
// Code 0 has an entry too, so a zero code still gets a name.
const ExceptionEntry kExceptionNames[] = {
    {0x40000005, "Segment Notification"},
    {0x80000003, "Breakpoint"},
    {0x80000004, "Single step"},
    {0x00000000, "Wait 0"},
    {0x00000080, "Abandoned Wait 0"},
    {0x000000C0, "User APC"},
    {0x00000102, "Timeout"},
    {0x00000103, "Pending"},
    {0x80000001, "Guard Page Violation"},
    {0x80000002, "Data Type Misalignment"},
    {0xC0000005, "Access Violation"},
    {0xC0000006, "In Page Error"},
    {0xC0000017, "No Memory"},
    {0xC000001D, "Illegal Instruction"},
    {0xC0000025, "Noncontinuable Exception"},
    {0xC0000026, "Invalid Disposition"},
    {0xC000008C, "Array Bounds Exceeded"},
    {0xC000008D, "Float Denormal Operand"},
    {0xC000008E, "Divide by Zero"},
    {0xC000008F, "Float Inexact Result"},
    {0xC0000090, "Float Invalid Operation"},
    {0xC0000091, "Float Overflow"},
    {0xC0000092, "Float Stack Check"},
    {0xC0000093, "Float Underflow"},
    {0xC0000094, "Integer Divide by Zero"},
    {0xC0000095, "Integer Overflow"},
    {0xC0000096, "Privileged Instruction"},
    {0xC00000FD, "Stack Overflow"},
    {0xC000013A, "Ctrl+C Exit"},
};

// uint64_t is unsigned long on some platforms, while %llX needs unsigned long long; the cast makes
// the argument fit everywhere.
unsigned long long U64(uint64_t v)
{
    return static_cast<unsigned long long>(v);
}

}  // namespace

const char* ExceptionName(uint32_t code)
{
    for (const ExceptionEntry& e : kExceptionNames)
        if (e.code == code)
            return e.name;
    return nullptr;
}

std::string ExceptionLine(uint32_t code, uint64_t address, uint32_t threadId)
{
    const char* name = ExceptionName(code);
    // The 08 is a least width: 0x1000 prints as 00001000, and a longer 64-bit address prints in
    // full.
    if (name)
        return StrFormat("Exception: %s (code 0x%x) at address %08llX in thread %X\r\n", name, code, U64(address),
                         threadId);
    return StrFormat("Unknown exception: (code 0x%x) at address %08llX in thread %X\r\n", code, U64(address), threadId);
}

std::string FileNamePart(const std::string& path)
{
    // Both separators count, so "a/b\c.exe" gives "c.exe". A path without one comes back whole,
    // and one that ends in a separator gives "".
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ModuleLines(const std::string& modulePath, int section, uint32_t offset)
{
    // Section 1 with offset 0x2A40 prints as 0001:00002A40. The last "\r\n" makes the empty line
    // that closes the block.
    return "Module: " + FileNamePart(modulePath) + "\r\n" +
           StrFormat("Logical Address: %04X:%08X\r\n", static_cast<unsigned>(section), offset) + "\r\n";
}

std::string ErrorTitle(int section, uint32_t offset)
{
    return StrFormat("Exception at %04X:%08X", static_cast<unsigned>(section), offset);
}

std::string SymbolFrameLine(uint64_t frame, uint64_t pc, const std::string& name, uint64_t displacement)
{
    return StrFormat("%016llX %016llX %s+%llX\r\n", U64(frame), U64(pc), name.c_str(), U64(displacement));
}

std::string ModuleFrameLine(uint64_t frame, uint64_t pc, int section, uint32_t offset, const std::string& module)
{
    return StrFormat("%016llX %016llX %04X:%08X %s\r\n", U64(frame), U64(pc), static_cast<unsigned>(section), offset,
                     module.c_str());
}

std::string ParamsLines(const uint64_t params[4])
{
    // The array parameter is really a pointer, so the caller must supply four readable words. The
    // second line end closes the frame's entry.
    return StrFormat("Params: %016llX %016llX %016llX %016llX\r\n\r\n", U64(params[0]), U64(params[1]), U64(params[2]),
                     U64(params[3]));
}

std::string RegisterLines(const CrashRegisters& r)
{
    return StrFormat("RAX:%016llX RBX:%016llX RCX:%016llX RDX:%016llX\r\n", U64(r.rax), U64(r.rbx), U64(r.rcx),
                     U64(r.rdx)) +
           StrFormat("RSI:%016llX RDI:%016llX R8:%016llX R9:%016llX\r\n", U64(r.rsi), U64(r.rdi), U64(r.r8),
                     U64(r.r9)) +
           StrFormat("R10:%016llX R11:%016llX R12:%016llX R13:%016llX\r\n", U64(r.r10), U64(r.r11), U64(r.r12),
                     U64(r.r13)) +
           StrFormat("R14:%016llX R15:%016llX\r\n", U64(r.r14), U64(r.r15)) +
           StrFormat("RIP:%016llX RSP:%016llX  RBP:%016llX\r\n", U64(r.rip), U64(r.rsp), U64(r.rbp)) +
           StrFormat("CS:%04X SS:%04X DS:%04X ES:%04X FS:%04X GS:%04X\r\n", r.cs, r.ss, r.ds, r.es, r.fs, r.gs) +
           StrFormat("Flags:%08X\r\n", r.flags) + "\r\n";
}

std::string WindowsVersionLine(bool isNT, int major, int minor, const std::string& servicePack, int build)
{
    // An empty service pack leaves two spaces before "Build", since the spaces on both sides of it
    // are written regardless.
    return std::string("Windows Ver: ") + (isNT ? "NT " : "9x ") + StrFormat("%d.%d", major, minor) + " " +
           servicePack + " " + "Build " + StrFormat("%d", build) + "\r\n";
}

std::string FramePointerWalk(uint64_t pc, uint64_t frame, const FrameReader& read, const AddressNamer& name,
                             int maxFrames)
{
    std::string text;
    for (int count = 0; count < maxFrames; ++count) {
        // Reset for each frame, so a name callback that sets nothing yields 0000:00000000 and no
        // module rather than the previous frame's values.
        int section = 0;
        uint32_t offset = 0;
        std::string module;
        name(pc, section, offset, module);
        text += StrFormat("%016llX  %016llX  %04X:%08X %s\r\n", U64(pc), U64(frame), static_cast<unsigned>(section),
                          offset, module.c_str());
        uint64_t nextFrame = 0, nextPc = 0;
        // The line for this frame is already in the text, so even an unreadable first frame gives
        // one line.
        if (!read(frame, nextFrame, nextPc))
            break;
        // Callers' frames lie at higher addresses, so the chain must rise. From frame 0x1000, a
        // next frame of 0x1000 would loop for ever, 0x1004 is misaligned, and 0 (the usual end of
        // a chain) is not above; each ends the walk.
        if (nextFrame % 8 != 0 || nextFrame <= frame)
            break;
        // Only the success of this read matters and its values are dropped. It keeps a frame that
        // cannot be read from getting a line of its own; the next turn reads the same record
        // again.
        uint64_t check1 = 0, check2 = 0;
        if (!read(nextFrame, check1, check2))
            break;
        pc = nextPc;
        frame = nextFrame;
    }
    return text;
}

bool WriteCrashLog(const std::string& path, const std::string& report)
{
    // Binary mode matters on Windows, where text mode would turn each "\r\n" into "\r\r\n".
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(report.data(), 1, report.size(), f) == report.size() && std::fwrite("\r\n", 1, 2, f) == 2;
    // fclose comes first so that the file is closed even after a short write. Its result counts as
    // well, because buffered bytes may reach the disk only here.
    return std::fclose(f) == 0 && ok;
}

}  // namespace Kite
