// The DirectDraw display and surface images in this process, on a window of
// its own.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/D3DInterface.h"
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "display/DrawSurfaceCapture.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/SysFont.h"
#include "tests/display/FakeDisplayHost.h"
#include "tests/display/SurfaceSpy.h"
#include "tests/support/TestWindow.h"

using namespace Kite;
using DisplayTestSupport::FakeDisplayHost;
using DisplayTestSupport::SurfaceSpy;

namespace {

class DisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mWindow = TestSupport::MakeTestWindow("display test", WS_POPUP | WS_VISIBLE, 20, 20, 640, 480);
        ASSERT_NE(mWindow, nullptr);
        mDisplay = new DDInterface(&mHost);
        ASSERT_EQ(mDisplay->Init(mWindow, true), DDInterface::RESULT_OK) << mDisplay->mInitErrorText;
        ASSERT_EQ(mDisplay->mReserved, 32) << "these tests expect a 32-bit desktop";
    }
    void TearDown() override
    {
        delete mDisplay;
        if (mWindow)
            DestroyWindow(mWindow);
    }

    // A surface image with these pixels (width x 1 unless given).
    DDImage* MakeImage(const std::vector<uint32_t>& pixels, int width = 0)
    {
        DDImage* image = new DDImage(mDisplay);
        int w = width ? width : static_cast<int>(pixels.size());
        image->SetBits(pixels.data(), w, static_cast<int>(pixels.size()) / w);
        return image;
    }

    // The raw pixels of a surface (32 bits a pixel).
    std::vector<uint32_t> SurfacePixels(LPDIRECTDRAWSURFACE surface, int count)
    {
        std::vector<uint32_t> out;
        DDSURFACEDESC desc;
        std::memset(&desc, 0, sizeof(desc));
        desc.dwSize = sizeof(desc);
        if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)))
            return out;
        const uint32_t* p = static_cast<const uint32_t*>(desc.lpSurface);
        out.assign(p, p + count);
        surface->Unlock(nullptr);
        return out;
    }

    // Reads (or, with a colour, paints) a pixel of the window's client area on the front
    // surface (32 bits a pixel); 0xDEAD when the surface cannot be locked.
    uint32_t FrontPixel(int x, int y, uint32_t paint = 0)
    {
        POINT origin = {0, 0};
        ClientToScreen(mWindow, &origin);
        DDSURFACEDESC desc;
        std::memset(&desc, 0, sizeof(desc));
        desc.dwSize = sizeof(desc);
        if (FAILED(mDisplay->mFrontSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)))
            return 0xDEADu;
        uint32_t* row =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(desc.lpSurface) + (origin.y + y) * desc.lPitch);
        if (paint)
            row[origin.x + x] = paint;
        const uint32_t value = row[origin.x + x] & 0xFFFFFF;
        mDisplay->mFrontSurface->Unlock(nullptr);
        return value;
    }

    FakeDisplayHost mHost;
    HWND mWindow = nullptr;
    DDInterface* mDisplay = nullptr;
};

}  // namespace

TEST(DisplayNames, ResultNames)
{
    const char* names[] = {"RESULT_OK",
                           "RESULT_FAIL",
                           "RESULT_DD_CREATE_FAIL",
                           "RESULT_SURFACE_FAIL",
                           "RESULT_EXCLUSIVE_FAIL",
                           "RESULT_DISPCHANGE_FAIL",
                           "RESULT_INVALID_COLORDEPTH"};
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(DDInterface::ResultName(i), names[i]);
    for (int code : {7, 8, -1, 1000})
        EXPECT_EQ(DDInterface::ResultName(code), "RESULT_UNKNOWN") << code;
}

// Without a started display nothing is created, presented or drawn, and
// nothing crashes.
TEST(DisplayNames, NothingWorksBeforeInit)
{
    FakeDisplayHost host;
    DDInterface display(&host);
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = desc.dwHeight = 8;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    LPDIRECTDRAWSURFACE surface = reinterpret_cast<LPDIRECTDRAWSURFACE>(1);
    EXPECT_TRUE(FAILED(display.CreateSurface(&desc, &surface)));
    EXPECT_EQ(surface, nullptr);
    EXPECT_FALSE(display.Redraw());
    EXPECT_FALSE(display.mPointerDrawn);

    DDImage image(&display);
    std::vector<uint32_t> pixels(4, 0xFF102030);
    image.SetBits(pixels.data(), 2, 2);
    EXPECT_EQ(image.GetSurface(), nullptr);
    EXPECT_FALSE(image.LockSurface());
    EXPECT_EQ(image.GetBits()[3], 0xFF102030u);
}

