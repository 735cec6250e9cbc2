/*
 * Edits and paints one line of text. Key codes and typed characters both end in HandleKey, which
 * changes the string, applies the limits, brings the cursor into range and view, and then asks the
 * listener whether the result may stay. The mouse handlers move the same two indices, mCursorPos
 * and mHilitePos, through CharIndexAt; the selection is the text between them, and -1 in
 * mHilitePos means there is none. Drawing, hit testing and scrolling all measure the displayed
 * text from mLeftPos, so they agree about where a character lies.
 */
#include "widgets/EditWidget.h"

#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "widgets/EditListener.h"
#include "widgets/HostAccess.h"

#include <algorithm>
#include <cstdlib>

namespace Kite {

namespace {

const int kEditColors[][3] = {
    {255, 255, 255},  // background
    {0, 0, 0},        // outline
    {0, 0, 0},        // text
    {0, 0, 0},        // selection and cursor
    {255, 255, 255},  // selected text
};

// The KEY_ values are compared with key codes and the CHAR_ values with characters. The two ranges
// overlap (39 is the right arrow as a key but an apostrophe as a character), which is why
// HandleKey takes them as separate parameters.
enum {
    KEY_BACK = 8,
    KEY_RETURN = 13,
    KEY_END = 35,
    KEY_HOME = 36,
    KEY_LEFT = 37,
    KEY_RIGHT = 39,
    KEY_DELETE = 46,
    CHAR_COPY = 3,
    CHAR_PASTE = 22,
    CHAR_CUT = 24,
    CHAR_UNDO = 26,
};

}  // namespace

EditWidget::EditWidget(int id, EditListener* listener) : mId(id), mEditListener(listener)
{
    SetColorsRGB(kEditColors, 5);
}

EditWidget::~EditWidget()
{}

void EditWidget::EnsureFont()
{
    // A font that is already set stays. Without a host mFont remains null, so code that measures
    // or draws has to test it.
    if (mFont)
        return;
    if (WidgetHost* host = HostOf(this))
        mFont.reset(host->CreateSystemFont("SansSerif", 10, 0, false, false, false));
}

const std::string& EditWidget::DisplayText()
{
    if (mPasswordChar == 0)
        return mString;
    // Same length as mString, so cursor and selection indices fit either string. The buffer is
    // refilled on each call while a password character is set.
    mPasswordDisplayString.assign(mString.size(), mPasswordChar);
    return mPasswordDisplayString;
}

int EditWidget::WidthTo(int n)
{
    if (!mFont)
        return 0;
    const std::string& shown = DisplayText();
    // Clamping lets callers pass an index beyond the text, such as a view start left over from a
    // longer string.
    n = std::max(0, std::min(n, static_cast<int>(shown.size())));
    return mFont->StringWidth(shown.substr(0, n));
}

void EditWidget::DeleteSelection()
{
    // Needs a real selection: with mHilitePos at -1 the start would be -1, which is no valid
    // index. Cursor 5 and anchor 2 erase three characters from index 2.
    const int start = std::min(mCursorPos, mHilitePos);
    const int end = std::max(mCursorPos, mHilitePos);
    mString.erase(start, end - start);
    mCursorPos = start;
    mHilitePos = -1;
}

void EditWidget::InsertAtCursor(const std::string& chars)
{
    // The cursor stays in front of the new text; callers advance it themselves.
    mString.insert(mCursorPos, chars);
}

void EditWidget::HandleKey(int keyCode, char c)
{
    // A modifier pressed alone must not set an anchor or put the text before AllowText.
    if (keyCode == KEYCODE_SHIFT || keyCode == KEYCODE_CONTROL)
        return;
    const bool shift = mWidgetManager != nullptr && mWidgetManager->IsKeyDown(KEYCODE_SHIFT);
    const bool ctrl = mWidgetManager != nullptr && mWidgetManager->IsKeyDown(KEYCODE_CONTROL);
    bool clearAnchor = !shift;
    // Shift pins the anchor at the position before the move. Anchor and cursor are equal at this
    // point, which HasSelection does not count as a selection.
    if (shift && mHilitePos == -1)
        mHilitePos = mCursorPos;
    EnsureFont();

    // The state before the key serves two purposes below: restoring it when the listener refuses
    // the text, and filling the undo record.
    const std::string oldString = mString;
    const int oldCursor = mCursorPos;
    const int oldHilite = mHilitePos;
    bool changed = false;
    const bool selection = HasSelection();
    const int selStart = std::min(mCursorPos, mHilitePos);
    const int selEnd = std::max(mCursorPos, mHilitePos);
    const int length = static_cast<int>(mString.size());

    if (c == CHAR_COPY || c == CHAR_CUT) {
        if (selection) {
            // Taken from the displayed text, so a password field puts its password characters on
            // the clipboard instead of the real ones.
            if (WidgetHost* host = HostOf(this))
                host->SetClipboard(DisplayText().substr(selStart, selEnd - selStart));
            if (c == CHAR_COPY) {
                clearAnchor = false;
            } else {
                DeleteSelection();
                changed = true;
            }
        }
    } else if (c == CHAR_PASTE) {
        WidgetHost* host = HostOf(this);
        const std::string clip = host != nullptr ? host->GetClipboard() : std::string();
        if (!clip.empty()) {
            std::string taken;
            // Pasting stops at the first line break, as the field has one line: "ab", a newline
            // and "cd" give "ab". Characters without width in the font, or refused by the
            // listener, are left out.
            for (char ch : clip) {
                if (ch == '\r' || ch == '\n')
                    break;
                if (mFont && mFont->CharWidth(ch) != 0 &&
                    (mEditListener == nullptr || mEditListener->AllowChar(mId, ch)))
                    taken += ch;
            }
            if (selection)
                DeleteSelection();
            InsertAtCursor(taken);
            mCursorPos += static_cast<int>(taken.size());
            changed = true;
        }
    } else if (c == CHAR_UNDO) {
        mLastModifyIdx = -1;
        // Swapping instead of copying makes a second undo bring the undone text back. The changed
        // flag stays false, so the undo record at the end does not overwrite what was swapped out.
        std::swap(mString, mUndoString);
        std::swap(mCursorPos, mUndoCursor);
        std::swap(mHilitePos, mUndoHilitePos);
        clearAnchor = false;
    } else if (keyCode == KEY_LEFT) {
        if (ctrl) {
            // Skips separators first and then the word, so in "one two" the cursor goes from 7 to
            // 4, and from there to 0.
            while (mCursorPos > 0 && !IsWordChar(mString[mCursorPos - 1]))
                mCursorPos--;
            while (mCursorPos > 0 && IsWordChar(mString[mCursorPos - 1]))
                mCursorPos--;
        } else if (!shift && mHilitePos != -1) {
            mCursorPos = std::min(mCursorPos, mHilitePos);
        } else {
            mCursorPos--;
        }
    } else if (keyCode == KEY_RIGHT) {
        if (ctrl) {
            // The loops look one character ahead and stop one short; the increment below completes
            // the move. From 0 in "one two" they reach 3, and the increment gives 4, the start of
            // "two".
            while (mCursorPos < length - 1 && IsWordChar(mString[mCursorPos + 1]))
                mCursorPos++;
            while (mCursorPos < length - 1 && !IsWordChar(mString[mCursorPos + 1]))
                mCursorPos++;
        }
        if (!shift && mHilitePos != -1)
            mCursorPos = std::max(mCursorPos, mHilitePos);
        else
            mCursorPos++;
    } else if (keyCode == KEY_BACK && length > 0) {
        if (selection) {
            DeleteSelection();
            changed = true;
        } else {
            if (mCursorPos > 0)
                mString.erase(mCursorPos - 1, 1);
            // May reach -1 at the start of the text; the clamp after the limits brings it back to
            // 0.
            mCursorPos--;
            mHilitePos = -1;
            // Backspacing from 5 leaves the cursor at 4 and stores 3, which is where the next
            // backspace lands. A match means the run goes on, and the undo record from its first
            // step is kept.
            if (mCursorPos != mLastModifyIdx)
                changed = true;
            mLastModifyIdx = mCursorPos - 1;
        }
    } else if (keyCode == KEY_DELETE && length > 0) {
        if (selection) {
            DeleteSelection();
            changed = true;
        } else {
            if (mCursorPos < length)
                mString.erase(mCursorPos, 1);
            // The cursor does not move here, so repeated deletes at one index form a single undo
            // step.
            if (mCursorPos != mLastModifyIdx)
                changed = true;
            mLastModifyIdx = mCursorPos;
        }
    } else if (keyCode == KEY_HOME) {
        mCursorPos = 0;
    } else if (keyCode == KEY_END) {
        mCursorPos = length;
    } else if (keyCode == KEY_RETURN) {
        if (mEditListener != nullptr)
            mEditListener->EditWidgetText(mId, mString);
    } else if (c >= 32 && c <= 126 && mFont && mFont->StringWidth(std::string(1, c)) > 0 &&
               (mEditListener == nullptr || mEditListener->AllowChar(mId, c))) {
        if (!selection) {
            InsertAtCursor(std::string(1, c));
            // Typing at 3 stores 3, so a character typed next at 4 continues the run; one typed at
            // another place starts a new undo step.
            if (mCursorPos != mLastModifyIdx + 1)
                changed = true;
            mLastModifyIdx = mCursorPos;
            // Typing a capital with Shift held has set the anchor above. Left in place, it would
            // turn the new character into a selection once the cursor advances.
            mHilitePos = -1;
        } else {
            DeleteSelection();
            InsertAtCursor(std::string(1, c));
            changed = true;
        }
        mCursorPos++;
        // Scrolling by single characters first keeps the view from jumping by ten while typing.
        ScrollToCursor(false);
    } else {
        // Keys that did nothing leave the selection alone.
        clearAnchor = false;
    }

    // The limits cut from the end, wherever the edit took place. The cursor is clamped after them
    // because the text may have become shorter and the moves above may overshoot by one.
    if (mMaxChars != -1 && mMaxChars < static_cast<int>(mString.size()))
        mString.resize(mMaxChars);
    TrimToWidth();
    mCursorPos = std::max(0, std::min(mCursorPos, static_cast<int>(mString.size())));
    if (mCursorPos != oldCursor) {
        mBlinkAcc = 0;
        mShowingCursor = true;
    }
    ScrollToCursor(true);
    if (clearAnchor)
        mHilitePos = -1;

    // Asked after the limits, so the listener judges the text that would really be kept. A refusal
    // leaves the undo record untouched.
    if (mEditListener != nullptr && !mEditListener->AllowText(mId, mString)) {
        mString = oldString;
        mCursorPos = oldCursor;
        mHilitePos = oldHilite;
    } else if (changed) {
        mUndoString = oldString;
        mUndoCursor = oldCursor;
        mUndoHilitePos = oldHilite;
    }
    MarkDirty();
}

void EditWidget::SetFont(Font* font, Font* widthLimitFont)
{
    // With a null font the field is left without one until EnsureFont next creates the system
    // font.
    mFont.reset(font != nullptr ? font->Duplicate() : nullptr);
    mWidthCheckList.clear();
    if (widthLimitFont != nullptr)
        AddWidthLimitFont(widthLimitFont, -1);
}

void EditWidget::AddWidthLimitFont(Font* font, int maxWidth)
{
    if (font == nullptr)
        return;
    WidthCheck check;
    check.mFont.reset(font->Duplicate());
    check.mWidth = maxWidth;
    mWidthCheckList.push_back(std::move(check));
}

void EditWidget::TrimToWidth()
{
    if (mMaxPixels < 1 && mWidthCheckList.empty())
        return;
    // Entries in the list take the place of the check in the field's own font. With mMaxPixels at
    // 100, entries of -1 and 60 limit the text to 100 and 60 pixels, each in its own font.
    if (mWidthCheckList.empty()) {
        while (mFont && !mString.empty() && mFont->StringWidth(mString) > mMaxPixels)
            mString.pop_back();
        return;
    }
    for (WidthCheck& check : mWidthCheckList) {
        const int limit = check.mWidth < 1 ? mMaxPixels : check.mWidth;
        if (limit < 1)
            continue;
        while (!mString.empty() && check.mFont->StringWidth(mString) > limit)
            mString.pop_back();
    }
}

void EditWidget::SetText(const std::string& text, bool fromStart)
{
    mString = text;
    mCursorPos = static_cast<int>(mString.size());
    // Anchor 0 and the cursor at the end select everything, so the next typed character replaces
    // the text. For an empty text the two coincide and nothing is selected.
    mHilitePos = 0;
    if (fromStart)
        mLeftPos = 0;
    else
        ScrollToCursor(true);
    MarkDirty();
}

bool EditWidget::IsWordChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

int EditWidget::CharIndexAt(int x, int y)
{
    (void)y;
    EnsureFont();
    const int length = static_cast<int>(DisplayText().size());
    const int left = WidthTo(mLeftPos);
    int index = 0;
    for (int i = mLeftPos; i < length; i++) {
        const int before = WidthTo(i) - left;
        const int through = WidthTo(i + 1) - left;
        // Compares with the middle of each character, moved right by 5 to allow for the text
        // starting at 4. With characters 10 wide and no scrolling the thresholds are 10, 20 and
        // 30, so x = 22 gives index 2.
        if (x >= (before + through) / 2 + 5)
            index = i + 1;
    }
    return index;
}

void EditWidget::ScrollToCursor(bool bigSteps)
{
    const int step = bigSteps ? 10 : 1;
    // With big steps, a view starting at 25 and a cursor at 12 go to 15 and then 5, which leaves
    // some text visible before the cursor.
    while (mCursorPos < mLeftPos && mLeftPos > 0) {
        mLeftPos = std::max(0, mLeftPos - step);
        MarkDirty();
    }
    if (!mFont || mWidth <= 8)
        return;
    // This is -1 for an empty text, but then both widths are 0 and the first test ends the loop.
    const int last = static_cast<int>(DisplayText().size()) - 1;
    for (;;) {
        if (WidthTo(mCursorPos) - WidthTo(mLeftPos) < mWidth - 8)
            break;
        // A character wider than the field never fits: stop once the first shown
        // character is the cursor's or the last one.
        if (mLeftPos >= mCursorPos || mLeftPos >= last)
            break;
        mLeftPos = std::min(mLeftPos + step, last);
        MarkDirty();
    }
}

void EditWidget::MarkDirty()
{
    // A background that is not opaque lets what lies beneath show through, so that has to be
    // repainted too.
    if (GetColor(0).mAlpha == 255)
        Widget::MarkDirty();
    else
        MarkDirtyFull();
}

void EditWidget::Update()
{
    Widget::Update();
    if (!mHasFocus)
        return;
    // With a delay of 40 the cursor toggles on the 41st update.
    if (++mBlinkAcc > mBlinkDelay) {
        MarkDirty();
        mBlinkAcc = 0;
        mShowingCursor = !mShowingCursor;
    }
}

void EditWidget::Draw(Graphics* g)
{
    EnsureFont();
    g->SetColor(GetColor(0));
    g->FillRect(0, 0, mWidth, mHeight);

    Font* font = mFont.get();
    if (font != nullptr) {
        const std::string& shown = DisplayText();
        // The view start may lie beyond a text that has become shorter, and substr throws for a
        // start past the end.
        const std::string visible = shown.substr(std::min(static_cast<size_t>(mLeftPos), shown.size()));
        const int top = (mHeight - font->GetHeight()) / 2;
        const int baseline = top + font->GetAscent();

        Graphics text(*g);
        text.SetFont(font);
        text.ClipRect(4, 0, mWidth - 8, mHeight);
        text.SetColor(GetColor(2));
        text.DrawString(visible, 4, baseline);

        // The cursor (two pixels) or the selection: the same text again inside a clip.
        const int left = WidthTo(mLeftPos);
        int c = WidthTo(mCursorPos) - left;
        int e = HasSelection() ? WidthTo(mHilitePos) - left : c + 2;
        // Without a selection this makes both edges equal, so the clip is empty and the cursor
        // vanishes: 30 to 32 becomes 32 to 32. With a selection, the edge at the cursor moves by
        // two pixels instead.
        if (!mShowingCursor)
            c += 2;
        const int room = mWidth - 8;
        // Ends scrolled out of view are cut to the text area: with 92 pixels of room, -20 to 150
        // becomes 0 to 92.
        c = std::max(0, std::min(c, room));
        e = std::max(0, std::min(e, room));
        Graphics mark(*g);
        mark.SetFont(font);
        mark.ClipRect(std::min(c, e) + 4, top, std::abs(e - c), font->GetHeight());
        if (mHasFocus || mDrawSelOverride) {
            mark.SetColor(GetColor(3));
            mark.FillRect(0, 0, mWidth, mHeight);
            mark.SetColor(GetColor(4));
        } else {
            mark.SetColor(GetColor(2));
        }
        mark.DrawString(visible, 4, baseline);
    }

    g->SetColor(GetColor(1));
    g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
}

void EditWidget::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    // Runs after the base call, since it reads the new mWidth.
    ScrollToCursor(false);
}

