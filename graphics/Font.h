#pragma once
// The text interface: four metrics, measuring and drawing one line of text at a baseline.
// ImageFont (layered glyph pictures) and SysFont (GDI) implement it; callers hold fonts
// as Font pointers and copy them with Duplicate. Every metric and width is in pixels of
// the destination image. A font kind fills the metrics when it is made; an ImageFont
// fills them again at the first measuring or drawing after its size, scale or tags
// changed. One thread at a time uses a font object.

#include "core/Color.h"
#include "core/Rect.h"

#include <string>

namespace Kite {

class Graphics;

class Font
{
public:
    // All four metrics 0.
    Font() {}
    // Copies the four metrics.
    Font(const Font& other) = default;
    virtual ~Font() {}

    // From the top of a line down to the baseline.
    virtual int GetAscent() { return mAscent; }
    // The empty rows at the top of the ascent, above the tallest glyph. Text set below a
    // top edge puts its first baseline GetAscent() - GetAscentPadding() under it
    // (Graphics::WriteWordWrapped, the dialogs' headers). 0 for a system font and for a
    // font without layers; an ImageFont takes the smallest of its layers' values.
    virtual int GetAscentPadding() { return mAscentPadding; }
    // Below the baseline: GetHeight() - GetAscent() (negative when the ascent is the larger).
    virtual int GetDescent() { return mHeight - mAscent; }
    // The line's height, top to bottom.
    virtual int GetHeight() { return mHeight; }
    // Added to the height to step from one line to the next; negative sets lines closer,
    // into each other. 0 for a system font; an ImageFont takes the largest of its
    // layers' values.
    virtual int GetLineSpacingOffset() { return mLineSpacingOffset; }
    // From one baseline to the next: GetHeight() + GetLineSpacingOffset().
    virtual int GetLineSpacing() { return mHeight + mLineSpacingOffset; }
    // The pen advance of the text written on one line (no line breaks), kerning
    // included; 0 for an empty text. Base: 0.
    virtual int StringWidth(const std::string& text)
    {
        (void)text;
        return 0;
    }
    // The advance of the one character. Base: StringWidth of the one-character text.
    virtual int CharWidth(char c) { return StringWidth(std::string(1, c)); }
    // The advance of c after previous (0: c starts the text), with the kerning of the
    // pair (an ImageFont's StringWidth is the sum of these over the text). Base:
    // CharWidth(c), previous ignored.
    virtual int CharWidthKerned(char c, char previous)
    {
        (void)previous;
        return CharWidth(c);
    }
    // Draws the text on one line in the colour. x is the left end of the text and y its
    // baseline, before the context's translation; clip is the context's clip rectangle
    // (an ImageFont leaves clipping to the context). Base: draws nothing.
    virtual void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip)
    {
        (void)g;
        (void)x;
        (void)y;
        (void)text;
        (void)color;
        (void)clip;
    }
    // A new font of the same kind, description and metrics; the caller owns it.
    virtual Font* Duplicate() = 0;

    int mAscent = 0;             // GetAscent
    int mAscentPadding = 0;      // GetAscentPadding
    int mHeight = 0;             // GetHeight
    int mLineSpacingOffset = 0;  // GetLineSpacingOffset
};

}  // namespace Kite
