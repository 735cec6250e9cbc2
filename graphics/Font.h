#pragma once
// The text interface: four metrics, measuring and drawing one line of text at a baseline.

#include "core/Color.h"
#include "core/Rect.h"

#include <string>

namespace Kite {

class Graphics;

class Font
{
public:
    Font() {}
    Font(const Font& other) = default;
    virtual ~Font() {}

    virtual int GetAscent() { return mAscent; }
    virtual int GetAscentPadding() { return mAscentPadding; }
    virtual int GetDescent() { return mHeight - mAscent; }
    virtual int GetHeight() { return mHeight; }
    virtual int GetLineSpacingOffset() { return mLineSpacingOffset; }
    virtual int GetLineSpacing() { return mHeight + mLineSpacingOffset; }
    virtual int StringWidth(const std::string& text)
    {
        (void)text;
        return 0;
    }
    virtual int CharWidth(char c) { return StringWidth(std::string(1, c)); }
    virtual int CharWidthKerned(char c, char previous)
    {
        (void)previous;
        return CharWidth(c);
    }
    // x is the left end of the text and y its baseline, before the context's translation.
    virtual void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip)
    {
        (void)g;
        (void)x;
        (void)y;
        (void)text;
        (void)color;
        (void)clip;
    }
    virtual Font* Duplicate() = 0;

    int mAscent = 0;
    int mAscentPadding = 0;
    int mHeight = 0;
    int mLineSpacingOffset = 0;
};

}  // namespace Kite
