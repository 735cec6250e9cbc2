// The framework test program run as a real process under Wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "AppProcess.h"

using namespace FrameworkTest;

namespace {}  // namespace

// Start-up, the windows it makes, the working folder and the order of a clean end.
TEST(Program, StartsInItsOwnFolderAndShutsDownInOrder)
{
    AppProcess app("order");
    ASSERT_TRUE(app.Start("", "C:\\"));
    ASSERT_TRUE(app.WaitForLine("tick 100"));
    HWND main = app.MainWindow();
    ASSERT_NE(main, nullptr);
    char title[64];
    GetWindowTextA(main, title, sizeof(title));
    EXPECT_STREQ(title, "KiteTest 1.0");
    RECT client;
    GetClientRect(main, &client);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    HWND hidden = FindWindowA("InvisWindow", "KiteTest 1.0");
    ASSERT_NE(hidden, nullptr);
    DWORD pid = 0;
    GetWindowThreadProcessId(hidden, &pid);
    EXPECT_EQ(pid, app.mProcessId);

    EXPECT_EQ(app.Close(), 0);
    std::vector<std::string> lines = app.Lines();
    int init = FindLine(lines, "init ");
    ASSERT_GE(init, 0);
    EXPECT_NE(lines[init].find("cwd=" + AppExeFolder()), std::string::npos) << lines[init];
    EXPECT_NE(lines[init].find("windowed=1 phys=1"), std::string::npos) << lines[init];
    const char* order[] = {"start",  "init ",        "run ",         "loading completed", "shutdown ",
                           "stats ", "preterminate", "run returned", "destructor",        "exit"};
    int last = -1;
    for (const char* step : order) {
        int at = FindLine(lines, step);
        EXPECT_GT(at, last) << step;
        last = at;
    }
    EXPECT_TRUE(app.Boxes().empty()) << app.Boxes();
}

// What the run writes to the debugger output: the loading time once and the
// run's statistics in their fixed layout.
TEST(Program, DebuggerOutputOfARun)
{
    AppProcess app("debugout");
    int exitCode = -1;
    std::string out = app.RunCollectingDebugOutput("--quit-after 1500", exitCode);
    EXPECT_EQ(exitCode, 0);
    auto count = [&](const std::string& part) {
        int n = 0;
        for (size_t at = out.find(part); at != std::string::npos; at = out.find(part, at + 1))
            n++;
        return n;
    };
    EXPECT_EQ(count("Resource Loading Time: "), 1) << out;
    EXPECT_EQ(count("Update Count  = 150\r\n"), 1) << out;
    const char* lines[] = {
        "Seconds       = ", "Sleep Count   = ", "Draw Count    = ", "Draw Time     = ", "Screen Blt    = "};
    size_t last = 0;
    for (const char* line : lines) {
        size_t at = out.find(line);
        ASSERT_NE(at, std::string::npos) << line << "\n" << out;
        EXPECT_GT(at, last) << line;
        EXPECT_NE(out.find("\r\n", at), std::string::npos);
        last = at;
    }
    // The average frame rate follows only when drawing and presenting took time.
    size_t drawTime = out.find("Draw Time     = ");
    size_t blt = out.find("Screen Blt    = ");
    int total = std::atoi(out.c_str() + drawTime + 16) + std::atoi(out.c_str() + blt + 16);
    EXPECT_EQ(count("Avg FPS       = "), total > 0 ? 1 : 0) << out;
}

