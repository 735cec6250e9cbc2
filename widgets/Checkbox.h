#pragma once
// A two-state box drawn from a checked and an unchecked image (or two rectangles of one
// sheet). Every click, with any button, toggles it and tells its CheckboxListener.

#include "core/Rect.h"
#include "widgets/Widget.h"

namespace Kite {

class CheckboxListener;
class Image;

class Checkbox : public Widget
{
public:
    // Images are not owned. Shows the hand cursor.
    Checkbox(Image* uncheckedImage, Image* checkedImage, int id, CheckboxListener* listener);

    // Sets the state; tells the listener (when there is one) only when notify is set.
    virtual void SetChecked(bool checked, bool notify = true);
    virtual bool IsChecked();

    // With a checked rect, the unchecked image is a sheet and the state's rectangle is
    // drawn from it; otherwise the state's whole image.
    void Draw(Graphics* g) override;
    void MouseDown(int x, int y, int clickCount) override;

    CheckboxListener* mListener;
    int mId;
    bool mChecked = false;
    Image* mUncheckedImage;
    Image* mCheckedImage;
    Rect mCheckedRect;
    Rect mUncheckedRect;
};

}  // namespace Kite
