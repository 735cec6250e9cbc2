// The real game with a player file that another program holds open all
// through a start to the menu and the exit, as a virus scanner or a backup
// client may: the file comes out byte for byte as it went in, the player is
// told in a message box which file could not be read or saved and why, and
// once the other program has let go the next start brings the player's
// progress back whole. And the player list held from before the start and
// let go before the exit: a list the game never read is not written. And the
// start's Cancel on a held player's file: the player it went on with stays
// the player once the hold is gone. And the user manager's name entry that
// cannot be cancelled, with a held file.
#include "game/shell/players/ProfileManager.h"
#include "tests/game/GameScreenPoints.h"
#include "tests/support/GameFolder.h"
#include "tests/support/GameWindow.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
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
    const std::vector<uint8_t> list = Garden::EncodeList({"Player"});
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
         "\nChoose Retry to read it again (after closing the program that uses it), or Cancel to go on as "
         "Player, with a blank record that is not saved. Nothing is written over it.\n",
         // A blank record under the player's name, never written.
         blankPlayer},
        {"shared for reading: cannot be replaced", FILE_SHARE_READ,
         // The menu writes the record back when it comes up, and cannot: the
         // file holds that record, so nothing is lost and nothing is said.
         "", playerBytes},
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

// The list [Player, Mira] held without sharing from before the start: the
// game goes on as Player, whose file was written last (the start before
// saved it), and says so. The player opens the user manager and closes it
// with OK on the line the game put first; the list cannot be saved, and the
// game says so. The other program lets go; EXIT, OK: the file names Player
// first already. Every file is byte for byte as before, and the next start
// is Player's.
TEST_F(HeldPlayerFile, AListTheGameNeverReadIsNotWrittenAtTheExit)
{
    Garden::ProfileRecord player;
    player.money = 250;
    player.storyLevel = 1;
    player.storyReached = 1;
    Garden::ProfileRecord mira;
    mira.SetName("Mira");
    mira.money = 1900;
    mira.storyLevel = 4;
    mira.storyReached = 4;
    const Garden::ProfileRecord::Bytes playerEncoded = player.Encode();
    const Garden::ProfileRecord::Bytes miraEncoded = mira.Encode();
    const std::vector<uint8_t> list = Garden::EncodeList({"Player", "Mira"});
    std::ofstream(Data("Player.pf"), std::ios::binary) << std::string(playerEncoded.begin(), playerEncoded.end());
    std::ofstream(Data("Mira.pf"), std::ios::binary) << std::string(miraEncoded.begin(), miraEncoded.end());
    std::ofstream(Data("profile.dat"), std::ios::binary) << std::string(list.begin(), list.end());
    DeleteFileA(Data("scores.dat").c_str());
    // A first start without the hold makes what a start makes (the score
    // tables); what data\ holds then is what must come out of the held run.
    ASSERT_NO_FATAL_FAILURE(RunToMenuAndExit());
    ASSERT_EQ("", game->Boxes());
    const auto files = [&] {
        std::map<std::string, std::string> all;
        for (const auto& entry : fs::directory_iterator(dir + "\\data"))
            all[entry.path().filename().string()] = ReadText(entry.path().string());
        return all;
    };
    const std::map<std::string, std::string> before = files();
    ASSERT_EQ(4u, before.size());

    HANDLE hold = TestSupport::HoldWithoutSharing(Data("profile.dat"));
    ASSERT_NE(INVALID_HANDLE_VALUE, hold);
    DeleteFileA(digest.c_str());
    ASSERT_TRUE(game->Start("", {"VELLAMOR_DIGEST=" + digest})) << game->Describe();
    ASSERT_TRUE(game->WaitForWindow() != nullptr) << game->Describe();
    // "Cannot Read File" is answered with its default, Cancel.
    ASSERT_TRUE(game->ClickUntil(320, 445, TestSupport::Boards::kMenu, -1)) << game->Describe();
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return MenuLines(ReadText(digest)) >= 3; })) << game->Describe();
    EXPECT_EQ(Hex(std::string(playerEncoded.begin(), playerEncoded.end())), MenuRecord(ReadText(digest)));
    // The user manager (the player's name, top left), closed with OK.
    ASSERT_TRUE(game->ClickTo(100, 40, TestSupport::Boards::kMenu, 1)) << game->Describe();
    game->Keep("held_list_user_manager");
    ASSERT_TRUE(game->ClickTo(330, 386, TestSupport::Boards::kMenu, 0)) << game->Describe();
    CloseHandle(hold);
    // EXIT, and OK on "Are You sure ?".
    ASSERT_TRUE(game->ClickTo(570, 428, TestSupport::Boards::kMenu, 1)) << game->Describe();
    game->Click(255, 276);
    EXPECT_EQ(0, game->Process().WaitForExit()) << game->Describe();

    EXPECT_EQ("[Cannot Read File] data\\profile.dat could not be read because another program is using it.\n"
              "\nChoose Retry to read it again (after closing the program that uses it), or Cancel to go on as Player. "
              "Nothing is written over it.\n"
              "[Cannot Save] data\\profile.dat is not saved: the game could not read it (another program is using it) "
              "and does not write over a file it has not read.\n"
              "\nThe game keeps what it could not save and tries again at the next save and when you quit.\n",
              game->Boxes());
    const std::map<std::string, std::string> after = files();
    for (const auto& file : before) {
        EXPECT_TRUE(after.count(file.first) == 1 && after.at(file.first) == file.second) << file.first;
    }
    EXPECT_EQ(before.size(), after.size());

    // The next start is Player's, with nothing to say.
    ASSERT_NO_FATAL_FAILURE(RunToMenuAndExit());
    EXPECT_EQ(Hex(std::string(playerEncoded.begin(), playerEncoded.end())), MenuRecord(ReadText(digest)));
    EXPECT_EQ("", game->Boxes());
}

}  // namespace

