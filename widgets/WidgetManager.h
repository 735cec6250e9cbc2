#pragma once
// The root of the application's widget tree. Routes mouse, key, character and wheel
// events under the capture, focus and modal rules, runs the update pass once per
// logic tick and draws the dirty top-level widgets onto the screen image.

#include "widgets/Widget.h"
#include "widgets/WidgetContainer.h"

#include <climits>
#include <list>
#include <vector>

namespace Kite {

class Graphics;
class Image;
class WidgetHost;

// One entry of the modal stack: the state to go back to when the widget is popped.
struct ModalRecord
{
    Widget* mModalWidget = nullptr;          // the widget pushed
    Widget* mPrevBaseModalWidget = nullptr;  // the boundary before it
    Widget* mPrevFocusWidget = nullptr;      // the focus before it
    FlagsMod mPrevBelowModalFlagsMod;        // the flags below the boundary before it
};

// Virtual-key codes the manager knows.
enum {
    KEYCODE_TAB = 9,
    KEYCODE_SHIFT = 16,
    KEYCODE_CONTROL = 17
};

// Contents: screen and flags | mouse | keys | focus | modal stack and popups | update and
// draw | overlays | fields.
// Every operation runs on the main thread: the application feeds it the queued window
// input and calls the update and draw passes from its loop. Coordinates are those of the
// root (the client area) unless a note says otherwise. The input operations return true
// (the event was taken) in every case; the result exists for the callers' chaining.
class WidgetManager : public WidgetContainer
{
public:
    static constexpr int kNoOverlay = INT_MAX;  // no overlay pending / no priority limit
    static constexpr int kNumKeys = 255;        // virtual-key codes tracked in mKeyDown

    // The host gives the cursor, the screen image lock and the 3D mode; not owned.
    explicit WidgetManager(WidgetHost* host);
    ~WidgetManager() override;

    // ---- Screen and flags ----
    // Also the root's own area (its position stays 0, 0).
    void SetScreenSize(int width, int height);
    // The WF_* flags in force: mWidgetFlags, changed by mLostFocusFlagsMod while the
    // application has no focus.
    int GetWidgetFlags();
    // The flags above and below the modal boundary for an update or draw pass.
    void GetModalFlags(ModalFlags* flags);
    // The topmost widget at (x, y) that takes the mouse under the current flags, with the
    // point in its local coordinates; null when none.
    Widget* GetWidgetAt(int x, int y, int* widgetX, int* widgetY);

    // ---- Focus ----
    // Moves the keyboard focus (LostFocus on the old widget, GotFocus on the new one while
    // the application has the focus). A widget outside this tree clears the focus.
    void SetFocus(Widget* widget);
    // The application window gained / lost the focus. Losing it releases every held key
    // (KeyUp for each) and forgets the held buttons.
    void AppGotFocus();
    void AppLostFocus();

    // ---- Mouse ----
    // A button went down: the widget under the mouse (or the one holding the capture)
    // takes the capture, the focus when it wants it, and MouseDown. A press outside the
    // popup command widget removes the popup first. clickCount as Widget::MouseDown.
    bool MouseDown(int x, int y, int clickCount);
    // A button went up: the capturing widget gets MouseUp; the capture ends when its last
    // button is up; then the widget under the mouse is found again.
    bool MouseUp(int x, int y, int clickCount);
    // Mouse moved with no button held on a widget (else as MouseDrag): enter, leave and
    // move handlers.
    bool MouseMove(int x, int y);
    // Mouse moved with a button held: the capturing widget gets MouseDrag; it counts as
    // hovered only while the mouse is over it.
    bool MouseDrag(int x, int y);
    // The mouse left the window: the hovered widget gets MouseLeave.
    bool MouseExit(int x, int y);
    // The wheel turned: MouseWheel on the focused widget.
    void MouseWheel(int delta);
    // Ends the capture, sending the capturing widget a MouseUp per held button.
    void ReleaseMouseCapture();
    // Finds the widget at (x, y) and sends the enter, leave and move handlers that differ
    // from the last position.
    void TrackMouse(int x, int y);
    // The tree changed under a still mouse (a widget added, resized, shown or hidden):
    // TrackMouse at the last position while the mouse is in the window (or, during a
    // capture, only un-hovers the capturing widget when it is no longer under the mouse).
    // Nothing while a removal is under way (mRemovalDepth): the removal looks again once
    // the widget is out of the tree (RecheckAfterRemoval).
    void RecheckMouse();
    // Called by WidgetContainer::RemoveWidget once a widget is out of the tree: RecheckMouse
    // at once, or, when the removal came from handlers of an input event or an update pass
    // under way, when that call is over (mRecheckPending).
    void RecheckAfterRemoval();
    // Forgets a widget that leaves the tree or becomes disabled: its hover, capture, focus
    // and modal boundary.
    void WidgetGone(Widget* widget);

    // ---- Keys (to the focused widget) ----
    bool KeyDown(int keyCode);
    // Ctrl+Tab's key-up is swallowed.
    bool KeyUp(int keyCode);
    // A typed character; Tab with Ctrl held goes to mDefaultTab instead.
    bool KeyChar(char c);

