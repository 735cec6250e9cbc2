// Pictures of every control in each of its looks, drawn with the game's own pictures
// and fonts and saved as PNG files in the test's working folder for looking at:
// controls_buttons.png, controls_slider.png, controls_scrollbars.png, controls_list.png,
// controls_edit.png, controls_dialog_plain.png and controls_dialog_game.png. Each test
// also checks a few pixels that show the look is the intended one.

#include "ControlTestSupport.h"

#include "graphics/ImageFont.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Checkbox.h"
#include "widgets/Dialog.h"
#include "widgets/DialogButton.h"
#include "widgets/EditWidget.h"
#include "widgets/ListWidget.h"
#include "widgets/ScrollbarWidget.h"
#include "widgets/ScrollbuttonWidget.h"
#include "widgets/Slider.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using namespace Kite;
using namespace KiteTest;

// Builds small scenes of widgets, puts each widget into the state to be shown, draws once, saves
// the picture and then checks chosen pixels or fields. The fixture supplies the fonts, the game's
// pictures and the listener, while each test makes its own Screen. The Screen's manager is handed
// raw pointers and the tests keep ownership, so they empty the manager before their widgets are
// destroyed. States come either from fields written directly or from mouse and key input sent
// through the Screen, and they must be in place before Draw.
const uint32_t kBackground = 0x3A4A5A;

// Shared by all the tests here. Its constructor and destructor bracket each test with a copy of
// the dialog colours, because those are static and would otherwise leak from one test into the
// next.
class PictureTest : public ::testing::Test
{
public:
    // The colours are copied before any dialog exists, so the destructor puts back the values from
    // before the test. Both copies take their size from mSavedColors, so that array must keep the
    // same shape as Dialog::sColors.
    PictureTest()
    {
        std::memcpy(mSavedColors, Dialog::sColors, sizeof(mSavedColors));
        mText.reset(new ImageFont(&mAssets.mFiles, GameAssets::Path("images/fonts/Help14Bold.txt")));
        mTitle.reset(new ImageFont(&mAssets.mFiles, GameAssets::Path("images/fonts/MainMenu16Bold.txt")));
    }
    ~PictureTest() override { std::memcpy(Dialog::sColors, mSavedColors, sizeof(mSavedColors)); }

    // The font checks sit here and not in the constructor because the fatal ASSERT macros return
    // from the function, which a constructor does not allow. A failure here also keeps the test
    // body from running with unusable fonts.
    void SetUp() override
    {
        ASSERT_TRUE(mAssets.mFiles.mPopups.empty());
        ASSERT_GT(mText->GetHeight(), 0);
    }

    // Sets the pressed and hovered states as the manager would.
    static void Look(Widget* widget, int look)
    {
        widget->mIsOver = look == 1 || look == 2;
        widget->mIsDown = look == 2;
        widget->SetDisabled(look == 3);
    }

    // A solid box with a darker frame, and the same with a check mark, for the check box.
    static std::unique_ptr<MemoryImage> Box(bool checked)
    {
        std::unique_ptr<MemoryImage> image(FontTest::MakeImage(18, 18, 0xFFF4EEDCu));
        uint32_t* bits = image->GetBits();
        // One pass draws all four edges: top row, bottom row (17 * 18), left column and right
        // column. The corners are simply written twice.
        for (int i = 0; i < 18; i++) {
            bits[i] = bits[17 * 18 + i] = bits[i * 18] = bits[i * 18 + 17] = 0xFF5A4632u;
        }
        if (checked) {
            // The short stroke runs down from (4, 8) to (7, 11). The next loop runs up from there
            // to (13, 5). The inner loop over t makes both strokes two pixels thick vertically.
            for (int i = 0; i < 4; i++)
                for (int t = 0; t < 2; t++)
                    bits[(8 + i + t) * 18 + 4 + i] = 0xFF2E7D32u;
            for (int i = 0; i < 7; i++)
                for (int t = 0; t < 2; t++)
                    bits[(11 - i + t) * 18 + 7 + i] = 0xFF2E7D32u;
        }
        // The pixels were written straight into the buffer, so the image has to be told about it
        // afterwards.
        image->MarkChanged();
        return image;
    }

    int mSavedColors[7][3];
    // Must stay above the fonts: they are given a pointer to mAssets.mFiles, and members are
    // destroyed in reverse order, so the fonts go first.
    GameAssets mAssets;
    std::unique_ptr<ImageFont> mText;
    std::unique_ptr<ImageFont> mTitle;
    Recorder mRec;
};