// [Pam, Quin] with Pam's file held at the start: the read box's Cancel goes
// on as Quin. The hold ends; the player goes to the Story map and back to
// the menu, whose reading of the list keeps Quin, with Quin's record. The
// exit leaves Quin first on the list, and every file as it was but that.
TEST_F(HeldPlayerFile, TheStartsCancelKeepsThePlayerItWentOnWith)
{
    using namespace GameScreenPoints;
    Garden::ProfileRecord pam, quin;
    pam.SetName("Pam");
    pam.money = 400;
    quin.SetName("Quin");
    quin.money = 800;
    const Garden::ProfileRecord::Bytes pamEncoded = pam.Encode(), quinEncoded = quin.Encode();
    const std::string pamBytes(pamEncoded.begin(), pamEncoded.end()), quinBytes(quinEncoded.begin(), quinEncoded.end());
    const auto listOf = [](const std::vector<std::string>& names) {
        const std::vector<uint8_t> bytes = Garden::EncodeList(names);
        return std::string(bytes.begin(), bytes.end());
    };
    std::ofstream(Data("Pam.pf"), std::ios::binary) << pamBytes;
    std::ofstream(Data("Quin.pf"), std::ios::binary) << quinBytes;
    std::ofstream(Data("profile.dat"), std::ios::binary) << listOf({"Pam", "Quin"});
    HANDLE hold = TestSupport::HoldWithoutSharing(Data("Pam.pf"));
    ASSERT_NE(INVALID_HANDLE_VALUE, hold);

    DeleteFileA(digest.c_str());
    ASSERT_TRUE(game->Start("", {"VELLAMOR_DIGEST=" + digest})) << game->Describe();
    ASSERT_TRUE(game->WaitForWindow() != nullptr) << game->Describe();
    ASSERT_TRUE(game->ClickUntil(kIntroBarX, kIntroBarY, TestSupport::Boards::kMenu, -1)) << game->Describe();
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return MenuLines(ReadText(digest)) >= 2; })) << game->Describe();
    EXPECT_EQ(Hex(quinBytes), MenuRecord(ReadText(digest)));
    EXPECT_EQ("[Cannot Read File] data\\Pam.pf could not be read because another program is using it.\n"
              "\nChoose Retry to read it again (after closing the program that uses it), or Cancel to go on as Quin. "
              "Nothing is written over it.\n",
              game->Boxes());
    CloseHandle(hold);

    // STORY, its opening page's PLAY, and MENU on the map: the menu comes up
    // again and reads the list.
    const int before = MenuLines(ReadText(digest));
    ASSERT_TRUE(game->ClickTo(kMenuStoryX, kMenuStoryY, TestSupport::Boards::kPages)) << game->Describe();
    ASSERT_TRUE(game->ClickTo(kOpeningPlayX, kOpeningPlayY, TestSupport::Boards::kMap)) << game->Describe();
    ASSERT_TRUE(game->ClickTo(kMapMenuX, kMapMenuY, TestSupport::Boards::kMenu)) << game->Describe();
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return MenuLines(ReadText(digest)) >= before + 2; })) << game->Describe();
    EXPECT_EQ(Hex(quinBytes), MenuRecord(ReadText(digest)));
    EXPECT_EQ(0, game->Close());

    EXPECT_EQ(listOf({"Quin", "Pam"}), ReadText(Data("profile.dat")));
    EXPECT_EQ(pamBytes, ReadText(Data("Pam.pf")));
    EXPECT_EQ(quinBytes, ReadText(Data("Quin.pf")));
}

