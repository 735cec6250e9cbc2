// The developer keys of the framework test program, pressed with real key
// messages: profiler, overlay, video statistics, single step, screenshots and
// the image dump.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "AppProcess.h"
#include "core/Common.h"
#include "graphics/ImageLib.h"

using namespace FrameworkTest;
using namespace Kite;

namespace {

// A name and title of their own: a program of an earlier test that has not
// quite gone yet neither stops these (single instance) nor is found for them.
const char kDevKeysName[] = "--name DevKeysTest --title DevKeysTest";

void Key(HWND window, UINT msg, WPARAM key)
{
    PostMessageA(window, msg, key, 0);
}

void Press(HWND window, WPARAM key)
{
    Key(window, WM_KEYDOWN, key);
    Key(window, WM_KEYUP, key);
}

// A key pressed with a modifier held (VK_SHIFT or VK_CONTROL).
void PressWith(HWND window, WPARAM modifier, WPARAM key)
{
    Key(window, WM_KEYDOWN, modifier);
    Press(window, key);
    Key(window, WM_KEYUP, modifier);
}

// Ctrl+Alt+D: the developer keys go on.
void EnableDeveloperKeys(HWND window)
{
    Key(window, WM_KEYDOWN, VK_CONTROL);
    Key(window, WM_SYSKEYDOWN, VK_MENU);
    Key(window, WM_SYSKEYDOWN, 'D');
    Key(window, WM_SYSKEYUP, 'D');
    Key(window, WM_SYSKEYUP, VK_MENU);
    Key(window, WM_KEYUP, VK_CONTROL);
}

// Waits until the program has written the file whole: it is there and no
// longer open for writing (an open that shares nothing succeeds only then).
bool WaitForFile(const std::string& path)
{
    return WaitUntil([&] {
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        CloseHandle(file);
        return true;
    });
}

bool WaitForBoxes(AppProcess& app, const std::string& part)
{
    return WaitUntil([&] { return app.Boxes().find(part) != std::string::npos; });
}

// Waits until the program has run n updates more than it had run now, so
// that what was posted to it before has been handled and drawn (a frame
// comes at least every ten updates).
bool WaitForUpdates(AppProcess& app, long long n)
{
    const long long now = app.Updates();
    return now >= 0 && WaitUntil([&] { return app.Updates() >= now + n || !app.Running(); }, kPatienceMs, 50) &&
           app.Running();
}

// Waits until the program has handled every message posted to it so far: a
// character posted now reaches the board, which logs it, after them. (While
// messages wait, the program runs no update: its count stands still without
// being held.)
bool WaitUntilHandled(AppProcess& app, HWND window)
{
    auto markers = [&] {
        int n = 0;
        for (const std::string& line : app.Lines())
            n += line == "char 122";
        return n;
    };
    const int before = markers();
    PostMessageA(window, WM_CHAR, 'z', 0);
    return WaitUntil([&] { return markers() > before || !app.Running(); }) && app.Running();
}

// Waits until the program's update count stands still (single step holds it)
// over two looks half a second apart; the count, or -1. Only once the keys
// are handled (WaitUntilHandled) does a count that stands still mean a held one.
long long WaitForHeldUpdates(AppProcess& app)
{
    // The wait's first look is at once: it only records the count.
    long long held = -1;
    WaitUntil(
        [&] {
            const long long now = app.Updates();
            const bool still = now >= 0 && now == held;
            held = now;
            return still || !app.Running();
        },
        kPatienceMs, 500);
    return held;
}

// Within 8 per channel (the desktop may draw in 16 bits).
bool Near(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 32; shift += 8) {
        int x = (a >> shift) & 0xFF;
        int y = (b >> shift) & 0xFF;
        if (x - y > 8 || y - x > 8)
            return false;
    }
    return true;
}

// The screenshot folder beside the program, emptied.
std::string FreshShots()
{
    std::string shots = AppExeFolder() + "\\_screenshots";
    Deltree(shots);
    return shots;
}

}  // namespace

