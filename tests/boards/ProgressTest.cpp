// Level start from the player's record and the progress a won level writes.
#include "game/boards/Progress.h"
#include "tests/boards/BoardTestSupport.h"

#include <gtest/gtest.h>

using namespace Garden;
using BoardTest::FakeShell;

namespace {

// Makes a record with the first boughtUpTo gardens marked as bought; 0 marks none. Bought gardens
// are numbered from 1, which is the Lake, as Granny needs no purchase.
ProfileRecord Record(int current, int highest, int boughtUpTo)
{
    ProfileRecord r;
    r.storyLevel = current;
    r.storyReached = highest;
    for (int garden = 1; garden <= boughtUpTo; ++garden)
        r.SetGardenBought(garden, true);
    return r;
}

}  // namespace

// The record counts from zero: storyLevel 5 means that level 6 is being played. Winning it with
// the Lake locked raises the highest level to 6 but holds the current one at 5, and the story does
// not continue. With the Lake bought, both become 6.
TEST(StoryProgress, WonLevelsMoveTheRecordWithinTheBoughtGardens)
{
    struct Row
    {
        const char* what;
        int current, highest, bought;
        int wantCurrent, wantHighest;
        bool completed, continues;
    };
    // Three rows mark the edges. A replay moves the current level from 2 to 3 and leaves the
    // highest at 10. Level 43 is the last, so both values stay at 42. A current level of 9 with a
    // highest of 7 is pulled back to the frontier before the win counts, giving 8 and 8.
    const Row rows[] = {
        {"fresh player wins level 1", 0, 0, 0, 1, 1, false, true},
        {"level 6 won, Lake locked", 5, 5, 0, 5, 6, false, false},
        {"level 6 won, Lake bought", 5, 5, 1, 6, 6, false, true},
        {"last Forest level, Castle locked", 20, 20, 2, 20, 21, false, false},
        {"level 6 again while Lake is locked", 5, 6, 0, 5, 6, false, false},
        {"replay of level 3, all bought", 2, 10, 5, 3, 10, false, true},
        {"level 43 at the frontier", 42, 42, 5, 42, 42, true, true},
        {"record past the frontier", 9, 7, 5, 8, 8, false, true},
    };
    for (const Row& row : rows) {
        ProfileRecord r = Record(row.current, row.highest, row.bought);
        const ProgressOutcome outcome = ApplyStoryWin(r, 0);
        EXPECT_EQ(r.storyLevel, row.wantCurrent) << row.what;
        EXPECT_EQ(r.storyReached, row.wantHighest) << row.what;
        EXPECT_EQ(outcome.gameCompleted, row.completed ? GAME_COMPLETED : -1) << row.what;
        EXPECT_EQ(outcome.mapMessage, -1) << row.what;
        EXPECT_EQ(StoryContinues(r), row.continues) << row.what;
    }
}

TEST(StoryProgress, MoneyStopsAtTheLimit)
{
    // The left pair is the money held and the prize, and the right pair starts with the expected
    // sum. For example, 999990 plus 50 would be 1000040 and is cut to 999999. Near the int32 limit
    // the cap has to be applied without first overflowing the addition.
    const std::pair<int, int> cases[][2] = {
        {{1000, 250}, {1250, 0}},
        {{999990, 50}, {999999, 0}},
        {{500, 0}, {500, 0}},
        // A file holding money near the int32 limit: capped, not wrapped round.
        {{2147483647 - 10, 50}, {999999, 0}},
        {{2147483647, 999999}, {999999, 0}},
    };
    for (const auto& c : cases) {
        ProfileRecord r = Record(0, 0, 0);
        r.money = c[0].first;
        ApplyStoryWin(r, c[0].second);
        EXPECT_EQ(r.money, c[1].first);
        // A second fresh record, so the survive prize is not added on top of the story prize.
        ProfileRecord s = Record(0, 0, 0);
        s.money = c[0].first;
        ApplySurviveWin(s, c[0].second);
        EXPECT_EQ(s.money, c[1].first);
    }
}

