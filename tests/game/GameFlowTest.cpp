// The game from a clean working folder: its first start, the intro, the menu,
// the Story's opening page, the garden maps and a level left through its exit
// question, driven with window messages, the files of a first start, the
// options taking effect in the running game, and the "-survive" command line.
// Each step waits for the screen it leads to, as the game names it, drawn and
// standing still (tests/support/GameWindow.h). Pictures of every screen are
// saved in the test's folder (game_*.png) to be looked at.
#include "game/shell/players/ProfileManager.h"
#include "graphics/ImageLib.h"
#include "tests/game/GameScreenPoints.h"
#include "tests/support/GameFolder.h"
#include "tests/support/GameWindow.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

using namespace TestSupport;
using namespace GameScreenPoints;
namespace fs = std::filesystem;

namespace {

// The product's web page that "-survive" opens.
const char kProductPage[] = "https://vellamor.example.org/";
// Where the tests' prefix records the links a program opens
// (tools/link-recorder.sh): they open nothing on the machine.
const char kOpenedLinks[] = "C:\\links-opened.txt";

class GameFlow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = WorkFolder() + "\\game_run";
        MakeGameFolder(GAME_FOLDER, dir);
    }

    std::string Data(const std::string& name) const { return dir + "\\data\\" + name; }

    // Saves the picture of the screen last waited for as game_<name>.png.
    void Keep(const std::string& name) { game.Keep("game_" + name); }

    // Starts the game and clicks the title's bar until the menu is up (the
    // bar takes the click once the menu's data has loaded).
    void StartToMenu()
    {
        ASSERT_TRUE(game.Start()) << game.Describe();
        ASSERT_TRUE(game.WaitForWindow() != nullptr) << game.Describe();
        ASSERT_TRUE(game.ClickUntil(kIntroBarX, kIntroBarY, Boards::kMenu)) << game.Describe();
    }

    // Whether the window looks the way the saved screen mode says: a
    // windowed game has a caption, a full-screen one none.
    bool ModeMatchesWindow()
    {
        HWND window = game.Window();
        const bool caption = window && (GetWindowLongA(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
        return window && caption == (GameSetting("ScreenMode") == 0);
    }

    // Clicks a check box of the options and waits until the game has handled
    // the click (the 3D test runs in the click's step); a message it brings
    // up over the options is answered with OK. What the box did is then in
    // the registry once the options close.
    void ClickOptionBox(int x, int y)
    {
        game.Click(x, y);
        ASSERT_TRUE(game.AnswerOptionsMessage("game_options_message")) << game.Describe();
    }

    std::string dir;
    GameWindow game{WorkFolder() + "\\game_run", "game"};
};

TEST_F(GameFlow, FirstStartThroughIntroMenuMapsAndALevel)
{
    ASSERT_FALSE(fs::exists(dir + "\\data"));
    ASSERT_TRUE(game.Start()) << game.Describe();
    HWND window = game.WaitForWindow();
    ASSERT_TRUE(window != nullptr) << game.Describe();
    char title[64] = {};
    GetWindowTextA(window, title, sizeof(title));
    EXPECT_STREQ("Vellamor 1.1", title);

    // The logos fade on white first; then the title picture with its bar.
    bool sawLogos = false;
    std::unique_ptr<Kite::ImageLib::Image> logo;
    ASSERT_TRUE(game.WaitThroughLogosForTitle(sawLogos, &logo)) << game.Describe();
    EXPECT_TRUE(sawLogos) << game.Describe();
    if (logo)
        Kite::ImageLib::WritePng(WorkFolder() + "\\game_logo.png", logo.get());
    Keep("intro");

    // The start wrote the default score tables.
    EXPECT_EQ(104u, fs::file_size(Data("scores.dat")));

    // Clicks on the bar count once the menu has loaded; the menu makes the
    // first player when it comes up.
    ASSERT_TRUE(game.ClickUntil(kIntroBarX, kIntroBarY, Boards::kMenu)) << game.Describe();
    Keep("menu");
    const std::vector<uint8_t> list = {1, 0, 0, 0, 'P', 'l', 'a', 'y', 'e', 'r', 0};
    std::string listFile = ReadText(Data("profile.dat"));
    EXPECT_EQ(std::string(list.begin(), list.end()), listFile);
    std::string record = ReadText(Data("Player.pf"));
    EXPECT_EQ(std::string("Player\0\0", 8) + std::string(32, '\0'), record);

    // Story: a new player's first Story visit opens the Story's opening page;
    // its PLAY leads to the Story map.
    ASSERT_TRUE(game.ClickTo(kMenuStoryX, kMenuStoryY, Boards::kPages)) << game.Describe();
    Keep("opening_page");
    ASSERT_TRUE(game.ClickTo(kOpeningPlayX, kOpeningPlayY, Boards::kMap)) << game.Describe();
    Keep("map_story");
    // PLAY: the loading screen, then the first Story level, which a first
    // visit opens with the level's help.
    ASSERT_TRUE(game.ClickTo(kMapPlayX, kMapPlayY, Boards::kStoryLevel, -1, HelpUp)) << game.Describe();
    Keep("level_help");
    GameState s;
    ASSERT_TRUE(game.State(s));
    EXPECT_EQ(1, s.level);
    // A click on its panel closes it once the popup has been up for 70 of the
    // game's updates: a player clicks until it goes.
    ASSERT_TRUE(game.ClickUntil(kHelpPanelX, kHelpPanelY, Boards::kStoryLevel, -1, InPlay)) << game.Describe();
    Keep("level");
    // The panel's MENU asks whether to leave; OK leads to the map after a level.
    ASSERT_TRUE(game.ClickTo(kPanelMenuX, kPanelMenuY, Boards::kStoryLevel, -1, ExitAsked)) << game.Describe();
    Keep("level_exit_question");
    ASSERT_TRUE(game.ClickTo(kQuestionOkX, kQuestionOkY, Boards::kMap)) << game.Describe();
    Keep("map_after_level");
    // MENU on the map: back to the menu.
    ASSERT_TRUE(game.ClickTo(kMapMenuX, kMapMenuY, Boards::kMenu)) << game.Describe();
    Keep("menu_again");
    // Survive: the Survive map, and MENU back.
    ASSERT_TRUE(game.ClickTo(kMenuSurviveX, kMenuSurviveY, Boards::kMap)) << game.Describe();
    Keep("map_survive");
    ASSERT_TRUE(game.ClickTo(kMapMenuX, kMapMenuY, Boards::kMenu)) << game.Describe();

    EXPECT_EQ(0, game.Close());
    EXPECT_EQ("", game.Boxes());
}

TEST_F(GameFlow, OptionSwitchesTakeEffectInTheRunningGame)
{
    ASSERT_NO_FATAL_FAILURE(StartToMenu());
    const int cursorsBefore = GameSetting("CustomCursors");

    // 3D on: without support the game says so ("Not Supported") and keeps
    // the box clear; with it the box stays on, perhaps with a warning. A
    // message's OK is clicked where it stands. Custom cursors switched too.
    ASSERT_TRUE(game.ClickTo(kMenuOptionsX, kMenuOptionsY, Boards::kMenu, 1)) << game.Describe();
    Keep("options");
    ASSERT_NO_FATAL_FAILURE(ClickOptionBox(k3DBoxX, k3DBoxY));
    ASSERT_NO_FATAL_FAILURE(ClickOptionBox(kCursorBoxX, kCursorBoxY));
    ASSERT_TRUE(game.WaitForScreen(Boards::kMenu, 1)) << game.Describe();
    Keep("options_3d_answered");
    ASSERT_TRUE(game.ClickTo(kOptionsOkX, kOptionsOkY, Boards::kMenu)) << game.Describe();
    Keep("options_after_3d");
    EXPECT_NE(cursorsBefore, GameSetting("CustomCursors"));
    const int is3D = GameSetting("Is3D");
    EXPECT_TRUE(is3D == 0 || is3D == 1) << is3D;

    // Full screen on. On a display that cannot change its mode the game goes
    // on in a window; either way the saved mode is the one the window shows,
    // and the window is drawn again.
    ASSERT_TRUE(game.ClickTo(kMenuOptionsX, kMenuOptionsY, Boards::kMenu, 1)) << game.Describe();
    ASSERT_NO_FATAL_FAILURE(ClickOptionBox(kFullScreenBoxX, kFullScreenBoxY));
    ASSERT_TRUE(game.WaitForScreen(Boards::kMenu, 1)) << game.Describe();
    Keep("options_full_screen");
    ASSERT_TRUE(game.ClickTo(kOptionsOkX, kOptionsOkY, Boards::kMenu)) << game.Describe();
    // The new window stands before the mode is saved.
    EXPECT_TRUE(WaitUntil([&] { return ModeMatchesWindow(); })) << "ScreenMode " << GameSetting("ScreenMode");
    ASSERT_TRUE(game.WaitForScreen(Boards::kMenu)) << game.Describe();
    Keep("options_after_full_screen");

    // And back to a window when full screen was taken.
    if (GameSetting("ScreenMode") == 1) {
        ASSERT_TRUE(game.ClickTo(kMenuOptionsX, kMenuOptionsY, Boards::kMenu, 1)) << game.Describe();
        ASSERT_NO_FATAL_FAILURE(ClickOptionBox(kFullScreenBoxX, kFullScreenBoxY));
        ASSERT_TRUE(game.ClickTo(kOptionsOkX, kOptionsOkY, Boards::kMenu)) << game.Describe();
        EXPECT_TRUE(WaitUntil([&] { return ModeMatchesWindow(); })) << "ScreenMode " << GameSetting("ScreenMode");
        ASSERT_TRUE(game.WaitForScreen(Boards::kMenu)) << game.Describe();
        Keep("options_windowed_again");
    }
    EXPECT_EQ(0, GameSetting("ScreenMode"));
    EXPECT_TRUE(ModeMatchesWindow());

    // The game goes on: Survive opens its map and MENU comes back.
    ASSERT_TRUE(game.ClickTo(kMenuSurviveX, kMenuSurviveY, Boards::kMap)) << game.Describe();
    Keep("options_then_map");
    ASSERT_TRUE(game.ClickTo(kMapMenuX, kMapMenuY, Boards::kMenu)) << game.Describe();
    EXPECT_EQ(0, game.Close());
    EXPECT_EQ("", game.Boxes());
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
    const std::vector<uint8_t> list = Garden::EncodeList({"Player", "Mira"});
    {
        std::ofstream out(Data("profile.dat"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(list.data()), 5);
    }
    const std::string miraBefore = ReadText(Data("Mira.pf"));
    const std::string playerBefore = ReadText(Data("Player.pf"));

    // The menu reads the list when it comes up.
    ASSERT_NO_FATAL_FAILURE(StartToMenu());
    Keep("menu_list_repaired");
    const std::vector<uint8_t> repaired = Garden::EncodeList({"Mira", "Player"});
    EXPECT_EQ(std::string(repaired.begin(), repaired.end()), ReadText(Data("profile.dat"))) << game.Describe();
    EXPECT_EQ(miraBefore, ReadText(Data("Mira.pf")));
    EXPECT_EQ(playerBefore, ReadText(Data("Player.pf")));
    EXPECT_EQ(std::vector<std::string>({"Mira.pf", "Player.pf", "profile.dat", "scores.dat"}), [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir + "\\data"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }());

    EXPECT_EQ(0, game.Close());
    EXPECT_EQ("", game.Boxes());
}

// "-survive" anywhere in the command line only opens the product's page: the
// program ends at once without a window or a file, and the page goes to the
// shell's opener, which in the tests' prefix records it instead of opening it.
TEST_F(GameFlow, SurviveOnTheCommandLineOnlyOpensThePage)
{
    DeleteFileA(kOpenedLinks);
    ASSERT_TRUE(game.Start("x-survivey")) << game.Describe();
    EXPECT_EQ(0, game.Process().WaitForExit());
    EXPECT_FALSE(fs::exists(dir + "\\data"));
    EXPECT_EQ("", game.Boxes());
    // The opener runs on after the game has ended.
    const std::string want = std::string(kProductPage) + "\n";
    EXPECT_TRUE(WaitUntil([&] { return ReadText(kOpenedLinks).size() >= want.size(); }));
    EXPECT_EQ(want, ReadText(kOpenedLinks));
}

}  // namespace
