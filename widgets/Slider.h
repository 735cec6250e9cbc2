#pragma once
// A horizontal slider: a track drawn in three pieces from a track image and a thumb
// image dragged along it. The value runs from 0 (thumb at the left) to 1 (right).

#include "widgets/Widget.h"

namespace Kite {

class Image;
class SliderListener;

class Slider : public Widget
{
public:
    // Images are not owned.
    Slider(Image* trackImage, Image* thumbImage, int id, SliderListener* listener);
    ~Slider() override;

    // Stores the value as given (a drag brings it back into 0..1).
    virtual void SetValue(double value);
    virtual bool IsSeeThrough() { return true; }

    void Draw(Graphics* g) override;
    // A press on the thumb starts dragging; beside it nothing happens.
    void MouseDown(int x, int y, int clickCount) override;
    void MouseMove(int x, int y) override;
    // Tells the listener when the value changed.
    void MouseDrag(int x, int y) override;
    // Ends the drag and always tells the listener the value.
    void MouseUpAt(int x, int y) override;
    void MouseLeave() override;

    // trunc((width - thumb width) x value).
    int GetThumbX() const;
    bool IsOverThumb(int x) const;

    SliderListener* mListener;
    double mVal = 0;
    int mId;
    Image* mTrackImage;
    Image* mThumbImage;
    bool mDragging = false;
    int mRelX = 0;  // pointer x minus thumb x at the press
};

}  // namespace Kite
