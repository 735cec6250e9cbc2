#pragma once

namespace Kite {

class ListListener
{
public:
    virtual ~ListListener() {}

    // A mouse button went down while a row was hilited.
    virtual void ListClicked(int id, int row, int clickCount)
    {
        (void)id;
        (void)row;
        (void)clickCount;
    }
    // The list was taken out of the widget manager.
    virtual void ListClosed(int id) { (void)id; }
    // The pointer moved the hilite; newRow is -1 when it left the rows.
    virtual void ListHiliteChanged(int id, int oldRow, int newRow)
    {
        (void)id;
        (void)oldRow;
        (void)newRow;
    }
};

}  // namespace Kite
