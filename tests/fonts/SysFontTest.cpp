// The system font: its GDI description and metrics, measuring, copies, and drawing onto a
// DirectDraw surface image (in a window of its own) but never onto a memory image.
// Exact pixel widths depend on the faces Wine substitutes, so only relations are tested.

#include "graphics/SysFont.h"

#include "FontTestSupport.h"
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "graphics/Graphics.h"
#include "tests/display/FakeDisplayHost.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Kite;

namespace {

// Reads the description back from GDI, so the tests check what Windows accepted and not what the
// font object remembers. On failure the structure stays zeroed.
LOGFONTA Description(const SysFont& font)
{
    LOGFONTA description = {};
    EXPECT_NE(0, GetObjectA(font.mHFont, sizeof(description), &description));
    return description;
}

TEST(SysFont, BuildsTheGdiFontFromItsDescription)
{
    HDC screen = GetDC(nullptr);
    // The expected heights below are points x 96 / 72, so at another resolution they would all be
    // wrong; the test stops there.
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(96, dpi) << "the test display runs at 96 dpi";

    const struct
    {
        int points, charset;
        bool bold, italic, underline;
        int height, weight;
    } cases[] = {
        {10, ANSI_CHARSET, false, false, false, -13, 400},
        {14, DEFAULT_CHARSET, true, false, true, -19, 700},
        {8, ANSI_CHARSET, false, true, false, -11, 400},
    };
    for (const auto& c : cases) {
        SysFont font(nullptr, "Tahoma", c.points, c.charset, c.bold, c.italic, c.underline);
        const LOGFONTA d = Description(font);
        EXPECT_EQ(c.height, d.lfHeight) << c.points;
        EXPECT_EQ(c.weight, d.lfWeight) << c.points;
        EXPECT_EQ(c.italic, d.lfItalic != 0);
        EXPECT_EQ(c.underline, d.lfUnderline != 0);
        EXPECT_EQ(c.charset, d.lfCharSet);
        EXPECT_STREQ("Tahoma", d.lfFaceName);
        EXPECT_GT(font.GetAscent(), 0);
        // The cell holds the character height plus any internal leading, so it can be larger than
        // the requested height but not smaller.
        EXPECT_GE(font.GetHeight(), -c.height);
        EXPECT_GT(font.GetDescent(), 0);
        EXPECT_EQ(0, font.GetAscentPadding());
        EXPECT_EQ(0, font.GetLineSpacingOffset());
    }
}

TEST(SysFont, MeasuresGrowingTexts)
{
    SysFont small(nullptr, "SansSerif", 10);
    SysFont large(nullptr, "SansSerif", 20, DEFAULT_CHARSET, true);
    EXPECT_EQ(0, small.StringWidth(""));
    const int one = small.StringWidth("W");
    EXPECT_GT(one, 0);
    // A single character must measure the same by either route.
    EXPECT_EQ(one, small.CharWidth('W'));
    EXPECT_GT(small.StringWidth("WW"), one);
    EXPECT_GT(small.StringWidth("Hello, world"), small.StringWidth("Hello"));
    // No prefix processing: '&' is a character of its own.
    EXPECT_GT(small.StringWidth("a&b"), small.StringWidth("ab"));
    EXPECT_GT(small.StringWidth("a&&b"), small.StringWidth("a&b"));
    EXPECT_GT(large.StringWidth("Hello"), small.StringWidth("Hello"));
    EXPECT_GT(large.GetHeight(), small.GetHeight());
}

TEST(SysFont, CopyKeepsDescriptionAndAllFourMetrics)
{
    SysFont font(nullptr, "Tahoma", 12, DEFAULT_CHARSET, true, true);
    // Set by hand because the constructor leaves both at 0; a copy that only rebuilt the font from
    // its description would lose them.
    font.mAscentPadding = 3;
    font.mLineSpacingOffset = -2;
    std::unique_ptr<Font> copy(font.Duplicate());
    SysFont* sysCopy = static_cast<SysFont*>(copy.get());
    // The copy has a GDI font of its own, so neither object depends on the other's handle.
    EXPECT_NE(font.mHFont, sysCopy->mHFont);
    EXPECT_EQ(font.GetAscent(), copy->GetAscent());
    EXPECT_EQ(font.GetHeight(), copy->GetHeight());
    EXPECT_EQ(3, copy->GetAscentPadding());
    EXPECT_EQ(-2, copy->GetLineSpacingOffset());
    const LOGFONTA a = Description(font), b = Description(*sysCopy);
    EXPECT_EQ(a.lfHeight, b.lfHeight);
    EXPECT_EQ(a.lfWeight, b.lfWeight);
    EXPECT_EQ(a.lfItalic, b.lfItalic);
    EXPECT_STREQ(a.lfFaceName, b.lfFaceName);
    EXPECT_EQ(font.StringWidth("Copy me"), copy->StringWidth("Copy me"));
}

TEST(SysFont, DrawsNothingIntoAMemoryImage)
{
    SysFont font(nullptr, "Tahoma", 12);
    // Opaque black under white text, so a single written pixel would show.
    std::unique_ptr<MemoryImage> image(FontTest::MakeImage(60, 20, 0xFF000000));
    Graphics g(image.get());
    g.SetFont(&font);
    g.SetColor(Color(255, 255, 255));
    g.DrawString("Hello", 2, 15);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(0xFF000000u, FontTest::Pixel(image.get(), x, y)) << x << ", " << y;
    // Measuring needs no surface, so it works even where drawing does nothing.
    EXPECT_GT(font.StringWidth("Hello"), 0);
}

// A window with a started display and a surface image of 120 x 40 filled black.
class SurfaceTest : public ::testing::Test
{
protected:
    // Each step needs the one before: the window, the display started on it, then the image made
    // from that display. A failed assertion skips the test body, but TearDown still runs.
    void SetUp() override
    {
        mWindow = TestSupport::MakeTestWindow("fonts", WS_OVERLAPPEDWINDOW, 0, 0, 200, 120);
        ASSERT_NE(nullptr, mWindow);
        mDisplay.reset(new DDInterface(&mHost));
        ASSERT_EQ(DDInterface::RESULT_OK, mDisplay->Init(mWindow, true));
        mImage.reset(new DDImage(mDisplay.get()));
        std::vector<uint32_t> black(120 * 40, 0xFF000000);
        mImage->SetBits(black.data(), 120, 40);
        ASSERT_NE(nullptr, mImage->GetSurface());
    }

