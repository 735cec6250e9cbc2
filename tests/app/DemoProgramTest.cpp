// Demo recording and playback of the framework test program: demos written by
// hand drive it, a recorded run plays back the same, bad files are refused, and
// the settings reach the registry of the test prefix.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AppProcess.h"
#include "core/Common.h"
#include "core/DemoFile.h"
#include "core/DemoStream.h"
#include "graphics/ImageLib.h"

using namespace FrameworkTest;
using namespace Kite;

namespace {

// A product name and window caption of their own: the single-instance check would
// end these runs while another suite's program runs, and tests of that suite find
// their program's windows by the caption.
const std::string kName = "--name KiteDemoTest --title KiteDemoTest ";

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// A demo file of the test program (which has no version resource) around a stream.
std::vector<uint8_t> DemoBytes(const DemoStream& stream, uint32_t totalUpdates,
                               const std::string& productVersion = std::string())
{
    DemoFile file;
    file.mSeed = 1234;
    file.mProductVersion = productVersion;
    file.mTotalUpdates = totalUpdates;
    const Buffer& b = stream.GetBuffer();
    file.mStream.assign(b.GetDataPtr(), b.GetDataPtr() + b.GetDataLen());
    return EncodeDemoFile(file);
}

DemoCommand Long(int code, int value = 0, int value2 = 0)
{
    DemoCommand c;
    c.mCode = code;
    c.mValue = value;
    c.mValue2 = value2;
    return c;
}

DemoCommand Button(bool down, int button)
{
    DemoCommand c;
    c.mShort = true;
    c.mCode = DEMO_MOUSE_BUTTON;
    c.mX = down ? 1 : 0;
    c.mY = button;
    return c;
}

// The lines a replay must give again, in order.
std::vector<std::string> ReplayedLines(const std::vector<std::string>& lines)
{
    static const char* const kPrefixes[] = {"digest ",    "button ",   "key ",       "char ",
                                            "wheel ",     "move ",     "drag ",      "capture ",
                                            "mute ",      "got focus", "lost focus", "loading completed",
                                            "clipboard ", "file ",     "shutdown "};
    std::vector<std::string> out;
    for (const std::string& line : lines)
        for (const char* prefix : kPrefixes)
            if (line.compare(0, std::string(prefix).size(), prefix) == 0)
                out.push_back(line);
    return out;
}

std::vector<std::string> Problems(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (line.compare(0, 13, "demo problem:") == 0)
            out.push_back(line);
    return out;
}

// Finds each of the lines in order; the first one missing, or empty when all are there.
std::string MissingInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted)
{
    size_t at = 0;
    for (const std::string& want : wanted) {
        while (at < lines.size() && lines[at] != want)
            at++;
        if (at == lines.size())
            return want;
        at++;
    }
    return std::string();
}

HKEY OpenTestKey(const char* path)
{
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    return key;
}

int RegNumber(const char* path, const char* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return -999;
    DWORD type = 0, value = 0, length = sizeof(value);
    LONG r = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &length);
    RegCloseKey(key);
    return r == ERROR_SUCCESS && type == REG_DWORD ? static_cast<int>(value) : -999;
}

void SetRegNumber(const char* path, const char* name, int value)
{
    HKEY key = OpenTestKey(path);
    DWORD v = static_cast<DWORD>(value);
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof(v));
    RegCloseKey(key);
}

void SetClipboardText(const std::string& text)
{
    if (!OpenClipboard(nullptr))
        return;
    EmptyClipboard();
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    memcpy(GlobalLock(mem), text.c_str(), text.size() + 1);
    GlobalUnlock(mem);
    SetClipboardData(CF_TEXT, mem);
    CloseClipboard();
}

std::string ClipboardText()
{
    std::string text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
        text = static_cast<const char*>(GlobalLock(h));
        GlobalUnlock(h);
    }
    CloseClipboard();
    return text;
}

}  // namespace

