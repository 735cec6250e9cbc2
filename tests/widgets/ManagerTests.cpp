/*
 * Drives a WidgetManager with raw mouse, key, focus, modal and update calls and checks which
 * widget hears about them, in what order and in which coordinates. The recording widgets write to
 * one shared log as "name:event"; a test filters it by name and compares whole lists, so a surplus
 * event fails as surely as a missing one. Hover, capture, focus and the modal stack live in the
 * manager and carry over from call to call. Tests therefore clear the log after their setup, and
 * loops put the pointer or the focus back before the next round.
 */
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using namespace Kite;
using namespace KiteTest;
using Events = std::vector<std::string>;

// Two boards side by side on a 200 x 100 screen; left has a child knob.
class ManagerTest : public ::testing::Test
{
protected:
    // The body runs once all members exist, so it can link the boards declared further down. The
    // pointer is parked at (199, 99), outside both boards but inside the window, so a later change
    // of the widget tree can make the manager look under it without a mouse call.
    ManagerTest() : manager(&host)
    {
        manager.SetScreenSize(200, 100);
        manager.AddWidget(&left);
        manager.AddWidget(&right);
        left.AddWidget(&knob);
        manager.MouseMove(199, 99);  // the pointer is in the window, over nothing that logs
        log.clear();
    }

    Events Of(const std::string& name) const { return EventsOf(log, name); }

    // Declaration order matters: the host comes before the manager that takes its address, and the
    // log before the widgets that write to it, so each outlives its user.
    FakeHost host;
    WidgetManager manager;
    EventLog log;
    RecWidget left{&log, "left", 5, 5, 95, 90};
    RecWidget right{&log, "right", 100, 0, 90, 90};
    RecWidget knob{&log, "knob", 10, 10, 20, 20};  // (15..34, 15..34) on the screen
};

// The sign and size of the click count choose the button: 1 and 2 are left presses, -1 and -2
// right ones, and 3 is the middle button, not a triple click. So -2 gives bit 2, index 1 and two
// clicks ("b1 n2"), while 3 gives bit 4, index 2 and one click ("b2 n1").
TEST_F(ManagerTest, ClickCountsBecomeButtonBitsAndIndexes)
{
    struct Case
    {
        int clicks;
        int bit;
        int lastPressed;
        const char* buttonEvent;
    };
    const Case cases[] = {
        {1, 1, 1, "b0 n1"}, {2, 1, 1, "b0 n2"}, {-1, 2, -1, "b1 n1"}, {-2, 2, -1, "b1 n2"}, {3, 4, 2, "b2 n1"},
    };
    // Hovering first keeps Enter and Move out of the lists below. The local point is 150 - 100 =
    // 50.
    manager.MouseMove(150, 50);
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.clicks);
        log.clear();
        manager.MouseDown(150, 50, tc.clicks);
        EXPECT_EQ(tc.bit, manager.mDownButtons);
        EXPECT_EQ(tc.bit, manager.mActualDownButtons);
        EXPECT_EQ(tc.lastPressed, manager.mLastDownButtonId);
        EXPECT_EQ(&right, manager.mCapturedWidget);
        EXPECT_TRUE(right.mIsDown);
        manager.MouseUp(150, 50, tc.clicks);
        EXPECT_EQ(0, manager.mDownButtons);
        EXPECT_EQ(0, manager.mActualDownButtons);
        EXPECT_EQ(nullptr, manager.mCapturedWidget);
        EXPECT_FALSE(right.mIsDown);
        std::string c = " c" + std::to_string(tc.clicks);
        EXPECT_EQ((Events{"Down 50,50" + c, std::string("DownButton 50,50 ") + tc.buttonEvent, "Up 50,50" + c,
                          std::string("UpButton 50,50 ") + tc.buttonEvent}),
                  Of("right"));
    }
}

TEST_F(ManagerTest, CapturedWidgetTakesEveryPressUntilItsLastButtonIsUp)
{
    // The press itself moves the hover: the knob gets Enter and Move before Down. Its local point
    // is 20 - 5 - 10 = 5 on both axes.
    manager.MouseDown(20, 20, 1);    // on the knob
    manager.MouseDown(150, 30, -1);  // over the right board: still the knob's, local to the right board
    manager.MouseUp(150, 30, 3);     // middle was never pressed on it: capture stays
    EXPECT_EQ(&knob, manager.mCapturedWidget);
    // Left is bit 1 and right is bit 2, so both held make 3; the stray middle release does not
    // change that.
    EXPECT_EQ(3, manager.mActualDownButtons);
    // The drag subtracts both the board and the knob, 40 - 5 - 10 = 25, while the release at the
    // same point subtracts only the knob's 10 and reports 30.
    manager.MouseMove(40, 40);    // a drag, local through all parents
    manager.MouseUp(40, 40, -1);  // right released: the left button still holds the capture
    EXPECT_EQ(&knob, manager.mCapturedWidget);
    manager.MouseUp(41, 41, 1);
    EXPECT_EQ(nullptr, manager.mCapturedWidget);

    // Release coordinates subtract the knob's own position only.
    EXPECT_EQ((Events{"Enter", "Move 5,5", "Down 5,5 c1", "DownButton 5,5 b0 n1", "Leave", "Down 50,30 c-1",
                      "DownButton 50,30 b1 n1", "Drag 25,25", "Up 30,30 c-1", "UpButton 30,30 b1 n1", "Up 31,31 c1",
                      "UpButton 31,31 b0 n1"}),
              Of("knob"));
    // Hover goes on following the pointer during the capture, so the boards get Enter, Move and
    // Leave, but the presses, the drag and the releases all went to the knob.
    EXPECT_EQ((Events{"Enter", "Move 50,30", "Leave"}), Of("right"));
    EXPECT_EQ((Events{"Enter", "Move 35,35", "Move 36,36"}), Of("left"));
}

