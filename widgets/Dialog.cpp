/*
 * Builds, measures, draws and drags a message box and can block until it is answered. The buttons
 * report to the dialog as their ButtonListener; ButtonClicked stores the id in mResult and passes
 * it to the DialogListener, and a running WaitForResult ends on that value. GetPreferredHeight and
 * Draw walk the same sections with the same fonts and insets, so a change to one needs the same
 * change in the other. Because the buttons are separate widgets in the manager, adding, removing,
 * ordering and resizing the dialog each have to be repeated for them.
 */
#include "widgets/Dialog.h"

#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/DialogButton.h"
#include "widgets/DialogListener.h"
#include "widgets/HostAccess.h"

namespace Kite {

int Dialog::sColors[7][3] = {
    {255, 255, 255},  // header
    {255, 255, 0},    // lines
    {255, 255, 255},  // footer
    {255, 255, 255},  // button label
    {255, 255, 255},  // button label while over
    {80, 80, 80},     // box fill
    {255, 255, 255},  // box outline
};
// Copied into the button labels by the constructor, so a change reaches only dialogs created
// later.
std::string Dialog::sYesString = "YES";
std::string Dialog::sNoString = "NO";
std::string Dialog::sOkString = "OK";
std::string Dialog::sCancelString = "CANCEL";

namespace {

// How far the dialog may be dragged beyond each edge of the screen.
const int kDragMargin = 8;

}  // namespace

Dialog::Dialog(Image* componentImage, Image* buttonComponentImage, int dialogId, bool isModal,
               const std::string& dialogHeader, const std::string& dialogLines, const std::string& dialogFooter,
               int buttonMode)
    : mComponentImage(componentImage), mDialogHeader(dialogHeader), mDialogFooter(dialogFooter),
      mDialogLines(dialogLines), mButtonMode(buttonMode),
      mButtonHeight(buttonComponentImage != nullptr ? buttonComponentImage->GetHeight() : 24), mId(dialogId),
      mIsModal(isModal)
{
    mHasTransparencies = true;
    mHasAlpha = true;
    mPriority = 1;

    // OK and Cancel reuse the yes and no ids, so listeners and WaitForResult need no separate case
    // for them.
    if (buttonMode == BUTTONS_YES_NO || buttonMode == BUTTONS_OK_CANCEL) {
        mYesButton.reset(new DialogButton(buttonComponentImage, DIALOG_ID_YES, this));
        mYesButton->mLabel = buttonMode == BUTTONS_YES_NO ? sYesString : sOkString;
        mNoButton.reset(new DialogButton(buttonComponentImage, DIALOG_ID_NO, this));
        mNoButton->mLabel = buttonMode == BUTTONS_YES_NO ? sNoString : sCancelString;
    } else if (buttonMode == BUTTONS_FOOTER) {
        mYesButton.reset(new DialogButton(buttonComponentImage, DIALOG_ID_YES, this));
        mYesButton->mLabel = dialogFooter;
    }

    if (buttonComponentImage == nullptr) {
        // Plain buttons are light grey: their labels go black, for later dialogs too.
        for (int i = 0; i < 3; i++) {
            sColors[3][i] = 0;
            sColors[4][i] = 0;
        }
    }
    // Comes after the label rows may have gone black, so this dialog takes the changed colours as
    // well.
    SetColorsRGB(sColors, 7);
}

Dialog::~Dialog()
{
    // Every wait still running on this dialog, inner and outer, gets the flag and the result,
    // since none of them may read the dialog again.
    for (WaitState* state = mWaitState; state != nullptr; state = state->mOuter) {
        state->mDeleted = true;
        state->mResult = mResult;
    }
    // The buttons are deleted with the members after this body, so they must leave their container
    // now or it would keep dangling pointers.
    for (DialogButton* button : {mYesButton.get(), mNoButton.get()})
        if (button != nullptr && button->mParent != nullptr)
            button->mParent->RemoveWidget(button);
}

void Dialog::SetButtonFont(Font* font)
{
    if (mYesButton)
        mYesButton->SetFont(font);
    if (mNoButton)
        mNoButton->SetFont(font);
}

void Dialog::SetHeaderFont(Font* font)
{
    mHeaderFont.reset(font != nullptr ? font->Duplicate() : nullptr);
}

void Dialog::SetLinesFont(Font* font)
{
    mLinesFont.reset(font != nullptr ? font->Duplicate() : nullptr);
}

// Called before both measuring and drawing; fonts already set are left alone.
void Dialog::EnsureFonts(WidgetHost* host)
{
    if (host == nullptr)
        return;
    if (!mHeaderFont)
        mHeaderFont.reset(host->CreateSystemFont("SansSerif", 14, 0, false, false, false));
    if (!mLinesFont)
        mLinesFont.reset(host->CreateSystemFont("SansSerif", 12, 0, false, false, false));
}

Rect Dialog::BoxRect() const
{
    return Rect(0, 0, mWidth, mHeight).Inset(mBackgroundInsets);
}

// Adds up insets, texts and button row. With no text, no background insets, the default content
// insets and a 24 pixel button, the result is 48 + 24 + 8 = 80.
int Dialog::GetPreferredHeight(int width)
{
    EnsureFonts(HostOf(this));
    const Insets& box = mBackgroundInsets;
    const Insets& content = mContentInsets;
    int height = box.mTop + box.mBottom + content.mTop + content.mBottom;
    // Set once a section has been counted, so a gap is added only between sections and not above
    // the first.
    bool any = false;

    if (!mDialogHeader.empty()) {
        if (mHeaderFont)
            height += mHeaderFont->GetHeight() - mHeaderFont->GetAscentPadding();
        any = true;
    }
    if (!mDialogLines.empty()) {
        if (any)
            height += mSpaceAfterHeader;
        if (mLinesFont) {
            Graphics g;
            g.SetFont(mLinesFont.get());
            // Has to equal the wrap width in Draw, or the lines would break differently from how
            // they were measured. Width 300 with content insets of 24 and no background insets
            // leaves 248.
            const int textWidth = width - box.mLeft - box.mRight - content.mLeft - content.mRight - 4;
            height +=
                GetWordWrappedHeight(&g, textWidth, mDialogLines, mLinesFont->GetLineSpacing() + mLineSpacingOffset);
        }
        any = true;
    }
    // In footer mode this text is the button's label and takes no line of its own.
    if (!mDialogFooter.empty() && mButtonMode != BUTTONS_FOOTER) {
        if (any)
            height += 8;
        if (mHeaderFont)
            height += mHeaderFont->GetLineSpacing();
        any = true;
    }
    if (mYesButton) {
        if (any)
            height += 8;
        height += mButtonHeight + 8;
    }
    return height;
}

int Dialog::WaitForResult(bool autoKill)
{
    WidgetHost* host = HostOf(this);
    if (host == nullptr)
        return mResult;
    // The loop may delete this dialog (a listener that kills it is served by the same
    // loop); the state on the stack is what survives it.
    WaitState state;
    // Waits on the same dialog form a chain through the stack, newest first, which the destructor
    // walks.
    state.mOuter = mWaitState;
    mWaitState = &state;
    bool running = host->RunLoopStep();
    // mDeleted has to be tested first: once it is set, the members after it no longer exist. At
    // least one loop step has run by now, even if a result was already there.
    while (running && !state.mDeleted && mWidgetManager != nullptr && mResult == DIALOG_NO_RESULT)
        running = host->RunLoopStep();
    // The dialog is gone, so the chain is not unlinked and the result comes from the copy on the
    // stack.
    if (state.mDeleted)
        return state.mResult;
    mWaitState = state.mOuter;
    // Read before KillDialog, after which the dialog may no longer exist.
    const int result = mResult;
    if (autoKill)
        host->KillDialog(mId);
    return result;
}

void Dialog::AddedToManager(WidgetManager* manager)
{
    // A listener set earlier by the owner is kept.
    if (mDialogListener == nullptr && manager->mHost != nullptr)
        mDialogListener = manager->mHost->GetDialogListener();
    Widget::AddedToManager(manager);
    if (mYesButton)
        manager->AddWidget(mYesButton.get());
    if (mNoButton)
        manager->AddWidget(mNoButton.get());
}

void Dialog::RemovedFromManager(WidgetManager* manager)
{
    Widget::RemovedFromManager(manager);
    // The manager only lets go of the buttons; the dialog still owns them and can be added again
    // with them.
    if (mYesButton)
        manager->RemoveWidget(mYesButton.get());
    if (mNoButton)
        manager->RemoveWidget(mNoButton.get());
}

void Dialog::Update()
{
    Widget::Update();
}

void Dialog::Draw(Graphics* g)
{
    EnsureFonts(HostOf(this));
    const Insets& box = mBackgroundInsets;
    const Insets& content = mContentInsets;

    if (mComponentImage == nullptr) {
        g->SetColor(GetColor(6));
        g->DrawRect(12, 12, mWidth - 25, mHeight - 25);
        g->SetColor(GetColor(5));
        g->FillRect(13, 13, mWidth - 26, mHeight - 26);
        // A half-transparent shadow, right and below. The right strip ends at mHeight - 12,
        // exactly where the bottom one starts, so the corner is not darkened twice.
        g->SetColor(Color(0, 0, 0, 128));
        g->FillRect(mWidth - 12, 24, 12, mHeight - 36);
        g->FillRect(24, mHeight - 12, mWidth - 24, 12);
    } else {
        g->DrawImageBox(BoxRect(), mComponentImage);
    }

    int y = box.mTop + content.mTop;
    Font* header = mHeaderFont.get();
    if (!mDialogHeader.empty() && header != nullptr) {
        // y moves from the top of the header to its baseline, and after drawing to the top of the
        // lines. With ascent 14, padding 2, height 18 and a space of 10 it advances by 12, then
        // 14: the 18 - 2 + 10 that GetPreferredHeight counts.
        y += header->GetAscent() - header->GetAscentPadding();
        g->SetFont(header);
        g->SetColor(GetColor(0));
        WriteCenteredLine(g, y, mDialogHeader);
        y += header->GetHeight() - header->GetAscent() + mSpaceAfterHeader;
    }

    int linesHeight = 0;
    if (mLinesFont) {
        g->SetFont(mLinesFont.get());
        g->SetColor(GetColor(1));
        const Rect area(box.mLeft + content.mLeft + 2, y,
                        mWidth - box.mLeft - box.mRight - content.mLeft - content.mRight - 4, 0);
        // The height used by the wrapped text places the footer; it stays 0 without a lines font.
        linesHeight =
            WriteWordWrapped(g, area, mDialogLines, mLinesFont->GetLineSpacing() + mLineSpacingOffset, mTextAlign);
    }

    if (!mDialogFooter.empty() && mButtonMode != BUTTONS_FOOTER && header != nullptr) {
        g->SetFont(header);
        g->SetColor(GetColor(2));
        WriteCenteredLine(g, y + linesHeight + 8 + header->GetLineSpacing(), mDialogFooter);
    }
}

// The buttons are not children of the dialog, so a dialog brought forward would cover them unless
// they are moved in front of it again.
void Dialog::OrderChanged()
{
    if (mWidgetManager == nullptr)
        return;
    if (mYesButton)
        mWidgetManager->PutInFront(mYesButton.get(), this);
    if (mNoButton)
        mWidgetManager->PutInFront(mNoButton.get(), this);
}

void Dialog::SetColor(int index, const Color& color)
{
    Widget::SetColor(index, color);
    if (index != 3 && index != 4)
        return;
    // Dialog colours 3 and 4 become button colours 0 and 1.
    for (DialogButton* button : {mYesButton.get(), mNoButton.get()})
        if (button != nullptr)
            button->SetColor(index - 3, color);
}

// Buttons are placed in the dialog's own outer coordinates, hence the added x and y. At x 100,
// width 300, content insets 24 and no background insets, the row starts at 124 and is 252 wide:
// two buttons of (252 - 8) / 2 = 122, at 124 and 254. A single button fills the row and ignores
// the side padding.
void Dialog::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    const Insets& box = mBackgroundInsets;
    const Insets& content = mContentInsets;
    const int rowY = y + height - box.mBottom - content.mBottom - mButtonHeight;
    const int rowX = x + box.mLeft + content.mLeft;
    const int rowWidth = width - box.mLeft - box.mRight - content.mLeft - content.mRight;
    if (mYesButton && mNoButton) {
        const int buttonWidth = (rowWidth - 2 * mButtonSidePadding - mButtonHorzSpacing) / 2;
        const int yesX = rowX + mButtonSidePadding;
        mYesButton->Resize(yesX, rowY, buttonWidth, mButtonHeight);
        mNoButton->Resize(yesX + buttonWidth + mButtonHorzSpacing, rowY, buttonWidth, mButtonHeight);
    } else if (mYesButton) {
        mYesButton->Resize(rowX, rowY, rowWidth, mButtonHeight);
    }
}

