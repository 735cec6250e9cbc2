// Waiting for a window to show a drawn picture that has stood still. A window
// that was just made, or whose display is being set up again (a change of
// screen mode), shows black until the program presents a frame into it, and a
// screen that is coming up may still fade or slide: a test that judges or
// keeps the picture, or clicks on what it shows, first waits until the window
// is drawn (not mostly black) and its picture is the same, but for a few moving
// pixels (an animated sky), over several looks a moment apart.
#pragma once

#include "tests/support/PictureShares.h"
#include "tests/support/WindowCapture.h"
#include "tests/support/Waiting.h"

#include "graphics/ImageLib.h"

#include <windows.h>

#include <memory>

namespace TestSupport {

// What counts as drawn and settled.
struct Settling
{
    double maxBlack = 0.5;    // a larger share of near-black pixels: not drawn yet
    double maxChange = 0.03;  // the share of pixels that may change from one look to the next
    int looks = 3;            // looks in a row that must agree (so two steps of apartMs)
    int apartMs = 300;        // time between two looks
};

// The window's client area once it is drawn, has stood still as settling
// says, and accept(picture) holds; null when that did not come within
// timeoutMs. window() is asked at every look (a change of screen mode makes a
// new window; null while there is none).
template <typename WindowOf, typename Accept>
std::unique_ptr<Kite::ImageLib::Image> WaitForSettledPicture(WindowOf window, Accept accept,
                                                             int timeoutMs = kPatienceMs,
                                                             const Settling& settling = Settling())
{
    std::unique_ptr<Kite::ImageLib::Image> before;
    int agreeing = 0;
    std::unique_ptr<Kite::ImageLib::Image> settled;
    WaitUntil(
        [&] {
            HWND hwnd = window();
            std::unique_ptr<Kite::ImageLib::Image> now = hwnd ? Capture(hwnd) : nullptr;
            if (!now || BlackShare(now.get()) > settling.maxBlack) {
                before.reset();
                agreeing = 0;
                return false;
            }
            if (before && ChangedShare(before.get(), now.get()) <= settling.maxChange)
                ++agreeing;
            else
                agreeing = 1;
            before = std::move(now);
            if (agreeing < settling.looks || !accept(before.get()))
                return false;
            settled = std::move(before);
            return true;
        },
        timeoutMs, settling.apartMs);
    return settled;
}

// The same for a picture that only has to be drawn and settled.
template <typename WindowOf>
std::unique_ptr<Kite::ImageLib::Image> WaitForSettledPicture(WindowOf window, int timeoutMs = kPatienceMs)
{
    return WaitForSettledPicture(
        window, [](Kite::ImageLib::Image*) { return true; }, timeoutMs);
}

}  // namespace TestSupport
