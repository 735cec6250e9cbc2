// The framework test program started with "-screensaver" and ended by real X
// input (xdotool, run from here as a Unix program): pointer jitters, the
// ending move, a key; and its boxes logged to "ScrError.txt".
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "AppProcess.h"
#include "tests/support/UnixCommand.h"

using namespace FrameworkTest;
using TestSupport::XDo;

namespace {

// A name and title of its own (no single-instance check in this mode, but the
// windows are found by the caption).
const char kSaver[] = "--name KiteSaverTest --title KiteSaverTest -screensaver";

// The number of the last "tick N" line.
int LastTick(AppProcess& app)
{
    int last = -1;
    for (const std::string& line : app.Lines())
        if (line.compare(0, 5, "tick ") == 0)
            last = std::atoi(line.c_str() + 5);
    return last;
}

// Starts the screen saver with the pointer resting in the middle of its window
// and waits until it runs.
void StartSaver(AppProcess& app, POINT& middle)
{
    // The window is centred on the screen: the pointer rests inside it from the start.
    middle = {GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2};
    ASSERT_EQ(XDo("mousemove " + std::to_string(middle.x) + " " + std::to_string(middle.y)), 0);
    ASSERT_TRUE(app.Start(kSaver));
    ASSERT_TRUE(app.WaitForLine("tick 100"));
    HWND main = app.MainWindow();
    ASSERT_NE(main, nullptr);
    RECT window;
    GetWindowRect(main, &window);
    ASSERT_TRUE(PtInRect(&window, middle));
}

}  // namespace

// Three small jitters of the pointer leave it running; the fourth move ends
// it, and the close it posts shuts the program down in order.
TEST(SaverProgram, EndsAtTheFourthPointerMove)
{
    AppProcess app("saver_moves");
    POINT m;
    StartSaver(app, m);
    // Each jitter is handled before the next comes: moves that wait in the
    // program's queue together are merged into the last one, as the system
    // does for a program that is slow to read them (a loaded machine), and
    // the fourth move would then count as less.
    const POINT jitters[] = {{m.x + 1, m.y}, {m.x + 1, m.y + 1}, {m.x + 2, m.y + 1}};
    for (const POINT& p : jitters) {
        ASSERT_EQ(XDo("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y)), 0);
        ASSERT_TRUE(app.WaitForLine("tick " + std::to_string(LastTick(app) + 100)));
    }
    // Still running some updates later.
    const int tick = LastTick(app);
    ASSERT_TRUE(app.WaitForLine("tick " + std::to_string(tick + 200)));
    EXPECT_TRUE(app.Running());

    ASSERT_EQ(XDo("mousemove " + std::to_string(m.x + 2) + " " + std::to_string(m.y + 2)), 0);
    EXPECT_EQ(app.WaitForExit(), 0);
    const std::vector<std::string> lines = app.Lines();
    int last = -1;
    for (const char* step : {"shutdown ", "preterminate", "run returned", "exit"}) {
        const int at = FindLine(lines, step);
        EXPECT_GT(at, last) << step;
        last = at;
    }
    EXPECT_TRUE(app.Boxes().empty()) << app.Boxes();
}

// A key press ends it at once (no password on this system).
TEST(SaverProgram, EndsAtAKey)
{
    AppProcess app("saver_key");
    POINT m;
    StartSaver(app, m);
    ASSERT_EQ(XDo("key space"), 0);
    EXPECT_EQ(app.WaitForExit(), 0);
    EXPECT_GE(FindLine(app.Lines(), "shutdown "), 0);
}

// A screen saver shows no box: what it would say goes into "ScrError.txt" of
// its working folder as "text hh:mm:ss ticks".
TEST(SaverProgram, LogsItsBoxesToScrError)
{
    const std::string folder = WorkFolder() + "\\saver_errors";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string log = folder + "\\ScrError.txt";
    std::ofstream(log) << "old line\n";
    AppProcess app("saver_error");
    ASSERT_TRUE(app.Start(std::string(kSaver) + " -bogus", folder));
    EXPECT_EQ(app.WaitForExit(), 0);
    const std::vector<std::string> lines = ReadLines(log);
    ASSERT_EQ(lines.size(), 1u) << ReadFile(log);  // emptied by the process's first line
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("Invalid Command Line Param: -bogus \\d\\d:\\d\\d:\\d\\d \\d+")))
        << lines[0];
    EXPECT_TRUE(app.Boxes().empty()) << app.Boxes();
    EXPECT_EQ(FindLine(app.Lines(), "run hwnd"), -1);
}
