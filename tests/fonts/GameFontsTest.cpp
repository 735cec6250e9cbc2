// The game's three font descriptors load through ImageFont with their pictures, cover the
// characters the game writes, and draw readable text (saved as PNGs for viewing).

#include "graphics/ImageFont.h"

#include "FontTestSupport.h"
#include "core/DescParser.h"
#include "graphics/Graphics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

using namespace Kite;

namespace {

struct GameFont
{
    // Serves as the stem of the descriptor's path, the suffix of the test's name and part of the
    // PNG names, so it must be unique and hold only letters, digits or underscores.
    const char* name;
    bool fullAscii;      // every printable ASCII character has a glyph
    const char* sample;  // drawn and saved
};

const GameFont kGameFonts[] = {
    {"MainMenu16Bold", true, "Vellamor: Tilda's gardens!"},
    {"Help14Bold", true, "Pick ripe fruit (\"click\") & shoot crows; 100% {ok}"},
    {"Numer14Bold", false, "$1,234,567 +30 -15 0123456789"},
};

class GameFontTest : public ::testing::TestWithParam<GameFont>
{};

TEST_P(GameFontTest, LoadsAndCoversItsCharacters)
{
    const GameFont& f = GetParam();
    FontTest::TestHost host;
    // No picture is registered in memory, so without this flag the host would answer each request
    // with null.
    host.mFromDisk = true;
    const std::string path = std::string(KITE_SOURCE_DIR) + "/assets/images/fonts/" + f.name + ".txt";
    ImageFont font(&host, path);
    ASSERT_TRUE(host.mPopups.empty()) << host.mPopups[0];
    ASSERT_TRUE(font.mFontData->mInitialized) << path;
    // Opened at the end, so that tellg gives the file's size.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    EXPECT_LE(size_t(file.tellg()) * 64, DescParser::kMaxDescriptorBytes)
        << "the descriptor reader's cap leaves room for descriptors many times this size";
    EXPECT_EQ(1u, host.mLoads.size()) << "one picture for the font";
    EXPECT_GT(font.GetAscent(), 0);
    EXPECT_GE(font.GetHeight(), font.GetAscent());
    EXPECT_GT(font.GetPointSize(), 0);

    // A font without full ASCII is held only to the ten digits here; its other characters, such as
    // '$' and '+', are checked through the sample below.
    const int first = f.fullAscii ? 32 : '0', last = f.fullAscii ? 126 : '9';
    for (int c = first; c <= last; ++c)
        EXPECT_GT(font.CharWidth(static_cast<char>(c)), 0) << "character " << c << " '" << static_cast<char>(c) << "'";
    for (const char* s = f.sample; *s; ++s)
        EXPECT_GT(font.CharWidth(*s), 0) << "character '" << *s << "' of the sample";

    // Drawn on dark green: the glyphs land inside the line's box and the measured width.
    const int width = font.StringWidth(f.sample);
    // Leaves 8 pixels at each side and 6 above and below, so that glyphs straying outside the box
    // still land on the picture and are counted.
    const int w = width + 16, h = font.GetHeight() + 12;
    std::unique_ptr<MemoryImage> image(FontTest::MakeImage(w, h, 0xFF204020));
    Graphics g(image.get());
    // Starts at a value no text can measure, so a width that was never written fails the
    // comparison.
    int drawnWidth = -1;
    // The y argument is the baseline; adding the ascent to 6 puts the top of the line's box at row
    // 6.
    font.DrawStringLayered(&g, 8, 6 + font.GetAscent(), f.sample, Color(255, 230, 120), Rect(0, 0, w, h), nullptr,
                           &drawnWidth);
    EXPECT_EQ(width, drawnWidth);
    // An exclusive right and bottom edge are kept, hence the x + 1 and y + 1 below. The start
    // values are reversed so that the first lit pixel sets all four.
    int lit = 0, left = w, right = 0, top = h, bottom = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (FontTest::Pixel(image.get(), x, y) != 0xFF204020) {
                ++lit;
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    EXPECT_GT(lit, width) << "text was drawn";
    // The pen starts at 8; glyphs may overhang the measured width by two pixels on either side.
    EXPECT_GE(left, 6);
    EXPECT_LE(right, 8 + width + 2);
    EXPECT_GE(top, 6);
    EXPECT_LE(bottom, 6 + font.GetHeight());
    EXPECT_TRUE(FontTest::SaveForViewing(image.get(), std::string("game_font_") + f.name + ".png", 3));

    // Three quarters of the size: every advance and the ascent shrink (truncated), and the
    // rescaled glyphs still draw.
    const int fullAscent = font.GetAscent();
    font.SetScale(0.75);
    const int length = static_cast<int>(std::string(f.sample).size());
    const int smallWidth = font.StringWidth(f.sample);
    EXPECT_LE(smallWidth, width * 3 / 4 + 1);
    // Truncation can cost almost a pixel on each advance, and spacing is scaled as well, so the
    // lower bound allows two pixels a character.
    EXPECT_GE(smallWidth, width * 3 / 4 - 2 * length);
    // Holds only after the StringWidth call above, because a new scale reaches the metrics at the
    // next measuring. An ascent of 17 would give 51 / 4 = 12.
    EXPECT_EQ(fullAscent * 3 / 4, font.GetAscent());
    std::unique_ptr<MemoryImage> small(FontTest::MakeImage(w, h, 0xFF204020));
    Graphics smallG(small.get());
    font.DrawString(&smallG, 8, 6 + font.GetAscent(), f.sample, Color(255, 230, 120), Rect(0, 0, w, h));
    int smallLit = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (FontTest::Pixel(small.get(), x, y) != 0xFF204020)
                ++smallLit;
    // Three quarters in both directions leaves about 9/16 of the area, comfortably between a third
    // and the whole.
    EXPECT_GT(smallLit, lit / 3);
    EXPECT_LT(smallLit, lit);
    EXPECT_TRUE(FontTest::SaveForViewing(small.get(), std::string("game_font_small_") + f.name + ".png", 3));
}

INSTANTIATE_TEST_SUITE_P(Descriptors, GameFontTest, ::testing::ValuesIn(kGameFonts),
                         [](const ::testing::TestParamInfo<GameFont>& info) { return info.param.name; });

}  // namespace