TEST_F(ManagerTest, DisabledWidgetSwallowsTheClick)
{
    // Set directly on the field, so nothing but the press itself is tested here, without what
    // SetDisabled does to the manager's state.
    knob.mDisabled = true;
    manager.MouseDown(20, 20, 1);
    manager.MouseUp(20, 20, 1);
    EXPECT_EQ(nullptr, manager.mCapturedWidget);
    EXPECT_TRUE(Of("knob").empty());
    // The press does not fall through to the parent either.
    EXPECT_TRUE(Of("left").empty());
}

TEST_F(ManagerTest, DisablingForgetsTheWidgetAndEnablingEntersItAgain)
{
    right.mWantsFocus = true;
    // One press makes the board hovered, captured and focused, so disabling it has all three to
    // undo.
    manager.MouseDown(150, 50, 1);
    ASSERT_EQ(&right, manager.mFocusWidget);
    log.clear();
    right.SetDisabled(true);
    // The order is fixed: leave, then a release for the button still held, then the focus. The
    // release is made up by the manager at the last pointer position, so the widget is not left
    // thinking it is pressed.
    EXPECT_EQ((Events{"Leave", "Up 50,50 c1", "UpButton 50,50 b0 n1", "LostFocus"}), Of("right"));
    EXPECT_EQ(nullptr, manager.mCapturedWidget);
    EXPECT_EQ(nullptr, manager.mFocusWidget);
    EXPECT_EQ(nullptr, manager.mOverWidget);
    EXPECT_EQ(0, manager.mActualDownButtons);
    EXPECT_TRUE(right.mDirty);

    // The real release comes after the made-up one and finds no capture; moving over the disabled
    // board does not enter it.
    manager.MouseUp(150, 50, 1);
    manager.MouseMove(151, 50);
    EXPECT_EQ(nullptr, manager.mOverWidget);
    log.clear();
    right.SetDisabled(false);
    // Enabling looks under the resting pointer at once, with no mouse call: 151 - 100 = 51.
    EXPECT_EQ((Events{"Enter", "Move 51,50"}), Of("right"));
    EXPECT_EQ(&right, manager.mOverWidget);
}

TEST_F(ManagerTest, OverTrackingEntersLeavesAndShowsTheHand)
{
    right.mDoFinger = true;
    manager.MouseMove(150, 10);
    manager.MouseMove(150, 10);  // same place: nothing
    manager.MouseMove(151, 10);
    manager.MouseMove(50, 50);
    manager.MouseMove(150, 10);
    manager.MouseExit(150, 10);
    EXPECT_EQ((Events{"Enter", "Move 50,10", "Move 51,10", "Leave", "Enter", "Move 50,10", "Leave"}), Of("right"));
    // The host hears of a cursor only when it changes: 1 on entering the board with mDoFinger set,
    // 0 on leaving it. The move from 150 to 151 adds no entry.
    EXPECT_EQ((std::vector<int>{1, 0, 1, 0}), host.mCursors);
    EXPECT_FALSE(manager.mMouseIn);
}

TEST_F(ManagerTest, TreeChangesRecheckTheWidgetUnderThePointer)
{
    manager.MouseMove(150, 10);
    RecWidget popup(&log, "popup", 140, 0, 20, 20);
    manager.AddWidget(&popup);
    popup.SetVisible(false);
    popup.SetVisible(true);
    popup.Move(0, 80);
    // Four changes of the tree with the pointer still at (150, 10): adding and showing the popup
    // take the hover from the board, hiding it and moving it to y 80 give it back.
    EXPECT_EQ((Events{"Enter", "Move 50,10", "Leave", "Enter", "Move 50,10", "Leave", "Enter", "Move 50,10"}),
              Of("right"));
    EXPECT_EQ((Events{"Enter", "Move 10,10", "Leave", "Enter", "Move 10,10", "Leave"}), Of("popup"));
}