// A demo written by hand moves, clicks, types, scrolls, switches the focus,
// minimises and closes the program at the updates it names.
TEST(DemoProgram, AHandWrittenDemoDrivesTheProgram)
{
    DemoStream s;
    s.StartRecording();
    s.WriteCommand(0, Long(DEMO_DISPLAY_START, 1, 60));
    s.WriteCommand(1, Long(DEMO_LOADING_COMPLETED));
    s.WriteMouseMove(20, 140, 230);  // over button 0 (80..200, 200..260)
    s.WriteCommand(20, Button(true, 1));
    s.WriteMouseMove(22, 145, 233);
    s.WriteCommand(25, Button(false, 1));
    s.WriteCommand(30, Long(DEMO_KEY_DOWN, 'A'));
    s.WriteCommand(30, Long(DEMO_CHAR, 'a'));
    s.WriteCommand(31, Long(DEMO_KEY_UP, 'A'));
    s.WriteCommand(40, Long(DEMO_WHEEL, -2));
    s.WriteCommand(50, Long(DEMO_ACTIVATE, 0));
    s.WriteCommand(60, Long(DEMO_ACTIVATE, 1));
    s.WriteCommand(70, Long(DEMO_MINIMIZE, 1));
    s.WriteCommand(80, Long(DEMO_MINIMIZE, 0));
    s.WriteMouseMove(90, -20, 300);  // dragged past the window's left edge
    s.WriteCommand(150, Long(DEMO_CLOSE));
    const std::string path = WorkFolder() + "\\handwritten.dmo";
    WriteBytes(path, DemoBytes(s, 150));

    AppProcess app("handwritten");
    ASSERT_TRUE(app.Start(kName + "-play -demofile=" + path));
    EXPECT_EQ(app.WaitForExit(), 0);
    std::vector<std::string> lines = app.Lines();
    EXPECT_EQ(MissingInOrder(lines, {"button 0 down 60 30 1 capture=1", "button 0 up 65 33 1", "key down 65", "char 97",
                                     "key up 65", "wheel -2", "lost focus mute=1", "got focus mute=0",
                                     "lost focus mute=2", "got focus mute=0", "shutdown update=150"}),
              "");
    int digest = FindLine(lines, "digest 100 ");
    ASSERT_GE(digest, 0);
    EXPECT_NE(lines[digest].find("pointer=-20,300 in=1 focus=1 active=1 minimized=0 mute=0"), std::string::npos)
        << lines[digest];
    EXPECT_TRUE(Problems(lines).empty()) << Problems(lines)[0];
    EXPECT_TRUE(app.Boxes().empty()) << app.Boxes();
}

