// The boards' phase machine driven through a fake shell: the level's end,
// the curtains, pause, help, the exit question, statistics, leaving, focus.
#include "tests/boards/BoardTestSupport.h"
#include "tests/play/PlayTestSupport.h"

#include <gtest/gtest.h>

using namespace Garden;
using BoardTest::FakeShell;

namespace {

// The pause button of the panel.
const int kPauseX = 600, kPauseY = 430;

// Each test gets its own fixture, so the shell's record and call lists start fresh. Boards are
// built on a pointer to the shell and report to it; tests drive them with updates and input, then
// read the phase and the recorded calls. Several tests also answer a dialog by writing a phase
// value straight into the board.
class BoardFlow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The seed is set before a board exists, so random choices drawn from this generator
        // repeat from run to run.
        Kite::SRand(3);
        // A player replaying the first level and garden: no help popups unless a test asks.
        shell.record.storyReached = 5;
        shell.record.surviveReached = 3;
    }

    // A board on its first level (Story level 1 / Survive garden 1), started.
    std::unique_ptr<PlayBoard> Start(bool survive)
    {
        std::unique_ptr<PlayBoard> board;
        if (survive)
            board.reset(new BoardSurvive(&shell));
        else
            board.reset(new BoardStory(&shell));
        // Set before StartLevel so that no loading wait shifts the update counts the tests rely
        // on.
        board->SetLoadPause(0);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed start is
        // reported but the test goes on with the board.
        EXPECT_TRUE(board->StartLevel(0));
        // Drops what the start itself recorded, so tests can compare whole lists. Transitions,
        // saves, help ids and the map message are not reset here; a test that starts several
        // boards must clear those itself or look only at the last entry.
        shell.samples.clear();
        shell.music.clear();
        shell.cursors.clear();
        return board;
    }

    // Updates until the level has ended; the number of updates it took.
    int RunToLevelEnd(PlayBoard& board)
    {
        // Stops right after the update in which the level ends, so the first tick of the end has
        // already run and the end counter stands at 1. The limit keeps a board that never ends
        // from hanging the test; the caller's next checks then fail instead.
        int n = 0;
        while (!board.IsLevelEnded() && n < 100000) {
            board.Update();
            ++n;
        }
        return n;
    }

    // Counts calls, not game time: updates given to a paused or idle board count too, which is how
    // tests show that such a board stands still.
    static void Run(PlayBoard& board, int updates)
    {
        for (int i = 0; i < updates; ++i)
            board.Update();
    }

    // Must outlive the boards, which keep using its address. Tests hold their boards in local
    // pointers, so these are gone before the fixture is destroyed.
    FakeShell shell;
};

}  // namespace

TEST_F(BoardFlow, TheFirstSecondTakesSixtyUpdates)
{
    // Checks both sides of the boundary: 59 updates leave the clock alone and the 60th takes one
    // second off.
    auto board = Start(false);
    const int seconds = board->GetField().GetSecondsLeft();
    Run(*board, 59);
    EXPECT_EQ(board->GetField().GetSecondsLeft(), seconds);
    board->Update();
    EXPECT_EQ(board->GetField().GetSecondsLeft(), seconds - 1);
}