// A screen that takes its own buttons off the manager when it is taken off, as a board
// with top-level controls does.
class ScreenWithButtons : public RecWidget
{
public:
    using RecWidget::RecWidget;
    // Calls back into the manager while the screen's own removal is still running. A lookup under
    // the pointer at that moment could enter a button that is about to go as well.
    void RemovedFromManager(WidgetManager* manager) override
    {
        RecWidget::RemovedFromManager(manager);
        for (RecWidget* button : mButtons)
            manager->RemoveWidget(button);
    }
    // Not owned; the test's widgets must outlive their removal.
    std::vector<RecWidget*> mButtons;
};

TEST_F(ManagerTest, RemovingAWidgetFindsTheWidgetUnderTheStillPointer)
{
    // A screen over the right board with a button under the pointer; the pointer stays
    // still while the screen goes (taken off from outside any event or update pass, as
    // the application's loop drops a screen).
    manager.MouseMove(150, 10);
    // The cover and the button both lie under (150, 10), the button on top because it is added
    // later.
    ScreenWithButtons cover(&log, "cover", 100, 0, 100, 100);
    RecWidget button(&log, "button", 140, 0, 20, 20);
    cover.mButtons.push_back(&button);
    manager.AddWidget(&cover);
    manager.AddWidget(&button);
    log.clear();
    manager.RemoveWidget(&cover);
    EXPECT_EQ(&right, manager.mOverWidget);
    EXPECT_TRUE(right.mIsOver);
    // One Enter proves that the lookup ran once, after the nested removals were done.
    EXPECT_EQ((Events{"Enter", "Move 50,10"}), Of("right"));
    // The widgets on their way out are never entered.
    EXPECT_EQ((Events{"Leave"}), Of("button"));
    EXPECT_TRUE(Of("cover").empty());

    // Taking away a widget elsewhere leaves the hovered one alone; with the pointer out
    // of the window nothing is entered.
    RecWidget other(&log, "other", 0, 0, 10, 10);
    manager.AddWidget(&other);
    manager.RemoveWidget(&other);
    manager.AddWidget(&cover);
    manager.MouseExit(150, 10);
    log.clear();
    // The button already went with the first removal, so the cover asks the manager to take off a
    // widget it no longer holds; the log must stay empty all the same.
    manager.RemoveWidget(&cover);
    EXPECT_EQ(nullptr, manager.mOverWidget);
    EXPECT_TRUE(log.empty());
}

TEST_F(ManagerTest, AWidgetRemovedByHandlersIsLookedUnderOnceTheEventOrPassIsOver)
{
    // A popup over the right board goes, and only then answers its owner, which takes
    // the pointer's place from then on: in a press, and in an update.
    for (bool inUpdate : {false, true}) {
        SCOPED_TRACE(inUpdate ? "update" : "press");
        RecWidget popup(&log, "popup", 100, 0, 90, 90);
        manager.AddWidget(&popup);
        manager.MouseMove(150, 10);
        log.clear();
        // The marker is written after RemoveWidget returns but still inside the handler. If the
        // manager looked under the pointer within RemoveWidget, "right:Enter" would come before
        // it.
        auto goThenAnswer = [this](RecWidget* self) {
            manager.RemoveWidget(self);
            log.push_back("popup:Answered");
        };
        if (inUpdate) {
            popup.mOnUpdate = goThenAnswer;
            manager.UpdateFrame();
        } else {
            popup.mOnMouseDown = goThenAnswer;
            manager.MouseDown(150, 10, 1);
            // The popup's removal ended its capture, so this release reaches nobody and the board
            // logs no Up.
            manager.MouseUp(150, 10, 1);
        }
        // Keeps the marker and the board's events from the shared log in their common order, which
        // filtering by one name would lose.
        Events order;
        for (const std::string& e : log)
            if (e == "popup:Answered" || e.compare(0, 6, "right:") == 0)
                order.push_back(e);
        // The update pass reaches the board before the popup above it.
        Events expected = {"popup:Answered", "right:Enter", "right:Move 50,10"};
        if (inUpdate)
            expected.insert(expected.begin(), "right:Update");
        EXPECT_EQ(expected, order);
        EXPECT_EQ(&right, manager.mOverWidget);
        // Leaves the board again, so the next round starts without a hover.
        manager.MouseMove(199, 99);
    }
}

// A widget that takes another one off the manager when the pointer leaves it.
class ClosesOnLeave : public RecWidget
{
public:
    using RecWidget::RecWidget;
    void MouseLeave() override
    {
        RecWidget::MouseLeave();
        // The pointer can leave more than once. After the first time the other widget has no
        // parent, and this test skips the removal instead of following a null pointer.
        if (mCloses != nullptr && mCloses->mParent != nullptr)
            mCloses->mParent->RemoveWidget(mCloses);
    }
    Widget* mCloses = nullptr;
};

