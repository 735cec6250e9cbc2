/*
 * Checks the services a Widget offers by itself: its colour table, dirty marking, coordinate
 * conversion, layout bits, and the drawing of text and numbers. Most tests walk a table of cases,
 * and SCOPED_TRACE or a streamed value names the failing one. Layout and drawing cases build fresh
 * objects on each pass, while the geometry test reuses its widgets and must restore them between
 * cases. Text is checked through the calls FixedFont records, numbers by comparing a whole image
 * with an expected one.
 */
#include "WidgetTestSupport.h"

#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>

namespace {

using namespace Kite;
using namespace KiteTest;

// Every character 6 pixels wide; ascent 8, height 10. Records what it is asked to draw.
class FixedFont : public Font
{
public:
    struct Drawn
    {
        int x, y;
        std::string text;
        Color color;
    };
    FixedFont()
    {
        mAscent = 8;
        mHeight = 10;
    }
    // Width is six times the byte count, so expected positions can be worked out by hand: "abc" is
    // 18 wide.
    int StringWidth(const std::string& text) override { return 6 * static_cast<int>(text.size()); }
    // Nothing is rasterised and the context is ignored, so a Graphics without an image is enough
    // for the text tests.
    void DrawString(Graphics*, int x, int y, const std::string& text, const Color& color, const Rect&) override
    {
        mDrawn.push_back({x, y, text, color});
    }
    // The copy takes along the calls recorded so far; later calls on it do not reach this font's
    // mDrawn.
    Font* Duplicate() override { return new FixedFont(*this); }
    std::vector<Drawn> mDrawn;
};

TEST(WidgetTest, ColorTableGrowsOnlyWhenSet)
{
    Widget w;
    EXPECT_EQ(Color(0, 0, 0, 255), w.GetColor(3));
    EXPECT_EQ(Color(0, 0, 0, 255), w.GetColor(-1));
    EXPECT_EQ(Color(1, 2, 3, 4), w.GetColorOr(3, Color(1, 2, 3, 4)));
    // The three reads above, one of them with a negative index, must not have created entries.
    EXPECT_TRUE(w.mColors.empty());

    // Index 5 in an empty table needs six entries; the gap 0 to 4 is filled with opaque black, the
    // same colour a missing entry reads as.
    w.SetColor(5, Color(10, 20, 30, 40));
    ASSERT_EQ(6u, w.mColors.size());
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(Color(0, 0, 0, 255), w.mColors[i]) << i;
    EXPECT_EQ(Color(10, 20, 30, 40), w.GetColor(5));
    // Once the entry exists, the fallback colour no longer matters.
    EXPECT_EQ(Color(10, 20, 30, 40), w.GetColorOr(5, Color(1, 2, 3, 4)));
}

// A control that watches every entry its table receives.
class WatchingColors : public Widget
{
public:
    // Being virtual, this also sees the calls that the bulk setters make, which is how the test
    // proves they go through SetColor.
    void SetColor(int index, const Color& color) override
    {
        mSeen.push_back(index);
        Widget::SetColor(index, color);
    }
    std::vector<int> mSeen;
};

TEST(WidgetTest, SetColorsReplacesTheTableEntryByEntry)
{
    static const int kRGB[][3] = {{1, 2, 3}, {4, 5, 6}};
    static const int kRGBA[][4] = {{7, 8, 9, 10}};
    WatchingColors w;
    // Leaves five entries behind, so the sizes of 2 and then 1 below show that the old table is
    // dropped and not just overwritten from the front.
    w.SetColor(4, Color(1, 1, 1));
    w.SetColorsRGB(kRGB, 2);
    EXPECT_EQ((std::vector<Color>{Color(1, 2, 3, 255), Color(4, 5, 6, 255)}), w.mColors);
    w.SetColorsRGBA(kRGBA, 1);
    EXPECT_EQ((std::vector<Color>{Color(7, 8, 9, 10)}), w.mColors);
    // The 4 is the direct call, 0 and 1 come from the RGB table, and the last 0 from the RGBA
    // table.
    EXPECT_EQ((std::vector<int>{4, 0, 1, 0}), w.mSeen);
}

TEST(WidgetTest, GeometryAndVisibilityMarkWhatTheyUncover)
{
    struct Case
    {
        const char* name;
        std::function<void(RecWidget&)> change;
        bool widgetDirty, belowDirty;
    };
    // Moving, resizing and hiding can expose what lies underneath, so both widgets are marked.
    // Showing only covers something, so the lower one stays unmarked, and a call that changes
    // nothing marks neither.
    const Case cases[] = {
        {"same rectangle", [](RecWidget& w) { w.Resize(10, 10, 20, 20); }, false, false},
        {"same place", [](RecWidget& w) { w.Move(10, 10); }, false, false},
        {"moved", [](RecWidget& w) { w.Move(11, 10); }, true, true},
        {"resized", [](RecWidget& w) { w.ResizeToRect(Rect(10, 10, 20, 21)); }, true, true},
        {"hidden", [](RecWidget& w) { w.SetVisible(false); }, true, true},
        {"shown", [](RecWidget& w) { w.SetVisible(true); }, true, false},
        {"shown again", [](RecWidget& w) { w.SetVisible(true); }, false, false},
    };
    FakeHost host;
    WidgetManager manager(&host);
    manager.SetScreenSize(100, 100);
    RecWidget below(nullptr, "below", 0, 0, 100, 100), w(nullptr, "w", 10, 10, 20, 20);
    manager.AddWidget(&below);
    manager.AddWidget(&w);
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Set directly so that no mark is made; only the "shown" case has to start hidden.
        w.mVisible = std::string(tc.name) != "shown";
        // Must come after all setup and right before the change, since adding and restoring
        // widgets may leave marks of their own.
        ClearDirty(&manager);
        tc.change(w);
        EXPECT_EQ(tc.widgetDirty, w.mDirty);
        EXPECT_EQ(tc.belowDirty, below.mDirty);
        // Puts back the rectangle the next case starts from: after "moved" the widget is at x 11.
        // Marks made here are wiped on the next pass.
        if (tc.widgetDirty)
            w.Resize(10, 10, 20, 20);
    }
}

