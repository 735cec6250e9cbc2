// A process killed at any moment while it saves the player files leaves every
// file whole: the player list, each listed player's record and the score
// tables all load, with their exact sizes.
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/support/Waiting.h"

#include "game/shell/players/ProfileManager.h"
#include "game/shell/players/ScoreTable.h"

#include <gtest/gtest.h>

#include <filesystem>

using TestSupport::WinPath;
using TestSupport::WorkFolder;

namespace {

// What a killed writer left in folder must load whole.
void ExpectWholeFiles(const std::string& folder, int round)
{
    Garden::ProfileManager players(folder);
    ASSERT_TRUE(players.LoadList()) << "round " << round;
    const int count = players.GetUserCount();
    EXPECT_GE(count, 1) << "round " << round;
    EXPECT_LE(count, 6) << "round " << round;
    EXPECT_EQ(std::uintmax_t(4 + 7 * count), std::filesystem::file_size(folder + "profile.dat")) << "round " << round;
    for (const std::string& name : players.GetNames()) {
        EXPECT_EQ(40u, std::filesystem::file_size(Garden::PlayerFilePath(folder, name))) << name << " round " << round;
        Garden::ProfileRecord record;
        EXPECT_TRUE(record.Load(Garden::PlayerFilePath(folder, name))) << name << " round " << round;
        EXPECT_EQ(name, record.GetName()) << "round " << round;
    }
    Garden::ScoreTable scores(folder + "scores.dat");
    ASSERT_TRUE(scores.Load()) << "round " << round;
    const int entries = scores.GetCount(true) + scores.GetCount(false);
    EXPECT_GE(entries, 1);
    EXPECT_EQ(std::uintmax_t(8 + 16 * entries), std::filesystem::file_size(folder + "scores.dat")) << "round " << round;
}

TEST(PlayerFilesKilled, EveryFileLoadsAfterAKillMidSave)
{
    const std::string dir = WorkFolder() + "\\killed";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string folder = dir + "\\";
    const std::string exe = WinPath(WRITER_EXE);

    // A first run that has written every file at least once.
    {
        TestSupport::TestProcess writer;
        ASSERT_TRUE(writer.Start("\"" + exe + "\" \"" + dir + "\"", dir));
        ASSERT_TRUE(TestSupport::WaitUntil([&] {
            return std::filesystem::exists(folder + "scores.dat") && std::filesystem::exists(folder + "profile.dat");
        }));
        Sleep(100);
        writer.Kill();
    }
    ExpectWholeFiles(folder, -1);

    // Then kills at scattered moments of the save loop.
    for (int round = 0; round < 12; ++round) {
        TestSupport::TestProcess writer;
        ASSERT_TRUE(writer.Start("\"" + exe + "\" \"" + dir + "\"", dir));
        Sleep(60 + (round * 53) % 240);
        ASSERT_TRUE(writer.Running()) << "the writer stopped by itself";
        writer.Kill();
        ExpectWholeFiles(folder, round);
    }
}

}  // namespace
