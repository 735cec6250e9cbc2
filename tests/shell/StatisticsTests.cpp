// The level statistics screen over a play board that has really played its
// level to the end: what it copies, the score entry a won level adds, the OK
// button's answer, the crows standing still without the focus, and how it
// looks won and lost.

#include "ShellTestSupport.h"

#include "core/MTRand.h"
#include "game/shell/BoardStat.h"
#include "game/shell/players/ScoreTable.h"
#include "tests/boards/BoardTestSupport.h"
#include "widgets/ButtonWidget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace Garden;

namespace {

// The fake shell opens the screen when the board asks for it, as the game does.
struct StatShell : BoardTest::FakeShell
{
    void OpenStatistics(PlayBoard& board, int* phase) override
    {
        FakeShell::OpenStatistics(board, phase);
        if (open)
            open();
    }
    std::function<void()> open;
};

struct StatScreen
{
    StatShell shell;
    ShellTest::FakeApp app;
    ShellTest::GameScreen screen;
    std::unique_ptr<PlayBoard> board;
    std::unique_ptr<BoardStat> stat;
    std::string scorePath;
    ScoreTable scores;

    StatScreen(bool survive, int levelIndex)
        : screen(app), scorePath(ShellTest::OutputDir() + "/stat_scores.dat"), scores(scorePath)
    {
        Kite::SRand(7);
        std::filesystem::remove(scorePath);
        // A player replaying: no help popups, some money of earlier levels.
        shell.record.SetName("Tilda");
        shell.record.money = 5000;
        shell.record.storyReached = 40;
        shell.record.surviveReached = 5;
        shell.customCursors = false;
        if (survive)
            board.reset(new BoardSurvive(&shell));
        else
            board.reset(new BoardStory(&shell));
        board->SetLoadPause(0);
        // The level file and its art load from the game's folder.
        const std::filesystem::path start = std::filesystem::current_path();
        std::filesystem::current_path(std::string(KITE_SOURCE_DIR) + "/assets");
        const bool started = board->StartLevel(levelIndex);
        std::filesystem::current_path(start);
        EXPECT_TRUE(started);
        board->Resize(0, 0, 640, 480);
        screen.mManager.AddWidget(board.get());
        screen.mManager.SetFocus(board.get());
        shell.open = [this] { Open(); };
    }
    ~StatScreen()
    {
        screen.mManager.RemoveAllWidgets(false, false);
        stat.reset();
    }

    // Plays for the given seconds picking every ripe fruit it sees, then lets
    // the clock run out with the goals met (won) or out of reach (lost), and
    // runs the board until it asks for its statistics.
    // With turnAfterEnd the goals are turned round once the board has fixed
    // its result, as new fruit can do on a Survive field that runs on through
    // the fade: the field then says the opposite of the board.
    void PlayToStatistics(int seconds, bool win, bool turnAfterEnd = false)
    {
        GameField& field = board->GetField();
        for (int i = 0; i < seconds * GameField::TICKS_PER_SECOND; i++) {
            for (const Fruit& fruit : field.GetFruits())
                if (fruit.stage == STAGE_RIPE && fruit.y > 205) {
                    board->MouseDown(fruit.x + 4, fruit.y + 4, 1);
                    break;
                }
            board->Update();
        }
        for (int kind = 1; kind <= 4; kind++)
            field.SetGoal(kind, win ? 0 : 1000);
        field.SetLevelTime(1);
        bool turned = false;
        for (int i = 0; i < 20000 && shell.statisticsOpened == 0; i++) {
            board->Update();
            if (turnAfterEnd && !turned && board->IsLevelEnded()) {
                for (int kind = 1; kind <= 4; kind++)
                    field.SetGoal(kind, win ? 1000 : 0);
                turned = true;
            }
        }
        ASSERT_EQ(shell.statisticsOpened, 1);
        ASSERT_TRUE(stat != nullptr);
        ASSERT_EQ(board->IsLevelWon(), win);
        ASSERT_EQ(field.IsLevelWon(), turnAfterEnd ? !win : win);
    }

