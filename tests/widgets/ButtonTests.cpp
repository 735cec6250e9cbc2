// Buttons, arrow buttons, dialog buttons and check boxes driven through the manager.

#include "ControlTestSupport.h"

#include "widgets/ButtonWidget.h"
#include "widgets/Checkbox.h"
#include "widgets/DialogButton.h"
#include "widgets/ScrollbuttonWidget.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Kite;
using namespace KiteTest;

// Colours without an alpha byte, which is how the screen's pixels are read back below. Pixels
// written straight into an image carry 0xFF in the top byte as well.
const uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

// The button is declared last, so it is destroyed while the screen still exists. That is why the
// destructor takes it out of the manager first: otherwise the manager would outlive a widget it
// still lists.
class ButtonTest : public ::testing::Test
{
public:
    // A 40 x 20 button at (10, 10) on an 80 x 50 screen.
    ButtonTest() : screen(80, 50), button(5, &rec)
    {
        // The button covers x 10 to 49 and y 10 to 29, so points such as (60, 40) and (70, 45) are
        // on the screen but off the button.
        button.Resize(10, 10, 40, 20);
        screen.mManager.AddWidget(&button);
    }
    ~ButtonTest() override { screen.mManager.RemoveWidget(&button); }

    // A pixel of the button, in its own coordinates.
    uint32_t Px(int x, int y) { return screen.Rgb(10 + x, 10 + y); }

    // Must come before the button, whose constructor is given its address.
    Recorder rec;
    Screen screen;
    ButtonWidget button;
};

// Reads single pixels on either side of the bevel's edges, so a line that is one pixel too long or
// too short fails. The same spots are then read with the button pressed, and again with it held
// but left.
TEST_F(ButtonTest, PlainLookRaisedThenSunkWithTheLabelOnePixelFurther)
{
    BlockFont font;
    button.SetFont(&font);
    button.mLabel = "ab";
    button.SetColor(0, Color(255, 0, 0));
    button.SetColor(1, Color(0, 0, 255));

    // The released bevel is white along the top and left, black along the right and bottom, with a
    // shade line just inside the black. The black lines own the shared corners: white ends at x =
    // 38 and y = 18.
    screen.Draw();
    EXPECT_EQ(kWhite, Px(0, 0));
    EXPECT_EQ(kWhite, Px(38, 0));
    EXPECT_EQ(kBlack, Px(39, 0));
    EXPECT_EQ(kWhite, Px(0, 18));
    EXPECT_EQ(kBlack, Px(0, 19));
    EXPECT_EQ(kBlack, Px(39, 19));
    EXPECT_EQ(kShade, Px(38, 18));
    EXPECT_EQ(kShade, Px(38, 1));
    EXPECT_EQ(kShade, Px(1, 18));
    EXPECT_EQ(kFace, Px(1, 1));
    EXPECT_EQ(kFace, Px(20, 3));
    // Label "ab" (12 wide) centred: x = (40 - 12) / 2 = 14; baseline (20 - 8/6 - 1 + 8) / 2 = 13.
    BlockFont* held = static_cast<BlockFont*>(button.GetFont());
    // The log is read through the font the button returns, and back() on an empty log would be
    // undefined, so the test stops here if nothing was drawn.
    ASSERT_FALSE(held->mDrawn->empty());
    // The log holds screen coordinates: the button's own (14, 13) plus its corner (10, 10) gives
    // (24, 23).
    EXPECT_EQ("ab@24,23", held->mDrawn->back());
    EXPECT_EQ(kRed, Px(14, 5));  // colour 0: the pointer is not over it
    EXPECT_EQ(kRed, Px(18, 12));
    // Letters 8 pixels high above baseline 13 fill rows 5 to 12, so row 13 shows the face again.
    EXPECT_EQ(kFace, Px(14, 13));

    screen.Move(30, 20);
    screen.Down(30, 20);
    screen.Draw();
    // Pressed, the light is reversed: black along the top and left, white along the right and
    // bottom. The shade line moves to the upper left inside and ends at x = 37.
    EXPECT_EQ(kBlack, Px(0, 0));
    EXPECT_EQ(kBlack, Px(38, 0));
    EXPECT_EQ(kWhite, Px(39, 0));
    EXPECT_EQ(kWhite, Px(39, 19));
    EXPECT_EQ(kWhite, Px(0, 19));
    EXPECT_EQ(kShade, Px(1, 1));
    EXPECT_EQ(kShade, Px(37, 1));
    EXPECT_EQ(kFace, Px(38, 1));
    EXPECT_EQ(kFace, Px(38, 18));
    EXPECT_EQ("ab@25,24", held->mDrawn->back());
    EXPECT_EQ(kBlack, Px(15, 6));  // pressed labels are black
    // The label now starts at (15, 6), so its old first pixel has to be face again. This also
    // shows that the earlier label was painted over.
    EXPECT_EQ(kFace, Px(14, 5));

    // Held but dragged off: the released look again, label in colour 0.
    screen.Drag(70, 45);
    screen.Draw();
    EXPECT_EQ(kWhite, Px(0, 0));
    EXPECT_EQ(kRed, Px(14, 5));
    screen.Up(70, 45);
}

