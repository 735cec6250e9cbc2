// The dialog: buttons by mode, preferred height, the button row, the buttons following
// the dialog in the manager, presses and releases, dragging within the screen, waiting
// for the result through the application's loop, and the plain box.

#include "ControlTestSupport.h"

#include "widgets/Dialog.h"
#include "widgets/DialogButton.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using namespace Kite;
using namespace KiteTest;

// Every test gets a 640 x 480 screen whose host names rec as the dialog listener and makes block
// fonts on request. Dialogs from Make() sit in owned, the last member and so the first destroyed,
// while fonts and screen still exist; the destructor body has taken them out of the manager before
// that.
class DialogTest : public ::testing::Test
{
public:
    DialogTest() : screen(640, 480)
    {
        // A dialog built without a button image writes into this class-wide table, so it is saved
        // here and put back in the destructor; otherwise one test's dialogs would change the
        // colours of the next.
        std::memcpy(savedColors, Dialog::sColors, sizeof(savedColors));
        screen.mHost.mDialogListener = &rec;
        screen.mHost.mFontFactory = [](int) { return new BlockFont(); };
    }
    ~DialogTest() override
    {
        screen.mManager.RemoveAllWidgets();
        std::memcpy(Dialog::sColors, savedColors, sizeof(savedColors));
    }

    // A dialog with block fonts: header 8/10, lines 8/10, both 6 pixels a character.
    // The fixture owns it (deleted after everything left the manager).
    Dialog* Make(int mode, const std::string& footer = "Foot", Image* buttonImage = nullptr)
    {
        Dialog* dialog =
            new Dialog(nullptr, buttonImage, 7, true, "Head", "Some lines of text that wrap", footer, mode);
        dialog->SetHeaderFont(&header);
        dialog->SetLinesFont(&lines);
        owned.emplace_back(dialog);
        return dialog;
    }
    // What the lines take at a dialog width: the writer's own measure.
    int LinesHeight(int width)
    {
        Graphics g;
        g.SetFont(&lines);
        // The box takes 24 pixels and the text margin 2 on each side, so a dialog 320 wide leaves
        // 268 for the lines.
        return g.GetWordWrappedHeight(width - 48 - 4, "Some lines of text that wrap", lines.GetLineSpacing());
    }

    int savedColors[7][3];
    Recorder rec;
    Screen screen;
    BlockFont header;
    BlockFont lines;
    std::vector<std::unique_ptr<Dialog>> owned;
};

TEST_F(DialogTest, ButtonsByModeAndThePreferredHeight)
{
    Dialog* none = Make(BUTTONS_NONE);
    EXPECT_EQ(nullptr, none->GetYesButton());
    // From the top: 48 for both box edges, 10 for the header, a gap of 10, the lines, a gap of 8
    // and 10 for the footer.
    EXPECT_EQ(48 + 10 + 10 + LinesHeight(200) + 8 + 10, none->GetPreferredHeight(200));

    Dialog* yesNo = Make(BUTTONS_YES_NO);
    EXPECT_EQ("YES", yesNo->GetYesButton()->mLabel);
    EXPECT_EQ("NO", yesNo->GetNoButton()->mLabel);
    EXPECT_EQ(DIALOG_ID_NO, yesNo->GetNoButton()->mId);
    Dialog* okCancel = Make(BUTTONS_OK_CANCEL);
    EXPECT_EQ("OK", okCancel->GetYesButton()->mLabel);
    EXPECT_EQ("CANCEL", okCancel->GetNoButton()->mLabel);
    EXPECT_EQ(48 + 10 + 10 + LinesHeight(320) + 8 + 10 + 8 + 24 + 8, okCancel->GetPreferredHeight(320));
    // The text is 28 x 6 = 168 pixels long: it fits in the 268 left at width 320, but has to wrap
    // in the 68 left at width 120.
    EXPECT_LT(okCancel->GetPreferredHeight(320), okCancel->GetPreferredHeight(120));

    // Mode 3: one button labelled with the footer, and the footer counts no further.
    Dialog* footer = Make(BUTTONS_FOOTER, "Continue");
    ASSERT_NE(nullptr, footer->GetYesButton());
    EXPECT_EQ(nullptr, footer->GetNoButton());
    EXPECT_EQ("Continue", footer->GetYesButton()->mLabel);
    EXPECT_EQ(48 + 10 + 10 + LinesHeight(320) + 8 + 24 + 8, footer->GetPreferredHeight(320));
    EXPECT_EQ(DIALOG_NO_RESULT, footer->mResult);
    EXPECT_EQ(0x7fffffff, DIALOG_NO_RESULT);

    // Only the header: its height less the ascent padding.
    Dialog bare(nullptr, nullptr, 8, false, "Head", "", "", BUTTONS_NONE);
    BlockFont padded(6, 8, 10, 3);
    bare.SetHeaderFont(&padded);
    bare.SetLinesFont(&lines);
    EXPECT_EQ(48 + 7, bare.GetPreferredHeight(300));
}

