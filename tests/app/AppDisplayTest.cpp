// The application's services that need a started display: pictures loaded into
// display images and system fonts, on a window of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/KiteAppBase.h"
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/ImageLib.h"
#include "tests/display/SurfaceSpy.h"
#include "tests/display/WindowPixels.h"
#include "tests/support/TestWindow.h"
#include "tests/support/WindowCapture.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

using namespace Kite;
using DisplayTestSupport::PaintMark;
using DisplayTestSupport::SurfaceSpy;
using DisplayTestSupport::WaitForWindowPixel;
using DisplayTestSupport::WindowPixel;

namespace {

const uint32_t kBackdrop = 0x204060;  // the colour of the still frame

// One widget over the whole window in one colour: a frame that never changes.
class Backdrop : public Widget
{
public:
    void Draw(Graphics* g) override
    {
        g->SetColor(Color(0x20, 0x40, 0x60));
        g->FillRect(0, 0, mWidth, mHeight);
    }
};

// Saves what the screen shows of the window's client area as a picture in the working
// folder, to be looked at.
void SaveWindowPicture(HWND window, const std::string& name)
{
    RECT client;
    GetClientRect(window, &client);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    HDC screen = GetDC(nullptr);
    std::unique_ptr<ImageLib::Image> picture =
        TestSupport::ReadBack(screen, origin.x, origin.y, client.right, client.bottom);
    ReleaseDC(nullptr, screen);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(ImageLib::WritePng(name, picture.get())) << name;
}

// The application on a fake clock (the loop's sleeps move it on) whose widgets show the
// backdrop on the display of a window of the test's own, as the program's loop draws it.
class StillApp : public KiteAppBase
{
public:
    explicit StillApp(HWND window)
    {
        mHWnd = window;
        mDDInterface.reset(new DDInterface(this));
        mWidgetManager->SetScreenSize(mWidth, mHeight);
        mBackdrop.Resize(0, 0, mWidth, mHeight);
        mWidgetManager->AddWidget(&mBackdrop);
    }
    ~StillApp() override
    {
        mWidgetManager->RemoveWidget(&mBackdrop);
        mDDInterface.reset();
        mHWnd = nullptr;
    }
    // Starts the display and runs the loop until the first frame is on the window.
    bool Start()
    {
        if (mDDInterface->Init(mHWnd, true) != DDInterface::RESULT_OK)
            return false;
        AttachScreenImage();
        MarkAllDirty();
        ResetTiming(false);
        RunFor(50);
        return mDrawCount > 0;
    }
    void RunFor(uint32_t ms)
    {
        const uint32_t start = mNow;
        while (mNow - start < ms)
            LoopStep();
    }
    uint32_t GetTimeMs() override { return mNow; }
    void SleepMs(int ms) override { mNow += ms; }
    void PumpWindowMessages() override {}

    uint32_t mNow = 100000;
    Backdrop mBackdrop;
};

class AppDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mApp = new KiteAppBase();
        mWindow = TestSupport::MakeTestWindow("app display test", WS_POPUP | WS_VISIBLE, 20, 20, 640, 480);
        ASSERT_NE(mWindow, nullptr);
        mApp->mHWnd = mWindow;
        mApp->mDDInterface.reset(new DDInterface(mApp));
        ASSERT_EQ(mApp->mDDInterface->Init(mWindow, true), DDInterface::RESULT_OK)
            << mApp->mDDInterface->mInitErrorText;
    }
    void TearDown() override
    {
        mApp->mDDInterface.reset();
        mApp->mHWnd = nullptr;
        delete mApp;
        if (mWindow)
            DestroyWindow(mWindow);
    }

    KiteAppBase* mApp = nullptr;
    HWND mWindow = nullptr;
};

}  // namespace

