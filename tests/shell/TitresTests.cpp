// The opening and ending pages and the credits roll, driven through the
// widget manager on the fake application.

#include "ShellTestSupport.h"

#include "game/shell/BoardTitres.h"

#include <gtest/gtest.h>

using Garden::BoardTitres;

namespace {

struct TitresScreen
{
    ShellTest::FakeApp app;
    std::unique_ptr<Garden::BoardMenu> menu;
    ShellTest::GameScreen screen;
    std::unique_ptr<BoardTitres> board;

    explicit TitresScreen(bool fromMenu) : menu(ShellTest::LoadedMenu(app)), screen(app)
    {
        menu->mCreditsPicture = 4;
        board.reset(new BoardTitres(app, *menu));
        board->Start(fromMenu);
        board->Resize(0, 0, 640, 480);
        screen.mManager.AddWidget(board.get());
        screen.mManager.SetFocus(board.get());
    }
    ~TitresScreen() { screen.mManager.RemoveWidget(board.get()); }
};

TEST(OpeningPage, PlayOpensTheMapOnceAndAReleaseOutsideOnlyClearsTheHighlight)
{
    TitresScreen s(true);
    EXPECT_EQ(s.menu->mCreditsPicture, 0);
    EXPECT_EQ(s.board->GetState(), BoardTitres::STATE_OPENING);
    // Press on PLAY, release outside: the highlight goes, nothing starts.
    s.screen.Move(500, 440);
    EXPECT_TRUE(s.board->IsPlayHovered());
    s.screen.Down(500, 440);
    s.screen.Move(300, 440);
    s.screen.Up(300, 440);
    EXPECT_FALSE(s.board->IsPlayHovered());
    EXPECT_TRUE(s.app.mTransitions.empty());
    // The box's edges are inside, one pixel beyond them is not.
    const struct
    {
        int x, y;
        bool inside;
    } points[] = {{450, 415, true},  {576, 475, true},  {449, 440, false},
                  {577, 440, false}, {500, 414, false}, {500, 476, false}};
    for (const auto& p : points) {
        s.screen.Move(p.x, p.y);
        EXPECT_EQ(s.board->IsPlayHovered(), p.inside) << p.x << "," << p.y;
    }
    s.screen.Move(500, 440);
    s.screen.DrawAll();
    EXPECT_EQ(ShellTest::CompareWithReference(s.screen, "opening_page_play"), "");
    s.app.TakeSounds();
    s.screen.Click(500, 440);
    s.screen.Click(500, 440);
    EXPECT_EQ(s.app.mTransitions, (std::vector<std::pair<int, int>>{{6, 5}}));
    EXPECT_EQ(s.app.TakeSounds(), std::vector<int>{2});
}

TEST(EndingPage, AnyButtonStartsTheRollWhichIgnoresClicksAndEndsAtTheMenu)
{
    TitresScreen s(false);
    EXPECT_EQ(s.board->GetState(), BoardTitres::STATE_ENDING);
    s.app.mUpdateCount = 5;      // the roll runs on the application's count, not its own
    s.screen.Click(20, 20, -1);  // right button
    EXPECT_EQ(s.board->GetState(), BoardTitres::STATE_ROLL);
    EXPECT_EQ(s.app.TakeSounds(), std::vector<int>{2});
    EXPECT_EQ(s.board->GetRollOffset(), 200);

    s.screen.Tick(5);  // count 10: the first step
    EXPECT_EQ(s.board->GetRollOffset(), 199);
    s.screen.Click(300, 300);
    EXPECT_TRUE(s.app.TakeSounds().empty());
    s.screen.Tick(10 * 300);
    EXPECT_EQ(s.board->GetRollOffset(), -101);
    s.screen.DrawAll();
    EXPECT_EQ(ShellTest::CompareWithReference(s.screen, "credits_roll"), "");
    // Counts 1000, 2000 and 3000 moved the picture on.
    EXPECT_EQ(s.menu->mCreditsPicture, 3);

    // 870 steps from 200 to -670 in all: the menu is asked for at the last.
    s.screen.Tick(10 * 568);
    EXPECT_EQ(s.board->GetRollOffset(), -669);
    EXPECT_TRUE(s.app.mTransitions.empty());
    s.screen.Tick(10);
    EXPECT_EQ(s.board->GetRollOffset(), -670);
    EXPECT_EQ(s.board->GetState(), BoardTitres::STATE_FINISHED);
    EXPECT_EQ(s.app.mTransitions, (std::vector<std::pair<int, int>>{{6, 1}}));
    EXPECT_EQ(s.menu->mCreditsPicture, 6);  // stops at the seventh picture
    s.screen.Tick(100);
    EXPECT_EQ(s.app.mTransitions.size(), 1u);
}

TEST(EndingPage, StandsStillWithoutFocus)
{
    TitresScreen s(false);
    s.screen.Click(20, 20);
    s.app.mHasFocus = false;
    s.screen.Tick(100);
    EXPECT_EQ(s.board->GetRollOffset(), 200);
}

}  // namespace
