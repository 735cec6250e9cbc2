// The application's services that need a started display: pictures loaded into
// display images and system fonts, on a window of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/KiteAppBase.h"
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "graphics/Font.h"

using namespace Kite;

namespace {

class AppDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mApp = new KiteAppBase();
        mWindow = CreateWindowExA(0, "STATIC", "app display test", WS_POPUP | WS_VISIBLE, 20, 20, 640, 480, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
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