// F11 writes the frame shown as "_screenshots/image<n>.png", numbered after
// the largest existing image number; another F11 takes the next number.
TEST(Program, DevKeysScreenshotsAreNumberedAfterTheLargest)
{
    const std::string shots = FreshShots();
    CreateDirectoryA(shots.c_str(), nullptr);
    for (const char* name : {"image3.png", "image10.png", "shot50.png", "image0.png"})
        std::ofstream(shots + "\\" + name) << "x";

    AppProcess app("screenshot");
    ASSERT_TRUE(app.Start(kDevKeysName));
    ASSERT_TRUE(app.WaitForLine("tick 100"));
    HWND main = app.MainWindow();
    ASSERT_NE(main, nullptr);
    Press(main, VK_F11);  // developer keys off: the board gets it
    EnableDeveloperKeys(main);
    Press(main, VK_F11);
    ASSERT_TRUE(WaitForFile(shots + "\\image11.png"));
    Press(main, VK_F11);
    ASSERT_TRUE(WaitForFile(shots + "\\image12.png"));
    EXPECT_EQ(app.Close(), 0);
    EXPECT_GE(FindLine(app.Lines(), "key down 122"), 0);  // the first F11 reached the board

    std::unique_ptr<ImageLib::Image> shot(ImageLib::ReadPng(shots + "\\image11.png"));
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->mWidth, 640);
    ASSERT_EQ(shot->mHeight, 480);
    // The test program's frame: a dark blue board with a red, a yellow and a
    // white button at (80 + 180 i, 200), 120 x 60.
    struct Point
    {
        int x, y;
        uint32_t color;
    } points[] = {
        {5, 5, 0xFF000060},     {635, 475, 0xFF000060}, {80, 200, 0xFFC82828},  {199, 259, 0xFFC82828},
        {200, 230, 0xFF000060}, {300, 230, 0xFFDCC828}, {480, 230, 0xFFF0F0F0}, {320, 100, 0xFF000060},
    };
    for (const Point& p : points)
        EXPECT_TRUE(Near(shot->mBits[p.y * 640 + p.x], p.color))
            << p.x << "," << p.y << ": " << std::hex << shot->mBits[p.y * 640 + p.x];
    Deltree(shots);
}

// Shift+F11 writes "_dump/imagelist.html" with a row per live image, its PNG
// copy and its 64 x 64 JPEG thumbnail.
TEST(Program, DevKeysImageDump)
{
    const std::string dump = AppExeFolder() + "\\_dump";
    Deltree(dump);
    AppProcess app("imagedump");
    ASSERT_TRUE(app.Start(std::string(kDevKeysName) + " --cursor-image"));
    ASSERT_TRUE(app.WaitForLine("tick 100"));
    HWND main = app.MainWindow();
    ASSERT_NE(main, nullptr);
    EnableDeveloperKeys(main);
    PressWith(main, VK_SHIFT, VK_F11);
    ASSERT_TRUE(WaitForFile(dump + "\\imagelist.html"));
    EXPECT_EQ(app.Close(), 0);

    std::string page = ReadFile(dump + "\\imagelist.html");
    EXPECT_EQ(page.compare(0, 52, "<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>"), 0) << page;
    std::regex row("<TR>\r\n<TD><A HREF=img(\\d{4})\\.png><IMG SRC=thumb(\\d{4})\\.jpg WIDTH=64 HEIGHT=64></A></TD>\r\n"
                   "<TD ALIGN=RIGHT>(\\d+) x (\\d+)<BR>([\\d,]+) bytes</TD>\r\n((<TD>[^<]*(<BR>[^<]*)*</TD>\r\n){11})"
                   "</TR>\r\n");
    int rows = 0;
    long long previous = -1;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), row); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        EXPECT_EQ(std::stoi(m[1]), rows);
        EXPECT_EQ(m[1], m[2]);
        std::string digits;
        for (char c : m[5].str())
            if (c != ',')
                digits += c;
        long long total = std::stoll(digits);
        if (previous >= 0) {
            EXPECT_LE(total, previous) << "largest first";
        }
        previous = total;
        std::unique_ptr<ImageLib::Image> copy(ImageLib::ReadPng(dump + "\\img" + m[1].str() + ".png"));
        std::unique_ptr<ImageLib::Image> thumb(ImageLib::ReadJpeg(dump + "\\thumb" + m[1].str() + ".jpg"));
        ASSERT_NE(copy, nullptr) << m[1];
        ASSERT_NE(thumb, nullptr) << m[1];
        EXPECT_EQ(copy->mWidth, std::stoi(m[3]));
        EXPECT_EQ(copy->mHeight, std::stoi(m[4]));
        EXPECT_EQ(thumb->mWidth, 64);
        EXPECT_EQ(thumb->mHeight, 64);
        rows++;
    }
    // At least the screen image and the 16 x 16 cursor picture.
    EXPECT_GE(rows, 2) << page;
    EXPECT_NE(page.find("<TD ALIGN=RIGHT>16 x 16<BR>"), std::string::npos);
    EXPECT_NE(page.find("<TR>\r\n<TD>Totals</TD>\r\n"), std::string::npos);
    const std::string end = "</TR>\r\n</TABLE></CENTER></BODY></HTML>\r\n";
    ASSERT_GT(page.size(), end.size());
    EXPECT_EQ(page.substr(page.size() - end.size()), end);
    Deltree(dump);
}