TEST_F(BoardFlow, LevelEndFadesForTwoHundredFiftyFiveTicksThenLevelOver)
{
    for (bool survive : {false, true}) {
        auto board = Start(survive);
        // A goal of 1000 cannot be met in the two seconds given, so the result is a loss on both
        // boards.
        board->GetField().SetGoal(KIND_APPLE, 1000);
        board->GetField().SetLevelTime(2);
        Run(*board, 60);
        // After 60 updates one of the two seconds is left. The broom's loop is entered as playing
        // while the level still runs, so its absence later is the work of the level's end.
        shell.playing = {MUSIC_BROOM};
        shell.music.clear();
        shell.cursors.clear();
        RunToLevelEnd(*board);
        // The first tick of the end: the result is taken, the music changes.
        EXPECT_EQ(board->GetEndCounter(), 1);
        EXPECT_FALSE(board->IsLevelWon());
        EXPECT_EQ(shell.music, (std::vector<std::string>{"stop all", "play 2 once"}));
        EXPECT_EQ(shell.playing, std::set<int>{MUSIC_GAME_OVER}) << "the broom's loop ends with the level";
        ASSERT_FALSE(shell.cursors.empty());
        EXPECT_EQ(shell.cursors.back(), 0);

        // Clicks no longer reach the field (the pause button does nothing).
        board->MouseDown(kPauseX, kPauseY, 1);
        EXPECT_NE(board->GetField().GetRequest(), REQUEST_PAUSE);
        const int pointerX = board->GetField().GetPointerX();
        board->MouseDrag(333, 200);
        // Comparing with survive tests both boards in one line: x must become 333 on a Survive
        // board and must not on a Story board.
        EXPECT_EQ(board->GetField().GetPointerX() == 333, survive) << "Survive drags still reach the field";
        (void)pointerX;

        // The end counter is already 1, so 254 more updates bring it to 255, the last tick before
        // the phase changes.
        Run(*board, 254);
        EXPECT_EQ(board->GetEndCounter(), 255);
        EXPECT_EQ(board->GetPhase(), PHASE_PLAY);
        EXPECT_FALSE(board->AreStatisticsShown());
        board->Update();  // the 256th tick of the end
        EXPECT_EQ(board->GetPhase(), PHASE_LEVEL_OVER);
        EXPECT_TRUE(board->AreStatisticsShown());
    }
}

TEST_F(BoardFlow, StoryAlsoEndsWhenTheTimelineEndsTheLevelEarly)
{
    auto board = Start(false);
    board->GetField().AddTimelineEvent(2, 0);
    Run(*board, 3 * 60);
    // Time is still left, so the end that follows cannot come from the clock running out.
    EXPECT_GT(board->GetField().GetSecondsLeft(), 0);
    EXPECT_TRUE(board->IsLevelEnded());
    // Enough for the fade wherever in the first 180 updates the level ended. Even if it ended on
    // the first, 480 - 256 = 224 updates go to the curtains, fewer than the 320 they need, so the
    // phase is still the level-over one.
    Run(*board, 300);
    EXPECT_EQ(board->GetPhase(), PHASE_LEVEL_OVER) << "no soft-lock";
}

TEST_F(BoardFlow, CurtainsCloseForThreeHundredTwentyTicksThenTheRecordAndStatistics)
{
    auto board = Start(false);
    for (int kind = 1; kind <= 4; ++kind)
        board->GetField().SetGoal(kind, 0);
    // With all four goals at 0 the level counts as won as soon as its single second is over.
    board->GetField().SetLevelTime(1);
    RunToLevelEnd(*board);
    Run(*board, 255);
    ASSERT_EQ(board->GetPhase(), PHASE_LEVEL_OVER);
    ASSERT_TRUE(board->IsLevelWon());
    // The last tick of closing. The record and the statistics wait for one more update, which is
    // why other tests run 321 updates after the fade.
    Run(*board, 320);
    EXPECT_EQ(board->GetLeftCurtainX(), -61);
    EXPECT_EQ(board->GetRightCurtainX(), 320);
    EXPECT_EQ(shell.saves, 0);
    EXPECT_EQ(shell.statisticsOpened, 0);
    shell.music.clear();
    board->Update();
    EXPECT_EQ(shell.saves, 1);
    // A replay of level 1 by a player who has reached level 6: one level on.
    EXPECT_EQ(shell.record.storyLevel, 1);
    EXPECT_EQ(shell.record.storyReached, 5);
    EXPECT_EQ(shell.statisticsOpened, 1);
    // The statistics get the address of the board's phase. The board goes idle and stays so until
    // a new phase is written there.
    EXPECT_EQ(shell.statisticsPhase, board->GetPhasePointer());
    EXPECT_EQ(shell.music, (std::vector<std::string>{"stop all", "play 7 loop"}));
    EXPECT_EQ(board->GetPhase(), PHASE_IDLE);
    EXPECT_EQ(board->GetLeftCurtainX(), -61) << "the curtains stay closed";
}

