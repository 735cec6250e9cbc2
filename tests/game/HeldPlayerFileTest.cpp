// The real game with a player file that another program holds open all
// through a start to the menu and the exit, as a virus scanner or a backup
// client may: the file comes out byte for byte as it went in, the player is
// told in a message box which file could not be read or saved and why, and
// once the other program has let go the next start brings the player's
// progress back whole.
#include "game/shell/ProfileManager.h"
#include "tests/support/GameFolder.h"
#include "tests/support/GameWindow.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

using TestSupport::ReadText;
using TestSupport::WorkFolder;
namespace fs = std::filesystem;

namespace {

std::string Hex(const std::string& bytes)
{
    std::string out;
    char two[3];
    for (unsigned char c : bytes) {
        std::snprintf(two, sizeof(two), "%02x", c);
        out += two;
    }
    return out;
}

// The record the game holds in memory at its last digest line on the menu
// (hex of its 40 bytes); empty when no such line was written.
std::string MenuRecord(const std::string& digest)
{
    std::istringstream lines(digest);
    std::string line, record;
    while (std::getline(lines, line)) {
        if (line.find(" scene=BoardMenu ") == std::string::npos)
            continue;
        const std::size_t at = line.find(" record=");
        if (at != std::string::npos)
            record = line.substr(at + 8, 80);
    }
    return record;
}

// How many digest lines the game wrote on the menu.
int MenuLines(const std::string& digest)
{
    std::istringstream lines(digest);
    std::string line;
    int n = 0;
    while (std::getline(lines, line))
        n += line.find(" scene=BoardMenu ") != std::string::npos ? 1 : 0;
    return n;
}

class HeldPlayerFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = WorkFolder() + "\\held_run";
        TestSupport::MakeGameFolder(GAME_FOLDER, dir);
        fs::create_directories(dir + "\\data");
        digest = WorkFolder() + "\\held_digest.log";
        game.reset(new TestSupport::GameWindow(dir, "held"));
    }

    std::string Data(const std::string& name) const { return dir + "\\data\\" + name; }

    // Starts the game, clicks through the intro until the menu has stood for
    // a few digest lines, then closes the window and waits for the end. The
    // boxes the game showed (game->Boxes()) and its digest are left in their
    // files.
    void RunToMenuAndExit()
    {
        DeleteFileA(digest.c_str());
        ASSERT_TRUE(game->Start("", {"VELLAMOR_DIGEST=" + digest})) << game->Describe();
        ASSERT_TRUE(game->WaitForWindow() != nullptr) << game->Describe();
        // The intro's "click to go on"; nothing on the menu.
        ASSERT_TRUE(game->ClickUntil(320, 445, TestSupport::Boards::kMenu, -1)) << game->Describe();
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return MenuLines(ReadText(digest)) >= 3; })) << game->Describe();
        EXPECT_EQ(0, game->Close());
    }

    std::string dir;
    std::string digest;
    std::unique_ptr<TestSupport::GameWindow> game;
};

// Player: 999,999 money, the Lake bought, Story level 11 reached. Another
// program holds Player.pf from before the start to after the exit: without
// any sharing (the game cannot read it), or sharing it for reading only (the
// game reads it but cannot replace it). The default answers of the boxes are
// taken (Cancel for Retry or Cancel).
TEST_F(HeldPlayerFile, IsNeitherDroppedNorWrittenOverAndComesBackOnceLetGo)
{
    Garden::ProfileRecord player;
    player.money = 999999;
    player.boughtLake = 1;
    player.storyLevel = 10;
    player.storyReached = 10;
    const Garden::ProfileRecord::Bytes encoded = player.Encode();
    const std::string playerBytes(encoded.begin(), encoded.end());
    const std::vector<uint8_t> list = Garden::ProfileManager::EncodeList({"Player"});
    const std::string listBytes(list.begin(), list.end());
    const std::string blankPlayer = std::string(40, '\0').replace(0, 6, "Player");
    const struct
    {
        const char* what;
        DWORD share;
        std::string boxes;
        std::string menuRecord;  // what the game holds in memory on the menu
    } cases[] = {
        {"not shared: cannot be read", 0,
         "[Cannot Read File] data\\Player.pf could not be read because another program is using it.\n"
         "\nChoose Retry to read it again (after closing the program that uses it), or Cancel to go on without "
         "it. Nothing is written over it.\n",
         // A blank record under the player's name, never written.
         blankPlayer},
        {"shared for reading: cannot be replaced", FILE_SHARE_READ,
         // The menu saves the record back when it comes up: told once; the
         // exit tries again and asks.
         "[Cannot Save] data\\Player.pf could not be saved because another program is using it.\n"
         "\nThe game keeps what it could not save and tries again at the next save and when you quit.\n"
         "[Cannot Save] data\\Player.pf could not be saved because another program is using it.\n"
         "\nChoose Retry to try again, or Cancel to quit without saving.\n",
         playerBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(Data("Player.pf"), std::ios::binary) << playerBytes;
        std::ofstream(Data("profile.dat"), std::ios::binary) << listBytes;
        DeleteFileA(Data("scores.dat").c_str());
        HANDLE hold = TestSupport::HoldWithoutSharing(Data("Player.pf"), c.share);
        ASSERT_NE(INVALID_HANDLE_VALUE, hold);
        ASSERT_NO_FATAL_FAILURE(RunToMenuAndExit());
        CloseHandle(hold);
        EXPECT_EQ(playerBytes, ReadText(Data("Player.pf")));
        EXPECT_EQ(listBytes, ReadText(Data("profile.dat")));
        EXPECT_EQ(c.boxes, game->Boxes());
        EXPECT_EQ(Hex(c.menuRecord), MenuRecord(ReadText(digest)));

        // Let go: the next start has Player's progress, and nothing to say.
        ASSERT_NO_FATAL_FAILURE(RunToMenuAndExit());
        EXPECT_EQ(Hex(playerBytes), MenuRecord(ReadText(digest)));
        EXPECT_EQ("", game->Boxes());
        EXPECT_EQ(playerBytes, ReadText(Data("Player.pf")));
        EXPECT_EQ(listBytes, ReadText(Data("profile.dat")));
    }
}

}  // namespace
