#pragma once
// What the screen shows of a window, read and painted through GDI on the screen as
// another program would: a mark painted this way covers the window without the window
// being told.
#include "tests/support/Waiting.h"

#include <cstdint>

#include <windows.h>

namespace DisplayTestSupport {

// The colour (0xRRGGBB) the screen shows at (x, y) of the window's client area, read
// from the screen itself (what a player sees: DirectDraw puts a windowed picture there);
// 0xFFFFFFFF when it cannot be read.
inline uint32_t WindowPixel(HWND window, int x, int y)
{
    POINT p = {x, y};
    ClientToScreen(window, &p);
    HDC dc = GetDC(nullptr);
    const COLORREF c = GetPixel(dc, p.x, p.y);
    ReleaseDC(nullptr, dc);
    if (c == CLR_INVALID)
        return 0xFFFFFFFFu;
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// Waits until the screen shows the colour at (x, y) of the window's client area (a
// picture put on the window reaches the screen a moment later); false when it has not
// after timeoutMs.
inline bool WaitForWindowPixel(HWND window, int x, int y, uint32_t rgb, int timeoutMs = TestSupport::kPatienceMs)
{
    return TestSupport::WaitUntil([&] { return WindowPixel(window, x, y) == rgb; }, timeoutMs);
}

// Paints a rectangle (client coordinates) of the colour (0xRRGGBB) on the screen over
// the window, as another program drawing on the screen does: the window gets no paint
// message and its owner is told nothing.
inline void PaintMark(HWND window, const RECT& rect, uint32_t rgb)
{
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    RECT onScreen = rect;
    OffsetRect(&onScreen, origin.x, origin.y);
    HDC dc = GetDC(nullptr);
    HBRUSH brush = CreateSolidBrush(RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    FillRect(dc, &onScreen, brush);
    DeleteObject(brush);
    ReleaseDC(nullptr, dc);
    GdiFlush();
}

}  // namespace DisplayTestSupport
