// The application's dialogs, popups and message boxes in this process: placing and
// replacing dialogs, their buttons as the application's own, killing with deferred
// deletion, the modal stack, waiting for an answer through the real loop, the key
// table after a box, and every box going through the test switch.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/KiteAppBase.h"
#include "display/DDInterface.h"
#include "graphics/Font.h"
#include "widgets/Dialog.h"
#include "widgets/DialogButton.h"
#include "widgets/WidgetManager.h"

using namespace Kite;

namespace {

// Counts its deletions.
class WatchedDialog : public Dialog
{
public:
    WatchedDialog(int* deleted, int id, bool modal, int mode)
        : Dialog(nullptr, nullptr, id, modal, "Header", "Some lines of text", "", mode), mDeleted(deleted)
    {}
    ~WatchedDialog() override { ++*mDeleted; }
    int* mDeleted;
};

// An application with a fake clock that logs its button events and modal hooks and
// makes watched dialogs.
class DialogApp : public KiteAppBase
{
public:
    DialogApp() { mWidgetManager->SetScreenSize(mWidth, mHeight); }

    uint32_t GetTimeMs() override { return mNow; }
    void SleepMs(int ms) override { mNow += ms; }
    void PumpWindowMessages() override {}

    Dialog* NewDialog(int dialogId, bool isModal, const std::string&, const std::string&, const std::string&,
                      int buttonMode) override
    {
        return new WatchedDialog(&mDeleted, dialogId, isModal, buttonMode);
    }
    void ButtonPress(int id) override { mLog.push_back("press " + std::to_string(id)); }
    void ButtonClicked(int id) override
    {
        mLog.push_back("clicked " + std::to_string(id));
        if (mOnClicked)
            mOnClicked(id);
    }
    void ModalOpen() override { mLog.push_back("modal open"); }
    void ModalClose() override { mLog.push_back("modal close"); }

    // A left click at the middle of a widget, straight to the manager.
    void ClickOn(Widget* w)
    {
        const int x = w->mX + w->mWidth / 2, y = w->mY + w->mHeight / 2;
        mWidgetManager->MouseMove(x, y);
        mWidgetManager->MouseDown(x, y, 1);
        mWidgetManager->MouseUp(x, y, 1);
    }
    // The same as window messages waiting for the loop.
    void QueueClickOn(Widget* w)
    {
        const LPARAM at = MAKELPARAM(w->mX + w->mWidth / 2, w->mY + w->mHeight / 2);
        mQueue.Push(QueuedMessage{mHWnd, WM_MOUSEMOVE, 0, at});
        mQueue.Push(QueuedMessage{mHWnd, WM_LBUTTONDOWN, MK_LBUTTON, at});
        mQueue.Push(QueuedMessage{mHWnd, WM_LBUTTONUP, 0, at});
    }
    bool InManager(Widget* w) const { return mWidgetManager->HasWidget(w); }

    uint32_t mNow = 100000;
    int mDeleted = 0;
    std::vector<std::string> mLog;
    std::function<void(int)> mOnClicked;
};

// Every box of this process goes to a log file while a test runs.
class DialogsTest : public ::testing::Test
{
public:
    DialogsTest()
    {
        std::remove(kBoxLog);
        _putenv((std::string("VELLAMOR_MSGBOX_LOG=") + kBoxLog).c_str());
    }
    ~DialogsTest() override { _putenv("VELLAMOR_MSGBOX_LOG="); }

