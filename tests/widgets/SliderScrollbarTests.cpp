// The slider and the scroll bar driven through the manager: drags, trough paging and
// arrow auto-repeat counted in updates, clamping, and the drawn geometry.

#include "ControlTestSupport.h"

#include "widgets/ScrollbarWidget.h"
#include "widgets/ScrollbuttonWidget.h"
#include "widgets/Slider.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Kite;
using namespace KiteTest;

const uint32_t kTrough = 0xE8E8E8, kTroughPressed = 0x303030;

// A track of three 10-pixel pieces: red cap, green middle, blue cap.
std::unique_ptr<MemoryImage> Track(int pieceWidth = 10)
{
    std::unique_ptr<MemoryImage> track(FontTest::MakeImage(3 * pieceWidth, 10, 0xFFFF0000u));
    for (int y = 0; y < 10; y++)
        for (int x = pieceWidth; x < 3 * pieceWidth; x++)
            track->GetBits()[y * 3 * pieceWidth + x] = x < 2 * pieceWidth ? 0xFF00FF00u : 0xFF0000FFu;
    track->MarkChanged();
    return track;
}

// A 100 x 20 slider at (0, 0) on a track of 10-pixel pieces with a 10 x 14 thumb.
class SliderTest : public ::testing::Test
{
public:
    SliderTest()
        : screen(120, 30), track(Track()), thumb(Solid(10, 14, kWhite)), slider(track.get(), thumb.get(), 3, &rec)
    {
        slider.Resize(0, 0, 100, 20);
        screen.mManager.AddWidget(&slider);
    }
    ~SliderTest() override { screen.mManager.RemoveWidget(&slider); }

    Screen screen;
    Recorder rec;
    std::unique_ptr<MemoryImage> track;
    std::unique_ptr<MemoryImage> thumb;
    Slider slider;
};

TEST_F(SliderTest, ThreePieceTrackAndTheThumbAtTheValue)
{
    slider.SetValue(0.5);
    screen.Draw(0x000000);
    // Track rows 5..14: caps at 0..9 and 90..99, middle pieces between; thumb x = 45, y = 3.
    for (int x : {0, 9})
        EXPECT_EQ(0xFF0000u, screen.Rgb(x, 5)) << x;
    for (int x : {10, 44, 55, 89})
        EXPECT_EQ(0x00FF00u, screen.Rgb(x, 14)) << x;
    for (int x : {90, 99})
        EXPECT_EQ(0x0000FFu, screen.Rgb(x, 10)) << x;
    EXPECT_EQ(0u, screen.Rgb(30, 4));
    EXPECT_EQ(0u, screen.Rgb(100, 10));
    EXPECT_EQ(kWhite, screen.Rgb(45, 3));
    EXPECT_EQ(kWhite, screen.Rgb(54, 16));
    EXPECT_EQ(0x00FF00u, screen.Rgb(44, 10));
    EXPECT_EQ(0x00FF00u, screen.Rgb(55, 10));
    EXPECT_EQ(0u, screen.Rgb(50, 2));
    EXPECT_EQ(81, [&] {
        slider.SetValue(0.9);
        return slider.GetThumbX();
    }());

    // A track narrower than three pixels draws no pieces, the thumb still.
    auto thin = Solid(2, 10, 0xFF00FF);
    slider.mTrackImage = thin.get();
    slider.SetValue(0);
    screen.Draw(0x000000);
    EXPECT_EQ(kWhite, screen.Rgb(0, 3));
    EXPECT_EQ(0u, screen.Rgb(50, 10));
}

