// Every thread's stack of a running program, for the evidence of a failed
// window test (Evidence.h). The stacks are taken and named by
// tools/wine-stacks.sh, the one stack taker of the tests and the tools, which
// this starts as a Linux program (Wine starts those without a handle to wait
// on: the script leaves a mark when it is done): winedbg attached for the
// moment (it detaches at the end, and the program goes on), each frame in one
// of our modules followed by its function and source line, read by addr2line
// from the build's debug files or the module's own file.
#pragma once

#include <windows.h>

#include <string>

namespace TestSupport {

// How long the stacks may take in all: a loaded machine makes winedbg slow to
// load the symbols of Wine's own libraries.
constexpr int kStacksSeconds = 240;

// Writes the stacks of the running program with this process id, whose
// program file is programFile (its folder is searched for our modules beside
// the build's debug folder), into the file out (a Windows path on the Linux
// file system, drive Z:). Returns within about kStacksSeconds; what could not
// be taken is said in out. Test thread.
void TakeStacks(DWORD processId, const std::string& programFile, const std::string& out);

}  // namespace TestSupport
