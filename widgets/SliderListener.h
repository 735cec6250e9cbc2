#pragma once

namespace Kite {

class SliderListener
{
public:
    virtual ~SliderListener() {}

    // value is 0..1; sent while dragging and once more at the release.
    virtual void SliderVal(int id, double value)
    {
        (void)id;
        (void)value;
    }
};

}  // namespace Kite