TEST_F(DialogTest, TextsDrawnWhereTheBoxAndFontsPutThem)
{
    Dialog* dialog = Make(BUTTONS_OK_CANCEL);
    dialog->Resize(100, 50, 320, dialog->GetPreferredHeight(320));
    screen.mManager.AddWidget(dialog);
    lines.mDrawn->clear();  // measuring writes too
    screen.Draw();
    // Header centred at baseline 24 + 8; lines from x 26 at y 24 + 10 + 10; footer below them.
    const int hl = LinesHeight(320);
    std::vector<std::string> drawn = *header.mDrawn;
    ASSERT_EQ(2u, drawn.size());
    // 24 pixels of text centred in 320 start at 148, plus the dialog's 100 gives x 248; y is 50 +
    // 24 + 8 = 82.
    EXPECT_EQ("Head@" + std::to_string(100 + (320 - 24) / 2) + ",82", drawn[0]);
    EXPECT_EQ("Foot@" + std::to_string(100 + (320 - 24) / 2) + "," + std::to_string(50 + 44 + hl + 8 + 10), drawn[1]);
    // The lines (centred by default) start no further left than x 126, at baseline 102.
    ASSERT_FALSE(lines.mDrawn->empty());
    const std::string first = lines.mDrawn->front();
    // The baseline is 50 + 24 + 10 + 10 + 8 = 102. x depends on how the lines wrap, so only its
    // left limit, 100 + 26, is checked.
    EXPECT_EQ(",102", first.substr(first.find(',')));
    EXPECT_GE(std::stoi(first.substr(first.find('@') + 1)), 126);

    // Mode 3 draws no footer.
    screen.mManager.RemoveWidget(dialog);
    header.mDrawn->clear();
    screen.mHost.mFontRequests.clear();
    Dialog* single = Make(BUTTONS_FOOTER);
    single->Resize(100, 50, 320, single->GetPreferredHeight(320));
    screen.mManager.AddWidget(single);
    screen.Draw();
    EXPECT_EQ((std::vector<std::string>{"Head@248,82"}), *header.mDrawn);
    BlockFont* buttonFont = static_cast<BlockFont*>(single->GetYesButton()->GetFont());
    ASSERT_NE(nullptr, buttonFont);
    EXPECT_EQ("Foot", buttonFont->mDrawn->back().substr(0, 4));
    EXPECT_EQ((std::vector<std::string>{"SansSerif 10 0"}), screen.mHost.mFontRequests);
}

