#pragma once
// The base of every visible element: boards, dialogs and controls. Adds to the tree
// node visibility, the disabled and focus states, the pressed and hovered states kept
// by the manager, a colour table, hit insets, the Tab focus chain, empty input
// handlers and helpers for drawing text and digit strips.

#include "core/Color.h"
#include "core/Rect.h"
#include "widgets/WidgetContainer.h"

#include <string>
#include <vector>

namespace Kite {

class Graphics;
class Image;

// Bits of Widget::Layout, applied in increasing order.
enum {
    LAY_SetWidthFromRef = 0x1,   // w = r.width + width
    LAY_SetHeightFromRef = 0x2,  // h = r.height + height
    LAY_SetLeft = 0x10,          // x = left
    LAY_SetTop = 0x20,           // y = top
    LAY_SetWidth = 0x40,         // w = width
    LAY_SetHeight = 0x80,        // h = height
    LAY_Above = 0x100,           // y = r.y - h + top
    LAY_Below = 0x200,           // y = r.bottom + top
    LAY_Right = 0x400,           // x = r.right + left
    LAY_Left = 0x800,            // x = r.x - w + left
    LAY_SameLeft = 0x1000,       // x = r.x + left
    LAY_SameRight = 0x2000,      // x = r.right - w + left
    LAY_SameTop = 0x4000,        // y = r.y + top
    LAY_SameBottom = 0x8000,     // y = r.bottom - h + top
    LAY_GrowToRight = 0x10000,   // w = r.right - x + width
    LAY_GrowToLeft = 0x20000,    // w = r.x - x + width
    LAY_GrowToTop = 0x40000,     // h = r.y - y + height
    LAY_GrowToBottom = 0x80000,  // h = r.bottom - y + height
    LAY_HCenter = 0x100000,      // x = r.x + (r.width - w) / 2 + left
    LAY_VCenter = 0x200000,      // y = r.y + (r.height - h) / 2 + top
};

// Contents: life and update | visibility, state and colours | position and size | focus |
// input handlers | hit tests | text and digit helpers | layout | fields.
// Every operation runs on the main thread, called by the widget manager or by the
// widget's owner. The input handlers are empty in the base (Tab moves the focus); a
// control overrides those it needs. Coordinates are local to the widget unless a note
// says otherwise.
class Widget : public WidgetContainer
{
public:
    Widget();
    ~Widget() override;

    // ---- Life and update ----
    // Once per fixed update while the widget is in the manager's tree: updates the children.
    void Update() override;
    // Called after the widget's place among its siblings changed (empty in the base).
    virtual void OrderChanged();

    // ---- Visibility, state and colours ----
    // Shows or hides the widget, marks the area to redraw and lets the manager find the
    // widget under the mouse again. Nothing when unchanged.
    virtual void SetVisible(bool visible);
    // Replaces the colour table with count entries (red, green, blue[, alpha]).
    virtual void SetColorsRGBA(const int colors[][4], int count);
    virtual void SetColorsRGB(const int colors[][3], int count);
    // Sets one entry, growing the table with opaque black; a negative index does nothing.
    virtual void SetColor(int index, const Color& color);
    // The entry, or defaultColor when index is outside the table.
    virtual Color GetColorOr(int index, const Color& defaultColor);
    // The entry, or a shared opaque black when index is beyond the table.
    virtual const Color& GetColor(int index);
    // Disables or enables the widget. Disabling takes the mouse, focus and press away
    // from it; enabling under the mouse makes it hovered again. Nothing when unchanged.
    virtual void SetDisabled(bool disabled);
    // Asks the host for the hand cursor (true) or the pointer (false).
    virtual void ShowHandCursor(bool show);

    // ---- Position and size (in the parent's coordinates) ----
    virtual void ResizeToRect(const Rect& rect);
    // Moves and sizes the widget, marking both the old and the new area to redraw; nothing
    // when unchanged.
    virtual void Resize(int x, int y, int width, int height);
    virtual void Move(int x, int y);
    // Local point to the coordinates of the tree's root, and back.
    virtual void LocalToScreen(int x, int y, int* screenX, int* screenY);
    virtual void ScreenToLocal(int x, int y, int* localX, int* localY);

    // ---- Focus ----
    // True when a click should give this widget the keyboard focus (false in the base).
    virtual bool WantsFocus();
    // Drawn after the widget and its children, over them (empty in the base).
    virtual void DrawOverlay(Graphics* g);
    // The manager gives or takes the focus; the base keeps mHasFocus.
    virtual void GotFocus();
    virtual void LostFocus();

