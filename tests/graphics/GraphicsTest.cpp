/*
 * Drives a Graphics over small in-memory images and compares the resulting pixels, mostly one by
 * one, with values worked out by hand. The text tests instead hand it a font that records its
 * calls, so strings, positions and colours can be checked without any glyphs, even on a Graphics
 * with no image. Source pixels often carry their own index or cell number, so a wrong result shows
 * which source pixel landed there. A Graphics works on a raw image pointer, so the owning
 * unique_ptr is declared before it and outlives it. Tests share no objects, but cases looped over
 * one Graphics inherit its current colour.
 */
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

#include "GraphicsTestUtil.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Kite;
using KiteTest::MakeImage;
using KiteTest::Pixels;
using KiteTest::Px;

namespace {

// A font whose glyphs are 10 pixels wide ('i' is 4) and which records what it draws.
class RecordingFont : public Font
{
public:
    struct Call
    {
        // The string exactly as handed to the font, so a test can see whether escapes were removed
        // before drawing.
        std::string text;
        int x, y;
        Color color;
    };
    // The four metrics differ so that a mix-up shows in the word-wrap results: the first baseline
    // lies 12 - 2 = 10 below the top and lines are 16 + 4 = 20 apart.
    RecordingFont()
    {
        mAscent = 12;
        mAscentPadding = 2;
        mHeight = 16;
        mLineSpacingOffset = 4;
    }
    // Widths simply add up, with no kerning, so the widths of separately drawn pieces sum to that
    // of the whole. A caret that reaches this method counts 10 like other characters, which shows
    // whether escapes were measured.
    int StringWidth(const std::string& text) override
    {
        int w = 0;
        for (char c : text)
            w += c == 'i' ? 4 : 10;
        return w;
    }
    // Empty strings are recorded too; one of the colour cases relies on seeing such a call.
    void DrawString(Graphics*, int x, int y, const std::string& text, const Color& color, const Rect&) override
    {
        calls.push_back({text, x, y, color});
    }
    // The caller owns the copy, which also carries the calls recorded so far.
    Font* Duplicate() override { return new RecordingFont(*this); }
    // In drawing order. It only grows, so a test that looks at calls[0] again must clear it first.
    std::vector<Call> calls;
};

}  // namespace

// The offset is added first and the sum is then cut toward zero: -1.5 + 3 = 1.5 gives 1, where
// cutting the offset first would give 2. With -0.5 + 0 the result is 0; rounding down would give
// -1 and lose the pixel off the image.
TEST(Graphics, TranslationTruncatesTowardZero)
{
    struct Case
    {
        float tx, ty;
        int x, y, expectX, expectY;
    } cases[] = {
        {0.5f, 0.5f, 2, 3, 2, 3}, {-0.5f, 0.0f, 0, 1, 0, 1}, {1.75f, 0.0f, 2, 1, 3, 1}, {-1.5f, 2.0f, 3, 0, 1, 2}};
    for (const Case& c : cases) {
        std::unique_ptr<MemoryImage> img(MakeImage(6, 6, 0xFF000000));
        Graphics g(img.get());
        g.mTransX = c.tx;
        g.mTransY = c.ty;
        g.SetColor(Color(255, 255, 255));
        g.FillRect(c.x, c.y, 1, 1);
        // Looks at the whole image, so a second or misplaced pixel fails as well as a missing one.
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(Px(img.get(), x, y), (x == c.expectX && y == c.expectY) ? 0xFFFFFFFFu : 0xFF000000u)
                    << c.tx << " " << x << "," << y;
    }
}