TEST(WidgetTest, NumDigits)
{
    struct Case
    {
        int n, digits;
    };
    // Any negative number counts as one digit, even INT_MIN. The other cases sit on both sides of
    // powers of ten, up to INT_MAX, beyond which the next power no longer fits in an int.
    const Case cases[] = {{0, 1},   {-7, 1},     {INT_MIN, 1},   {9, 1},           {10, 2},      {99, 2},
                          {100, 3}, {999999, 6}, {999999999, 9}, {1000000000, 10}, {INT_MAX, 10}};
    Widget w;
    for (const Case& tc : cases)
        EXPECT_EQ(tc.digits, w.GetNumDigits(tc.n)) << tc.n;
}

TEST(WidgetTest, LocalAndScreenCoordinatesGoThroughEveryParent)
{
    FakeHost host;
    WidgetManager manager(&host);
    Widget outer, inner;
    outer.Resize(100, 50, 80, 80);
    inner.Resize(7, 3, 10, 10);
    manager.AddWidget(&outer);
    outer.AddWidget(&inner);
    int x, y;
    // The offsets of both widgets are added to the local point: 100 + 7 + 1 = 108 and 50 + 3 + 2 =
    // 55. ScreenToLocal must take the same offsets off again.
    inner.LocalToScreen(1, 2, &x, &y);
    EXPECT_EQ(108, x);
    EXPECT_EQ(55, y);
    inner.ScreenToLocal(108, 55, &x, &y);
    EXPECT_EQ(1, x);
    EXPECT_EQ(2, y);
}

