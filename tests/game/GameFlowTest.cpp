// The game from a clean working folder: its first start, the intro, the menu,
// the Story's opening page, the garden maps and a level left through its exit
// question, driven with window messages, the files of a first start, and the
// "-survive" command line. Pictures of every screen are saved in the test's
// folder (game_*.png) to be looked at.
#include "GameProcess.h"
#include "PictureShares.h"
#include "WindowCapture.h"

#include "game/shell/ProfileManager.h"
#include "graphics/ImageLib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

using namespace GameTest;
namespace fs = std::filesystem;

namespace {

// A fresh copy of the game's folder (program, libraries and content, no
// player files) at dir.
void MakeGameFolder(const std::string& dir)
{
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path from = WinPath(GAME_FOLDER);
    for (const auto& entry : fs::directory_iterator(from)) {
        const std::string name = entry.path().filename().string();
        const std::string ext = entry.path().extension().string();
        if (name == "images" || name == "sound" || name == "levels")
            fs::copy(entry.path(), fs::path(dir) / name, fs::copy_options::recursive);
        else if (ext == ".exe" || ext == ".dll")
            fs::copy(entry.path(), fs::path(dir) / name);
    }
}

// Share of pixels that are near white.
double WhiteShare(Kite::ImageLib::Image* image)
{
    const uint32_t* p = image->GetBits();
    const int n = image->mWidth * image->mHeight;
    int white = 0;
    for (int i = 0; i < n; ++i)
        if ((p[i] & 0xF0F0F0) == 0xF0F0F0)
            ++white;
    return double(white) / n;
}

// A value of the game's registry key (-1 when it is missing).
int GameSetting(const char* name)
{
    DWORD value = 0, size = sizeof(value);
    if (RegGetValueA(HKEY_LOCAL_MACHINE, "Software\\Kestrovan\\Vellamor", name, RRF_RT_REG_DWORD, nullptr, &value,
                     &size) != ERROR_SUCCESS)
        return -1;
    return int(value);
}

void SetGameSetting(const char* name, DWORD value)
{
    HKEY key;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Kestrovan\\Vellamor", 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
}

class GameFlow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = WorkFolder() + "\\game_run";
        MakeGameFolder(dir);
        boxes = WorkFolder() + "\\game_boxes.log";
        DeleteFileA(boxes.c_str());
    }

    std::string Exe() const { return dir + "\\Vellamor.exe"; }
    std::string Data(const std::string& name) const { return dir + "\\data\\" + name; }

    // The main window as it is now: a change of screen mode makes a new one.
    HWND Window()
    {
        if (!window || !IsWindow(window))
            window = game.FindWindowOf("MainWindow");
        return window;
    }

    void Click(int x, int y)
    {
        Window();
        const LPARAM at = MAKELPARAM(x, y);
        PostMessageA(window, WM_MOUSEMOVE, 0, at);
        Sleep(50);
        PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
        Sleep(50);
        PostMessageA(window, WM_LBUTTONUP, 0, at);
    }

    // Saves the window's picture as game_<name>.png and keeps it as the last one.
    void Shot(const std::string& name)
    {
        last = Capture(Window());
        ASSERT_TRUE(last != nullptr);
        Kite::ImageLib::WritePng(WorkFolder() + "\\game_" + name + ".png", last.get());
    }

    // Clicks (x, y), then waits until most of the picture changed from the
    // last one; false after the time is up.
    bool ClickAndWaitForNewScreen(int x, int y, int timeoutMs = 20000)
    {
        std::unique_ptr<Kite::ImageLib::Image> before = std::move(last);
        Click(x, y);
        for (int waited = 0; waited < timeoutMs; waited += 200) {
            Sleep(200);
            std::unique_ptr<Kite::ImageLib::Image> now = Capture(Window());
            if (ChangedShare(before.get(), now.get()) > 0.4) {
                Sleep(500);  // let the new screen settle before its picture
                return true;
            }
        }
        return false;
    }

    // Starts the game and clicks through the intro until the menu has made
    // the first player.
    void StartToMenu()
    {
        ASSERT_TRUE(game.Start(Exe(), "", dir, boxes));
        for (int i = 0; i < 300 && !window; ++i) {
            Sleep(100);
            window = game.FindWindowOf("MainWindow");
        }
        ASSERT_TRUE(window != nullptr) << ReadText(boxes);
        for (int i = 0; i < 300 && !fs::exists(Data("profile.dat")); ++i) {
            Click(320, 445);
            Sleep(500);
        }
        ASSERT_TRUE(fs::exists(Data("profile.dat"))) << ReadText(boxes);
        Sleep(1500);
    }

    // Waits until the game has handled the input posted to it. Its window
    // thread answers a sent message only between the loop's steps, so a step
    // that is busy with a click (the 3D test runs in the click's step) holds
    // the answer back; a few rounds cover the steps before the click's own.
    // Then a moment for the answer to be drawn.
    void WaitUntilHandled()
    {
        for (int i = 0; i < 3; ++i) {
            Sleep(200);
            DWORD_PTR result = 0;
            SendMessageTimeoutA(Window(), WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result);
        }
        Sleep(500);
    }

    // Waits for the main window after a change of screen mode: there, drawn
    // and not mostly black. False after the time is up.
    bool WaitForDrawnWindow()
    {
        for (int i = 0; i < 100; ++i) {
            Sleep(200);
            std::unique_ptr<Kite::ImageLib::Image> now = Capture(Window());
            if (now && BlackShare(now.get()) < 0.5) {
                Sleep(1000);
                return true;
            }
        }
        return false;
    }

    // Whether the window looks the way the saved screen mode says: a
    // windowed game has a caption, a full-screen one none.
    bool ModeMatchesWindow()
    {
        const bool caption = (GetWindowLongA(Window(), GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
        return caption == (GameSetting("ScreenMode") == 0);
    }

    std::string dir;
    std::string boxes;
    GameProcess game;
    HWND window = nullptr;
    std::unique_ptr<Kite::ImageLib::Image> last;
};

TEST_F(GameFlow, FirstStartThroughIntroMenuMapsAndALevel)
{
    ASSERT_FALSE(fs::exists(dir + "\\data"));
    ASSERT_TRUE(game.Start(Exe(), "", dir, boxes));
    for (int i = 0; i < 300 && !window; ++i) {
        Sleep(100);
        window = game.FindWindowOf("MainWindow");
    }
    ASSERT_TRUE(window != nullptr) << ReadText(boxes);
    char title[64] = {};
    GetWindowTextA(window, title, sizeof(title));
    EXPECT_STREQ("Vellamor 1.1", title);

    // The logos fade on white first; then the title picture with its bar.
    bool sawLogos = false, sawTitle = false;
    for (int i = 0; i < 300 && !sawTitle; ++i) {
        Sleep(100);
        std::unique_ptr<Kite::ImageLib::Image> now = Capture(Window());
        if (!now)
            continue;  // between two windows while the screen mode changes
        if (WhiteShare(now.get()) > 0.9) {
            if (!sawLogos) {
                sawLogos = true;
                Sleep(1500);  // the maker's logo well into its fade
                Shot("logo");
            }
        } else if (sawLogos && BlackShare(now.get()) < 0.5) {
            sawTitle = true;  // not a frame caught between two windows
        }
    }
    EXPECT_TRUE(sawLogos);
    ASSERT_TRUE(sawTitle) << ReadText(boxes);

    // The start wrote the default score tables.
    EXPECT_EQ(104u, fs::file_size(Data("scores.dat")));

    // Clicks on the bar count once the menu has loaded; the menu makes the
    // first player when it comes up.
    Sleep(1000);
    Shot("intro");
    for (int i = 0; i < 240 && !fs::exists(Data("profile.dat")); ++i) {
        Click(320, 445);
        Sleep(500);
    }
    ASSERT_TRUE(fs::exists(Data("profile.dat"))) << ReadText(boxes);
    Sleep(1000);
    Shot("menu");
    const std::vector<uint8_t> list = {1, 0, 0, 0, 'P', 'l', 'a', 'y', 'e', 'r', 0};
    std::string listFile = ReadText(Data("profile.dat"));
    EXPECT_EQ(std::string(list.begin(), list.end()), listFile);
    std::string record = ReadText(Data("Player.pf"));
    EXPECT_EQ(std::string("Player\0\0", 8) + std::string(32, '\0'), record);

    // Story: a new player's first Story visit opens the Story's opening page;
    // its PLAY leads to the Story map.
    ASSERT_TRUE(ClickAndWaitForNewScreen(300, 180)) << ReadText(boxes);
    Shot("opening_page");
    ASSERT_TRUE(ClickAndWaitForNewScreen(513, 445)) << ReadText(boxes);
    Shot("map_story");
    // PLAY: the loading screen, then the first Story level.
    ASSERT_TRUE(ClickAndWaitForNewScreen(590, 455)) << ReadText(boxes);
    // The loading screen is mostly black; the level's garden is not.
    for (int i = 0; i < 100; ++i) {
        Sleep(200);
        last = Capture(Window());
        if (last && BlackShare(last.get()) < 0.2)
            break;
    }
    Sleep(1000);
    Shot("level_help");
    // A first visit opens with the level's help; a click on its panel closes
    // it once the popup has been up for 70 of the game's updates, which on a
    // busy machine take longer than 0.7 s: click until the panel is gone.
    bool helpClosed = false;
    for (int i = 0; i < 30 && !helpClosed; ++i) {
        Click(320, 220);
        Sleep(700);
        std::unique_ptr<Kite::ImageLib::Image> now = Capture(Window());
        helpClosed = ChangedShare(last.get(), now.get()) > 0.15;
    }
    ASSERT_TRUE(helpClosed) << ReadText(boxes);
    Sleep(500);
    Shot("level");
    // The panel's MENU asks whether to leave; OK leads to the map after a level.
    Click(602, 462);
    Sleep(1500);
    Shot("level_exit_question");
    ASSERT_TRUE(ClickAndWaitForNewScreen(230, 272)) << ReadText(boxes);
    Sleep(2000);
    Shot("map_after_level");
    // MENU on the map: back to the menu. On a busy machine the map may still
    // be settling when the first click comes; a player clicks again.
    last = Capture(Window());
    bool backToMenu = ClickAndWaitForNewScreen(65, 455);
    if (!backToMenu) {
        last = Capture(Window());
        backToMenu = ClickAndWaitForNewScreen(65, 455);
    }
    ASSERT_TRUE(backToMenu) << ReadText(boxes);
    Shot("menu_again");
    // Survive: the Survive map.
    ASSERT_TRUE(ClickAndWaitForNewScreen(300, 235)) << ReadText(boxes);
    Shot("map_survive");
    ASSERT_TRUE(ClickAndWaitForNewScreen(65, 455)) << ReadText(boxes);

    PostMessageA(Window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(0, game.WaitForExit(20000));
    EXPECT_EQ("", ReadText(boxes));
}

TEST_F(GameFlow, OptionSwitchesTakeEffectInTheRunningGame)
{
    ASSERT_NO_FATAL_FAILURE(StartToMenu());
    last = Capture(Window());
    const int cursorsBefore = GameSetting("CustomCursors");

    // 3D on: without support the game says so ("Not Supported") and keeps
    // the box clear; with it the box stays on, perhaps with a warning. A
    // message's OK is clicked where it stands. Custom cursors switched too.
    Click(300, 288);
    Sleep(1500);
    Shot("options");
    std::unique_ptr<Kite::ImageLib::Image> before = std::move(last);
    Click(185, 280);
    WaitUntilHandled();
    Shot("options_3d");
    if (ChangedShare(before.get(), last.get()) > 0.05) {
        Click(300, 402);
        WaitUntilHandled();
    }
    Click(255, 340);
    WaitUntilHandled();
    Shot("options_3d_answered");
    ASSERT_TRUE(ClickAndWaitForNewScreen(320, 405)) << ReadText(boxes);
    Sleep(1500);
    Shot("options_after_3d");
    EXPECT_NE(cursorsBefore, GameSetting("CustomCursors"));
    const int is3D = GameSetting("Is3D");
    EXPECT_TRUE(is3D == 0 || is3D == 1) << is3D;

    // Full screen on. On a display that cannot change its mode the game goes
    // on in a window; either way the saved mode is the one the window shows.
    Click(300, 288);
    Sleep(1500);
    Click(335, 280);
    Sleep(500);
    Shot("options_full_screen");
    ASSERT_TRUE(ClickAndWaitForNewScreen(320, 405)) << ReadText(boxes);
    Sleep(3000);
    // On a busy machine the switch may still be under way: the new window
    // stands before the mode is saved.
    for (int i = 0; i < 200 && !ModeMatchesWindow(); ++i)
        Sleep(100);
    Shot("options_after_full_screen");
    EXPECT_TRUE(ModeMatchesWindow()) << "ScreenMode " << GameSetting("ScreenMode");
    ASSERT_TRUE(IsWindow(Window())) << ReadText(boxes);

    // And back to a window when full screen was taken.
    if (GameSetting("ScreenMode") == 1) {
        Click(300, 288);
        Sleep(1500);
        Click(335, 280);
        Sleep(500);
        Click(320, 405);
        ASSERT_TRUE(WaitForDrawnWindow()) << ReadText(boxes);
        Shot("options_windowed_again");
    }
    EXPECT_EQ(0, GameSetting("ScreenMode"));
    EXPECT_TRUE(ModeMatchesWindow());

    // The game goes on: Survive opens its map and MENU comes back.
    last = Capture(Window());
    ASSERT_TRUE(ClickAndWaitForNewScreen(300, 235)) << ReadText(boxes);
    Shot("options_then_map");
    ASSERT_TRUE(ClickAndWaitForNewScreen(65, 455)) << ReadText(boxes);
    PostMessageA(Window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(0, game.WaitForExit(20000));
    EXPECT_EQ("", ReadText(boxes));
    // The tests after this one start the game windowed with 3D off.
    SetGameSetting("ScreenMode", 0);
    SetGameSetting("Is3D", 0);
    SetGameSetting("CustomCursors", 1);
}

// Players Player and Mira (1,900 money, four levels won), and the player list
// cut short to 5 bytes: the game comes up with both players, Mira (first by
// name) current, the list written whole again and neither player's file changed.
TEST_F(GameFlow, ACutPlayerListBringsBackEveryPlayerWithAnIntactFile)
{
    fs::create_directories(dir + "\\data");
    Garden::ProfileRecord mira;
    mira.SetName("Mira");
    mira.money = 1900;
    mira.storyLevel = 4;
    mira.storyReached = 4;
    ASSERT_TRUE(mira.Save(Data("Mira.pf")));
    ASSERT_TRUE(Garden::ProfileRecord().Save(Data("Player.pf")));
    const std::vector<uint8_t> list = Garden::ProfileManager::EncodeList({"Player", "Mira"});
    {
        std::ofstream out(Data("profile.dat"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(list.data()), 5);
    }
    const std::string miraBefore = ReadText(Data("Mira.pf"));
    const std::string playerBefore = ReadText(Data("Player.pf"));

    ASSERT_TRUE(game.Start(Exe(), "", dir, boxes));
    for (int i = 0; i < 300 && !window; ++i) {
        Sleep(100);
        window = game.FindWindowOf("MainWindow");
    }
    ASSERT_TRUE(window != nullptr) << ReadText(boxes);
    // The menu reads the list when it comes up.
    const std::vector<uint8_t> repaired = Garden::ProfileManager::EncodeList({"Mira", "Player"});
    const std::string want(repaired.begin(), repaired.end());
    for (int i = 0; i < 300 && ReadText(Data("profile.dat")) != want; ++i) {
        Click(320, 445);
        Sleep(500);
    }
    EXPECT_EQ(want, ReadText(Data("profile.dat"))) << ReadText(boxes);
    Sleep(1500);
    Shot("menu_list_repaired");
    EXPECT_EQ(miraBefore, ReadText(Data("Mira.pf")));
    EXPECT_EQ(playerBefore, ReadText(Data("Player.pf")));
    EXPECT_EQ(std::vector<std::string>({"Mira.pf", "Player.pf", "profile.dat", "scores.dat"}), [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir + "\\data"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }());

    PostMessageA(Window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(0, game.WaitForExit(20000));
    EXPECT_EQ("", ReadText(boxes));
}

TEST_F(GameFlow, SurviveOnTheCommandLineOnlyOpensThePage)
{
    ASSERT_TRUE(game.Start(Exe(), "x-survivey", dir, boxes));
    EXPECT_EQ(0, game.WaitForExit(30000));
    EXPECT_FALSE(fs::exists(dir + "\\data"));
    EXPECT_EQ("", ReadText(boxes));
}

}  // namespace