    // The screen as the game opens it: sized, added and given the focus.
    void Open()
    {
        if (board->IsSurvive())
            stat.reset(new BoardStat(static_cast<BoardSurvive&>(*board), board->GetPhasePointer(), scores));
        else
            stat.reset(new BoardStat(static_cast<BoardStory&>(*board), board->GetPhasePointer(), scores));
        stat->Resize(0, 0, 640, 480);
        screen.mManager.AddWidget(stat.get());
        screen.mManager.SetFocus(stat.get());
    }

    bool IsUp() const { return stat->mWidgetManager != nullptr; }
};

ScoreEntry EntryAt(const ScoreTable& table, int index, bool story)
{
    ScoreEntry entry;
    table.GetEntry(index, entry, story);
    return entry;
}

}  // namespace

TEST(Statistics, AWonStoryLevelScoresItsLevelMoneyAndOkAnswersOneHundred)
{
    StatScreen s(false, 19);
    s.PlayToStatistics(40, true);
    GameField& field = s.board->GetField();
    ASSERT_GT(field.GetMoney(), 0);
    ASSERT_GT(field.GetStat(StatSpawned(1)) + field.GetStat(StatSpawned(2)), 0);
    const int total = s.shell.record.money;  // the record with this level's money in it
    ASSERT_GT(total, 5000);

    for (int i = 0; i < STAT_COUNT; i++)
        EXPECT_EQ(s.stat->GetStat(i), field.GetStat(i)) << i;
    EXPECT_EQ(s.stat->GetLevelMoney(), field.GetMoney());
    EXPECT_EQ(s.stat->GetTotalMoney(), total);
    // One entry, for the level's money, in the Story table and in the file.
    ScoreTable saved(s.scorePath);
    ASSERT_TRUE(saved.Load());
    for (const ScoreTable* table : {&s.scores, &saved}) {
        ASSERT_EQ(table->GetCount(true), 1);
        EXPECT_EQ(table->GetCount(false), 0);
        const ScoreEntry entry = EntryAt(*table, 0, true);
        EXPECT_EQ(entry.GetName(), "Tilda");
        EXPECT_EQ(entry.money, field.GetMoney());
        EXPECT_EQ(entry.level, 20);
    }
    // The focus resumes the music; the board then starts the statistics track.
    ASSERT_GE(s.shell.music.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(s.shell.music.end() - 3, s.shell.music.end()),
              (std::vector<std::string>{"resume all", "stop all", "play 7 loop"}));
    EXPECT_EQ(s.board->GetPhase(), PHASE_IDLE);

    Kite::ButtonWidget* ok = s.stat->GetOkButton();
    ASSERT_NE(ok, nullptr);
    Kite::Image* button = s.board->GetArt().Get(ART_STAT_BUTTON);
    EXPECT_EQ(ok->mX, 260);
    EXPECT_EQ(ok->mY, 365);
    EXPECT_EQ(ok->mWidth, button->GetWidth());
    EXPECT_EQ(ok->mHeight, button->GetHeight());
    EXPECT_EQ(ok->mLabel, "OK");

    s.screen.Move(290, 380);
    s.screen.DrawAll();
    EXPECT_EQ(ShellTest::CompareWithReference(s.screen, "statistics_won"), "");

    // Another id only clicks.
    s.shell.samples.clear();
    s.stat->ButtonClicked(2);
    EXPECT_EQ(s.shell.samples, std::vector<int>{2});
    EXPECT_TRUE(s.IsUp());
    EXPECT_EQ(s.board->GetPhase(), PHASE_IDLE);

    // A press outside the button does nothing; OK closes on its release.
    s.screen.Click(150, 400);
    EXPECT_TRUE(s.IsUp());
    s.screen.Move(290, 380);
    s.screen.Down(290, 380);
    EXPECT_TRUE(s.IsUp());
    s.screen.Up(290, 380);
    EXPECT_FALSE(s.IsUp());
    EXPECT_EQ(ok->mWidgetManager, nullptr);
    EXPECT_EQ(s.screen.mManager.mFocusWidget, s.board.get());
    EXPECT_EQ(s.board->GetPhase(), BoardStat::kAnswerClosed);
    EXPECT_EQ(s.shell.samples, (std::vector<int>{2, 2}));
    // The board goes on to its next level.
    s.board->Update();
    EXPECT_EQ(s.board->GetPhase(), PHASE_NEXT_LEVEL);
}

