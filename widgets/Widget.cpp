/*
 * Supplies what a widget does until a subclass overrides it: geometry, visibility, colours, focus,
 * input hooks, text drawing and layout. ResizeToRect, Move and Layout all end in Resize, which
 * marks both the old and the new area dirty. Showing, hiding and resizing also ask the manager, if
 * there is one, to recheck the mouse. Presses and releases arrive with a coded click count, which
 * MouseDown and MouseUp split into button and clicks before calling the per-button hooks.
 */
#include "widgets/Widget.h"

#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/WidgetHost.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace Kite {

bool Widget::mWriteColoredString = true;

namespace {

const Color kOpaqueBlack(0, 0, 0, 255);

// Click count to button index (0 left, 1 right, 2 middle) and number of clicks.
void DecodeClicks(int clickCount, int* button, int* clicks)
{
    // 3 has to be tested first, since it means one middle click and not three left ones. A count
    // of -2 is two right clicks.
    if (clickCount == 3) {
        *button = 2;
        *clicks = 1;
    } else if (clickCount < 0) {
        *button = 1;
        *clicks = -clickCount;
    } else {
        *button = 0;
        *clicks = clickCount;
    }
}

// Swaps the context's colour-escape setting for the widgets' one while a call runs.
class ScopedColoredText
{
public:
    explicit ScopedColoredText(Graphics* g) : mG(g), mSaved(g->mWriteColoredString)
    {
        g->mWriteColoredString = Widget::mWriteColoredString;
    }
    // Restoring in the destructor covers every way out of the call, an exception included. The
    // context must outlive this object.
    ~ScopedColoredText() { mG->mWriteColoredString = mSaved; }

private:
    Graphics* mG;
    bool mSaved;
};

}  // namespace

Widget::Widget()
{}

Widget::~Widget()
{}

void Widget::Update()
{
    WidgetContainer::Update();
}

void Widget::OrderChanged()
{}

void Widget::SetVisible(bool visible)
{
    if (mVisible == visible)
        return;
    mVisible = visible;
    if (visible) {
        // The draw pass skips hidden widgets, so a widget may still carry the dirty flag of
        // a change made before it was hidden; that flag would stop the marking at once.
        mDirty = false;
        MarkDirty();
    } else {
        MarkDirtyFull();
    }
    if (mWidgetManager != nullptr)
        mWidgetManager->RecheckMouse();
}

void Widget::SetColorsRGBA(const int colors[][4], int count)
{
    // Clearing first keeps colours of a longer earlier table from surviving; indexes past the new
    // count are then treated as unset.
    mColors.clear();
    for (int i = 0; i < count; i++)
        SetColor(i, Color(colors[i][0], colors[i][1], colors[i][2], colors[i][3]));
    MarkDirty();
}

void Widget::SetColorsRGB(const int colors[][3], int count)
{
    mColors.clear();
    for (int i = 0; i < count; i++)
        SetColor(i, Color(colors[i][0], colors[i][1], colors[i][2]));
    MarkDirty();
}

void Widget::SetColor(int index, const Color& color)
{
    if (index < 0)
        return;
    if (static_cast<size_t>(index) >= mColors.size())
        mColors.resize(index + 1, kOpaqueBlack);
    mColors[index] = color;
    MarkDirty();
}

Color Widget::GetColorOr(int index, const Color& defaultColor)
{
    if (index < 0 || static_cast<size_t>(index) >= mColors.size())
        return defaultColor;
    return mColors[index];
}

// The reference points into the table, so it must not be kept across SetColor or a call that
// replaces the colours.
const Color& Widget::GetColor(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= mColors.size())
        return kOpaqueBlack;
    return mColors[index];
}

void Widget::SetDisabled(bool disabled)
{
    if (mDisabled == disabled)
        return;
    mDisabled = disabled;
    if (disabled && mWidgetManager != nullptr)
        mWidgetManager->WidgetGone(this);
    MarkDirty();
    // A widget enabled under a resting pointer is tracked at once instead of waiting for the next
    // mouse move.
    if (!disabled && mWidgetManager != nullptr && Contains(mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY))
        mWidgetManager->TrackMouse(mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY);
}