TEST(Graphics, DrawRectOutlinesOneMoreThanItsSize)
{
    // Wholly inside the clip (one call to the image) and cut by the clip (four fills).
    for (bool clipped : {false, true}) {
        std::unique_ptr<MemoryImage> img(MakeImage(100, 100, 0xFF000000));
        Graphics g(img.get());
        g.SetColor(Color(0, 255, 0));
        if (clipped)
            g.ClipRect(0, 0, 10, 100);  // cuts the right edge away
        // Width 10 and height 5 reach columns 0 to 10 and rows 0 to 5, which is 11 by 6 pixels.
        g.DrawRect(0, 0, 10, 5);
        int count = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                if (Px(img.get(), x, y) != 0xFF000000u) {
                    ++count;
                    EXPECT_TRUE(x == 0 || x == 10 || y == 0 || y == 5) << x << "," << y;
                    EXPECT_TRUE(x <= 10 && y <= 5);
                }
        // Corners count once. Unclipped: two rows of 11 plus two sides of 4 inner rows, 30.
        // Clipped: columns stop at 9, so two rows of 10 plus the left side's 4, 24.
        EXPECT_EQ(count, clipped ? 2 * 10 + 4 : 2 * 11 + 2 * 4);
    }
    std::unique_ptr<MemoryImage> img(MakeImage(4, 4, 0xFF000000));
    Graphics g(img.get());
    // With alpha 0 neither the fill nor the outline may change a pixel, though both lie wholly
    // inside the image.
    g.SetColor(Color(255, 255, 255, 0));
    g.FillRect(0, 0, 4, 4);
    g.DrawRect(0, 0, 3, 3);
    EXPECT_EQ(Pixels(img.get()), std::vector<uint32_t>(16, 0xFF000000));
}

// Clip rectangles are moved by the translation and then cut against the current clip, so a clip
// can only shrink. When nothing remains it becomes all zeros rather than an empty rectangle at
// some position.
TEST(Graphics, ClipRectIntersectsAndEmptiesWhenOutside)
{
    std::unique_ptr<MemoryImage> img(MakeImage(8, 8, 0xFF000000));
    Graphics g(img.get());
    g.Translate(2, 1);
    g.ClipRect(-1, -1, 4, 4);  // (1, 0, 4, 4) after translation
    EXPECT_EQ(g.GetClipRect(), Rect(1, 0, 4, 4));
    g.ClipRect(20, 20, 5, 5);
    EXPECT_EQ(g.GetClipRect(), Rect(0, 0, 0, 0));
    RecordingFont font;
    g.SetFont(&font);
    g.SetColor(Color(255, 255, 255));
    g.FillRect(-10, -10, 50, 50);
    // The image is its own source here; the empty clip has to stop the draw before any pixel is
    // written.
    g.DrawImage(img.get(), 0, 0);
    EXPECT_EQ(Pixels(img.get()), std::vector<uint32_t>(64, 0xFF000000));
    EXPECT_EQ(g.WriteString("abc", 0, 0), 30);  // still measured
}

TEST(Graphics, DrawImageClipsTheSourceWithTheDestination)
{
    std::vector<uint32_t> px(16);
    // The low byte is the pixel's index, row * 4 + column.
    for (int i = 0; i < 16; ++i)
        px[i] = 0xFF000000u | i;
    std::unique_ptr<MemoryImage> src(MakeImage(4, 4, px));
    std::unique_ptr<MemoryImage> dst(MakeImage(4, 4, 0xFF000000));
    dst->SetForcedMode(false, false);  // opaque destination: exact copies
    Graphics g(dst.get());
    g.ClipRect(0, 0, 3, 3);
    // Destination (0, 0) takes source column 2, row 1, which is index 6. Source columns 2 to 3 and
    // rows 1 to 3 remain visible, giving 6, 7, then 10, 11, then 14, 15.
    g.DrawImage(src.get(), -2, -1);
    EXPECT_EQ(Pixels(dst.get()),
              (std::vector<uint32_t>{0xFF000006, 0xFF000007, 0xFF000000, 0xFF000000, 0xFF00000A, 0xFF00000B, 0xFF000000,
                                     0xFF000000, 0xFF00000E, 0xFF00000F, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000,
                                     0xFF000000, 0xFF000000}));

    // Parts: a source rectangle leaving the image (or negative) draws nothing.
    std::unique_ptr<MemoryImage> part(MakeImage(4, 4, 0xFF000000));
    part->SetForcedMode(false, false);
    Graphics p(part.get());
    // Such a rectangle is refused whole, not trimmed: trimming this one would put source pixel 15
    // at (0, 0).
    p.DrawImagePart(src.get(), 0, 0, Rect(3, 3, 2, 1));
    p.DrawImagePart(src.get(), 0, 0, Rect(-1, 0, 2, 1));
    EXPECT_EQ(Pixels(part.get()), std::vector<uint32_t>(16, 0xFF000000));
    // Only the first source column fits, at destination column 3: source (1, 2) is index 9 and (1,
    // 3) is 13.
    p.DrawImagePart(src.get(), 3, 2, Rect(1, 2, 2, 2));  // clipped at the right edge
    EXPECT_EQ(Px(part.get(), 3, 2), 0xFF000009u);
    EXPECT_EQ(Px(part.get(), 3, 3), 0xFF00000Du);
    EXPECT_EQ(Px(part.get(), 2, 2), 0xFF000000u);
}

