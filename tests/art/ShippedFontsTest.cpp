// The game's three image fonts, as shipped in assets/images/fonts, load through the
// font code without a descriptor error, give every printable character a width, and
// map every glyph to a drawn, white part of its picture (so that tinting gives the
// requested text colour).

#include "graphics/FontData.h"
#include "graphics/ImageFont.h"
#include "graphics/ImageLib.h"
#include "graphics/MemoryImage.h"
#include "tests/fonts/FontTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Serves the pictures from their files.
struct DiskHost : FontTest::TestHost
{
    DiskHost() { mFromDisk = true; }
};

class ShippedFont : public ::testing::TestWithParam<const char*>
{};

TEST_P(ShippedFont, LoadsWithEveryPrintableCharacter)
{
    DiskHost host;
    const std::string path = std::string(KITE_SOURCE_DIR) + "/assets/images/fonts/" + GetParam() + ".txt";
    Kite::ImageFont font(&host, path);
    ASSERT_TRUE(host.mPopups.empty()) << host.mPopups.front();
    ASSERT_NE(font.mFontData, nullptr);
    ASSERT_TRUE(font.mFontData->mInitialized) << path;
    ASSERT_EQ(font.mFontData->mFontLayerList.size(), 1u);
    EXPECT_GT(font.GetAscent(), 0);
    EXPECT_GT(font.GetHeight(), font.GetAscent());

    const Kite::FontLayer& layer = font.mFontData->mFontLayerList.front();
    ASSERT_NE(layer.mImage, nullptr);
    Kite::MemoryImage* image = dynamic_cast<Kite::MemoryImage*>(layer.mImage);
    ASSERT_NE(image, nullptr);
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    const uint32_t* bits = image->GetBits();

    for (int c = 32; c < 127; ++c) {
        SCOPED_TRACE(std::string("character '") + static_cast<char>(c) + "'");
        EXPECT_GT(font.CharWidth(static_cast<char>(c)), 0);
        const Kite::Rect& r = layer.mGlyphData[c].mImageRect;
        ASSERT_TRUE(r.mX >= 0 && r.mY >= 0 && r.mX + r.mWidth <= width && r.mY + r.mHeight <= height);
        if (c == ' ')
            continue;
        int covered = 0;
        bool white = true;
        for (int y = r.mY; y < r.mY + r.mHeight; ++y) {
            for (int x = r.mX; x < r.mX + r.mWidth; ++x) {
                const uint32_t p = bits[y * width + x];
                if ((p >> 24) == 0)
                    continue;
                ++covered;
                white = white && (p & 0xFFFFFFu) == 0xFFFFFFu;
            }
        }
        EXPECT_GT(covered, 0);
        EXPECT_TRUE(white);
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, ShippedFont, ::testing::Values("MainMenu16Bold", "Help14Bold", "Numer14Bold"));

}  // namespace