// Survive gardens also count from zero, Granny being 0 and City 5. A win moves on when the next
// garden is bought, and the highest garden rises only when the win was at the frontier.
TEST(SurviveProgress, GardensOpenWhenTheNextOneIsBought)
{
    struct Row
    {
        const char* what;
        int current, highest, bought;
        int wantCurrent, wantHighest, mapMessage;
        bool completed;
    };
    // Granny replayed with a highest garden of 3 moves the current one to 1 and keeps the 3. The
    // Lake replayed without the Forest stays at 1, yet still reports a replay. Winning the City
    // completes the game and changes neither number.
    const Row rows[] = {
        {"Granny won, Lake bought", 0, 0, 1, 1, 1, MAP_MESSAGE_NEW_GARDEN, false},
        {"Granny won, Lake not bought", 0, 0, 0, 0, 0, MAP_MESSAGE_NOT_BOUGHT, false},
        {"Lake won, Forest bought", 1, 1, 2, 2, 2, MAP_MESSAGE_NEW_GARDEN, false},
        {"City won", 5, 5, 5, 5, 5, MAP_MESSAGE_NOT_BOUGHT, true},
        {"Granny replayed", 0, 3, 5, 1, 3, MAP_MESSAGE_REPLAYED, false},
        {"Lake replayed, Forest not bought", 1, 3, 1, 1, 3, MAP_MESSAGE_REPLAYED, false},
    };
    for (const Row& row : rows) {
        // The story fields stay at zero; the survive fields are set by hand because the helper
        // does not fill them.
        ProfileRecord r = Record(0, 0, row.bought);
        r.surviveGarden = row.current;
        r.surviveReached = row.highest;
        const ProgressOutcome outcome = ApplySurviveWin(r, 0);
        EXPECT_EQ(r.surviveGarden, row.wantCurrent) << row.what;
        EXPECT_EQ(r.surviveReached, row.wantHighest) << row.what;
        EXPECT_EQ(outcome.mapMessage, row.mapMessage) << row.what;
        EXPECT_EQ(outcome.gameCompleted, row.completed ? GAME_COMPLETED : -1) << row.what;
    }
}