TEST_F(DialogTest, ButtonRowAtTheBottomOfTheBox)
{
    Dialog* dialog = Make(BUTTONS_YES_NO);
    dialog->Resize(100, 50, 400, 200);
    // y is 50 + 200 - 48 = 202, and the width is (400 - 48 - 8) / 2 = 172: the box edges and the
    // gap of 8 come off before halving.
    EXPECT_EQ(Rect(124, 202, 172, 24), dialog->GetYesButton()->GetRect());
    EXPECT_EQ(Rect(124 + 172 + 8, 202, 172, 24), dialog->GetNoButton()->GetRect());
    dialog->mButtonSidePadding = 10;
    dialog->mBackgroundInsets = Insets(5, 6, 7, 8);
    dialog->Resize(100, 50, 401, 200);
    // 12 is the left and right inset, 5 + 7, and 20 the side padding twice. The remaining 313 does
    // not halve evenly: each button gets 156 and the odd pixel stays unused.
    const int bw = (401 - 12 - 48 - 20 - 8) / 2;
    EXPECT_EQ(Rect(100 + 5 + 24 + 10, 50 + 200 - 8 - 24 - 24, bw, 24), dialog->GetYesButton()->GetRect());
    EXPECT_EQ(Rect(100 + 5 + 24 + 10 + bw + 8, 50 + 200 - 8 - 24 - 24, bw, 24), dialog->GetNoButton()->GetRect());

    Dialog* single = Make(BUTTONS_FOOTER);
    single->Resize(10, 20, 300, 150);
    EXPECT_EQ(Rect(34, 20 + 150 - 24 - 24, 252, 24), single->GetYesButton()->GetRect());
    // Moving the dialog takes the buttons along.
    single->Move(0, 0);
    EXPECT_EQ(Rect(24, 150 - 24 - 24, 252, 24), single->GetYesButton()->GetRect());
}

TEST_F(DialogTest, ButtonsFollowTheDialogIntoOutOfAndAboveInTheManager)
{
    std::unique_ptr<Dialog> holder(new Dialog(nullptr, nullptr, 7, true, "Head", "", "", BUTTONS_YES_NO));
    Dialog* dialog = holder.get();
    dialog->Resize(100, 50, 400, 200);
    RecWidget board(nullptr, "board", 0, 0, 640, 480);
    screen.mManager.AddWidget(&board);
    screen.mManager.AddWidget(dialog);
    Widget* yes = dialog->GetYesButton();
    Widget* no = dialog->GetNoButton();
    std::vector<Widget*> order(screen.mManager.mWidgets.begin(), screen.mManager.mWidgets.end());
    EXPECT_EQ((std::vector<Widget*>{&board, dialog, yes, no}), order);
    EXPECT_EQ(&rec, dialog->mDialogListener);  // the application's

    screen.mManager.PutInFront(&board, nullptr);
    // Raising the board has put it above the dialog and its buttons. Raising the dialog has to
    // bring the buttons up as well, or the board would still cover them.
    screen.mManager.PutInFront(dialog, nullptr);
    order.assign(screen.mManager.mWidgets.begin(), screen.mManager.mWidgets.end());
    ASSERT_EQ(4u, order.size());
    EXPECT_EQ(&board, order[0]);
    EXPECT_EQ(dialog, order[1]);

    screen.mManager.RemoveWidget(dialog);
    order.assign(screen.mManager.mWidgets.begin(), screen.mManager.mWidgets.end());
    EXPECT_EQ((std::vector<Widget*>{&board}), order);
    EXPECT_EQ(nullptr, yes->mWidgetManager);

    // Deleting a dialog whose buttons are still in the manager takes them out.
    screen.mManager.AddWidget(dialog);
    screen.mManager.RemoveWidget(dialog);
    // Only the button is in the manager when the dialog dies, so the dialog's destructor has to
    // take it out, or the list would keep a pointer to a deleted widget.
    screen.mManager.AddWidget(yes);
    holder.reset();
    order.assign(screen.mManager.mWidgets.begin(), screen.mManager.mWidgets.end());
    EXPECT_EQ((std::vector<Widget*>{&board}), order);
    // The board lives on this function's stack and the screen lives longer, so the board has to
    // leave the manager first.
    screen.mManager.RemoveWidget(&board);
}