// The removal inside MouseLeave starts a second lookup while the first hover change is still under
// way. Entering the new widget from both would log Enter twice.
TEST_F(ManagerTest, ALeaveHandlerThatRemovesAWidgetEntersTheNewWidgetOnce)
{
    // The pointer leaves the menu by moving, or by a widget put over it.
    for (bool covered : {false, true}) {
        SCOPED_TRACE(covered ? "covered" : "moved");
        ClosesOnLeave menu(&log, "menu", 100, 0, 60, 20);
        RecWidget tip(&log, "tip", 100, 50, 20, 20);
        RecWidget cover(&log, "cover", 100, 0, 90, 90);
        menu.mCloses = &tip;
        manager.AddWidget(&menu);
        manager.AddWidget(&tip);
        manager.MouseMove(110, 10);
        log.clear();
        // Here the pointer rests at (110, 10) and the new cover slides under it; otherwise it
        // moves to (150, 40), below the menu and to the right of the tip, which is the right
        // board.
        if (covered)
            manager.AddWidget(&cover);
        else
            manager.MouseMove(150, 40);
        const std::string now = covered ? "cover" : "right";
        EXPECT_EQ((Events{"Enter", covered ? "Move 10,10" : "Move 50,40"}), Of(now));
        EXPECT_EQ(now == "cover" ? static_cast<Widget*>(&cover) : &right, manager.mOverWidget);
        // These widgets end with the loop body, so they must be off the manager by then; the leave
        // handler has already taken off the tip. In the moved round the cover was never added.
        manager.RemoveWidget(&cover);
        manager.RemoveWidget(&menu);
        manager.MouseMove(199, 99);
    }
}

TEST_F(ManagerTest, PressOutsideThePopupRemovesIt)
{
    RecWidget popup(&log, "popup", 140, 0, 20, 20);
    manager.AddWidget(&popup);
    manager.SetPopupCommandWidget(&popup);
    manager.MouseDown(145, 5, 1);
    manager.MouseUp(145, 5, 1);
    // A press inside the popup leaves it in place. The parent of a top-level widget is the manager
    // itself.
    EXPECT_EQ(&manager, popup.mParent);
    manager.MouseDown(150, 50, 1);
    manager.MouseUp(150, 50, 1);
    EXPECT_EQ(nullptr, popup.mParent);
    EXPECT_EQ(nullptr, manager.mPopupCommandWidget);
    Events rightEvents = Of("right");
    // The press that closes the popup is not used up by it: the board underneath gets the same
    // Down and its release.
    EXPECT_EQ((Events{"Enter", "Move 50,50", "Down 50,50 c1", "DownButton 50,50 b0 n1", "Up 50,50 c1",
                      "UpButton 50,50 b0 n1"}),
              rightEvents);
}

TEST_F(ManagerTest, KeysCharactersAndWheelGoToTheFocusWidget)
{
    RecWidget ctrlTab(&log, "ctrlTab", 0, 0, 1, 1);
    manager.AddWidget(&ctrlTab);
    manager.SetFocus(&right);
    // The focus widget must see the same events whether or not a Ctrl+Tab widget is set.
    for (bool withCtrlTabWidget : {true, false}) {
        SCOPED_TRACE(withCtrlTabWidget);
        log.clear();
        manager.SetDefaultTab(withCtrlTabWidget ? &ctrlTab : nullptr);
        manager.KeyDown(65);
        manager.KeyChar('a');
        manager.MouseWheel(-2);
        manager.KeyUp(65);
        // Without Ctrl held, a tab is an ordinary character for the focus widget.
        manager.KeyChar('\t');
        manager.KeyDown(17);
        manager.KeyDown(9);
        manager.KeyChar('\t');  // Ctrl+Tab
        manager.KeyUp(9);       // swallowed
        manager.KeyUp(17);
        manager.KeyUp(9);
        // The tab typed with Ctrl down is missing here in both rounds: with no default tab widget
        // it is dropped, not passed to the focus widget. The first release of Tab is swallowed
        // with it, and only the second one arrives.
        EXPECT_EQ((Events{"KeyDown 65", "KeyChar 97", "Wheel -2", "KeyUp 65", "KeyChar 9", "KeyDown 17", "KeyDown 9",
                          "KeyUp 17", "KeyUp 9"}),
                  Of("right"));
        EXPECT_EQ(withCtrlTabWidget ? Events{"KeyChar 9"} : Events{}, Of("ctrlTab"));
    }
    // The swallowed release still clears the key's state, or Tab would seem held from then on.
    EXPECT_FALSE(manager.IsKeyDown(9));
    EXPECT_FALSE(manager.IsKeyDown(17));
    manager.KeyDown(300);  // outside the table: still delivered
    EXPECT_EQ("right:KeyDown 300", log.back());
}

