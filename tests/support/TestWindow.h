// A window of a test's own, made in the test program, and the line a test
// program writes when a window it needed could not be made. Under Wine a
// top-level window can only be made once the prefix's desktop process has
// started: on a loaded machine it may not come up in the time Wine gives it,
// and then every window of the process fails (Wine says so in its
// err:winediag lines) and the test fails for Wine's sake, not its own.
// tools/wine-run.sh runs a failed test program once more, on a fresh screen
// and prefix copy, only when its output holds both this line and Wine's: a
// failed check alone, with Wine's lines or not, stands. The line is written
// where a window is made (MakeTestWindow), where a program's window is waited
// for (TestProcess.h) and where a program says it could make none (the
// framework program's helper, the crash test's windows, the demo dialogs).
// Test thread only.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

namespace TestSupport {

// The start of the line; tools/wine-run.sh looks for it at the start of a
// line of the output.
constexpr char kNoWindowLine[] = "[ NO WINDOW ]";

// Writes "[ NO WINDOW ] what" to the test's output as a line of its own.
inline void SayNoWindow(const std::string& what)
{
    std::fflush(stdout);
    std::printf("%s %s\n", kNoWindowLine, what.c_str());
    std::fflush(stdout);
}

// A top-level "STATIC" window of this program with the title, style, place
// and size given (no owner or menu); null when it could not be made, which is
// said with the system's error code (SayNoWindow).
inline HWND MakeTestWindow(const char* title, DWORD style, int x, int y, int width, int height)
{
    HWND window = CreateWindowExA(0, "STATIC", title, style, x, y, width, height, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    if (!window) {
        const DWORD error = GetLastError();
        SayNoWindow("the test's window \"" + std::string(title) + "\" could not be made (error " +
                    std::to_string(error) + ")");
    }
    return window;
}

}  // namespace TestSupport
