#pragma once

#include <string>

namespace Kite {

class EditListener
{
public:
    virtual ~EditListener() {}

    // Enter was pressed.
    virtual void EditWidgetText(int id, const std::string& text)
    {
        (void)id;
        (void)text;
    }
    // Asked before a key is handled; false drops it.
    virtual bool AllowKey(int id, int keyCode)
    {
        (void)id;
        (void)keyCode;
        return true;
    }
    // Asked before a typed or pasted character is inserted.
    virtual bool AllowChar(int id, char c)
    {
        (void)id;
        (void)c;
        return true;
    }
    // Asked after every handled key or character; false undoes the change.
    virtual bool AllowText(int id, const std::string& text)
    {
        (void)id;
        (void)text;
        return true;
    }
};

}  // namespace Kite
