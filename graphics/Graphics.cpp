/*
 * Draws on a destination image through a movable origin, a clip rectangle and a current colour,
 * font and draw mode. Shapes and images are translated first, then cut to the clip, which is held
 * in destination coordinates, or passed on with it. PushState and PopState save and restore that
 * state, while a temporary copy of the object serves to narrow the clip for a few calls. Text
 * builds up in layers: WriteWordWrapped chooses the line breaks, WriteString aligns a line and
 * follows its colour escapes, and DrawString hands each run to the font.
 */
#include "graphics/Graphics.h"

#include "graphics/Font.h"
#include "graphics/Image.h"

#include <algorithm>

namespace Kite {

namespace {

const Color kOpaqueWhite(255, 255, 255, 255);

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    // Any other character counts as 0, so a malformed colour escape still yields a colour.
    return 0;
}

}  // namespace

Image* Graphics::SharedEmptyImage()
{
    // Stands in for a missing destination so that mDestImage is never null after construction. It
    // is built on first use and shared by each Graphics made without an image.
    static Image empty;
    return &empty;
}

Graphics::Graphics(Image* destImage)
{
    mDestImage = destImage ? destImage : SharedEmptyImage();
    mClipRect = Rect(0, 0, mDestImage->GetWidth(), mDestImage->GetHeight());
}

// Copies the drawing state but not the stack of saved states, so PopState on the copy cannot reach
// states pushed on the original.
Graphics::Graphics(const Graphics& other) : GraphicsState(other)
{}

Graphics& Graphics::operator=(const Graphics& other)
{
    // The saved states of the target stay its own; only the current state is replaced.
    if (this != &other)
        static_cast<GraphicsState&>(*this) = other;
    return *this;
}

Graphics* Graphics::Create() const
{
    // The caller owns the new object.
    return new Graphics(*this);
}

void Graphics::PushState()
{
    mStateStack.push_back(*this);
}

void Graphics::PopState()
{
    // An unmatched PopState does nothing.
    if (mStateStack.empty())
        return;
    static_cast<GraphicsState&>(*this) = mStateStack.back();
    mStateStack.pop_back();
}

void Graphics::Translate(int dx, int dy)
{
    mTransX += dx;
    mTransY += dy;
}

void Graphics::ClipRect(int x, int y, int w, int h)
{
    // Intersecting means the clip can only shrink. To widen it again, restore a pushed state or do
    // the clipped drawing on a copy.
    mClipRect = mClipRect.Intersection(Rect(TransX(x), TransY(y), w, h));
}

const Color& Graphics::ImageColor() const
{
    return mColorizeImages ? mColor : kOpaqueWhite;
}

void Graphics::FillRect(int x, int y, int w, int h)
{
    if (mColor.GetAlpha() == 0)
        return;
    const Rect r = Rect(TransX(x), TransY(y), w, h).Intersection(mClipRect);
    if (r.mWidth <= 0 || r.mHeight <= 0)
        return;
    mDestImage->FillRect(r, mColor, mDrawMode);
}

void Graphics::DrawRect(int x, int y, int w, int h)
{
    if (mColor.GetAlpha() == 0)
        return;
    // The outline covers w + 1 by h + 1 pixels: at (10, 10) with w 5 and h 3 it reaches columns 10
    // to 15 and rows 10 to 13. Only when all of that lies inside the clip can the image draw it in
    // one call.
    const Rect outline(TransX(x), TransY(y), w + 1, h + 1);
    const Rect& c = mClipRect;
    if (outline.mX >= c.mX && outline.mY >= c.mY && outline.mX + outline.mWidth <= c.mX + c.mWidth &&
        outline.mY + outline.mHeight <= c.mY + c.mHeight) {
        mDestImage->DrawRect(Rect(outline.mX, outline.mY, w, h), mColor, mDrawMode);
        return;
    }
    // Otherwise each side is filled and clipped by itself. The vertical sides leave out the top
    // and bottom rows, so that a translucent colour is not laid over the corners twice.
    FillRect(x, y, w + 1, 1);
    FillRect(x, y + h, w + 1, 1);
    FillRect(x, y + 1, 1, h - 1);
    FillRect(x + w, y + 1, 1, h - 1);
}

