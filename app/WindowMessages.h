// What kind of input a window message is, as the loop, the demo journal and
// idle blanking tell them apart. Any thread.
#pragma once

#include <windows.h>

namespace Kite {

// A pointer message: a move, or a button pressed, let go or double-clicked
// (the wheel is not one: it carries no position).
inline bool IsMouseMessage(UINT msg)
{
    switch (msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        return true;
    default:
        return false;
    }
}

}  // namespace Kite