// A second start with the same product name ends at once (code 0) and brings
// the first one's window back.
TEST(Program, SecondInstanceExitsAndRestoresTheFirst)
{
    AppProcess first("single1");
    ASSERT_TRUE(first.Start("--name SingleTest"));
    ASSERT_TRUE(first.WaitForLine("tick 100"));
    HWND main = first.MainWindow();
    ASSERT_NE(main, nullptr);
    ShowWindow(main, SW_MINIMIZE);
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(main) != FALSE; }));

    AppProcess second("single2");
    ASSERT_TRUE(second.Start("--name SingleTest"));
    EXPECT_EQ(second.WaitForExit(), 0);
    EXPECT_EQ(FindLine(second.Lines(), "init "), -1);
    EXPECT_TRUE(WaitUntil([&] { return IsIconic(main) == FALSE; }));

    // Another name is another program.
    AppProcess other("single3");
    ASSERT_TRUE(other.Start("--name OtherTest --quit-after 500"));
    EXPECT_EQ(other.WaitForExit(), 0);
    EXPECT_GE(FindLine(other.Lines(), "init "), 0);
    EXPECT_EQ(first.Close(), 0);
}

// Full screen cannot be had on Xvfb, neither through the display nor by
// changing the desktop's mode: the program falls back to a window and keeps
// windowed mode forced.
TEST(Program, FullScreenFailureFallsBackToAWindow)
{
    for (const char* option : {"--fullscreen", "--desktop-fullscreen"}) {
        AppProcess app("fullscreen");
        ASSERT_TRUE(app.Start(std::string(option) + " --quit-after 500"));
        ASSERT_EQ(app.WaitForExit(), 0) << option;
        std::vector<std::string> lines = app.Lines();
        int init = FindLine(lines, "init ");
        ASSERT_GE(init, 0) << option;
        EXPECT_NE(lines[init].find("windowed=1 phys=1 forcedWindowed=1"), std::string::npos) << lines[init];
        EXPECT_NE(lines[init].find("desktop=0 changed=0"), std::string::npos) << lines[init];
        EXPECT_TRUE(app.Boxes().empty()) << app.Boxes();
    }
}

// A shutdown asked for from another thread is carried out by the main loop.
TEST(Program, ShutdownFromAnotherThreadEndsTheLoop)
{
    AppProcess app("thread");
    ASSERT_TRUE(app.Start("--shutdown-from-thread"));
    ASSERT_EQ(app.WaitForExit(), 0);
    std::vector<std::string> lines = app.Lines();
    int shutdown = FindLine(lines, "shutdown ");
    ASSERT_GE(shutdown, 0);
    long long update = Field(lines[shutdown], "shutdown update");
    // The request is made during update 30; the loop acts on it at its next timed
    // step, which comes after at most the 20 updates of one step's catch-up.
    EXPECT_GE(update, 30);
    EXPECT_LE(update, 50);
    int asked = FindLine(lines, "thread asked for shutdown");
    EXPECT_GE(asked, 0);
    EXPECT_LT(asked, shutdown);
}

