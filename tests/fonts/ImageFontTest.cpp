// The layered image font: measuring with kerning and spacing, drawing into a memory
// image, layer order, colours, point sizes and rescaling, tags, copies and the game's
// own descriptors.

#include "graphics/ImageFont.h"

#include "FontTestSupport.h"
#include "graphics/Graphics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace Kite;
using FontTest::Pixel;
using FontTest::TestHost;

namespace {

const uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;
// Pictures are drawn on opaque grey, where untinted opaque glyph pixels are copied exactly.
const uint32_t kBlack = 0xFF000000, kEmpty = 0xFF808080;

// The glyph strip: A red 3 x 5 at 0, V green 2 x 5 at 3, B blue 4 x 5 at 5, I white 3 x 5 at 9.
MemoryImage* MakeStrip()
{
    MemoryImage* strip = FontTest::MakeImage(12, 5);
    uint32_t* bits = strip->GetBits();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 12; ++x)
            bits[y * 12 + x] = x < 3 ? kRed : x < 5 ? kGreen : x < 9 ? kBlue : kWhite;
    // The pixels were written through the raw pointer, so the image has to be told that they
    // changed.
    strip->MarkChanged();
    return strip;
}

// SetCharMap sends 'a' to A's glyph, width and kerning, so "aV" must measure and draw just like
// "AV".
const char kOneLayer[] = "# one layer: advances A 4, V 3, B 5, I 4; the pair AV kerns by -2; spacing 1\n"
                         "CreateLayer Main;\n"
                         "LayerSetImage Main 'glyphs.png';\n"
                         "LayerSetAscent Main 5;\n"
                         "LayerSetImageMap Main ('A' 'V' 'B' 'I') ((0 0 3 5) (3 0 2 5) (5 0 4 5) (9 0 3 5));\n"
                         "LayerSetCharWidths Main ('A' 'V' 'B' 'I') (4 3 5 4);\n"
                         "LayerSetKerningPairs Main ('AV') (-2);\n"
                         "LayerSetSpacing Main 1;\n"
                         "SetCharMap ('a') ('A');\n";

// A font made from descriptor text; the host serves the strip as glyphs.png.
struct Fixture
{
    explicit Fixture(const std::string& text, const std::string& path = "if_font.txt")
    {
        FontTest::WriteFile(path, text);
        // Registered before the font is built, because the font's constructor already asks the
        // host for its pictures.
        host.AddImage("glyphs.png", MakeStrip());
        font.reset(new ImageFont(&host, path));
        EXPECT_TRUE(host.mPopups.empty()) << host.mPopups[0];
    }

    // Declared before the font, so it is destroyed after it and the pointer the font was given
    // stays valid for the font's whole life.
    TestHost host;
    std::unique_ptr<ImageFont> font;
};

// The pixels of a w x h picture (cleared) after drawing text at baseline (x, y).
struct Drawn
{
    // Draws once on construction and keeps everything the call reports, so a test can compare the
    // pixels, rectangles, width and restored context separately.
    Drawn(ImageFont& font, const std::string& text, int x, int y, int w, int h,
          const Color& color = Color(255, 255, 255))
    {
        image.reset(FontTest::MakeImage(w, h, kEmpty));
        Graphics g(image.get());
        // An unusual colour, so that a context left with the text colour, or reset to a default,
        // is told apart from one properly restored.
        g.SetColor(Color(1, 2, 3, 4));
        font.DrawStringLayered(&g, x, y, text, color, Rect(0, 0, w, h), &rects, &width);
        colorAfter = g.GetColor();
        colorizeAfter = g.GetColorizeImages();
    }

