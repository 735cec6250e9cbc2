// The evidence a failed window test leaves (tests/support/Evidence.h), shown on
// a test that fails on purpose: this program runs itself again with only that
// test, which takes the real game to its menu with a player file that another
// program holds (so a box is logged) and fails there while the game runs,
// first with a check that lets it go on, then with one that ends it.
#include "game/play/ProfileRecord.h"
#include "game/shell/players/ProfileManager.h"
#include "graphics/ImageLib.h"
#include "tests/support/Evidence.h"
#include "tests/support/GameFolder.h"
#include "tests/support/GameWindow.h"
#include "tests/support/PictureShares.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

using namespace TestSupport;
namespace fs = std::filesystem;

namespace {

const char kPurpose[] = "fails on purpose with the game on its menu";
const char kFatal[] = "and then fatally";

// Run only by Evidence.AFailedWindowTestLeavesItsFolder, in a program of its own.
TEST(Evidence, DISABLED_FailsWithTheGameRunning)
{
    const std::string dir = WorkFolder() + "\\evidence_run";
    MakeGameFolder(GAME_FOLDER, dir);
    fs::create_directories(dir + "\\data");
    Garden::ProfileRecord player;
    ASSERT_TRUE(player.Save(dir + "\\data\\Player.pf"));
    const std::vector<uint8_t> list = Garden::EncodeList({"Player"});
    std::ofstream(dir + "\\data\\profile.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(list.data()), static_cast<std::streamsize>(list.size()));
    // Held without sharing: the menu cannot read it and says so in a box.
    HANDLE hold = HoldWithoutSharing(dir + "\\data\\Player.pf");
    ASSERT_NE(INVALID_HANDLE_VALUE, hold);
    GameWindow game(dir, "evidence");
    ASSERT_TRUE(game.Start()) << game.Describe();
    ASSERT_TRUE(game.WaitForWindow() != nullptr) << game.Describe();
    ASSERT_TRUE(game.ClickUntil(320, 445, Boards::kMenu, -1)) << game.Describe();
    CloseHandle(hold);
    ADD_FAILURE() << kPurpose;
    FAIL() << kFatal;
}

// The one subfolder of folder whose name begins with prefix ("" when none).
std::string SubfolderStarting(const std::string& folder, const std::string& prefix)
{
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        if (entry.is_directory() && entry.path().filename().string().compare(0, prefix.size(), prefix) == 0)
            return entry.path().string();
    return std::string();
}

TEST(Evidence, AFailedWindowTestLeavesItsFolder)
{
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    const std::string report = WorkFolder() + "\\evidence_report.xml";
    DeleteFileA(report.c_str());
    // The other run collects the debug output itself.
    CollectDebugOutput(false);
    TestProcess run;
    ASSERT_TRUE(run.Start("\"" + std::string(self) +
                              "\" --gtest_filter=Evidence.DISABLED_* --gtest_also_run_disabled_tests "
                              "--gtest_output=xml:" +
                              report,
                          std::string(), {"VELLAMOR_TEST_RESULT="}));
    // The other run waits for the game's window and menu and then keeps its
    // evidence, each within kPatienceMs of the machine's share at most.
    const int code = run.WaitForExit(4 * kPatienceMs);
    CollectDebugOutput(true);
    EXPECT_EQ(1, code) << "its one test failed";

    // Named in the report: evidence\<Suite.Test>\<date>-<time>-<its process id>.
    std::smatch m;
    const std::string xml = ReadText(report);
    ASSERT_TRUE(std::regex_search(xml, m, std::regex("evidence(?:\" value)?=\"([^\"]+)\""))) << xml;
    const std::string unixFolder = m[1];
    ASSERT_TRUE(std::regex_search(unixFolder, std::regex("/tests/evidence/Evidence\\.DISABLED_FailsWithTheGameRunning/"
                                                         "[0-9]{8}-[0-9]{6}-" +
                                                         std::to_string(run.mProcessId) + "$")))
        << unixFolder;
    const std::string folder = WinPath("Z:" + unixFolder);
    ASSERT_TRUE(fs::is_directory(folder)) << folder;

    // The failure, and the whole screen.
    const std::string failure = ReadText(folder + "\\failure.txt");
    EXPECT_NE(std::string::npos, failure.find(kPurpose)) << failure;
    EXPECT_NE(std::string::npos, failure.find("EvidenceTest.cpp:")) << failure;
    std::unique_ptr<Kite::ImageLib::Image> screen(Kite::ImageLib::ReadPng(folder + "\\screen.png"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screen->mWidth);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), screen->mHeight);

    // The game: running, its window drawn, on the menu as it last published,
    // its debug output, its threads' stacks down to its entry, its box log.
    const std::string game = SubfolderStarting(folder, "Vellamor-");
    ASSERT_NE("", game) << "no folder of the game in " << folder;
    EXPECT_NE(std::string::npos, ReadText(game + "\\program.txt").find("\nrunning at "));
    std::unique_ptr<Kite::ImageLib::Image> window(Kite::ImageLib::ReadPng(game + "\\window1-MainWindow.png"));
    ASSERT_TRUE(window);
    EXPECT_EQ(640, window->mWidth);
    EXPECT_EQ(480, window->mHeight);
    EXPECT_LT(BlackShare(window.get()), 0.5);
    const std::string state = ReadText(game + "\\state.txt");
    EXPECT_NE(std::string::npos, state.find("\nscreen BoardMenu\n")) << state;
    EXPECT_NE(std::string::npos, state.find("\nagain ")) << state;
    EXPECT_NE(std::string::npos, ReadText(game + "\\debug.txt").find("Resource Loading Time: "));
    const std::string stacks = ReadText(game + "\\stacks.txt");
    EXPECT_NE(std::string::npos, stacks.find("Thread ")) << stacks;
    // A caller's frame is named by the line of its call, not the line after.
    int runLine = 0;
    {
        int n = 0;
        for (const std::string& line : ReadLines(std::string(KITE_SOURCE_DIR) + "\\game\\shell\\WinMain.cpp")) {
            ++n;
            if (line.find("->Run();") != std::string::npos)
                runLine = n;
        }
    }
    ASSERT_NE(0, runLine);
    EXPECT_NE(std::string::npos, stacks.find("= WinMain at game/shell/WinMain.cpp:" + std::to_string(runLine) + "\n"))
        << stacks;
    EXPECT_EQ(0u, ReadText(game + "\\evidence_boxes.log").rfind("[Cannot Read File] data\\Player.pf", 0));

    // The fatal failure after the first: noted with the first, and taken
    // again while the game still ran.
    EXPECT_NE(std::string::npos, failure.find(kFatal)) << failure;
    EXPECT_NE(std::string::npos, ReadText(folder + "\\fatal\\failure.txt").find(kFatal));
    const std::string again = SubfolderStarting(folder + "\\fatal", "Vellamor-");
    ASSERT_NE("", again);
    EXPECT_NE(std::string::npos, ReadText(again + "\\state.txt").find("\nscreen BoardMenu\n"));
    EXPECT_NE(std::string::npos, ReadText(again + "\\stacks.txt").find("= WinMain at game/shell/WinMain.cpp:"));
}

}  // namespace
