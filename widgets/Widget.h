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

class Widget : public WidgetContainer
{
public:
    Widget();
    ~Widget() override;

    void Update() override;

    virtual void OrderChanged();
    virtual void SetVisible(bool visible);
    virtual void SetColorsRGBA(const int colors[][4], int count);
    virtual void SetColorsRGB(const int colors[][3], int count);
    virtual void SetColor(int index, const Color& color);
    virtual Color GetColorOr(int index, const Color& defaultColor);
    // The entry, or a shared opaque black when index is beyond the table.
    virtual const Color& GetColor(int index);
    virtual void SetDisabled(bool disabled);
    virtual void ShowHandCursor(bool show);
    virtual void ResizeToRect(const Rect& rect);
    virtual void Resize(int x, int y, int width, int height);
    virtual void Move(int x, int y);
    virtual void LocalToScreen(int x, int y, int* screenX, int* screenY);
    virtual void ScreenToLocal(int x, int y, int* localX, int* localY);
    virtual bool WantsFocus();
    virtual void DrawOverlay(Graphics* g);
    virtual void GotFocus();
    virtual void LostFocus();
    virtual void KeyChar(char c);
    virtual void KeyDown(int keyCode);
    virtual void KeyUp(int keyCode);
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void MouseMove(int x, int y);
    // button: 0 left, 1 right, 2 middle; clickCount: 1 single, 2 double.
    virtual void MouseDownButton(int x, int y, int button, int clickCount);
    // clickCount: 1, 2 left; negative right; 3 middle.
    virtual void MouseDown(int x, int y, int clickCount);
    virtual void MouseUpButton(int x, int y, int button, int clickCount);
    virtual void MouseUp(int x, int y, int clickCount);
    virtual void MouseUpAt(int x, int y);
    virtual void MouseDrag(int x, int y);
    virtual void MouseWheel(int delta);
    // (x, y) local; false lets the mouse through this widget.
    virtual bool IsPointVisible(int x, int y);
    // y is the baseline. Return the rectangle covered (ascent above y, font height).
    virtual Rect WriteCenteredLineShadowed(Graphics* g, int y, const std::string& text, const Color& color,
                                           const Color& shadowColor, int shadowX = 1, int shadowY = 1);
    virtual Rect WriteCenteredLine(Graphics* g, int y, const std::string& text);
    // Graphics::WriteString / WriteWordWrapped with colour escapes in force.
    virtual int WriteString(Graphics* g, const std::string& text, int x, int y, int width = -1, int justification = -1,
                            bool draw = true, int first = 0, int length = -1);
    virtual int WriteWordWrapped(Graphics* g, const Rect& rect, const std::string& text, int lineSpacing,
                                 int justification);
    virtual int GetWordWrappedHeight(Graphics* g, int width, const std::string& text, int lineSpacing);
    // Decimal digits of n; 1 for every n below 10.
    virtual int GetNumDigits(int n);
    // Draws n from a strip of the digits 0..9 side by side; a negative n draws nothing.
    virtual int WriteNumberFromStrip(Graphics* g, int n, int x, int y, Image* strip, int spacing);
    // (x, y) in the parent's coordinates.
    virtual bool Contains(int x, int y);
    virtual Rect GetInsetRect();

    // Places this widget by the LAY_* bits relative to ref (a sibling, or the parent,
    // whose position then counts as 0, 0), then resizes it.
    void Layout(int layoutFlags, WidgetContainer* ref, int left = 0, int top = 0, int width = 0, int height = 0);

    // Colour escapes in WriteString / WriteWordWrapped; on for every widget.
    static bool mWriteColoredString;

    bool mVisible = true;
    bool mMouseVisible = true;
    bool mDisabled = false;
    bool mHasFocus = false;
    bool mIsDown = false;
    bool mIsOver = false;
    bool mHasTransparencies = false;
    std::vector<Color> mColors;
    Insets mMouseInsets;
    bool mDoFinger = false;
    Widget* mTabPrev = nullptr;
    Widget* mTabNext = nullptr;
};

}  // namespace Kite