void EditWidget::GotFocus()
{
    Widget::GotFocus();
    // Shows the cursor at once and for a full blink period.
    mShowingCursor = true;
    mBlinkAcc = 0;
    MarkDirty();
}

void EditWidget::LostFocus()
{
    Widget::LostFocus();
    mShowingCursor = false;
    MarkDirty();
}

void EditWidget::KeyChar(char c)
{
    // Key code 0 matches none of the KEY_ values, so a full stop (46) is not taken for Delete.
    HandleKey(0, c);
}

void EditWidget::KeyDown(int keyCode)
{
    // Letter keys 'A'-'Y' arrive as characters through KeyChar.
    if ((keyCode < 65 || keyCode > 89) && (mEditListener == nullptr || mEditListener->AllowKey(mId, keyCode)))
        HandleKey(keyCode, 0);
    // Also reached when the listener refused the key; the refusal stops the edit alone.
    Widget::KeyDown(keyCode);
}

void EditWidget::MouseEnter()
{
    SetHostCursor(this, 3);
}

void EditWidget::MouseLeave()
{
    SetHostCursor(this, 0);
}

void EditWidget::MouseDown(int x, int y, int clickCount)
{
    Widget::MouseDown(x, y, clickCount);
    mHilitePos = -1;
    mCursorPos = CharIndexAt(x, y);
    const int length = static_cast<int>(mString.size());
    // A double click in "one two" at index 5 moves the anchor to 4 and the cursor to 7, selecting
    // "two". Past the last character there is no word to take.
    if (clickCount > 1 && mCursorPos < length) {
        // The word around the point: back to its first character, the cursor after it.
        mHilitePos = mCursorPos;
        while (mHilitePos > 0 && IsWordChar(mString[mHilitePos - 1]))
            mHilitePos--;
        while (mCursorPos < length - 1 && IsWordChar(mString[mCursorPos + 1]))
            mCursorPos++;
        if (mCursorPos < length)
            mCursorPos++;
    }
    MarkDirty();
    ScrollToCursor(false);
}

void EditWidget::MouseUp(int x, int y, int clickCount)
{
    Widget::MouseUp(x, y, clickCount);
    // A drag that returned to its start leaves an empty selection. If it stayed, the next plain
    // arrow key would collapse it instead of moving the cursor.
    if (mHilitePos == mCursorPos)
        mHilitePos = -1;
}

void EditWidget::MouseDrag(int x, int y)
{
    // The first drag step anchors at the pressed character. After a double click the anchor is
    // already the start of the word, so dragging extends from there.
    if (mHilitePos == -1)
        mHilitePos = mCursorPos;
    mCursorPos = CharIndexAt(x, y);
    MarkDirty();
    ScrollToCursor(false);
}

}  // namespace Kite
