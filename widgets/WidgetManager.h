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
    Widget* mModalWidget = nullptr;
    Widget* mPrevBaseModalWidget = nullptr;
    Widget* mPrevFocusWidget = nullptr;
    FlagsMod mPrevBelowModalFlagsMod;
};

// Virtual-key codes the manager knows.
enum {
    KEYCODE_TAB = 9,
    KEYCODE_SHIFT = 16,
    KEYCODE_CONTROL = 17
};

class WidgetManager : public WidgetContainer
{
public:
    static constexpr int kNoOverlay = INT_MAX;
    static constexpr int kNumKeys = 255;

    explicit WidgetManager(WidgetHost* host);
    ~WidgetManager() override;

    // Also the root's own area (its position stays 0, 0).
    void SetScreenSize(int width, int height);
    int GetWidgetFlags();
    void GetModalFlags(ModalFlags* flags);
    Widget* GetWidgetAt(int x, int y, int* widgetX, int* widgetY);
    void SetFocus(Widget* widget);
    void AppGotFocus();
    void AppLostFocus();
    bool MouseDown(int x, int y, int clickCount);
    bool MouseUp(int x, int y, int clickCount);
    bool MouseMove(int x, int y);
    bool MouseDrag(int x, int y);
    bool MouseExit(int x, int y);
    void MouseWheel(int delta);
    bool KeyDown(int keyCode);
    bool KeyUp(int keyCode);
    bool KeyChar(char c);
    void ReleaseMouseCapture();
    void TrackMouse(int x, int y);
    void RecheckMouse();
    // Forgets a widget that leaves the tree or becomes disabled.
    void WidgetGone(Widget* widget);
    void SetBaseModal(Widget* widget, const FlagsMod& belowFlagsMod);
    void PushModalWithFlags(Widget* widget, const FlagsMod& belowFlagsMod);
    void PushModal(Widget* widget);
    void PopModal(Widget* widget);
    void RemovePopup();
    // One logic tick; returns the root's dirty flag.
    bool UpdateFrame();
    bool UpdateFrameF(double fraction);
    // Draws the dirty top-level widgets; true when anything was drawn.
    bool DrawScreen();
    // Draws the pending overlays of priority below the limit, lowest first.
    void DrawOverlays(int priorityLimit);
    // Queues widget's DrawOverlay for the running draw pass.
    void DeferOverlay(Widget* widget, int priority);

    void SetScreenImage(Image* image) { mImage = image; }
    void SetPopupCommandWidget(Widget* widget) { mPopupCommandWidget = widget; }
    void SetDefaultTab(Widget* widget) { mDefaultTab = widget; }
    bool IsKeyDown(int keyCode) const { return keyCode >= 0 && keyCode < kNumKeys && mKeyDown[keyCode]; }
    void ClearKeysDown();

    struct DeferredOverlay
    {
        Widget* mWidget;
        int mPriority;
    };

    Widget* mDefaultTab = nullptr;  // receives Tab typed with Ctrl held
    Graphics* mCurG = nullptr;      // the draw pass under way
    WidgetHost* mHost;
    Image* mImage = nullptr;
    int mScreenWidth = 0;
    int mScreenHeight = 0;
    Widget* mPopupCommandWidget = nullptr;
    std::vector<DeferredOverlay> mDeferredOverlayWidgets;
    int mMinDeferredOverlayPriority = kNoOverlay;
    bool mHasFocus = true;
    Widget* mFocusWidget = nullptr;
    Widget* mCapturedWidget = nullptr;  // holds the mouse capture
    Widget* mOverWidget = nullptr;
    Widget* mBaseModalWidget = nullptr;
    FlagsMod mLostFocusFlagsMod;
    FlagsMod mBelowModalFlagsMod;
    FlagsMod mDefaultBelowModalFlagsMod;
    std::list<ModalRecord> mModalStack;
    bool mMouseIn = false;
    int mLastMouseX = 0;
    int mLastMouseY = 0;
    int mActualDownButtons = 0;  // buttons held on the captured widget: 1 left, 2 right, 4 middle
    int mDownButtons = 0;        // every button held
    unsigned char mKeyDown[kNumKeys];
    int mLastDownButtonId = 0;  // 1 left, -1 right, 2 middle
    int mWidgetFlags = WF_UPDATE | WF_DRAW | WF_CLIP | WF_ALLOW_MOUSE | WF_ALLOW_KEYBOARD;

private:
    void EnterWidget(Widget* widget);
    void LeaveWidget(Widget* widget);
    // Clears the over widget and sends it MouseLeave.
    void LeaveOverWidget();
    void SendButtonReleases(Widget* widget, int buttons);
    void ForgetInModalStack(Widget* widget);
    friend class WidgetContainer;
};

}  // namespace Kite
