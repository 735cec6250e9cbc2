// The score table screen over the menu: the file it writes back sorted, the
// switch between the tables, "MENU", and the rows it draws.

#include "tests/support/PlayerFiles.h"
#include "ShellTestSupport.h"

#include "game/shell/BoardScores.h"
#include "game/shell/players/ScoreTable.h"
#include "tests/support/TestFiles.h"
#include "widgets/ButtonWidget.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <map>

using Garden::BoardScores;
using Garden::ScoreEntry;
using Garden::ScoreTable;
using PlayerFileTest::Bytes;

namespace {

struct Row
{
    const char* name;
    int money;
    int level;
};

Bytes FileOf(const std::vector<Row>& story, const std::vector<Row>& survive)
{
    Bytes b;
    for (const auto* table : {&story, &survive}) {
        PlayerFileTest::AppendLE(b, static_cast<std::int32_t>(table->size()));
        for (const Row& r : *table) {
            PlayerFileTest::AppendName(b, r.name, 8);
            PlayerFileTest::AppendLE(b, r.money);
            PlayerFileTest::AppendLE(b, r.level);
        }
    }
    return b;
}

class ScoreScreen : public PlayerFileTest::FolderTest
{
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        menu = ShellTest::LoadedMenu(app);
        screen.reset(new ShellTest::GameScreen(app));
        screen->mManager.AddWidget(menu.get());
    }
    void TearDown() override
    {
        CloseScreen();
        screen.reset();
    }
    // Loads the file into the table and puts the screen up as the menu does.
    void Open(const Bytes& file)
    {
        PlayerFileTest::WriteAll(Path(), file);
        scores.reset(new ScoreTable(Path()));
        ASSERT_TRUE(scores->Load());
        PutUp();
    }
    void PutUp()
    {
        board.reset(new BoardScores(*menu, *scores, &answer));
        board->Resize(0, 0, 640, 480);
        screen->mManager.AddWidget(board.get());
        screen->mManager.SetFocus(board.get());
        app.TakeSounds();
    }
    void CloseScreen()
    {
        if (board && board->mWidgetManager != nullptr)
            screen->mManager.RemoveWidget(board.get());
        board.reset();
    }
    void Press(Kite::Widget* button)
    {
        screen->Click(button->mX + button->mWidth / 2, button->mY + button->mHeight / 2);
    }
    // Yellow text pixels (248, 255, 68) in a band of rows.
    int Yellow(int x0, int y0, int x1, int y1)
    {
        int count = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) {
                const uint32_t c = screen->Rgb(x, y);
                count += (c >> 16) >= 230 && ((c >> 8) & 0xFF) >= 235 && (c & 0xFF) <= 110;
            }
        return count;
    }
    std::string Path() const { return folder + "scores.dat"; }
    // Every file of the test's folder with its bytes.
    std::map<std::string, Bytes> Files() const
    {
        std::map<std::string, Bytes> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.is_regular_file())
                files[entry.path().filename().string()] = PlayerFileTest::ReadAll(entry.path().string());
        return files;
    }

    ShellTest::FakeApp app;
    std::unique_ptr<Garden::BoardMenu> menu;
    std::unique_ptr<ShellTest::GameScreen> screen;
    std::unique_ptr<ScoreTable> scores;
    std::unique_ptr<BoardScores> board;
    int answer = 0;
};

TEST_F(ScoreScreen, OpeningAndClosingWritesBothTablesBackSorted)
{
    Open(FileOf({{"Ann", 10, 1}, {"Bo", 30, 2}, {"Cy", 20, 3}}, {{"Di", 5, 1}, {"Ed", 50, 4}}));
    CloseScreen();
    EXPECT_EQ(PlayerFileTest::ReadAll(Path()),
              FileOf({{"Bo", 30, 2}, {"Cy", 20, 3}, {"Ann", 10, 1}}, {{"Ed", 50, 4}, {"Di", 5, 1}}));
}