// The loop's counters answer a program outside (the cost benchmark) only when
// the test switch asks for them: a player's program leaves the message to the
// default procedure, which answers 0.
TEST(Program, LoopCountersAnswerOnlyWithTheirSwitch)
{
    const UINT message = RegisterWindowMessageA("KiteLoopCounters");
    auto ask = [&](HWND window, WPARAM which) {
        DWORD_PTR answer = 0;
        EXPECT_NE(SendMessageTimeoutA(window, message, which, 0, SMTO_NORMAL, TestSupport::ClockMsFor(10000), &answer),
                  0);
        return static_cast<long long>(answer);
    };
    struct Row
    {
        const char* name;
        std::vector<std::string> env;
        bool answers;
    } rows[] = {
        {"counters_off", {}, false},
        {"counters_empty", {"VELLAMOR_LOOP_COUNTERS="}, false},
        {"counters_on", {"VELLAMOR_LOOP_COUNTERS=1"}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AppProcess app(row.name);
        ASSERT_TRUE(app.Start("", std::string(), row.env));
        ASSERT_TRUE(app.WaitForLine("tick 100"));
        HWND main = app.MainWindow();
        ASSERT_NE(main, nullptr);
        if (row.answers) {
            EXPECT_GE(ask(main, 0), 100);  // updates run
            EXPECT_GE(ask(main, 1), 1);    // frames drawn
            EXPECT_GE(ask(main, 2), 1);    // presents
            EXPECT_EQ(ask(main, 3), 0);    // 2D
            EXPECT_EQ(ask(main, 4), 0);    // no such counter
        } else {
            for (WPARAM which = 0; which < 4; ++which)
                EXPECT_EQ(ask(main, which), 0) << which;
        }
        EXPECT_EQ(app.Close(), 0);
    }
}

// Shut down during start-up while loading runs: Run runs no loop, but the
// loading thread finishes before the application is taken down.
TEST(Program, DestructorWaitsForTheLoadingThread)
{
    AppProcess app("loading");
    ASSERT_TRUE(app.Start("--load-in-init --slow-loading 1500"));
    ASSERT_EQ(app.WaitForExit(), 0);
    std::vector<std::string> lines = app.Lines();
    int end = FindLine(lines, "loading end widgets=1");
    ASSERT_GE(end, 0);
    EXPECT_GT(FindLine(lines, "run returned"), end);
    EXPECT_GT(FindLine(lines, "destructor"), end);
    EXPECT_EQ(FindLine(lines, "tick 100"), -1);
}

// A cursor chosen by the loading thread is applied by the main thread.
TEST(Program, CursorChosenWhileLoadingIsAppliedOnTheMainThread)
{
    AppProcess app("loadcursor");
    ASSERT_TRUE(app.Start("--cursor-from-loading --slow-loading 300 --quit-after 1000"));
    ASSERT_EQ(app.WaitForExit(), 0);
    std::vector<std::string> lines = app.Lines();
    int set = FindLine(lines, "loading set cursor");
    ASSERT_GE(set, 0);
    int applied = -1;
    for (size_t i = 0; i < lines.size(); i++) {
        if (lines[i].compare(0, 13, "apply cursor ") == 0) {
            EXPECT_NE(lines[i].find("main=1"), std::string::npos) << lines[i];
            if (lines[i].compare(0, 15, "apply cursor 1 ") == 0 && applied < 0)
                applied = static_cast<int>(i);
        }
    }
    EXPECT_GE(applied, 0);
}

// Mouse buttons reach the widget under the pointer with the window holding the
// capture while a button is down; keys and characters reach the focused board.
TEST(Program, MouseAndKeysReachTheWidgets)
{
    AppProcess app("input");
    ASSERT_TRUE(app.Start(""));
    ASSERT_TRUE(app.WaitForLine("tick 100"));
    HWND main = app.MainWindow();
    ASSERT_NE(main, nullptr);
    PostMessageA(main, WM_MOUSEMOVE, 0, MAKELPARAM(300, 230));
    PostMessageA(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 230));
    ASSERT_TRUE(app.WaitForLine("capture 1"));
    PostMessageA(main, WM_LBUTTONUP, 0, MAKELPARAM(305, 232));
    ASSERT_TRUE(app.WaitForLine("capture 0"));
    PostMessageA(main, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(90, 210));
    PostMessageA(main, WM_RBUTTONUP, 0, MAKELPARAM(90, 210));
    PostMessageA(main, WM_KEYDOWN, 'A', 0);
    PostMessageA(main, WM_CHAR, 'a', 0);
    ASSERT_TRUE(app.WaitForLine("char 97"));
    EXPECT_EQ(app.Close(), 0);
    std::vector<std::string> lines = app.Lines();
    // Button 1 spans x 260..380, y 200..260: local (40, 30), left click count 1.
    EXPECT_GE(FindLine(lines, "button 1 down 40 30 1 capture=1"), 0);
    EXPECT_GE(FindLine(lines, "button 1 up 45 32 1"), 0);
    EXPECT_GE(FindLine(lines, "button 0 down 10 10 -1"), 0);
    EXPECT_GE(FindLine(lines, "key down 65"), 0);
}

