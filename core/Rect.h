// Integer rectangles, insets and points shared by widgets and drawing.
#pragma once

#include <algorithm>

namespace Kite {

class Point
{
public:
    int mX;
    int mY;

    constexpr Point() : mX(0), mY(0) {}
    constexpr Point(int x, int y) : mX(x), mY(y) {}

    constexpr bool operator==(const Point& o) const { return mX == o.mX && mY == o.mY; }
    constexpr bool operator!=(const Point& o) const { return !(*this == o); }
    constexpr Point operator+(const Point& o) const { return Point(mX + o.mX, mY + o.mY); }
    constexpr Point operator-(const Point& o) const { return Point(mX - o.mX, mY - o.mY); }
};

// Widths of the four borders of a widget.
class Insets
{
public:
    int mLeft;
    int mTop;
    int mRight;
    int mBottom;

    constexpr Insets() : mLeft(0), mTop(0), mRight(0), mBottom(0) {}
    constexpr Insets(int left, int top, int right, int bottom) : mLeft(left), mTop(top), mRight(right), mBottom(bottom)
    {}

    constexpr bool operator==(const Insets& o) const
    {
        return mLeft == o.mLeft && mTop == o.mTop && mRight == o.mRight && mBottom == o.mBottom;
    }
    constexpr bool operator!=(const Insets& o) const { return !(*this == o); }
};

// x, y, width and height. The right and bottom edges (x + width, y + height)
// are outside the rectangle.
class Rect
{
public:
    int mX;
    int mY;
    int mWidth;
    int mHeight;

    constexpr Rect() : mX(0), mY(0), mWidth(0), mHeight(0) {}
    constexpr Rect(int x, int y, int width, int height) : mX(x), mY(y), mWidth(width), mHeight(height) {}

    // True when the rectangle covers no pixel (width or height below 1).
    constexpr bool IsEmpty() const { return mWidth <= 0 || mHeight <= 0; }

    // x <= px < x + width and y <= py < y + height.
    constexpr bool Contains(int x, int y) const { return x >= mX && x < mX + mWidth && y >= mY && y < mY + mHeight; }
    constexpr bool Contains(const Point& p) const { return Contains(p.mX, p.mY); }

    // True when the two rectangles share at least one pixel.
    constexpr bool Intersects(const Rect& o) const
    {
        return !IsEmpty() && !o.IsEmpty() && mX < o.mX + o.mWidth && o.mX < mX + mWidth && mY < o.mY + o.mHeight &&
               o.mY < mY + mHeight;
    }

    // The common part, the clipping rule of every drawing operation: edges
    // left = max, right = min (and likewise top and bottom). When right < left
    // or bottom < top the result is (0, 0, 0, 0); rectangles that only touch
    // give a zero-width or zero-height result at the touching edge.
    Rect Intersection(const Rect& o) const
    {
        int left = std::max(mX, o.mX);
        int right = std::min(mX + mWidth, o.mX + o.mWidth);
        int top = std::max(mY, o.mY);
        int bottom = std::min(mY + mHeight, o.mY + o.mHeight);
        if (right - left < 0 || bottom - top < 0)
            return Rect();
        return Rect(left, top, right - left, bottom - top);
    }

    // The smallest rectangle holding both. An empty rectangle adds nothing;
    // two empty ones give (0, 0, 0, 0).
    Rect Union(const Rect& o) const
    {
        if (o.IsEmpty())
            return IsEmpty() ? Rect() : *this;
        if (IsEmpty())
            return o;
        int left = std::min(mX, o.mX);
        int top = std::min(mY, o.mY);
        int right = std::max(mX + mWidth, o.mX + o.mWidth);
        int bottom = std::max(mY + mHeight, o.mY + o.mHeight);
        return Rect(left, top, right - left, bottom - top);
    }

    // This rectangle moved by (dx, dy).
    constexpr Rect Offset(int dx, int dy) const { return Rect(mX + dx, mY + dy, mWidth, mHeight); }

    // This rectangle shrunk by the insets on each side.
    constexpr Rect Inset(const Insets& in) const
    {
        return Rect(mX + in.mLeft, mY + in.mTop, mWidth - in.mLeft - in.mRight, mHeight - in.mTop - in.mBottom);
    }

    constexpr bool operator==(const Rect& o) const
    {
        return mX == o.mX && mY == o.mY && mWidth == o.mWidth && mHeight == o.mHeight;
    }
    constexpr bool operator!=(const Rect& o) const { return !(*this == o); }
};

}  // namespace Kite
