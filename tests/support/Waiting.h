// How a test waits for a program in another process: it looks again and again
// for what must come (a window, a log line, a file, a screen), for as long as a
// loaded two-core machine may take. A wait ends as soon as the thing is there,
// so the long limit costs nothing when all is well; nothing measures how long
// it took.
#pragma once

#include <windows.h>

namespace TestSupport {

// The limit of a wait for something that must come: two minutes, which a
// program started under Wine on a busy machine (a full build and test run
// beside it) stays well inside.
constexpr int kPatienceMs = 120000;

// Calls done() every stepMs until it returns true (then true), or until
// timeoutMs have passed (then false, after one last look).
template <typename Done>
bool WaitUntil(Done done, int timeoutMs = kPatienceMs, int stepMs = 20)
{
    const DWORD start = GetTickCount();
    for (;;) {
        const bool late = GetTickCount() - start >= static_cast<DWORD>(timeoutMs);
        if (done())
            return true;
        if (late)
            return false;
        Sleep(stepMs);
    }
}

}  // namespace TestSupport
