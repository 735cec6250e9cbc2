#pragma once
// The crash report's lines, built from plain values so that they can be made
// and checked without a fault: the exception line, the module and logical
// address, stack frame lines, the 64-bit registers, the Windows version line,
// and the frame-pointer walk over a stack given as a reading function.
// Every line ends in "\r\n". Platform-free.
#include <cstdint>
#include <functional>
#include <string>

namespace Kite {

// The name of a structured-exception code, or null when the table has none.
const char* ExceptionName(uint32_t code);

// "Exception: <name> (code 0x<code>) at address <address> in thread <id>",
// or "Unknown exception: (code ...) ..." for a code without a name.
std::string ExceptionLine(uint32_t code, uint64_t address, uint32_t threadId);

// The file name part of a path: after its last slash or backslash.
std::string FileNamePart(const std::string& path);

// "Module: <file name>", "Logical Address: SSSS:OOOOOOOO" and an empty line.
std::string ModuleLines(const std::string& modulePath, int section, uint32_t offset);

// "Exception at SSSS:OOOOOOOO", the report's title.
std::string ErrorTitle(int section, uint32_t offset);

// A walked frame: with a symbol, "<frame> <pc> <name>+<displacement>"; without
// one, "<frame> <pc> SSSS:OOOOOOOO <module file>"; then its four parameter
// words and an empty line.
std::string SymbolFrameLine(uint64_t frame, uint64_t pc, const std::string& name, uint64_t displacement);
std::string ModuleFrameLine(uint64_t frame, uint64_t pc, int section, uint32_t offset, const std::string& module);
std::string ParamsLines(const uint64_t params[4]);

// The processor state at the fault.
struct CrashRegisters
{
    uint64_t rax = 0, rbx = 0, rcx = 0, rdx = 0, rsi = 0, rdi = 0;
    uint64_t r8 = 0, r9 = 0, r10 = 0, r11 = 0, r12 = 0, r13 = 0, r14 = 0, r15 = 0;
    uint64_t rip = 0, rsp = 0, rbp = 0;
    uint16_t cs = 0, ss = 0, ds = 0, es = 0, fs = 0, gs = 0;
    uint32_t flags = 0;
};

// The register block, ending with an empty line. No line holds a colon with
// four hexadecimal digits before it, so the map step never rewrites them.
std::string RegisterLines(const CrashRegisters& regs);

// "Windows Ver: NT 10.0 <service pack> Build 19045" ("9x " off NT).
std::string WindowsVersionLine(bool isNT, int major, int minor, const std::string& servicePack, int build);

// Reads the two words of a frame record at frame: the saved frame pointer and
// the return address. False when those 16 bytes are not writable memory.
typedef std::function<bool(uint64_t frame, uint64_t& savedFrame, uint64_t& returnAddress)> FrameReader;
// Names a code address: section, offset and module file (0, 0, "" when unknown).
typedef std::function<void(uint64_t pc, int& section, uint32_t& offset, std::string& module)> AddressNamer;

// The stack by the frame-pointer chain: a line "<pc>  <frame>  SSSS:OOOOOOOO
// <module>" for each frame, from the fault's pc and frame. The walk stops when
// the next frame is not 8-aligned, not above the current one, or unreadable.
// At most maxFrames lines.
std::string FramePointerWalk(uint64_t pc, uint64_t frame, const FrameReader& read, const AddressNamer& name,
                             int maxFrames = 256);

// Writes the report and a final line end to path, bytes as they are (each
// "\r\n" stays two bytes). False when the file cannot be written.
bool WriteCrashLog(const std::string& path, const std::string& report);

}  // namespace Kite
