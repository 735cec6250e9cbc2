/*
 * Routes mouse, key and focus input to the widgets of one tree, and runs that tree's update and
 * draw passes. A mouse event is hit-tested under the flags in force and goes to the capturing
 * widget if there is one, else to the widget found; keys and the wheel go to the focused widget.
 * Hover, capture, focus and the modal boundary are bare pointers shared by these methods, so
 * WidgetGone has to clear them when a widget leaves the tree. Handlers may change the tree while
 * they run, which is why several methods clear a pointer before calling a handler and compare it
 * again afterwards.
 */
#include "widgets/WidgetManager.h"

#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/WidgetHost.h"

#include <cstring>

namespace Kite {

namespace {

// Click count to button bit: 1 left, 2 right, 4 middle.
int ButtonBit(int clickCount)
{
    // The sign is tested first, so -1 and -2 both give 2. Among the other counts just 3 means the
    // middle button; 1 and 2 fall through to the left.
    if (clickCount < 0)
        return 2;
    if (clickCount == 3)
        return 4;
    return 1;
}

}  // namespace

// Lives while a call runs widget handlers for an input event or an update pass: a widget
// those handlers take out of the tree is looked for again (RecheckMouse) when the call is
// over, once the handlers have made their own changes (a popup that goes, then answers its
// owner, leaves an owner that listens to the pointer again).
struct WidgetManager::HandlerScope
{
    // A counter, not a flag, because scopes nest: MouseMove opens one and may call MouseDrag,
    // which opens another.
    explicit HandlerScope(WidgetManager& manager) : mManager(manager) { mManager.mHandlerDepth++; }
    ~HandlerScope()
    {
        mManager.mHandlerDepth--;
        if (mManager.mRecheckPending) {
            // Cleared before the call: a handler run by RecheckMouse may remove another widget
            // while an outer scope is still open, and that new request must survive until the
            // outer scope ends.
            mManager.mRecheckPending = false;
            mManager.RecheckMouse();
        }
    }
    // A copy would lower the depth a second time for a single increment.
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