TEST(Statistics, ALostLevelShowsNoLevelMoneyAndScoresNothing)
{
    StatScreen s(false, 19);
    s.PlayToStatistics(20, false);
    const int money = s.board->GetField().GetMoney();
    ASSERT_GT(money, 0);
    EXPECT_EQ(s.stat->GetLevelMoney(), money);
    EXPECT_EQ(s.stat->GetTotalMoney(), 5000);
    EXPECT_EQ(s.scores.GetCount(true), 0);
    EXPECT_FALSE(std::filesystem::exists(s.scorePath));
    s.screen.DrawAll();
    EXPECT_EQ(ShellTest::CompareWithReference(s.screen, "statistics_lost"), "");
}

TEST(Statistics, AWonSurviveGardenGoesToTheSurviveTable)
{
    StatScreen s(true, 0);
    s.PlayToStatistics(5, true);
    EXPECT_FALSE(s.stat->IsStory());
    EXPECT_EQ(s.scores.GetCount(true), 0);
    ASSERT_EQ(s.scores.GetCount(false), 1);
    EXPECT_EQ(EntryAt(s.scores, 0, false).money, s.board->GetField().GetMoney());
    EXPECT_EQ(EntryAt(s.scores, 0, false).level, s.board->GetField().GetLevel());
}

TEST(Statistics, TheScreenTakesTheResultTheBoardFixedNotTheFieldsLaterOne)
{
    for (bool won : {false, true}) {
        SCOPED_TRACE(won ? "board won, field lost since" : "board lost, field won since");
        StatScreen s(true, 0);
        s.PlayToStatistics(60, won, true);
        const int money = s.board->GetField().GetMoney();
        ASSERT_GT(money, 0);
        EXPECT_EQ(s.stat->IsLevelWon(), won);
        EXPECT_EQ(s.stat->GetShownLevelMoney(), won ? money : 0);
        EXPECT_EQ(s.scores.GetCount(false), won ? 1 : 0);
        EXPECT_EQ(std::filesystem::exists(s.scorePath), won);
        // The player's record moved on only for a won run, and the screen
        // shows the money it holds.
        EXPECT_EQ(s.stat->GetTotalMoney(), won ? 5000 + money : 5000);
    }
}

TEST(Statistics, TheCrowsFlapInPlaceOnlyWhileTheGameHasTheFocus)
{
    StatScreen s(false, 0);
    s.PlayToStatistics(1, false);
    const int startX[4] = {317, 317, 317, 306}, startY[4] = {137, 170, 205, 252};
    const int kinds[4] = {CROW_ORDINARY, CROW_WHITE, CROW_BLACK, CROW_KAMIKAZE};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(s.stat->GetCrow(i).kind, kinds[i]) << i;
    s.shell.hasFocus = false;
    s.screen.Tick(60);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(s.stat->GetCrow(i).frame, 0) << "no focus, crow " << i;
    s.shell.hasFocus = true;
    // Counts 61 to 120 of the screen's own updates: four flaps, which wrap
    // the black crow's four frames and the kamikaze's two.
    s.screen.Tick(60);
    const int frames[4] = {4, 4, 0, 0};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(s.stat->GetCrow(i).frame, frames[i]) << i;
        EXPECT_EQ(s.stat->GetCrow(i).x, startX[i]) << "held in place";
        EXPECT_EQ(s.stat->GetCrow(i).y, startY[i]);
    }
}