// A recorded run plays back the same, update by update, without the registry,
// the clipboard or the file it read.
TEST(DemoProgram, ARecordedRunPlaysBackTheSame)
{
    const char* regPath = "SOFTWARE\\KiteDemoTest";
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, regPath);
    SetRegNumber(regPath, "MusicVolume", 40);
    const std::string demo = WorkFolder() + "\\recorded.dmo";
    const std::string file = WorkFolder() + "\\recorded_input.txt";
    DeleteFileA(demo.c_str());
    WriteBytes(file, {'h', 'e', 'l', 'l', 'o'});
    const std::string options = " --regkey KiteDemoTest --clipboard-at 150 --read-file " + file;

    AppProcess rec("recorded");
    ASSERT_TRUE(rec.Start(kName + "-record -demofile=" + demo + options));
    ASSERT_TRUE(rec.WaitForLine("digest 100 "));
    HWND main = rec.MainWindow();
    ASSERT_NE(main, nullptr);
    PostMessageA(main, WM_MOUSEMOVE, 0, MAKELPARAM(300, 230));
    PostMessageA(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 230));
    PostMessageA(main, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(310, 236));
    PostMessageA(main, WM_LBUTTONUP, 0, MAKELPARAM(310, 236));
    PostMessageA(main, WM_KEYDOWN, 'B', 0);
    PostMessageA(main, WM_CHAR, 'b', 0);
    PostMessageA(main, WM_KEYUP, 'B', 0);
    PostMessageA(main, WM_MOUSEWHEEL, MAKEWPARAM(0, -240), 0);
    ASSERT_TRUE(rec.WaitForLine("wheel -2"));
    ASSERT_TRUE(rec.WaitForLine("digest 300 "));
    PostMessageA(main, WM_ACTIVATEAPP, FALSE, 0);
    PostMessageA(main, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(90, 210));
    PostMessageA(main, WM_RBUTTONUP, 0, MAKELPARAM(90, 210));
    ASSERT_TRUE(rec.WaitForLine("digest 400 "));
    EXPECT_EQ(rec.Close(), 0);
    const std::vector<std::string> recorded = rec.Lines();
    EXPECT_GE(FindLine(recorded, "clipboard clip 150"), 0);
    EXPECT_GE(FindLine(recorded, "file ok=1 size=5 first=104"), 0);
    EXPECT_GE(FindLine(recorded, "button 1 down 40 30 1"), 0);
    EXPECT_EQ(RegNumber(regPath, "InProgress"), 0);

    // What the replay must not see or touch.
    WriteBytes(file, {'X'});
    SetClipboardText("other");
    SetRegNumber(regPath, "MusicVolume", 33);
    SetRegNumber(regPath, "InProgress", 7);

    AppProcess play("played");
    ASSERT_TRUE(play.Start(kName + "-play -demofile=" + demo + options));
    EXPECT_EQ(play.WaitForExit(), 0);
    const std::vector<std::string> played = play.Lines();
    EXPECT_TRUE(Problems(played).empty()) << Problems(played)[0];
    const std::vector<std::string> want = ReplayedLines(recorded);
    const std::vector<std::string> got = ReplayedLines(played);
    EXPECT_GE(want.size(), 10u);
    for (size_t i = 0; i < want.size() || i < got.size(); i++) {
        ASSERT_LT(i, want.size()) << "extra: " << got[i];
        ASSERT_LT(i, got.size()) << "missing: " << want[i];
        ASSERT_EQ(got[i], want[i]) << "line " << i;
    }
    EXPECT_EQ(RegNumber(regPath, "MusicVolume"), 33);
    EXPECT_EQ(RegNumber(regPath, "InProgress"), 7);
    EXPECT_EQ(ClipboardText(), "other");
    EXPECT_TRUE(play.Boxes().empty()) << play.Boxes();
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, regPath);
}

