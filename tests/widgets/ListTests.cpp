// The list: sorted inserts and sorting, linked columns, hilite and clicks through the
// manager, sizing, scrolling with its bar and the wheel, and the drawn rows.

#include "ControlTestSupport.h"

#include "widgets/ListWidget.h"
#include "widgets/ScrollbarWidget.h"

#include <gtest/gtest.h>

namespace {

using namespace Kite;
using namespace KiteTest;

std::vector<std::string> Lines(ListWidget& list)
{
    return list.mLines;
}

TEST(ListTest, SortedInsertIgnoresCaseWhileSortingComparesBytes)
{
    BlockFont font;
    ListWidget list(1, &font, nullptr);
    EXPECT_EQ(0, list.AddLine("Carl", true));
    EXPECT_EQ(0, list.AddLine("bob", true));
    EXPECT_EQ(2, list.AddLine("zed", true));
    EXPECT_EQ(1, list.AddLine("BOBBY", true));
    EXPECT_EQ(4, list.AddLine("anna", false));
    EXPECT_EQ((std::vector<std::string>{"bob", "BOBBY", "Carl", "zed", "anna"}), Lines(list));
    list.SortLines(true);
    EXPECT_EQ((std::vector<std::string>{"BOBBY", "Carl", "anna", "bob", "zed"}), Lines(list));
    list.SortLines(false);
    EXPECT_EQ((std::vector<std::string>{"zed", "bob", "anna", "Carl", "BOBBY"}), Lines(list));
    EXPECT_EQ(3, list.FindLine("Carl"));
    EXPECT_EQ(-1, list.FindLine("carl"));
    EXPECT_EQ("", list.LineAt(9));

    // Numeric width 3 pads on the left: "009" before "010".
    ListWidget numbers(2, &font, nullptr);
    numbers.mMaxNumericPlaces = 3;
    for (const char* n : {"10", "9", "100", "1"})
        numbers.AddLine(n, false);
    numbers.SortLines(true);
    EXPECT_EQ((std::vector<std::string>{"1", "9", "10", "100"}), Lines(numbers));
}

TEST(ListTest, LinkedColumnsShareRowsAndSortByTheirJoinedKeys)
{
    BlockFont font;
    ListWidget names(1, &font, nullptr), scores(2, &font, nullptr);
    names.mChildList = &scores;
    scores.mParentList = &names;
    names.AddLine("Ann", false);
    names.AddLine("Bo", false);
    scores.AddLine("7", false);  // a row added through the child reaches the parent too
    EXPECT_EQ((std::vector<std::string>{"Ann", "Bo", "-"}), Lines(names));
    EXPECT_EQ((std::vector<std::string>{"-", "-", "7"}), Lines(scores));
    scores.SetLine(0, "30");
    scores.SetLine(1, "5");
    EXPECT_EQ("Ann", names.LineAt(0));  // SetLine changes one column only
    names.SetLine(2, "Cy");
    scores.mMaxNumericPlaces = 3;

    // Sorting by score: the child's key first.
    names.mSortFromChild = true;
    names.SortLines(false);
    EXPECT_EQ((std::vector<std::string>{"Ann", "Cy", "Bo"}), Lines(names));
    EXPECT_EQ((std::vector<std::string>{"30", "7", "5"}), Lines(scores));

    names.SetLineColor("Cy", Color(1, 2, 3));
    EXPECT_EQ(Color(1, 2, 3), names.mLineColors[1]);
    EXPECT_EQ(Color(1, 2, 3), scores.mLineColors[1]);
    scores.SetSelection(2);
    EXPECT_EQ(2, names.mSelectIdx);
    scores.RemoveLine(0);
    EXPECT_EQ((std::vector<std::string>{"Cy", "Bo"}), Lines(names));
    EXPECT_EQ((std::vector<std::string>{"7", "5"}), Lines(scores));
    names.RemoveLine(-1);
    names.RemoveLine(7);
    EXPECT_EQ(2, scores.LineCount());
    scores.RemoveAllLines();
    EXPECT_EQ(0, names.LineCount());
    EXPECT_EQ(-1, names.mSelectIdx);
}

class ListFixture : public ::testing::Test
{
public:
    // A 100 x 38 list at (10, 10): rows of 10 pixels from local y 4, three rows shown.
    ListFixture() : screen(140, 80), list(1, &font, &rec)
    {
        screen.mManager.AddWidget(&list);
        list.Resize(10, 10, 100, 38);
        for (const char* name : {"Ann", "Bo", "Cy", "Di", "Ed", "Flo"})
            list.AddLine(name, false);
    }
    ~ListFixture() override { screen.mManager.RemoveAllWidgets(); }