TEST_F(DialogTest, APressOnlyNotifiesAndTheReleaseOverTheButtonSetsTheResultFirst)
{
    Dialog* dialog = Make(BUTTONS_OK_CANCEL);
    dialog->Resize(100, 50, 400, 200);
    screen.mManager.AddWidget(dialog);
    screen.mManager.PushModal(dialog);

    screen.Move(200, 210);
    screen.Down(200, 210);
    // The press was on the left button (x 124 to 295, y 202 to 225); the release at y 100 is off
    // it, so there is a press entry but no depress entry and no result.
    screen.Drag(200, 100);
    screen.Up(200, 100);
    EXPECT_EQ((std::vector<std::string>{"dialogPress 7 1000"}), rec.Take());
    EXPECT_EQ(DIALOG_NO_RESULT, dialog->mResult);

    int resultAtDepress = 0;
    // Reads the result from inside the notification, which proves it is stored before the listener
    // is called and not merely by the time Click() returns.
    rec.mOnDepress = [&](int, int) { resultAtDepress = dialog->mResult; };
    screen.Click(400, 210);
    EXPECT_EQ((std::vector<std::string>{"dialogPress 7 1001", "dialogDepress 7 1001"}), rec.Take());
    EXPECT_EQ(DIALOG_ID_NO, resultAtDepress);
    EXPECT_EQ(DIALOG_ID_NO, dialog->mResult);
    screen.mManager.PopModal(dialog);
}

TEST_F(DialogTest, ASingleLeftClickDragsTheDialogWithinEightPixelsOfTheScreen)
{
    Dialog* dialog = Make(BUTTONS_OK_CANCEL);
    dialog->Resize(160, 96, 320, 200);
    screen.mManager.AddWidget(dialog);

    // A double click does not start dragging.
    screen.Move(170, 106);
    screen.Down(170, 106, 2);
    screen.Drag(300, 300);
    screen.Up(300, 300, 2);
    EXPECT_EQ(Rect(160, 96, 320, 200), dialog->GetRect());
    EXPECT_TRUE(screen.mHost.mCursors.empty());

    screen.Move(170, 106);
    screen.Down(170, 106);
    EXPECT_EQ((std::vector<int>{2}), screen.mHost.mCursors);
    screen.Drag(-100, -100);
    EXPECT_EQ(Rect(-8, -8, 320, 200), dialog->GetRect());
    // The pointer's place on the dialog is worked out again at the limit, with the pointer kept on
    // the screen: -100 counts as 0, and 0 - (-8) = 8.
    EXPECT_EQ(8, dialog->mDragMouseX);
    screen.Drag(2000, 2000);
    EXPECT_EQ(Rect(640 + 8 - 320, 480 + 8 - 200, 320, 200), dialog->GetRect());
    // The pointer counts as 639, 479 and the dialog stands at 328, 288, so its place on the dialog
    // becomes 311, 191.
    EXPECT_EQ(320 - 9, dialog->mDragMouseX);
    EXPECT_EQ(200 - 9, dialog->mDragMouseY);
    // Back inside, the pointer keeps its place on the dialog.
    screen.Drag(400, 300);
    EXPECT_EQ(Rect(400 - 311, 300 - 191, 320, 200), dialog->GetRect());
    EXPECT_EQ(Rect(400 - 311 + 24, 300 - 191 + 200 - 48, 132, 24), dialog->GetYesButton()->GetRect());
    screen.Up(400, 300);
    EXPECT_EQ((std::vector<int>{2, 0}), screen.mHost.mCursors);
    EXPECT_FALSE(dialog->mDragging);

    // Wider than the screen and 16 pixels: the left bound wins.
    dialog->Resize(0, 0, 700, 100);
    screen.Move(50, 50);
    // y 50 is just above the button row, which starts at 100 - 48 = 52, so the press reaches the
    // dialog itself.
    screen.Down(50, 50);
    screen.Drag(10, 50);
    // The right limit is 648 - 700 = -52, further left than the left limit. The drag asks for 10 -
    // 50 = -40, which is past both, and the dialog stops at -8.
    EXPECT_EQ(-8, dialog->mX);
    screen.Drag(500, 50);
    EXPECT_EQ(640 + 8 - 700, dialog->mX);
    screen.Up(500, 50);
}