    // ---- Modal stack and popups ----
    // Makes widget the modal boundary: the widgets below it get their flags changed by
    // belowFlagsMod, and lose the hover, capture and focus that those flags take away.
    // Null removes the boundary.
    void SetBaseModal(Widget* widget, const FlagsMod& belowFlagsMod);
    // Saves the boundary, focus and flags, then SetBaseModal(widget, belowFlagsMod).
    void PushModalWithFlags(Widget* widget, const FlagsMod& belowFlagsMod);
    // PushModalWithFlags with mouse and keyboard taken from the widgets below.
    void PushModal(Widget* widget);
    // Pops the stack when widget is on top (else nothing), restoring the saved boundary
    // and, when nothing has the focus, the saved focus.
    void PopModal(Widget* widget);
    // Removes the popup command widget from the tree, if there is one.
    void RemovePopup();

    // ---- Update and draw ----
    // One logic tick; returns the root's dirty flag.
    bool UpdateFrame();
    // The fractional update between two ticks (vertical-sync paced mode); returns the
    // root's dirty flag.
    bool UpdateFrameF(double fraction);
    // Draws the dirty top-level widgets; true when anything was drawn.
    bool DrawScreen();
    // Draws the pending overlays of priority below the limit, lowest first.
    void DrawOverlays(int priorityLimit);
    // Queues widget's DrawOverlay for the running draw pass.
    void DeferOverlay(Widget* widget, int priority);

    // The image DrawScreen draws into (the display's screen image); not owned.
    void SetScreenImage(Image* image) { mImage = image; }
    // The open popup menu: a press outside it removes it.
    void SetPopupCommandWidget(Widget* widget) { mPopupCommandWidget = widget; }
    // The widget that receives Ctrl+Tab.
    void SetDefaultTab(Widget* widget) { mDefaultTab = widget; }
    // True while the key is held (as seen by KeyDown / KeyUp).
    bool IsKeyDown(int keyCode) const { return keyCode >= 0 && keyCode < kNumKeys && mKeyDown[keyCode]; }
    // Forgets every held key without calling KeyUp.
    void ClearKeysDown();

    // One queued overlay of the running draw pass.
    struct DeferredOverlay
    {
        Widget* mWidget;  // null once drawn
        int mPriority;    // lower draws first
    };

    // ---- Fields ----
    Widget* mDefaultTab = nullptr;  // receives Tab typed with Ctrl held
    Graphics* mCurG = nullptr;      // the draw pass under way
    WidgetHost* mHost;              // see the constructor; null in some tests
    Image* mImage = nullptr;        // see SetScreenImage
    int mScreenWidth = 0;           // see SetScreenSize
    int mScreenHeight = 0;
    Widget* mPopupCommandWidget = nullptr;                 // see SetPopupCommandWidget
    std::vector<DeferredOverlay> mDeferredOverlayWidgets;  // overlays of the running draw
    int mMinDeferredOverlayPriority = kNoOverlay;          // lowest pending priority
    bool mHasFocus = true;                                 // the application window has the focus
    Widget* mFocusWidget = nullptr;                        // receives keys and the wheel
    Widget* mCapturedWidget = nullptr;                     // holds the mouse capture
    Widget* mOverWidget = nullptr;                         // hovered (got MouseEnter)
    Widget* mBaseModalWidget = nullptr;                    // the modal boundary; null: none
    FlagsMod mLostFocusFlagsMod;                           // applied to the flags while unfocused
    FlagsMod mBelowModalFlagsMod;                          // applied below the modal boundary
    FlagsMod mDefaultBelowModalFlagsMod;                   // PushModal's: no mouse, no keyboard below
    std::list<ModalRecord> mModalStack;                    // newest last
    bool mMouseIn = false;                                 // the mouse is inside the window
    int mLastMouseX = 0;                                   // last known mouse position
    int mLastMouseY = 0;
    int mActualDownButtons = 0;        // buttons held on the captured widget: 1 left, 2 right, 4 middle
    int mDownButtons = 0;              // every button held
    unsigned char mKeyDown[kNumKeys];  // 1 while the key is held
    int mLastDownButtonId = 0;         // 1 left, -1 right, 2 middle
    // Removals under way (WidgetContainer::RemoveWidget, nested through the removal
    // handlers); RecheckMouse waits until it is 0 again.
    int mRemovalDepth = 0;
    // Calls running widget handlers for an input event or an update pass (the mouse, key,
    // focus and update operations above); a removal made meanwhile sets mRecheckPending,
    // and the mouse is looked at again when such a call ends.
    int mHandlerDepth = 0;
    bool mRecheckPending = false;
    int mWidgetFlags = WF_UPDATE | WF_DRAW | WF_CLIP | WF_ALLOW_MOUSE | WF_ALLOW_KEYBOARD;  // see GetWidgetFlags

private:
    // Counts a call that runs widget handlers (mHandlerDepth) while it lives; its end runs a
    // pending recheck.
    struct HandlerScope;
    // Marks widget hovered, calls MouseEnter and shows the hand cursor when it asks.
    void EnterWidget(Widget* widget);
    // The reverse of EnterWidget.
    void LeaveWidget(Widget* widget);
    // Clears the over widget and sends it MouseLeave.
    void LeaveOverWidget();
    // MouseUp on widget for each button bit set in buttons, at the last mouse position.
    void SendButtonReleases(Widget* widget, int buttons);
    // Clears widget from the saved boundaries and focuses of the modal stack.
    void ForgetInModalStack(Widget* widget);
    friend class WidgetContainer;
};

}  // namespace Kite