// The only player deleted in the user manager: the name entry that cannot be
// cancelled. A name whose file another program holds: the read box says that
// Cancel leaves that player unadded, and after its Cancel the entry names the
// file, until the other program lets go. The entry's CANCEL asks the menu's
// quit question; that question's CANCEL asks for the name again, its OK ends
// the game. The held player's file is as it was.
TEST_F(HeldPlayerFile, TheForcedNameEntryTellsOfAHeldFileAndItsCancelQuits)
{
    Garden::ProfileRecord player;
    Garden::ProfileRecord mira;
    mira.SetName("Mira");
    mira.money = 1900;
    const Garden::ProfileRecord::Bytes playerEncoded = player.Encode();
    const Garden::ProfileRecord::Bytes miraEncoded = mira.Encode();
    const std::string miraBytes(miraEncoded.begin(), miraEncoded.end());
    const std::vector<uint8_t> list = Garden::EncodeList({"Player"});
    std::ofstream(Data("Player.pf"), std::ios::binary) << std::string(playerEncoded.begin(), playerEncoded.end());
    std::ofstream(Data("Mira.pf"), std::ios::binary) << miraBytes;
    std::ofstream(Data("profile.dat"), std::ios::binary) << std::string(list.begin(), list.end());
    DeleteFileA(Data("scores.dat").c_str());

    DeleteFileA(digest.c_str());
    ASSERT_TRUE(game->Start("", {"VELLAMOR_DIGEST=" + digest})) << game->Describe();
    ASSERT_TRUE(game->WaitForWindow() != nullptr) << game->Describe();
    ASSERT_TRUE(game->ClickUntil(320, 445, TestSupport::Boards::kMenu, -1)) << game->Describe();
    // The user manager (the player's name, top left); DELETE, and OK on
    // "Delete User".
    ASSERT_TRUE(game->ClickTo(100, 40, TestSupport::Boards::kMenu, 1)) << game->Describe();
    ASSERT_TRUE(game->ClickTo(395, 336, TestSupport::Boards::kMenu, 2)) << game->Describe();
    // From here the name entry's cursor blinks: the steps wait for updates.
    const auto step = [&](int x, int y) {
        game->Click(x, y);
        return game->WaitForUpdates(TestSupport::GameWindow::kStoodUpdates);
    };
    const auto dialogs = [&] {
        TestSupport::GameState s;
        return game->State(s) ? s.dialogs : -1;
    };
    ASSERT_TRUE(step(255, 276)) << game->Describe();
    EXPECT_FALSE(fs::exists(Data("Player.pf")));
    ASSERT_EQ(2, dialogs()) << game->Describe();

    // "Mira", typed a character at a time, while her file is held; the read
    // box takes its default answer, Cancel.
    HANDLE hold = TestSupport::HoldWithoutSharing(Data("Mira.pf"));
    ASSERT_NE(INVALID_HANDLE_VALUE, hold);
    for (char c : std::string("Mira")) {
        PostMessageA(game->Window(), WM_CHAR, WPARAM(c), 0);
        ASSERT_TRUE(game->WaitForUpdates(12)) << game->Describe();
    }
    ASSERT_TRUE(step(255, 276)) << game->Describe();
    EXPECT_EQ("[Cannot Read File] data\\Mira.pf could not be read because another program is using it.\n"
              "\nChoose Retry to read it again (after closing the program that uses it), or Cancel, and Mira is not "
              "added. Nothing is written over it.\n",
              game->Boxes());
    ASSERT_EQ(2, dialogs()) << game->Describe();
    // The entry naming the held file, and once let go without it, to be
    // looked at (the field's cursor blinks: no picture stands still).
    const auto keep = [&](const std::string& name) {
        if (auto picture = TestSupport::Capture(game->Window()))
            Kite::ImageLib::WritePng(WorkFolder() + "\\" + name + ".png", picture.get());
    };
    keep("held_forced_entry_note");
    CloseHandle(hold);
    ASSERT_TRUE(game->WaitForUpdates(TestSupport::GameWindow::kStoodUpdates)) << game->Describe();
    keep("held_forced_entry_let_go");

    // CANCEL, then the quit question's CANCEL: the name entry again.
    ASSERT_TRUE(step(385, 276)) << game->Describe();
    ASSERT_EQ(2, dialogs()) << game->Describe();
    ASSERT_TRUE(step(385, 276)) << game->Describe();
    ASSERT_EQ(2, dialogs()) << game->Describe();
    // CANCEL, then the quit question's OK: the game ends.
    ASSERT_TRUE(step(385, 276)) << game->Describe();
    game->Click(255, 276);
    EXPECT_EQ(0, game->Process().WaitForExit()) << game->Describe();
    EXPECT_EQ(miraBytes, ReadText(Data("Mira.pf")));
}
