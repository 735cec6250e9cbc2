#pragma once
// Notifications of dialogs: their yes (1000) and no (1001) buttons.

namespace Kite {

class DialogListener
{
public:
    virtual ~DialogListener() {}

    virtual void DialogButtonPress(int dialogId, int buttonId)
    {
        (void)dialogId;
        (void)buttonId;
    }
    // The button was released over itself; the dialog's result is already set.
    virtual void DialogButtonDepress(int dialogId, int buttonId)
    {
        (void)dialogId;
        (void)buttonId;
    }
};

}  // namespace Kite