TEST_F(AppDisplayTest, GetImageLoadsAPictureIntoADisplayImage)
{
    // A shipped picture, named without its extension as the game names them.
    const std::string path = std::string(KITE_SOURCE_DIR) + "/assets/images/stone";
    Image* image = mApp->GetImage(path);
    ASSERT_NE(image, nullptr);
    DDImage* surfaceImage = dynamic_cast<DDImage*>(image);
    ASSERT_NE(surfaceImage, nullptr);
    EXPECT_GT(image->GetWidth(), 0);
    EXPECT_GT(image->GetHeight(), 0);
    uint32_t* bits = surfaceImage->GetBits();
    ASSERT_NE(bits, nullptr);
    bool anyOpaque = false;
    for (int i = 0; i < image->GetWidth() * image->GetHeight(); ++i)
        anyOpaque = anyOpaque || (bits[i] >> 24) == 0xFF;
    EXPECT_TRUE(anyOpaque);
    delete image;

    EXPECT_EQ(mApp->GetImage(std::string(KITE_SOURCE_DIR) + "/assets/images/no_such_picture"), nullptr);
}

TEST_F(AppDisplayTest, SystemFontsComeFromTheApplication)
{
    Font* font = mApp->CreateSystemFont("Arial", 12, DEFAULT_CHARSET, true, false, false);
    ASSERT_NE(font, nullptr);
    EXPECT_GT(font->GetHeight(), 0);
    EXPECT_GT(font->StringWidth("Vellamor"), font->StringWidth("V"));
    delete font;
}

// In 3D a picture drawn on the screen lives in textures: the video statistics see them,
// and once the picture gave its pixels up they come back from the textures through the
// application.
TEST_F(AppDisplayTest, ThreeDTexturesHoldAPictureAndGiveItBack)
{
    mApp->mDDInterface->m3DEnabled = true;
    ASSERT_EQ(mApp->mDDInterface->Init(mWindow, true), DDInterface::RESULT_OK) << mApp->mDDInterface->mInitErrorText;
    Image* image = mApp->GetImage(std::string(KITE_SOURCE_DIR) + "/assets/images/stone");
    DDImage* picture = dynamic_cast<DDImage*>(image);
    ASSERT_NE(picture, nullptr);
    const int count = image->GetWidth() * image->GetHeight();
    const std::vector<uint32_t> before(picture->GetBits(), picture->GetBits() + count);
    int bytes = 0, format = 0;
    EXPECT_FALSE(mApp->GetImageTexture(picture, bytes, format));

    DDImage* screen = mApp->mDDInterface->GetScreenImage();
    ASSERT_TRUE(screen->UsesD3D());
    screen->Blt(picture, 0, 0, Rect(0, 0, image->GetWidth(), image->GetHeight()), Color::White, 0);
    ASSERT_TRUE(mApp->GetImageTexture(picture, bytes, format));
    EXPECT_EQ(format, 1) << "a picture with transparent pixels keeps 8 bits of alpha";
    EXPECT_GE(bytes, count * 4);

    picture->ReleaseBits();
    EXPECT_EQ(picture->mBits, nullptr);
    const uint32_t* back = picture->GetBits();
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), back));
    EXPECT_TRUE(mApp->mDDInterface->Redraw());
    delete image;
}

// The display copies only what changed, so a mark painted over a still frame by
// somebody else (no paint message) stays at first; the draw the loop forces after a
// second without one copies the whole frame, and the mark is gone.
TEST(AppPresent, AMarkOverAStillFrameGoesWithinASecond)
{
    HWND window = TestSupport::MakeTestWindow("still frame", WS_POPUP | WS_VISIBLE, 20, 20, 640, 480);
    ASSERT_NE(window, nullptr);
    {
        StillApp app(window);
        ASSERT_TRUE(app.Start()) << app.mDDInterface->mInitErrorText;
        ASSERT_TRUE(WaitForWindowPixel(window, 100, 100, kBackdrop)) << std::hex << WindowPixel(window, 100, 100);
        const RECT mark = {90, 90, 110, 110};
        PaintMark(window, mark, 0x00FF00);
        ASSERT_EQ(WindowPixel(window, 100, 100), 0x00FF00u);

        const int draws = app.mDrawCount;
        app.RunFor(500);
        EXPECT_EQ(app.mDrawCount, draws) << "half a second on, nothing was drawn";
        EXPECT_EQ(WindowPixel(window, 100, 100), 0x00FF00u);
        SaveWindowPicture(window, "still_frame_marked.png");
        app.RunFor(700);
        EXPECT_EQ(app.mDrawCount, draws + 1) << "one forced draw";
        EXPECT_TRUE(WaitForWindowPixel(window, 100, 100, kBackdrop)) << std::hex << WindowPixel(window, 100, 100);
        SaveWindowPicture(window, "still_frame_a_second_on.png");
    }
    DestroyWindow(window);
}