// Another program holds the score file from before the start, so the tables
// shown are the defaults standing in for it. Looking at them adds nothing:
// closing the screen writes nothing and leaves no failed save (no "Cannot
// Save" box, nothing to ask at exit), neither while the file is held nor
// after the other program let go. The file's write time shows that nothing
// replaced it, not even with the same bytes.
TEST_F(ScoreScreen, ViewingTablesThatStandInForAHeldFileSavesNothing)
{
    const Bytes file = FileOf({{"Ann", 10, 1}, {"Bo", 30, 2}}, {{"Di", 5, 1}, {"Ed", 50, 4}});
    PlayerFileTest::WriteAll(Path(), file);
    const auto written = std::filesystem::last_write_time(Path());
    HANDLE hold = TestSupport::HoldWithoutSharing(Path());
    ASSERT_NE(hold, INVALID_HANDLE_VALUE);
    scores.reset(new ScoreTable(Path()));
    EXPECT_FALSE(scores->LoadOrInstallDefaults());
    for (bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "let go");
        PutUp();
        Press(board->GetSwitchButton());
        Press(board->GetMenuButton());
        EXPECT_EQ(answer, 1);
        CloseScreen();
        EXPECT_FALSE(scores->IsUnsaved());
        EXPECT_EQ(scores->SaveProblem().path, "");
        if (held)
            CloseHandle(hold);
        EXPECT_EQ(Files(), (std::map<std::string, Bytes>{{"scores.dat", file}}));
        EXPECT_TRUE(std::filesystem::last_write_time(Path()) == written);
        answer = 0;
    }
}

TEST_F(ScoreScreen, TheSwitchNamesTheOtherTableAndMenuClosesWithAClick)
{
    Open(FileOf({}, {}));
    Kite::ButtonWidget* menuButton = board->GetMenuButton();
    Kite::ButtonWidget* switchButton = board->GetSwitchButton();
    ASSERT_NE(menuButton, nullptr);
    ASSERT_NE(switchButton, nullptr);
    Kite::Image* button = menu->GetPicture(Garden::PIC_BUTTON);
    const std::vector<int> menuPlace{menuButton->mX, menuButton->mY, menuButton->mWidth, menuButton->mHeight};
    EXPECT_EQ(menuPlace, (std::vector<int>{115, 360, button->GetWidth(), button->GetHeight()}));
    EXPECT_EQ(switchButton->mX, 420);
    EXPECT_EQ(switchButton->mY, 360);
    EXPECT_EQ(menuButton->mLabel, "MENU");

    const struct
    {
        bool story;
        const char* label;
    } steps[] = {{true, "SURVIVE"}, {false, "STORY"}, {true, "SURVIVE"}};
    for (size_t i = 0; i < 3; i++) {
        if (i > 0) {
            Press(switchButton);
            EXPECT_EQ(app.TakeSounds(), std::vector<int>{2});
        }
        EXPECT_EQ(board->IsShowingStory(), steps[i].story) << i;
        EXPECT_EQ(switchButton->mLabel, steps[i].label) << i;
    }
    EXPECT_EQ(answer, 0);
    Press(menuButton);
    EXPECT_EQ(app.TakeSounds(), std::vector<int>{2});
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(board->mWidgetManager, nullptr);
    EXPECT_EQ(menuButton->mWidgetManager, nullptr);
}

TEST_F(ScoreScreen, RowsEveryFortyPixelsFromY160AndAnEmptyTableShowsTheHeadingOnly)
{
    Open(FileOf({{"Tilda", 900, 5}, {"Abcdefg", 800, 4}, {"Cy", 700, 3}, {"Di", 600, 2}, {"Ed", 500, 1}}, {}));
    screen->DrawAll();
    EXPECT_EQ(ShellTest::CompareWithReference(*screen, "scores_story"), "");
    EXPECT_GT(Yellow(210, 90, 460, 112), 100);  // the heading above its baseline at 110
    for (int i = 0; i < 5; i++) {
        const int base = 160 + 40 * i;
        EXPECT_GT(Yellow(120, base - 14, 260, base + 1), 20) << i;  // name
        EXPECT_GT(Yellow(270, base - 14, 370, base + 1), 20) << i;  // level
        EXPECT_GT(Yellow(380, base - 14, 520, base + 1), 20) << i;  // money
        EXPECT_EQ(Yellow(100, base + 6, 540, base + 22), 0) << i;   // nothing between the rows
    }
    // The 7-character name is whole: its last letter reaches past the 6-letter width.
    const int sevenEnd = Yellow(120 + 7 * 8, 186, 260, 201);
    EXPECT_GT(sevenEnd, 0);

    Press(board->GetSwitchButton());
    screen->DrawAll();
    EXPECT_EQ(ShellTest::CompareWithReference(*screen, "scores_survive_empty"), "");
    EXPECT_GT(Yellow(210, 90, 500, 112), 100);
    EXPECT_EQ(Yellow(100, 130, 540, 350), 0);
}

}  // namespace