TEST_F(ManagerTest, TabMovesTheFocusAlongTheChain)
{
    RecWidget prev(&log, "prev"), next(&log, "next");
    manager.AddWidget(&prev);
    manager.AddWidget(&next);
    struct Case
    {
        bool shift;
        bool linked;
        RecWidget* expected;
    };
    // With no link in the wanted direction, Tab leaves the focus where it is.
    const Case cases[] = {{false, true, &next}, {true, true, &prev}, {false, false, &right}, {true, false, &right}};
    for (const Case& tc : cases) {
        SCOPED_TRACE(std::string(tc.shift ? "shift " : "") + (tc.linked ? "linked" : "alone"));
        right.mTabNext = tc.linked ? &next : nullptr;
        right.mTabPrev = tc.linked ? &prev : nullptr;
        // The case before may have moved the focus along the chain, so each one starts from the
        // board again.
        manager.SetFocus(&right);
        // Shift has to be down before Tab arrives, since the direction depends on it.
        if (tc.shift)
            manager.KeyDown(16);
        manager.KeyDown(9);
        manager.KeyUp(9);
        if (tc.shift)
            manager.KeyUp(16);
        EXPECT_EQ(tc.expected, manager.mFocusWidget);
    }
}

TEST_F(ManagerTest, FocusMovesOnlyToWidgetsOfThisManager)
{
    RecWidget stranger(&log, "stranger");
    manager.SetFocus(&right);
    manager.SetFocus(&right);  // already: nothing
    // A widget that was never added cannot take the focus, but the request still clears the
    // current one: the board gets LostFocus and nobody gets GotFocus.
    manager.SetFocus(&stranger);
    EXPECT_EQ(nullptr, manager.mFocusWidget);
    EXPECT_EQ((Events{"GotFocus", "LostFocus"}), Of("right"));
    EXPECT_TRUE(Of("stranger").empty());

    // A press gives the focus only to widgets that want it.
    manager.MouseDown(150, 50, 1);
    manager.MouseUp(150, 50, 1);
    EXPECT_EQ(nullptr, manager.mFocusWidget);
    right.mWantsFocus = true;
    manager.MouseDown(150, 50, 1);
    EXPECT_EQ(&right, manager.mFocusWidget);
    // On the last press GotFocus comes before Down, so a widget already has the focus when it
    // handles the press. Enter and Move are not repeated because the pointer has not moved.
    EXPECT_EQ((Events{"GotFocus", "LostFocus", "Enter", "Move 50,50", "Down 50,50 c1", "DownButton 50,50 b0 n1",
                      "Up 50,50 c1", "UpButton 50,50 b0 n1", "GotFocus", "Down 50,50 c1", "DownButton 50,50 b0 n1"}),
              Of("right"));
}

TEST_F(ManagerTest, LosingTheAppFocusReleasesKeysAndHeldButtons)
{
    manager.SetFocus(&right);
    manager.MouseDown(150, 50, 1);
    for (int key : {200, 65, 16, 9})
        manager.KeyDown(key);
    log.clear();

    manager.AppLostFocus();
    // Releases go out in rising key code, not in the order of the presses, and before LostFocus,
    // while the board can still react to them.
    EXPECT_EQ((Events{"KeyUp 9", "KeyUp 16", "KeyUp 65", "KeyUp 200", "LostFocus"}), Of("right"));
    EXPECT_EQ(0, manager.mDownButtons);
    EXPECT_EQ(1, manager.mActualDownButtons);  // the capture is the application's to release
    EXPECT_EQ(&right, manager.mCapturedWidget);
    EXPECT_EQ(&right, manager.mFocusWidget);
    for (int key : {200, 65, 16, 9})
        EXPECT_FALSE(manager.IsKeyDown(key));

    manager.AppLostFocus();   // already lost: nothing
    // The focus does move while the application is inactive: the board hears a second LostFocus,
    // and the left one gets its GotFocus when the application returns, once for two calls.
    manager.SetFocus(&left);  // no GotFocus while the application is inactive
    manager.AppGotFocus();
    manager.AppGotFocus();
    EXPECT_EQ((Events{"KeyUp 9", "KeyUp 16", "KeyUp 65", "KeyUp 200", "LostFocus", "LostFocus"}), Of("right"));
    EXPECT_EQ((Events{"GotFocus"}), Of("left"));

    // The press at (150, 50) is still held in mActualDownButtons, so giving up the capture sends
    // the release that the loss of the application focus left out.
    manager.ReleaseMouseCapture();
    EXPECT_EQ(nullptr, manager.mCapturedWidget);
    EXPECT_EQ("right:UpButton 50,50 b0 n1", log.back());
}