TEST_F(DisplayTest, WindowedStartReadsThePixelFormat)
{
    EXPECT_TRUE(mDisplay->mReady);
    EXPECT_TRUE(mDisplay->mWindowed);
    EXPECT_EQ(mDisplay->mRedMask, 0xFF0000u);
    EXPECT_EQ(mDisplay->mGreenMask, 0xFF00u);
    EXPECT_EQ(mDisplay->mBlueMask, 0xFFu);
    EXPECT_EQ(mDisplay->mRedShift, 16);
    EXPECT_EQ(mDisplay->mGreenShift, 8);
    EXPECT_EQ(mDisplay->mBlueShift, 0);
    EXPECT_EQ(mDisplay->mRedBits + mDisplay->mGreenBits + mDisplay->mBlueBits, 24);
    EXPECT_EQ(mDisplay->mRedSaturate[100], 100);
    EXPECT_EQ(mDisplay->mRedSaturate[510], 255);
    EXPECT_GE(mDisplay->mMonitorHz, 60u);
    EXPECT_LE(mDisplay->mMonitorHz, 100u);
    EXPECT_EQ(mDisplay->mFramePeriodMs, 1000 / mDisplay->mMonitorHz);
    ASSERT_NE(mDisplay->GetScreenImage(), nullptr);
    EXPECT_EQ(mDisplay->GetScreenImage()->mWidth, 640);
    EXPECT_EQ(mDisplay->GetScreenImage()->mHeight, 480);
    EXPECT_EQ(mDisplay->GetScreenImage()->mSurface, mDisplay->mWorkSurface);

    // A restart rebuilds everything without leaking surface images.
    size_t images = mDisplay->GetSurfaceImageCount();
    EXPECT_EQ(mDisplay->Init(mWindow, true), DDInterface::RESULT_OK);
    EXPECT_EQ(mDisplay->mInitCounter, 2);
    EXPECT_EQ(mDisplay->GetSurfaceImageCount(), images);
}

// A start that failed after DirectDraw was made but before the primary
// surface (full screen refused on this X server) makes no surfaces: they
// could not be checked against the screen's format.
TEST_F(DisplayTest, NoSurfacesWithoutAPrimary)
{
    DDImage* image = MakeImage({0xFF102030, 0xFF405060});
    ASSERT_EQ(mDisplay->Init(mWindow, false), DDInterface::RESULT_DISPCHANGE_FAIL) << mDisplay->mInitErrorText;
    ASSERT_NE(mDisplay->mDirectDraw, nullptr);
    ASSERT_EQ(mDisplay->mFrontSurface, nullptr);
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = desc.dwHeight = 8;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    LPDIRECTDRAWSURFACE surface = reinterpret_cast<LPDIRECTDRAWSURFACE>(1);
    EXPECT_TRUE(FAILED(mDisplay->CreateSurface(&desc, &surface)));
    EXPECT_EQ(surface, nullptr);
    EXPECT_EQ(image->GetSurface(), nullptr);
    EXPECT_EQ(std::vector<uint32_t>(image->GetBits(), image->GetBits() + 2),
              (std::vector<uint32_t>{0xFF102030, 0xFF405060}));

    ASSERT_EQ(mDisplay->Init(mWindow, true), DDInterface::RESULT_OK) << mDisplay->mInitErrorText;
    EXPECT_NE(image->GetSurface(), nullptr);
    delete image;
}

TEST_F(DisplayTest, CursorAreaGeometry)
{
    struct Case
    {
        int x, y;
        Rect visible, area;
    } cases[] = {
        {0, 0, Rect(0, 0, 32, 32), Rect(32, 32, 32, 32)},
        {639, 479, Rect(607, 447, 33, 33), Rect(0, 0, 33, 33)},
        {320, 240, Rect(288, 208, 64, 64), Rect(0, 0, 64, 64)},
    };
    for (const Case& c : cases) {
        Rect visible, area;
        EXPECT_TRUE(mDisplay->CursorArea(c.x, c.y, visible, area));
        EXPECT_EQ(visible, c.visible) << c.x << "," << c.y;
        EXPECT_EQ(area, c.area) << c.x << "," << c.y;
    }
    Rect visible, area;
    EXPECT_FALSE(mDisplay->CursorArea(-40, 100, visible, area));

    Rect overlap;
    EXPECT_TRUE(mDisplay->CursorOverlap(10, 5, overlap));
    EXPECT_EQ(overlap, Rect(10, 5, 54, 59));
    EXPECT_EQ(overlap.Offset(-10, -5), Rect(0, 0, 54, 59));
    EXPECT_FALSE(mDisplay->CursorOverlap(70, 0, overlap));
}