// Files that cannot be played end the program with their message and code 0.
TEST(DemoProgram, BadDemoFilesAreRefusedWithTheirMessage)
{
    DemoStream s;
    s.StartRecording();
    s.WriteCommand(0, Long(DEMO_DISPLAY_START, 1, 60));
    std::vector<uint8_t> good = DemoBytes(s, 10);
    std::vector<uint8_t> wrongMagic = good;
    wrongMagic[0] ^= 1;
    std::vector<uint8_t> badBlock = good;
    badBlock[14] = 0xFF;  // the marker block's size (after an empty product version)
    // The display start read right after the window is made, its refresh byte cut off.
    std::vector<uint8_t> cutDisplayStart = good;
    cutDisplayStart.pop_back();
    DemoStream empty;
    empty.StartRecording();
    struct Row
    {
        const char* name;
        std::vector<uint8_t> bytes;  // empty: no file
        std::string box;
    };
    const std::string missing = WorkFolder() + "\\bad_missing.dmo";
    const Row rows[] = {
        {"missing", {}, "[FATAL ERROR] Demo file not found: " + missing + "\n"},
        {"magic", wrongMagic, "[FATAL ERROR] Invalid demo file.\n"},
        {"version", DemoBytes(s, 10, "9.9"), "[FATAL ERROR] This demo file appears to be for '9.9'\n"},
        {"block", badBlock, "[FATAL ERROR] Invalid demo file.\n"},
        {"empty", DemoBytes(empty, 0), "[FATAL ERROR] Invalid demo file.\n"},
        {"cut", cutDisplayStart, "[FATAL ERROR] Invalid demo file.\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = WorkFolder() + "\\bad_" + row.name + ".dmo";
        DeleteFileA(path.c_str());
        if (!row.bytes.empty())
            WriteBytes(path, row.bytes);
        AppProcess app(std::string("bad_") + row.name);
        ASSERT_TRUE(app.Start(kName + "-play -demofile=" + path));
        EXPECT_EQ(app.WaitForExit(), 0);
        EXPECT_EQ(app.Boxes(), row.box);
        EXPECT_EQ(FindLine(app.Lines(), "run hwnd"), -1);
    }
}

// An unknown parameter ends the program before it opens a window.
TEST(DemoProgram, AnInvalidParameterEndsTheProgram)
{
    AppProcess app("badparam");
    ASSERT_TRUE(app.Start(kName + "-Play"));
    EXPECT_EQ(app.WaitForExit(), 0);
    EXPECT_EQ(app.Boxes(), "[FATAL ERROR] Invalid Command Line Param: -Play\n");
}

// The settings reach the registry: the run is marked in progress while it runs,
// and a clean end writes every setting.
TEST(DemoProgram, SettingsAreSavedToTheRegistry)
{
    const char* regPath = "SOFTWARE\\KiteSettingsProgram";
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, regPath);
    AppProcess app("settings");
    ASSERT_TRUE(app.Start(kName + "--regkey KiteSettingsProgram"));
    ASSERT_TRUE(app.WaitForLine("digest 100 "));
    EXPECT_EQ(RegNumber(regPath, "InProgress"), 1);
    EXPECT_EQ(app.Close(), 0);
    struct Row
    {
        const char* name;
        int value;
    };
    // The defaults of the framework: both volumes 0.85, windowed, centred, no
    // software cursors, no vertical sync.
    const Row rows[] = {{"MusicVolume", 85},  {"SfxVolume", 85}, {"Muted", 0},       {"ScreenMode", 0},
                        {"CustomCursors", 0}, {"InProgress", 0}, {"WaitForVSync", 0}};
    for (const Row& row : rows)
        EXPECT_EQ(RegNumber(regPath, row.name), row.value) << row.name;
    EXPECT_NE(RegNumber(regPath, "PreferredX"), -999);
    EXPECT_NE(RegNumber(regPath, "PreferredY"), -999);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, regPath);
}

namespace {

// Waits for the program's state line to show the update count and jump
// target; that line, or "" (then last gets the last state line seen).
bool WaitForStateAt(AppProcess& app, long long updates, long long target, std::string& last)
{
    const std::string found = app.WaitForState([&](const std::string& line) {
        last = line;
        return Field(line, "updates") == updates && Field(line, "target") == target;
    });
    return !found.empty();
}

// The lines a replay with jumps must give again: the mute state, which a jump
// changes while it runs ahead, left out.
std::vector<std::string> ReplayedWithoutMute(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (std::string line : ReplayedLines(lines)) {
        if (line.compare(0, 5, "mute ") == 0)
            continue;
        size_t at = line.find(" mute=");
        if (at != std::string::npos)
            line.erase(at, line.find(' ', at + 1) - at);
        out.push_back(line);
    }
    return out;
}

// Black pixels and light pixels in the box of the lower right corner whose top is y.
void CountBox(const std::string& png, int top, int& black, int& light)
{
    black = light = 0;
    std::unique_ptr<ImageLib::Image> shot(ImageLib::ReadPng(png));
    ASSERT_NE(shot, nullptr) << png;
    ASSERT_EQ(shot->mWidth, 640);
    for (int y = top; y < top + 18; y++)
        for (int x = 580; x < 630; x++) {
            uint32_t p = shot->mBits[y * 640 + x] & 0xFFFFFF;
            if (p < 0x101010)
                black++;
            if (p > 0xC0C0C0)
                light++;
        }
}

// A copy of the program with its sound library in a folder of this suite's own:
// the program writes its screenshots beside itself, and the developer-key tests
// (another suite, which may run at the same time) empty and fill the
// "_screenshots" folder beside the built program.
std::string OwnProgramCopy()
{
    const std::string exe = AppExePath();
    const std::string from = exe.substr(0, exe.find_last_of('\\'));
    const std::string folder = WorkFolder() + "\\demo_program";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string copy = folder + exe.substr(exe.find_last_of('\\'));
    EXPECT_TRUE(CopyFileA(exe.c_str(), copy.c_str(), FALSE));
    EXPECT_TRUE(CopyFileA((from + "\\bass.dll").c_str(), (folder + "\\bass.dll").c_str(), FALSE));
    return copy;
}

}  // namespace

