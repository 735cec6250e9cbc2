#pragma once
// A draggable message box: a header line, word-wrapped body lines, a footer line and a
// row of zero, one or two DialogButtons. Reports presses and releases of its buttons to
// a DialogListener (the application's unless given another) and keeps the id of the
// released button as its result. The buttons are top-level widgets that follow the
// dialog into and out of the manager and stay directly above it.

#include "core/Rect.h"
#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"

#include <memory>
#include <string>

namespace Kite {

class DialogButton;
class DialogListener;
class Font;
class Image;
class WidgetHost;

enum {
    DIALOG_ID_YES = 1000,  // yes or OK
    DIALOG_ID_NO = 1001,   // no or cancel
    DIALOG_NO_RESULT = 0x7fffffff,
};

// Button modes.
enum {
    BUTTONS_NONE = 0,
    BUTTONS_YES_NO = 1,
    BUTTONS_OK_CANCEL = 2,
    BUTTONS_FOOTER = 3,  // one button labelled with the footer text
};

class Dialog : public Widget, public ButtonListener
{
public:
    // Images are not owned; without a component image the dialog draws a plain box,
    // without a button image the buttons draw as plain buttons (and the class-wide
    // button label colours 3 and 4 become black for this and every later dialog).
    Dialog(Image* componentImage, Image* buttonComponentImage, int dialogId, bool isModal,
           const std::string& dialogHeader, const std::string& dialogLines, const std::string& dialogFooter,
           int buttonMode);
    // Deletes the buttons (taking them out of their container first) and the fonts.
    ~Dialog() override;

    virtual void SetButtonFont(Font* font);
    // Keep a duplicate; the old font is deleted.
    virtual void SetHeaderFont(Font* font);
    virtual void SetLinesFont(Font* font);
    // The height that shows every text and the button row at the given width.
    virtual int GetPreferredHeight(int width);
    virtual bool IsModal() { return mIsModal; }
    // Runs the application's loop until a button is released, the dialog leaves the
    // manager or the loop ends; with autoKill the application then kills the dialog
    // (unless it is gone already). Returns the result: DIALOG_ID_YES, DIALOG_ID_NO or
    // DIALOG_NO_RESULT. The dialog may be deleted by the time it returns.
    virtual int WaitForResult(bool autoKill = true);

    // Creates the missing fonts as system fonts through host (nothing when it is null):
    // "SansSerif" 14 pt header and 12 pt lines. Drawing and measuring use the manager's
    // host; an application measuring a dialog before adding it passes itself.
    void EnsureFonts(WidgetHost* host);
    DialogButton* GetYesButton() const { return mYesButton.get(); }
    DialogButton* GetNoButton() const { return mNoButton.get(); }

    // Picks the application's listener when none was given, then adds the buttons.
    void AddedToManager(WidgetManager* manager) override;
    void RemovedFromManager(WidgetManager* manager) override;
    void Update() override;
    void Draw(Graphics* g) override;
    void OrderChanged() override;
    // Index 3 and 4 also colour the buttons' labels (their colours 0 and 1).
    void SetColor(int index, const Color& color) override;
    // Places the button row at the bottom of the box.
    void Resize(int x, int y, int width, int height) override;
    // A single left click starts dragging.
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUpAt(int x, int y) override;
    // Follows the pointer, kept within 8 pixels beyond the screen's edges.
    void MouseDrag(int x, int y) override;

    // Buttons 1000 and 1001: presses are passed on; a release sets the result first.
    void ButtonPress(int id) override;
    void ButtonClicked(int id) override;
    void ButtonDownTick(int id) override { (void)id; }

    // Class-wide: colours of new dialogs (header, lines, footer, button label, button
    // label while over, box fill, box outline) and the button labels.
    static int sColors[7][3];
    static std::string sYesString;
    static std::string sNoString;
    static std::string sOkString;
    static std::string sCancelString;

    DialogListener* mDialogListener = nullptr;
    Image* mComponentImage;
    std::unique_ptr<DialogButton> mYesButton;
    std::unique_ptr<DialogButton> mNoButton;
    std::string mDialogHeader;
    std::string mDialogFooter;
    std::string mDialogLines;
    int mButtonMode;
    std::unique_ptr<Font> mHeaderFont;
    std::unique_ptr<Font> mLinesFont;
    int mTextAlign = 0;  // justification of the lines
    int mLineSpacingOffset = 0;
    int mButtonHeight;
    Insets mBackgroundInsets;               // from the widget's edges to the box
    Insets mContentInsets{24, 24, 24, 24};  // from the box to the text and buttons
    int mSpaceAfterHeader = 10;
    bool mDragging = false;
    int mDragMouseX = 0;
    int mDragMouseY = 0;
    int mId;
    bool mIsModal;
    int mResult = DIALOG_NO_RESULT;
    int mButtonHorzSpacing = 8;
    int mButtonSidePadding = 0;

private:
    // What a running WaitForResult learns when the dialog is deleted under it.
    struct WaitState
    {
        bool mDeleted = false;
        int mResult = DIALOG_NO_RESULT;
        WaitState* mOuter = nullptr;  // a wait further out on the same dialog
    };
    WaitState* mWaitState = nullptr;
    // The box inside the widget.
    Rect BoxRect() const;
};

}  // namespace Kite