// The art level is the next story level, held inside the chosen garden. In garden 3 a highest
// level of 15 gives 16. Too little progress gives the garden's first level, so garden 2 with 3
// gives 7. Too much stops at an upper bound, so garden 2 with 40 gives 12. Gardens 0 and 7 do not
// exist and give 1.
TEST(SurviveProgress, ArtLevelFollowsTheStoryProgressInsideTheGarden)
{
    const int cases[][3] = {
        // garden, highest Story level, art level
        {1, 0, 1},  {1, 10, 5},  {2, 3, 7},   {2, 40, 12}, {3, 15, 16}, {3, 42, 19},
        {4, 0, 22}, {5, 42, 32}, {6, 20, 36}, {6, 42, 43}, {0, 5, 1},   {7, 5, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SurviveArtLevel(c[0], c[1]), c[2]) << "garden " << c[0] << " highest " << c[1];
}

// GoogleTest builds a new fixture for each test, so the shell starts fresh, and the fixed seed
// makes random choices repeat from run to run.
class LevelStart : public ::testing::Test
{
protected:
    void SetUp() override { Kite::SRand(5); }
    FakeShell shell;
};

TEST_F(LevelStart, StoryStartsTheRecordsNextLevelWithItsPictures)
{
    shell.record.storyLevel = 10;
    shell.record.storyReached = 10;
    shell.record.easyMode = 1;
    // Set to true beforehand so that the check below can tell a flag that was cleared from one
    // that was never set. It is static and outlives the board.
    PlayBoard::sStoryExitDialog = true;
    BoardStory board(&shell);
    board.SetLoadPause(0);
    ASSERT_TRUE(board.StartLevel(10));
    EXPECT_EQ(board.GetField().GetLevel(), 11);
    EXPECT_FALSE(board.GetField().IsSurviveMode());
    EXPECT_TRUE(IsEasyLevels());
    EXPECT_FALSE(PlayBoard::sStoryExitDialog);
    // The field refers to the art object inside the board and holds no copy, so the pointer is
    // good only while the board lives.
    EXPECT_EQ(board.GetField().GetArt().table, &board.GetArt());
    EXPECT_TRUE(board.GetField().GetArt().hasAmbient) << "the frog of level 11";
    EXPECT_EQ(shell.loadingSteps, PlayBoard::LOADING_STEPS);
    EXPECT_EQ(shell.cursors.back(), 0);
    EXPECT_NE(std::find(shell.loads.begin(), shell.loads.end(), "images/lake_3"), shell.loads.end());
    EXPECT_TRUE(shell.errors.empty());
    EXPECT_TRUE(shell.popups.empty());
    // The easy setting is global, so it is put back for the tests that follow.
    SetEasyLevels(false);
}

TEST_F(LevelStart, SurviveShowsTheDecorationsEarnedInStory)
{
    for (int highest : {3, 40}) {
        // Both passes share the fixture's shell, so lake pictures from the first would otherwise
        // be found in the second.
        shell.loads.clear();
        shell.record.storyReached = highest;
        BoardSurvive board(&shell);
        board.SetLoadPause(0);
        ASSERT_TRUE(board.StartLevel(1));
        // The field keeps the number of the garden, 2, while the story progress affects the
        // pictures alone.
        EXPECT_EQ(board.GetField().GetLevel(), 2);
        EXPECT_TRUE(board.GetField().IsSurviveMode());
        const bool layers = std::find(shell.loads.begin(), shell.loads.end(), "images/lake_2") != shell.loads.end();
        EXPECT_EQ(layers, highest == 40) << "art level 7 has none, 12 all four";
        EXPECT_NE(std::find(shell.loads.begin(), shell.loads.end(), "images/lake"), shell.loads.end());
    }
}

TEST_F(LevelStart, FailuresEndTheProgramOrStopTheStart)
{
    struct Row
    {
        bool survive;
        int recordLevel;
        const char* missing;
        bool result;
        const char* error;
    };
    // Records 60 and 9 lie beyond the last story level and the last survive garden, so the start
    // fails on the number itself. The remaining rows fail on a picture.
    const Row rows[] = {
        {false, 60, "", false, "Failed to load game level. (exit)"},
        {true, 9, "", false, "Failed to load game level. (exit)"},
        {false, 0, "images/help_panel", false, "Failed to initialize game level. (exit)"},
        {true, 0, "images/help_panel", false, "Failed to initializa game level. (exit)"},
        // A garden picture stops the start quietly, without the field's art.
        {false, 0, "images/granny", false, ""},
    };
    for (const Row& row : rows) {
        FakeShell fresh;
        fresh.missing.insert(row.missing);
        std::unique_ptr<PlayBoard> board;
        if (row.survive)
            board.reset(new BoardSurvive(&fresh));
        else
            board.reset(new BoardStory(&fresh));
        board->SetLoadPause(0);
        EXPECT_EQ(board->StartLevel(row.recordLevel), row.result);
        // Builds a list of one message, or an empty list when the row expects none, so an
        // unexpected extra error fails too.
        EXPECT_EQ(fresh.errors, std::vector<std::string>(*row.error ? 1 : 0, row.error)) << row.missing;
        EXPECT_EQ(board->GetField().GetArt().table, nullptr);
    }
}

TEST_F(LevelStart, AWonStoryLevelGoesOnToTheNextOnTheSameBoard)
{
    shell.record.storyLevel = 0;
    shell.record.storyReached = 5;
    BoardStory board(&shell);
    board.SetLoadPause(0);
    ASSERT_TRUE(board.StartLevel(0));
    // With the four goals at zero and the time at 1, the level can be won without any play.
    for (int kind = 1; kind <= 4; ++kind)
        board.GetField().SetGoal(kind, 0);
    board.GetField().SetLevelTime(1);
    // These 636 updates carry the board from the win to the statistics screen, which the next
    // check confirms before its phase pointer is used.
    for (int i = 0; i < 60 + 255 + 321; ++i)
        board.Update();
    ASSERT_EQ(shell.statisticsOpened, 1);
    EXPECT_EQ(shell.record.storyLevel, 1);
    // Taken as a baseline; an equal count later shows that the next level did not load the common
    // set again.
    const size_t commonLoads = std::count(shell.loads.begin(), shell.loads.end(), "images/help_panel");

    *shell.statisticsPhase = PHASE_STATS_CLOSED;
    // The change takes two updates: this one turns the closed statistics into the next-level
    // phase, and the second starts level 2.
    board.Update();
    EXPECT_EQ(board.GetPhase(), PHASE_NEXT_LEVEL);
    // Emptied between the two updates, so the log holds just the music of the level start.
    shell.music.clear();
    board.Update();
    EXPECT_EQ(board.GetPhase(), PHASE_PLAY);
    EXPECT_EQ(board.GetField().GetLevel(), 2);
    EXPECT_FALSE(board.IsLevelEnded());
    EXPECT_EQ(board.GetLeftCurtainX(), PlayBoard::LEFT_CURTAIN_START);
    EXPECT_EQ(std::count(shell.loads.begin(), shell.loads.end(), "images/help_panel"), commonLoads)
        << "the common pictures stay";
    // The size is checked fatally because the next lines index both entries.
    ASSERT_EQ(shell.music.size(), 2u);
    EXPECT_EQ(shell.music[0], "stop all");
    // The tune is one of three, so the test accepts any of them and does not depend on the seed.
    EXPECT_TRUE(shell.music[1] == "play 4 loop" || shell.music[1] == "play 5 loop" || shell.music[1] == "play 6 loop")
        << shell.music[1];
    EXPECT_TRUE(shell.transitions.empty());
    // The new level runs with the play cursors again.
    board.MouseMove(300, 100);
    EXPECT_EQ(board.GetField().GetPointerX(), 300);
}
