// What a failed window test leaves behind to find the cause from that one run.
// When a check of a test fails while a program the test started is listed
// (StartedPrograms, TestProcess.h), the evidence is taken at once, before the
// test goes on to close or kill the program, into a folder of its own that no
// later run writes over:
//
//   <build>/tests/evidence/<Suite.Test>/<run>/     (the run: RunName())
//     failure.txt      the failed checks, where and what
//     screen.png       the whole screen of the test (a box or another window shows)
//     <exe>-<pid>/     one per listed program:
//       program.txt    its command line, whether it still ran, its exit code
//       window<N>-<class>.png   what each of its visible top-level windows shows
//                      (its client area; the screen shows any frame)
//       state.txt      its last published state (TestProcess::mLastState), read
//                      again once the rest was taken, to show whether it moved
//       debug.txt      what it wrote to the debugger output (OutputDebugString)
//       stacks.txt     every thread's stack (winedbg), our frames named by
//                      addr2line from the debug files (tools/wine-stacks.sh,
//                      through ProgramStacks.h)
//       <files>        copies of TestProcess::mEvidenceFiles (box log, digest, ...)
//
// The test's output names the folder (and the XML report, as the property
// "evidence"). It is taken at the first failure of a test, and once more into
// <run>/fatal at its first fatal failure when the first was not fatal and a
// program still runs. The debug output is collected from the first program
// start on through the system's debugger-output buffer (DebugOutput.h): one
// listener per Wine server gets each line, so tests that share a prefix may
// split a program's lines between them; the window tests each have a server of
// their own. Linked into the test programs of kite_test's OWN_SCREEN and
// EVIDENCE (Evidence.cpp, with DebugOutput.cpp and ProgramStacks.cpp). Test
// thread only, but for the listener's own thread.
#pragma once

#include <string>

namespace TestSupport {

// This test program's run: the local date and time of the first call and the
// process id ("20250301-141502-36"); the same for the whole run.
std::string RunName();

// Takes the evidence of the running test now, as a failure does, with why as
// its failure text, when it has not been taken for this test yet: for a helper
// that decides a run has failed before it closes the program (the test's own
// checks come later). The folder (the one taken before, if any); "" outside a
// test.
std::string TakeEvidence(const std::string& why);

// Switches the debug output's collection off or on again (on from the first
// program start). A test that runs another test program which collects on its
// own switches it off meanwhile, so that each line reaches that program.
void CollectDebugOutput(bool on);

}  // namespace TestSupport