TEST_F(ManagerTest, ModalWidgetTakesMouseAndKeyboardFromEverythingBelow)
{
    RecWidget dialog(&log, "dialog", 50, 20, 100, 60), above(&log, "above", 0, 0, 10, 10);
    manager.SetFocus(&knob);
    manager.MouseMove(20, 20);  // over the knob
    manager.AddWidget(&dialog);
    manager.AddWidget(&above);
    log.clear();

    manager.PushModal(&dialog);
    // Pushing the dialog takes hover and focus from the knob at once, not at the next event.
    EXPECT_EQ((Events{"Leave", "LostFocus"}), Of("knob"));
    EXPECT_EQ(nullptr, manager.mFocusWidget);
    manager.MouseDown(20, 20, 1);  // below the modal widget: nobody
    manager.MouseUp(20, 20, 1);
    manager.MouseDown(5, 5, 1);  // above it: reachable
    manager.MouseUp(5, 5, 1);
    EXPECT_EQ((Events{"Leave", "LostFocus"}), Of("knob"));
    EXPECT_EQ((Events{"Enter", "Move 5,5", "Down 5,5 c1", "DownButton 5,5 b0 n1", "Up 5,5 c1", "UpButton 5,5 b0 n1"}),
              Of("above"));

    // The update pass hands each widget its flags. Widgets below the dialog lose mouse and
    // keyboard but keep updating and drawing; the dialog and what lies above it keep everything.
    manager.UpdateFrame();
    int under = WF_UPDATE | WF_DRAW | WF_CLIP;
    int over = under | WF_ALLOW_MOUSE | WF_ALLOW_KEYBOARD;
    EXPECT_EQ(under, left.mSeenFlags);
    EXPECT_EQ(under, knob.mSeenFlags);
    EXPECT_EQ(under, right.mSeenFlags);
    EXPECT_EQ(over, dialog.mSeenFlags);
    EXPECT_EQ(over, above.mSeenFlags);

    // Removal does not end the modal state; the record stays until PopModal, which still accepts a
    // dialog that is already off the manager.
    manager.RemoveWidget(&dialog);
    manager.PopModal(&dialog);
    manager.UpdateFrame();
    for (RecWidget* w : {&left, &knob, &right, &above})
        EXPECT_EQ(over, w->mSeenFlags) << w->mName;
    EXPECT_EQ(&knob, manager.mFocusWidget);
    // GotFocus falls between the two updates, so it came from PopModal. There is no Enter because
    // the pointer is at (5, 5), away from the knob.
    EXPECT_EQ((Events{"Leave", "LostFocus", "Update", "GotFocus", "Update"}), Of("knob"));
}

TEST_F(ManagerTest, ModalWidgetKeepsWhatItHeldWhenPushed)
{
    RecWidget dialog(&log, "dialog", 120, 10, 40, 40);
    dialog.mWantsFocus = true;
    manager.AddWidget(&dialog);
    manager.MouseMove(130, 20);
    // The dialog lies at (120, 10), so the point is 10,10 in it, as the release below shows.
    manager.MouseDown(130, 20, 1);  // over, captured and focused
    log.clear();
    manager.PushModal(&dialog);
    // Only what belongs to widgets below the boundary is taken away, so a dialog opened under a
    // held button still gets its release.
    EXPECT_TRUE(Of("dialog").empty());
    EXPECT_EQ(&dialog, manager.mOverWidget);
    EXPECT_EQ(&dialog, manager.mCapturedWidget);
    EXPECT_EQ(&dialog, manager.mFocusWidget);
    manager.MouseUp(130, 20, 1);
    EXPECT_EQ((Events{"Up 10,10 c1", "UpButton 10,10 b0 n1"}), Of("dialog"));
}

TEST_F(ManagerTest, ModalModChoosesWhatTheWidgetsBelowLose)
{
    struct Case
    {
        FlagsMod mod;
        bool belowUpdated;
        bool belowClickable;
        bool belowKeepsFocus;
    };
    // The first argument adds flags, the second removes them. Taking away just the update flag
    // leaves the board clickable and focused; taking away just the keyboard costs it the focus but
    // not the mouse.
    const Case cases[] = {
        {FlagsMod(0, WF_ALLOW_MOUSE | WF_ALLOW_KEYBOARD), true, false, false},
        {FlagsMod(0, WF_UPDATE), false, true, true},
        {FlagsMod(0, WF_ALLOW_KEYBOARD), true, true, false},
        {FlagsMod(WF_MARK_DIRTY, 0), true, true, true},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.mod.mRemoveFlags);
        // A new manager for each case, so no focus or modal record carries over.
        FakeHost h;
        WidgetManager m(&h);
        EventLog l;
        RecWidget board(&l, "board", 0, 0, 100, 100), dialog(&l, "dialog", 60, 60, 20, 20);
        m.AddWidget(&board);
        m.AddWidget(&dialog);
        m.SetFocus(&board);
        m.PushModalWithFlags(&dialog, tc.mod);
        // Adding widgets may leave them dirty; clearing here means a dirty board can only come
        // from the update below.
        ClearDirty(&m);
        l.clear();
        m.UpdateFrame();
        // This point is on the board but outside the dialog, which starts at 60.
        m.MouseDown(10, 10, 1);
        m.MouseUp(10, 10, 1);
        Events b = EventsOf(l, "board");
        EXPECT_EQ(tc.belowUpdated, std::find(b.begin(), b.end(), "Update") != b.end());
        EXPECT_EQ(tc.belowClickable, std::find(b.begin(), b.end(), "Down 10,10 c1") != b.end());
        EXPECT_EQ(tc.belowKeepsFocus, m.mFocusWidget == &board);
        EXPECT_EQ((tc.mod.mAddFlags & WF_MARK_DIRTY) != 0, board.mDirty);
        // The mod applies below the dialog only, so the dialog is updated even when the board is
        // not.
        EXPECT_EQ((Events{"Update"}), EventsOf(l, "dialog"));
    }
}

