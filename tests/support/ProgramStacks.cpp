// A program's stacks through tools/wine-stacks.sh (ProgramStacks.h).
#include "tests/support/ProgramStacks.h"

#include "tests/support/TestFiles.h"
#include "tests/support/Waiting.h"

#include <fstream>

namespace TestSupport {
namespace {

// The script's own limit is kStacksSeconds; this is the wait beyond it for the
// script to write its last lines and its mark.
constexpr int kMarkMs = 30000;

// Appends, so a note lands after whatever the script has already written to the same file.
void Note(const std::string& out, const std::string& text)
{
    std::ofstream(out, std::ios::binary | std::ios::app) << text << "\n";
}

}  // namespace

void TakeStacks(DWORD processId, const std::string& programFile, const std::string& out)
{
    const std::string unixOut = UnixPath(out);
    // UnixPath changes only drive Z: paths ("Z:\work\x" gives "/work/x"), so an unchanged path is
    // one the shell could not open.
    if (unixOut == out) {
        Note(out, "no stacks: " + out + " is not on the Linux file system");
        return;
    }
    const std::string mark = out + ".done";
    // A mark left by an earlier call would end the wait below at once.
    DeleteFileA(mark.c_str());
    std::string command = "/bin/sh -c \"'" + UnixPath(KITE_SOURCE_DIR) + "/tools/wine-stacks.sh' '" + unixOut +
                          "' --within " + std::to_string(kStacksSeconds);
    const std::string programFolder = UnixPath(programFile.substr(0, programFile.find_last_of("\\/")));
    // A programFile without a folder, or off drive Z:, yields no leading slash and adds no symbol
    // folder.
    if (programFolder.compare(0, 1, "/") == 0)
        command += " --symbols '" + programFolder + "'";
    // The ";" leaves the mark even when the script fails; its text matters, since the wait ignores
    // an empty file.
    command += " --symbols '" + UnixPath(VELLAMOR_DEBUG_DIR) + "' " + std::to_string(processId) +
               " >/dev/null 2>&1; echo done >'" + UnixPath(mark) + "'\"";
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    // CreateProcessA may write into the command line, hence the mutable buffer.
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        Note(out, "could not start " + command + " (error " + std::to_string(GetLastError()) + ")");
        return;
    }
    if (pi.hThread)
        CloseHandle(pi.hThread);
    if (pi.hProcess)
        CloseHandle(pi.hProcess);
    // Allows 240 * 1000 + 30000 = 270000 ms, looking every 100 ms.
    if (!WaitUntil([&] { return !ReadText(mark).empty(); }, kStacksSeconds * 1000 + kMarkMs, 100))
        Note(out, "tools/wine-stacks.sh did not end within " + std::to_string(kStacksSeconds) + " s");
    DeleteFileA(mark.c_str());
}

}  // namespace TestSupport
