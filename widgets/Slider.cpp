/*
 * Keeps a value that fixes where the thumb is drawn, and changes it while the thumb is dragged.
 * MouseDown starts a drag only on the thumb and notes the grip, MouseDrag turns the pointer into a
 * value, and MouseUpAt ends the drag. GetThumbX serves both drawing and hit testing.
 */
#include "widgets/Slider.h"

#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/HostAccess.h"
#include "widgets/SliderListener.h"

namespace Kite {

namespace {

int ImageWidth(const Image* image)
{
    return image != nullptr ? image->GetWidth() : 0;
}

}  // namespace

Slider::Slider(Image* trackImage, Image* thumbImage, int id, SliderListener* listener)
    : mListener(listener), mId(id), mTrackImage(trackImage), mThumbImage(thumbImage)
{}

Slider::~Slider()
{}

void Slider::SetValue(double value)
{
    // The listener is not told here; it hears only of drags and releases.
    mVal = value;
    MarkDirtyFull();
}

int Slider::GetThumbX() const
{
    // A width of 200, a thumb of 20 and value 0.5 put the thumb at 90.
    return static_cast<int>((mWidth - ImageWidth(mThumbImage)) * mVal);
}

bool Slider::IsOverThumb(int x) const
{
    const int thumbX = GetThumbX();
    return x >= thumbX && x < thumbX + ImageWidth(mThumbImage);
}

void Slider::Draw(Graphics* g)
{
    if (mTrackImage != nullptr) {
        const int t = mTrackImage->GetWidth() / 3;
        const int th = mTrackImage->GetHeight();
        const int ty = (mHeight - th) / 2;
        // A track narrower than three pixels has no pieces to draw.
        if (t > 0) {
            g->DrawImagePart(mTrackImage, 0, ty, Rect(0, 0, t, th));
            // The clip is set on a copy, so the right end piece drawn through g is not cut off by
            // it.
            Graphics middle(*g);
            middle.ClipRect(t, ty, mWidth - 2 * t, th);
            // Rounds up so no gap is left: width 105 with pieces of 10 gives 9, covering 10 to
            // 100, and the clip cuts the last at 95.
            const int pieces = (mWidth - t - 1) / t;
            for (int i = 0; i < pieces; i++)
                middle.DrawImagePart(mTrackImage, t + i * t, ty, Rect(t, 0, t, th));
            g->DrawImagePart(mTrackImage, mWidth - t, ty, Rect(2 * t, 0, t, th));
        }
    }
    if (mThumbImage != nullptr)
        g->DrawImage(mThumbImage, GetThumbX(), (mHeight - mThumbImage->GetHeight()) / 2);
}

void Slider::MouseDown(int x, int y, int clickCount)
{
    (void)y;
    (void)clickCount;
    if (!IsOverThumb(x))
        return;
    SetHostCursor(this, 2);
    mDragging = true;
    mRelX = x - GetThumbX();
}

void Slider::MouseMove(int x, int y)
{
    (void)y;
    SetHostCursor(this, IsOverThumb(x) ? 2 : 0);
}

void Slider::MouseDrag(int x, int y)
{
    (void)y;
    if (!mDragging)
        return;
    const int range = mWidth - ImageWidth(mThumbImage);
    // A thumb as wide as the slider has nowhere to go: the value stays.
    if (range <= 0)
        return;
    // Taking off the grip keeps the thumb under the pointer where it was seized.
    double value = static_cast<double>(x - mRelX) / range;
    if (!(value >= 0))
        value = 0;
    else if (value > 1)
        value = 1;
    if (value == mVal)
        return;
    mVal = value;
    if (mListener != nullptr)
        mListener->SliderVal(mId, mVal);
    MarkDirtyFull();
}

void Slider::MouseUpAt(int x, int y)
{
    (void)x;
    (void)y;
    mDragging = false;
    SetHostCursor(this, 0);
    if (mListener != nullptr)
        mListener->SliderVal(mId, mVal);
}

void Slider::MouseLeave()
{
    // During a drag the pointer may leave the slider, and the cursor stays until MouseUpAt resets
    // it.
    if (!mDragging)
        SetHostCursor(this, 0);
}

}  // namespace Kite
