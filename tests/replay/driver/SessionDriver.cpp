// Plays a scripted session on the running game with real window input: the
// game's main window gets the mouse, key and character messages a player's
// hand would give it, and is minimised and restored through the window
// manager. Where the game stands is read from its state digest (the game runs
// with VELLAMOR_DIGEST=DIGEST), so the script waits for screens, not for time.
// A wait's seconds are the machine's share (tests/support/Waiting.h), as a
// test's are: a loaded machine waits as long as the game needs.
//
//   session_driver SCRIPT DIGEST
//
// Script lines (# starts a comment; coordinates are the client area's):
//   wait SCENE [SECONDS]     until the digest's latest scene is SCENE (default 60 s)
//   waitfor TEXT [SECONDS]   until the digest's latest line holds TEXT
//   click X Y                move there, press and release the left button
//   rclick X Y               the same with the right button
//   move X Y                 a mouse move
//   clickuntil X Y SCENE [SECONDS]   click every half second until SCENE
//   sweep X0 Y0 X1 Y1 STEP SECONDS   click a grid over the rectangle, row by
//                            row, one click every 120 ms, for SECONDS
//   drag X0 Y0 X1 Y1         press at the first point, move in steps, release
//   text CHARACTERS          one character message each
//   key VK                   key down and up of a virtual-key code
//   sleep MS
//   minimize / restore       through ShowWindow
//   close                    the window's close message
//   exit [SECONDS]           until the game's window is gone (default 60 s)
// Ends with 0 when every line was carried out, 1 (and the line) otherwise.
#include "tests/support/Waiting.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string gDigest;
int gLine = 0;

HWND GameWindow()
{
    return FindWindowA("MainWindow", "Vellamor 1.1");
}

// The last digest line ("" while there is none).
std::string LastDigestLine()
{
    std::ifstream in(gDigest, std::ios::binary);
    std::string line, last;
    while (std::getline(in, line))
        if (line.compare(0, 7, "digest ") == 0)
            last = line;
    return last;
}

std::string SceneOf(const std::string& line)
{
    const size_t at = line.find(" scene=");
    if (at == std::string::npos)
        return std::string();
    const size_t end = line.find(' ', at + 7);
    return line.substr(at + 7, end == std::string::npos ? std::string::npos : end - at - 7);
}

bool WaitUntil(bool (*test)(const std::string&, const std::string&), const std::string& want, int seconds)
{
    return TestSupport::WaitUntil([&] { return test(LastDigestLine(), want); }, seconds * 1000, 100);
}

bool SceneIs(const std::string& line, const std::string& want)
{
    return SceneOf(line) == want;
}

bool LineHolds(const std::string& line, const std::string& want)
{
    return line.find(want) != std::string::npos;
}

LPARAM At(int x, int y)
{
    return MAKELPARAM(x, y);
}

void Post(UINT msg, WPARAM w, LPARAM l)
{
    if (HWND window = GameWindow())
        PostMessageA(window, msg, w, l);
}

void Click(int x, int y, bool right = false)
{
    Post(WM_MOUSEMOVE, 0, At(x, y));
    Sleep(40);
    Post(right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, right ? MK_RBUTTON : MK_LBUTTON, At(x, y));
    Sleep(60);
    Post(right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, At(x, y));
}

bool Fail(const std::string& text)
{
    std::fprintf(stderr, "session_driver: line %d: %s (last digest: %s)\n", gLine, text.c_str(),
                 LastDigestLine().c_str());
    return false;
}

bool Run(const std::string& command, std::istringstream& args)
{
    if (command == "wait" || command == "waitfor") {
        std::string want;
        int seconds = 60;
        args >> want >> seconds;
        if (!WaitUntil(command == "wait" ? SceneIs : LineHolds, want, seconds))
            return Fail(command + " " + want + ": not reached");
    } else if (command == "click" || command == "rclick") {
        int x = 0, y = 0;
        args >> x >> y;
        Click(x, y, command == "rclick");
    } else if (command == "move") {
        int x = 0, y = 0;
        args >> x >> y;
        Post(WM_MOUSEMOVE, 0, At(x, y));
    } else if (command == "clickuntil") {
        int x = 0, y = 0, seconds = 60;
        std::string want;
        args >> x >> y >> want >> seconds;
        TestSupport::Patience patience(seconds * 1000);
        for (;;) {
            const bool late = patience.Over();
            if (SceneIs(LastDigestLine(), want))
                return true;
            if (late)
                return Fail("clickuntil " + want + ": not reached");
            Click(x, y);
            Sleep(400);
        }
    } else if (command == "sweep") {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0, step = 20, seconds = 0;
        args >> x0 >> y0 >> x1 >> y1 >> step >> seconds;
        const DWORD end = GetTickCount() + seconds * 1000;
        int x = x0, y = y0;
        while (GetTickCount() < end) {
            Click(x, y);
            Sleep(20);
            x += step;
            if (x > x1) {
                x = x0;
                y += step;
                if (y > y1)
                    y = y0;
            }
        }
    } else if (command == "drag") {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        args >> x0 >> y0 >> x1 >> y1;
        Post(WM_MOUSEMOVE, 0, At(x0, y0));
        Sleep(50);
        Post(WM_LBUTTONDOWN, MK_LBUTTON, At(x0, y0));
        for (int i = 1; i <= 10; ++i) {
            Sleep(40);
            Post(WM_MOUSEMOVE, MK_LBUTTON, At(x0 + (x1 - x0) * i / 10, y0 + (y1 - y0) * i / 10));
        }
        Sleep(50);
        Post(WM_LBUTTONUP, 0, At(x1, y1));
    } else if (command == "text") {
        std::string text;
        args >> text;
        for (char c : text) {
            Post(WM_CHAR, static_cast<unsigned char>(c), 0);
            Sleep(120);
        }
    } else if (command == "key") {
        int vk = 0;
        args >> vk;
        Post(WM_KEYDOWN, vk, 0);
        Sleep(80);
        Post(WM_KEYUP, vk, 0);
    } else if (command == "sleep") {
        int ms = 0;
        args >> ms;
        Sleep(ms);
    } else if (command == "minimize" || command == "restore") {
        HWND window = GameWindow();
        if (!window)
            return Fail("no game window");
        ShowWindow(window, command == "minimize" ? SW_MINIMIZE : SW_RESTORE);
        if (command == "restore")
            SetForegroundWindow(window);
    } else if (command == "close") {
        Post(WM_CLOSE, 0, 0);
    } else if (command == "exit") {
        int seconds = 60;
        args >> seconds;
        if (!TestSupport::WaitUntil([] { return !GameWindow(); }, seconds * 1000, 100))
            return Fail("the game did not end");
    } else {
        return Fail("unknown command " + command);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: session_driver SCRIPT DIGEST\n");
        return 2;
    }
    gDigest = argv[2];
    std::ifstream script(argv[1]);
    if (!script) {
        std::fprintf(stderr, "session_driver: cannot read %s\n", argv[1]);
        return 2;
    }
    // The game's window first.
    TestSupport::WaitUntil([] { return GameWindow() != nullptr; }, 60000, 100);
    std::string line;
    while (std::getline(script, line)) {
        ++gLine;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream args(line);
        std::string command;
        if (!(args >> command) || command[0] == '#')
            continue;
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        if (!Run(command, args))
            return 1;
    }
    return 0;
}