TEST(WidgetTest, LayoutAppliesItsBitsInIncreasingOrder)
{
    // Parent at (100, 100) 200 x 100; reference sibling at (10, 20) 30 x 40; the widget starts at (1, 2) 3 x 4.
    struct Case
    {
        const char* name;
        int flags;
        // Selects the parent as the reference. Children are placed relative to their parent, so
        // its own position of (100, 100) must then count as (0, 0).
        bool refIsParent;
        // These act as adjustments or as absolute values depending on the bit: left 5 with
        // LAY_Right is a gap of 5, while left 70 with LAY_SetLeft is the position itself.
        int left, top, width, height;
        Rect expected;
    };
    // The order shows in "width then centre": the width becomes 10 first, so x = 10 + (30 - 10) /
    // 2 = 20; centring with the old width 3 would give 23. Growing right keeps x and stretches the
    // width to the reference's right edge plus the adjustment: 40 - 1 + 1 = 40. Growing left
    // stretches to its left edge instead: 10 - (-10) = 20. For the wide widget (30 - 37) / 2
    // truncates to -3, giving x 7, where rounding down would give 6.
    const Case cases[] = {
        {"width then centre", LAY_SetWidth | LAY_HCenter, false, 0, 0, 10, 0, {20, 2, 10, 4}},
        {"right of", LAY_Right, false, 5, 0, 0, 0, {45, 2, 3, 4}},
        {"left of", LAY_Left, false, -1, 0, 0, 0, {6, 2, 3, 4}},
        {"above", LAY_Above, false, 0, -2, 0, 0, {1, 14, 3, 4}},
        {"below", LAY_Below, false, 0, 3, 0, 0, {1, 63, 3, 4}},
        {"same edges", LAY_SameRight | LAY_SameBottom, false, 1, 1, 0, 0, {38, 57, 3, 4}},
        {"same left and top", LAY_SameLeft | LAY_SameTop, false, 2, 3, 0, 0, {12, 23, 3, 4}},
        {"sizes from the reference", LAY_SetWidthFromRef | LAY_SetHeightFromRef, false, 0, 0, 2, -5, {1, 2, 32, 35}},
        {"later size bit wins", LAY_SetHeightFromRef | LAY_SetHeight, false, 0, 0, 0, 9, {1, 2, 3, 9}},
        {"set position", LAY_SetLeft | LAY_SetTop, false, 70, 80, 0, 0, {70, 80, 3, 4}},
        {"grow to the right and bottom", LAY_GrowToRight | LAY_GrowToBottom, false, 0, 0, 1, 2, {1, 2, 40, 60}},
        {"grow to the left and top",
         LAY_SetLeft | LAY_GrowToLeft | LAY_GrowToTop,
         false,
         -10,
         0,
         0,
         0,
         {-10, 2, 20, 18}},
        {"vertical centre", LAY_VCenter, false, 0, 1, 0, 0, {1, 39, 3, 4}},
        {"centre truncates toward zero", LAY_SetWidth | LAY_HCenter, false, 0, 0, 37, 0, {7, 2, 37, 4}},
        {"parent position counts as 0", LAY_SameLeft | LAY_SameTop, true, 7, 8, 0, 0, {7, 8, 3, 4}},
        {"parent size counts", LAY_HCenter | LAY_VCenter, true, 0, 0, 0, 0, {98, 48, 3, 4}},
        {"right of the parent", LAY_Right, true, 1, 0, 0, 0, {201, 2, 3, 4}},
        {"bits without effect", 0x4 | 0x8 | 0x400000, false, 9, 9, 9, 9, {1, 2, 3, 4}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Layout changes the widget it is called on, so each case needs a new set to start from
        // the same rectangles.
        FakeHost host;
        WidgetManager manager(&host);
        Widget parent, ref, w;
        parent.Resize(100, 100, 200, 100);
        ref.Resize(10, 20, 30, 40);
        w.Resize(1, 2, 3, 4);
        manager.AddWidget(&parent);
        parent.AddWidget(&ref);
        parent.AddWidget(&w);
        w.Layout(tc.flags, tc.refIsParent ? static_cast<WidgetContainer*>(&parent) : &ref, tc.left, tc.top, tc.width,
                 tc.height);
        EXPECT_EQ(tc.expected, w.GetRect()) << w.mX << "," << w.mY << " " << w.mWidth << "x" << w.mHeight;
    }
}

TEST(WidgetTest, CenteredLinesAreMeasuredWithTheContextFont)
{
    struct Case
    {
        int widgetWidth;
        std::string text;
        int x;
    };
    // x is (width - text width) / 2: both 50 and 51 give 16 for an 18-pixel text. A text wider
    // than the widget starts left of it, (10 - 18) / 2 = -4, and an empty one starts in the
    // middle.
    const Case cases[] = {{50, "abc", 16}, {51, "abc", 16}, {10, "abc", -4}, {6, "", 3}};
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.widgetWidth);
        FixedFont font;
        Graphics g;
        g.SetFont(&font);
        Widget w;
        w.mWidth = tc.widgetWidth;
        Rect r = w.WriteCenteredLine(&g, 20, tc.text);
        // The y passed in is the baseline, so the returned rectangle begins one ascent higher, at
        // 20 - 8 = 12.
        EXPECT_EQ(Rect(tc.x, 12, 6 * static_cast<int>(tc.text.size()), 10), r);
        ASSERT_EQ(1u, font.mDrawn.size());
        EXPECT_EQ(tc.x, font.mDrawn[0].x);
        EXPECT_EQ(20, font.mDrawn[0].y);
        EXPECT_EQ(tc.text, font.mDrawn[0].text);
    }
}