void Dialog::MouseDown(int x, int y, int clickCount)
{
    // Remembers the grabbed point, local to the dialog, for MouseDrag.
    if (clickCount == 1) {
        SetHostCursor(this, 2);
        mDragging = true;
        mDragMouseX = x;
        mDragMouseY = y;
    }
    Widget::MouseDown(x, y, clickCount);
}

void Dialog::MouseUpAt(int x, int y)
{
    if (mDragging) {
        SetHostCursor(this, 0);
        mDragging = false;
    }
    Widget::MouseUpAt(x, y);
}

void Dialog::MouseDrag(int x, int y)
{
    if (!mDragging)
        return;
    const int screenWidth = mWidgetManager != nullptr ? mWidgetManager->mScreenWidth : 0;
    const int screenHeight = mWidgetManager != nullptr ? mWidgetManager->mScreenHeight : 0;
    // x is local to the current position: with mX 100, the grab at 30 and the pointer at 50, the
    // dialog goes to 120.
    int newX = mX + x - mDragMouseX;
    int newY = mY + y - mDragMouseY;
    // The lower bound first: a dialog wider than the screen stays at the left edge.
    if (newX < -kDragMargin)
        newX = -kDragMargin;
    else if (newX > screenWidth + kDragMargin - mWidth)
        newX = screenWidth + kDragMargin - mWidth;
    // On a screen 600 high a dialog 200 high may go from -8 to 408.
    if (newY < -kDragMargin)
        newY = -kDragMargin;
    else if (newY > screenHeight + kDragMargin - mHeight)
        newY = screenHeight + kDragMargin - mHeight;

    // Where the pointer now is within the moved dialog, kept off its edges.
    mDragMouseX = mX - newX + x;
    // Unhindered, the grab point stays the same: 100 - 120 + 50 = 30. When a limit stops the
    // dialog, the point shifts by the part cut off, so dragging back takes effect without first
    // making up that distance.
    mDragMouseY = mY - newY + y;
    if (mDragMouseX < 8)
        mDragMouseX = 8;
    else if (mDragMouseX > mWidth - 9)
        mDragMouseX = mWidth - 9;
    if (mDragMouseY < 8)
        mDragMouseY = 8;
    else if (mDragMouseY > mHeight - 9)
        mDragMouseY = mHeight - 9;
    // Comes last because the lines above still need the old mX and mY.
    Move(newX, newY);
}

void Dialog::ButtonPress(int id)
{
    if ((id == DIALOG_ID_YES || id == DIALOG_ID_NO) && mDialogListener != nullptr)
        mDialogListener->DialogButtonPress(mId, id);
}

void Dialog::ButtonClicked(int id)
{
    if (id != DIALOG_ID_YES && id != DIALOG_ID_NO)
        return;
    // Stored before the listener runs: if the handler deletes the dialog, the destructor hands
    // this value to the waits. Nothing here touches the dialog after the call.
    mResult = id;
    if (mDialogListener != nullptr)
        mDialogListener->DialogButtonDepress(mId, id);
}

}  // namespace Kite
