// The overlays' counters, images and texts, and the video statistics text.
#include "app/devtools/DebugOverlay.h"

#include "core/Common.h"
#include "display/DDImage.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"

namespace Kite {

int FrameRate(int frames, double ms)
{
    // Adding 0.5 before the cast rounds to the nearest whole number: 60 frames in 1005 ms are
    // 59.7, shown as 60.
    return static_cast<int>(frames * 1000 / ms + 0.5);
}

std::string DemoTimeText(int frameTimeMs, int totalUpdates, int currentUpdate)
{
    // The product is widened to 64 bits, as milliseconds for a long demo can exceed an int. With
    // 10 ms frames and 366100 updates left, s is 3661 and the text "01:01:01".
    const int s = static_cast<int>(static_cast<int64_t>(frameTimeMs) * (totalUpdates - currentUpdate) / 1000);
    return StrFormat("%02d:%02d:%02d", s / 3600, (s / 60) % 60, s % 60);
}

std::string VideoStatsText(bool is3D, const std::string& support, uint32_t totalVideoMemory, uint32_t freeVideoMemory,
                           const std::vector<std::pair<int, int>>& textures)
{
    const int codes[4] = {1, 2, 4, 8};
    const char* names[4] = {"A8R8G8B8", "A4R4G4B4", "R5G6B5", "Palette8"};
    int counts[4] = {};
    int bytes[4] = {};
    int total = 0;
    for (const auto& t : textures) {
        // Counted before the format is matched, so a texture with another code adds to the total
        // but to none of the four lines.
        total += t.second;
        for (int i = 0; i < 4; i++)
            if (t.first == codes[i]) {
                counts[i]++;
                bytes[i] += t.second;
            }
    }
    std::string text =
        StrFormat("3D-Mode is %s (3D is %s on this system)\r\n\r\n", is3D ? "On" : "Off", support.c_str());
    text += StrFormat("Video Memory: %s/%s KB\r\n\r\n",
                      CommaSeparate(static_cast<int>((totalVideoMemory - freeVideoMemory) / 1024)).c_str(),
                      CommaSeparate(static_cast<int>(totalVideoMemory / 1024)).c_str());
    text += StrFormat("Texture Memory: %s KB\r\n", CommaSeparate(total / 1024).c_str());
    for (int i = 0; i < 4; i++)
        text += StrFormat("%s: %d - %s KB\r\n", names[i], counts[i], CommaSeparate(bytes[i] / 1024).c_str());
    return text;
}

DebugOverlays::DebugOverlays(DDInterface* display, std::function<Font*()> fontMaker)
    : mDisplay(display), mFontMaker(std::move(fontMaker))
{}

// Defined here because the unique_ptr members need the complete Font and DDImage types, which the
// header only declares.
DebugOverlays::~DebugOverlays()
{}

Font* DebugOverlays::UseFont(std::unique_ptr<Font>& font)
{
    // Without a font maker this stays null, and the callers cope: the image is 4 pixels high and
    // no text is drawn.
    if (!font && mFontMaker)
        font.reset(mFontMaker());
    return font.get();
}

DDImage* DebugOverlays::UseImage(std::unique_ptr<DDImage>& image, Font* font)
{
    if (!image) {
        image.reset(new DDImage(mDisplay));
        image->Create(50, (font ? font->GetHeight() : 0) + 4);
        image->SetForcedMode(false, false);
        image->SetVolatile(true);
        image->mPurgeBits = false;
        image->SetVideoMemory(true);
        image->ReleaseBits();
    }
    return image.get();
}

void DebugOverlays::RedrawText(DDImage* image, Font* font, const std::string& text)
{
    Graphics g(image);
    g.SetFont(font);
    g.SetColor(Color(0, 0, 0));
    g.FillRect(0, 0, image->mWidth, image->mHeight);
    g.SetColor(Color(255, 255, 255));
    if (font)
        g.DrawString(text, 2, font->GetAscent());
    // Marks the image's pixels as changed.
    image->mChangeCount++;
}

void DebugOverlays::Restart()
{
    mTimer.Start();
    mReset = true;
    mFrameCount = 0;
    mShownRate = 0;
}

bool DebugOverlays::UpdateFPS()
{
    mFrameCount++;
    // After Restart the first call passes at once and shows 0, since no span has been measured
    // yet. That frame is not counted in the span that starts below.
    if (mTimer.GetDuration() < 1000 && !mReset)
        return false;
    mTimer.Stop();
    if (mReset) {
        mReset = false;
        mShownRate = 0;
    } else {
        mShownRate = FrameRate(mFrameCount, mTimer.GetDuration());
    }
    mTimer.Start();
    mFrameCount = 0;
    Font* font = UseFont(mFpsFont);
    mRateText = StrFormat("FPS: %d", mShownRate);
    RedrawText(UseImage(mRateImage, font), font, mRateText);
    return true;
}

// Shares the image and text with UpdateFPS, so whichever ran last is what the rate image shows.
void DebugOverlays::UpdateMouse(int x, int y)
{
    Font* font = UseFont(mMouseFont);
    mRateText = StrFormat("%d,%d", x, y);
    RedrawText(UseImage(mRateImage, font), font, mRateText);
}

bool DebugOverlays::UpdateDemoTime(uint32_t nowMs, double speed, int frameTimeMs, int totalUpdates, int currentUpdate)
{
    // The unsigned subtraction survives the clock's wrap: from 4294967200 to 100 is 196 ms. At
    // speed 2 the wait is 500 ms; the first call draws regardless.
    if (mDemoDrawn && static_cast<double>(nowMs - mLastDemoRedraw) < 1000 / speed)
        return false;
    mDemoDrawn = true;
    mLastDemoRedraw = nowMs;
    Font* font = UseFont(mDemoFont);
    mDemoText = DemoTimeText(frameTimeMs, totalUpdates, currentUpdate);
    RedrawText(UseImage(mDemoImage, font), font, mDemoText);
    return true;
}

}  // namespace Kite