    // Every pixel is the colour of the first listed rectangle that holds it, else empty;
    // each channel within tolerance.
    void ExpectPicture(const std::vector<std::pair<Rect, uint32_t>>& parts, int tolerance = 0)
    {
        for (int y = 0; y < image->GetHeight(); ++y)
            for (int x = 0; x < image->GetWidth(); ++x) {
                uint32_t expected = kEmpty;
                for (const auto& part : parts)
                    if (part.first.Contains(x, y)) {
                        expected = part.second;
                        break;
                    }
                const uint32_t actual = Pixel(image.get(), x, y);
                // Channels are compared one by one, since a difference of the packed values would
                // let a small error in a high channel look huge.
                for (int shift = 0; shift < 32; shift += 8) {
                    const int difference =
                        static_cast<int>((expected >> shift) & 0xFF) - static_cast<int>((actual >> shift) & 0xFF);
                    // Stops at the first wrong pixel instead of reporting thousands. It leaves
                    // only this function; the calling test goes on.
                    ASSERT_LE(std::abs(difference), tolerance)
                        << StrFormat("at %d, %d: expected %08X, drawn %08X", x, y, expected, actual);
                }
            }
    }

    std::unique_ptr<MemoryImage> image;
    std::vector<Rect> rects;
    // Starts at -1, and colorizeAfter below starts true, so that neither passes its check unless
    // drawing really supplied the value.
    int width = -1;
    Color colorAfter;
    bool colorizeAfter = true;
};

TEST(ImageFont, DrawsGlyphsAtBaselineWithKerningAndSpacing)
{
    Fixture f(kOneLayer);
    Drawn d(*f.font, "AVB", 2, 7, 16, 9);
    // A at 2; V at 2 + 4 - 2 + 1 = 5; B at 5 + 3 + 1 = 9; all 5 high, ending at the baseline.
    d.ExpectPicture({{Rect(2, 2, 3, 5), kRed}, {Rect(5, 2, 2, 5), kGreen}, {Rect(9, 2, 4, 5), kBlue}});
    EXPECT_EQ((std::vector<Rect>{Rect(2, 2, 3, 5), Rect(5, 2, 2, 5), Rect(9, 2, 4, 5)}), d.rects);
    // A gives 4, V gives 3 - 2 + 1 = 2 and B gives 5 + 1 = 6. Spacing and kerning are added
    // between characters, so neither counts before the first one.
    EXPECT_EQ(12, d.width);
    EXPECT_EQ(Color(1, 2, 3, 4), d.colorAfter) << "the context's colour is restored";
    EXPECT_FALSE(d.colorizeAfter) << "the colorize flag is restored";
}

TEST(ImageFont, MeasuredWidthMatchesDrawnWidth)
{
    Fixture f(kOneLayer);
    const struct
    {
        const char* text;
        int width;
    } cases[] = {{"AV", 6}, {"AB", 10}, {"VA", 8}, {"AVB", 12}, {"aV", 6}, {"I", 4}, {"", 0}, {"A?", 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.width, f.font->StringWidth(c.text)) << c.text;
        Drawn d(*f.font, c.text, 3, 6, 40, 8);
        EXPECT_EQ(c.width, d.width) << c.text;
    }
    EXPECT_EQ(4, f.font->CharWidth('A'));
    // The second argument is the previous character, so this is V's advance after A: its width,
    // the pair's kerning and the spacing. Plain CharWidth leaves out the last two.
    EXPECT_EQ(3 - 2 + 1, f.font->CharWidthKerned('V', 'A'));
    EXPECT_EQ(5 + 1, f.font->CharWidthKerned('B', 'I'));
    EXPECT_EQ(5, f.font->GetAscent());
    EXPECT_EQ(5, f.font->GetHeight());
    EXPECT_EQ(0, f.font->GetDescent());
}

TEST(ImageFont, EmptyStringDrawsNothing)
{
    Fixture f(kOneLayer);
    Drawn d(*f.font, "", 0, 5, 6, 6);
    d.ExpectPicture({});
    EXPECT_EQ(0, d.width);
    EXPECT_TRUE(d.rects.empty());
}