// Losing activation or minimising takes the focus away and mutes; minimising
// mutes once more, restoring gives both back.
TEST(Program, ActivationAndMinimiseMoveFocusAndMute)
{
    AppProcess app("focus");
    ASSERT_TRUE(app.Start(""));
    ASSERT_TRUE(app.WaitForLine("tick 100"));
    HWND main = app.MainWindow();
    ASSERT_NE(main, nullptr);
    PostMessageA(main, WM_ACTIVATEAPP, FALSE, 0);
    ASSERT_TRUE(app.WaitForLine("lost focus mute=1"));
    PostMessageA(main, WM_ACTIVATEAPP, TRUE, 0);
    ASSERT_TRUE(app.WaitForLine("got focus mute=0"));

    ShowWindow(main, SW_MINIMIZE);
    ASSERT_TRUE(app.WaitForLine("lost focus mute=2"));
    ShowWindow(main, SW_RESTORE);
    // The restored window gets its activation from the window manager when it
    // gets to it: ask for the state until it arrives. The X server's late
    // answer to the minimise can undo a restore that came first (other test
    // programs' windows keep it busy): restore again when the window still
    // says it is minimised. A window another program opened meanwhile can
    // keep the foreground, and the restored window stays inactive: bring it to
    // the front, as the player clicking it would.
    const std::string restored = "state focus=1 active=1 minimized=0 mute=0";
    std::string last = "no state line";
    const bool found = WaitUntil(
        [&] {
            const std::string state = app.State();
            if (!state.empty())
                last = state;
            if (state.compare(0, restored.size(), restored) == 0)
                return true;
            if (IsIconic(main))
                ShowWindow(main, SW_RESTORE);
            else if (GetForegroundWindow() != main)
                SetForegroundWindow(main);
            return false;
        },
        kPatienceMs, 500);
    EXPECT_TRUE(found) << last << " iconic=" << (IsIconic(main) ? 1 : 0);
    EXPECT_EQ(app.Close(), 0);
}

// Moving the window makes its place the preferred one; Alt+F4 closes.
TEST(Program, MovedWindowIsRememberedAndAltF4Closes)
{
    AppProcess app("move");
    ASSERT_TRUE(app.Start(""));
    ASSERT_TRUE(app.WaitForLine("tick 100"));
    HWND main = app.MainWindow();
    ASSERT_NE(main, nullptr);
    SetWindowPos(main, nullptr, 70, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The move reaches the program as a queued message, handled at its pace.
    const std::string state =
        app.WaitForState([](const std::string& line) { return line.find("preferred=70,90") != std::string::npos; });
    EXPECT_NE(state, "") << app.State();

    PostMessageA(main, WM_SYSKEYDOWN, VK_F4, 1 << 29);
    EXPECT_EQ(app.WaitForExit(), 0);
    EXPECT_GE(FindLine(app.Lines(), "shutdown "), 0);
}

// The software cursor is on the screen where the pointer is, never in the
// picture the widgets draw, and leaves nothing behind when it moves.
TEST(Program, SoftwareCursorFollowsThePointerWithoutTrails)
{
    AppProcess app("cursor");
    ASSERT_TRUE(app.Start("--cursor-image"));
    ASSERT_TRUE(app.WaitForLine("tick 100"));
    HWND main = app.MainWindow();
    ASSERT_NE(main, nullptr);
    POINT origin = {0, 0};
    ClientToScreen(main, &origin);

    const uint32_t magenta = 0xFF00FF;
    auto countMagenta = [&](const std::vector<uint32_t>& p) {
        int n = 0;
        for (uint32_t v : p)
            n += v == magenta;
        return n;
    };
    const POINT places[] = {{300, 350}, {500, 100}, {510, 104}, {20, 20}};
    int dumps = 0;
    for (const POINT& at : places) {
        SetCursorPos(origin.x + at.x, origin.y + at.y);
        // The cursor thread draws the pointer where it is now at its own pace:
        // dump the screen until a dump shows it there. One dump at a time, so
        // that the files read are the last dump's.
        std::vector<uint32_t> front, work;
        const bool shown = WaitUntil(
            [&] {
                PostMessageA(main, WM_APP + 1, 0, 0);
                dumps++;
                WaitUntil([&] {
                    int n = 0;
                    for (const std::string& l : app.Lines())
                        n += l.compare(0, 7, "dumped ") == 0;
                    return n >= dumps || !app.Running();
                });
                front = app.ReadDump("front");
                work = app.ReadDump("work");
                return (front.size() == 640u * 480u && front[at.y * 640 + at.x] == magenta) || !app.Running();
            },
            kPatienceMs, 100);
        EXPECT_TRUE(shown) << "no pointer at " << at.x << "," << at.y;
        ASSERT_EQ(front.size(), 640u * 480u);
        ASSERT_EQ(work.size(), 640u * 480u);
        // The 16 x 16 cursor centred on the pointer, nothing anywhere else.
        EXPECT_EQ(countMagenta(front), 256) << "at " << at.x << "," << at.y;
        EXPECT_EQ(front[at.y * 640 + at.x], magenta);
        EXPECT_EQ(front[(at.y - 8) * 640 + (at.x - 8)], magenta);
        EXPECT_NE(front[(at.y + 8) * 640 + (at.x + 8)], magenta);
        EXPECT_EQ(countMagenta(work), 0);
    }
    EXPECT_EQ(app.Close(), 0);
}

// Every message box goes through the log switch: without DirectDraw the
// program tells why and ends with code 0, showing no window. (A copy of the
// program under another name gets ddraw.dll switched off in Wine's settings.)
TEST(Program, MissingDirectXIsReportedThroughTheBoxLog)
{
    std::string copy = WorkFolder() + "\\nodx_app.exe";
    ASSERT_TRUE(CopyFileA(AppExePath().c_str(), copy.c_str(), FALSE));
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\nodx_app.exe\\DllOverrides", 0, nullptr,
                              0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "ddraw", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1);
    RegCloseKey(key);

    AppProcess app("nodx");
    app.mExePath = copy;
    ASSERT_TRUE(app.Start("--quit-after 3000"));
    EXPECT_EQ(app.WaitForExit(), 0);
    std::string boxes = app.Boxes();
    EXPECT_EQ(boxes.find("[You need DirectX] This application requires DirectX to run.  You can get DirectX at "), 0u)
        << boxes;
    EXPECT_EQ(FindLine(app.Lines(), "init "), -1);
}

