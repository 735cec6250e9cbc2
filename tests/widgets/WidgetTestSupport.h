/*
 * Lets a test run a WidgetManager without a real application and read back what happened as plain
 * data. FakeHost keeps the requests made to it in public fields and answers from other public
 * fields or from optional callbacks. RecWidget appends its handler calls as strings to a log that
 * several widgets may share, so the order between widgets can be checked too. EventsOf picks one
 * widget's entries out of that log, and ClearDirty wipes earlier marks so that only a later change
 * shows.
 */
#pragma once
// A recording widget and a fake application for the widget tests.

#include "core/Rect.h"
#include "widgets/Widget.h"
#include "widgets/WidgetHost.h"
#include "widgets/WidgetManager.h"

#include <functional>
#include <string>
#include <vector>

namespace KiteTest {

using EventLog = std::vector<std::string>;

// The application side of the manager: remembers what it was asked.
class FakeHost : public Kite::WidgetHost
{
public:
    void SetCursor(int cursorNum) override { mCursors.push_back(cursorNum); }
    bool Is3DAccelerated() override { return mIs3D; }
    bool LockScreenImage(Kite::Image* image) override
    {
        (void)image;
        // The call is noted even when mLockResult makes it fail, so a test can tell a refused lock
        // from one that was not requested.
        mCalls.push_back("lock");
        return mLockResult;
    }
    void UnlockScreenImage(Kite::Image* image) override
    {
        (void)image;
        mCalls.push_back("unlock");
    }
    std::string GetClipboard() override { return mClipboard; }
    void SetClipboard(const std::string& text) override { mClipboard = text; }
    // One loop step: what mOnLoopStep does (nothing by default, and the loop stops).
    bool RunLoopStep() override
    {
        // Counted before the callback runs, so the callback sees 1 during the first step.
        mLoopSteps++;
        // Calling an empty std::function throws, hence the test before each optional callback.
        return mOnLoopStep ? mOnLoopStep() : false;
    }
    bool KillDialog(int dialogId) override
    {
        mKilledDialogs.push_back(dialogId);
        return mOnKillDialog ? mOnKillDialog(dialogId) : false;
    }
    Kite::DialogListener* GetDialogListener() override { return mDialogListener; }
    // Records the request as "face size charset"; the font comes from mFontFactory (none
    // without one).
    Kite::Font* CreateSystemFont(const std::string& face, int pointSize, int charset, bool bold, bool italic,
                                 bool underline) override
    {
        // Any mix of bold, italic and underline leaves the same suffix: size 12, charset 0 and
        // bold give "face 12 0 styled".
        mFontRequests.push_back(face + " " + std::to_string(pointSize) + " " + std::to_string(charset) +
                                (bold || italic || underline ? " styled" : ""));
        return mFontFactory ? mFontFactory(pointSize) : nullptr;
    }

    std::vector<int> mCursors;
    std::vector<std::string> mCalls;
    std::string mClipboard;
    bool mIs3D = false;
    bool mLockResult = true;
    int mLoopSteps = 0;
    std::function<bool()> mOnLoopStep;
    std::vector<int> mKilledDialogs;
    std::function<bool(int)> mOnKillDialog;
    Kite::DialogListener* mDialogListener = nullptr;
    std::vector<std::string> mFontRequests;
    std::function<Kite::Font*(int pointSize)> mFontFactory;
};

// Writes every handler call to a shared log as "name:Event args".
class RecWidget : public Kite::Widget
{
public:
    RecWidget(EventLog* log, const std::string& name, int x = 0, int y = 0, int w = 0, int h = 0)
        : mLog(log), mName(name)
    {
        // The fields are set directly, not through Resize, so construction does not depend on what
        // Resize marks.
        mX = x;
        mY = y;
        mWidth = w;
        mHeight = h;
    }

    void Log(const std::string& event)
    {
        // A null log is allowed, for tests that look only at the widget's state.
        if (mLog != nullptr)
            mLog->push_back(mName + ":" + event);
    }