void Graphics::DrawString(const std::string& text, int x, int y)
{
    if (mFont)
        mFont->DrawString(this, x, y, text, mColor, mClipRect);
}

void Graphics::DrawImage(Image* image, int x, int y)
{
    if (!image)
        return;
    const int tx = TransX(x), ty = TransY(y);
    const Rect r = Rect(tx, ty, image->GetWidth(), image->GetHeight()).Intersection(mClipRect);
    if (r.mWidth < 1 || r.mHeight < 1)
        return;
    // What the clip cuts off at the left or top is skipped in the source too: an image placed at
    // -5 with the clip starting at 0 is read from its column 5.
    mDestImage->Blt(image, r.mX, r.mY, Rect(r.mX - tx, r.mY - ty, r.mWidth, r.mHeight), ImageColor(), mDrawMode);
}

void Graphics::DrawImagePart(Image* image, int x, int y, const Rect& src)
{
    // A source rectangle that does not lie wholly within the image draws nothing; it is not
    // trimmed to fit.
    if (!image || src.mX < 0 || src.mY < 0 || src.mX + src.mWidth > image->GetWidth() ||
        src.mY + src.mHeight > image->GetHeight())
        return;
    const int tx = TransX(x), ty = TransY(y);
    const Rect r = Rect(tx, ty, src.mWidth, src.mHeight).Intersection(mClipRect);
    if (r.mWidth < 1 || r.mHeight < 1)
        return;
    mDestImage->Blt(image, r.mX, r.mY, Rect(src.mX + r.mX - tx, src.mY + r.mY - ty, r.mWidth, r.mHeight), ImageColor(),
                    mDrawMode);
}

