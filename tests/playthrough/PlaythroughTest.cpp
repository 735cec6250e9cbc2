// The real game, started as a player starts it, with a player file that has
// reached the level: the intro and the menu clicked through, the level chosen
// on the garden map and played to a win by the scripted player through the
// game's window. The win is checked as the game keeps it: the board's result,
// the goals met on the field, and the player file written after the level
// (money and the next level or garden open), and the result entered in the
// score table by the level's statistics screen. Pictures of each level in play
// are kept per run of the test program, in pictures\<run>\play_<level>_*.png
// of the test's folder (<run> as TestSupport::RunName gives it, the name of a
// failed test's evidence folder too); the newest ten runs' folders stay.
//
// The test command plays Story levels 1 and 10 and the first Survive garden;
// with VELLAMOR_PLAYTHROUGH_ALL set (tools/playthrough.sh) Story levels 20,
// 30 and 43 are played too.
#include "tests/playthrough/RealPlayer.h"
#include "tests/support/Evidence.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

using namespace Playthrough;
using TestSupport::WorkFolder;
namespace Boards = TestSupport::Boards;

namespace {

// Runs whose pictures stay.
const size_t kKeptRuns = 10;

// This run's picture folder, made at the first call; the oldest runs' folders
// go then, so that the newest kKeptRuns stay (their names begin with the date
// and time).
std::string PictureFolder()
{
    namespace fs = std::filesystem;
    static const std::string sFolder = [] {
        const fs::path all = fs::path(WorkFolder()) / "pictures";
        const fs::path mine = all / TestSupport::RunName();
        fs::create_directories(mine);
        std::vector<fs::path> runs;
        for (const auto& entry : fs::directory_iterator(all))
            if (entry.is_directory())
                runs.push_back(entry.path());
        std::sort(runs.begin(), runs.end());
        std::error_code ignored;
        for (size_t i = 0; i + kKeptRuns < runs.size(); ++i)
            fs::remove_all(runs[i], ignored);
        return mine.string();
    }();
    return sFolder;
}

bool PlayAll()
{
    const char* all = std::getenv("VELLAMOR_PLAYTHROUGH_ALL");
    return all && *all;
}

RunResult Play(bool survive, int level)
{
    RunSettings settings;
    settings.survive = survive;
    settings.level = level;
    const std::string name = std::string(survive ? "survive" : "story") + std::to_string(level);
    settings.folder = WorkFolder() + "\\run_" + name;
    settings.gameFolder = GAME_FOLDER;
    settings.pictureBase = PictureFolder() + "\\play_" + name;
    RealPlayer player(settings);
    RunResult r = player.Run();
    std::printf("%s: won %d, %d field ticks (%.1f game s) in %d updates, %.1f s of play, %.1f s in all, "
                "%d clicks, %d help popups, %d pauses, then %s, money %d, goals",
                name.c_str(), r.won ? 1 : 0, r.levelTicks, r.levelTicks / 60.0, r.updates, r.seconds, r.totalSeconds,
                r.clicks, r.helps, r.pauses, r.afterScreen.c_str(), r.last.money);
    for (int k = 1; k <= 4; ++k)
        std::printf(" %d/%d", r.last.picked[k], r.last.goal[k]);
    std::printf("\n");
    return r;
}

// What every won level shows, whatever its mode.
void ExpectWon(const RunResult& r)
{
    ASSERT_TRUE(r.started);
    EXPECT_EQ("", r.failure);
    ASSERT_TRUE(r.reachedLevel);
    ASSERT_TRUE(r.ended);
    EXPECT_TRUE(r.won);
    // The goals as the field counts them.
    for (int k = 1; k <= 4; ++k)
        EXPECT_GE(r.last.picked[k], r.last.goal[k]) << "fruit kind " << k;
    EXPECT_GT(r.last.money, 0);
    EXPECT_GT(r.clicks, 0);
    ASSERT_TRUE(r.recordWritten);
    // The level's money went into the player's purse.
    EXPECT_EQ(r.before.money + r.last.money, r.after.money);
    EXPECT_TRUE(r.scoreEntered);
    EXPECT_EQ("", r.boxes);
}

void StoryWin(int level)
{
    const RunResult r = Play(false, level);
    ExpectWon(r);
    const int index = level - 1;
    EXPECT_EQ(level, r.scoreLevel);
    EXPECT_EQ(index, r.before.storyReached);
    if (index < 42) {
        // The next level is open and chosen, and the board goes on to it.
        EXPECT_EQ(index + 1, r.after.storyReached);
        EXPECT_EQ(index + 1, r.after.storyLevel);
        EXPECT_EQ(Boards::kStoryLevel, r.afterScreen);
        EXPECT_EQ(level + 1, r.afterLevel);
    } else {
        // The last level: nothing further to open; the game leaves the board.
        EXPECT_EQ(42, r.after.storyReached);
        EXPECT_NE("", r.afterScreen);
    }
}

}  // namespace

TEST(StoryOne, WonThroughTheRealGame)
{
    StoryWin(1);
}

TEST(StoryTen, WonThroughTheRealGame)
{
    StoryWin(10);
}

TEST(StoryLater, WonThroughTheRealGame)
{
    if (!PlayAll())
        GTEST_SKIP() << "set VELLAMOR_PLAYTHROUGH_ALL (tools/playthrough.sh)";
    for (int level : {20, 30, 43}) {
        SCOPED_TRACE(level);
        StoryWin(level);
    }
}

TEST(SurviveGranny, WonThroughTheRealGame)
{
    const RunResult r = Play(true, 1);
    ExpectWon(r);
    // Lake is bought: the next Survive garden opens and is chosen on the map
    // the game goes back to.
    EXPECT_EQ(0, r.before.surviveReached);
    EXPECT_EQ(1, r.after.surviveReached);
    EXPECT_EQ(1, r.after.surviveGarden);
    EXPECT_EQ(Boards::kMap, r.afterScreen);
}