// F2 starts the profiler and F2 again shows its results; F8 shows the video
// statistics; Alt+R reads the tweak values again, and with none registered
// warns that nothing changed. All three report through message boxes.
TEST(Program, DevKeysProfilerVideoStatsAndTweakBoxes)
{
    AppProcess app("perfbox");
    ASSERT_TRUE(app.Start(kDevKeysName));
    ASSERT_TRUE(app.WaitForLine("tick 100"));
    HWND main = app.MainWindow();
    ASSERT_NE(main, nullptr);
    EnableDeveloperKeys(main);
    Press(main, VK_F2);
    ASSERT_TRUE(WaitForUpdates(app, 20));
    Press(main, VK_F2);
    ASSERT_TRUE(WaitForBoxes(app, "[Perf Results]"));
    Press(main, VK_F8);
    ASSERT_TRUE(WaitForBoxes(app, "[Video Stats]"));
    Key(main, WM_SYSKEYDOWN, VK_MENU);
    Key(main, WM_SYSKEYDOWN, 'R');
    Key(main, WM_SYSKEYUP, 'R');
    Key(main, WM_SYSKEYUP, VK_MENU);
    ASSERT_TRUE(WaitForBoxes(app, "[MODVAL"));
    EXPECT_EQ(app.Close(), 0);

    std::string boxes = app.Boxes();
    EXPECT_TRUE(std::regex_search(boxes, std::regex("\\[Perf Results\\] Total Time: \\d+\\.\\d\\d\n\n"))) << boxes;
    std::regex stats("\\[Video Stats\\] 3D-Mode is Off \\(3D is Unsupported on this system\\)\r\n\r\n"
                     "Video Memory: [\\d,]+/[\\d,]+ KB\r\n\r\n"
                     "Texture Memory: 0 KB\r\n"
                     "A8R8G8B8: 0 - 0 KB\r\nA4R4G4B4: 0 - 0 KB\r\nR5G6B5: 0 - 0 KB\r\nPalette8: 0 - 0 KB\r\n\n");
    EXPECT_TRUE(std::regex_search(boxes, stats)) << boxes;
    EXPECT_NE(boxes.find("[MODVAL WARNING!] WARNING: No file changes detected.  Files parsed: \r\n  none\n"),
              std::string::npos)
        << boxes;
    EXPECT_EQ(FindLine(app.Lines(), "key down 82"), -1);  // R never reached the board
}