// The present shows the cursor but leaves the draw surface as the widgets drew it.
TEST_F(DisplayTest, PresentDrawsTheCursorOnlyOnTheScreen)
{
    DDImage* screen = mDisplay->GetScreenImage();
    std::vector<uint32_t> background(640 * 480, 0xFF204060);
    screen->SetBits(background.data(), 640, 480);

    EXPECT_TRUE(mDisplay->Redraw());
    EXPECT_FALSE(mDisplay->mPointerDrawn);  // no cursor image

    DDImage* cursor = MakeImage(std::vector<uint32_t>(16 * 16, 0xFFFF00FF), 16);
    EXPECT_TRUE(mDisplay->SetCursorImage(cursor));
    EXPECT_FALSE(mDisplay->SetCursorImage(cursor));
    mDisplay->mPointerX = 100;
    mDisplay->mPointerY = 120;
    EXPECT_TRUE(mDisplay->Redraw());
    EXPECT_TRUE(mDisplay->mPointerDrawn);
    EXPECT_EQ(mDisplay->mDrawnPointerX, 100);
    std::vector<uint32_t> work = SurfacePixels(mDisplay->mWorkSurface, 640 * 480);
    ASSERT_EQ(work.size(), 640u * 480u);
    for (int i = 0; i < 640 * 480; i += 7)
        ASSERT_EQ(work[i] & 0xFFFFFF, 0x204060u) << i;
    EXPECT_EQ(work[120 * 640 + 100] & 0xFFFFFF, 0x204060u);

    EXPECT_TRUE(mDisplay->SetCursorImage(nullptr));
    delete cursor;
}

// With vertical sync asked for and no soft sync, the window is presented in
// two halves behind the beam (or in one piece after the blank); the screen
// shows the same picture either way.
TEST_F(DisplayTest, BeamTimedPresentShowsTheWholeFrame)
{
    DDImage* screen = mDisplay->GetScreenImage();
    std::vector<uint32_t> frame(640 * 480);
    for (int i = 0; i < 640 * 480; i++)
        frame[i] = 0xFF000000 | ((i / 640) << 8) | (i % 640 & 0xFF);
    screen->SetBits(frame.data(), 640, 480);
    mHost.mWaitForVSync = true;
    mHost.mSoftVSync = false;
    for (int round = 0; round < 2; round++) {
        ASSERT_TRUE(mDisplay->Redraw()) << mDisplay->mInitErrorText;
        POINT origin = {0, 0};
        ClientToScreen(mWindow, &origin);
        DDSURFACEDESC desc;
        std::memset(&desc, 0, sizeof(desc));
        desc.dwSize = sizeof(desc);
        ASSERT_TRUE(SUCCEEDED(mDisplay->mFrontSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)));
        int wrong = 0;
        for (int y = 0; y < 480; y += 3) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(desc.lpSurface) +
                                                                    (origin.y + y) * desc.lPitch);
            for (int x = 0; x < 640; x += 5)
                wrong += (row[origin.x + x] & 0xFFFFFF) != (frame[y * 640 + x] & 0xFFFFFF);
        }
        mDisplay->mFrontSurface->Unlock(nullptr);
        EXPECT_EQ(wrong, 0) << "round " << round << " beam failures " << mDisplay->mBeamWaitFailures;
        // The second round takes the vertical-blank path.
        mDisplay->mBeamWaitFailures = 3;
    }
}