TEST(WidgetTest, ShadowedLinesDrawTheShadowFirstAndCoverBoth)
{
    struct Case
    {
        int ox, oy;
        Rect expected;
    };
    // Text "abcd" (24 wide) in a 40-wide widget: x = 8, baseline 30, ascent 8, height 10.
    const Case cases[] = {{2, 3, {8, 22, 26, 13}}, {-2, -1, {6, 21, 26, 11}}, {0, 0, {8, 22, 24, 10}}};
    const Color text(200, 100, 50), shadow(0, 0, 0, 128);
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.ox * 10 + tc.oy);
        FixedFont font;
        Graphics g;
        g.SetFont(&font);
        Widget w;
        w.mWidth = 40;
        Rect r = w.WriteCenteredLineShadowed(&g, 30, "abcd", text, shadow, tc.ox, tc.oy);
        EXPECT_EQ(tc.expected, r);
        // Two calls are expected even at offset (0, 0). The shadow has to be the first, or it
        // would cover the text.
        ASSERT_EQ(2u, font.mDrawn.size());
        EXPECT_EQ(8 + tc.ox, font.mDrawn[0].x);
        EXPECT_EQ(30 + tc.oy, font.mDrawn[0].y);
        EXPECT_EQ(shadow, font.mDrawn[0].color);
        EXPECT_EQ(8, font.mDrawn[1].x);
        EXPECT_EQ(text, font.mDrawn[1].color);
    }
}