TEST_F(ManagerTest, PopModalRestoresFocusOnlyWhenNothingTookIt)
{
    RecWidget d1(&log, "d1", 10, 10, 20, 20), d2(&log, "d2", 30, 30, 20, 20);
    manager.AddWidget(&d1);
    manager.AddWidget(&d2);
    manager.SetFocus(&right);
    // Each push remembers the widget focused at that moment: the right board for d1, and later d1
    // for d2.
    manager.PushModal(&d1);
    manager.SetFocus(&d1);
    manager.PushModal(&d2);
    EXPECT_EQ(nullptr, manager.mFocusWidget);  // d1 is below d2 now

    manager.PopModal(&d1);  // not on top: nothing
    EXPECT_EQ(2u, manager.mModalStack.size());
    EXPECT_EQ(&d2, manager.mBaseModalWidget);

    manager.SetFocus(&d2);
    manager.PopModal(&d2);  // d2 kept the focus: d1 does not get it back
    EXPECT_EQ(&d2, manager.mFocusWidget);
    EXPECT_EQ(&d1, manager.mBaseModalWidget);

    manager.SetFocus(nullptr);
    manager.AppLostFocus();
    log.clear();
    // Restoring sends GotFocus although the application is inactive, unlike SetFocus, which keeps
    // it back until the application returns.
    manager.PopModal(&d1);  // nothing focused: right gets it back, even without the app focus
    EXPECT_EQ(&right, manager.mFocusWidget);
    EXPECT_EQ((Events{"GotFocus"}), Of("right"));
    EXPECT_EQ(nullptr, manager.mBaseModalWidget);
    EXPECT_TRUE(manager.mModalStack.empty());
}

TEST_F(ManagerTest, PopModalUnwindsRecordsWhoseBoundaryWidgetWentAway)
{
    RecWidget d1(&log, "d1", 10, 10, 20, 20), d2(&log, "d2", 30, 30, 20, 20), d3(&log, "d3", 50, 30, 20, 20);
    for (RecWidget* d : {&d1, &d2, &d3})
        manager.AddWidget(d);
    // Each record keeps the boundary that was in force before it: none for d1, d1 for d2 and d2
    // for d3.
    manager.PushModal(&d1);
    manager.PushModal(&d2);
    manager.PushModal(&d3);
    manager.RemoveWidget(&d2);  // d3's record no longer knows the boundary below it
    manager.PopModal(&d3);      // so d2's record goes as well, back to d1's boundary
    // One call takes the stack from three records to one, so no PopModal for d2 is needed.
    EXPECT_EQ(1u, manager.mModalStack.size());
    EXPECT_EQ(&d1, manager.mBaseModalWidget);
    manager.PopModal(&d1);
    EXPECT_TRUE(manager.mModalStack.empty());
    EXPECT_EQ(nullptr, manager.mBaseModalWidget);
}

TEST_F(ManagerTest, RemovedWidgetIsNotGivenTheFocusBackByPopModal)
{
    RecWidget dialog(&log, "dialog", 10, 10, 20, 20);
    manager.AddWidget(&dialog);
    manager.SetFocus(&knob);
    // The knob is now remembered as the widget to focus again.
    manager.PushModal(&dialog);
    // The removal has to clear that memory too, or PopModal would focus a widget that is no longer
    // in the tree.
    manager.RemoveWidget(&left);  // takes the knob with it
    manager.RemoveWidget(&dialog);
    manager.PopModal(&dialog);
    EXPECT_EQ(nullptr, manager.mFocusWidget);
    // The knob was not removed by name; it loses its manager along with its parent.
    EXPECT_EQ(nullptr, knob.mWidgetManager);
    EXPECT_FALSE(knob.mHasFocus);
}

TEST_F(ManagerTest, ModalBoundaryReleasesACaptureBelowIt)
{
    RecWidget dialog(&log, "dialog", 120, 10, 20, 20);
    manager.AddWidget(&dialog);
    manager.MouseDown(20, 20, 1);
    // Left and middle are both held on the knob now, so its capture has two buttons to give back.
    manager.MouseDown(20, 20, 3);
    log.clear();
    manager.PushModal(&dialog);
    // Releases subtract the widget's own position only.
    EXPECT_EQ((Events{"Leave", "Up 10,10 c1", "UpButton 10,10 b0 n1", "Up 10,10 c3", "UpButton 10,10 b2 n1"}),
              Of("knob"));
    EXPECT_EQ(nullptr, manager.mCapturedWidget);
    EXPECT_EQ(0, manager.mActualDownButtons);
}