TEST_F(SliderTest, DragReportsChangedValuesAndTheReleaseAlwaysReports)
{
    // Beside the thumb a press does nothing; moving over it shows the dragging cursor.
    screen.Move(50, 10);
    screen.Down(50, 10);
    screen.Drag(60, 10);
    screen.Up(60, 10);
    EXPECT_EQ(0, slider.mVal);
    EXPECT_EQ((std::vector<std::string>{"slider 3 0"}), rec.Take());
    screen.mHost.mCursors.clear();
    screen.Move(5, 10);
    screen.Move(30, 10);
    EXPECT_EQ((std::vector<int>{2, 0}), screen.mHost.mCursors);

    // Press on the thumb at x 5 (grab 5), drag: value (x - 5) / 90.
    screen.Move(5, 10);
    screen.Down(5, 10);
    EXPECT_TRUE(slider.mDragging);
    screen.Drag(5, 12);  // no change: nothing
    screen.Drag(50, 10);
    screen.Drag(50, 15);
    screen.Drag(500, 15);  // clamps to 1
    screen.Drag(600, 15);
    screen.Drag(-40, 15);  // clamps to 0
    screen.Up(-40, 15);
    EXPECT_FALSE(slider.mDragging);
    EXPECT_EQ((std::vector<std::string>{"slider 3 0.5", "slider 3 1", "slider 3 0", "slider 3 0"}), rec.Take());
    EXPECT_EQ(0, screen.mHost.mCursors.back());
}

TEST_F(SliderTest, OutOfRangeValueIsStoredUntilADragClampsIt)
{
    auto wide = Solid(40, 14, kWhite);  // so that a value of 1.5 keeps the thumb in reach
    slider.mThumbImage = wide.get();
    slider.SetValue(1.5);
    EXPECT_EQ(1.5, slider.mVal);
    EXPECT_EQ(90, slider.GetThumbX());
    screen.Move(95, 10);
    screen.Down(95, 10);
    screen.Drag(96, 10);
    screen.Up(96, 10);
    EXPECT_EQ((std::vector<std::string>{"slider 3 1", "slider 3 1"}), rec.Take());

    // A thumb as wide as the slider has nowhere to go: the value stays.
    auto full = Solid(100, 14, kWhite);
    slider.mThumbImage = full.get();
    slider.SetValue(0.25);
    screen.Move(50, 10);
    screen.Down(50, 10);
    screen.Drag(80, 10);
    screen.Up(80, 10);
    EXPECT_EQ(0.25, slider.mVal);
    EXPECT_EQ((std::vector<std::string>{"slider 3 0.25"}), rec.Take());
}

class ScrollbarTest : public ::testing::Test
{
public:
    // A vertical bar 17 x 200 at (10, 0): arrow buttons 17 x 17, track 166.
    ScrollbarTest() : screen(60, 220), bar(1, &rec)
    {
        bar.PlaceBar(10, 0, 17, 200);
        screen.mManager.AddWidget(&bar);
    }
    ~ScrollbarTest() override { screen.mManager.RemoveWidget(&bar); }

    void Range(double maxValue, double page, double value)
    {
        bar.SetMaxValue(maxValue);
        bar.SetPageSize(page);
        bar.SetValue(value);
        rec.Take();
    }

    Recorder rec;
    Screen screen;
    ScrollbarWidget bar;
};

