// The edit field driven by keys, characters and the mouse through the manager: typing,
// selection, clipboard, undo, word moves, limits, listener filters, scrolling, blinking
// and the drawn cursor and selection.

#include "ControlTestSupport.h"

#include "widgets/EditWidget.h"

#include <gtest/gtest.h>

namespace {

using namespace Kite;
using namespace KiteTest;

enum {
    K_BACK = 8,
    K_ENTER = 13,
    K_SHIFT = 16,
    K_CTRL = 17,
    K_END = 35,
    K_HOME = 36,
    K_LEFT = 37,
    K_RIGHT = 39,
    K_DELETE = 46,
};
const char kCopy = 3, kPaste = 22, kCut = 24, kUndo = 26;

class EditTest : public ::testing::Test
{
public:
    // A 100 x 20 field at (10, 10) with a 6-pixel block font, focused.
    EditTest() : screen(140, 40), edit(7, &rec)
    {
        edit.SetFont(&font);
        edit.Resize(10, 10, 100, 20);
        screen.mManager.AddWidget(&edit);
        screen.mManager.SetFocus(&edit);
    }
    ~EditTest() override { screen.mManager.RemoveAllWidgets(); }

    void Shift(int key)
    {
        screen.mManager.KeyDown(K_SHIFT);
        screen.Key(key);
        screen.mManager.KeyUp(K_SHIFT);
    }
    void Ctrl(int key)
    {
        screen.mManager.KeyDown(K_CTRL);
        screen.Key(key);
        screen.mManager.KeyUp(K_CTRL);
    }
    std::string Text() const { return edit.mString; }