TEST(ImageFont, DrawColourTintsTheGlyphs)
{
    Fixture f(kOneLayer);
    // The glyph is white, so the tint comes out as the draw colour itself. Blending may round,
    // hence the tolerance of 3 a channel.
    Drawn d(*f.font, "I", 0, 5, 4, 5, Color(0, 0, 255, 255));
    d.ExpectPicture({{Rect(0, 0, 3, 5), kBlue}}, 3);
}

TEST(ImageFont, FailedDescriptorHasNoMetricsAndDrawsNothing)
{
    // Null stands for a descriptor file that was never written, which fails silently. The second
    // text breaks on an unknown command and shows one popup.
    const char* const texts[] = {nullptr, "CreateLayer Main;\nLayerSetAscent Main 5;\nFrob;"};
    for (const char* text : texts) {
        TestHost host;
        std::string path = "if_missing.txt";
        if (text) {
            path = "if_bad.txt";
            FontTest::WriteFile(path, text);
        }
        ImageFont font(&host, path);
        EXPECT_EQ(text ? 1u : 0u, host.mPopups.size());
        // The bad descriptor had already set an ascent of 5 before its last command, yet nothing
        // of a failed load may show in the metrics.
        EXPECT_EQ(0, font.GetAscent());
        EXPECT_EQ(0, font.GetHeight());
        EXPECT_EQ(0, font.StringWidth("AAA"));
        Drawn d(font, "A", 0, 5, 6, 6);
        EXPECT_EQ(0, d.width);
        d.ExpectPicture({});
    }
}

// Fill and shadow layers of the white glyph I; the fill adds alpha 0.4 (clamped at 255).
std::string LayeredDescriptor(int fillOrder, int shadowOrder)
{
    // Shadow starts as a copy of Fill, so Fill needs its picture, map and widths before
    // CreateLayerFrom. The colour multiplier of 0 0 0 1 then blackens the copied white glyph but
    // keeps its alpha, and the offset moves it one pixel right and down.
    return StrFormat(
        "CreateLayer Fill;\nLayerSetImage Fill 'glyphs.png';\nLayerSetAscent Fill 5;\n"
        "LayerSetImageMap Fill ('I') ((9 0 3 5));\nLayerSetCharWidths Fill ('I') (4);\n"
        "LayerSetColorAdd Fill (0 0 0 0.4);\nLayerSetBaseOrder Fill %d;\n"
        "CreateLayerFrom Shadow Fill;\nLayerSetColorAdd Shadow (0 0 0 0);\nLayerSetColorMult Shadow (0 0 0 1);\n"
        "LayerSetOffset Shadow (1 1);\nLayerSetBaseOrder Shadow %d;\n",
        fillOrder, shadowOrder);
}

TEST(ImageFont, LayersDrawInOrderOfTheirBuckets)
{
    const struct
    {
        int fillOrder, shadowOrder;
        bool shadowOnTop;
    } cases[] = {
        {0, -1, false},      // the shadow, created later, still goes first
        {-200, 500, true},   // buckets 0 and 255
        {500, 300, true},    // both clamped to bucket 255: creation order
        {-300, -129, true},  // bucket 0 both, creation order
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(StrFormat("fill %d shadow %d", c.fillOrder, c.shadowOrder));
        Fixture f(LayeredDescriptor(c.fillOrder, c.shadowOrder));
        Drawn d(*f.font, "I", 0, 5, 6, 8);
        const uint32_t overlap = c.shadowOnTop ? kBlack : kWhite;
        // Fill covers columns 0 to 2 and rows 0 to 4, Shadow columns 1 to 3 and rows 1 to 5. They
        // share the 2 x 4 area at (1, 1), the only place where the order shows, so it is listed
        // first.
        d.ExpectPicture({{Rect(1, 1, 2, 4), overlap}, {Rect(0, 0, 3, 5), kWhite}, {Rect(1, 1, 3, 5), kBlack}});
        // Two layers of advance 4 move the pen by 4, not 8, and the shadow's offset adds nothing.
        EXPECT_EQ(4, d.width);
    }
}