void Widget::ShowHandCursor(bool show)
{
    if (mWidgetManager != nullptr && mWidgetManager->mHost != nullptr)
        mWidgetManager->mHost->SetCursor(show ? 1 : 0);
}

void Widget::ResizeToRect(const Rect& rect)
{
    Resize(rect.mX, rect.mY, rect.mWidth, rect.mHeight);
}

void Widget::Resize(int x, int y, int width, int height)
{
    if (mX == x && mY == y && mWidth == width && mHeight == height)
        return;
    // The old area has to be marked while the fields still describe it.
    MarkDirtyFull();
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
    // Marking the old area has set the dirty flag, which would stop the marking of the new
    // area at once: widgets above the new area (or below it, with alpha) would be missed.
    mDirty = false;
    MarkDirty();
    if (mWidgetManager != nullptr)
        mWidgetManager->RecheckMouse();
}

void Widget::Move(int x, int y)
{
    // Going through Resize means a subclass that overrides it sees moves too.
    Resize(x, y, mWidth, mHeight);
}

void Widget::LocalToScreen(int x, int y, int* screenX, int* screenY)
{
    // The walk starts at the widget itself, so its own position counts: local x 5 in a widget at
    // 10 inside a parent at 100 gives 115.
    for (WidgetContainer* node = this; node != nullptr; node = node->mParent) {
        x += node->mX;
        y += node->mY;
    }
    *screenX = x;
    *screenY = y;
}

void Widget::ScreenToLocal(int x, int y, int* localX, int* localY)
{
    // Undoes LocalToScreen by taking off the same offsets.
    for (WidgetContainer* node = this; node != nullptr; node = node->mParent) {
        x -= node->mX;
        y -= node->mY;
    }
    *localX = x;
    *localY = y;
}

bool Widget::WantsFocus()
{
    return false;
}

void Widget::DrawOverlay(Graphics* g)
{
    (void)g;
}

void Widget::GotFocus()
{
    // An override has to call this or set the flag itself, or mHasFocus goes stale. The same holds
    // for LostFocus.
    mHasFocus = true;
}

void Widget::LostFocus()
{
    mHasFocus = false;
}

void Widget::KeyChar(char c)
{
    (void)c;
}

void Widget::KeyDown(int keyCode)
{
    if (keyCode != KEYCODE_TAB || mWidgetManager == nullptr)
        return;
    // Tab follows the forward link and Shift with Tab the backward one. A null link leaves the
    // focus where it is.
    Widget* next = mWidgetManager->IsKeyDown(KEYCODE_SHIFT) ? mTabPrev : mTabNext;
    if (next != nullptr)
        mWidgetManager->SetFocus(next);
}

void Widget::KeyUp(int keyCode)
{
    (void)keyCode;
}

void Widget::MouseEnter()
{}

void Widget::MouseLeave()
{}

void Widget::MouseMove(int x, int y)
{
    (void)x;
    (void)y;
}

void Widget::MouseDownButton(int x, int y, int button, int clickCount)
{
    (void)x;
    (void)y;
    (void)button;
    (void)clickCount;
}

// MouseDownButton is reached through here, so a subclass that replaces MouseDown without calling
// this, as Slider does, gets no such call from it.
void Widget::MouseDown(int x, int y, int clickCount)
{
    int button, clicks;
    DecodeClicks(clickCount, &button, &clicks);
    MouseDownButton(x, y, button, clicks);
}

void Widget::MouseUpButton(int x, int y, int button, int clickCount)
{
    (void)x;
    (void)y;
    (void)button;
    (void)clickCount;
}

void Widget::MouseUp(int x, int y, int clickCount)
{
    // MouseUpAt runs first and for every button, so a subclass can end a drag there without
    // decoding the click count.
    MouseUpAt(x, y);
    int button, clicks;
    DecodeClicks(clickCount, &button, &clicks);
    MouseUpButton(x, y, button, clicks);
}