// A click is made on release, and only if the pointer is over the button and the application has
// the focus. The press is reported in all of these cases, so a listener cannot count on a click to
// follow it.
TEST_F(ButtonTest, AClickNeedsTheReleaseOverTheButtonAndTheApplicationFocus)
{
    // Press, drag off, release outside: no click.
    screen.Move(20, 15);
    screen.Down(20, 15);
    screen.Drag(60, 40);
    screen.Up(60, 40);
    // Positions are the button's own: screen (20, 15) less (10, 10) gives (10, 5). Neither the
    // drag nor the release outside adds anything but the leave.
    EXPECT_EQ((std::vector<std::string>{"enter 5", "move 5 10 5", "pressClicks 5 1", "press 5", "leave 5"}),
              rec.Take());

    // Press and release over it: exactly one click, sent after is-down was cleared.
    bool downAtClick = true;
    // The flag starts as true, so the check below fails both when the click comes before the state
    // is cleared and when the callback never runs. A listener may therefore ask for the button's
    // state inside its click handler.
    rec.mOnClicked = [&](int) { downAtClick = button.mIsDown || button.IsButtonDown(); };
    screen.Move(21, 16);
    screen.Down(21, 16);
    screen.Up(21, 16);
    EXPECT_EQ((std::vector<std::string>{"enter 5", "move 5 11 6", "pressClicks 5 1", "press 5", "clicked 5"}),
              rec.Take());
    EXPECT_FALSE(downAtClick);

    // A right double click reports its click count; the release still clicks.
    screen.Down(21, 16, -2);
    screen.Up(21, 16, -2);
    // There is no enter or move here, because the pointer has stayed at (21, 16) since the last
    // click.
    EXPECT_EQ((std::vector<std::string>{"pressClicks 5 -2", "press 5", "clicked 5"}), rec.Take());

    // Without the application's focus the release does not click.
    screen.mManager.AppLostFocus();
    screen.Down(21, 16);
    screen.Up(21, 16);
    EXPECT_EQ((std::vector<std::string>{"pressClicks 5 1", "press 5"}), rec.Take());
}

// The hold ticks once per update while pressed and over. Leaving only pauses it: 3 ticks, none for
// the 4 updates outside, then 2 more after the return make 5. The release ends it although the
// pointer is still over the button.
TEST_F(ButtonTest, HoldTicksOnlyWhileThePointerIsOver)
{
    screen.Move(20, 15);
    screen.Down(20, 15);
    screen.Updates(3);
    EXPECT_EQ(3, rec.mTicks);
    screen.Drag(70, 45);
    screen.Updates(4);
    EXPECT_EQ(3, rec.mTicks);
    screen.Drag(20, 15);
    screen.Updates(2);
    EXPECT_EQ(5, rec.mTicks);
    screen.Up(20, 15);
    screen.Updates(2);
    EXPECT_EQ(5, rec.mTicks);
}

