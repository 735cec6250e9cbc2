/*
 * Wraps a GDI font handle that is made from a typeface and point size, measured through a window's
 * or the screen's device context, and drawn through a context borrowed from the target image. The
 * constructor fills in the height and ascent, and DrawString later needs that ascent to turn a
 * baseline into the top of the text cell. Every borrowed context gets its earlier font back before
 * it is returned, so the handle is not left selected when the destructor deletes it.
 */
#include "graphics/SysFont.h"

#include "graphics/GdiTarget.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace Kite {

SysFont::SysFont(HWND measureWindow, const std::string& face, int pointSize, int charset, bool bold, bool italic,
                 bool underline)
    : mWindow(measureWindow)
{
    HWND window = MeasureWindow();
    HDC dc = GetDC(window);
    // Negative: the height of the characters, not of the cell.
    const int height = -MulDiv(pointSize, GetDeviceCaps(dc, LOGPIXELSY), 72);
    // At 96 pixels per inch, 12 points give MulDiv(12, 96, 72) = 16, so the height asked for is
    // -16.
    mHFont = CreateFontA(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, underline, FALSE, charset, OUT_TT_PRECIS,
                         CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
    HGDIOBJ previous = SelectObject(dc, mHFont);
    TEXTMETRICA metrics;
    if (GetTextMetricsA(dc, &metrics)) {
        mHeight = metrics.tmHeight;
        mAscent = metrics.tmAscent;
    }
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
}

// The copy needs a handle of its own because each destructor deletes the one it holds. If the
// source has none, mHFont stays null.
SysFont::SysFont(const SysFont& other) : Font(other), mWindow(other.mWindow)
{
    LOGFONTA description;
    if (other.mHFont && GetObjectA(other.mHFont, sizeof(description), &description))
        mHFont = CreateFontIndirectA(&description);
}

SysFont::~SysFont()
{
    if (mHFont)
        DeleteObject(mHFont);
}

Font* SysFont::Duplicate()
{
    return new SysFont(*this);
}

HWND SysFont::MeasureWindow() const
{
    // A window re-created since (a screen mode switch) measures like the screen.
    return mWindow && IsWindow(mWindow) ? mWindow : nullptr;
}

int SysFont::StringWidth(const std::string& text)
{
    HWND window = MeasureWindow();
    HDC dc = GetDC(window);
    HGDIOBJ previous = SelectObject(dc, mHFont);
    RECT rect = {0, 0, 0, 0};
    // DT_CALCRECT makes the call size the rectangle without drawing, and as its left edge is 0,
    // the right edge is the width. DT_NOPREFIX makes an ampersand count as a character.
    DrawTextExA(dc, const_cast<char*>(text.c_str()), static_cast<int>(text.size()), &rect, DT_CALCRECT | DT_NOPREFIX,
                nullptr);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return rect.right;
}

void SysFont::DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip)
{
    GdiTarget* target = dynamic_cast<GdiTarget*>(g->GetDestImage());
    if (!target)
        return;
    HDC dc = target->TakeDC();
    if (!dc)
        return;
    HGDIOBJ previous = SelectObject(dc, mHFont);
    SetBkMode(dc, TRANSPARENT);
    // The clip is not moved by the graphics translation, whereas the text position below is.
    IntersectClipRect(dc, clip.mX, clip.mY, clip.mX + clip.mWidth, clip.mY + clip.mHeight);
    SetTextColor(dc, RGB(color.mRed, color.mGreen, color.mBlue));
    const int drawX = static_cast<int>(static_cast<double>(x) + g->mTransX);
    // With a baseline of 20, an ascent of 13 and no translation, the cell's top is 20 - 13 + 1 =
    // 8. The cast comes after the sum, so a fractional translation is cut off just once.
    const int drawY = static_cast<int>(static_cast<double>(y - mAscent + 1) + g->mTransY);
    TextOutA(dc, drawX, drawY, text.c_str(), static_cast<int>(text.size()));
    SelectObject(dc, previous);
    target->GiveBackDC(dc);
}

}  // namespace Kite
