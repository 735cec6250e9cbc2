/*
 * Keeps one checked flag, which clicks flip and the owner sets, and draws the matching picture.
 */
#include "widgets/Checkbox.h"

#include "graphics/Graphics.h"
#include "widgets/CheckboxListener.h"

namespace Kite {

Checkbox::Checkbox(Image* uncheckedImage, Image* checkedImage, int id, CheckboxListener* listener)
    : mListener(listener), mId(id), mUncheckedImage(uncheckedImage), mCheckedImage(checkedImage)
{
    mDoFinger = true;
}

void Checkbox::SetChecked(bool checked, bool notify)
{
    // The state is stored before the listener is called, so a handler that asks IsChecked gets the
    // new value.
    mChecked = checked;
    if (notify && mListener != nullptr)
        mListener->CheckboxChecked(mId, mChecked);
    MarkDirty();
}

bool Checkbox::IsChecked()
{
    return mChecked;
}

void Checkbox::Draw(Graphics* g)
{
    // The width of the checked rectangle alone decides for both states.
    if (mCheckedRect.mWidth != 0)
        g->DrawImagePart(mUncheckedImage, 0, 0, mChecked ? mCheckedRect : mUncheckedRect);
    else
        g->DrawImage(mChecked ? mCheckedImage : mUncheckedImage, 0, 0);
}

void Checkbox::MouseDown(int x, int y, int clickCount)
{
    Widget::MouseDown(x, y, clickCount);
    mChecked = !mChecked;
    MarkDirty();
    if (mListener != nullptr)
        mListener->CheckboxChecked(mId, mChecked);
}

}  // namespace Kite