// Records the alpha with which the over look is drawn (-1 when it is not drawn).
class AlphaProbe : public ButtonWidget
{
public:
    AlphaProbe(ButtonListener* listener) : ButtonWidget(5, listener) {}
    void Draw(Graphics* g) override
    {
        // Reset before each draw, so a value from an earlier frame cannot pass for this one when
        // the over look is left out.
        mOverDrawn = -1;
        ButtonWidget::Draw(g);
    }
    void DrawButtonImage(Graphics* g, Image* image, const Rect& srcRect, int x, int y) override
    {
        // The over look is recognised by its image pointer, so the test needs separate images for
        // the two looks. Without colorizing the image is drawn at full strength, which is recorded
        // as 255.
        if (image == mOverImage)
            mOverDrawn = g->GetColorizeImages() ? g->GetColor().mAlpha : 255;
        ButtonWidget::DrawButtonImage(g, image, srcRect, x, y);
    }
    int mOverDrawn = -1;
};

TEST_F(ButtonTest, OverLookFadesOutByTheFadeSpeedAfterThePointerLeaves)
{
    // The probe takes the very place of the fixture's button, which would otherwise be drawn there
    // and receive the same pointer events.
    screen.mManager.RemoveWidget(&button);
    AlphaProbe probe(&rec);
    probe.Resize(10, 10, 40, 20);
    screen.mManager.AddWidget(&probe);
    auto normal = Solid(40, 20, kRed);
    auto over = Solid(40, 20, kBlue);
    probe.mButtonImage = normal.get();
    probe.mOverImage = over.get();
    probe.mOverAlphaSpeed = 0.1;

    screen.Draw();
    EXPECT_EQ(-1, probe.mOverDrawn);
    EXPECT_EQ(kRed, Px(5, 5));
    screen.Move(20, 15);
    screen.Draw();
    EXPECT_EQ(255, probe.mOverDrawn);
    EXPECT_EQ(kBlue, Px(5, 5));
    screen.Move(70, 45);
    screen.Draw();
    EXPECT_EQ(255, probe.mOverDrawn);  // the fade starts from the full over look
    EXPECT_EQ(kBlue, Px(5, 5));

    int last = 255;
    int updates = 0;
    // The bound of 20 updates turns a fade that never ends into a failed check instead of an
    // endless loop.
    while (probe.mOverDrawn > 0 && updates < 20) {
        screen.Updates(1);
        updates++;
        screen.Draw();
        // The last step is not measured: what remains may be less than a full step, and -1 means
        // not drawn at all rather than an alpha.
        if (probe.mOverDrawn <= 0)
            break;
        // A speed of 0.1 takes 0.1 x 255 = 25.5 off the alpha per update, which shows as 25 or 26
        // in whole numbers.
        EXPECT_GE(last - probe.mOverDrawn, 25) << "update " << updates;
        EXPECT_LE(last - probe.mOverDrawn, 26) << "update " << updates;
        // Pure blue is blended over pure red, so the blue channel is about equal to the alpha. The
        // tolerance of 3 leaves room for rounding in the blend.
        const uint32_t blue = Px(5, 5) & 0xFF;
        EXPECT_NEAR(probe.mOverDrawn, static_cast<int>(blue), 3) << "update " << updates;
        last = probe.mOverDrawn;
    }
    // Ten steps of 0.1 should use up the alpha, but 0.1 is not exact in binary and a tiny
    // remainder may need an eleventh.
    EXPECT_GE(updates, 10);
    EXPECT_LE(updates, 11);
    // One more update clears such a remainder, since the next check compares with exactly 0.
    screen.Updates(1);
    EXPECT_EQ(0, probe.mOverAlpha);
    screen.Draw();
    EXPECT_EQ(-1, probe.mOverDrawn);
    EXPECT_EQ(kRed, Px(5, 5));

    // With no fade-out speed the over look goes at once.
    probe.mOverAlphaSpeed = 0;
    screen.Move(20, 15);
    screen.Move(70, 45);
    screen.Draw();
    EXPECT_EQ(-1, probe.mOverDrawn);
    EXPECT_EQ(kRed, Px(5, 5));
    // The probe is a local of this test and has to leave the manager before it is destroyed.
    screen.mManager.RemoveWidget(&probe);
}

