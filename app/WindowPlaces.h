#pragma once
// The places of the desktop's other windows across a change of the desktop's display
// mode (desktop-mode full screen): the system squeezes them into the smaller desktop,
// and they are put back where they were once the mode is restored.
#include <cstddef>
#include <map>

#include <windows.h>

namespace Kite {

class WindowPlaces
{
public:
    // Remembers the place of every visible, not minimised top-level window (main
    // thread); a window already remembered keeps its first place.
    void RememberAll();
    // Remembers one window's place; false (the first place kept) when it is
    // remembered already.
    bool Remember(HWND window, const RECT& place);
    // Moves every remembered window back to its place and forgets them all.
    void RestoreAll();

    // The remembered place of the window; false when it is not remembered.
    bool Find(HWND window, RECT& place) const;
    size_t Count() const { return mPlaces.size(); }

private:
    std::map<HWND, RECT> mPlaces;
};

}  // namespace Kite