void Graphics::DrawImageStretched(Image* image, int x, int y, int w, int h)
{
    if (!image)
        return;
    // The clip is passed along instead of being applied here, because shortening the destination
    // alone would change the scale.
    mDestImage->StretchBlt(image, Rect(TransX(x), TransY(y), w, h), Rect(0, 0, image->GetWidth(), image->GetHeight()),
                           mClipRect, ImageColor(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageStretchedPart(Image* image, const Rect& destRect, const Rect& srcRect)
{
    if (!image)
        return;
    mDestImage->StretchBlt(image, Rect(TransX(destRect.mX), TransY(destRect.mY), destRect.mWidth, destRect.mHeight),
                           srcRect, mClipRect, ImageColor(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageFrame(Image* image, int x, int y, int frame)
{
    if (!image || image->mNumCols <= 0)
        return;
    // Frames are numbered row by row: with 4 columns, frame 6 is column 2 of row 1. Negative
    // results are turned away by DrawImageFrameCell.
    DrawImageFrameCell(image, x, y, frame % image->mNumCols, frame / image->mNumCols);
}

void Graphics::DrawImageFrameCell(Image* image, int x, int y, int column, int row)
{
    if (!image || row < 0 || column < 0 || row >= image->mNumRows || column >= image->mNumCols)
        return;
    // The test above also guarantees that neither divisor is zero, since an index of at least 0
    // must be below it. Sizes round down, so 100 pixels in 3 columns give cells of 33.
    const int cw = image->GetWidth() / image->mNumCols, ch = image->GetHeight() / image->mNumRows;
    DrawImagePart(image, x, y, Rect(cw * column, ch * row, cw, ch));
}

void Graphics::DrawImageBox(const Rect& destRect, Image* image)
{
    if (!image)
        return;
    DrawImageBoxPart(Rect(0, 0, image->GetWidth(), image->GetHeight()), destRect, image);
}

// Draws a resizable box from a 3 by 3 grid: the corners keep their size while the edges and the
// centre are repeated, not stretched. The middle cell takes the remainder of the division, so a
// source width of 10 splits into 3, 4 and 3.
void Graphics::DrawImageBoxPart(const Rect& src, const Rect& dest, Image* image)
{
    if (!image)
        return;
    const int sx = src.mX, sy = src.mY, sw = src.mWidth, sh = src.mHeight;
    const int dx = dest.mX, dy = dest.mY, dw = dest.mWidth, dh = dest.mHeight;
    const int cw = sw / 3, ch = sh / 3;
    const int mw = sw - 2 * cw, mh = sh - 2 * ch;

    DrawImagePart(image, dx, dy, Rect(sx, sy, cw, ch));
    DrawImagePart(image, dx + dw - cw, dy, Rect(sx + cw + mw, sy, cw, ch));
    DrawImagePart(image, dx, dy + dh - ch, Rect(sx, sy + ch + mh, cw, ch));
    DrawImagePart(image, dx + dw - cw, dy + dh - ch, Rect(sx + cw + mw, sy + ch + mh, cw, ch));

    // The edges and the centre tile the middle cells; without a middle there is nothing to tile.
    const int cols = mw > 0 ? (dw - 2 * cw + mw - 1) / mw : 0;
    // Tile counts round up so that the gap is fully covered. With corners of 3, a middle of 4 and
    // a destination 20 wide, 14 pixels need 4 tiles, and the clip cuts off the surplus 2.
    const int rows = mh > 0 ? (dh - 2 * ch + mh - 1) / mh : 0;
    if (mw > 0) {
        // The clip is narrowed on a copy, so this object's own clip is untouched when the block
        // ends.
        Graphics g(*this);
        g.ClipRect(dx + cw, dy, dw - 2 * cw, dh);
        for (int i = 0; i < cols; ++i) {
            g.DrawImagePart(image, dx + cw + i * mw, dy, Rect(sx + cw, sy, mw, ch));
            g.DrawImagePart(image, dx + cw + i * mw, dy + dh - ch, Rect(sx + cw, sy + ch + mh, mw, ch));
        }
    }
    if (mh > 0) {
        Graphics g(*this);
        g.ClipRect(dx, dy + ch, dw, dh - 2 * ch);
        for (int j = 0; j < rows; ++j) {
            g.DrawImagePart(image, dx, dy + ch + j * mh, Rect(sx, sy + ch, cw, mh));
            g.DrawImagePart(image, dx + dw - cw, dy + ch + j * mh, Rect(sx + cw + mw, sy + ch, cw, mh));
        }
    }
    if (mw > 0 && mh > 0) {
        Graphics g(*this);
        g.ClipRect(dx + cw, dy + ch, dw - 2 * cw, dh - 2 * ch);
        for (int i = 0; i < cols; ++i)
            for (int j = 0; j < rows; ++j)
                g.DrawImagePart(image, dx + cw + i * mw, dy + ch + j * mh, Rect(sx + cw, sy + ch, mw, mh));
    }
}

// Writes or only measures part of a text and returns its width. Justification 0 centres within
// width, 1 aligns right and other values start at x. When drawing, a colour escape changes mColor
// and the change outlasts the call, which lets colours run on from line to line in
// WriteWordWrapped.
int Graphics::WriteString(const std::string& text, int x, int y, int width, int justification, bool draw, int first,
                          int length)
{
    if (draw && (justification == 0 || justification == 1)) {
        // The measuring pass has draw off, so it does not come back into this branch. A text of 40
        // in a width of 100 moves right by 30 when centred.
        const int measured = WriteString(text, x, y, width, -1, false, first, length);
        if (justification == 0)
            x += (width - measured) / 2;
        else
            x += width - measured;
    }
    const int size = static_cast<int>(text.size());
    if (first < 0)
        first = 0;
    const int end = (length < 0 || first + length > size) ? size : first + length;

    std::string pending;
    int offset = 0;
    for (int i = first; i < end;) {
        const char c = text[i];
        if (c == '^' && mWriteColoredString) {
            if (i + 1 < end && text[i + 1] == '^') {
                pending += '^';
                i += 2;
                continue;
            }
            // An escape takes eight characters: the caret, six hex digits and one closing
            // character, which is not checked. One that does not fit in the range ends the text
            // there.
            if (i > end - 8)
                break;
            int rgb = 0;
            for (int k = 1; k <= 6; ++k)
                rgb = rgb * 16 + HexDigit(text[i + k]);
            if (draw) {
                // The run gathered so far must be drawn before the colour changes. The alpha is
                // carried over, as the escape holds only red, green and blue: FF8000 gives 255,
                // 128, 0.
                DrawString(pending, x + offset, y);
                mColor = Color((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, mColor.GetAlpha());
            }
            if (mFont)
                offset += mFont->StringWidth(pending);
            pending.clear();
            i += 8;
            continue;
        }
        pending += c;
        ++i;
    }
    if (draw)
        DrawString(pending, x + offset, y);
    return offset + (mFont ? mFont->StringWidth(pending) : 0);
}

int Graphics::WriteWordWrapped(const Rect& rect, const std::string& text, int lineSpacing, int justification,
                               int* maxWidth)
{
    if (!mFont) {
        if (maxWidth)
            *maxWidth = 0;
        return 0;
    }
    // Escapes in the text change mColor as lines are written, so the caller's colour is put back
    // at the end.
    const Color saved = mColor;
    if (lineSpacing == -1)
        lineSpacing = mFont->GetLineSpacing();
    int baseline = mFont->GetAscent() - mFont->GetAscentPadding();
    const int n = static_cast<int>(text.size());
    int lineStart = 0, lastBreak = -1, lineWidth = 0, widest = 0;
    char prev = 0;

    auto writeLine = [&](int from, int to) {
        const int w = WriteString(text, rect.mX, rect.mY + baseline, rect.mWidth, justification, true, from, to - from);
        widest = std::max(widest, w);
        baseline += lineSpacing;
        lineWidth = 0;
        lastBreak = -1;
        prev = 0;
    };

    int i = 0;
    while (i < n) {
        // For a caret pair, i moves on to the second caret; the start is kept so that a forced
        // break cannot fall between the two.
        const int charStart = i;
        char c = text[i];
        if (c == '^' && mWriteColoredString && i + 1 < n) {
            if (text[i + 1] == '^') {
                ++i;  // the pair is measured as one caret
            } else {
                i += 8;  // colour escape: not measured
                continue;
            }
        }
        if (c == ' ') {
            lastBreak = i;
        } else if (c == '\n') {
            lastBreak = i;
            // Pushes the width over the limit so that a newline takes the same path as a full
            // line.
            lineWidth = rect.mWidth + 1;
        }
        lineWidth += mFont->CharWidthKerned(c, prev);
        prev = c;
        if (lineWidth > rect.mWidth) {
            if (lastBreak < 0) {
                // No break: write up to this character (at least one) and rescan from there.
                int to = charStart > lineStart ? charStart : i + 1;
                writeLine(lineStart, to);
                lineStart = to;
                i = to;
            } else {
                const int at = lastBreak;
                const bool newline = text[at] == '\n';
                writeLine(lineStart, at);
                int next = at + 1;
                // At a space, the spaces after the break are dropped so that the next line does
                // not begin with them. After a newline they are kept, and a second newline gives
                // an empty line.
                if (!newline)
                    while (next < n && text[next] == ' ')
                        ++next;
                lineStart = next;
                i = next;
            }
            continue;
        }
        ++i;
    }
    // Writes the last line, which no break has ended. A text that ends in a newline gets no extra
    // line.
    if (lineStart < n)
        writeLine(lineStart, n);

    mColor = saved;
    if (maxWidth)
        *maxWidth = widest;
    // The baseline has already moved past the last line, so one spacing is taken back. With an
    // ascent of 10, no padding, a spacing of 14 and a descent of 3, two lines leave it at 38 and
    // the height is 27.
    return mFont->GetDescent() + baseline - lineSpacing;
}

int Graphics::GetWordWrappedHeight(int width, const std::string& text, int lineSpacing, int* maxWidth)
{
    // Runs the real layout on a scratch object, so the measured height follows the same line
    // breaks as drawing does. The font and the escape setting are carried over because both affect
    // the breaks.
    Graphics scratch(SharedEmptyImage());
    scratch.mFont = mFont;
    scratch.mWriteColoredString = mWriteColoredString;
    return scratch.WriteWordWrapped(Rect(0, 0, width, 0), text, lineSpacing, -1, maxWidth);
}

}  // namespace Kite