    void TearDown() override
    {
        // Released in the reverse order of SetUp: the image uses the display, and the display uses
        // the window. The window is checked because SetUp may have stopped before it existed.
        mImage.reset();
        mDisplay.reset();
        if (mWindow)
            DestroyWindow(mWindow);
    }

    // The box of the pixels that are not black, and whether each of them is a shade of red.
    void LitBox(Rect& box, bool& allRed)
    {
        uint32_t* bits = mImage->GetBits();
        ASSERT_NE(nullptr, bits);
        // Start values lie outside the 120 x 40 picture, so the first lit pixel replaces them;
        // right stays -1 if nothing was drawn.
        int left = 1000, top = 1000, right = -1, bottom = -1;
        allRed = true;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 120; ++x) {
                // The alpha byte is dropped, since only colour decides whether a pixel is lit.
                const uint32_t p = bits[y * 120 + x] & 0xFFFFFF;
                if (p == 0)
                    continue;
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
                // The low 16 bits are green and blue. Any level of red passes, so smoothed glyph
                // edges are accepted.
                if ((p & 0xFFFF) != 0)
                    allRed = false;
            }
        box = right < 0 ? Rect() : Rect(left, top, right - left, bottom - top);
    }

    // Declared first and so destroyed last, after the display that was given its address.
    DisplayTestSupport::FakeDisplayHost mHost{160, 80, 32};
    HWND mWindow = nullptr;
    std::unique_ptr<DDInterface> mDisplay;
    std::unique_ptr<DDImage> mImage;
};

TEST_F(SurfaceTest, DrawsTextOnTheSurfaceBelowItsCellTop)
{
    SysFont font(mWindow, "Tahoma", 14, DEFAULT_CHARSET, true);
    Graphics g(mImage.get());
    g.Translate(7, 3);
    g.SetFont(&font);
    g.SetColor(Color(255, 0, 0));
    g.DrawString("HH", 10, 20);
    // Checked before anything calls GetBits, which hands out the pixels in memory; SaveForViewing
    // on the next line already does so.
    EXPECT_EQ(nullptr, mImage->mBits) << "the surface holds the only copy";
    EXPECT_TRUE(FontTest::SaveForViewing(mImage.get(), "sysfont_surface.png", 4));

    Rect box;
    bool allRed = false;
    LitBox(box, allRed);
    ASSERT_FALSE(box.IsEmpty()) << "something was drawn";
    EXPECT_TRUE(allRed) << "drawn in the text colour";
    // The baseline is 20 plus the translation of 3, and the cell begins one ascent above it. An
    // ascent of 14 would put the top at 23 - 14 + 1 = 10.
    const int cellTop = 20 + 3 - font.GetAscent() + 1;
    EXPECT_GE(box.mY, cellTop);
    EXPECT_LE(box.mY, cellTop + font.GetAscent() / 2) << "capitals start near the top of the cell";
    EXPECT_LE(box.mY + box.mHeight, 20 + 3 + 1) << "capitals end at the baseline";
    // The drawing position 10 plus the translation of 7.
    EXPECT_GE(box.mX, 17);
    EXPECT_LE(box.mX + box.mWidth, 17 + font.StringWidth("HH"));
}

TEST_F(SurfaceTest, ClipsAndKeepsALockedSurfaceLocked)
{
    SysFont font(mWindow, "Tahoma", 14);
    // GDI cannot draw on a locked DirectDraw surface, so drawing text has to release this lock for
    // a while and take it again.
    ASSERT_TRUE(mImage->LockSurface());
    Graphics g(mImage.get());
    g.SetFont(&font);
    g.SetColor(Color(255, 0, 0));
    // Six capitals starting at 4 would run well past column 20, so the clip has something to cut.
    g.ClipRect(0, 0, 20, 40);
    g.DrawString("HHHHHH", 4, 25);
    EXPECT_EQ(1, mImage->mLockCount);
    // The surface is locked again: a second lock of the same surface is refused.
    DDSURFACEDESC desc = {};
    // DirectDraw rejects a description whose size field is not filled in, and the refusal below
    // would then prove nothing.
    desc.dwSize = sizeof(desc);
    // The count above is only the image's own bookkeeping; this asks the surface itself.
    EXPECT_TRUE(FAILED(mImage->mSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)));
    // Ends the lock taken at the start, bringing the count from 1 to 0 before the pixels are read.
    ASSERT_TRUE(mImage->UnlockSurface());
    EXPECT_EQ(0, mImage->mLockCount);

    Rect box;
    bool allRed = false;
    LitBox(box, allRed);
    ASSERT_FALSE(box.IsEmpty());
    EXPECT_LE(box.mX + box.mWidth, 20) << "clipped at the clip rectangle";
}

}  // namespace