TEST(WidgetTest, TextHelpersForceColourEscapesForTheCallOnly)
{
    FixedFont font;
    Graphics g;
    g.SetFont(&font);
    // Off in the context, so the helpers have to switch escapes on themselves and then restore
    // this setting.
    g.SetWriteColoredString(false);
    const std::string text = "ab^FF0000^cd";
    EXPECT_EQ(72, g.WriteString(text, 0, 10));  // the context alone writes the escape as text

    Widget w;
    font.mDrawn.clear();
    // Only the four visible characters count, 4 x 6 = 24, against 12 x 6 = 72 with the escape
    // written out.
    EXPECT_EQ(24, w.WriteString(&g, text, 0, 10));
    EXPECT_FALSE(g.mWriteColoredString);
    ASSERT_EQ(2u, font.mDrawn.size());
    EXPECT_EQ("ab", font.mDrawn[0].text);
    EXPECT_EQ("cd", font.mDrawn[1].text);
    EXPECT_EQ(Color(255, 0, 0), font.mDrawn[1].color);

    font.mDrawn.clear();
    int height = w.WriteWordWrapped(&g, Rect(0, 0, 100, 0), text, 12, -1);
    EXPECT_FALSE(g.mWriteColoredString);
    // The reference height comes from the same letters without the escape. This call draws as well
    // and adds to mDrawn, which is why the next check asks for at least two entries.
    EXPECT_EQ(g.WriteWordWrapped(Rect(0, 0, 100, 0), "abcd", 12, -1), height);
    ASSERT_GE(font.mDrawn.size(), 2u);
    EXPECT_EQ("ab", font.mDrawn[0].text);
    EXPECT_EQ("cd", font.mDrawn[1].text);
    EXPECT_EQ(g.GetWordWrappedHeight(100, "ab^FF0000^cd", 12), w.GetWordWrappedHeight(&g, 100, "ab^FF0000^cd", 12));
}

// Digit d of the strip is 10 x 8 pixels of colour kDigit(d).
const uint32_t kFilledBackground = 0xFF102030u;
uint32_t DigitColor(int d)
{
    // Gives ten different greys, from 0x151515 for 0 to 0xD2D2D2 for 9, with no carry between
    // channels. The background is not a grey, so it cannot pass for a digit.
    return 0xFF000000u | static_cast<uint32_t>(d + 1) * 0x00151515u;
}

TEST(WidgetTest, NumbersAreCutFromTheDigitStrip)
{
    MemoryImage strip;
    strip.Create(100, 8);
    uint32_t* sbits = strip.GetBits();
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 100; x++)
            sbits[y * 100 + x] = DigitColor(x / 10);
    // The pixels were written straight through the bits pointer, so the image has to be told that
    // they changed.
    strip.MarkChanged();

    struct Case
    {
        int n, x, spacing;
        std::string digits;  // expected cells, left to right
    };
    // Each digit advances by 10 plus the spacing: 1234 lands at 3, 15, 27 and 39. With spacing -3
    // the cells overlap by three pixels and the later digit stays on top. A negative number draws
    // nothing, not even a sign.
    const Case cases[] = {
        {1234, 3, 2, "1234"}, {0, 0, 0, "0"}, {1000000000, 0, 1, "1000000000"}, {987, 5, -3, "987"}, {-5, 0, 0, ""},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.n);
        // An opaque screen, so that opaque digits are copied exactly.
        MemoryImage screen;
        screen.Create(120, 12);
        uint32_t* bits = screen.GetBits();
        for (int i = 0; i < 120 * 12; i++)
            bits[i] = kFilledBackground;
        screen.MarkChanged();
        screen.UpdateAlphaFlags();
        Graphics g(&screen);
        Widget w;
        EXPECT_EQ(0, w.WriteNumberFromStrip(&g, tc.n, tc.x, 2, &strip, tc.spacing));

        std::vector<uint32_t> expected(120 * 12, kFilledBackground);
        // Cells are filled from left to right, so overlapping ones end up covered in the order the
        // drawing is expected to use.
        for (size_t i = 0; i < tc.digits.size(); i++) {
            int left = tc.x + static_cast<int>(i) * (10 + tc.spacing);
            for (int y = 2; y < 10; y++)
                for (int x = left; x < left + 10; x++)
                    expected[y * 120 + x] = DigitColor(tc.digits[i] - '0');
        }
        // Mismatches are counted over the whole image, which also catches stray pixels outside the
        // digits and reports one number instead of up to 1440 failures.
        int wrong = 0;
        for (int i = 0; i < 120 * 12; i++)
            wrong += bits[i] != expected[i];
        EXPECT_EQ(0, wrong);
    }
}

}  // namespace