// A program whose path is longer than 256 characters (258 here: Wine starts nothing
// from a path of MAX_PATH or more) still finds its own folder and works in it: a file
// beside it is read by its bare name although the program was started elsewhere.
TEST(Program, APathLongerThan256CharactersStillGivesTheWorkingFolder)
{
    const std::string name = "\\deep_app.exe";
    const size_t length = 258;
    std::string folder = WorkFolder() + "\\long path";
    ASSERT_LT(folder.size() + 4 + name.size(), length);
    CreateDirectoryA(folder.c_str(), nullptr);
    while (folder.size() + name.size() < length) {
        const size_t room = length - name.size() - folder.size() - 1;
        folder += "\\" + std::string(std::min<size_t>(40, std::max<size_t>(room, 1)), 'p');
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) << folder;
    }
    const std::string exe = folder + name;
    ASSERT_EQ(exe.size(), length);
    const std::string exeFolder = AppExePath().substr(0, AppExePath().find_last_of('\\'));
    ASSERT_TRUE(CopyFileA(AppExePath().c_str(), exe.c_str(), FALSE)) << GetLastError();
    ASSERT_TRUE(CopyFileA((exeFolder + "\\bass.dll").c_str(), (folder + "\\bass.dll").c_str(), FALSE));
    HANDLE file = CreateFileA((folder + "\\beside.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "deep", 4, &written, nullptr);
    CloseHandle(file);

    AppProcess app("deep");
    app.mExePath = exe;
    ASSERT_TRUE(app.Start("--read-file beside.txt --quit-after 1500", WorkFolder())) << GetLastError();
    EXPECT_EQ(app.WaitForExit(), 0) << app.Boxes();
    EXPECT_GE(FindLine(app.Lines(), "file ok=1 size=4 first=100"), 0) << app.Boxes();
}