TEST_F(DialogTest, WaitForResultRunsTheLoopUntilAButtonIsReleased)
{
    Dialog* dialog = Make(BUTTONS_OK_CANCEL);
    dialog->Resize(100, 50, 400, 200);
    screen.mManager.AddWidget(dialog);
    screen.mManager.PushModal(dialog);
    int steps = 0;
    // The host calls this once for each step of the application's loop; returning true keeps the
    // loop running. The click on the third step is what ends the wait.
    screen.mHost.mOnLoopStep = [&] {
        if (++steps == 3)
            screen.Click(200, 210);
        screen.Updates(1);
        return true;
    };
    EXPECT_EQ(DIALOG_ID_YES, dialog->WaitForResult(true));
    EXPECT_EQ(3, steps);
    // The argument true has the dialog killed by its id after the wait. The fake host only records
    // that, so the dialog can still be used below.
    EXPECT_EQ((std::vector<int>{7}), screen.mHost.mKilledDialogs);
    screen.mManager.PopModal(dialog);

    // Removed from the manager before any release: no result.
    Dialog* second = Make(BUTTONS_OK_CANCEL);
    second->Resize(100, 50, 400, 200);
    screen.mManager.AddWidget(second);
    steps = 0;
    screen.mHost.mOnLoopStep = [&] {
        if (++steps == 2)
            screen.mManager.RemoveWidget(second);
        return true;
    };
    EXPECT_EQ(DIALOG_NO_RESULT, second->WaitForResult(false));
    EXPECT_EQ(2, steps);
    EXPECT_EQ(1u, screen.mHost.mKilledDialogs.size());

    // A loop that ends (the application shuts down) ends the wait.
    screen.mManager.AddWidget(second);
    screen.mHost.mOnLoopStep = [&] { return false; };
    const int before = screen.mHost.mLoopSteps;
    EXPECT_EQ(DIALOG_NO_RESULT, second->WaitForResult(true));
    EXPECT_EQ(before + 1, screen.mHost.mLoopSteps);
    EXPECT_EQ(2u, screen.mHost.mKilledDialogs.size());
}

TEST_F(DialogTest, WaitForResultSurvivesTheDialogBeingDeletedInsideTheLoop)
{
    // Not made by Make(): the loop step below deletes it, and owned would delete it a second time.
    Dialog* dialog = new Dialog(nullptr, nullptr, 7, true, "Head", "", "", BUTTONS_OK_CANCEL);
    dialog->Resize(100, 50, 400, 200);
    screen.mManager.AddWidget(dialog);
    // The application's answer to the release kills the dialog, and the nested loop's
    // deferred deletion deletes it before the wait looks again.
    bool pendingDelete = false;
    rec.mOnDepress = [&](int, int) {
        screen.mManager.RemoveWidget(dialog);
        pendingDelete = true;
    };
    screen.mHost.mOnLoopStep = [&] {
        screen.Click(400, 210);
        // The deletion waits until Click() has returned, because during the notification the
        // dialog's own code is still running. The wait has to end after this step; another one
        // would click and delete again.
        if (pendingDelete)
            delete dialog;
        return true;
    };
    // mResult went with the dialog, so the wait must have kept the answer elsewhere.
    EXPECT_EQ(DIALOG_ID_NO, dialog->WaitForResult(true));
    EXPECT_TRUE(pendingDelete);
    EXPECT_TRUE(screen.mHost.mKilledDialogs.empty());  // gone already: nothing left to kill
    EXPECT_EQ(0u, screen.mManager.mWidgets.size());
}