    // ---- Input handlers (the manager calls them on the widget under the mouse or with
    // the focus) ----
    // A typed character.
    virtual void KeyChar(char c);
    // A key went down: Tab moves the focus to mTabNext (Shift+Tab to mTabPrev).
    virtual void KeyDown(int keyCode);
    virtual void KeyUp(int keyCode);
    // The mouse came over / left the widget.
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void MouseMove(int x, int y);
    // button: 0 left, 1 right, 2 middle; clickCount: 1 single, 2 double.
    virtual void MouseDownButton(int x, int y, int button, int clickCount);
    // clickCount: 1, 2 left; negative right; 3 middle. The base decodes it and calls
    // MouseDownButton.
    virtual void MouseDown(int x, int y, int clickCount);
    virtual void MouseUpButton(int x, int y, int button, int clickCount);
    // The base calls MouseUpAt, then MouseUpButton with the decoded click count.
    virtual void MouseUp(int x, int y, int clickCount);
    // The button went up at (x, y), whichever button it was.
    virtual void MouseUpAt(int x, int y);
    // The mouse moved with a button held after a press on this widget.
    virtual void MouseDrag(int x, int y);
    // Wheel turned by delta notches (positive away from the player).
    virtual void MouseWheel(int delta);

    // ---- Hit tests ----
    // (x, y) local; false lets the mouse through this widget.
    virtual bool IsPointVisible(int x, int y);
    // (x, y) in the parent's coordinates: inside the widget's rectangle.
    virtual bool Contains(int x, int y);
    // The rectangle that takes the mouse: the widget's shrunk by mMouseInsets (parent's
    // coordinates).
    virtual Rect GetInsetRect();

    // ---- Text and digit helpers (need the context's font; without one they draw
    // nothing and return an empty rectangle or 0) ----
    // y is the baseline. Return the rectangle covered (ascent above y, font height).
    virtual Rect WriteCenteredLineShadowed(Graphics* g, int y, const std::string& text, const Color& color,
                                           const Color& shadowColor, int shadowX = 1, int shadowY = 1);
    // One line centred across the widget in the context's colour; the rectangle covered.
    virtual Rect WriteCenteredLine(Graphics* g, int y, const std::string& text);
    // Graphics::WriteString / WriteWordWrapped with colour escapes in force.
    virtual int WriteString(Graphics* g, const std::string& text, int x, int y, int width = -1, int justification = -1,
                            bool draw = true, int first = 0, int length = -1);
    virtual int WriteWordWrapped(Graphics* g, const Rect& rect, const std::string& text, int lineSpacing,
                                 int justification);
    // Graphics::GetWordWrappedHeight: the height the text would take at this width.
    virtual int GetWordWrappedHeight(Graphics* g, int width, const std::string& text, int lineSpacing);
    // Decimal digits of n; 1 for every n below 10.
    virtual int GetNumDigits(int n);
    // Draws n from a strip of the digits 0..9 side by side; a negative n draws nothing.
    // Returns 0.
    virtual int WriteNumberFromStrip(Graphics* g, int n, int x, int y, Image* strip, int spacing);

    // ---- Layout ----
    // Places this widget by the LAY_* bits relative to ref (a sibling, or the parent,
    // whose position then counts as 0, 0), then resizes it.
    void Layout(int layoutFlags, WidgetContainer* ref, int left = 0, int top = 0, int width = 0, int height = 0);

    // ---- Fields ----
    // Colour escapes in WriteString / WriteWordWrapped; on for every widget.
    static bool mWriteColoredString;

    bool mVisible = true;       // drawn and hit-tested; see SetVisible
    bool mMouseVisible = true;  // false: the mouse passes through to what lies below
    bool mDisabled = false;     // takes no input; see SetDisabled
    bool mHasFocus = false;     // has the keyboard focus (kept by GotFocus / LostFocus)
    bool mIsDown = false;       // pressed: set by the manager between press and release
    bool mIsOver = false;       // under the mouse: set by the manager
    // Draws with holes or alpha although its images say otherwise: the widgets below it
    // are always redrawn with it.
    bool mHasTransparencies = false;
    std::vector<Color> mColors;  // the colour table of the control's look (see SetColor)
    Insets mMouseInsets;         // shrinks the rectangle that takes the mouse
    bool mDoFinger = false;      // the hand cursor shows while the mouse is over it
    // The Tab focus chain; null ends it. Not owned.
    Widget* mTabPrev = nullptr;
    Widget* mTabNext = nullptr;
};

}  // namespace Kite