    static std::string ReadFile(const char* path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static constexpr const char* kBoxLog = "dialogs_boxes.log";
    DialogApp app;
};

TEST_F(DialogsTest, AddDialogPlacesADialogWithoutAWidthAndKeepsOneWithIt)
{
    Dialog* dialog = app.DoDialog(5, false, "Header", "Some lines of text", "", BUTTONS_OK_CANCEL);
    ASSERT_NE(nullptr, dialog->mHeaderFont.get());  // the system fonts, made before measuring
    ASSERT_NE(nullptr, dialog->mLinesFont.get());
    EXPECT_GT(dialog->mHeaderFont->GetHeight(), 0);
    const int height = dialog->GetPreferredHeight(320);
    EXPECT_GT(height, 48 + 24);
    EXPECT_EQ(Rect(160, 96, 320, height), dialog->GetRect());
    EXPECT_EQ(dialog, app.GetDialog(5));
    EXPECT_EQ(1, app.GetDialogCount());
    EXPECT_TRUE(app.InManager(dialog));
    EXPECT_TRUE(app.InManager(dialog->GetYesButton()));
    EXPECT_EQ(nullptr, app.mWidgetManager->mBaseModalWidget);  // not modal

    int deleted = 0;
    WatchedDialog* sized = new WatchedDialog(&deleted, 6, false, BUTTONS_FOOTER);
    sized->Resize(10, 20, 200, 100);
    app.AddDialog(sized);
    EXPECT_EQ(Rect(10, 20, 200, 100), sized->GetRect());
    EXPECT_EQ(sized, app.GetDialog(6));
    EXPECT_EQ(2, app.GetDialogCount());
    app.AddDialog(sized);  // the same again changes nothing
    EXPECT_EQ(2, app.GetDialogCount());
    EXPECT_EQ(0, deleted);

    // Another client size: half its width, a fifth down.
    DialogApp wide;
    wide.mWidth = 800;
    wide.mHeight = 600;
    Dialog* other = wide.DoDialog(1, false, "", "Text", "", BUTTONS_NONE);
    EXPECT_EQ(Rect(200, 120, 400, other->GetPreferredHeight(400)), other->GetRect());
}

TEST_F(DialogsTest, OkAndCancelComeAsTheApplicationsButtonsIdPlus2000And3000)
{
    Dialog* dialog = app.DoDialog(5, true, "Header", "Lines", "", BUTTONS_OK_CANCEL);
    app.ClickOn(dialog->GetYesButton());
    app.ClickOn(dialog->GetNoButton());
    EXPECT_EQ((std::vector<std::string>{"modal open", "press 2005", "clicked 2005", "press 3005", "clicked 3005"}),
              app.mLog);
    EXPECT_EQ(DIALOG_ID_NO, dialog->mResult);
    app.mLog.clear();
    app.DialogButtonPress(5, 7);
    app.DialogButtonDepress(5, 999);
    EXPECT_TRUE(app.mLog.empty());
}

TEST_F(DialogsTest, KillDialogRemovesNowAndDeletesAfterTheUpdatePass)
{
    EXPECT_FALSE(app.KillDialog(42));
    Dialog* dialog = app.DoDialog(5, true, "Header", "Lines", "", BUTTONS_YES_NO);
    EXPECT_EQ(dialog, app.mWidgetManager->mBaseModalWidget);
    EXPECT_EQ(1u, app.mWidgetManager->mModalStack.size());
    EXPECT_FALSE(app.KillDialog(42));
    EXPECT_EQ(1, app.GetDialogCount());

    Widget* yes = dialog->GetYesButton();
    EXPECT_TRUE(app.KillDialog(5));
    EXPECT_EQ((std::vector<std::string>{"modal open", "modal close"}), app.mLog);
    EXPECT_EQ(nullptr, app.GetDialog(5));
    EXPECT_EQ(0, app.GetDialogCount());
    EXPECT_FALSE(app.InManager(dialog));
    EXPECT_FALSE(app.InManager(yes));
    EXPECT_TRUE(app.mWidgetManager->mModalStack.empty());
    EXPECT_EQ(nullptr, app.mWidgetManager->mBaseModalWidget);
    EXPECT_EQ(DIALOG_NO_RESULT, dialog->mResult);  // no answer stays no answer
    EXPECT_EQ(0, app.mDeleted);
    EXPECT_FALSE(app.KillDialog(5));
    app.FlushDeferredDeletes();
    EXPECT_EQ(1, app.mDeleted);

    // By pointer: only the open dialog of its id.
    Dialog* again = app.DoDialog(5, false, "", "", "", BUTTONS_NONE);
    Dialog* loose = app.NewDialog(5, false, "", "", "", BUTTONS_NONE);
    EXPECT_FALSE(app.KillDialog(loose));
    EXPECT_EQ(again, app.GetDialog(5));
    EXPECT_TRUE(app.KillDialog(again));
    delete loose;
}

TEST_F(DialogsTest, DoDialogWithAnOpenIdReplacesThatDialog)
{
    Dialog* first = app.DoDialog(5, true, "One", "", "", BUTTONS_OK_CANCEL);
    Dialog* keep = app.DoDialog(6, false, "Other", "", "", BUTTONS_NONE);
    Dialog* second = app.DoDialog(5, true, "Two", "", "", BUTTONS_OK_CANCEL);
    EXPECT_NE(first, second);
    EXPECT_EQ(second, app.GetDialog(5));
    EXPECT_EQ(keep, app.GetDialog(6));
    EXPECT_EQ(2, app.GetDialogCount());
    EXPECT_FALSE(app.InManager(first));
    EXPECT_TRUE(app.InManager(second));
    EXPECT_EQ(second, app.mWidgetManager->mBaseModalWidget);
    EXPECT_EQ(1u, app.mWidgetManager->mModalStack.size());
    EXPECT_EQ(DIALOG_NO_RESULT, first->mResult);
    app.FlushDeferredDeletes();
    EXPECT_EQ(1, app.mDeleted);
}

TEST_F(DialogsTest, WaitForResultStepsTheLoopUntilTheClickedAnswer)
{
    // Waiting starts inside a step of the loop (a button handler, say): the wait's
    // own steps run one level deeper.
    app.ResetTiming(false);
    app.mUpdateAppDepth = 1;
    Dialog* dialog = app.DoDialog(7, true, "Leave?", "Lines", "", BUTTONS_OK_CANCEL);
    app.QueueClickOn(dialog->GetYesButton());
    EXPECT_EQ(DIALOG_ID_YES, dialog->WaitForResult(true));
    EXPECT_EQ((std::vector<std::string>{"modal open", "press 2007", "clicked 2007", "modal close"}), app.mLog);
    EXPECT_EQ(nullptr, app.GetDialog(7));  // killed by the wait
    EXPECT_EQ(1, app.mUpdateAppDepth);
    EXPECT_EQ(0, app.mDeleted);

    // The application answers the click by killing the dialog itself: the wait ends
    // with the answer and kills nothing more.
    Dialog* asked = app.DoDialog(8, true, "Sure?", "Lines", "", BUTTONS_YES_NO);
    Dialog* other = app.DoDialog(9, false, "", "", "", BUTTONS_NONE);
    app.mOnClicked = [&](int id) { app.KillDialog(id - KiteAppBase::kDialogNoOffset); };
    app.QueueClickOn(asked->GetNoButton());
    EXPECT_EQ(DIALOG_ID_NO, asked->WaitForResult(true));
    EXPECT_EQ(other, app.GetDialog(9));
    EXPECT_EQ(1, app.GetDialogCount());

    // Back in the outer loop: its next update deletes both.
    app.mUpdateAppDepth = 0;
    for (int i = 0; i < 5; i++)
        app.LoopStep();
    EXPECT_EQ(2, app.mDeleted);
}

TEST_F(DialogsTest, BoxesGoThroughTheTestSwitchAndClearTheHeldKeys)
{
    app.mWidgetManager->KeyDown(VK_SHIFT);
    app.mWidgetManager->KeyDown('A');
    EXPECT_EQ(IDNO, app.MsgBox("Keep it?", "Question", MB_YESNO));
    EXPECT_EQ(IDOK, app.MsgBox("Done.", "Note"));
    EXPECT_FALSE(app.mWidgetManager->IsKeyDown(VK_SHIFT));
    EXPECT_FALSE(app.mWidgetManager->IsKeyDown('A'));
    app.Popup("It broke.");
    EXPECT_EQ("[Question] Keep it?\n[Note] Done.\n[FATAL ERROR] It broke.\n", ReadFile(kBoxLog));
    EXPECT_FALSE(app.mSysPopupOpen);

    // A windowed box holds no input back: an activation change meanwhile is queued.
    app.mWidgetManager->KeyDown(VK_CONTROL);
    app.BeginPopup();
    EXPECT_FALSE(app.mSysPopupOpen);
    EXPECT_FALSE(app.IsPopupOpen());
    const size_t queued = app.mQueue.Size();
    app.HandleWindowMessage(app.mHWnd, WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_EQ(app.mQueue.Size(), queued + 1);
    app.EndPopup();
    EXPECT_FALSE(app.mSysPopupOpen);
    EXPECT_FALSE(app.mWidgetManager->IsKeyDown(VK_CONTROL));
    while (app.HandleQueuedMessage(true)) {
    }

    // Over a full-screen display the input waits for the box.
    app.mIsPhysWindowed = false;
    app.mDDInterface.reset(new DDInterface(&app));
    app.mWidgetManager->KeyDown(VK_CONTROL);
    app.BeginPopup();
    EXPECT_TRUE(app.mSysPopupOpen);
    EXPECT_TRUE(app.IsPopupOpen());
    app.HandleWindowMessage(app.mHWnd, WM_KEYDOWN, 'A', 0);
    EXPECT_TRUE(app.mQueue.IsEmpty());
    app.EndPopup();
    EXPECT_FALSE(app.mSysPopupOpen);
    EXPECT_FALSE(app.IsPopupOpen());
    EXPECT_FALSE(app.mWidgetManager->IsKeyDown(VK_CONTROL));
    app.mDDInterface.reset();
    app.mIsPhysWindowed = true;

    // After shutdown a popup shows no box.
    app.Shutdown();
    app.Popup("Too late.");
    EXPECT_EQ(std::string::npos, ReadFile(kBoxLog).find("Too late."));
}

TEST_F(DialogsTest, AScreenSaverLogsItsBoxesInsteadOfShowingThem)
{
    app.mIsScreenSaver = true;
    EXPECT_EQ(1, app.MsgBox("No display mode", "Error", MB_YESNO));
    app.Popup("Fatal thing");
    EXPECT_EQ("", ReadFile(kBoxLog));
    const std::string log = ReadFile("ScrError.txt");
    const size_t first = log.find("No display mode ");
    const size_t second = log.find("Fatal thing ");
    ASSERT_NE(std::string::npos, first);
    ASSERT_NE(std::string::npos, second);
    EXPECT_LT(first, second);
    // "text hh:mm:ss ticks"
    const std::string line = log.substr(first, log.find('\n', first) - first);
    int h = -1, m = -1, s = -1;
    unsigned ticks = 0;
    EXPECT_EQ(4, std::sscanf(line.c_str() + 16, "%d:%d:%d %u", &h, &m, &s, &ticks)) << line;
    EXPECT_TRUE(h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s < 60) << line;
}

TEST_F(DialogsTest, TheApplicationDeletesItsOpenDialogsWhenItGoes)
{
    int deleted = 0;
    {
        DialogApp gone;
        gone.AddDialog(new WatchedDialog(&deleted, 1, true, BUTTONS_OK_CANCEL));
        gone.AddDialog(new WatchedDialog(&deleted, 2, true, BUTTONS_NONE));
        gone.AddDialog(new WatchedDialog(&deleted, 3, false, BUTTONS_YES_NO));
        Dialog* killed = new WatchedDialog(&deleted, 4, false, BUTTONS_NONE);
        gone.AddDialog(killed);
        gone.KillDialog(4);
        EXPECT_EQ(0, deleted);
    }
    EXPECT_EQ(4, deleted);
}

}  // namespace