// A present copies to the window only what differs from what the window shows:
// a mark made on the window beside the change stays until the window is said to
// have lost its picture (the owner says so at least once a second). The cursor is
// put right where the window shows it, also after the cursor thread moved it between
// two presents.
TEST_F(DisplayTest, PresentCopiesOnlyWhatChanged)
{
    auto windowPixel = [&](int x, int y, uint32_t paint = 0) { return FrontPixel(x, y, paint); };
    DDImage* screen = mDisplay->GetScreenImage();
    std::vector<uint32_t> frame(640 * 480, 0xFF204060);
    screen->SetBits(frame.data(), 640, 480);
    ASSERT_TRUE(mDisplay->Redraw());
    ASSERT_EQ(windowPixel(505, 405), 0x204060u);

    windowPixel(505, 405, 0xFF00FF00);
    for (int y = 50; y < 70; y++)
        for (int x = 50; x < 70; x++)
            frame[y * 640 + x] = 0xFFC00000;
    screen->SetBits(frame.data(), 640, 480);
    ASSERT_TRUE(mDisplay->Redraw());
    EXPECT_EQ(windowPixel(55, 55), 0xC00000u);
    EXPECT_EQ(windowPixel(505, 405), 0x00FF00u);
    ASSERT_TRUE(mDisplay->Redraw());  // nothing changed: nothing copied
    EXPECT_EQ(windowPixel(505, 405), 0x00FF00u);
    mDisplay->ForgetPresentedPicture();
    ASSERT_TRUE(mDisplay->Redraw());
    EXPECT_EQ(windowPixel(505, 405), 0x204060u);

    DDImage* cursor = MakeImage(std::vector<uint32_t>(16 * 16, 0xFFFF00FF), 16);
    mDisplay->SetCursorImage(cursor);
    mDisplay->mPointerX = 100;
    mDisplay->mPointerY = 120;
    ASSERT_TRUE(mDisplay->Redraw());
    EXPECT_EQ(windowPixel(100, 120), 0xFF00FFu);
    // The cursor thread moves the cursor on the window; the next present, with the
    // pointer back where the last present drew it, takes it away there.
    mDisplay->SetCursorPos(300, 300);
    EXPECT_EQ(windowPixel(300, 300), 0xFF00FFu);
    EXPECT_EQ(windowPixel(100, 120), 0x204060u);
    mDisplay->mPointerX = 100;
    mDisplay->mPointerY = 120;
    ASSERT_TRUE(mDisplay->Redraw());
    EXPECT_EQ(windowPixel(300, 300), 0x204060u);
    EXPECT_EQ(windowPixel(100, 120), 0xFF00FFu);
    // Without a cursor image the cursor leaves the window.
    mDisplay->SetCursorImage(nullptr);
    ASSERT_TRUE(mDisplay->Redraw());
    EXPECT_EQ(windowPixel(100, 120), 0x204060u);
    delete cursor;
}

// A front surface that is lost (a display change, another program taking the screen)
// fails the present whichever way it copies, also when the frame stands still and
// nothing would be copied: the owner starts the display again only after a failed
// present. The restarted display presents again.
TEST_F(DisplayTest, ALostFrontSurfaceFailsEveryPresent)
{
    struct Case
    {
        const char* name;
        bool part;  // a part rectangle: the whole of it is copied
        bool vsync;
        bool videoMemory;
    } cases[] = {
        {"still frame", false, false, false},
        {"part rectangle", true, false, false},
        {"beam-timed", false, true, false},
        {"video memory", false, false, true},
    };
    const Rect part(0, 0, 320, 240);
    for (const Case& c : cases) {
        ASSERT_EQ(mDisplay->Init(mWindow, true), DDInterface::RESULT_OK) << mDisplay->mInitErrorText;
        mDisplay->SetDrawInVideoMemory(c.videoMemory);
        ASSERT_EQ(mDisplay->mDrawInVideoMemory, c.videoMemory) << c.name;
        mHost.mWaitForVSync = c.vsync;
        mHost.mSoftVSync = !c.vsync;
        if (!c.videoMemory) {
            std::vector<uint32_t> frame(640 * 480, 0xFF204060);
            mDisplay->GetScreenImage()->SetBits(frame.data(), 640, 480);
        }
        const Rect* rect = c.part ? &part : nullptr;
        ASSERT_TRUE(mDisplay->Redraw(rect)) << c.name << ": " << mDisplay->mInitErrorText;
        ASSERT_TRUE(mDisplay->Redraw(rect)) << c.name << ": " << mDisplay->mInitErrorText;

        SurfaceSpy* front = SurfaceSpy::Replace(mDisplay->mFrontSurface);
        front->mLost = true;
        EXPECT_FALSE(mDisplay->Redraw(rect)) << c.name;
        EXPECT_EQ(mDisplay->mInitErrorText, "Redraw Windowed: DDERR_SURFACELOST") << c.name;
        EXPECT_FALSE(mDisplay->Redraw(rect)) << c.name << ": still lost";

        ASSERT_EQ(mDisplay->Init(mWindow, true), DDInterface::RESULT_OK) << mDisplay->mInitErrorText;
        EXPECT_NE(mDisplay->mFrontSurface, front) << c.name;
        EXPECT_EQ(front->mRefs, 1u) << c.name << ": the restart let the lost surface go";
        front->Release();
        EXPECT_TRUE(mDisplay->Redraw(rect)) << c.name << ": " << mDisplay->mInitErrorText;
        mDisplay->SetDrawInVideoMemory(false);
    }
}

