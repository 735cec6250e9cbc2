#pragma once
// The arrow button of a scroll bar: a grey bevelled square with a small arrow pointing
// up, down, left or right.

#include "core/Color.h"
#include "widgets/ButtonWidget.h"

namespace Kite {

// The face and shade of the scroll arrows, which the scrollbar's thumb shares.
constexpr Color kScrollFace(212, 212, 212);
constexpr Color kScrollShade(132, 132, 132);

class ScrollbuttonWidget : public ButtonWidget
{
public:
    // arrowType: 0 by id (id 0 up or left, other ids down or right), 1 up, 2 down, 3 left,
    // 4 right. The arrow runs along x when the horizontal flag is set or the type is 3 or 4.
    ScrollbuttonWidget(int id, ButtonListener* listener, int arrowType = 0);
    ~ScrollbuttonWidget() override;

    void Draw(Graphics* g) override;

    bool mHorizontal = false;
    int mType;
};

}  // namespace Kite