// F10 runs one update and holds; Shift+F10 lets the clock run again.
TEST(Program, DevKeysSingleStep)
{
    AppProcess app("singlestep");
    ASSERT_TRUE(app.Start(kDevKeysName));
    ASSERT_TRUE(app.WaitForLine("tick 100"));
    HWND main = app.MainWindow();
    ASSERT_NE(main, nullptr);
    EnableDeveloperKeys(main);
    Press(main, VK_F10);
    // Once the key is handled, one update runs and the clock stops.
    ASSERT_TRUE(WaitUntilHandled(app, main));
    const long long held = WaitForHeldUpdates(app);
    ASSERT_GE(held, 100);
    Sleep(500);
    EXPECT_EQ(app.Updates(), held);
    // F10 again: one update, then held again.
    Press(main, VK_F10);
    ASSERT_TRUE(WaitUntilHandled(app, main));
    EXPECT_EQ(WaitForHeldUpdates(app), held + 1);
    PressWith(main, VK_SHIFT, VK_F10);
    EXPECT_TRUE(WaitUntil([&] { return app.Updates() > held + 10; }, kPatienceMs, 50));
    EXPECT_EQ(app.Close(), 0);
}

// F3 puts the frame-rate overlay in the lower right corner: a 50-pixel-wide
// black box with white text, 10 pixels from the edges; Shift+F3 shows the
// pointer position there instead. Without it the corner is the board's.
TEST(Program, DevKeysOverlayInTheCorner)
{
    const std::string shots = FreshShots();
    AppProcess app("overlay");
    ASSERT_TRUE(app.Start(kDevKeysName));
    ASSERT_TRUE(app.WaitForLine("tick 100"));
    HWND main = app.MainWindow();
    ASSERT_NE(main, nullptr);
    EnableDeveloperKeys(main);
    Press(main, VK_F3);
    // A rate measured over a second (of the clock and of the program's updates).
    Sleep(1500);
    ASSERT_TRUE(WaitForUpdates(app, 150));
    Press(main, VK_F11);
    ASSERT_TRUE(WaitForFile(shots + "\\image1.png"));
    PostMessageA(main, WM_MOUSEMOVE, 0, MAKELPARAM(320, 240));
    PressWith(main, VK_SHIFT, VK_F3);
    ASSERT_TRUE(WaitForUpdates(app, 20));
    Press(main, VK_F11);
    ASSERT_TRUE(WaitForFile(shots + "\\image2.png"));
    Press(main, VK_F3);  // off
    ASSERT_TRUE(WaitForUpdates(app, 20));
    Press(main, VK_F11);
    ASSERT_TRUE(WaitForFile(shots + "\\image3.png"));
    EXPECT_EQ(app.Close(), 0);

    std::vector<std::vector<uint32_t>> corners;
    for (int n = 1; n <= 3; n++) {
        const std::string name = "\\image" + std::to_string(n) + ".png";
        // Kept in the test's folder for viewing.
        CopyFileA((shots + name).c_str(), ("overlay" + std::to_string(n) + ".png").c_str(), FALSE);
        std::unique_ptr<ImageLib::Image> shot(ImageLib::ReadPng(shots + name));
        ASSERT_NE(shot, nullptr);
        ASSERT_EQ(shot->mWidth, 640);
        // The box: right edge at x 629, bottom at y 469; its height is the font's + 4.
        int black = 0, white = 0, board = 0;
        std::vector<uint32_t> corner;
        for (int y = 440; y < 480; y++)
            for (int x = 570; x < 640; x++) {
                uint32_t p = shot->mBits[y * 640 + x];
                corner.push_back(p);
                bool inBox = x >= 580 && x < 630 && y >= 452 && y < 470;
                if (inBox && Near(p, 0xFF000000))
                    black++;
                if (inBox && (p & 0xFFFFFF) > 0xC0C0C0)
                    white++;
                if (!(x >= 580 && x < 630 && y >= 440 && y < 470) && Near(p, 0xFF000060))
                    board++;
            }
        corners.push_back(corner);
        const int outside = 70 * 40 - 50 * 30;
        EXPECT_EQ(board, outside) << n;  // around the box the board shows
        if (n < 3) {
            EXPECT_GT(black, 400) << n;
            EXPECT_GT(white, 10) << n;
        } else {
            EXPECT_EQ(black, 0) << n;
            EXPECT_EQ(white, 0) << n;
        }
    }
    EXPECT_NE(corners[0], corners[1]);  // "FPS: n" and "320,240" differ
    Deltree(shots);
}