// In 3D the draw surface is a render target in video memory: every present copies it
// whole to the window and none reads it back (comparing it with the last frame would
// fetch the whole frame from the graphics card each time).
TEST_F(DisplayTest, ThreeDPresentCopiesWholeFramesWithoutReadingThem)
{
    mDisplay->m3DEnabled = true;
    ASSERT_EQ(mDisplay->Init(mWindow, true), DDInterface::RESULT_OK) << mDisplay->mInitErrorText;
    DDImage* screen = mDisplay->GetScreenImage();
    ASSERT_TRUE(screen->UsesD3D());
    screen->FillRect(Rect(0, 0, 640, 480), Color(32, 64, 96), 0);
    ASSERT_TRUE(mDisplay->Redraw()) << mDisplay->mInitErrorText;

    SurfaceSpy* work = SurfaceSpy::Replace(mDisplay->mWorkSurface);
    SurfaceSpy* front = SurfaceSpy::Replace(mDisplay->mFrontSurface);
    for (int i = 0; i < 3; i++)
        ASSERT_TRUE(mDisplay->Redraw()) << mDisplay->mInitErrorText;
    EXPECT_EQ(work->mLocks, 0);
    EXPECT_EQ(front->mBlits, 3);
    EXPECT_EQ(FrontPixel(320, 240), 0x204060u);

    // The display's restart lets the stand-ins go.
    ASSERT_EQ(mDisplay->Init(mWindow, true), DDInterface::RESULT_OK) << mDisplay->mInitErrorText;
    EXPECT_EQ(work->mRefs, 1u);
    EXPECT_EQ(front->mRefs, 1u);
    work->Release();
    front->Release();
}

// The finished frame read back from the draw surface (the screenshot and the game's test
// pictures), in 2D and in 3D, where the draw surface is the renderer's render target.
TEST_F(DisplayTest, CaptureReadsTheFinishedFrame)
{
    for (bool is3D : {false, true}) {
        mDisplay->m3DEnabled = is3D;
        ASSERT_EQ(mDisplay->Init(mWindow, true), DDInterface::RESULT_OK) << mDisplay->mInitErrorText;
        DDImage* screen = mDisplay->GetScreenImage();
        ASSERT_EQ(screen->UsesD3D(), is3D);
        screen->FillRect(Rect(0, 0, 640, 480), Color(32, 64, 96), 0);
        screen->FillRect(Rect(100, 50, 20, 10), Color(200, 0, 0), 0);
        ASSERT_TRUE(mDisplay->Redraw()) << mDisplay->mInitErrorText;

        CapturedPicture picture;
        ASSERT_TRUE(CaptureDrawSurface(*mDisplay, picture)) << "3D " << is3D;
        ASSERT_EQ(picture.width, 640);
        ASSERT_EQ(picture.height, 480);
        EXPECT_EQ(picture.pixels[0], 0xFF204060u) << "3D " << is3D;
        EXPECT_EQ(picture.pixels[55 * 640 + 110], 0xFFC80000u) << "3D " << is3D;
        // The display keeps its draw surface, and in 3D the screen image stays the renderer's.
        EXPECT_EQ(screen->mSurface, mDisplay->mWorkSurface);
        EXPECT_EQ(screen->UsesD3D(), is3D);

        // Read as the game's probe reads it: drawn but not yet presented. In 3D the
        // frame's scene is still open; it is ended before the render target is read,
        // and the next present goes on as usual.
        screen->FillRect(Rect(300, 200, 20, 10), Color(0, 200, 0), 0);
        if (is3D) {
            EXPECT_TRUE(mDisplay->mRenderer->mSceneOpen);
        }
        ASSERT_TRUE(CaptureDrawSurface(*mDisplay, picture)) << "3D " << is3D;
        if (is3D) {
            EXPECT_FALSE(mDisplay->mRenderer->mSceneOpen);
        }
        EXPECT_EQ(picture.pixels[205 * 640 + 310], 0xFF00C800u) << "3D " << is3D;
        EXPECT_TRUE(mDisplay->Redraw()) << mDisplay->mInitErrorText;
    }
}

// Every changed 640 x 480 frame reaches the draw surface (the time it takes is
// a figure of tools/bench/loop-rate.sh, not a test).
TEST_F(DisplayTest, ChangedFullFramesReachTheDrawSurface)
{
    DDImage* screen = mDisplay->GetScreenImage();
    std::vector<uint32_t> frame(640 * 480, 0xFF000000);
    screen->SetBits(frame.data(), 640, 480);
    const int frames = 50;
    for (int i = 0; i < frames; i++) {
        uint32_t* bits = screen->GetBits();
        for (int p = 0; p < 640 * 480; p += 1)
            bits[p] = 0xFF000000 | (i * 4 << 16) | (p & 0xFFFF);
        screen->MarkChanged();
        ASSERT_TRUE(mDisplay->Redraw());
    }
    // The last frame is what the draw surface holds.
    std::vector<uint32_t> work = SurfacePixels(mDisplay->mWorkSurface, 640 * 480);
    ASSERT_EQ(work.size(), 640u * 480u);
    EXPECT_EQ(work[1234] & 0xFFFFFF, ((frames - 1) * 4u << 16) | 1234u);
}