    WidgetManager& mManager;
};

WidgetManager::WidgetManager(WidgetHost* host) : mHost(host)
{
    // The root counts as part of its own tree, so it passes the mWidgetManager test in SetFocus.
    mWidgetManager = this;
    mDefaultBelowModalFlagsMod.mRemoveFlags = WF_ALLOW_MOUSE | WF_ALLOW_KEYBOARD;
    // The array has no initializer in the class; without this, IsKeyDown would read indeterminate
    // bytes.
    std::memset(mKeyDown, 0, sizeof(mKeyDown));
}

WidgetManager::~WidgetManager()
{
    mModalStack.clear();
    mDeferredOverlayWidgets.clear();
}

void WidgetManager::SetScreenSize(int width, int height)
{
    if (mScreenWidth == width && mScreenHeight == height)
        return;
    mScreenWidth = width;
    mScreenHeight = height;
    // The dirty rules cut changed areas to the root's area.
    mWidth = width;
    mHeight = height;
}

int WidgetManager::GetWidgetFlags()
{
    return mHasFocus ? mWidgetFlags : mLostFocusFlagsMod.Apply(mWidgetFlags);
}

void WidgetManager::GetModalFlags(ModalFlags* flags)
{
    flags->mOverFlags = GetWidgetFlags();
    flags->mUnderFlags = mBelowModalFlagsMod.Apply(flags->mOverFlags);
    // With no boundary the whole tree counts as above it. Otherwise a pass starts below, and
    // DrawScreen switches to the upper flags on reaching the boundary widget.
    flags->mIsOver = mBaseModalWidget == nullptr;
}

Widget* WidgetManager::GetWidgetAt(int x, int y, int* widgetX, int* widgetY)
{
    bool found = false;
    return GetWidgetAtHelper(x, y, GetWidgetFlags(), &found, widgetX, widgetY);
}

void WidgetManager::EnterWidget(Widget* widget)
{
    widget->mIsOver = true;
    widget->MouseEnter();
    // Read after MouseEnter, so a change made by that handler counts, and the widget must still
    // exist at this point.
    if (widget->mDoFinger)
        widget->ShowHandCursor(true);
}

void WidgetManager::LeaveWidget(Widget* widget)
{
    widget->mIsOver = false;
    widget->MouseLeave();
    if (widget->mDoFinger)
        widget->ShowHandCursor(false);
}

void WidgetManager::LeaveOverWidget()
{
    Widget* widget = mOverWidget;
    if (widget == nullptr)
        return;
    // Cleared before MouseLeave runs, so a handler that leads back here finds nothing hovered and
    // the widget is not left twice.
    mOverWidget = nullptr;
    LeaveWidget(widget);
}

void WidgetManager::SetFocus(Widget* widget)
{
    if (widget == mFocusWidget)
        return;
    Widget* old = mFocusWidget;
    if (old != nullptr)
        old->LostFocus();
    // Tested after LostFocus has run, since that handler may have taken the new widget out of the
    // tree.
    if (widget != nullptr && widget->mWidgetManager == this) {
        mFocusWidget = widget;
        // While the application is unfocused just the pointer moves; AppGotFocus delivers the
        // GotFocus later.
        if (mHasFocus)
            widget->GotFocus();
    } else {
        mFocusWidget = nullptr;
    }
}

void WidgetManager::AppGotFocus()
{
    HandlerScope scope(*this);
    if (mHasFocus)
        return;
    mHasFocus = true;
    if (mFocusWidget != nullptr)
        mFocusWidget->GotFocus();
}

void WidgetManager::AppLostFocus()
{
    HandlerScope scope(*this);
    if (!mHasFocus)
        return;
    // mActualDownButtons and the capture stay as they are, so a later MouseUp still reaches the
    // capturing widget.
    mDownButtons = 0;
    // Keys are released in rising code order. With Tab (9) and Ctrl (17) both held, Tab goes first
    // while Ctrl still counts as down, so KeyUp swallows it.
    for (int key = 0; key < kNumKeys; key++)
        if (mKeyDown[key])
            KeyUp(key);
    mHasFocus = false;
    if (mFocusWidget != nullptr)
        mFocusWidget->LostFocus();
}

void WidgetManager::TrackMouse(int x, int y)
{
    int lastX = mLastMouseX;
    int lastY = mLastMouseY;
    // Stored before any handler runs, because RecheckMouse and SendButtonReleases work from this
    // position and may be reached from a handler.
    mLastMouseX = x;
    mLastMouseY = y;

    int widgetX = 0, widgetY = 0;
    Widget* widget = GetWidgetAt(x, y, &widgetX, &widgetY);
    if (widget == mOverWidget) {
        // A recheck at an unchanged position sends no MouseMove to a widget that is already
        // hovered.
        if (x == lastX && y == lastY)
            return;
        if (widget != nullptr)
            widget->MouseMove(widgetX, widgetY);
        return;
    }
    LeaveOverWidget();
    // A leave handler that took widgets out of the tree has had the pointer looked at
    // again from there (RemoveWidget): that tracking stands.
    if (mOverWidget != nullptr)
        return;
    // The leave handler may have taken the new widget out of the tree.
    if (widget != nullptr && widget->mWidgetManager != this)
        widget = nullptr;
    mOverWidget = widget;
    if (widget != nullptr) {
        EnterWidget(widget);
        // MouseEnter may have removed the widget or moved the hover elsewhere; the move is then
        // dropped.
        if (mOverWidget == widget)
            widget->MouseMove(widgetX, widgetY);
    }
}

void WidgetManager::RecheckMouse()
{
    if (mRemovalDepth > 0)
        return;
    if (mCapturedWidget != nullptr) {
        // During a capture this can take the hover away but not give it back; MouseDrag does that
        // when the pointer returns to the capturing widget.
        if (mOverWidget == nullptr)
            return;
        int widgetX, widgetY;
        if (GetWidgetAt(mLastMouseX, mLastMouseY, &widgetX, &widgetY) != mCapturedWidget)
            LeaveOverWidget();
    } else if (mMouseIn) {
        TrackMouse(mLastMouseX, mLastMouseY);
    }
}

bool WidgetManager::MouseDown(int x, int y, int clickCount)
{
    HandlerScope scope(*this);
    int bit = ButtonBit(clickCount);
    mDownButtons |= bit;
    TrackMouse(x, y);

    if (mPopupCommandWidget != nullptr && !mPopupCommandWidget->Contains(x, y))
        RemovePopup();

    int widgetX = x, widgetY = y;
    // Searched again after TrackMouse, because its handlers and the popup's removal may have
    // changed what lies under the point.
    Widget* hit = GetWidgetAt(x, y, &widgetX, &widgetY);
    Widget* target = mCapturedWidget != nullptr ? mCapturedWidget : hit;

    // Set even when nothing is hit. MouseMove then goes on to MouseDrag, which hovers no widget as
    // long as there is no capture.
    mActualDownButtons |= bit;
    mLastDownButtonId = clickCount < 0 ? -1 : (clickCount == 3 ? 2 : 1);
    // Set before the focus moves, so that WidgetGone can clear it if a focus handler removes the
    // target; the comparison below relies on that.
    mCapturedWidget = target;
    if (target == nullptr)
        return true;

    if (target->WantsFocus())
        SetFocus(target);
    // The focus handlers may have taken the target out of the tree.
    if (mCapturedWidget != target)
        return true;

    target->mIsDown = true;
    // The handler may remove (and delete) the target: it is not touched afterwards.
    target->MouseDown(widgetX, widgetY, clickCount);
    return true;
}

bool WidgetManager::MouseUp(int x, int y, int clickCount)
{
    HandlerScope scope(*this);
    int bit = ButtonBit(clickCount);
    mDownButtons &= ~bit;
    if (mCapturedWidget != nullptr && (mActualDownButtons & bit)) {
        mActualDownButtons &= ~bit;
        Widget* widget = mCapturedWidget;
        // With left and right held the bits are 3. Releasing left leaves 2 and the capture stays;
        // releasing right leaves 0 and ends it, before the handler runs.
        if (mActualDownButtons == 0)
            mCapturedWidget = nullptr;
        widget->mIsDown = false;
        widget->MouseUp(x - widget->mX, y - widget->mY, clickCount);
    } else {
        mActualDownButtons &= ~bit;
    }
    TrackMouse(x, y);
    return true;
}

void WidgetManager::SendButtonReleases(Widget* widget, int buttons)
{
    // The tables pair up by index and reverse ButtonBit. For buttons 5 the widget gets MouseUp
    // with click count 1, then 3. It is used again for each bit, so it must outlive its own
    // handler.
    static const int kBits[3] = {1, 2, 4};
    static const int kClicks[3] = {1, -1, 3};
    for (int i = 0; i < 3; i++) {
        if (!(buttons & kBits[i]))
            continue;
        widget->mIsDown = false;
        widget->MouseUp(mLastMouseX - widget->mX, mLastMouseY - widget->mY, kClicks[i]);
    }
}

void WidgetManager::ReleaseMouseCapture()
{
    HandlerScope scope(*this);
    Widget* widget = mCapturedWidget;
    int buttons = mActualDownButtons;
    // Both fields are reset before the releases go out, so a capture begun by a MouseUp handler is
    // not wiped afterwards.
    mActualDownButtons = 0;
    mCapturedWidget = nullptr;
    if (widget != nullptr && buttons != 0)
        SendButtonReleases(widget, buttons);
}

bool WidgetManager::MouseMove(int x, int y)
{
    HandlerScope scope(*this);
    if (mActualDownButtons != 0)
        return MouseDrag(x, y);
    mMouseIn = true;
    TrackMouse(x, y);
    return true;
}

bool WidgetManager::MouseDrag(int x, int y)
{
    HandlerScope scope(*this);
    mMouseIn = true;
    mLastMouseX = x;
    mLastMouseY = y;
    if (mOverWidget != nullptr && mOverWidget != mCapturedWidget)
        LeaveOverWidget();

    if (mCapturedWidget != nullptr) {
        int localX, localY;
        mCapturedWidget->ScreenToLocal(x, y, &localX, &localY);
        mCapturedWidget->MouseDrag(localX, localY);
    }

    int widgetX, widgetY;
    // Hit-tested after the drag handler, which may have moved the widget or ended the capture.
    Widget* widget = GetWidgetAt(x, y, &widgetX, &widgetY);
    if (widget != mCapturedWidget) {
        LeaveOverWidget();
    } else if (widget != nullptr && mOverWidget == nullptr) {
        mOverWidget = widget;
        EnterWidget(widget);
    }
    return true;
}

bool WidgetManager::MouseExit(int x, int y)
{
    HandlerScope scope(*this);
    (void)x;
    (void)y;
    // Cleared first, so a recheck caused by the leave handler does not hover a widget again.
    mMouseIn = false;
    LeaveOverWidget();
    return true;
}

void WidgetManager::MouseWheel(int delta)
{
    HandlerScope scope(*this);
    if (mFocusWidget != nullptr)
        mFocusWidget->MouseWheel(delta);
}

bool WidgetManager::KeyDown(int keyCode)
{
    HandlerScope scope(*this);
    // Codes outside 0 to 254 are not tracked but still reach the focused widget.
    if (keyCode >= 0 && keyCode < kNumKeys)
        mKeyDown[keyCode] = 1;
    if (mFocusWidget != nullptr)
        mFocusWidget->KeyDown(keyCode);
    return true;
}

bool WidgetManager::KeyUp(int keyCode)
{
    HandlerScope scope(*this);
    if (keyCode >= 0 && keyCode < kNumKeys)
        mKeyDown[keyCode] = 0;
    // The key is already marked up here, even when its event is swallowed. If Ctrl is released
    // before Tab, Tab's key-up is delivered.
    if (keyCode == KEYCODE_TAB && mKeyDown[KEYCODE_CONTROL])
        return true;
    if (mFocusWidget != nullptr)
        mFocusWidget->KeyUp(keyCode);
    return true;
}

bool WidgetManager::KeyChar(char c)
{
    HandlerScope scope(*this);
    if (c == KEYCODE_TAB && mKeyDown[KEYCODE_CONTROL]) {
        // Without a default tab widget the character is dropped, not passed to the focused widget.
        if (mDefaultTab != nullptr)
            mDefaultTab->KeyChar(c);
        return true;
    }
    if (mFocusWidget != nullptr)
        mFocusWidget->KeyChar(c);
    return true;
}

void WidgetManager::ClearKeysDown()
{
    // AppLostFocus will send no KeyUp for keys forgotten this way.
    std::memset(mKeyDown, 0, sizeof(mKeyDown));
}

void WidgetManager::RecheckAfterRemoval()
{
    if (mHandlerDepth > 0)
        mRecheckPending = true;
    else
        RecheckMouse();
}

void WidgetManager::WidgetGone(Widget* widget)
{
    // The widget must still be alive, since it may get MouseLeave, a MouseUp per held button and
    // LostFocus, in that order.
    if (mOverWidget == widget)
        LeaveOverWidget();
    if (mCapturedWidget == widget) {
        mCapturedWidget = nullptr;
        int buttons = mActualDownButtons;
        mActualDownButtons = 0;
        SendButtonReleases(widget, buttons);
    }
    if (mFocusWidget == widget) {
        mFocusWidget = nullptr;
        widget->LostFocus();
    }
    // Clears just the current boundary; ForgetInModalStack handles the saved ones. With no
    // boundary GetModalFlags reports everything as above it, so the leftover below-boundary flags
    // have no effect.
    if (mBaseModalWidget == widget)
        mBaseModalWidget = nullptr;
}

void WidgetManager::ForgetInModalStack(Widget* widget)
{
    // mModalWidget is left in place, because PopModal compares it to recognise the top record.
    for (ModalRecord& record : mModalStack) {
        if (record.mPrevBaseModalWidget == widget)
            record.mPrevBaseModalWidget = nullptr;
        if (record.mPrevFocusWidget == widget)
            record.mPrevFocusWidget = nullptr;
    }
}

void WidgetManager::SetBaseModal(Widget* widget, const FlagsMod& belowFlagsMod)
{
    // The new rules are in force before any handler below runs, so hit tests made from those
    // handlers already follow them.
    mBaseModalWidget = widget;
    mBelowModalFlagsMod = belowFlagsMod;

    // The boundary widget itself is above the boundary: it keeps what it holds.
    auto isBelowBoundary = [this, widget](Widget* w) { return w != nullptr && w != widget && IsBelow(w, widget); };
    if (belowFlagsMod.mRemoveFlags & WF_ALLOW_MOUSE) {
        if (isBelowBoundary(mOverWidget))
            LeaveOverWidget();
        if (isBelowBoundary(mCapturedWidget)) {
            Widget* captured = mCapturedWidget;
            int buttons = mActualDownButtons;
            mCapturedWidget = nullptr;
            mActualDownButtons = 0;
            SendButtonReleases(captured, buttons);
        }
    }
    if (belowFlagsMod.mRemoveFlags & WF_ALLOW_KEYBOARD) {
        if (isBelowBoundary(mFocusWidget)) {
            Widget* focus = mFocusWidget;
            // Leaving the focus null is what lets PopModal put the saved focus back.
            mFocusWidget = nullptr;
            focus->LostFocus();
        }
    }
}

void WidgetManager::PushModalWithFlags(Widget* widget, const FlagsMod& belowFlagsMod)
{
    ModalRecord record;
    record.mModalWidget = widget;
    record.mPrevBaseModalWidget = mBaseModalWidget;
    record.mPrevFocusWidget = mFocusWidget;
    record.mPrevBelowModalFlagsMod = mBelowModalFlagsMod;
    // Saved and pushed first: SetBaseModal overwrites the boundary and flags, may clear the focus,
    // and runs handlers that could push a further modal on top.
    mModalStack.push_back(record);
    SetBaseModal(widget, belowFlagsMod);
}

void WidgetManager::PushModal(Widget* widget)
{
    PushModalWithFlags(widget, mDefaultBelowModalFlagsMod);
}

void WidgetManager::PopModal(Widget* widget)
{
    if (mModalStack.empty() || mModalStack.back().mModalWidget != widget)
        return;
    // Goes on past boundaries that no longer exist. Push A, then B, then remove A: B's record now
    // holds a null boundary at depth 2, so A's record is popped too, restoring the state from
    // before A.
    for (;;) {
        size_t depth = mModalStack.size();
        // Copied, because the pop destroys the entry and the handlers below may change the stack.
        ModalRecord record = mModalStack.back();
        mModalStack.pop_back();
        SetBaseModal(record.mPrevBaseModalWidget, record.mPrevBelowModalFlagsMod);
        if (mFocusWidget == nullptr) {
            mFocusWidget = record.mPrevFocusWidget;
            if (mFocusWidget != nullptr)
                mFocusWidget->GotFocus();
        }
        // The stack is tested again since handlers run in this round may have emptied it.
        if (record.mPrevBaseModalWidget != nullptr || depth <= 1 || mModalStack.empty())
            break;
    }
}

void WidgetManager::RemovePopup()
{
    Widget* popup = mPopupCommandWidget;
    // Cleared before the removal, so a removal handler that calls this again finds no popup.
    mPopupCommandWidget = nullptr;
    if (popup != nullptr)
        RemoveWidget(popup);
}

bool WidgetManager::UpdateFrame()
{
    {
        // The dirty flag is read once a recheck at the pass's end has run.
        HandlerScope scope(*this);
        ModalFlags flags;
        GetModalFlags(&flags);
        mUpdateCnt++;
        mLastWMUpdateCount = mUpdateCnt;
        UpdateAll(&flags);
    }
    return mDirty;
}

bool WidgetManager::UpdateFrameF(double fraction)
{
    {
        HandlerScope scope(*this);
        ModalFlags flags;
        GetModalFlags(&flags);
        // Unlike UpdateFrame, this leaves mUpdateCnt alone, so the count advances by whole ticks.
        UpdateFAll(&flags, fraction);
    }
    return mDirty;
}

bool WidgetManager::DrawScreen()
{
    ModalFlags flags;
    GetModalFlags(&flags);
    int dirtyCount = 0;
    for (Widget* widget : mWidgets)
        if (widget->mDirty)
            dirtyCount++;

    mMinDeferredOverlayPriority = kNoOverlay;
    mDeferredOverlayWidgets.clear();

    Graphics g(mImage);
    mCurG = &g;
    bool locked = mImage != nullptr && mHost != nullptr && mHost->LockScreenImage(mImage);

    bool drewAnything = false;
    if (dirtyCount > 0) {
        bool is3D = mHost != nullptr && mHost->Is3DAccelerated();
        for (Widget* widget : mWidgets) {
            // Checked before the skip below, so a clean or hidden boundary widget still switches
            // the flags for the widgets after it.
            if (widget == mBaseModalWidget)
                flags.mIsOver = true;
            // A hidden dirty widget keeps its flag and is drawn in a later pass once it is
            // visible.
            if (!widget->mDirty || !widget->mVisible)
                continue;
            // A fresh copy per widget keeps the translations from adding up.
            Graphics widgetG(g);
            widgetG.SetFastStretch(!is3D);
            widgetG.SetSmoothStretch(is3D);
            widgetG.Translate(widget->mX, widget->mY);
            widget->DrawAll(&flags, &widgetG);
            drewAnything = true;
            widget->mDirty = false;
        }
    }
    // Runs before the unlock and while mCurG is set, as overlays draw through it onto the same
    // image.
    DrawOverlays(kNoOverlay);

    if (locked)
        mHost->UnlockScreenImage(mImage);
    // The Graphics it points to is a local of this call.
    mCurG = nullptr;
    // The tree is drawn: the next update reports only changes made after this pass.
    mDirty = false;
    return drewAnything;
}

void WidgetManager::DeferOverlay(Widget* widget, int priority)
{
    DeferredOverlay entry;
    entry.mWidget = widget;
    entry.mPriority = priority;
    mDeferredOverlayWidgets.push_back(entry);
    if (priority < mMinDeferredOverlayPriority)
        mMinDeferredOverlayPriority = priority;
}

void WidgetManager::DrawOverlays(int priorityLimit)
{
    // Each round draws the entries at the current lowest priority and finds the next lowest. With
    // 5, 1, 3 and limit 4, the first round draws 1 and finds 3, the second draws 3 and finds 5,
    // and 5 stays pending.
    for (;;) {
        int next = kNoOverlay;
        // Indexed: an overlay may queue further overlays while it draws.
        for (size_t i = 0; i < mDeferredOverlayWidgets.size(); i++) {
            DeferredOverlay& entry = mDeferredOverlayWidgets[i];
            if (entry.mWidget == nullptr)
                continue;
            if (entry.mPriority == mMinDeferredOverlayPriority) {
                Widget* widget = entry.mWidget;
                // Emptied before the draw, so it is not drawn twice. The entry must not be used
                // after DrawOverlay, since queuing another overlay may reallocate the vector.
                entry.mWidget = nullptr;
                if (mCurG != nullptr) {
                    Graphics overlayG(*mCurG);
                    overlayG.Translate(widget->mX, widget->mY);
                    widget->DrawOverlay(&overlayG);
                }
            } else if (entry.mPriority < next) {
                next = entry.mPriority;
            }
        }
        mMinDeferredOverlayPriority = next;
        if (next == kNoOverlay) {
            mDeferredOverlayWidgets.clear();
            return;
        }
        if (next >= priorityLimit)
            return;
    }
}

}  // namespace Kite