TEST_F(BoardFlow, PauseKeysAndTheClickThatResumes)
{
    const struct
    {
        int key;
        bool pauses;
    } keys[] = {{32, true}, {13, true}, {27, true}, {65, false}, {9, false}};
    for (const auto& k : keys) {
        // A new board for each key, because the sample and music lists are compared whole and
        // Start empties them.
        auto board = Start(false);
        board->KeyDown(k.key);
        EXPECT_EQ(board->GetPhase(), k.pauses ? PHASE_PAUSED : PHASE_PLAY) << k.key;
        if (!k.pauses)
            continue;
        EXPECT_EQ(shell.samples, std::vector<int>{SOUND_PANEL_CLICK});
        EXPECT_EQ(shell.music, std::vector<std::string>{"pause all"});
        // Paused: the field stands still.
        const int seconds = board->GetField().GetSecondsLeft();
        // More than three seconds at 60 updates each, so a clock that still ran would show.
        Run(*board, 200);
        EXPECT_EQ(board->GetField().GetSecondsLeft(), seconds);
        // Aimed at the pause button on purpose: if the click also reached the field, it would ask
        // for a pause again and the request would not be empty.
        board->MouseDown(kPauseX, kPauseY, 1);
        EXPECT_EQ(board->GetPhase(), PHASE_PLAY);
        EXPECT_EQ(board->GetField().GetRequest(), REQUEST_NONE) << "the resuming click goes no further";
        EXPECT_EQ(shell.music.back(), "resume all");
    }
}

TEST_F(BoardFlow, KeysDoNothingWhileIdlePausedOrAfterTheStatistics)
{
    auto board = Start(false);
    board->ShowHelp(100);
    shell.samples.clear();
    board->KeyDown(32);
    EXPECT_EQ(board->GetPhase(), PHASE_IDLE);
    EXPECT_TRUE(shell.samples.empty());

    // After the level ended but before the curtains, a key pauses and the fade stands still.
    auto ending = Start(false);
    ending->GetField().SetLevelTime(1);
    RunToLevelEnd(*ending);
    Run(*ending, 10);
    ending->KeyDown(27);
    EXPECT_EQ(ending->GetPhase(), PHASE_PAUSED);
    Run(*ending, 50);
    // One tick from the level's end plus the ten run before the key; the 50 paused updates add
    // nothing.
    EXPECT_EQ(ending->GetEndCounter(), 11);
    ending->MouseDown(10, 10, 1);
    // From 11, 245 updates reach the 256th tick and the last ten move the curtains. They are far
    // from closed, so the key arrives in the level-over phase.
    Run(*ending, 255);
    ASSERT_TRUE(ending->AreStatisticsShown());
    ending->KeyDown(32);
    EXPECT_EQ(ending->GetPhase(), PHASE_LEVEL_OVER);
}

TEST_F(BoardFlow, HelpOnlyOnTheFirstPlayOfALevel)
{
    // A replay: the request stays pending and play goes on.
    shell.record.storyLevel = 0;
    // The board plays level 0 while the record has reached 4, which makes this a replay. Below, a
    // record of 0 makes the same level a first play.
    shell.record.storyReached = 4;
    auto replay = Start(false);
    replay->GetField().SetRequest(REQUEST_HELP);
    Run(*replay, 60);
    EXPECT_EQ(replay->GetPhase(), PHASE_PLAY);
    EXPECT_EQ(replay->GetField().GetRequest(), REQUEST_HELP);
    EXPECT_EQ(replay->GetField().GetElapsed(), 1);
    EXPECT_TRUE(shell.helpIds.empty());

    // The first play: the popup comes, the board waits for it.
    shell.record.storyReached = 0;
    shell.record.surviveReached = 0;
    for (bool survive : {false, true}) {
        auto board = Start(survive);
        board->GetField().SetRequest(REQUEST_HELP);
        board->Update();
        // Only the last id is compared, since the ids from the earlier pass are still in the list.
        EXPECT_EQ(shell.helpIds.back(), board->GetField().GetHelpId());
        EXPECT_EQ(shell.livePopups, 1);
        ASSERT_NE(board->GetHelpPopup(), nullptr);
        EXPECT_EQ(board->GetHelpPopup()->mWidgetManager, &shell.mManager);
        EXPECT_EQ(board->GetPhase(), PHASE_IDLE);
        EXPECT_EQ(shell.samples, std::vector<int>{SOUND_POPUP});
        // Long enough for a running field to count one elapsed second.
        Run(*board, 100);
        EXPECT_EQ(board->GetField().GetElapsed(), 0) << "the field waits";

        // The close button resumes on the next update.
        shell.cursors.clear();
        static_cast<BoardTest::FakePopup*>(board->GetHelpPopup())->Close();
        board->Update();
        EXPECT_EQ(shell.livePopups, 0);
        EXPECT_EQ(board->GetHelpPopup(), nullptr);
        EXPECT_EQ(board->GetPhase(), PHASE_PLAY);
        EXPECT_EQ(board->GetField().GetRequest(), REQUEST_NONE);
        EXPECT_EQ(shell.music.back(), "resume all");
        EXPECT_EQ(shell.cursors, std::vector<int>{survive ? 0 : CURSOR_PLAY});
    }
}