TEST_F(ButtonTest, OverLookFadesInWhileThePointerIsOver)
{
    auto normal = Solid(40, 20, kRed);
    auto over = Solid(40, 20, kBlue);
    button.mButtonImage = normal.get();
    button.mOverImage = over.get();
    button.mOverAlphaFadeInSpeed = 0.25;
    screen.Move(20, 15);
    screen.Updates(1);
    // A quarter is exact in binary, so the sums here carry no rounding error.
    EXPECT_DOUBLE_EQ(0.25, button.mOverAlpha);
    screen.Draw();
    const uint32_t half = Px(5, 5);
    EXPECT_NE(kRed, half);
    EXPECT_NE(kBlue, half);
    // Five more steps would add up to 1.5; the alpha has to stop at 1.
    screen.Updates(5);
    EXPECT_DOUBLE_EQ(1.0, button.mOverAlpha);
    screen.Draw();
    EXPECT_EQ(kBlue, Px(5, 5));
}

TEST_F(ButtonTest, DisabledLooksAndTheInvertedFlag)
{
    // No images: disabled draws the plain released bevel.
    button.SetDisabled(true);
    screen.Draw();
    EXPECT_EQ(kWhite, Px(0, 0));
    EXPECT_EQ(kFace, Px(5, 5));

    // Images without a disabled look: the normal look.
    auto normal = Solid(40, 20, kRed);
    auto over = Solid(40, 20, kBlue);
    auto disabled = Solid(40, 20, kGreen);
    button.mButtonImage = normal.get();
    button.mOverImage = over.get();
    // The over image is set by now, but a disabled button does not fall back on it: the normal
    // look wins until there is a disabled image.
    screen.Draw();
    EXPECT_EQ(kRed, Px(5, 5));
    button.mDisabledImage = disabled.get();
    screen.Draw();
    EXPECT_EQ(kGreen, Px(5, 5));

    // A disabled button swallows clicks.
    screen.Click(20, 15);
    EXPECT_TRUE(rec.Take().empty());

    // Inverted: the pressed look while released (the over look moved by one pixel).
    button.SetDisabled(false);
    button.mInverted = true;
    screen.Draw();
    EXPECT_EQ(0x102030u, Px(0, 0));  // the look starts at (1, 1)
    // No pressed image is set, so the over image serves as the pressed look, shifted to (1, 1).
    EXPECT_EQ(kBlue, Px(1, 1));
}

TEST_F(ButtonTest, SheetRectanglesCutEveryLookFromTheButtonImage)
{
    // A sheet of three 40 x 20 cells: red, blue, green.
    std::unique_ptr<MemoryImage> sheet(FontTest::MakeImage(120, 20, 0xFFFF0000u));
    // The sheet starts out red; x 40 to 79 become blue and x 80 to 119 green. The row length is
    // 120 pixels, the full width of the sheet.
    for (int y = 0; y < 20; y++)
        for (int x = 40; x < 120; x++)
            sheet->GetBits()[y * 120 + x] = x < 80 ? 0xFF0000FFu : 0xFF00FF00u;
    sheet->MarkChanged();
    // Only the button image is set. The over and pressed looks have no image of their own and are
    // chosen by their rectangles alone.
    button.mButtonImage = sheet.get();
    button.mNormalRect = Rect(0, 0, 40, 20);
    button.mOverRect = Rect(40, 0, 40, 20);
    button.mDownRect = Rect(80, 0, 40, 20);
    screen.Draw();
    EXPECT_EQ(kRed, Px(0, 0));
    // The far corner is checked too, so a cell cut one pixel too wide or shifted would show blue
    // here.
    EXPECT_EQ(kRed, Px(39, 19));
    screen.Move(20, 15);
    screen.Draw();
    EXPECT_EQ(kBlue, Px(0, 0));
    screen.Down(20, 15);
    screen.Draw();
    EXPECT_EQ(kGreen, Px(0, 0));
    screen.Up(20, 15);
}

