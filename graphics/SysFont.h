#pragma once
// A font of the operating system, measured and drawn with GDI. It draws only onto
// images that lend GDI a device context (GdiTarget: the display's surface images);
// onto any other image it draws nothing. Used by the debug overlays and as the
// widgets' fallback.

#include "graphics/Font.h"

#include <string>

#include <windows.h>

namespace Kite {

class SysFont : public Font
{
public:
    // pointSize in typographic points (1/72 inch) at the screen's resolution. Measuring
    // uses the device context of the window (of the screen when it is null or gone).
    SysFont(HWND window, const std::string& face, int pointSize, int charset = DEFAULT_CHARSET, bool bold = false,
            bool italic = false, bool underline = false);
    // A new GDI font of the same description; all four metrics copied.
    SysFont(const SysFont& other);
    SysFont& operator=(const SysFont&) = delete;
    ~SysFont() override;

    int StringWidth(const std::string& text) override;
    // y is the baseline: the text's cell starts at y - ascent + 1.
    void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip) override;
    Font* Duplicate() override;

    HFONT mHFont = nullptr;
    HWND mWindow = nullptr;  // measured with

private:
    HWND MeasureWindow() const;
};

}  // namespace Kite