    BlockFont font;
    Recorder rec;
    Screen screen;
    ListWidget list;
};

TEST_F(ListFixture, HiliteFollowsThePointerAndClicksReportTheRowWithoutSelecting)
{
    screen.Move(20, 15);  // local y 5: row 0
    screen.Move(30, 22);  // still row 0
    screen.Move(30, 24);  // local y 14: row 1
    EXPECT_EQ((std::vector<std::string>{"hilite 1 -1 0", "hilite 1 0 1"}), rec.Take());
    EXPECT_EQ(1, screen.mHost.mCursors.back());

    screen.Down(30, 34, 2);  // row 2 is hilited on the way
    screen.Up(30, 34, 2);
    EXPECT_EQ((std::vector<std::string>{"hilite 1 1 2", "listClicked 1 2 2"}), rec.Take());
    EXPECT_EQ(-1, list.mSelectIdx);

    screen.Move(130, 70);
    EXPECT_EQ((std::vector<std::string>{"hilite 1 2 -1"}), rec.Take());
    EXPECT_EQ(0, screen.mHost.mCursors.back());

    // Below the last row there is no hilite, and a press reports nothing.
    list.RemoveLine(5);
    list.RemoveLine(4);
    list.RemoveLine(3);
    list.RemoveLine(2);
    screen.Move(30, 35);
    screen.Down(30, 35);
    screen.Up(30, 35);
    EXPECT_TRUE(rec.Take().empty());

    screen.mManager.RemoveWidget(&list);
    EXPECT_EQ((std::vector<std::string>{"listClosed 1"}), rec.Take());
}

TEST_F(ListFixture, SizesFromTheItemHeight)
{
    EXPECT_DOUBLE_EQ(3.0, list.mPageSize);  // (38 - 8) / 10
    list.Resize(10, 10, 100, 18);           // not above ih + 8: one row
    EXPECT_DOUBLE_EQ(1.0, list.mPageSize);
    EXPECT_EQ(10 * 6 + 8, list.PreferredHeight());
    EXPECT_EQ(3 * 6 + 16, list.PreferredWidth());

    list.mItemHeight = 14;
    list.Resize(10, 10, 100, 50);
    EXPECT_DOUBLE_EQ(3.0, list.mPageSize);
    EXPECT_EQ(14 * 6 + 8, list.PreferredHeight());
    list.mItemHeight = -1;  // the font's height
    list.Resize(10, 10, 100, 58);
    EXPECT_DOUBLE_EQ(5.0, list.mPageSize);

    // No row height at all: one row per page and no hilite, without dividing by zero.
    list.mItemHeight = 0;
    list.Resize(10, 10, 100, 40);
    EXPECT_DOUBLE_EQ(1.0, list.mPageSize);
    screen.Move(30, 30);
    EXPECT_EQ(-1, list.mHiliteIdx);
    EXPECT_TRUE(rec.Take().empty());
    screen.Draw();
}

TEST_F(ListFixture, ScrollBarFollowsTheRowsAndMovesTheListAndTheWheelPagesOnce)
{
    ScrollbarWidget bar(9, &list);
    list.mScrollbar = &bar;
    bar.PlaceBar(110, 10, 17, 38);
    screen.mManager.AddWidget(&bar);
    list.Resize(10, 10, 100, 38);
    list.AddLine("Gus", false);
    EXPECT_EQ(7, bar.mMaxValue);
    EXPECT_EQ(3, bar.mPageSize);
    EXPECT_FALSE(bar.mDisabled);

    bar.SetValue(2);
    EXPECT_EQ(2, list.mPosition);
    screen.Move(20, 15);  // local y 5: row 2 now
    EXPECT_EQ("hilite 1 -1 2", rec.Take().back());

    screen.mManager.SetFocus(&list);
    screen.mManager.MouseWheel(1);
    EXPECT_EQ(4, bar.mValue);
    EXPECT_EQ(4, list.mPosition);
    screen.mManager.MouseWheel(-1);
    EXPECT_EQ(1, bar.mValue);
    screen.Updates(60);  // a wheel step does not keep paging
    EXPECT_EQ(1, bar.mValue);
    EXPECT_EQ(0, bar.mUpdateMode);
    screen.mManager.MouseWheel(-1);
    EXPECT_EQ(0, list.mPosition);

    // Order: the bar stays directly above the list.
    RecWidget other(nullptr, "other", 0, 0, 5, 5);
    screen.mManager.AddWidget(&other);
    screen.mManager.PutInFront(&list, nullptr);
    std::vector<Widget*> order(screen.mManager.mWidgets.begin(), screen.mManager.mWidgets.end());
    EXPECT_EQ((std::vector<Widget*>{&other, &list, &bar}), order);

    list.RemoveAllLines();
    EXPECT_EQ(0, bar.mMaxValue);
    EXPECT_TRUE(bar.mDisabled);
    screen.mManager.RemoveAllWidgets();
}

TEST_F(ListFixture, DrawsBackgroundSelectionHiliteAndOutline)
{
    list.SetColor(1, Color(255, 0, 255));
    list.SetLineColor("Bo", Color(200, 0, 0));
    list.SetSelection(1);
    screen.Move(20, 35);   // hilite row 2
    list.mPosition = 0.5;  // half a row scrolled
    screen.Draw(0x000000);
    // Outline, white background.
    EXPECT_EQ(0xFF00FFu, screen.Rgb(10, 10));
    EXPECT_EQ(0xFF00FFu, screen.Rgb(109, 47));
    EXPECT_EQ(0xFFFFFFu, screen.Rgb(12, 12));
    // Row i at local y trunc((i - 0.5) x 10) + 4: row 1 at 9, a navy bar of 10 across the width.
    EXPECT_EQ(0x000080u, screen.Rgb(11, 10 + 9));
    EXPECT_EQ(0x000080u, screen.Rgb(108, 10 + 18));
    EXPECT_EQ(0xFFFFFFu, screen.Rgb(50, 10 + 8));
    EXPECT_EQ(0xFFFFFFu, screen.Rgb(50, 10 + 19));
    // Text at x 4; baseline ascent + y + 4: the selected row's text white, on navy.
    EXPECT_EQ(0xFFFFFFu, screen.Rgb(10 + 4, 10 + 9 + 1));
    // Row 0, half shown: its glyphs are cut at local y 4.
    EXPECT_EQ(0xFFFFFFu, screen.Rgb(10 + 4, 10 + 3));
    EXPECT_EQ(0x000000u, screen.Rgb(10 + 4, 10 + 4));
    // Row 2 hilited: green text on white.
    EXPECT_EQ(0x00C000u, screen.Rgb(10 + 4, 10 + 19 + 1));
    // Right-justified rows end 4 pixels from the right edge.
    list.mJustify = 2;
    screen.Draw(0x000000);
    EXPECT_EQ(0x00C000u, screen.Rgb(10 + 100 - 4 - 2, 10 + 19 + 1));
    EXPECT_EQ(0xFFFFFFu, screen.Rgb(10 + 100 - 4 - 1, 10 + 19 + 1));
    EXPECT_EQ(0xFFFFFFu, screen.Rgb(10 + 4, 10 + 19 + 1));
}

}  // namespace
