// KiteAppBase: developer tools: screenshots, the image dump, the overlays and
// the video statistics.
#include "app/KiteAppBase.h"

#include <vector>

#include <mmsystem.h>

#include "app/devtools/DebugOverlay.h"
#include "app/devtools/ImageDump.h"
#include "core/Common.h"
#include "core/CritSect.h"
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "display/DrawSurfaceCapture.h"
#include "display/TextureData.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "widgets/WidgetManager.h"

namespace Kite {

// Gives the texture's size in bytes and its pixel format through the two references. Without
// texture data, or with a format of 0, it returns false and leaves both as they were, so a caller
// must test the result before using them. DumpImageList and ShowVideoStats both measure textures
// through it.
bool KiteAppBase::GetImageTexture(MemoryImage* image, int& bytes, int& formatCode)
{
    const TextureData* data = static_cast<const TextureData*>(image->mTextureData);
    if (!data || data->mPixelFormat == 0)
        return false;
    bytes = data->mTextureBytes;
    formatCode = data->mPixelFormat;
    return true;
}

void KiteAppBase::SaveScreenshot()
{
    CapturedPicture picture;
    if (!mDDInterface || !CaptureDrawSurface(*mDDInterface, picture))
        return;
    WriteScreenshot("_screenshots", picture.width, picture.height, picture.pixels.data());
    // The capture and the file writing take time of their own, so timing is reset once both are
    // over.
    ResetTiming(false);
}

void KiteAppBase::DumpImageList()
{
    // The loading thread makes and frees images under the set's lock: the
    // whole dump holds it (the copies it makes take it again, which is allowed).
    std::unique_ptr<AutoCrit> hold;
    // The set has no lock until CreateMainWindow has made the display, whose lock it shares;
    // before that the dump runs without one.
    if (mMemoryImageSet.mLock)
        hold.reset(new AutoCrit(*mMemoryImageSet.mLock));
    std::vector<ImageMemoryRecord> records;
    TextureQuery texture = [this](MemoryImage* image, int& bytes, int& format) {
        return GetImageTexture(image, bytes, format);
    };
    for (MemoryImage* image : mMemoryImageSet.mImages)
        records.push_back(MeasureImage(image, texture));
    SortByTotal(records);
    WriteImageDump("_dump", records);
    // Released by hand so that the lock is not held through the timing reset.
    hold.reset();
    ResetTiming(true);
}

void KiteAppBase::ShowVideoStats()
{
    DWORD total = 0;
    DWORD free = 0;
    if (mDDInterface && mDDInterface->mDirectDraw7) {
        DDSCAPS2 caps;
        ZeroMemory(&caps, sizeof(caps));
        caps.dwCaps = DDSCAPS_VIDEOMEMORY;
        // A failed query may leave the two numbers in any state, so both go back to 0 for the
        // report.
        if (FAILED(mDDInterface->mDirectDraw7->GetAvailableVidMem(&caps, &total, &free))) {
            total = 0;
            free = 0;
        }
    }
    std::vector<std::pair<int, int>> textures;
    mMemoryImageSet.ForEach([&](MemoryImage* image) {
        int bytes = 0;
        int format = 0;
        if (GetImageTexture(image, bytes, format))
            textures.push_back(std::make_pair(format, bytes));
    });
    // The 3D capability test's verdict; without a tester 3D counts as unsupported.
    const char* support = Is3DRecommended() ? "Recommended" : Is3DSupported() ? "Supported" : "Unsupported";
    MsgBox(VideoStatsText(Is3DAccelerated(), support, total, free, textures), "Video Stats", 0);
    ResetTiming(false);
}

// With stepKind the overlay is turned on and its kind steps between 0 and 1, even if it was
// hidden: kind 0 while hidden becomes kind 1 on screen. Without it only the visibility flips and
// the kind is kept.
void KiteAppBase::SwitchOverlay(bool stepKind)
{
    if (stepKind) {
        mOverlayOn = true;
        mOverlayKind = (mOverlayKind + 1) % 2;
    } else {
        mOverlayOn = !mOverlayOn;
    }
    // Needed when switching off too: the widgets must paint over what the overlay left on the
    // screen.
    MarkAllDirty();
    if (mOverlayOn) {
        // Made at the first switching on and kept afterwards; later switches only restart it.
        if (!mOverlays)
            mOverlays.reset(new DebugOverlays(
                mDDInterface.get(), [this]() { return CreateSystemFont("Tahoma", 8, 0, false, false, false); }));
        mOverlays->Restart();
    }
}

void KiteAppBase::UpdateOverlays()
{
    if (!mOverlayOn || !mOverlays)
        return;
    if (mOverlayKind == 0)
        mOverlays->UpdateFPS();
    else if (mWidgetManager)
        mOverlays->UpdateMouse(mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY);
    // The demo time is updated whichever kind is chosen. A multiplier of 0 or less is replaced by
    // 1.0.
    if (IsPlayingDemo())
        mOverlays->UpdateDemoTime(timeGetTime(), mUpdateMultiplier > 0 ? mUpdateMultiplier : 1.0, mFrameTime,
                                  static_cast<int>(mDemoTotalUpdates), mUpdateCount);
}

void KiteAppBase::DrawOverlays()
{
    if (!mOverlayOn || !mOverlays || !mDDInterface)
        return;
    DDImage* screen = mDDInterface->GetScreenImage();
    DDImage* rate = mOverlays->GetRateImage();
    // The rate image is required: the demo time is placed by its height, so without it neither is
    // drawn.
    if (!screen || !rate)
        return;
    Graphics g(screen);
    // Both pictures keep 10 pixels from the right edge. With an 800x600 screen and two pictures 20
    // high, the rate is drawn at y 570 and the demo time at y 545, which leaves 5 pixels between
    // them.
    g.DrawImage(rate, mWidth - rate->mWidth - 10, mHeight - rate->mHeight - 10);
    DDImage* demo = mOverlays->GetDemoTimeImage();
    if (IsPlayingDemo() && demo)
        g.DrawImage(demo, mWidth - demo->mWidth - 10, mHeight - rate->mHeight - demo->mHeight - 15);
}

}  // namespace Kite