TEST_F(ButtonTest, ALabelWithoutAFontGetsTheSystemFontOnItsFirstDraw)
{
    screen.mHost.mFontFactory = [](int) { return new BlockFont(); };
    screen.Draw();
    EXPECT_TRUE(screen.mHost.mFontRequests.empty());  // no label, no font
    button.mLabel = "Go";
    screen.Draw();
    screen.Draw();
    // Two draws with a label make a single request: the font from the first one is kept.
    EXPECT_EQ((std::vector<std::string>{"SansSerif 10 0"}), screen.mHost.mFontRequests);
    ASSERT_NE(nullptr, button.GetFont());
}

TEST(ScrollbuttonTest, ArrowRowsByDirectionPressAndDisabling)
{
    Screen screen(60, 20);
    Recorder rec;
    // The id gives the direction (0 points back, 1 forward) and mHorizontal the axis, so two ids
    // are enough for four arrows.
    ScrollbuttonWidget up(0, &rec), down(1, &rec), left(0, &rec), right(1, &rec);
    left.mHorizontal = true;
    right.mHorizontal = true;
    ScrollbuttonWidget* all[] = {&up, &down, &left, &right};
    for (int i = 0; i < 4; i++) {
        all[i]->Resize(i * 15, 0, 15, 15);
        screen.mManager.AddWidget(all[i]);
    }
    // Expected pixels of one 15 x 15 button at (ox, 0) with the given arrow offset.
    auto check = [&](int ox, bool vertical, bool pointsBack, int offset, uint32_t arrow) {
        for (int i = 0; i < 4; i++) {
            // Row i has 2i + 1 pixels and is centred on 6: row 0 is pixel 6 alone, row 3 runs from
            // 3 to 9. The tip lies at 5 when pointing back and at 8 when pointing forward.
            const int across = 7 - i - 1 + offset;  // first pixel of the row
            const int along = pointsBack ? 5 + i + offset : 5 - i + offset + 3;
            // Goes one pixel beyond the row on both ends, where the face must show, so an arrow
            // that is too wide fails as well.
            for (int k = -1; k <= 2 * i + 1; k++) {
                const bool in = k >= 0 && k < 2 * i + 1;
                const int x = vertical ? ox + across + k : ox + along;
                const int y = vertical ? along : across + k;
                EXPECT_EQ(in ? arrow : kFace, screen.Rgb(x, y)) << "button at " << ox << " row " << i << " k " << k;
            }
        }
    };
    screen.Draw();
    check(0, true, true, 0, kBlack);
    check(15, true, false, 0, kBlack);
    check(30, false, true, 0, kBlack);
    check(45, false, false, 0, kBlack);
    EXPECT_EQ(kWhite, screen.Rgb(1, 1));
    EXPECT_EQ(kFace, screen.Rgb(0, 0));
    EXPECT_EQ(kBlack, screen.Rgb(14, 14));

    // Pressed: a grey outline and the arrow one pixel further.
    screen.Move(5, 5);
    screen.Down(5, 5);
    screen.Draw();
    // With offset 1 the tip moves from (6, 5) to (7, 6).
    check(0, true, true, 1, kBlack);
    EXPECT_EQ(kShade, screen.Rgb(0, 0));
    EXPECT_EQ(kShade, screen.Rgb(14, 14));
    EXPECT_EQ(kFace, screen.Rgb(1, 1));
    screen.Up(5, 5);

    down.SetDisabled(true);
    screen.Draw();
    check(15, true, false, 0, kShade);
    screen.mManager.RemoveAllWidgets();
}

