// A Unix program run from a test under Wine, for what only the Unix side can
// do: real X input (xdotool) and the X server's own settings (xset). Wine
// starts a Unix program by its path but gives no handle to wait on, so the
// command leaves its exit code in a file of the test's working folder.
#pragma once

#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/support/Waiting.h"

#include <cstdlib>
#include <string>

namespace TestSupport {

// Runs command (a shell command line without double quotes) through /bin/sh,
// on the X display of the test run, on the test's thread; returns its exit
// code once it ended, or -1 when it could not be started, the working folder
// is not on drive Z: or it did not end within the wait's patience.
inline int RunUnixCommand(const std::string& command)
{
    static int sRuns = 0;
    const std::string done = WorkFolder() + "\\unix" + std::to_string(++sRuns) + ".done";
    DeleteFileA(done.c_str());
    const std::string unixDone = UnixPath(done);
    if (unixDone == done)
        return -1;
    TestProcess shell;
    if (!shell.Start("/bin/sh -c \"" + command + "; echo $? >'" + unixDone + "'\""))
        return -1;
    std::string code;
    if (!WaitUntil([&] {
            code = ReadText(done);
            return !code.empty() && code.back() == '\n';
        }))
        return -1;
    return std::atoi(code.c_str());
}

// xdotool with the arguments ("mousemove 10 20", "click 1", "key space"):
// input as the X server gets it from a real pointer and keyboard.
inline int XDo(const std::string& args)
{
    return RunUnixCommand("/usr/bin/xdotool " + args);
}

}  // namespace TestSupport
