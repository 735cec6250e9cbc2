// The application's services that need a started display: pictures loaded into
// display images and system fonts, on a window of the test's own.
#include <gtest/gtest.h>

#include <string>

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