TEST(ImageFont, GlyphPoolCutsVeryLongStrings)
{
    Fixture f(LayeredDescriptor(0, -1));
    // Two layers a character: 2048 characters fill the 4096 entries; the rest neither
    // draw nor advance the pen.
    Drawn d(*f.font, std::string(2100, 'I'), 0, 5, 8, 8);
    EXPECT_EQ(4096u, d.rects.size());
    EXPECT_EQ(2048 * 4, d.width);
    // Measuring takes no pool entries, so past the limit it disagrees with drawing: 8400 here
    // against 8192 above.
    EXPECT_EQ(2100 * 4, f.font->StringWidth(std::string(2100, 'I')));
}

// Designed for 24 points: A red 6 x 10 (offset 3, -3, advance 8), V green 4 x 10 (advance
// 5); ascent 10, line-spacing offset 3, ascent padding 5.
const char kScalable[] = "SetDefaultPointSize 24;\n"
                         "CreateLayer Main;\nLayerSetPointSize Main 24;\nLayerSetImage Main 'big.png';\n"
                         "LayerSetAscent Main 10;\nLayerSetLineSpacingOffset Main 3;\nLayerSetAscentPadding Main 5;\n"
                         "LayerSetCharOffsets Main ('A') ((3 -3));\n"
                         "LayerSetImageMap Main ('A' 'V') ((0 0 6 10) (6 0 4 10));\n"
                         "LayerSetCharWidths Main ('A' 'V') (8 5);\nLayerSetKerningPairs Main ('AV') (-3);\n";

struct ScalableFixture : Fixture
{
    // The base constructor builds a font before big.png is registered, so it gets an empty
    // descriptor. That font is replaced once the picture and the real descriptor are in place.
    ScalableFixture() : Fixture("")
    {
        MemoryImage* big = FontTest::MakeImage(10, 10, kGreen);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 6; ++x)
                big->GetBits()[y * 10 + x] = kRed;
        big->MarkChanged();
        host.AddImage("big.png", big);
        FontTest::WriteFile("if_big.txt", kScalable);
        font.reset(new ImageFont(&host, "if_big.txt"));
    }
};

TEST(ImageFont, DesignSizeDrawsFromTheLayerPicture)
{
    ScalableFixture f;
    EXPECT_TRUE(f.host.mPopups.empty());
    EXPECT_EQ(24, f.font->GetPointSize());
    ASSERT_EQ(1u, f.font->mActiveLayerList.size());
    const ActiveFontLayer& active = f.font->mActiveLayerList.front();
    // At the design size no rescaled picture is needed; the active layer borrows the layer's own
    // picture and must not delete it.
    EXPECT_FALSE(active.mOwnsImage);
    EXPECT_EQ(f.font->mFontData->mFontLayerList.front().mImage, active.mScaledImage);
    EXPECT_EQ(10, f.font->GetAscent());
    // Ascent 10 plus the line-spacing offset 3; the ascent padding of 5 is not part of it.
    EXPECT_EQ(13, f.font->GetLineSpacing());
    EXPECT_EQ(8 + 5 - 3, f.font->StringWidth("AV"));
}