TEST_F(PictureTest, Buttons)
{
    // Rows: plain, image, dialog-sheet buttons; columns: normal, over, down, disabled.
    // Last row: arrow buttons (released, pressed, disabled) and the check box both ways.
    Screen screen(4 * 130 + 10, 4 * 50 + 10);
    Image* play = mAssets.Image("images/button_1");
    Image* playOver = mAssets.Image("images/button_1over");
    Image* sheet = mAssets.Image("images/dlg_button");
    ASSERT_NE(nullptr, play);
    ASSERT_NE(nullptr, sheet);
    // Owns the widgets, and is declared after screen so that they are destroyed before it.
    std::vector<std::unique_ptr<Widget>> widgets;
    for (int look = 0; look < 4; look++) {
        ButtonWidget* plain = new ButtonWidget(1, &mRec);
        plain->mLabel = "Plain";
        plain->SetFont(mText.get());
        plain->SetColor(1, Color(0, 0, 160));
        plain->Resize(10 + look * 130, 10, 110, 30);

        ButtonWidget* image = new ButtonWidget(2, &mRec);
        image->mButtonImage = play;
        image->mOverImage = playOver;
        image->mLabel = "Play";
        image->SetFont(mTitle.get());
        image->SetColor(0, Color(255, 255, 255));
        image->SetColor(1, Color(255, 240, 160));
        image->Resize(10 + look * 130, 60, 110, 33);

        DialogButton* dialog = new DialogButton(sheet, 3, &mRec);
        // The three cells lie side by side in the sheet, each 110 x 33, so the left edges are 0,
        // 110 and 220. The button below is given the same size as a cell.
        dialog->mNormalRect = Rect(0, 0, 110, 33);
        dialog->mOverRect = Rect(110, 0, 110, 33);
        dialog->mDownRect = Rect(220, 0, 110, 33);
        dialog->mLabel = "OK";
        dialog->SetFont(mText.get());
        dialog->SetColor(1, Color(255, 240, 160));
        dialog->Resize(10 + look * 130, 110, 110, 33);

        for (Widget* w : {static_cast<Widget*>(plain), static_cast<Widget*>(image), static_cast<Widget*>(dialog)}) {
            screen.mManager.AddWidget(w);
            Look(w, look);
            widgets.emplace_back(w);
        }
    }
    // Arrows skip the hovered look, so i picks the group and arrowLooks[i] the state. Groups are
    // 90 pixels apart and hold four arrows 20 apart; the last arrow ends at 10 + 180 + 60 + 17 =
    // 267, clear of the check boxes at 300.
    const int arrowLooks[] = {0, 2, 3};
    for (int i = 0; i < 3; i++) {
        for (int dir = 0; dir < 4; dir++) {
            ScrollbuttonWidget* arrow = new ScrollbuttonWidget(dir % 2, &mRec);
            arrow->mHorizontal = dir >= 2;
            arrow->Resize(10 + i * 90 + dir * 20, 165, 17, 17);
            screen.mManager.AddWidget(arrow);
            Look(arrow, arrowLooks[i]);
            widgets.emplace_back(arrow);
        }
    }
    // The check boxes get plain pointers to these two images, so both must live until the drawing
    // is done.
    auto off = Box(false);
    auto on = Box(true);
    for (int i = 0; i < 2; i++) {
        Checkbox* box = new Checkbox(off.get(), on.get(), 4, &mRec);
        box->Resize(300 + i * 30, 165, 18, 18);
        box->SetChecked(i == 1, false);
        screen.mManager.AddWidget(box);
        widgets.emplace_back(box);
    }
    screen.Draw(kBackground);
    EXPECT_TRUE(screen.Save("controls_buttons.png", 2));

    // Plain: raised white corner released, black corner pressed; dialog sheet: the
    // pressed cell is drawn, pushed in by one pixel.
    EXPECT_EQ(0xFFFFFFu, screen.Rgb(10, 10));
    EXPECT_EQ(0x000000u, screen.Rgb(10 + 2 * 130, 10));
    EXPECT_EQ(0xFFFFFFu, screen.Rgb(10 + 3 * 130, 10));
    // Compares the middle of the normal dialog button, (65, 126), with the same spot on the
    // hovered one, (195, 126). They must differ, which shows that the two looks are not drawn
    // alike.
    EXPECT_NE(screen.Rgb(10 + 55, 110 + 16), screen.Rgb(10 + 130 + 55, 110 + 16));
    screen.mManager.RemoveAllWidgets();
}