// The window's own news that it may show something else: brought to the front or the
// desktop changed (or, as before, a paint message). The next present of the still frame
// copies the whole frame however soon it comes, and the mark goes; with no such news it
// copies nothing.
TEST(AppPresent, ActivationAndDisplayChangesCopyTheWholeFrame)
{
    HWND window = TestSupport::MakeTestWindow("window news", WS_POPUP | WS_VISIBLE, 20, 20, 640, 480);
    ASSERT_NE(window, nullptr);
    struct Case
    {
        const char* name;
        UINT message;  // 0: none
        WPARAM wParam;
        bool copied;
    } cases[] = {
        {"no news", 0, 0, false},
        {"deactivated", WM_ACTIVATEAPP, FALSE, false},
        {"activated", WM_ACTIVATEAPP, TRUE, true},
        {"display change", WM_DISPLAYCHANGE, 32, true},
        {"paint", WM_PAINT, 0, true},
    };
    for (const Case& c : cases) {
        StillApp app(window);
        app.mInitialized = true;  // a paint message is the program's only once it runs
        ASSERT_TRUE(app.Start()) << app.mDDInterface->mInitErrorText;
        ASSERT_TRUE(WaitForWindowPixel(window, 230, 170, kBackdrop)) << c.name;
        const RECT mark = {200, 150, 260, 190};
        PaintMark(window, mark, 0xFF00FF);
        ASSERT_EQ(WindowPixel(window, 230, 170), 0xFF00FFu) << c.name;
        SurfaceSpy* front = SurfaceSpy::Replace(app.mDDInterface->mFrontSurface);

        if (c.message)
            app.HandleWindowMessage(window, c.message, c.wParam, 0);
        app.mNow += 100;
        const int presents = app.mPresentCount;
        app.PresentScreen(nullptr);
        EXPECT_EQ(app.mPresentCount, presents + 1) << c.name;
        EXPECT_EQ(front->mBlits, c.copied ? 1 : 0) << c.name;
        if (c.copied)
            EXPECT_TRUE(WaitForWindowPixel(window, 230, 170, kBackdrop)) << c.name;
        else
            EXPECT_EQ(WindowPixel(window, 230, 170), 0xFF00FFu) << c.name;
        front->Release();
    }
    DestroyWindow(window);
}

// A front surface lost while the frame stands still: the present, though it has nothing
// to copy, fails, and the application starts the display again at once (it is active):
// the lost surface is let go and the next draw shows the whole frame.
TEST(AppPresent, ALostFrontSurfaceOnAStillFrameIsRestored)
{
    HWND window = TestSupport::MakeTestWindow("lost front", WS_POPUP | WS_VISIBLE, 20, 20, 640, 480);
    ASSERT_NE(window, nullptr);
    {
        StillApp app(window);
        ASSERT_TRUE(app.Start()) << app.mDDInterface->mInitErrorText;
        const int starts = app.mDDInterface->mInitCounter;
        SurfaceSpy* front = SurfaceSpy::Replace(app.mDDInterface->mFrontSurface);
        front->mLost = true;
        const RECT mark = {90, 90, 110, 110};
        PaintMark(window, mark, 0x00FF00);

        app.mActive = true;
        app.mNow += 100;
        app.PresentScreen(nullptr);
        EXPECT_EQ(app.mDDInterface->mInitCounter, starts + 1) << "the display was started again";
        EXPECT_FALSE(app.mDisplayLost);
        EXPECT_NE(app.mDDInterface->mFrontSurface, front);
        EXPECT_EQ(front->mRefs, 1u) << "the lost surface was let go";
        front->Release();

        app.RunFor(50);
        EXPECT_TRUE(WaitForWindowPixel(window, 100, 100, kBackdrop)) << std::hex << WindowPixel(window, 100, 100);
    }
    DestroyWindow(window);
}
