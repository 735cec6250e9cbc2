// The picture of a window's client area, read back through GDI.
#pragma once

#include "graphics/ImageLib.h"

#include <windows.h>

#include <cstdint>
#include <memory>

namespace GameTest {

// The window's client area as a picture (null when it cannot be read).
inline std::unique_ptr<Kite::ImageLib::Image> Capture(HWND window)
{
    RECT rc;
    // A client rectangle starts at 0,0, so right and bottom are its width and height; an empty one
    // gives null.
    if (!GetClientRect(window, &rc) || rc.right <= 0 || rc.bottom <= 0)
        return nullptr;
    const int w = rc.right, h = rc.bottom;
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    // Negative height stores the top row first, the order the copy below relies on.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::unique_ptr<Kite::ImageLib::Image> image;
    if (bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, w, h, screen, 0, 0, SRCCOPY);
        // GDI may batch the blit, so it must finish before the bits are read directly.
        GdiFlush();
        image.reset(new Kite::ImageLib::Image());
        image->Allocate(w, h);
        const uint32_t* src = static_cast<const uint32_t*>(bits);
        uint32_t* dst = image->GetBits();
        // Rows of 32-bit pixels have no padding, so one index covers both buffers. The unused top
        // byte becomes full alpha: 0x00123456 gives 0xFF123456.
        for (int i = 0; i < w * h; ++i)
            dst[i] = src[i] | 0xFF000000u;
        // The bitmap must leave the context before deletion, which also frees bits.
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return image;
}

}  // namespace GameTest
