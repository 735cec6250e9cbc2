/*
 * Records window rectangles by handle and later moves the windows back. RememberAll must run
 * before the mode changes, and RestoreAll after it is restored.
 */
#include "app/WindowPlaces.h"

#include <cstdlib>

namespace Kite {

namespace {

BOOL CALLBACK RememberWindow(HWND window, LPARAM places)
{
    if (IsWindowVisible(window) && !IsIconic(window)) {
        RECT rc;
        if (GetWindowRect(window, &rc))
            reinterpret_cast<WindowPlaces*>(places)->Remember(window, rc);
    }
    // TRUE continues the enumeration, even past a window whose rectangle could not be read.
    return TRUE;
}

}  // namespace

void WindowPlaces::RememberAll()
{
    EnumWindows(&RememberWindow, reinterpret_cast<LPARAM>(this));
}

bool WindowPlaces::Remember(HWND window, const RECT& place)
{
    // insert leaves an existing entry alone, so a repeated call cannot overwrite the original
    // place.
    return mPlaces.insert(std::make_pair(window, place)).second;
}

void WindowPlaces::RestoreAll()
{
    for (const auto& entry : mPlaces) {
        const RECT& rc = entry.second;
        MoveWindow(entry.first, rc.left, rc.top, std::abs(rc.right - rc.left), std::abs(rc.bottom - rc.top), TRUE);
    }
    mPlaces.clear();
}

bool WindowPlaces::Find(HWND window, RECT& place) const
{
    auto it = mPlaces.find(window);
    if (it == mPlaces.end())
        return false;
    place = it->second;
    return true;
}

}  // namespace Kite