void Widget::MouseUpAt(int x, int y)
{
    (void)x;
    (void)y;
}

void Widget::MouseDrag(int x, int y)
{
    (void)x;
    (void)y;
}

void Widget::MouseWheel(int delta)
{
    (void)delta;
}

bool Widget::IsPointVisible(int x, int y)
{
    (void)x;
    (void)y;
    return true;
}

Rect Widget::WriteCenteredLineShadowed(Graphics* g, int y, const std::string& text, const Color& color,
                                       const Color& shadowColor, int shadowX, int shadowY)
{
    Font* font = g->GetFont();
    if (font == nullptr)
        return Rect();
    int textWidth = font->StringWidth(text);
    int x = (mWidth - textWidth) / 2;
    // The shadow is drawn first so the text lies over it. The context is left with the text
    // colour.
    g->SetColor(shadowColor);
    g->DrawString(text, x + shadowX, y + shadowY);
    g->SetColor(color);
    g->DrawString(text, x, y);
    // y is the baseline, so the top lies one ascent above it. The rectangle covers text and
    // shadow: in a widget 100 wide, a text of 40 starts at 30, and a shadowX of -2 gives left 28
    // and width 42.
    return Rect(x + std::min(shadowX, 0), y + std::min(shadowY, 0) - font->GetAscent(), textWidth + std::abs(shadowX),
                font->GetHeight() + std::abs(shadowY));
}

Rect Widget::WriteCenteredLine(Graphics* g, int y, const std::string& text)
{
    Font* font = g->GetFont();
    if (font == nullptr)
        return Rect();
    int textWidth = font->StringWidth(text);
    int x = (mWidth - textWidth) / 2;
    g->DrawString(text, x, y);
    return Rect(x, y - font->GetAscent(), textWidth, font->GetHeight());
}

int Widget::WriteString(Graphics* g, const std::string& text, int x, int y, int width, int justification, bool draw,
                        int first, int length)
{
    ScopedColoredText colored(g);
    return g->WriteString(text, x, y, width, justification, draw, first, length);
}

int Widget::WriteWordWrapped(Graphics* g, const Rect& rect, const std::string& text, int lineSpacing, int justification)
{
    ScopedColoredText colored(g);
    return g->WriteWordWrapped(rect, text, lineSpacing, justification);
}

int Widget::GetWordWrappedHeight(Graphics* g, int width, const std::string& text, int lineSpacing)
{
    return g->GetWordWrappedHeight(width, text, lineSpacing);
}

namespace {

int DigitCount(int64_t n)
{
    int digits = 1;
    // The limit is 64 bits wide because for the largest int it must reach 10000000000. Zero and
    // negative numbers count as one digit.
    for (int64_t limit = 10; n >= limit; limit *= 10)
        digits++;
    return digits;
}

}  // namespace

int Widget::GetNumDigits(int n)
{
    return DigitCount(n);
}

int Widget::WriteNumberFromStrip(Graphics* g, int n, int x, int y, Image* strip, int spacing)
{
    if (n < 0 || strip == nullptr)
        return 0;
    // The strip holds the digits 0 to 9 side by side in cells of equal width.
    int digitWidth = strip->GetWidth() / 10;
    int64_t divisor = 1;
    // Starts one power above the leading digit, since the loop divides before use: 305 starts at
    // 1000 and yields 3, 0 and 5.
    for (int k = DigitCount(n); k > 0; k--)
        divisor *= 10;
    int offset = 0;
    while (divisor > 1) {
        divisor /= 10;
        int digit = static_cast<int>((n / divisor) % 10);
        Graphics* cell = g->Create();
        cell->ClipRect(x + offset, y, digitWidth, strip->GetHeight());
        // The whole strip is shifted left until the wanted digit lies in the clipped cell: with
        // digits 12 wide, a 3 is drawn 36 to the left.
        cell->DrawImage(strip, x + offset - digit * digitWidth, y);
        // Each cell gets its own context so that the clips do not add up, and it has to be deleted
        // here.
        delete cell;
        offset += digitWidth + spacing;
    }
    return 0;
}