TEST_F(ScrollbarTest, ThumbGeometryClampingAndEnabling)
{
    EXPECT_TRUE(bar.mDisabled);
    EXPECT_TRUE(bar.mUpButton->mDisabled);
    EXPECT_EQ(Rect(0, 183, 17, 17), bar.mDownButton->GetRect());

    Range(100, 10, 45);
    EXPECT_FALSE(bar.mDisabled);
    EXPECT_FALSE(bar.mDownButton->mDisabled);
    EXPECT_EQ(166, bar.GetTrackLength());
    EXPECT_EQ(17, bar.GetThumbLength());  // trunc(166 x 0.1 + 0.5)
    EXPECT_EQ(92, bar.GetThumbPos());     // 17 + trunc(149 x 45 / 90 + 0.5)
    EXPECT_EQ(-1, bar.CompareToThumb(5, 91));
    EXPECT_EQ(0, bar.CompareToThumb(5, 92));
    EXPECT_EQ(0, bar.CompareToThumb(5, 108));
    EXPECT_EQ(1, bar.CompareToThumb(5, 109));

    // A clamped value is reported by the clamp and again by SetValue.
    bar.SetValue(200);
    EXPECT_EQ(90, bar.mValue);
    EXPECT_EQ((std::vector<std::string>{"scroll 1 90", "scroll 1 90"}), rec.Take());
    EXPECT_TRUE(bar.IsAtEnd());
    bar.SetValue(-5);
    EXPECT_EQ(0, bar.mValue);
    EXPECT_EQ(17, bar.GetThumbPos());
    rec.Take();
    bar.GoToEnd();
    EXPECT_EQ(90, bar.mValue);

    // A very short bar still gives an 8-pixel thumb.
    bar.PlaceBar(10, 0, 17, 50);
    Range(1000, 1, 0);
    EXPECT_EQ(16, bar.GetTrackLength());
    EXPECT_EQ(8, bar.GetThumbLength());

    // Nothing to scroll: disabled, thumb at the start, no division by zero.
    bar.PlaceBar(10, 0, 17, 200);
    Range(10, 10, 3);
    EXPECT_EQ(0, bar.mValue);
    EXPECT_TRUE(bar.mDisabled);
    EXPECT_TRUE(bar.mUpButton->mDisabled);
    EXPECT_TRUE(bar.mVisible);
    EXPECT_EQ(17, bar.GetThumbPos());
    Range(0, 0, 0);
    EXPECT_EQ(0, bar.GetThumbLength());
    EXPECT_EQ(17, bar.GetThumbPos());
    bar.SetThumbPos(60);
    EXPECT_EQ(0, bar.mValue);

    // Hide when full: hidden at once, shown again once there is something to scroll.
    bar.SetHideWhenFull(true);
    EXPECT_FALSE(bar.mVisible);
    EXPECT_FALSE(bar.mDownButton->mVisible);
    Range(20, 5, 0);
    EXPECT_TRUE(bar.mVisible);
    EXPECT_TRUE(bar.mDownButton->mVisible);
    EXPECT_FALSE(bar.mDisabled);
    bar.SetPageSize(30);
    EXPECT_FALSE(bar.mVisible);
    EXPECT_TRUE(bar.mDisabled);
}

TEST_F(ScrollbarTest, TroughHoldPagesAtThePressAfter25UpdatesThenEvery5UntilThePointer)
{
    Range(100, 10, 0);
    screen.Move(18, 150);
    screen.Down(18, 150);
    EXPECT_EQ(10, bar.mValue);
    EXPECT_EQ(2, bar.mUpdateMode);
    screen.Draw();
    EXPECT_EQ(kTroughPressed, screen.Rgb(18, 170));
    EXPECT_EQ(kTrough, screen.Rgb(18, 20));

    std::vector<int> pagedAt;
    double last = bar.mValue;
    for (int update = 1; update <= 100; update++) {
        screen.Updates(1);
        if (bar.mValue != last)
            pagedAt.push_back(update);
        last = bar.mValue;
    }
    // The thumb covers y 150 from value 80 on (position 149, length 17).
    EXPECT_EQ((std::vector<int>{25, 30, 35, 40, 45, 50, 55}), pagedAt);
    EXPECT_EQ(80, bar.mValue);
    EXPECT_EQ(0, bar.mUpdateMode);
    screen.Draw();
    EXPECT_EQ(kTrough, screen.Rgb(18, 170));
    screen.Up(18, 150);

    // The release ends the paging.
    screen.Down(18, 20);
    EXPECT_EQ(70, bar.mValue);
    EXPECT_EQ(1, bar.mUpdateMode);
    screen.Up(18, 20);
    EXPECT_EQ(0, bar.mUpdateMode);
    screen.Updates(40);
    EXPECT_EQ(70, bar.mValue);
}

TEST_F(ScrollbarTest, ArrowHoldStepsAtThePressOnThe25thUpdateThenEveryUpdate)
{
    Range(100, 10, 0);
    screen.Move(18, 190);
    screen.Down(18, 190);
    EXPECT_EQ(1, bar.mValue);
    std::vector<int> steppedAt;
    double last = bar.mValue;
    for (int update = 1; update <= 28; update++) {
        screen.Updates(1);
        if (bar.mValue != last)
            steppedAt.push_back(update);
        last = bar.mValue;
    }
    EXPECT_EQ((std::vector<int>{25, 26, 27, 28}), steppedAt);
    screen.Up(18, 190);
    screen.Updates(10);
    EXPECT_EQ(5, bar.mValue);

    // The up arrow steps back; dragged off it, the hold pauses.
    screen.Move(18, 5);
    screen.Down(18, 5);
    EXPECT_EQ(4, bar.mValue);
    screen.Drag(50, 100);
    screen.Updates(30);
    EXPECT_EQ(4, bar.mValue);
    screen.Up(50, 100);
}