TEST(ImageFont, HalfSizeHalvesEverythingTruncated)
{
    ScalableFixture f;
    // Only records the size. The active layers and metrics are rebuilt by the next measuring or
    // drawing call, so reading a metric straight away gives the old one.
    f.font->SetPointSize(12);
    EXPECT_EQ(10, f.font->GetAscent()) << "metrics change only at the next measuring or drawing";
    // A: advance 4; V: advance trunc(2.5) = 2 plus kerning trunc(-1.5) = -1.
    EXPECT_EQ(4 + 2 - 1, f.font->StringWidth("AV"));
    EXPECT_EQ(5, f.font->GetAscent());
    EXPECT_EQ(5, f.font->GetHeight());
    // 3 / 2 truncates to 1, and below it the padding 5 / 2 truncates to 2.
    EXPECT_EQ(1, f.font->GetLineSpacingOffset());
    EXPECT_EQ(2, f.font->GetAscentPadding());

    ASSERT_EQ(1u, f.font->mActiveLayerList.size());
    EXPECT_TRUE(f.font->mActiveLayerList.front().mOwnsImage);

    // A: x = trunc(3 / 2) = 1, y = 8 - trunc((10 + 3) / 2) = 2, 3 x 5; V: x = 0 + 4 - 1 = 3, y = 8 - 5.
    Drawn d(*f.font, "AV", 0, 8, 8, 10);
    EXPECT_EQ((std::vector<Rect>{Rect(1, 2, 3, 5), Rect(3, 3, 2, 5)}), d.rects);
    EXPECT_EQ(5, d.width);
    // A fills columns 1 to 3 and V columns 3 to 4, so they meet in column 3. V is drawn later and
    // wins there, which is why it comes first. The tolerance covers the resampling.
    d.ExpectPicture({{Rect(3, 3, 2, 5), kGreen}, {Rect(1, 2, 3, 5), kRed}}, 2);

    // A scale of one half at the design size is the same size.
    f.font->SetPointSize(24);
    // Scale multiplies the point size: 24 x 0.5 draws like 12 points, so the width is 5 again.
    // GetPointSize reports the size that was set, without the scale.
    f.font->SetScale(0.5);
    EXPECT_EQ(5, f.font->StringWidth("AV"));
    EXPECT_EQ(24, f.font->GetPointSize());
}

TEST(ImageFont, CopiesShareTheDescriptionAndOwnTheirRescaledPictures)
{
    ScalableFixture f;
    f.font->SetPointSize(12);
    // Forces the rescaled picture into being; without this call the copy would be taken from
    // layers still set up for the design size.
    f.font->StringWidth("A");
    std::unique_ptr<Font> copy(f.font->Duplicate());
    ImageFont* imageCopy = static_cast<ImageFont*>(copy.get());
    EXPECT_EQ(f.font->mFontData, imageCopy->mFontData);
    // The parsed description is shared and counted, one reference for each font.
    EXPECT_EQ(2, f.font->mFontData->mRefCount);
    ASSERT_EQ(1u, imageCopy->mActiveLayerList.size());
    // Both layers own their rescaled picture, so a shared pointer would be deleted twice.
    EXPECT_NE(f.font->mActiveLayerList.front().mScaledImage, imageCopy->mActiveLayerList.front().mScaledImage);
    EXPECT_EQ(5, imageCopy->GetAscent());

    // The original goes first, and the copy must still draw from its own picture and the
    // description it now holds alone. The host stays alive in the fixture.
    f.font.reset();
    EXPECT_EQ(1, imageCopy->mFontData->mRefCount);
    Drawn d(*imageCopy, "AV", 0, 8, 8, 10);
    d.ExpectPicture({{Rect(3, 3, 2, 5), kGreen}, {Rect(1, 2, 3, 5), kRed}}, 2);
}

