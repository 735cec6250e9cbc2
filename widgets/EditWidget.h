#pragma once
// A one-line text entry field: a blinking cursor, a selection made with Shift, the mouse
// or a double click, clipboard cut, copy and paste through the application, a one-step
// undo that groups runs of typing, Ctrl word moves, a password character, and limits on
// the number of characters and on the text's width in one or several fonts. Its
// EditListener may refuse keys, characters and whole texts and is told about Enter.

#include "widgets/Widget.h"

#include <memory>
#include <string>
#include <vector>

namespace Kite {

class EditListener;
class Font;

class EditWidget : public Widget
{
public:
    // listener may be null (everything allowed).
    EditWidget(int id, EditListener* listener);
    ~EditWidget() override;

    // One key press (keyCode, 0) or typed character (0, c): moves, edits, the clipboard
    // (Ctrl+C 3, Ctrl+X 24, Ctrl+V 22) and undo (Ctrl+Z 26), then the limits, the
    // listener's AllowText and the undo record.
    virtual void HandleKey(int keyCode, char c);
    // Keeps a duplicate of font; the width limits are replaced by one in a duplicate of
    // widthLimitFont (when given) at the field's max width.
    virtual void SetFont(Font* font, Font* widthLimitFont = nullptr);
    // Puts the cursor at the end with the whole text selected; the view starts at the
    // first character when fromStart is set, else it scrolls to the cursor.
    virtual void SetText(const std::string& text, bool fromStart = true);
    // 'A'-'Z', 'a'-'z', '0'-'9' and '_'.
    virtual bool IsWordChar(char c);
    // The character index for a local point. A point left of the middle of the first
    // shown character gives 0, also when the view is scrolled.
    virtual int CharIndexAt(int x, int y);
    // Moves the first shown character until the cursor is in view: by 10 with bigSteps,
    // else by 1.
    virtual void ScrollToCursor(bool bigSteps);

    // Marks the whole area below when the background is not opaque.
    void MarkDirty() override;
    // Cursor blink while the field has the focus.
    void Update() override;
    void Draw(Graphics* g) override;
    void Resize(int x, int y, int width, int height) override;
    bool WantsFocus() override { return true; }
    void GotFocus() override;
    void LostFocus() override;
    void KeyChar(char c) override;
    // Codes 65-89 are left to KeyChar; all go on to the Tab focus chain.
    void KeyDown(int keyCode) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;
    void MouseDrag(int x, int y) override;

    // Adds a limit on the text's width measured in a duplicate of font; a max width
    // below 1 stands for the field's max width.
    void AddWidthLimitFont(Font* font, int maxWidth = -1);
    // The text as shown: the password character repeated when one is set.
    const std::string& DisplayText();
    // Removes characters from the end until every width limit holds.
    void TrimToWidth();

    struct WidthCheck
    {
        std::unique_ptr<Font> mFont;
        int mWidth;
    };

    int mId;
    std::string mString;
    std::string mPasswordDisplayString;
    std::unique_ptr<Font> mFont;
    std::vector<WidthCheck> mWidthCheckList;
    EditListener* mEditListener;
    bool mShowingCursor = false;
    bool mDrawSelOverride = false;  // draws the selection and cursor also without the focus
    int mCursorPos = 0;
    int mHilitePos = -1;  // the selection's other end; -1 for none
    int mBlinkAcc = 0;
    int mBlinkDelay = 40;  // the cursor toggles when the counter exceeds it
    int mLeftPos = 0;      // first shown character
    int mMaxChars = -1;    // -1 for no limit
    int mMaxPixels = -1;   // below 1 for no limit
    char mPasswordChar = 0;
    std::string mUndoString;
    int mUndoCursor = 0;
    int mUndoHilitePos = 0;
    int mLastModifyIdx = 0;  // groups runs of typing and deleting into one undo step

private:
    // The fallback system font, created through the application when the field has none.
    void EnsureFont();
    // Width of the shown text's first n characters.
    int WidthTo(int n);
    bool HasSelection() const { return mHilitePos != -1 && mHilitePos != mCursorPos; }
    // Removes the selection and puts the cursor at its start.
    void DeleteSelection();
    void InsertAtCursor(const std::string& chars);
};

}  // namespace Kite