    void Update() override
    {
        // The base runs first, so the log entry and the hook come after its work.
        Widget::Update();
        Log("Update");
        if (mOnUpdate)
            mOnUpdate(this);
    }
    void GotFocus() override
    {
        Widget::GotFocus();
        Log("GotFocus");
    }
    void LostFocus() override
    {
        Widget::LostFocus();
        Log("LostFocus");
    }
    // The character is logged as its code, 'A' as "KeyChar 65", which keeps control characters
    // readable.
    void KeyChar(char c) override { Log("KeyChar " + std::to_string(static_cast<int>(c))); }
    void KeyDown(int key) override
    {
        // Logged before the base runs, so entries that the base causes follow this one.
        Log("KeyDown " + std::to_string(key));
        Widget::KeyDown(key);
    }
    void KeyUp(int key) override { Log("KeyUp " + std::to_string(key)); }
    void MouseEnter() override { Log("Enter"); }
    void MouseLeave() override { Log("Leave"); }
    void MouseMove(int x, int y) override { Log("Move " + Pt(x, y)); }
    void MouseDownButton(int x, int y, int button, int clicks) override
    {
        Log("DownButton " + Pt(x, y) + " b" + std::to_string(button) + " n" + std::to_string(clicks));
    }
    void MouseDown(int x, int y, int clickCount) override
    {
        Log("Down " + Pt(x, y) + " c" + std::to_string(clickCount));
        if (mOnMouseDown) {
            mOnMouseDown(this);
            return;  // a handler that may have deleted this widget
        }
        Widget::MouseDown(x, y, clickCount);
    }
    void MouseUp(int x, int y, int clickCount) override
    {
        Log("Up " + Pt(x, y) + " c" + std::to_string(clickCount));
        Widget::MouseUp(x, y, clickCount);
    }
    void MouseUpButton(int x, int y, int button, int clicks) override
    {
        Log("UpButton " + Pt(x, y) + " b" + std::to_string(button) + " n" + std::to_string(clicks));
    }
    void MouseDrag(int x, int y) override { Log("Drag " + Pt(x, y)); }
    // The cast truncates: 0.5 is logged as 50, but 0.29 as 28, because the product falls just
    // below 29.
    void UpdateF(double fraction) override { Log("UpdateF " + std::to_string(static_cast<int>(fraction * 100))); }
    // Records the flags handed to this node by its parent.
    void UpdateAll(Kite::ModalFlags* flags) override
    {
        // Read before the base runs, so this is the value as handed over, whatever the base does
        // with the flags afterwards.
        mSeenFlags = flags->GetFlags();
        Widget::UpdateAll(flags);
    }
    void MouseWheel(int delta) override { Log("Wheel " + std::to_string(delta)); }
    bool WantsFocus() override { return mWantsFocus; }
    bool IsPointVisible(int x, int y) override
    {
        (void)x;
        (void)y;
        return mPointVisible;
    }
    void OrderChanged() override { Log("OrderChanged"); }

    static std::string Pt(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

    EventLog* mLog;
    std::string mName;
    bool mWantsFocus = false;
    // Stays -1 until UpdateAll runs, which tells a widget that was not reached from one that was
    // handed 0.
    int mSeenFlags = -1;
    bool mPointVisible = true;
    std::function<void(RecWidget*)> mOnUpdate;
    std::function<void(RecWidget*)> mOnMouseDown;
};

// Log entries of one widget, without its name.
inline std::vector<std::string> EventsOf(const EventLog& log, const std::string& name)
{
    std::vector<std::string> out;
    // The colon is part of the compared prefix, so asking for "a" takes "a:Enter" and skips
    // "ab:Enter".
    for (const std::string& e : log)
        if (e.compare(0, name.size() + 1, name + ":") == 0)
            out.push_back(e.substr(name.size() + 1));
    return out;
}

// Clears the node and its whole subtree by plain assignment; parents above the node keep their
// marks.
inline void ClearDirty(Kite::WidgetContainer* node)
{
    node->mDirty = false;
    for (Kite::Widget* child : node->mWidgets)
        ClearDirty(child);
}

}  // namespace KiteTest