// Widgets draw into the screen image's bits, system fonts write on its
// surface: text written after other drawing keeps that drawing.
TEST_F(DisplayTest, TextOnTheScreenKeepsTheDrawingBeforeIt)
{
    DDImage* screen = mDisplay->GetScreenImage();
    std::vector<uint32_t> background(640 * 480, 0xFF000000);
    screen->SetBits(background.data(), 640, 480);
    ASSERT_TRUE(mDisplay->Redraw());

    Font* font = new SysFont(mWindow, "Arial", 16, DEFAULT_CHARSET, true, false, false);
    ASSERT_NE(font, nullptr);
    Graphics g(screen);
    g.SetColor(Color(200, 40, 40));
    g.FillRect(300, 300, 50, 50);
    g.SetFont(font);
    g.SetColor(Color(255, 255, 255));
    g.DrawString("Vellamor", 10, 40);

    uint32_t* bits = screen->GetBits();
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits[320 * 640 + 320] & 0xFFFFFF, 0xC82828u);
    int lit = 0;
    for (int y = 10; y < 50; y++)
        for (int x = 10; x < 120; x++)
            lit += (bits[y * 640 + x] & 0xFFFFFF) != 0;
    EXPECT_GT(lit, 20);
    // The presented frame has both.
    ASSERT_TRUE(mDisplay->Redraw());
    std::vector<uint32_t> work = SurfacePixels(mDisplay->mWorkSurface, 640 * 480);
    ASSERT_EQ(work.size(), 640u * 480u);
    EXPECT_EQ(work[320 * 640 + 320] & 0xFFFFFF, 0xC82828u);
    delete font;
}

// An image still held when the display goes keeps its pixels and no longer
// reaches the display.
TEST_F(DisplayTest, ImagesOutliveTheDisplay)
{
    const std::vector<uint32_t> pixels = {0xFF102030, 0x00000000, 0xFF405060};
    DDImage* image = MakeImage(pixels);
    ASSERT_NE(image->GetSurface(), nullptr);
    image->ReleaseBits();  // the surface becomes the only copy
    ASSERT_EQ(image->mBits, nullptr);

    delete mDisplay;
    mDisplay = nullptr;
    ASSERT_EQ(image->mDDInterface, nullptr);
    EXPECT_EQ(image->mSurface, nullptr);
    uint32_t* bits = image->GetBits();
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(bits, bits + 3), pixels);
    EXPECT_EQ(image->GetSurface(), nullptr);
    EXPECT_FALSE(image->LockSurface());
    delete image;
}

TEST_F(DisplayTest, PartlyTransparentImagesGetNoSurface)
{
    DDImage* image = MakeImage({0xFF000000, 0x80FFFFFF, 0xFF112233});
    EXPECT_EQ(image->GetSurface(), nullptr);
    EXPECT_TRUE(image->mHasAlpha);
    EXPECT_EQ(image->GetBits()[1], 0x80FFFFFFu);
    delete image;
}

TEST_F(DisplayTest, ColourKeyChoice)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> pixels;
        bool keyed;
        uint32_t key;
    } cases[] = {
        {"opaque", {0xFF000000, 0xFFFF0000}, false, 0},
        {"free colour", {0x00123456, 0xFFFF0000}, true, 0x00123456},
        {"collision", {0x00FF0000, 0xFFFF0000, 0xFF000000, 0xFF000002}, true, 1},
    };
    for (const Case& c : cases) {
        DDImage* image = MakeImage(c.pixels);
        LPDIRECTDRAWSURFACE surface = image->GetSurface();
        ASSERT_NE(surface, nullptr) << c.name;
        DDCOLORKEY key;
        bool keyed = SUCCEEDED(surface->GetColorKey(DDCKEY_SRCBLT, &key));
        EXPECT_EQ(keyed, c.keyed) << c.name;
        if (keyed) {
            EXPECT_EQ(key.dwColorSpaceLowValue, c.key) << c.name;
            EXPECT_EQ(key.dwColorSpaceHighValue, c.key) << c.name;
        }
        // Visible pixels keep their colour; transparent ones carry the key.
        std::vector<uint32_t> raw = SurfacePixels(surface, static_cast<int>(c.pixels.size()));
        ASSERT_EQ(raw.size(), c.pixels.size());
        for (size_t i = 0; i < raw.size(); i++) {
            if ((c.pixels[i] >> 24) == 255)
                EXPECT_EQ(raw[i] & 0xFFFFFF, c.pixels[i] & 0xFFFFFF) << c.name << " " << i;
            else
                EXPECT_EQ(raw[i], c.key) << c.name << " " << i;
        }
        delete image;
    }
}