    BlockFont font;
    Recorder rec;
    Screen screen;
    EditWidget edit;
};

TEST_F(EditTest, TypingIsOneUndoStepAndASecondUndoRedoesIt)
{
    screen.Type("abc");
    EXPECT_EQ("abc", Text());
    EXPECT_EQ(3, edit.mCursorPos);
    screen.Type(std::string(1, kUndo));
    EXPECT_EQ("", Text());
    EXPECT_EQ(0, edit.mCursorPos);
    screen.Type(std::string(1, kUndo));
    EXPECT_EQ("abc", Text());
    EXPECT_EQ(3, edit.mCursorPos);

    // A run of Backspaces is one step too; typing elsewhere starts a new one.
    screen.Key(K_BACK);
    screen.Key(K_BACK);
    EXPECT_EQ("a", Text());
    screen.Type(std::string(1, kUndo));
    EXPECT_EQ("abc", Text());
    screen.Key(K_HOME);
    screen.Type("x");
    screen.Key(K_END);
    screen.Type("y");
    EXPECT_EQ("xabcy", Text());
    screen.Type(std::string(1, kUndo));
    EXPECT_EQ("xabc", Text());
}

TEST_F(EditTest, ShiftArrowsSelectAndPlainArrowsCollapseTheSelection)
{
    screen.Type("abc");
    Shift(K_LEFT);
    EXPECT_EQ(2, edit.mCursorPos);
    EXPECT_EQ(3, edit.mHilitePos);
    screen.Key(K_LEFT);
    EXPECT_EQ(2, edit.mCursorPos);
    EXPECT_EQ(-1, edit.mHilitePos);

    Shift(K_HOME);
    EXPECT_EQ(0, edit.mCursorPos);
    EXPECT_EQ(2, edit.mHilitePos);
    screen.Key(K_RIGHT);
    EXPECT_EQ(2, edit.mCursorPos);
    EXPECT_EQ(-1, edit.mHilitePos);

    // Typing over a selection replaces it.
    Shift(K_END);
    screen.Type("Z");
    EXPECT_EQ("abZ", Text());
    EXPECT_EQ(3, edit.mCursorPos);

    // Backspace at the start changes nothing.
    screen.Key(K_HOME);
    screen.Key(K_BACK);
    EXPECT_EQ("abZ", Text());
    EXPECT_EQ(0, edit.mCursorPos);
    screen.Key(K_DELETE);
    EXPECT_EQ("bZ", Text());
    screen.Key(K_LEFT);
    EXPECT_EQ(0, edit.mCursorPos);
}

TEST_F(EditTest, CtrlArrowsMoveByWords)
{
    screen.Type("hello, big world");
    Ctrl(K_LEFT);
    EXPECT_EQ(11, edit.mCursorPos);
    Ctrl(K_LEFT);
    EXPECT_EQ(7, edit.mCursorPos);
    Ctrl(K_LEFT);
    EXPECT_EQ(0, edit.mCursorPos);
    Ctrl(K_LEFT);
    EXPECT_EQ(0, edit.mCursorPos);
    Ctrl(K_RIGHT);
    EXPECT_EQ(7, edit.mCursorPos);
    Ctrl(K_RIGHT);
    EXPECT_EQ(11, edit.mCursorPos);
    Ctrl(K_RIGHT);
    EXPECT_EQ(16, edit.mCursorPos);
}

TEST_F(EditTest, ClipboardCopyCutAndPasteWithTheirFilters)
{
    screen.Type("one two");
    Shift(K_LEFT);
    Shift(K_LEFT);
    Shift(K_LEFT);
    screen.Type(std::string(1, kCopy));
    EXPECT_EQ("two", screen.mHost.mClipboard);
    EXPECT_EQ(7, edit.mHilitePos);  // copying keeps the selection
    EXPECT_EQ(4, edit.mCursorPos);
    screen.Type(std::string(1, kCut));
    EXPECT_EQ("one ", Text());
    EXPECT_EQ(4, edit.mCursorPos);
    EXPECT_EQ(-1, edit.mHilitePos);
    screen.Type(std::string(1, kCopy));  // nothing selected: the clipboard stays
    EXPECT_EQ("two", screen.mHost.mClipboard);

    // A paste stops at the first line break; unprintable and refused characters are skipped.
    font.mZeroWidth = "#";
    edit.SetFont(&font);
    rec.mRefusedChars = "!";
    screen.mHost.mClipboard = "a#b!c\r\nnext";
    screen.Type(std::string(1, kPaste));
    EXPECT_EQ("one abc", Text());
    EXPECT_EQ(7, edit.mCursorPos);
    screen.Type(std::string(1, kUndo));
    EXPECT_EQ("one ", Text());

    // Over a selection, the pasted text replaces it.
    Shift(K_HOME);
    screen.mHost.mClipboard = "xyz";
    screen.Type(std::string(1, kPaste));
    EXPECT_EQ("xyz", Text());

    // Max chars 7: a ten-character paste keeps the first seven.
    edit.SetText("", true);
    edit.mMaxChars = 7;
    screen.mHost.mClipboard = "0123456789";
    screen.Type(std::string(1, kPaste));
    EXPECT_EQ("0123456", Text());
    EXPECT_EQ(7, edit.mCursorPos);
}

TEST_F(EditTest, PasswordFieldCopiesWhatItShows)
{
    edit.mPasswordChar = '*';
    screen.Type("secret");
    EXPECT_EQ("******", edit.DisplayText());
    Shift(K_HOME);
    screen.Type(std::string(1, kCopy));
    EXPECT_EQ("******", screen.mHost.mClipboard);
    EXPECT_EQ("secret", Text());
}

TEST_F(EditTest, ListenerFiltersKeysCharactersAndTexts)
{
    // Codes 65-89 never arrive as keys; 'Z' (90) does.
    std::vector<int> keys;
    struct KeyLog : Recorder
    {
        std::vector<int>* mKeys;
        bool AllowKey(int id, int keyCode) override
        {
            (void)id;
            mKeys->push_back(keyCode);
            return keyCode != K_HOME;
        }
    } log;
    log.mKeys = &keys;
    edit.mEditListener = &log;
    for (int key : {64, 65, 70, 89, 90, int(K_HOME)})
        screen.Key(key);
    EXPECT_EQ((std::vector<int>{64, 90, int(K_HOME)}), keys);

    screen.Type("ab");
    EXPECT_EQ(2, edit.mCursorPos);
    screen.Key(K_HOME);  // refused: the cursor stays
    EXPECT_EQ(2, edit.mCursorPos);

    // A refused text puts back the text, cursor and anchor; the undo state stays.
    log.mRefusedText = "bd";
    screen.Type("ba");
    Shift(K_LEFT);
    screen.Type("d");
    EXPECT_EQ("abba", Text());
    EXPECT_EQ(3, edit.mCursorPos);
    EXPECT_EQ(4, edit.mHilitePos);
    screen.Type(std::string(1, kUndo));
    EXPECT_EQ("", Text());

    screen.Type(std::string(1, kUndo));
    screen.Key(K_ENTER);
    EXPECT_EQ("enterText 7 abba", log.mLog.back());
    edit.mEditListener = &rec;
}

TEST_F(EditTest, MouseClicksDragsAndDoubleClicks)
{
    screen.Type("hello world");
    // A click lands between characters: index i + 1 from the middle of character i + 5.
    screen.Click(10 + 3, 20);
    EXPECT_EQ(0, edit.mCursorPos);
    screen.Click(10 + 8, 20);  // (0 + 6) / 2 + 5 = 8
    EXPECT_EQ(1, edit.mCursorPos);
    EXPECT_EQ(-1, edit.mHilitePos);

    // A drag selects from the press to the pointer.
    screen.Move(10 + 8, 20);
    screen.Down(10 + 8, 20);
    screen.Drag(10 + 26, 20);
    screen.Up(10 + 26, 20);
    EXPECT_EQ(1, edit.mHilitePos);
    EXPECT_EQ(4, edit.mCursorPos);

    // A double click selects the word around the click, the cursor after it.
    screen.Click(10 + 50, 20, 1);
    screen.Click(10 + 50, 20, 2);
    EXPECT_EQ(6, edit.mHilitePos);
    EXPECT_EQ(11, edit.mCursorPos);
    screen.Click(10 + 20, 20, 1);
    screen.Click(10 + 20, 20, 2);
    EXPECT_EQ(0, edit.mHilitePos);
    EXPECT_EQ(5, edit.mCursorPos);

    EXPECT_EQ(3, screen.mHost.mCursors.front());  // the text cursor over the field
    screen.Move(130, 35);
    EXPECT_EQ(0, screen.mHost.mCursors.back());
}

TEST_F(EditTest, WidthLimitsAndScrollingKeepTheCursorInView)
{
    // Max width 20 in the field's font: three 6-pixel characters.
    edit.mMaxPixels = 20;
    screen.Type("abcdef");
    EXPECT_EQ("abc", Text());
    // A second, wider font limits too.
    BlockFont wide(12);
    edit.SetFont(&font, &wide);
    edit.SetText("", true);
    screen.Type("abcdef");
    EXPECT_EQ("a", Text());
    edit.AddWidthLimitFont(&font, 8);
    edit.mMaxPixels = -1;
    edit.SetText("", true);
    screen.Type("abcdef");
    EXPECT_EQ("a", Text());

    // Scrolling: 92 pixels of room show 15 characters; typing 20 moves the view.
    edit.SetFont(&font);
    edit.SetText("", true);
    screen.Type("abcdefghijklmnopqrst");
    EXPECT_EQ(20, edit.mCursorPos);
    EXPECT_LT((edit.mCursorPos - edit.mLeftPos) * 6, 92);
    EXPECT_GT(edit.mLeftPos, 0);
    screen.Key(K_HOME);
    EXPECT_EQ(0, edit.mLeftPos);

    // A character wider than the field: typing and scrolling still end.
    BlockFont huge(150);
    edit.SetFont(&huge);
    edit.SetText("", true);
    screen.Type("xyz");
    EXPECT_EQ(3, edit.mCursorPos);
    EXPECT_EQ(2, edit.mLeftPos);
    screen.Key(K_HOME);
    EXPECT_EQ(0, edit.mLeftPos);
    screen.Key(K_END);
    screen.Draw();
}

TEST_F(EditTest, CursorBlinksIn41UpdatePhasesWhileFocused)
{
    EXPECT_TRUE(edit.mShowingCursor);
    screen.Updates(40);
    EXPECT_TRUE(edit.mShowingCursor);
    screen.Updates(1);
    EXPECT_FALSE(edit.mShowingCursor);
    screen.Updates(40);
    EXPECT_FALSE(edit.mShowingCursor);
    screen.Updates(1);
    EXPECT_TRUE(edit.mShowingCursor);
    screen.Updates(20);
    screen.Type("a");  // a moved cursor shows at once and restarts the phase
    EXPECT_TRUE(edit.mShowingCursor);
    screen.Updates(40);
    EXPECT_TRUE(edit.mShowingCursor);

    screen.mManager.SetFocus(nullptr);
    EXPECT_FALSE(edit.mShowingCursor);
    screen.Updates(100);
    EXPECT_FALSE(edit.mShowingCursor);
}

TEST_F(EditTest, DrawsTextCursorAndSelection)
{
    edit.SetColor(2, Color(0, 0, 255));
    edit.SetColor(3, Color(255, 0, 0));
    edit.SetColor(4, Color(0, 255, 0));
    screen.Type("abcd");
    // Text at x 4, baseline (20 - 10) / 2 + 8 = 13: glyph rows 5..12.
    screen.Draw();
    EXPECT_EQ(0x000000u, screen.Rgb(10, 10));          // outline
    EXPECT_EQ(0xFFFFFFu, screen.Rgb(12, 12));          // background
    EXPECT_EQ(0x0000FFu, screen.Rgb(10 + 4, 10 + 5));  // 'a'
    EXPECT_EQ(0xFFFFFFu, screen.Rgb(10 + 9, 10 + 5));  // the gap after it
    // Cursor at 4 x 6 = 24: two red columns at x 28 and 29 over the font's rows 5..14.
    EXPECT_EQ(0xFF0000u, screen.Rgb(10 + 28, 10 + 5));
    EXPECT_EQ(0xFF0000u, screen.Rgb(10 + 29, 10 + 14));
    EXPECT_EQ(0xFFFFFFu, screen.Rgb(10 + 30, 10 + 5));
    EXPECT_EQ(0xFFFFFFu, screen.Rgb(10 + 28, 10 + 4));

    // Selection of "bc": a red band from x 10 to 21, the selected glyphs green in it.
    screen.Key(K_LEFT);
    screen.Key(K_LEFT);
    screen.Key(K_LEFT);
    Shift(K_RIGHT);
    Shift(K_RIGHT);
    EXPECT_EQ(3, edit.mCursorPos);
    EXPECT_EQ(1, edit.mHilitePos);
    screen.Draw();
    EXPECT_EQ(0xFFFFFFu, screen.Rgb(10 + 9, 10 + 14));
    EXPECT_EQ(0xFF0000u, screen.Rgb(10 + 10, 10 + 14));
    EXPECT_EQ(0x00FF00u, screen.Rgb(10 + 10, 10 + 5));
    EXPECT_EQ(0xFF0000u, screen.Rgb(10 + 15, 10 + 5));
    EXPECT_EQ(0x00FF00u, screen.Rgb(10 + 16, 10 + 5));
    EXPECT_EQ(0xFF0000u, screen.Rgb(10 + 21, 10 + 14));
    EXPECT_EQ(0xFFFFFFu, screen.Rgb(10 + 22, 10 + 14));
    EXPECT_EQ(0x0000FFu, screen.Rgb(10 + 22, 10 + 5));  // 'd' outside the selection

    // Without the focus neither the cursor nor the selection shows.
    screen.mManager.SetFocus(nullptr);
    screen.Draw();
    EXPECT_EQ(0xFFFFFFu, screen.Rgb(10 + 10, 10 + 14));
    EXPECT_EQ(0x0000FFu, screen.Rgb(10 + 10, 10 + 5));
}

}  // namespace
