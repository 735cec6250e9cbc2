#pragma once

namespace Kite {

class ScrollListener
{
public:
    virtual ~ScrollListener() {}

    // The scroll bar's value was set or clamped to a new value.
    virtual void ScrollPosition(int id, double position)
    {
        (void)id;
        (void)position;
    }
};

}  // namespace Kite
