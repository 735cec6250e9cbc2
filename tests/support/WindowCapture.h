// Pictures of windows read back through GDI: a window's client area, or a
// whole window with its frame (a dialog).
#pragma once

#include "graphics/ImageLib.h"

#include <windows.h>

#include <cstdint>
#include <memory>

namespace TestSupport {

// The w x h area at (x, y) of what source shows, as an opaque picture (null
// when it cannot be read).
inline std::unique_ptr<Kite::ImageLib::Image> ReadBack(HDC source, int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0)
        return nullptr;
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::unique_ptr<Kite::ImageLib::Image> image;
    if (bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, w, h, source, x, y, SRCCOPY);
        GdiFlush();
        image.reset(new Kite::ImageLib::Image());
        image->Allocate(w, h);
        const uint32_t* src = static_cast<const uint32_t*>(bits);
        uint32_t* dst = image->GetBits();
        for (int i = 0; i < w * h; ++i)
            dst[i] = src[i] | 0xFF000000u;
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    return image;
}

// The window's client area (withFrame false) or the whole window with its
// frame and caption (true), as the window itself drew it; null when it cannot
// be read (no such window).
inline std::unique_ptr<Kite::ImageLib::Image> ReadWindow(HWND window, bool withFrame)
{
    RECT rc;
    if (!(withFrame ? GetWindowRect(window, &rc) : GetClientRect(window, &rc)))
        return nullptr;
    HDC dc = withFrame ? GetWindowDC(window) : GetDC(window);
    std::unique_ptr<Kite::ImageLib::Image> image = ReadBack(dc, 0, 0, rc.right - rc.left, rc.bottom - rc.top);
    ReleaseDC(window, dc);
    return image;
}

// The window's client area as a picture (null when it cannot be read).
inline std::unique_ptr<Kite::ImageLib::Image> Capture(HWND window)
{
    return ReadWindow(window, false);
}

// The whole window, frame and caption included, as the window itself drew
// it (what is in front of it does not show).
inline std::unique_ptr<Kite::ImageLib::Image> CaptureWithFrame(HWND window)
{
    return ReadWindow(window, true);
}

}  // namespace TestSupport