// Reading pixels back from a keyed surface keeps them transparent, also
// across the colour-cache release that every display restart makes.
TEST_F(DisplayTest, ReadBackKeepsTransparency)
{
    const std::vector<uint32_t> pixels = {0x00FF0000, 0xFFFF0000, 0xFF00FF00, 0x00000000};
    const std::vector<uint32_t> expected = {0, 0xFFFF0000, 0xFF00FF00, 0};
    DDImage* image = MakeImage(pixels, 2);
    ASSERT_NE(image->GetSurface(), nullptr);
    image->DropMemoryCopies();
    ASSERT_EQ(image->mBits, nullptr);
    uint32_t* bits = image->GetBits();
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(bits, bits + 4), expected);

    image->DropMemoryCopies();
    image->FreeColorCaches();  // reads back, then drops the surface
    EXPECT_EQ(image->mSurface, nullptr);
    bits = image->GetBits();
    EXPECT_EQ(std::vector<uint32_t>(bits, bits + 4), expected);
    LPDIRECTDRAWSURFACE surface = image->GetSurface();
    ASSERT_NE(surface, nullptr);
    DDCOLORKEY key;
    EXPECT_TRUE(SUCCEEDED(surface->GetColorKey(DDCKEY_SRCBLT, &key)));
    delete image;
}

TEST_F(DisplayTest, NestedLocksLockTheSurfaceOnce)
{
    DDImage* image = MakeImage({0xFF010203, 0xFF040506});
    LPDIRECTDRAWSURFACE surface = image->GetSurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(image->LockSurface());
    EXPECT_TRUE(image->LockSurface());
    EXPECT_EQ(image->mLockCount, 2);
    EXPECT_NE(image->mLockDesc.lpSurface, nullptr);
    EXPECT_TRUE(image->UnlockSurface());
    EXPECT_EQ(image->mLockCount, 1);
    // Still locked by the outer hold: DirectDraw refuses a second lock.
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    HRESULT busy = surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
    EXPECT_TRUE(FAILED(busy));
    if (SUCCEEDED(busy))
        surface->Unlock(nullptr);
    EXPECT_TRUE(image->UnlockSurface());
    EXPECT_EQ(image->mLockCount, 0);
    ASSERT_TRUE(SUCCEEDED(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)));
    surface->Unlock(nullptr);
    delete image;
}

TEST_F(DisplayTest, VideoMemoryChoice)
{
    DDImage* image = MakeImage({0xFF102030, 0x00000000, 0xFF405060});
    LPDIRECTDRAWSURFACE surface = image->GetSurface();
    ASSERT_NE(surface, nullptr);
    image->SetVideoMemory(false);
    EXPECT_EQ(image->mSurface, surface);
    image->SetVideoMemory(true);
    EXPECT_EQ(image->mSurface, nullptr);
    uint32_t* bits = image->GetBits();
    EXPECT_EQ(std::vector<uint32_t>(bits, bits + 3), (std::vector<uint32_t>{0xFF102030, 0, 0xFF405060}));
    ASSERT_NE(image->GetSurface(), nullptr);
    delete image;
}

