#pragma once

namespace Kite {

class CheckboxListener
{
public:
    virtual ~CheckboxListener() {}

    // A click toggled the box, or the owner set it and asked to be told.
    virtual void CheckboxChecked(int id, bool checked)
    {
        (void)id;
        (void)checked;
    }
};

}  // namespace Kite