TEST(Graphics, ImagesAreTintedOnlyWhenColourised)
{
    std::unique_ptr<MemoryImage> src(MakeImage(1, 1, 0xFFFFFFFF));
    std::unique_ptr<MemoryImage> dst(MakeImage(1, 1, 0xFF000000));
    dst->SetForcedMode(false, false);
    Graphics g(dst.get());
    // The current colour has no effect on images until colourising is switched on.
    g.SetColor(Color(255, 0, 0, 255));
    g.DrawImage(src.get(), 0, 0);
    EXPECT_EQ(Px(dst.get(), 0, 0), 0xFFFFFFFFu);
    dst->GetBits()[0] = 0xFF000000;
    g.SetColorizeImages(true);
    g.DrawImage(src.get(), 0, 0);
    // Full red comes out as 0xFD, not 0xFF; the exact result of the tint arithmetic is pinned
    // here.
    EXPECT_EQ(Px(dst.get(), 0, 0), 0xFFFD0000u);
}

TEST(Graphics, FramesAndCellsSelectTheirPart)
{
    // 3 columns x 2 rows of 2 x 2 cells, each cell one colour.
    std::vector<uint32_t> px(6 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            px[y * 6 + x] = 0xFF000000u | ((y / 2) * 3 + x / 2 + 1);
    std::unique_ptr<MemoryImage> strip(MakeImage(6, 4, px));
    // The cell size follows from these counts: 6 / 3 = 2 wide and 4 / 2 = 2 high.
    strip->mNumCols = 3;
    strip->mNumRows = 2;
    struct Case
    {
        int frame;
        uint32_t expected;
    } frames[] = {{0, 1}, {2, 3}, {4, 5}, {5, 6}};
    for (const Case& c : frames) {
        std::unique_ptr<MemoryImage> dst(MakeImage(2, 2, 0xFF000000));
        dst->SetForcedMode(false, false);
        Graphics g(dst.get());
        g.DrawImageFrame(strip.get(), 0, 0, c.frame);
        EXPECT_EQ(Pixels(dst.get()), std::vector<uint32_t>(4, 0xFF000000u | c.expected)) << c.frame;
    }
    std::unique_ptr<MemoryImage> dst(MakeImage(2, 2, 0xFF000000));
    Graphics g(dst.get());
    // The arguments are column, then row. Column 3 and row 2 are one past the end; were the order
    // swapped, the second call would name a valid cell and draw.
    g.DrawImageFrameCell(strip.get(), 0, 0, 3, 0);
    g.DrawImageFrameCell(strip.get(), 0, 0, 0, 2);
    g.DrawImageFrameCell(strip.get(), 0, 0, 0, -1);
    g.DrawImageFrameCell(strip.get(), 0, 0, -1, 0);
    EXPECT_EQ(Pixels(dst.get()), std::vector<uint32_t>(4, 0xFF000000));
}

TEST(Graphics, NineCellBoxTilesEdgesAndCentre)
{
    std::vector<uint32_t> px(9);
    for (int i = 0; i < 9; ++i)
        px[i] = 0xFF000000u | (i + 1);  // TL T TR / L C R / BL B BR
    std::unique_ptr<MemoryImage> src(MakeImage(3, 3, px));
    std::unique_ptr<MemoryImage> dst(MakeImage(7, 6, 0xFF000000));
    dst->SetForcedMode(false, false);
    Graphics g(dst.get());
    // Cells are 1 x 1, so the box of 5 x 4 keeps its four corners and leaves 3 columns and 2 rows
    // for the repeated edges and centre.
    g.DrawImageBox(Rect(1, 1, 5, 4), src.get());
    const uint32_t k = 0xFF000000;
    auto c = [](int i) { return 0xFF000000u | i; };
    EXPECT_EQ(Pixels(dst.get()), (std::vector<uint32_t>{k, k,    k,    k,    k,    k,    k,  //
                                                        k, c(1), c(2), c(2), c(2), c(3), k,  //
                                                        k, c(4), c(5), c(5), c(5), c(6), k,  //
                                                        k, c(4), c(5), c(5), c(5), c(6), k,  //
                                                        k, c(7), c(8), c(8), c(8), c(9), k,  //
                                                        k, k,    k,    k,    k,    k,    k}));
    // Sources too small for a middle cell draw no tiles and do not fail.
    std::unique_ptr<MemoryImage> tiny(MakeImage(0, 0, 0u));
    // A cell without width or height gives tiling no distance to advance by, so these calls have
    // to return without looping.
    g.DrawImageBoxPart(Rect(0, 0, 0, 0), Rect(0, 0, 7, 6), tiny.get());
    g.DrawImageBoxPart(Rect(0, 0, 3, 0), Rect(0, 0, 7, 6), src.get());
    EXPECT_EQ(Px(dst.get(), 1, 1), c(1));
}

TEST(Graphics, WriteStringSwitchesColoursAndWritesCarets)
{
    std::unique_ptr<MemoryImage> img(MakeImage(4, 4, 0));
    Graphics g(img.get());
    RecordingFont font;
    g.SetFont(&font);
    g.SetColor(Color(10, 20, 30, 200));
    // The escape takes eight characters: caret, six hex digits, closing character. It adds no
    // width, so "cd" starts at 5 + 20 = 25 and the total is 40.
    EXPECT_EQ(g.WriteString("ab^FF0000^cd", 5, 7), 40);
    ASSERT_EQ(font.calls.size(), 2u);
    EXPECT_EQ(font.calls[0].text, "ab");
    EXPECT_EQ(font.calls[0].x, 5);
    EXPECT_EQ(font.calls[0].y, 7);
    EXPECT_EQ(font.calls[0].color, Color(10, 20, 30, 200));
    EXPECT_EQ(font.calls[1].text, "cd");
    EXPECT_EQ(font.calls[1].x, 25);
    // An escape replaces red, green and blue only; the alpha of 200 set beforehand stays.
    EXPECT_EQ(font.calls[1].color, Color(255, 0, 0, 200));
    EXPECT_EQ(g.GetColor(), Color(255, 0, 0, 200));  // the colour stays

    struct Case
    {
        const char* text;
        std::vector<std::string> drawn;
        int width;
    } cases[] = {
        {"abc^FF00", {"abc"}, 30},  // too short for an escape: stops at the caret
        {"a^^b", {"a^b"}, 30},      // two carets write one
        {"^^", {"^"}, 10},
        {"x^0a0B0c!y", {"x", "y"}, 20},  // lower-case digits; the eighth character is eaten
        {"^zz0000^i", {"", "i"}, 4},     // bad digits read as 0
    };
    for (const Case& c : cases) {
        font.calls.clear();
        EXPECT_EQ(g.WriteString(c.text, 0, 0), c.width) << c.text;
        std::vector<std::string> drawn;
        for (auto& call : font.calls)
            drawn.push_back(call.text);
        EXPECT_EQ(drawn, c.drawn) << c.text;
    }
    // The last case left this colour: its unreadable red digits count as 0, and the alpha still
    // comes from the first SetColor.
    EXPECT_EQ(font.calls.back().color, Color(0, 0, 0, 200));

    // Without coloured strings the escapes are plain text.
    g.SetWriteColoredString(false);
    font.calls.clear();
    EXPECT_EQ(g.WriteString("a^^b", 0, 0), 40);
    EXPECT_EQ(font.calls[0].text, "a^^b");
}

TEST(Graphics, WriteStringJustifiesAndMeasuresWithoutDrawing)
{
    // Measuring and the recording font need no pixels, so no destination image is given.
    Graphics g(nullptr);
    RecordingFont font;
    g.SetFont(&font);
    const Color start(1, 2, 3, 255);
    g.SetColor(start);
    EXPECT_EQ(g.WriteString("ab^00FF00^c", 0, 0, 100, 0, false), 30);
    EXPECT_TRUE(font.calls.empty());
    EXPECT_EQ(g.GetColor(), start);  // measuring changes no colour
    // Justification 0 centres: (100 - 30) / 2 = 35, with the escape left out of the 30.
    g.WriteString("ab^00FF00^c", 10, 0, 100, 0);
    EXPECT_EQ(font.calls[0].x, 10 + 35);
    EXPECT_EQ(font.calls[0].color, start);
    font.calls.clear();
    // Justification 1 aligns right: 10 + 100 - 30 = 80.
    g.WriteString("abc", 10, 0, 100, 1);
    EXPECT_EQ(font.calls[0].x, 80);
    font.calls.clear();
    // The last two arguments choose a start and a length, so both the width and the drawing cover
    // only "cde".
    EXPECT_EQ(g.WriteString("abcdef", 0, 0, -1, -1, true, 2, 3), 30);
    EXPECT_EQ(font.calls[0].text, "cde");
}

TEST(Graphics, WordWrapBreaksAtSpacesNewlinesAndInsideLongWords)
{
    Graphics g(nullptr);
    RecordingFont font;  // ascent 12, padding 2, height 16, line spacing 20
    g.SetFont(&font);
    struct Case
    {
        const char* text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"ab cd ef", 50, {"ab cd", "ef"}},
        {"ab   cd", 25, {"ab", "cd"}},              // spaces after a break are skipped
        {"abc", 5, {"a", "b", "c"}},                // narrower than any glyph: one per line
        {"abcdef", 30, {"abc", "def"}},             // no break: split inside the word
        {"ab\n\ncd", 100, {"ab", "", "cd"}},        // newlines force breaks
        {"a^FF0000^b c", 20, {"a^FF0000^b", "c"}},  // escapes are not measured
        {"ab^^", 30, {"ab^^"}},
    };
    for (const Case& c : cases) {
        font.calls.clear();
        int widest = -1;
        // The rectangle's height of 0 does not limit the number of lines; only its width matters
        // for breaking.
        const int height = g.WriteWordWrapped(Rect(3, 100, c.width, 0), c.text, -1, -1, &widest);
        std::vector<std::string> lines;
        std::vector<int> ys;
        for (auto& call : font.calls) {
            // A colour change splits a line into several font calls at the same height, so an
            // equal y means the same line. Only the first segment starts at the left edge.
            if (!ys.empty() && call.y == ys.back()) {
                lines.back() += call.text;  // segments of a coloured line
                continue;
            }
            lines.push_back(call.text);
            ys.push_back(call.y);
            EXPECT_EQ(call.x, 3);
        }
        // Lines with escapes come back without them; compare the visible text.
        std::vector<std::string> expected;
        for (std::string l : c.lines) {
            for (size_t p; (p = l.find("^FF0000^")) != std::string::npos;)
                l.erase(p, 8);
            for (size_t p; (p = l.find("^^")) != std::string::npos;)
                l.replace(p, 2, "^");
            expected.push_back(l);
        }
        EXPECT_EQ(lines, expected) << c.text;
        for (size_t i = 0; i < ys.size(); ++i)
            EXPECT_EQ(ys[i], 100 + 10 + 20 * int(i)) << c.text;
        // descent + final baseline offset - line spacing
        EXPECT_EQ(height, 4 + 10 + 20 * int(c.lines.size()) - 20) << c.text;
        EXPECT_GT(widest, 0);
    }
    EXPECT_EQ(g.WriteWordWrapped(Rect(0, 0, 100, 0), "one line"), 16 - 2);
    int widest = 0;
    // "ab cd" needs 50, so at width 35 each word gets its own line, 20 wide.
    EXPECT_EQ(g.GetWordWrappedHeight(35, "ab cd ef", -1, &widest), 14 + 2 * 20);
    EXPECT_EQ(widest, 20);
    // WriteString leaves the last escape's colour in place; wrapped text does not.
    EXPECT_EQ(g.GetColor(), Color(0, 0, 0, 255));  // colour restored after the escapes
}

