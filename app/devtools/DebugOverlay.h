#pragma once
// The developer overlays (frame rate, pointer position, time left in a played
// demo) and the text of the "Video Stats" box. Main thread only.
//
// Each overlay is a small image of the display, 50 pixels wide and the font's
// height + 4 high, redrawn as white text on black when its text changes and
// drawn by the application in the lower right corner of each frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/devtools/PerfTimer.h"

namespace Kite {

class DDImage;
class DDInterface;
class Font;
class Image;

// The shown rate for frames counted over ms milliseconds: (int)(frames x 1000 / ms + 0.5).
int FrameRate(int frames, double ms);

// The time left in a demo as "hh:mm:ss": whole seconds of frameTimeMs x
// (totalUpdates - currentUpdate) / 1000.
std::string DemoTimeText(int frameTimeMs, int totalUpdates, int currentUpdate);

// The "Video Stats" text. textures holds (format code, bytes) for every image
// with texture data; support is "Recommended", "Supported" or "Unsupported".
std::string VideoStatsText(bool is3D, const std::string& support, uint32_t totalVideoMemory, uint32_t freeVideoMemory,
                           const std::vector<std::pair<int, int>>& textures);

class DebugOverlays
{
public:
    // The images live on the display; fontMaker makes each overlay's font
    // ("Tahoma", 8 points) at its first use.
    DebugOverlays(DDInterface* display, std::function<Font*()> fontMaker);
    ~DebugOverlays();

    // The overlay was switched on: the next frame shows a rate of 0 at once.
    void Restart();
    // Counts a frame; redraws the rate image once a second (and at once after
    // Restart). Returns true when it redrew.
    bool UpdateFPS();
    // Redraws the rate image with the position, every call.
    void UpdateMouse(int x, int y);
    // Redraws the demo-time image when 1000 / speed ms passed since its last
    // redraw (nowMs: the multimedia clock). Returns true when it redrew.
    bool UpdateDemoTime(uint32_t nowMs, double speed, int frameTimeMs, int totalUpdates, int currentUpdate);

    // Redraws an overlay image with the text: black fill, white text at (2, ascent).
    static void RedrawText(DDImage* image, Font* font, const std::string& text);

    // The two images (null before their first use).
    DDImage* GetRateImage() { return mRateImage.get(); }
    DDImage* GetDemoTimeImage() { return mDemoImage.get(); }

private:
    // The font (made at first use) and the image (made at first use, for that font).
    Font* UseFont(std::unique_ptr<Font>& font);
    DDImage* UseImage(std::unique_ptr<DDImage>& image, Font* font);

    PerfTimer mTimer;              // frame-rate measuring span
    int mFrameCount = 0;           // frames in the span
    int mShownRate = 0;            // the rate the image shows
    bool mReset = false;           // the overlay was just switched on
    uint32_t mLastDemoRedraw = 0;  // when the demo-time image was last redrawn (ms)
    bool mDemoDrawn = false;       // the demo-time image was drawn once
    DDInterface* mDisplay;
    std::function<Font*()> mFontMaker;
    std::unique_ptr<Font> mFpsFont;
    std::unique_ptr<Font> mMouseFont;
    std::unique_ptr<Font> mDemoFont;
    std::unique_ptr<DDImage> mRateImage;
    std::unique_ptr<DDImage> mDemoImage;
    std::string mRateText;
    std::string mDemoText;
};

}  // namespace Kite