TEST_F(PictureTest, Slider)
{
    Screen screen(240, 3 * 40 + 10);
    Image* track = mAssets.Image("images/slider");
    Image* thumb = mAssets.Image("images/sliderthumb");
    ASSERT_NE(nullptr, track);
    ASSERT_NE(nullptr, thumb);
    std::vector<std::unique_ptr<Slider>> sliders;
    const double values[] = {0, 0.5, 1};
    for (int i = 0; i < 3; i++) {
        sliders.emplace_back(new Slider(track, thumb, i, &mRec));
        sliders.back()->Resize(10, 10 + i * 40, 220, 30);
        sliders.back()->SetValue(values[i]);
        screen.mManager.AddWidget(sliders.back().get());
    }
    screen.Draw(kBackground);
    EXPECT_TRUE(screen.Save("controls_slider.png", 2));
    // The thumb moves by (220 - 22) x value.
    EXPECT_NE(kBackground, screen.Rgb(10 + 11, 10 + 15));
    // At value 1 the thumb starts at 10 + 198 = 208, and 11 more pixels reach the middle of its
    // 22. The check above does the same at value 0, where the thumb starts at 10.
    EXPECT_NE(kBackground, screen.Rgb(10 + 198 + 11, 90 + 15));
    screen.mManager.RemoveAllWidgets();
}

TEST_F(PictureTest, Scrollbars)
{
    // Vertical bars: at the start, in the middle with the trough held, at the end with the
    // down arrow held, and with nothing to scroll; one horizontal bar below.
    Screen screen(4 * 40 + 10, 260);
    std::vector<std::unique_ptr<ScrollbarWidget>> bars;
    for (int i = 0; i < 4; i++) {
        bars.emplace_back(new ScrollbarWidget(i, &mRec));
        bars.back()->PlaceBar(10 + i * 40, 10, 17, 200);
        screen.mManager.AddWidget(bars.back().get());
        // The last bar's maximum of 5 is smaller than its page of 10, so everything fits on one
        // page and the bar is expected to disable itself.
        bars.back()->SetMaxValue(i == 3 ? 5 : 100);
        bars.back()->SetPageSize(10);
    }
    // 45 is half of 100 - 10, the maximum less one page, which puts the thumb halfway and leaves
    // trough visible on both sides.
    bars[1]->SetValue(45);
    bars[1]->mUpdateMode = 2;
    bars[2]->SetValue(100);
    // The arrow is a widget of its own inside the bar, so it takes its pressed state separately.
    Look(bars[2]->mDownButton, 2);
    bars.emplace_back(new ScrollbarWidget(9, &mRec));
    bars.back()->SetHorizontal(true);
    bars.back()->PlaceBar(10, 225, 150, 17);
    screen.mManager.AddWidget(bars.back().get());
    bars.back()->SetMaxValue(30);
    bars.back()->SetPageSize(10);
    // Halfway again: 10 out of 30 - 10.
    bars.back()->SetValue(10);
    screen.Draw(kBackground);
    EXPECT_TRUE(screen.Save("controls_scrollbars.png", 2));
    // Bar 1 covers x from 50 to 66, so this samples its centre line, well below the halfway thumb.
    EXPECT_EQ(0x303030u, screen.Rgb(50 + 8, 180));  // held trough after the thumb
    EXPECT_TRUE(bars[3]->mDisabled);
    screen.mManager.RemoveAllWidgets();
}

TEST_F(PictureTest, ListScrolled)
{
    Screen screen(330, 150);
    ListWidget names(1, mText.get(), &mRec);
    ListWidget scores(2, mText.get(), &mRec);
    // The links go both ways so that the two lists act as columns of one table. Only names listens
    // to the scrollbar and only names is hovered, yet the checks at the end expect scores to
    // follow in both position and highlight.
    names.mChildList = &scores;
    scores.mParentList = &names;
    scores.mJustify = 2;
    scores.mDrawOutline = false;
    ScrollbarWidget bar(3, &names);
    names.mScrollbar = &bar;
    screen.mManager.AddWidget(&names);
    screen.mManager.AddWidget(&scores);
    screen.mManager.AddWidget(&bar);
    // Six rows plus 4 pixels above and below. With ten lines there are four rows left to scroll,
    // so position 3 is within range.
    names.Resize(10, 10, 200, 8 + 6 * names.ItemHeight());
    scores.Resize(210, 10, 80, 8 + 6 * names.ItemHeight());
    bar.PlaceBar(290, 10, 17, names.mHeight);
    const char* players[] = {"Tilda", "Granny", "Oskar", "Mira", "Bruno", "Lena", "Pia", "Theo", "Vera", "Karl"};
    for (int i = 0; i < 10; i++) {
        names.AddLine(players[i], false);
        scores.SetLine(i, std::to_string(1000 - i * 73));
    }
    bar.SetValue(3);
    names.SetSelection(5);
    screen.Move(40, 10 + 4 + names.ItemHeight() / 2 + names.ItemHeight());
    screen.Draw(kBackground);
    EXPECT_TRUE(screen.Save("controls_list.png", 2));
    EXPECT_EQ(4, names.mHiliteIdx);
    EXPECT_EQ(4, scores.mHiliteIdx);
    EXPECT_EQ(3, scores.mPosition);
    EXPECT_EQ(0x000080u, screen.Rgb(10 + 190, 10 + 4 + 2 * names.ItemHeight() + 1));
    screen.mManager.RemoveAllWidgets();
}