TEST(Graphics, StateStackAndCopies)
{
    std::unique_ptr<MemoryImage> img(MakeImage(4, 4, 0));
    Graphics g(img.get());
    g.PopState();  // empty stack: nothing happens
    EXPECT_EQ(g.GetColor(), Color(0, 0, 0, 255));
    EXPECT_EQ(g.GetClipRect(), Rect(0, 0, 4, 4));
    g.PushState();
    // Colour, translation, clip and draw mode all change here, so the later PopState has to bring
    // back four separate settings.
    g.SetColor(Color(1, 2, 3));
    g.Translate(1, 1);
    g.ClipRect(0, 0, 1, 1);
    g.SetDrawMode(1);
    // A copy takes the current settings but not the saved ones, so popping it changes nothing.
    Graphics copy(g);
    copy.PopState();  // the copy has no saved states
    EXPECT_EQ(copy.GetColor(), Color(1, 2, 3));
    EXPECT_EQ(copy.GetClipRect(), Rect(1, 1, 1, 1));
    // Create returns a heap copy that the caller must delete.
    std::unique_ptr<Graphics> heap(g.Create());
    EXPECT_EQ(heap->GetDrawMode(), 1);
    g.PopState();
    EXPECT_EQ(g.GetColor(), Color(0, 0, 0, 255));
    EXPECT_EQ(g.GetClipRect(), Rect(0, 0, 4, 4));
    EXPECT_EQ(g.mTransX, 0.0f);
    EXPECT_EQ(g.GetDrawMode(), 0);

    Graphics none(nullptr);
    // Without an image the shared empty one stands in, so the destination pointer is not null.
    EXPECT_EQ(none.GetDestImage(), Graphics::SharedEmptyImage());
    EXPECT_EQ(none.GetClipRect(), Rect(0, 0, 0, 0));
}

TEST(Graphics, StretchedDrawingPassesTheFastFlagAndClip)
{
    std::unique_ptr<MemoryImage> src(MakeImage(2, 1, {0xFFFF0000, 0xFF0000FF}));
    std::unique_ptr<MemoryImage> dst(MakeImage(6, 2, 0xFF000000));
    Graphics g(dst.get());
    g.SetFastStretch(true);
    g.Translate(1, 0);
    g.ClipRect(0, 0, 3, 2);
    // Each source pixel covers two columns, red on 1 and 2, blue on 3 and 4 after translation. The
    // clip spans columns 1 to 3 and cuts the second blue one.
    g.DrawImageStretched(src.get(), 0, 0, 4, 2);
    // Full channels arrive as 0xFE, one below the source; the exact copies in other tests need
    // SetForcedMode(false, false) on the destination.
    const uint32_t r = 0xFFFE0000, b = 0xFF0000FE, k = 0xFF000000;
    EXPECT_EQ(Pixels(dst.get()), (std::vector<uint32_t>{k, r, r, b, k, k, k, r, r, b, k, k}));
}