TEST(ImageFont, TagsAndPointRangeChooseLayers)
{
    // At the default 16 points, Plain and Middle are active. Where several active layers know a
    // character, the widest advance counts, and the largest ascent counts as well: max(4, 2) = 4
    // and max(5, 3) = 5.
    Fixture f("SetDefaultPointSize 16;\n"
              "CreateLayer Plain;\nLayerExcludeTags Plain ('Bold');\nLayerSetCharWidths Plain ('A') (4);\n"
              "LayerSetAscent Plain 5;\n"
              "CreateLayer Heavy;\nLayerRequireTags Heavy ('bold');\nLayerSetCharWidths Heavy ('A') (7);\n"
              "LayerSetAscent Heavy 9;\n"
              "CreateLayer Large;\nLayerPointRange Large 20 -1;\nLayerSetCharWidths Large ('A') (11);\n"
              "CreateLayer Middle;\nLayerPointRange Middle 10 16;\nLayerSetCharWidths Middle ('A') (2);\n"
              "LayerSetAscent Middle 3;\n");
    EXPECT_EQ(4, f.font->CharWidth('A'));
    EXPECT_EQ(5, f.font->GetAscent());

    EXPECT_TRUE(f.font->AddTag("bold"));
    EXPECT_TRUE(f.font->HasTag("BOLD"));
    // Tags compare without regard to case, so this one is already present; false reports that
    // nothing changed, as it does for removing a missing tag.
    EXPECT_FALSE(f.font->AddTag("BOLD"));
    EXPECT_EQ(5, f.font->GetAscent()) << "stale until the next measuring call";
    // Bold shuts out Plain and lets in Heavy, so the width becomes max(7, 2) = 7.
    EXPECT_EQ(7, f.font->CharWidth('A'));
    EXPECT_EQ(9, f.font->GetAscent());

    EXPECT_TRUE(f.font->RemoveTag("Bold"));
    EXPECT_FALSE(f.font->RemoveTag("bold"));
    EXPECT_EQ(4, f.font->CharWidth('A'));

    f.font->SetPointSize(20);
    // The lower bound of 20 is inclusive, and the upper bound of -1 does not shut the size out.
    EXPECT_EQ(11, f.font->CharWidth('A')) << "Large joins, Middle leaves";
    f.font->SetPointSize(9);
    // Only Plain is left at 9 points. Its width stays 4 although the default is 16, since a layer
    // without a point size of its own is not rescaled.
    EXPECT_EQ(4, f.font->CharWidth('A'));
    EXPECT_EQ(16, f.font->GetDefaultPointSize());
}

TEST(ImageFont, LookupDefine)
{
    // The span list starts at x 0 with height 4 and lays widths 1 and 2 side by side, giving
    // rectangles at x 0 and x 1.
    Fixture f("Define Gap 3;\nCreateHorzSpanRectList Row (0 0 0 4) (1 2);\n" + std::string(kOneLayer));
    // Names are found whatever their case, and an unknown name gives an empty string.
    EXPECT_EQ("3", f.font->LookupDefine("gap"));
    EXPECT_EQ("((0, 0, 1, 4), (1, 0, 2, 4))", f.font->LookupDefine("ROW"));
    EXPECT_EQ("", f.font->LookupDefine("none"));
}

TEST(ImageFont, HighCharactersIndexAsUnsigned)
{
    // Where char is signed, '\xE9' is -23 and would index before a 256-entry table; it has to be
    // taken as 233.
    Fixture f(std::string(kOneLayer) + "LayerSetCharWidths Main ('\xE9') (6);\nSetCharMap ('\xC9') ('A');\n");
    EXPECT_EQ(6, f.font->CharWidth('\xE9'));
    EXPECT_EQ(4, f.font->CharWidth('\xC9'));
    EXPECT_EQ(0, f.font->CharWidth('\xFF'));
}

TEST(ImageFont, WidthsFileFont)
{
    // The first line gives the width of a space, 2, and the ascent, 5. The pairs after it give the
    // glyph widths in the order the glyphs stand in the strip, so A is cut at 0 and V at 3.
    FontTest::WriteFile("if_widths.txt", "2 5\nA 3 V 2\n");
    // The picture is handed over directly, with no host. Being declared before the font, it
    // outlives it.
    std::unique_ptr<MemoryImage> strip(MakeStrip());
    ImageFont font(strip.get(), "if_widths.txt");
    EXPECT_EQ(5, font.GetAscent());
    // The lower-case v is measured as V: 3 for A, 2 for the space and 2 for V.
    EXPECT_EQ(3 + 2 + 2, font.StringWidth("A v"));
    Drawn d(font, "aV", 1, 5, 8, 6);
    d.ExpectPicture({{Rect(1, 0, 3, 5), kRed}, {Rect(4, 0, 2, 5), kGreen}});
}

}  // namespace