TEST_F(PictureTest, EditFields)
{
    // Focused with the cursor; with a selection; a password; scrolled; without focus.
    Screen screen(240, 5 * 34 + 10);
    std::vector<std::unique_ptr<EditWidget>> fields;
    for (int i = 0; i < 5; i++) {
        fields.emplace_back(new EditWidget(i, &mRec));
        fields.back()->SetFont(mText.get());
        fields.back()->Resize(10, 10 + i * 34, 220, 26);
        screen.mManager.AddWidget(fields.back().get());
    }
    fields[2]->mPasswordChar = '*';
    const char* texts[] = {"Tilda", "Granny Smith", "orchard", "A name much too long for this field", "Oskar"};
    // Typing goes to the focused field, so each one is given the focus in turn.
    for (int i = 0; i < 5; i++) {
        screen.mManager.SetFocus(fields[i].get());
        screen.Type(texts[i]);
    }
    screen.mManager.SetFocus(fields[1].get());
    // Key 16 is held while key 37 is pressed five times. The cursor goes from 12, the length of
    // "Granny Smith", back to 7 while the other end stays at 12, which leaves "Smith" selected.
    screen.mManager.KeyDown(16);
    for (int i = 0; i < 5; i++)
        screen.Key(37);
    screen.mManager.KeyUp(16);
    // The focus is now on the second field, so the first is made to show its cursor through its
    // own flags.
    fields[0]->mDrawSelOverride = true;
    fields[0]->mShowingCursor = true;
    screen.Draw(kBackground);
    EXPECT_TRUE(screen.Save("controls_edit.png", 2));
    EXPECT_EQ(7, fields[1]->mCursorPos);
    EXPECT_EQ(12, fields[1]->mHilitePos);
    // The long text does not fit into 220 pixels, so the field must have scrolled to keep its end
    // in view.
    EXPECT_GT(fields[3]->mLeftPos, 0);
    screen.mManager.RemoveAllWidgets();
}

TEST_F(PictureTest, DialogsPlainAndWithTheGamesPictures)
{
    // Each pass has a new screen and dialog, but the static colours carry over from the plain pass
    // to the game one.
    for (bool game : {false, true}) {
        Screen screen(640, 480);
        screen.mHost.mDialogListener = &mRec;
        Image* box = game ? mAssets.Image("images/dlg") : nullptr;
        Image* button = game ? mAssets.Image("images/dlg_button") : nullptr;
        Dialog dialog(box, button, 5, true, "Leave the garden?",
                      "The fruit still on the trees will be lost. Do you want to go back to the map?", "",
                      BUTTONS_OK_CANCEL);
        dialog.SetHeaderFont(mTitle.get());
        dialog.SetLinesFont(mText.get());
        dialog.SetButtonFont(mText.get());
        if (game) {
            dialog.mBackgroundInsets = Insets(0, 0, 0, 0);
            dialog.mContentInsets = Insets(30, 30, 30, 30);
            dialog.SetColor(1, Color(255, 255, 255));
            // The plain dialog before turned the class-wide label colours black.
            dialog.SetColor(3, Color(255, 255, 255));
            dialog.SetColor(4, Color(255, 240, 160));
            for (DialogButton* b : {dialog.GetYesButton(), dialog.GetNoButton()}) {
                b->mNormalRect = Rect(0, 0, 110, 33);
                b->mOverRect = Rect(110, 0, 110, 33);
                b->mDownRect = Rect(220, 0, 110, 33);
            }
        }
        // Fonts and insets come first because the preferred height is measured with them. A width
        // of 320 at x 160 centres the dialog on the 640 pixel screen.
        dialog.Resize(160, 96, 320, dialog.GetPreferredHeight(320));
        screen.mManager.AddWidget(&dialog);
        screen.mManager.PushModal(&dialog);
        // The button positions are read only after Resize has laid them out. They are used as
        // screen coordinates, with no offset for the dialog.
        screen.Move(dialog.GetNoButton()->mX + 20, dialog.GetNoButton()->mY + 10);
        screen.Draw(0x6B8E4E);
        EXPECT_TRUE(screen.Save(game ? "controls_dialog_game.png" : "controls_dialog_plain.png"));
        EXPECT_TRUE(dialog.GetNoButton()->mIsOver);
        // Checked for the plain look only, where the spot 20 pixels inside the corner is a flat
        // colour and not part of a picture.
        if (!game) {
            EXPECT_EQ(0x505050u, screen.Rgb(160 + 20, 96 + 20));
        }
        // The dialog is a local of this pass, so it must leave both the modal state and the
        // manager before the pass ends.
        screen.mManager.PopModal(&dialog);
        screen.mManager.RemoveAllWidgets();
    }
}

}  // namespace