// Create gives a picture of transparent pixels (all 0) and raises both alpha flags, as a
// memory image's Create does, whatever the picture was before; the surface goes. The
// blitters choose their way from the flags: a picture forced opaque before would
// otherwise be drawn through an opaque surface and come back opaque black where nothing
// was drawn. Drawn onto, it keeps what a memory image with the same history keeps.
TEST_F(DisplayTest, CreateMakesATransparentPicture)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> before;
        bool forcedOpaque;
    } cases[] = {
        {"opaque", {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0}, false},
        {"transparent pixel", {0xFF102030, 0x00000000, 0xFF708090, 0xFFA0B0C0}, false},
        {"partly transparent", {0xFF102030, 0x80405060, 0xFF708090, 0xFFA0B0C0}, false},
        {"forced opaque", {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0}, true},
    };
    // One opaque and one half-transparent pixel, drawn at (1, 1).
    MemoryImage sprite;
    const uint32_t spritePixels[] = {0xFF112233, 0x80FFFFFF};
    sprite.SetBits(spritePixels, 2, 1);
    for (const Case& c : cases) {
        DDImage* image = MakeImage(c.before, 2);
        MemoryImage memory;
        memory.SetBits(c.before.data(), 2, 2);
        if (c.forcedOpaque) {
            image->SetForcedMode(false, false);
            memory.SetForcedMode(false, false);
        }
        image->GetSurface();
        image->Create(4, 3);
        memory.Create(4, 3);
        EXPECT_EQ(image->mSurface, nullptr) << c.name;
        EXPECT_TRUE(image->mHasTrans) << c.name;
        EXPECT_TRUE(image->mHasAlpha) << c.name;
        EXPECT_EQ(image->mWidth, 4) << c.name;
        EXPECT_EQ(image->mHeight, 3) << c.name;

        image->Blt(&sprite, 1, 1, Rect(0, 0, 2, 1), Color::White, 0);
        memory.Blt(&sprite, 1, 1, Rect(0, 0, 2, 1), Color::White, 0);
        const uint32_t* bits = image->GetBits();
        ASSERT_NE(bits, nullptr) << c.name;
        EXPECT_EQ(bits[0], 0u) << c.name << ": nothing drawn there";
        EXPECT_EQ(bits[11], 0u) << c.name << ": nothing drawn there";
        EXPECT_EQ(bits[5] >> 24, 0xFFu) << c.name << ": the opaque pixel";
        // Alpha-over of alpha 128 onto alpha 0: 0 + (255 - 0) x 128 / 255.
        EXPECT_EQ(bits[6] >> 24, 0x80u) << c.name << ": the half-transparent pixel";
        EXPECT_EQ(std::vector<uint32_t>(bits, bits + 12),
                  std::vector<uint32_t>(memory.GetBits(), memory.GetBits() + 12))
            << c.name;
        delete image;
    }
}

// Create on a surface image in palette form drops the palette with the old size: the
// new pixels are all 0 (not the old index bytes read past their end), and a negative
// size becomes 0.
TEST_F(DisplayTest, CreateDropsThePaletteFormOfTheOldSize)
{
    DDImage* image = MakeImage({0xFF102030, 0xFF405060, 0xFF102030, 0x00000000}, 2);
    ASSERT_NE(image->GetSurface(), nullptr);
    ASSERT_TRUE(image->Palletize());
    ASSERT_TRUE(image->IsPalettized());
    EXPECT_EQ(image->mSurface, nullptr);

    image->Create(48, 40);
    EXPECT_FALSE(image->IsPalettized());
    EXPECT_EQ(image->mColorIndices, nullptr);
    uint32_t* bits = image->GetBits();
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(bits, bits + 48 * 40), std::vector<uint32_t>(48 * 40, 0u));
    // The surface is built at the new size from those bits.
    LPDIRECTDRAWSURFACE surface = image->GetSurface();
    ASSERT_NE(surface, nullptr);
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    ASSERT_TRUE(SUCCEEDED(surface->GetSurfaceDesc(&desc)));
    EXPECT_EQ(desc.dwWidth, 48u);
    EXPECT_EQ(desc.dwHeight, 40u);

    ASSERT_TRUE(image->Palletize());
    image->Create(-5, 3);
    EXPECT_EQ(image->mWidth, 0);
    EXPECT_EQ(image->mHeight, 3);
    EXPECT_FALSE(image->IsPalettized());
    image->Create(4, -1);
    EXPECT_EQ(image->mWidth, 4);
    EXPECT_EQ(image->mHeight, 0);
    delete image;
}

// Pixel conversions for a 565 screen.
TEST(DisplayFormat, SixteenBitConversions)
{
    FakeDisplayHost host;
    DDInterface display(&host);
    display.mRedMask = 0xF800;
    display.mGreenMask = 0x07E0;
    display.mBlueMask = 0x001F;
    display.mRedShift = 11;
    display.mGreenShift = 5;
    display.mBlueShift = 0;
    display.mRedBits = 5;
    display.mGreenBits = 6;
    display.mBlueBits = 5;
    DDImage image(&display);
    struct Case
    {
        uint32_t surface;
        uint32_t argb;
    } cases[] = {
        {0xFFFF, 0xFFF8FCF8}, {0x0000, 0xFF000000}, {0xF800, 0xFFF80000}, {0x07E0, 0xFF00FC00}, {0x001F, 0xFF0000F8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(image.FromSurfacePixel(c.surface), c.argb) << std::hex << c.surface;
        EXPECT_EQ(image.ToSurfacePixel(c.argb), c.surface) << std::hex << c.argb;
    }
    EXPECT_EQ(image.ToSurfacePixel(0x00FFFFFF), 0xFFFFu);  // alpha is dropped
}