TEST_F(BoardFlow, ExitQuestionAnsweredOkOrCancel)
{
    for (bool survive : {false, true}) {
        for (int answer : {PHASE_EXIT_CONFIRMED, PHASE_RESUME}) {
            shell.transitions.clear();
            auto board = Start(survive);
            board->MouseDown(kPauseX, 460, 1);  // the panel's menu button
            board->Update();
            EXPECT_EQ(shell.exitDialog, "Exit to Menu / Are You sure ?");
            EXPECT_TRUE(shell.exitDialogArt);
            EXPECT_EQ(shell.exitDialogPhase, board->GetPhasePointer());
            EXPECT_EQ(board->GetPhase(), PHASE_IDLE);
            EXPECT_TRUE(board->IsExitDialogUp());
            EXPECT_EQ(shell.samples, std::vector<int>{SOUND_PANEL_CLICK});
            EXPECT_EQ(shell.music, std::vector<std::string>{"pause all"});

            *shell.exitDialogPhase = answer;
            // The answer is only a number in the board's phase until this update acts on it.
            board->Update();
            if (answer == PHASE_EXIT_CONFIRMED) {
                EXPECT_EQ(shell.transitions,
                          (std::vector<std::pair<int, int>>{{survive ? SCREEN_SURVIVE : SCREEN_STORY, SCREEN_MAP}}));
                EXPECT_EQ(board->GetPhase(), PHASE_IDLE);
                EXPECT_EQ(shell.music.back(), "stop all");
            } else {
                EXPECT_TRUE(shell.transitions.empty());
                EXPECT_EQ(board->GetPhase(), PHASE_PLAY);
                EXPECT_FALSE(board->IsExitDialogUp());
            }
        }
    }
}

TEST_F(BoardFlow, StoryExitFlagIsSharedBySurviveIsTheBoards)
{
    // All three boards are started before the question is asked, because starting another Story
    // board afterwards would clear the shared flag.
    auto story = Start(false);
    auto other = Start(false);
    auto survive = Start(true);
    story->GetField().SetRequest(REQUEST_EXIT_DIALOG);
    story->Update();
    EXPECT_TRUE(other->IsExitDialogUp());
    EXPECT_FALSE(survive->IsExitDialogUp());
    // A Story start clears it.
    other->StartLevel(0);
    EXPECT_FALSE(story->IsExitDialogUp());
}

TEST_F(BoardFlow, AfterTheStatisticsLostLevelsOfferEasyModeAndLeave)
{
    for (bool easy : {false, true}) {
        shell.record.easyMode = easy;
        shell.mapMessage = -1;
        shell.transitions.clear();
        auto board = Start(false);
        board->GetField().SetLevelTime(1);
        RunToLevelEnd(*board);
        // 255 updates finish the fade, 320 close the curtains and the last one opens the
        // statistics.
        Run(*board, 255 + 321);
        ASSERT_EQ(shell.statisticsPhase, board->GetPhasePointer());
        EXPECT_EQ(shell.saves, 0) << "a lost level leaves the record alone";
        *shell.statisticsPhase = PHASE_STATS_CLOSED;
        // A Story board leaves in two steps: this update sets the map message and the leave phase,
        // the next one changes the screen.
        board->Update();
        EXPECT_EQ(shell.mapMessage, easy ? -1 : MAP_MESSAGE_OFFER_EASY);
        EXPECT_EQ(board->GetPhase(), PHASE_LEAVE);
        board->Update();
        EXPECT_EQ(shell.transitions, (std::vector<std::pair<int, int>>{{SCREEN_STORY, SCREEN_MAP}}));
    }
}