TEST(DialogButtonTest, NineCellBoxPushedInByThePressOffsetWithACentredLabel)
{
    Screen screen(100, 40);
    Recorder rec;
    auto box = Solid(30, 30, kRed);
    // The marked corner shows where the box begins: at (10, 8) when released and at (11, 9) when
    // pressed.
    box->GetBits()[0] = 0xFF00FF00u;  // the top-left corner pixel is green
    box->MarkChanged();
    DialogButton button(box.get(), 1000, &rec);
    button.Resize(10, 8, 60, 24);
    screen.mManager.AddWidget(&button);
    EXPECT_TRUE(button.mDoFinger);
    screen.mHost.mFontFactory = [](int) { return new BlockFont(6, 8, 10, 2); };
    button.mLabel = "OK";

    screen.Draw();
    EXPECT_EQ((std::vector<std::string>{"SansSerif 12 1"}), screen.mHost.mFontRequests);
    EXPECT_EQ(kGreen, screen.Rgb(10, 8));
    EXPECT_EQ(kRed, screen.Rgb(69, 31));
    // x = (60 - 12) / 2 = 24, baseline (24 - 8/6 - 2 - 1 + 8) / 2 = 14; labels are white.
    BlockFont* font = static_cast<BlockFont*>(button.GetFont());
    EXPECT_EQ("OK@34,22", font->mDrawn->back());
    // The baseline is at 22 and the letters are 8 high, so their top row is 14.
    EXPECT_EQ(kWhite, screen.Rgb(34, 14));

    screen.Move(30, 20);
    screen.Down(30, 20);
    screen.Draw();
    EXPECT_EQ(0x102030u, screen.Rgb(10, 8));
    EXPECT_EQ(kGreen, screen.Rgb(11, 9));
    EXPECT_EQ("OK@35,23", font->mDrawn->back());
    screen.Up(30, 20);
    EXPECT_EQ("clicked 1000", rec.mLog.back());
    screen.mManager.RemoveWidget(&button);
}

// Toggles on any of the clicks tried here, right and middle ones included, and reports the state
// after the change.
TEST(CheckboxTest, EveryClickTogglesAndNotifiesWithTheNewState)
{
    Screen screen(30, 20);
    Recorder rec;
    auto off = Solid(12, 12, kRed);
    auto on = Solid(12, 12, kGreen);
    Checkbox box(off.get(), on.get(), 4, &rec);
    box.Resize(2, 2, 12, 12);
    screen.mManager.AddWidget(&box);
    EXPECT_TRUE(box.mDoFinger);

    screen.Draw();
    EXPECT_EQ(kRed, screen.Rgb(5, 5));
    screen.Click(5, 5, -1);  // right click
    EXPECT_TRUE(box.IsChecked());
    screen.Draw();
    EXPECT_EQ(kGreen, screen.Rgb(5, 5));
    // A double click arrives as a press with count 1, then one with count 2.
    screen.Click(5, 5, 1);
    screen.Click(5, 5, 2);
    screen.Click(5, 5, 3);  // middle button
    // The four clicks alternate from unchecked: on, off, on, off. A double click therefore ends
    // where it began.
    EXPECT_EQ((std::vector<std::string>{"checked 4 1", "checked 4 0", "checked 4 1", "checked 4 0"}), rec.Take());

    // The second argument decides whether the listener is told; left out, it is told.
    box.SetChecked(true, false);
    EXPECT_TRUE(rec.Take().empty());
    box.SetChecked(false);
    EXPECT_EQ((std::vector<std::string>{"checked 4 0"}), rec.Take());

    // Two rectangles of one sheet.
    std::unique_ptr<MemoryImage> sheet(FontTest::MakeImage(24, 12, 0xFF0000FFu));
    for (int y = 0; y < 12; y++)
        for (int x = 12; x < 24; x++)
            sheet->GetBits()[y * 24 + x] = 0xFFFFFFFFu;
    sheet->MarkChanged();
    box.mUncheckedImage = sheet.get();
    box.mUncheckedRect = Rect(0, 0, 12, 12);
    // The checked image set at construction is still the green one. White below proves that, with
    // the rectangles set, both states are cut from the unchecked image.
    box.mCheckedRect = Rect(12, 0, 12, 12);
    screen.Draw();
    EXPECT_EQ(kBlue, screen.Rgb(5, 5));
    box.SetChecked(true, false);
    screen.Draw();
    EXPECT_EQ(kWhite, screen.Rgb(5, 5));
    screen.mManager.RemoveWidget(&box);
}

}  // namespace