TEST_F(ManagerTest, WidgetThatRemovesItselfInMouseDownIsNotTouchedAgain)
{
    for (bool deletes : {true, false}) {
        SCOPED_TRACE(deletes ? "deleted" : "kept");
        log.clear();
        // On the heap because the handler may delete it. It covers the whole screen, so adding it
        // enters it at the parked pointer, which gives the "Move 199,99" below.
        RecWidget* intro = new RecWidget(&log, "intro", 0, 0, 200, 100);
        intro->mWantsFocus = true;
        manager.AddWidget(intro);
        manager.MouseMove(50, 50);
        Events seen;
        // The events are copied after the removal and before the delete. An equal list later
        // proves that the manager sent nothing more to the widget once it was gone.
        intro->mOnMouseDown = [&](RecWidget* self) {
            self->mWidgetManager->RemoveWidget(self);
            seen = Of("intro");
            // Must stay the last step: the widget holds this handler, and both are gone
            // afterwards.
            if (deletes)
                delete self;
        };
        manager.MouseDown(50, 50, 1);
        EXPECT_EQ((Events{"Enter", "Move 199,99", "Move 50,50", "GotFocus", "Down 50,50 c1", "Leave", "Up 50,50 c1",
                          "UpButton 50,50 b0 n1", "LostFocus"}),
                  seen);
        EXPECT_EQ(seen, Of("intro"));
        EXPECT_EQ(nullptr, manager.mCapturedWidget);
        // The board it uncovered is under the pointer now.
        EXPECT_EQ(&left, manager.mOverWidget);
        EXPECT_EQ(nullptr, manager.mFocusWidget);
        // The fields can be read only while the widget still exists.
        if (!deletes) {
            // The releases sent on its removal left it up; nothing set it down again.
            EXPECT_FALSE(intro->mIsDown);
            EXPECT_FALSE(intro->mIsOver);
            EXPECT_FALSE(intro->mHasFocus);
        }

        // What follows goes to the board below.
        manager.MouseUp(50, 50, 1);
        manager.MouseMove(51, 50);
        manager.MouseDown(51, 50, 1);
        manager.MouseUp(51, 50, 1);
        EXPECT_EQ(seen, Of("intro"));
        // The left board lies at (5, 5), so (51, 50) is 46,45 in it.
        EXPECT_EQ("left:UpButton 46,45 b0 n1", log.back());
        if (!deletes)
            delete intro;
        // Parks the pointer again, as the expected list of the next round starts with it at (199,
        // 99).
        manager.MouseMove(199, 99);
    }
}

TEST_F(ManagerTest, UpdateFrameRunsEachUpdatingWidgetOncePerFrame)
{
    struct Case
    {
        FlagsMod mod;
        int updates;
        bool dirtyEachFrame;
    };
    const Case cases[] = {
        {FlagsMod(), 3, false},
        {FlagsMod(0, WF_UPDATE), 0, false},
        {FlagsMod(WF_MARK_DIRTY, 0), 3, true},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.mod.mAddFlags * 100 + tc.mod.mRemoveFlags);
        log.clear();
        left.mWidgetFlagsMod = tc.mod;
        int frameBefore = manager.mUpdateCnt;
        for (int i = 0; i < 3; i++) {
            // Cleared before each frame, so dirt seen afterwards was made by that frame and not by
            // an earlier one.
            ClearDirty(&manager);
            bool reported = manager.UpdateFrame();
            EXPECT_EQ(tc.dirtyEachFrame, left.mDirty);
            // With all else clean, the return value tells whether the pass left something dirty.
            EXPECT_EQ(tc.dirtyEachFrame, reported);
        }
        EXPECT_EQ(frameBefore + 3, manager.mUpdateCnt);  // the manager's own Update never ran
        int leftUpdates = 0, knobUpdates = 0;
        for (const std::string& e : Of("left"))
            leftUpdates += e == "Update";
        for (const std::string& e : Of("knob"))
            knobUpdates += e == "Update";
        EXPECT_EQ(tc.updates, leftUpdates);
        EXPECT_EQ(tc.updates, knobUpdates);  // the mod reaches the subtree
        // The board beside it keeps its three updates and hears nothing else, so the mod stays
        // within the left subtree.
        EXPECT_EQ(3, static_cast<int>(Of("right").size()));
    }
}

TEST_F(ManagerTest, SmoothUpdateReachesUpdatingWidgetsEveryCall)
{
    left.mWidgetFlagsMod = FlagsMod(0, WF_UPDATE);
    // The log holds the fraction in hundredths, 0.25 as 25. There is no once-per-frame limit: two
    // calls give two events without an UpdateFrame between them.
    manager.UpdateFrameF(0.25);
    manager.UpdateFrameF(0.5);
    // The whole log is compared, so the left board and its knob must have stayed silent.
    EXPECT_EQ((Events{"right:UpdateF 25", "right:UpdateF 50"}), log);
}

}  // namespace
