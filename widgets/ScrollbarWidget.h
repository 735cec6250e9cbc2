#pragma once
// A bevelled grey scroll bar with two arrow buttons and a thumb sized by the page.
// Pressing the trough pages towards the pointer (again after 25 updates, then every 5);
// holding an arrow steps by one (again on the 25th update, then every update). Values
// are in units: the first visible unit, of max units, page units visible at once.

#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"

namespace Kite {

class ScrollListener;
class ScrollbuttonWidget;

class ScrollbarWidget : public Widget, public ButtonListener
{
public:
    // Starts disabled with value, max and page 0; the arrow buttons (ids 0 and 1) are
    // created disabled as children.
    ScrollbarWidget(int id, ScrollListener* listener);
    // Removes and deletes the arrow buttons.
    ~ScrollbarWidget() override;

    // With hide set, the bar and its buttons are hidden at once; the next clamp shows
    // them while there is something to scroll.
    virtual void SetHideWhenFull(bool hide);
    virtual void SetMaxValue(double maxValue);
    virtual void SetPageSize(double pageSize);
    // Clamps to 0..max - page and reports the result (a clamped value twice).
    virtual void SetValue(double value);
    virtual void SetHorizontal(bool horizontal);
    // Resizes the bar and makes the arrow buttons squares of its thickness at its ends.
    virtual void PlaceBar(int x, int y, int width, int height);
    // max - page - value <= 1.
    virtual bool IsAtEnd();
    virtual void GoToEnd();
    virtual void DrawThumb(Graphics* g, int x, int y, int width, int height);
    // Length along the bar less both arrow buttons.
    virtual int GetTrackLength();
    // 0 when page > max (or nothing at all); else at least 8.
    virtual int GetThumbLength();
    // From the bar's start; the up button's width when there is nothing to scroll.
    virtual int GetThumbPos();
    // Brings the value into 0..max - page, enables the bar exactly while page < max and
    // reports a changed value.
    virtual void ClampValue();
    // The value whose thumb sits at pos; unchanged when the track leaves the thumb no room.
    virtual void SetThumbPos(int pos);
    // -1 before the thumb, 1 after it, 0 on it (x for a horizontal bar, else y).
    virtual int CompareToThumb(int x, int y);

    void Draw(Graphics* g) override;
    // Trough paging auto-repeat.
    void Update() override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUpAt(int x, int y) override;
    void MouseDrag(int x, int y) override;

    // Arrow buttons: a step at the press, then the hold repeat.
    void ButtonPress(int id) override;
    void ButtonDownTick(int id) override;

    ScrollbuttonWidget* mUpButton;
    ScrollbuttonWidget* mDownButton;
    bool mHideWhenFull = false;
    int mId;
    double mValue = 0;
    double mMaxValue = 0;
    double mPageSize = 0;
    bool mHorizontal = false;
    bool mPressedOnThumb = false;  // the thumb is being dragged
    int mMouseDownThumbPos = 0;
    int mMouseDownX = 0;
    int mMouseDownY = 0;
    int mUpdateMode = 0;  // trough: 0 none, 1 paging back, 2 paging forward
    int mUpdateAcc = 0;   // trough repeat counter
    int mButtonAcc = 0;   // arrow repeat counter
    int mLastMouseX = 0;  // last pointer seen by a press or drag on the bar
    int mLastMouseY = 0;
    ScrollListener* mScrollListener;

private:
    void SetAllDisabled(bool disabled);
    void SetAllVisible(bool visible);
    // Whether there is a range to move the thumb over (max - page above 0).
    bool HasRange() const { return mPageSize <= mMaxValue && mMaxValue - mPageSize > 0; }
};

}  // namespace Kite