TEST_F(BoardFlow, LeavingAfterTheWholeGameGoesToTheCredits)
{
    for (bool survive : {false, true}) {
        shell.transitions.clear();
        // Set again in each pass, because the Story board clears it.
        shell.gameCompleted = GAME_COMPLETED;
        auto board = Start(survive);
        *board->GetPhasePointer() = PHASE_LEAVE;
        board->Update();
        EXPECT_EQ(shell.transitions,
                  (std::vector<std::pair<int, int>>{{survive ? SCREEN_SURVIVE : SCREEN_STORY, SCREEN_CREDITS}}));
        // Story clears the marker on its way to the credits; Survive keeps it.
        EXPECT_EQ(shell.gameCompleted, survive ? GAME_COMPLETED : 0);
        EXPECT_EQ(board->GetPhase(), PHASE_IDLE);
    }
}

TEST_F(BoardFlow, FocusLossPausesExceptAStoryBoardUnderItsHelp)
{
    for (bool survive : {false, true}) {
        auto board = Start(survive);
        board->LostFocus();
        EXPECT_EQ(board->GetPhase(), PHASE_PAUSED);
        EXPECT_EQ(shell.music.back(), "pause all");
        // Resumes play, so that the help below opens over a running board and not a paused one.
        board->MouseDown(100, 100, 1);

        board->ShowHelp(101);
        board->LostFocus();
        EXPECT_EQ(board->GetPhase(), survive ? PHASE_PAUSED : PHASE_IDLE);
        // Under the popup a Survive board does not draw its paused screen.
        auto screen = BoardTest::DrawBoard(*board);
        EXPECT_NE(BoardTest::PixelAt(screen.get(), 320, 300) & 0xFFFFFF, 0u);
        // Focus takes the Survive board back to idle, not to play, because its help is still open.
        board->GotFocus();
        EXPECT_EQ(board->GetPhase(), PHASE_IDLE);
    }
}

TEST_F(BoardFlow, SurviveRunEndedByEmptyTreesKeepsItsResult)
{
    auto board = Start(true);
    Run(*board, 120);
    board->GetField().SetGoal(1, 1000);  // lost when the run ends
    board->GetField().SetRequest(REQUEST_SURVIVE_OVER);
    board->Update();
    ASSERT_TRUE(board->IsLevelEnded());
    EXPECT_FALSE(board->IsLevelWon());
    EXPECT_EQ(shell.music, (std::vector<std::string>{"stop all", "play 2 once"}));
    // The field keeps running through the fade; whatever it does now, the run stays lost.
    for (int kind = 1; kind <= 4; ++kind)
        board->GetField().SetGoal(kind, 0);
    // The goals now read as met, so a result taken again at any point here would save the record.
    Run(*board, 255 + 321);
    ASSERT_EQ(shell.statisticsOpened, 1);
    EXPECT_EQ(shell.saves, 0);
    *shell.statisticsPhase = PHASE_STATS_CLOSED;
    // Here a single update both sets the map message and changes the screen, where a Story board
    // needs two.
    board->Update();
    EXPECT_EQ(shell.mapMessage, MAP_MESSAGE_OFFER_EASY);
    EXPECT_EQ(shell.transitions, (std::vector<std::pair<int, int>>{{SCREEN_SURVIVE, SCREEN_MAP}}));
}

TEST_F(BoardFlow, PanelCursorAndDragsInPlay)
{
    auto board = Start(false);
    board->MouseMove(100, 430);
    EXPECT_EQ(shell.cursors, std::vector<int>{0});
    board->MouseDrag(150, 200);
    EXPECT_EQ(board->GetField().GetPointerX(), 150);
    board->ShowHelp(100);
    board->MouseMove(170, 200);
    board->MouseDrag(170, 200);
    EXPECT_EQ(board->GetField().GetPointerX(), 150) << "nothing reaches the field while idle";

    shell.customCursors = false;
    shell.cursors.clear();
    auto plain = Start(false);
    // The same move that set cursor 0 on the first board.
    plain->MouseMove(100, 430);
    plain->KeyDown(32);
    EXPECT_TRUE(shell.cursors.empty()) << "without custom cursors the board sets none";
}