bool Widget::Contains(int x, int y)
{
    // The right and bottom edges are outside: x 10 with width 5 holds 10 to 14. The point is in
    // the same coordinates as mX and mY.
    return x >= mX && x < mX + mWidth && y >= mY && y < mY + mHeight;
}

Rect Widget::GetInsetRect()
{
    // Left and top insets both move the corner and shrink the size: x 10, width 100 and insets of
    // 5 and 3 give x 15 and width 92.
    return Rect(mX + mMouseInsets.mLeft, mY + mMouseInsets.mTop, mWidth - mMouseInsets.mLeft - mMouseInsets.mRight,
                mHeight - mMouseInsets.mTop - mMouseInsets.mBottom);
}

void Widget::Layout(int layoutFlags, WidgetContainer* ref, int left, int top, int width, int height)
{
    int refX = ref->mX;
    int refY = ref->mY;
    // Child positions count from the parent's corner, so a parent used as reference sits at 0, 0.
    // Another reference is taken to share this widget's parent.
    if (ref == mParent) {
        refX = 0;
        refY = 0;
    }
    int refWidth = ref->mWidth;
    int refHeight = ref->mHeight;
    int refRight = refX + refWidth;
    int refBottom = refY + refHeight;

    int x = mX, y = mY, w = mWidth, h = mHeight;
    // Flags apply from the lowest bit up, however the caller combined them, and each step reads
    // what the earlier ones left in x, y, w and h. A step that uses w or h therefore sees only
    // sizes set by lower bits.
    for (int bit = 1; bit <= LAY_VCenter; bit <<= 1) {
        if (!(layoutFlags & bit))
            continue;
        switch (bit) {
        case LAY_SetWidthFromRef:
            // Here width is added to the reference's width, while LAY_SetWidth takes it as the
            // size itself. The heights work alike.
            w = refWidth + width;
            break;
        case LAY_SetHeightFromRef:
            h = refHeight + height;
            break;
        case LAY_SetLeft:
            x = left;
            break;
        case LAY_SetTop:
            y = top;
            break;
        case LAY_SetWidth:
            w = width;
            break;
        case LAY_SetHeight:
            h = height;
            break;
        case LAY_Above:
            // The bottom edge meets the reference's top, moved by top: refY 50, h 20 and top -4
            // give 26.
            y = refY - h + top;
            break;
        case LAY_Below:
            y = refBottom + top;
            break;
        case LAY_Right:
            x = refRight + left;
            break;
        case LAY_Left:
            x = refX - w + left;
            break;
        case LAY_SameLeft:
            x = refX + left;
            break;
        case LAY_SameRight:
            x = refRight - w + left;
            break;
        case LAY_SameTop:
            y = refY + top;
            break;
        case LAY_SameBottom:
            y = refBottom - h + top;
            break;
        case LAY_GrowToRight:
            // x stays and the right edge stretches to the reference's: refRight 200, x 30 and
            // width -5 give 165.
            w = refRight - x + width;
            break;
        case LAY_GrowToLeft:
            // The right edge goes to the reference's left edge, with x kept: refX 100 and x 20
            // give 80 for width 0.
            w = refX - x + width;
            break;
        case LAY_GrowToTop:
            h = refY - y + height;
            break;
        case LAY_GrowToBottom:
            h = refBottom - y + height;
            break;
        case LAY_HCenter:
            // Centres with the current w: a reference at 0 of width 200 and a w of 50 give 75, and
            // left shifts the result.
            x = refX + (refWidth - w) / 2 + left;
            break;
        case LAY_VCenter:
            y = refY + (refHeight - h) / 2 + top;
            break;
        default:
            break;
        }
    }
    // One call with the final rectangle, so the steps in between are not marked dirty and an
    // unchanged result costs nothing.
    Resize(x, y, w, h);
}

}  // namespace Kite