// In a paused replay, the jump dialog and then the marker list send it ahead
// to the chosen updates; the time left shows above the frame rate; resumed, the
// replay ends exactly as the recording did.
TEST(DemoProgram, JumpsChosenInTheDialogsKeepTheReplayExact)
{
    const char* regPath = "SOFTWARE\\KiteJumpProgram";
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, regPath);
    const std::string demo = WorkFolder() + "\\jump.dmo";
    DeleteFileA(demo.c_str());
    const std::string options = " --regkey KiteJumpProgram";
    const std::string program = OwnProgramCopy();

    AppProcess rec("jumprec");
    rec.mExePath = program;
    ASSERT_TRUE(rec.Start(kName + "-record -demofile=" + demo + options));
    ASSERT_TRUE(rec.WaitForLine("digest 100 "));
    HWND main = rec.MainWindow();
    ASSERT_NE(main, nullptr);
    PostMessageA(main, WM_MOUSEMOVE, 0, MAKELPARAM(130, 230));
    PostMessageA(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(130, 230));
    PostMessageA(main, WM_LBUTTONUP, 0, MAKELPARAM(130, 230));
    ASSERT_TRUE(rec.WaitForLine("digest 300 "));
    PostMessageA(main, WM_KEYDOWN, 'B', 0);
    PostMessageA(main, WM_CHAR, 'b', 0);
    PostMessageA(main, WM_KEYUP, 'B', 0);
    ASSERT_TRUE(rec.WaitForLine("digest 600 "));
    PostMessageA(main, WM_MOUSEMOVE, 0, MAKELPARAM(500, 220));
    PostMessageA(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(500, 220));
    PostMessageA(main, WM_LBUTTONUP, 0, MAKELPARAM(500, 220));
    ASSERT_TRUE(rec.WaitForLine("digest 900 "));
    EXPECT_EQ(rec.Close(), 0);
    const std::vector<std::string> recorded = rec.Lines();
    ASSERT_GE(FindLine(recorded, "button 2 down"), 0);

    // Markers put into the recording.
    const std::string bytes = ReadFile(demo);
    DemoFile file;
    std::string error;
    ASSERT_TRUE(DecodeDemoFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "", file, error)) << error;
    const int total = static_cast<int>(file.mTotalUpdates);
    ASSERT_GE(total, 900);
    file.mMarkers = {{"start", 50}, {"here", total - 500}, {"middle", total - 300}, {"late", total - 100}};
    WriteBytes(demo, EncodeDemoFile(file));

    const std::string shots = program.substr(0, program.find_last_of('\\')) + "\\_screenshots";
    Deltree(shots);
    AppProcess play("jumpplay");
    play.mExePath = program;
    ASSERT_TRUE(play.Start(kName + "-play -demofile=" + demo + options));
    ASSERT_TRUE(play.WaitForLine("digest 100 "));
    main = play.MainWindow();
    ASSERT_NE(main, nullptr);
    PostMessageA(main, WM_CHAR, 'p', 0);
    PostMessageA(main, WM_KEYDOWN, VK_F3, 0);  // the overlay: a played demo answers the developer keys
    PostMessageA(main, WM_KEYUP, VK_F3, 0);

    // Jump To Time: four seconds before the end (and one more).
    PostMessageA(main, WM_CHAR, 'J', 0);
    HWND dialog = play.WaitForWindowTitled("Jump To Time");
    ASSERT_NE(dialog, nullptr);
    SendMessageA(GetDlgItem(dialog, 100), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("0:04"));
    PostMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
    std::string state;
    ASSERT_TRUE(WaitForStateAt(play, total - 500, total - 500, state)) << state;
    // One step with a frame, once the time left may be drawn again (a second
    // after the last time), then a screenshot of that frame.
    Sleep(1500);
    PostMessageA(main, WM_CHAR, 'n', 0);
    ASSERT_TRUE(WaitForStateAt(play, total - 499, total - 499, state)) << state;
    PostMessageA(main, WM_KEYDOWN, VK_F11, 0);
    PostMessageA(main, WM_KEYUP, VK_F11, 0);

    // Again: the text kept is there, selected; Cancel changes nothing.
    PostMessageA(main, WM_CHAR, 'j', 0);
    dialog = play.WaitForWindowTitled("Jump To Time");
    ASSERT_NE(dialog, nullptr);
    char text[64] = {};
    SendMessageA(GetDlgItem(dialog, 100), WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "0:04");
    EXPECT_EQ(SendMessageA(GetDlgItem(dialog, 100), EM_GETSEL, 0, 0), MAKELONG(0, 4));
    PostMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));

    // Marker List: what lies after the current update ("here" is passed); a
    // double-click on "late".
    PostMessageA(main, WM_CHAR, 'L', 0);
    dialog = play.WaitForWindowTitled("Marker List");
    ASSERT_NE(dialog, nullptr);
    HWND list = GetDlgItem(dialog, 100);
    std::vector<std::string> items;
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; i++) {
        // The list keeps its texts in UTF-16; across processes they come as they are kept.
        wchar_t item[128] = {};
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item));
        items.push_back(std::string(item, item + wcslen(item)));
    }
    EXPECT_EQ(items, (std::vector<std::string>{"middle (00:00:03)", "late (00:00:01)"}));
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(100, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
    ASSERT_TRUE(WaitForStateAt(play, total - 100, total - 100, state)) << state;
    Sleep(1500);
    PostMessageA(main, WM_CHAR, 'n', 0);
    ASSERT_TRUE(WaitForStateAt(play, total - 99, total - 99, state)) << state;
    PostMessageA(main, WM_KEYDOWN, VK_F11, 0);
    PostMessageA(main, WM_KEYUP, VK_F11, 0);
    ASSERT_TRUE(WaitForStateAt(play, total - 99, total - 99, state)) << state;  // the screenshot was taken

    PostMessageA(main, WM_CHAR, 'p', 0);
    EXPECT_EQ(play.WaitForExit(), 0);
    const std::vector<std::string> played = play.Lines();
    EXPECT_TRUE(Problems(played).empty()) << Problems(played)[0];
    const std::vector<std::string> want = ReplayedWithoutMute(recorded);
    const std::vector<std::string> got = ReplayedWithoutMute(played);
    EXPECT_GE(want.size(), 14u);
    for (size_t i = 0; i < want.size() || i < got.size(); i++) {
        ASSERT_LT(i, want.size()) << "extra: " << got[i];
        ASSERT_LT(i, got.size()) << "missing: " << want[i];
        ASSERT_EQ(got[i], want[i]) << "line " << i;
    }
    HKEY key = nullptr;
    char kept[64] = {};
    DWORD length = sizeof(kept);
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, regPath, 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExA(key, "DemoJumpTime", nullptr, nullptr, reinterpret_cast<BYTE*>(kept), &length),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_STREQ(kept, "0:04");

    // The time left (4.99 s, then 0.99 s: "00:00:04" and "00:00:00") in a black
    // box just above the frame rate's.
    int black = 0, light = 0;
    for (int n = 1; n <= 2; n++) {
        const std::string name = "\\image" + std::to_string(n) + ".png";
        CopyFileA((shots + name).c_str(), ("demo_time" + std::to_string(n) + ".png").c_str(), FALSE);
        CountBox(shots + name, 429, black, light);
        EXPECT_GT(black, 400) << n;
        EXPECT_GT(light, 10) << n;
        CountBox(shots + name, 452, black, light);
        EXPECT_GT(black, 400) << n;
    }
    EXPECT_NE(ReadFile(shots + "\\image1.png"), ReadFile(shots + "\\image2.png"));
    Deltree(shots);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, regPath);
}
