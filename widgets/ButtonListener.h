#pragma once
// Notifications of buttons. Every call carries the button's id; click counts are
// 1 or 2 for the left button, negative for the right one and 3 for the middle one.

namespace Kite {

class ButtonListener
{
public:
    virtual ~ButtonListener() {}

    virtual void ButtonMouseEnter(int id) { (void)id; }
    virtual void ButtonMouseLeave(int id) { (void)id; }
    // x, y are local to the button.
    virtual void ButtonMouseMove(int id, int x, int y)
    {
        (void)id;
        (void)x;
        (void)y;
    }
    // Any mouse button went down on the button; by default reported as a plain press.
    virtual void ButtonPressClicks(int id, int clickCount)
    {
        (void)clickCount;
        ButtonPress(id);
    }
    virtual void ButtonPress(int id) { (void)id; }
    // Released over the button while the application has the focus.
    virtual void ButtonClicked(int id) { (void)id; }
    // Every update while the button is held with the pointer over it.
    virtual void ButtonDownTick(int id) { (void)id; }
};

}  // namespace Kite
