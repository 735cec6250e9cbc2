// Pictures of the real boards with the game's own art: every garden by day and
// by night, a Survive wave, the pause, help and exit-question phases and the
// level's end. Each is saved beside the test program and compared with its
// reference in tests/boards/reference (VELLAMOR_UPDATE_REFERENCES=1 rewrites
// them; look at every new one before committing it).
#include "tests/boards/BoardTestSupport.h"

#include <gtest/gtest.h>

using namespace Garden;
using BoardTest::CompareWithReference;
using BoardTest::DrawBoard;
using BoardTest::FakeShell;

namespace {

// Runs the board for the given number of updates.
void RunUpdates(PlayBoard& board, int updates)
{
    for (int i = 0; i < updates; ++i)
        board.Update();
}

struct GardenShot
{
    int garden;
    int level;  // a later level of the garden, with its decorations
};

const GardenShot kGardens[] = {{1, 5}, {2, 12}, {3, 20}, {4, 27}, {5, 33}, {6, 42}};

class BoardPictures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Kite::SRand(7);
        GameField::SetGoldRollCounter(0);
        shell.record.storyReached = 42;
        shell.record.storyLevel = 0;
        for (int garden = 1; garden <= 5; ++garden)
            shell.record.SetGardenBought(garden, true);
    }

    // A Story board on a level, some seconds into play.
    std::unique_ptr<BoardStory> StoryAt(int level, int seconds)
    {
        shell.record.storyLevel = level - 1;
        std::unique_ptr<BoardStory> board(new BoardStory(&shell));
        board->SetLoadPause(0);
        EXPECT_TRUE(board->StartLevel(level - 1));
        RunUpdates(*board, seconds * 60);
        return board;
    }

    FakeShell shell;
};

}  // namespace

TEST_F(BoardPictures, EveryGardenByDayAndByNight)
{
    for (const GardenShot& shot : kGardens) {
        for (bool day : {true, false}) {
            Kite::SRand(11 + shot.level);
            std::unique_ptr<BoardStory> board = StoryAt(shot.level, 0);
            board->GetField().SetDay(day);
            ASSERT_TRUE(day ? board->GetArt().LoadDaySky() : board->GetArt().LoadNightSky());
            RunUpdates(*board, 25 * 60);
            auto screen = DrawBoard(*board);
            const std::string name = "garden" + std::to_string(shot.garden) + (day ? "_day" : "_night");
            EXPECT_EQ(CompareWithReference(screen.get(), name), "") << name;
        }
    }
}

TEST_F(BoardPictures, SurviveWaveWithItsBanner)
{
    shell.record.surviveGarden = 2;
    shell.record.surviveReached = 2;
    BoardSurvive board(&shell);
    board.SetLoadPause(0);
    ASSERT_TRUE(board.StartLevel(2));
    // On to the second wave, with its banner resting at the top.
    int updates = 0;
    while ((board.GetField().GetWave() < 2 || board.GetField().GetBanner().state != Banner::SHOWING) &&
           updates < 300 * 60) {
        board.Update();
        ++updates;
    }
    ASSERT_EQ(board.GetField().GetBanner().state, Banner::SHOWING);
    auto screen = DrawBoard(board);
    EXPECT_EQ(CompareWithReference(screen.get(), "survive_wave"), "");
}

TEST_F(BoardPictures, PauseHelpAndExitQuestion)
{
    std::unique_ptr<BoardStory> board = StoryAt(3, 12);

    board->KeyDown(KEY_PAUSE_SPACE);
    ASSERT_EQ(board->GetPhase(), PHASE_PAUSED);
    auto paused = DrawBoard(*board);
    EXPECT_EQ(CompareWithReference(paused.get(), "phase_paused"), "");
    board->MouseDown(300, 200, 1);

    board->ShowHelp(101);
    ASSERT_EQ(board->GetPhase(), PHASE_IDLE);
    auto help = DrawBoard(*board);
    EXPECT_EQ(CompareWithReference(help.get(), "phase_help"), "");
    *board->GetPhasePointer() = PHASE_RESUME;
    board->Update();

    // The question over the board, as the widget manager draws them.
    shell.mManager.AddWidget(board.get());
    board->GetField().SetRequest(REQUEST_EXIT_DIALOG);
    board->Update();
    ASSERT_TRUE(board->IsExitDialogUp());
    // The dialog takes the focus: the board turns paused but keeps showing the garden.
    board->LostFocus();
    auto question = BoardTest::MakeScreen();
    shell.mManager.SetScreenImage(question.get());
    shell.mManager.DrawScreen();
    shell.mManager.SetScreenImage(nullptr);
    shell.mManager.RemoveWidget(shell.dialog.get());
    shell.mManager.RemoveWidget(board.get());
    EXPECT_EQ(CompareWithReference(question.get(), "phase_exit_question"), "");
}

TEST_F(BoardPictures, LevelEndFadeAndCurtains)
{
    std::unique_ptr<BoardStory> board = StoryAt(1, 10);
    board->GetField().SetLevelTime(1);
    RunUpdates(*board, 60);  // the last second runs out
    ASSERT_TRUE(board->IsLevelEnded());
    ASSERT_FALSE(board->IsLevelWon());
    RunUpdates(*board, 127);
    auto fading = DrawBoard(*board);
    EXPECT_EQ(CompareWithReference(fading.get(), "level_end_fading"), "");
    RunUpdates(*board, 129 + 200);
    ASSERT_EQ(board->GetPhase(), PHASE_LEVEL_OVER);
    auto curtains = DrawBoard(*board);
    EXPECT_EQ(CompareWithReference(curtains.get(), "level_end_curtains"), "");
}

TEST_F(BoardPictures, LevelCompletedBanner)
{
    std::unique_ptr<BoardStory> board = StoryAt(16, 10);
    for (int kind = 1; kind <= 4; ++kind)
        board->GetField().SetGoal(kind, 0);
    board->GetField().SetLevelTime(1);
    RunUpdates(*board, 60 + 255);
    ASSERT_TRUE(board->IsLevelWon());
    auto screen = DrawBoard(*board);
    EXPECT_EQ(CompareWithReference(screen.get(), "level_completed"), "");
}

TEST_F(BoardPictures, LevelBannerSlidingIn)
{
    std::unique_ptr<BoardStory> board = StoryAt(9, 0);
    int updates = 0;
    auto halfway = [&] {
        const Banner& banner = board->GetField().GetBanner();
        return banner.state == Banner::SLIDING_DOWN && banner.y >= -26;
    };
    while (!halfway() && updates < 120 * 60) {
        board->Update();
        ++updates;
    }
    ASSERT_EQ(board->GetField().GetBanner().state, Banner::SLIDING_DOWN);
    auto sliding = DrawBoard(*board);
    EXPECT_EQ(CompareWithReference(sliding.get(), "banner_sliding"), "");
}