TEST_F(ScrollbarTest, ThumbDragFollowsThePointerAlongTheTrack)
{
    Range(100, 10, 0);
    screen.Move(18, 25);
    screen.Down(18, 25);
    EXPECT_TRUE(bar.mPressedOnThumb);
    EXPECT_TRUE(rec.Take().empty());  // a press on the thumb changes nothing
    screen.Drag(18, 25 + 149);
    EXPECT_EQ(90, bar.mValue);
    screen.Drag(40, 25 + 149 / 2);  // sideways does not matter
    EXPECT_NEAR(45, bar.mValue, 0.5);
    screen.Drag(18, -300);
    EXPECT_EQ(0, bar.mValue);
    screen.Up(18, -300);
    EXPECT_FALSE(bar.mPressedOnThumb);
}

TEST_F(ScrollbarTest, DrawsTroughThumbBevelAndArrowsBothWays)
{
    Range(100, 10, 45);
    screen.Draw();
    // Thumb at 92, length 17: face, white inner top-left, black bottom-right, grey inside.
    EXPECT_EQ(kTrough, screen.Rgb(18, 50));
    EXPECT_EQ(kTrough, screen.Rgb(18, 91));
    EXPECT_EQ(kFace, screen.Rgb(10, 92));
    EXPECT_EQ(kWhite, screen.Rgb(11, 93));
    EXPECT_EQ(kWhite, screen.Rgb(24, 93));
    EXPECT_EQ(kBlack, screen.Rgb(26, 92));
    EXPECT_EQ(kBlack, screen.Rgb(10, 108));
    EXPECT_EQ(kShade, screen.Rgb(25, 100));
    EXPECT_EQ(kShade, screen.Rgb(12, 107));
    EXPECT_EQ(kFace, screen.Rgb(18, 100));
    EXPECT_EQ(kTrough, screen.Rgb(18, 109));
    // The arrows' tips: x = 17 / 2 - 1, y = (17 - 4) / 2 (up) and that + 3 (down).
    EXPECT_EQ(kBlack, screen.Rgb(10 + 7, 6));
    EXPECT_EQ(kFace, screen.Rgb(10 + 7, 5));
    EXPECT_EQ(kBlack, screen.Rgb(10 + 7, 183 + 9));
    EXPECT_EQ(kFace, screen.Rgb(10 + 7, 183 + 10));

    screen.mManager.RemoveWidget(&bar);
    ScrollbarWidget across(2, &rec);
    across.SetHorizontal(true);
    across.PlaceBar(0, 200, 60, 17);
    screen.mManager.AddWidget(&across);
    across.SetMaxValue(4);
    across.SetPageSize(2);
    across.SetValue(2);
    EXPECT_EQ(Rect(43, 0, 17, 17), across.mDownButton->GetRect());
    EXPECT_EQ(26, across.GetTrackLength());
    EXPECT_EQ(13, across.GetThumbLength());
    EXPECT_EQ(30, across.GetThumbPos());
    screen.Draw();
    EXPECT_EQ(kTrough, screen.Rgb(25, 208));
    EXPECT_EQ(kWhite, screen.Rgb(31, 201));
    EXPECT_EQ(kBlack, screen.Rgb(42, 208));
    EXPECT_EQ(kBlack, screen.Rgb(35, 216));
    // Left arrow tip at x = (17 - 4) / 2 = 6, right arrow tip at 43 + 6 + 3.
    EXPECT_EQ(kBlack, screen.Rgb(6, 200 + 7));
    EXPECT_EQ(kFace, screen.Rgb(5, 200 + 7));
    EXPECT_EQ(kBlack, screen.Rgb(43 + 9, 200 + 7));
    EXPECT_EQ(kFace, screen.Rgb(43 + 10, 200 + 7));
    screen.Move(5, 205);
    screen.Down(5, 205);
    EXPECT_EQ(1, across.mValue);
    screen.Up(5, 205);
    screen.mManager.RemoveWidget(&across);
}

}  // namespace