TEST_F(DialogTest, PlainBoxOutlineFillAndHalfDarkShadowStrips)
{
    Dialog* dialog = Make(BUTTONS_NONE, "");
    dialog->Resize(0, 0, 200, 100);
    screen.mManager.AddWidget(dialog);
    screen.Draw(0x204060);
    EXPECT_EQ(0x204060u, screen.Rgb(5, 5));
    // The box covers 12 to 187 across and 12 to 87 down, with an outline one pixel wide and the
    // fill from 13, 13 on.
    EXPECT_EQ(0xFFFFFFu, screen.Rgb(12, 12));
    EXPECT_EQ(0xFFFFFFu, screen.Rgb(187, 87));
    EXPECT_EQ(0xFFFFFFu, screen.Rgb(100, 87));
    EXPECT_EQ(0x505050u, screen.Rgb(13, 13));
    EXPECT_EQ(0x505050u, screen.Rgb(186, 86));
    EXPECT_EQ(0x204060u, screen.Rgb(188, 20));  // the strip starts at y 24
    EXPECT_EQ(0x204060u, screen.Rgb(20, 95));   // and at x 24
    for (uint32_t shadow : {screen.Rgb(195, 50), screen.Rgb(100, 95), screen.Rgb(199, 99)}) {
        // Half of the background 0x204060 in each channel, give or take one for rounding. The
        // corner 199, 99, where the strips meet, is darkened once like the rest.
        EXPECT_NEAR(0x10, static_cast<int>(shadow >> 16), 1);
        EXPECT_NEAR(0x20, static_cast<int>((shadow >> 8) & 0xFF), 1);
        EXPECT_NEAR(0x30, static_cast<int>(shadow & 0xFF), 1);
    }
    dialog->SetColor(5, Color(0, 0, 255));
    dialog->SetColor(6, Color(255, 0, 0));
    screen.Draw(0x204060);
    EXPECT_EQ(0xFF0000u, screen.Rgb(12, 50));
    EXPECT_EQ(0x0000FFu, screen.Rgb(50, 80));
}

TEST_F(DialogTest, ButtonLabelColoursComeFromTheDialogAndItsClassWideTable)
{
    MemoryImage buttonImage;
    buttonImage.Create(30, 33);
    // Has to be made first: the labels are white only until a dialog without a button image has
    // been built.
    Dialog* withImage = Make(BUTTONS_YES_NO, "", &buttonImage);
    EXPECT_EQ(33, withImage->mButtonHeight);
    EXPECT_EQ(Color(255, 255, 255), withImage->GetYesButton()->GetColor(0));
    withImage->SetColor(3, Color(1, 2, 3));
    withImage->SetColor(4, Color(4, 5, 6));
    EXPECT_EQ(Color(1, 2, 3), withImage->GetNoButton()->GetColor(0));
    EXPECT_EQ(Color(4, 5, 6), withImage->GetNoButton()->GetColor(1));

    // A dialog without a button image turns the table's label colours black for good.
    Dialog* plain = Make(BUTTONS_YES_NO);
    EXPECT_EQ(24, plain->mButtonHeight);
    EXPECT_EQ(Color(0, 0, 0), plain->GetYesButton()->GetColor(0));
    // It has an image and still gets black labels, because the change was made in the table all
    // dialogs share.
    Dialog* later = Make(BUTTONS_YES_NO, "", &buttonImage);
    EXPECT_EQ(Color(0, 0, 0), later->GetYesButton()->GetColor(1));
    EXPECT_EQ(Color(80, 80, 80), later->GetColor(5));
}

TEST_F(DialogTest, MissingFontsAreSystemFontsMadeThroughTheHostGiven)
{
    Dialog dialog(nullptr, nullptr, 3, false, "H", "L", "", BUTTONS_NONE);
    EXPECT_EQ(48 + 10, dialog.GetPreferredHeight(300));  // no host yet: no fonts, no text heights
    dialog.EnsureFonts(&screen.mHost);
    EXPECT_EQ((std::vector<std::string>{"SansSerif 14 0", "SansSerif 12 0"}), screen.mHost.mFontRequests);
    BlockFont same;
    Graphics g;
    g.SetFont(&same);
    EXPECT_EQ(48 + 10 + 10 + g.GetWordWrappedHeight(300 - 52, "L", 10), dialog.GetPreferredHeight(300));
    dialog.EnsureFonts(&screen.mHost);
    // Both fonts are set by now, so the second call asks the host for nothing.
    EXPECT_EQ(2u, screen.mHost.mFontRequests.size());
}

}  // namespace
