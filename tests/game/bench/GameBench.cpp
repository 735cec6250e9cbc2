// What the game costs while it runs: its share of one processor core (and that of
// the X server and the Wine server beside it) and its frames and updates per
// second, at the title screen (still, then with the pointer moving over it), at
// the menu and during Story level 1. The game is started from a fresh folder and
// driven with window messages as the game tests drive it. Run by hand
// (tools/bench/game-cost.sh), not by the test command: the figures depend on the
// machine and its load.
//
//   game_bench FOLDER [SECONDS] [XSERVER_PID] [WINESERVER_PID]
//
// FOLDER holds a fresh copy of the game (no player files); SECONDS is the length
// of each measurement (default 10); the two process ids (Linux ids, read from
// /proc) add the X server's and the Wine server's share.
#include "tests/support/PictureShares.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/support/WindowCapture.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace TestSupport;
namespace fs = std::filesystem;

namespace {

// The Linux process id of the program started from folder (Wine does not tell
// the processor time of another process): the /proc entry whose command line
// names the program in that folder; 0 when there is none.
int FindLinuxPid(const std::string& folder)
{
    std::string tail = folder.substr(folder.find_last_of("\\/") + 1) + "\\Vellamor.exe";
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA("Z:\\proc\\*", &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    int pid = 0;
    do {
        const int candidate = std::atoi(found.cFileName);
        if (candidate <= 0)
            continue;
        std::string line = ReadText("Z:\\proc\\" + std::string(found.cFileName) + "\\cmdline");
        for (char& c : line)
            if (c == '/')
                c = '\\';
        if (line.find(tail) != std::string::npos && line.find("game_bench") == std::string::npos)
            pid = candidate;
    } while (!pid && FindNextFileA(search, &found));
    FindClose(search);
    return pid;
}

// Processor time of a Linux process so far, in ms (fields 14 and 15 of its
// /proc stat line, in clock ticks of 10 ms); -1 when it cannot be read.
double LinuxCpuMs(int pid)
{
    if (pid <= 0)
        return -1;
    const std::string text = ReadText("Z:\\proc\\" + std::to_string(pid) + "\\stat");
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    // After the name: state is field 3, utime field 14, stime field 15.
    const char* p = text.c_str() + close + 2;
    int field = 3;
    unsigned long long utime = 0, stime = 0;
    while (*p && field <= 15) {
        char* end = nullptr;
        if (field == 14)
            utime = std::strtoull(p, &end, 10);
        else if (field == 15)
            stime = std::strtoull(p, &end, 10);
        while (*p && *p != ' ')
            ++p;
        while (*p == ' ')
            ++p;
        ++field;
    }
    return (utime + stime) * 10.0;
}

class Bench
{
public:
    Bench(const std::string& folder, int seconds, int xPid, int serverPid)
        : mFolder(folder), mSeconds(seconds), mXPid(xPid), mServerPid(serverPid)
    {
        mCounters = RegisterWindowMessageA("KiteLoopCounters");
    }

    bool Start()
    {
        // As a player's game, without the tests' probe (GameWindow), which
        // would add its cost: only the boxes go to a log.
        if (!mGame.Start("\"" + mFolder + "\\Vellamor.exe\"", mFolder,
                         {"VELLAMOR_MSGBOX_LOG=" + mFolder + "\\boxes.log"}))
            return false;
        for (int i = 0; i < 300 && !Window(); ++i)
            Sleep(100);
        return Window() != nullptr;
    }

    HWND Window()
    {
        if (!mWindow || !IsWindow(mWindow))
            mWindow = mGame.FindWindowOf("MainWindow");
        return mWindow;
    }

    // One of the loop's counters (0 updates, 1 draws, 2 presents, 3 drawing in
    // 3D); -1 when the game does not answer.
    long Counter(int which)
    {
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutA(Window(), mCounters, which, 0, SMTO_NORMAL, 20000, &result))
            return -1;
        return static_cast<long>(result);
    }

    bool WaitForUpdates(long count, int timeoutMs)
    {
        for (int waited = 0; waited < timeoutMs; waited += 200) {
            if (Counter(0) >= count)
                return true;
            Sleep(200);
        }
        return false;
    }

    void Click(int x, int y)
    {
        const LPARAM at = MAKELPARAM(x, y);
        PostMessageA(Window(), WM_MOUSEMOVE, 0, at);
        Sleep(50);
        PostMessageA(Window(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        Sleep(50);
        PostMessageA(Window(), WM_LBUTTONUP, 0, at);
    }

    bool ClickAndWaitForNewScreen(int x, int y, int timeoutMs = 30000)
    {
        std::unique_ptr<Kite::ImageLib::Image> before = Capture(Window());
        Click(x, y);
        for (int waited = 0; waited < timeoutMs; waited += 200) {
            Sleep(200);
            std::unique_ptr<Kite::ImageLib::Image> now = Capture(Window());
            if (ChangedShare(before.get(), now.get()) > 0.4) {
                Sleep(1000);
                return true;
            }
        }
        return false;
    }

    // Measures for the set time; with movePointer the real pointer circles
    // over the window's client area all the while.
    void Measure(const char* name, bool movePointer)
    {
        POINT origin = {0, 0};
        ClientToScreen(Window(), &origin);
        const long updates0 = Counter(0), draws0 = Counter(1);
        if (mGamePid <= 0)
            mGamePid = FindLinuxPid(mFolder);
        const double game0 = LinuxCpuMs(mGamePid);
        const double x0 = LinuxCpuMs(mXPid), server0 = LinuxCpuMs(mServerPid);
        const DWORD wall0 = GetTickCount();
        int step = 0;
        while (GetTickCount() - wall0 < static_cast<DWORD>(mSeconds) * 1000) {
            if (movePointer) {
                const double a = step++ * 0.05;
                SetCursorPos(origin.x + 320 + static_cast<int>(200 * std::cos(a)),
                             origin.y + 240 + static_cast<int>(150 * std::sin(a)));
                Sleep(20);
            } else {
                Sleep(100);
            }
        }
        const DWORD wall = GetTickCount() - wall0;
        const double game = LinuxCpuMs(mGamePid) - game0;
        const double x = LinuxCpuMs(mXPid) - x0, server = LinuxCpuMs(mServerPid) - server0;
        const long updates = Counter(0) - updates0, draws = Counter(1) - draws0;
        auto share = [wall](double ms) { return 100.0 * ms / wall; };
        std::printf("%-22s %7.1f %%", name, game0 < 0 ? -1.0 : share(game));
        if (mXPid > 0)
            std::printf(" %7.1f %%", x0 < 0 ? -1.0 : share(x));
        if (mServerPid > 0)
            std::printf(" %7.1f %%", server0 < 0 ? -1.0 : share(server));
        std::printf(" %9.1f %9.1f   %s\n", 1000.0 * draws / wall, 1000.0 * updates / wall,
                    Counter(3) == 1 ? "3D" : "2D");
        std::fflush(stdout);
    }

    void Header()
    {
        std::printf("%-22s %9s", "screen", "game");
        if (mXPid > 0)
            std::printf(" %9s", "X server");
        if (mServerPid > 0)
            std::printf(" %9s", "wineserver");
        std::printf(" %9s %9s   %s\n", "frames/s", "updates/s", "drawn in");
        std::printf("(share of one core; measured over %d s each)\n", mSeconds);
        std::fflush(stdout);
    }

    bool Run()
    {
        if (!Start()) {
            std::printf("the game did not open its window\n");
            return false;
        }
        Header();
        // The logos take 400 updates; the title's loading is long done by 700.
        if (!WaitForUpdates(700, 60000)) {
            std::printf("the game did not reach its title screen\n");
            return false;
        }
        Sleep(500);
        Measure("title", false);
        Measure("title, pointer moving", true);

        const std::string profiles = mFolder + "\\data\\profile.dat";
        for (int i = 0; i < 240 && !fs::exists(profiles); ++i) {
            Click(320, 445);
            Sleep(500);
        }
        if (!fs::exists(profiles)) {
            std::printf("the game did not reach its menu\n");
            return false;
        }
        Sleep(2000);
        Measure("menu", false);

        // Story: its opening page, its map, PLAY; the level opens with its help.
        if (!ClickAndWaitForNewScreen(300, 180) || !ClickAndWaitForNewScreen(513, 445) ||
            !ClickAndWaitForNewScreen(590, 455)) {
            std::printf("the game did not reach the Story map\n");
            return false;
        }
        std::unique_ptr<Kite::ImageLib::Image> last;
        for (int i = 0; i < 150; ++i) {
            Sleep(200);
            last = Capture(Window());
            if (last && BlackShare(last.get()) < 0.2)
                break;
        }
        Sleep(1000);
        last = Capture(Window());
        bool helpClosed = false;
        for (int i = 0; i < 30 && !helpClosed; ++i) {
            Click(320, 220);
            Sleep(700);
            std::unique_ptr<Kite::ImageLib::Image> now = Capture(Window());
            helpClosed = ChangedShare(last.get(), now.get()) > 0.15;
        }
        if (!helpClosed) {
            std::printf("the level's help did not close\n");
            return false;
        }
        Sleep(1000);
        Measure("level 1", false);
        PostMessageA(Window(), WM_CLOSE, 0, 0);
        return true;
    }

    ~Bench()
    {
        // A level left open asks whether to quit; the run is over anyway.
        if (mGame.WaitForExit(10000) < 0)
            mGame.Kill();
    }

private:
    std::string mFolder;
    int mSeconds;
    int mXPid;
    int mServerPid;
    int mGamePid = 0;
    UINT mCounters = 0;
    TestProcess mGame;
    HWND mWindow = nullptr;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::printf("usage: game_bench FOLDER [SECONDS] [XSERVER_PID] [WINESERVER_PID]\n");
        return 2;
    }
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    Bench bench(WinPath(argv[1]), seconds, argc > 3 ? std::atoi(argv[3]) : 0, argc > 4 ? std::atoi(argv[4]) : 0);
    return bench.Run() ? 0 : 1;
}
