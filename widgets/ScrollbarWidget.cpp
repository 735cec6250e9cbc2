/*
 * Turns trough presses, thumb drags and arrow button ticks into a single value and draws the bar
 * from it. The input handlers end in SetValue, which stores the value, has ClampValue bring it
 * into range and enable or disable the bar, and then tells the listener. Drawing, hit testing and
 * dragging share GetTrackLength, GetThumbLength and GetThumbPos, so the picture and the areas that
 * react agree. A press on the bar leaves state behind that Update or MouseDrag carries on with
 * until MouseUpAt clears it. The lengths rely on the buttons' size, so PlaceBar has to run first.
 */
#include "widgets/ScrollbarWidget.h"

#include "graphics/Graphics.h"
#include "widgets/ScrollListener.h"
#include "widgets/ScrollbuttonWidget.h"

#include <algorithm>

namespace Kite {

namespace {

const Color kTrough(232, 232, 232);
const Color kTroughPressed(48, 48, 48);

// Trough auto-repeat: the first repeat after 25 updates, then every 5.
const int kTroughRepeatAt = 25;
const int kTroughRepeatBack = 20;
// Arrow auto-repeat: the first repeat on the 25th update, then every update.
const int kArrowRepeatAbove = 24;

}  // namespace

ScrollbarWidget::ScrollbarWidget(int id, ScrollListener* listener) : mId(id), mScrollListener(listener)
{
    // SetAllDisabled cannot be used yet: it reaches through the button pointers, which are set
    // only below.
    SetDisabled(true);
    mUpButton = new ScrollbuttonWidget(0, this);
    mUpButton->SetDisabled(true);
    mDownButton = new ScrollbuttonWidget(1, this);
    mDownButton->SetDisabled(true);
    AddWidget(mUpButton);
    AddWidget(mDownButton);
}

ScrollbarWidget::~ScrollbarWidget()
{
    RemoveAllWidgets(true, false);
}

void ScrollbarWidget::SetAllDisabled(bool disabled)
{
    SetDisabled(disabled);
    mUpButton->SetDisabled(disabled);
    mDownButton->SetDisabled(disabled);
}

void ScrollbarWidget::SetAllVisible(bool visible)
{
    SetVisible(visible);
    mUpButton->SetVisible(visible);
    mDownButton->SetVisible(visible);
}

void ScrollbarWidget::SetHideWhenFull(bool hide)
{
    mHideWhenFull = hide;
    if (hide)
        SetAllVisible(false);
}

void ScrollbarWidget::SetMaxValue(double maxValue)
{
    mMaxValue = maxValue;
    ClampValue();
    MarkDirty();
}

void ScrollbarWidget::SetPageSize(double pageSize)
{
    mPageSize = pageSize;
    ClampValue();
    MarkDirty();
}

void ScrollbarWidget::SetValue(double value)
{
    mValue = value;
    ClampValue();
    // ClampValue reports only a value it altered itself, so one already in range is reported here,
    // even when it equals the previous one. With max 100 and page 20, SetValue(90) reports 80 from
    // the clamp and 80 again here.
    if (mScrollListener != nullptr)
        mScrollListener->ScrollPosition(mId, mValue);
    MarkDirty();
}

void ScrollbarWidget::SetHorizontal(bool horizontal)
{
    mHorizontal = horizontal;
    mUpButton->mHorizontal = horizontal;
    mDownButton->mHorizontal = horizontal;
}

void ScrollbarWidget::PlaceBar(int x, int y, int width, int height)
{
    Resize(x, y, width, height);
    if (mHorizontal) {
        mUpButton->Resize(0, 0, height, height);
        mDownButton->Resize(width - height, 0, height, height);
    } else {
        mUpButton->Resize(0, 0, width, width);
        mDownButton->Resize(0, height - width, width, width);
    }
}

bool ScrollbarWidget::IsAtEnd()
{
    // With max 100 and page 20 this holds from value 79 on. It also holds when everything fits on
    // one page.
    return mMaxValue - mPageSize - mValue <= 1;
}

void ScrollbarWidget::GoToEnd()
{
    mValue = mMaxValue - mPageSize;
    ClampValue();
    SetValue(mValue);
}

void ScrollbarWidget::DrawThumb(Graphics* g, int x, int y, int width, int height)
{
    g->SetColor(kScrollFace);
    g->FillRect(x, y, width, height);
    g->SetColor(Color::White);
    g->FillRect(x + 1, y + 1, width - 2, 1);
    g->FillRect(x + 1, y + 1, 1, height - 2);
    g->SetColor(Color::Black);
    g->FillRect(x, y + height - 1, width, 1);
    g->FillRect(x + width - 1, y, 1, height);
    // The shade goes on after the white lines because they share two corner pixels, which must end
    // up shaded.
    g->SetColor(kScrollShade);
    g->FillRect(x + 1, y + height - 2, width - 2, 1);
    g->FillRect(x + width - 2, y + 1, 1, height - 2);
}

int ScrollbarWidget::GetTrackLength()
{
    // The buttons are squares, so their width is also their length along a vertical bar.
    return (mHorizontal ? mWidth : mHeight) - 2 * mUpButton->mWidth;
}

int ScrollbarWidget::GetThumbLength()
{
    if (mPageSize > mMaxValue || mMaxValue <= 0)
        return 0;
    // A track of 200 with page 20 of max 100 gives a thumb of 40. Page 1 would give 2 and is
    // raised to 8 so the thumb can still be grabbed.
    return std::max(8, static_cast<int>(GetTrackLength() * mPageSize / mMaxValue + 0.5));
}

int ScrollbarWidget::GetThumbPos()
{
    const int start = mUpButton->mWidth;
    if (!HasRange())
        return start;
    // Maps 0..max - page onto the room the thumb leaves in the track. With buttons of 16, a track
    // of 200, a thumb of 40, max 100 and page 20, value 40 gives 16 + 160 * 40 / 80 = 96.
    return start + static_cast<int>((GetTrackLength() - GetThumbLength()) * mValue / (mMaxValue - mPageSize) + 0.5);
}

void ScrollbarWidget::ClampValue()
{
    const double old = mValue;
    // The upper limit comes first: when page exceeds max it is negative, and the test against 0
    // then has the last word.
    if (mValue > mMaxValue - mPageSize)
        mValue = mMaxValue - mPageSize;
    if (mValue < 0)
        mValue = 0;
    const bool scrollable = mPageSize < mMaxValue;
    SetAllDisabled(!scrollable);
    if (mHideWhenFull)
        SetAllVisible(scrollable);
    // SetMaxValue and SetPageSize do not report by themselves, so the listener learns here that
    // they moved the value. With page 20 and value 80, lowering max from 100 to 50 reports 30.
    if (mValue != old && mScrollListener != nullptr)
        mScrollListener->ScrollPosition(mId, mValue);
}

void ScrollbarWidget::SetThumbPos(int pos)
{
    const int room = GetTrackLength() - GetThumbLength();
    if (room <= 0)
        return;
    // The inverse of GetThumbPos: in its example, pos 96 gives 80 * 80 / 160 = 40. A pos outside
    // the track gives a value out of range, which SetValue clamps.
    SetValue((mMaxValue - mPageSize) * (pos - mUpButton->mWidth) / room);
}

int ScrollbarWidget::CompareToThumb(int x, int y)
{
    const int p = mHorizontal ? x : y;
    const int pos = GetThumbPos();
    if (p < pos)
        return -1;
    if (p >= pos + GetThumbLength())
        return 1;
    return 0;
}

void ScrollbarWidget::Draw(Graphics* g)
{
    const int pos = GetThumbPos();
    const int length = GetThumbLength();
    const int along = mHorizontal ? mWidth : mHeight;
    g->SetColor(mUpdateMode == 1 ? kTroughPressed : kTrough);
    if (mHorizontal)
        g->FillRect(0, 0, pos, mHeight);
    else
        g->FillRect(0, 0, mWidth, pos);
    // With no thumb the two trough fills meet at pos and still cover the whole bar.
    if (length > 0) {
        if (mHorizontal)
            DrawThumb(g, pos, 0, length, mHeight);
        else
            DrawThumb(g, 0, pos, mWidth, length);
    }
    g->SetColor(mUpdateMode == 2 ? kTroughPressed : kTrough);
    if (mHorizontal)
        g->FillRect(pos + length, 0, along - pos - length, mHeight);
    else
        g->FillRect(0, pos + length, mWidth, along - pos - length);
}

void ScrollbarWidget::Update()
{
    Widget::Update();
    if (mUpdateMode == 0)
        return;
    const int side = mUpdateMode == 1 ? -1 : 1;
    // Paging goes on only while the pointer is still on the side that was pressed. Once the thumb
    // reaches or passes it, the repeat ends instead of jumping back and forth.
    if (CompareToThumb(mLastMouseX, mLastMouseY) != side) {
        mUpdateMode = 0;
        MarkDirty();
        return;
    }
    if (++mUpdateAcc >= kTroughRepeatAt) {
        SetValue(mValue + side * mPageSize);
        // Going back to 20 rather than 0 leaves five updates until the next page.
        mUpdateAcc = kTroughRepeatBack;
    }
}

void ScrollbarWidget::MouseDown(int x, int y, int clickCount)
{
    Widget::MouseDown(x, y, clickCount);
    if (!mDisabled) {
        switch (CompareToThumb(x, y)) {
        case -1:
            SetValue(mValue - mPageSize);
            mUpdateMode = 1;
            mUpdateAcc = 0;
            break;
        case 1:
            SetValue(mValue + mPageSize);
            mUpdateMode = 2;
            mUpdateAcc = 0;
            break;
        default:
            mPressedOnThumb = true;
            // The drag is measured from this start, so the thumb keeps its distance to the pointer
            // and does not jump at the press.
            mMouseDownThumbPos = GetThumbPos();
            mMouseDownX = x;
            mMouseDownY = y;
            break;
        }
    }
    mLastMouseX = x;
    mLastMouseY = y;
}

void ScrollbarWidget::MouseUpAt(int x, int y)
{
    (void)x;
    (void)y;
    mUpdateMode = 0;
    mPressedOnThumb = false;
    MarkDirty();
}

void ScrollbarWidget::MouseDrag(int x, int y)
{
    // A thumb at 96 pressed at 100 and dragged to 110 goes to 106.
    if (mPressedOnThumb)
        SetThumbPos(mMouseDownThumbPos + (mHorizontal ? x - mMouseDownX : y - mMouseDownY));
    mLastMouseX = x;
    mLastMouseY = y;
}

void ScrollbarWidget::ButtonPress(int id)
{
    // Each press starts the hold count afresh, otherwise a new press would inherit the fast repeat
    // of the last one.
    mButtonAcc = 0;
    SetValue(mValue + (id == 1 ? 1 : -1));
}

void ScrollbarWidget::ButtonDownTick(int id)
{
    if (++mButtonAcc > kArrowRepeatAbove) {
        SetValue(mValue + (id == 1 ? 1 : -1));
        // The counter stays at 24, so the next tick makes it 25 and steps again.
        mButtonAcc = kArrowRepeatAbove;
    }
}

}  // namespace Kite
