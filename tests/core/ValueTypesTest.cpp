/*
 * Pins down the arithmetic of the small value types: colours, rectangles with their points and
 * insets, and 3x3 matrices with the 2D transform. Each test builds its values locally and compares
 * results with constants worked out by hand, so no state passes between tests and their order is
 * free. The colour checks go through a shared helper that compares all four channels. Integer and
 * exactly representable results are compared for equality, while rotations get a small tolerance.
 */
#include "core/Color.h"
#include "core/Matrix.h"
#include "core/Rect.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Kite;

namespace {
const double kPi = 3.14159265358979323846;
}

namespace {
// Takes and returns by value, so a colour is passed through both a parameter and a return value;
// CopiesKeepAlpha uses it to show that alpha 40 survives the trip.
Color PassThrough(Color c)
{
    return c;
}

// A failure is reported at a line in this helper, so the label is what tells which colour was
// wrong. EXPECT rather than ASSERT lets the remaining channels be reported too.
void ExpectChannels(const Color& c, int r, int g, int b, int a, const char* what)
{
    EXPECT_EQ(c.GetRed(), r) << what;
    EXPECT_EQ(c.GetGreen(), g) << what;
    EXPECT_EQ(c.GetBlue(), b) << what;
    EXPECT_EQ(c.GetAlpha(), a) << what;
}
}  // namespace

TEST(Color, BuildsPacksAndCompares)
{
    ExpectChannels(Color(), 0, 0, 0, 255, "default");
    ExpectChannels(Color(1, 2, 3), 1, 2, 3, 255, "rgb");
    ExpectChannels(Color(1, 2, 3, 4), 1, 2, 3, 4, "rgba");
    ExpectChannels(Color(0x00FF0000u), 255, 0, 0, 255, "packed, alpha 0 reads as 255");
    ExpectChannels(Color(0x80FF0000u), 255, 0, 0, 128, "packed alpha 128");
    // The smallest nonzero alpha is kept as it is; only exactly 0 is read as 255.
    ExpectChannels(Color(0x01123456u), 0x12, 0x34, 0x56, 1, "packed alpha 1");
    ExpectChannels(Color(Color(10, 20, 30, 40), 255), 10, 20, 30, 255, "rgb of another, new alpha");
    ExpectChannels(Color::Black, 0, 0, 0, 255, "Black");
    ExpectChannels(Color::White, 255, 255, 255, 255, "White");

    EXPECT_EQ(Color(255, 0, 0, 255).ToInt(), 0xFFFF0000u);
    EXPECT_EQ(Color(0x12, 0x34, 0x56, 0x78).ToInt(), 0x78123456u);
    // A packed value with alpha 0 therefore does not round-trip: it comes back with 0xFF on top.
    EXPECT_EQ(Color(0x00ABCDEFu).ToInt(), 0xFFABCDEFu);
    // No masking: a channel beyond 255 spills into its neighbour.
    EXPECT_EQ(Color(0, 256, 0, 0).ToInt(), 0x00010000u);

    EXPECT_TRUE(Color(1, 2, 3, 4) == Color(1, 2, 3, 4));
    // Each of these differs in a single channel, so a comparison that skipped one would be caught.
    for (const Color& other : {Color(9, 2, 3, 4), Color(1, 9, 3, 4), Color(1, 2, 9, 4), Color(1, 2, 3, 9)}) {
        EXPECT_FALSE(Color(1, 2, 3, 4) == other);
        EXPECT_TRUE(Color(1, 2, 3, 4) != other);
    }
}

TEST(Color, CopiesKeepAlpha)
{
    const Color faded(10, 20, 30, 40);
    Color copy(faded);
    Color assigned;
    assigned = faded;
    EXPECT_EQ(copy, faded);
    EXPECT_EQ(assigned, faded);
    EXPECT_EQ(PassThrough(faded).GetAlpha(), 40);
}

TEST(Rect, IntersectionContainsAndUnion)
{
    struct Case
    {
        Rect a, b, common;
    };
    const Case cases[] = {
        {Rect(0, 0, 10, 10), Rect(5, 5, 10, 10), Rect(5, 5, 5, 5)},
        {Rect(0, 0, 10, 10), Rect(2, 3, 4, 5), Rect(2, 3, 4, 5)},
        {Rect(-5, -5, 10, 10), Rect(0, 0, 640, 480), Rect(0, 0, 5, 5)},
        {Rect(0, 0, 10, 10), Rect(10, 0, 5, 5), Rect(10, 0, 0, 5)},  // touching: zero width
        {Rect(0, 0, 10, 10), Rect(11, 0, 5, 5), Rect(0, 0, 0, 0)},
        {Rect(0, 0, 10, 10), Rect(0, 20, 5, 5), Rect(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Intersection(c.b), c.common);
        EXPECT_EQ(c.b.Intersection(c.a), c.common);
        // The touching pair keeps its position and height in the result, yet zero width makes it
        // empty, so it must not count as intersecting.
        EXPECT_EQ(c.a.Intersects(c.b), !c.common.IsEmpty());
    }

    Rect r(10, 20, 30, 40);
    EXPECT_TRUE(r.Contains(10, 20));
    // The right and bottom edges are exclusive: 10 + 30 = 40 and 20 + 40 = 60, so (39, 59) is the
    // last point inside.
    EXPECT_TRUE(r.Contains(39, 59));
    EXPECT_FALSE(r.Contains(40, 20));
    EXPECT_FALSE(r.Contains(10, 60));
    EXPECT_FALSE(r.Contains(9, 30));
    EXPECT_TRUE(r.Contains(Point(25, 25)));
    EXPECT_FALSE(Rect(0, 0, 0, 5).Contains(0, 0));

    EXPECT_EQ(Rect(0, 0, 10, 10).Union(Rect(20, 5, 5, 10)), Rect(0, 0, 25, 15));
    EXPECT_EQ(Rect(3, 4, 5, 6).Union(Rect()), Rect(3, 4, 5, 6));
    // An empty rectangle adds nothing to a union, wherever it lies; otherwise this one would
    // stretch the result out to 100.
    EXPECT_EQ(Rect(100, 100, 0, 0).Union(Rect(3, 4, 5, 6)), Rect(3, 4, 5, 6));
    EXPECT_EQ(Rect(1, 1, 0, 3).Union(Rect(5, 5, 3, 0)), Rect());

    EXPECT_EQ(r.Offset(-10, 5), Rect(0, 25, 30, 40));
    // Offset left r unchanged. Left and top move the corner, and both sides shrink the size: 30 -
    // 1 - 3 = 26 and 40 - 2 - 4 = 34.
    EXPECT_EQ(r.Inset(Insets(1, 2, 3, 4)), Rect(11, 22, 26, 34));
    EXPECT_NE(Insets(1, 2, 3, 4), Insets(1, 2, 3, 5));
    EXPECT_EQ(Point(1, 2) + Point(3, 4), Point(4, 6));
    EXPECT_EQ(Point(1, 2) - Point(3, 4), Point(-2, -2));
}

TEST(Matrix, MultiplyAndTransform)
{
    Matrix3 a;
    Matrix3 b;
    const float av[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    const float bv[3][3] = {{9, 8, 7}, {6, 5, 4}, {3, 2, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            a.m[i][j] = av[i][j];
            b.m[i][j] = bv[i][j];
        }
    const float product[3][3] = {{30, 24, 18}, {84, 69, 54}, {138, 114, 90}};
    Matrix3 ab = a * b;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(ab.m[i][j], product[i][j]) << i << "," << j;

    // Sums are taken in double: 1e8 + 1 - 1e8 is 1, not the float result 0.
    Matrix3 big;
    big.m[0][0] = 1e8f;
    big.m[0][1] = 1.0f;
    big.m[0][2] = -1e8f;
    Matrix3 ones;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            ones.m[i][j] = 1.0f;
    EXPECT_EQ((big * ones).m[0][0], 1.0f);

    // TransformPoint uses only the first two rows; TransformVector all three.
    float x, y, z;
    a.TransformPoint(1, 1, x, y);
    EXPECT_EQ(x, 6.0f);
    EXPECT_EQ(y, 15.0f);
    a.TransformVector(1, 0, 2, x, y, z);
    EXPECT_EQ(x, 7.0f);
    EXPECT_EQ(y, 16.0f);
    EXPECT_EQ(z, 25.0f);

    Matrix3 id;
    // Spoils an off-diagonal entry first, so LoadIdentity must clear it; left at 5, x would come
    // out as 3 + 5 * -4 = -17.
    id.m[0][1] = 5;
    id.LoadIdentity();
    id.TransformPoint(3, -4, x, y);
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(y, -4.0f);
}

TEST(Transform2D, LaterOperationsApplyAfterEarlierOnes)
{
    float x, y;
    Transform2D t;
    // (1 + 10) * 2 = 22; the opposite order would give 12.
    t.Translate(10, 0);
    t.Scale(2, 2);
    t.TransformPoint(1, 0, x, y);
    EXPECT_FLOAT_EQ(x, 22.0f);
    EXPECT_FLOAT_EQ(y, 0.0f);

    Transform2D u;
    u.Scale(2, 3);
    u.Translate(10, 1);
    u.TransformPoint(1, 1, x, y);
    EXPECT_FLOAT_EQ(x, 12.0f);
    EXPECT_FLOAT_EQ(y, 4.0f);

    Transform2D r;
    // A positive angle takes +x to -y and +y to +x.
    r.RotateRad(static_cast<float>(kPi / 2));
    r.TransformPoint(1, 0, x, y);
    EXPECT_NEAR(x, 0.0f, 1e-6);
    EXPECT_NEAR(y, -1.0f, 1e-6);
    r.TransformPoint(0, 1, x, y);
    EXPECT_NEAR(x, 1.0f, 1e-6);
    EXPECT_NEAR(y, 0.0f, 1e-6);

    // Rotate about a centre: move it to the origin, turn, move back.
    Transform2D c;
    c.Translate(-5, -5);
    c.RotateRad(static_cast<float>(kPi));
    c.Translate(5, 5);
    // (6, 5) goes to (1, 0), then (-1, 0), then (4, 5).
    c.TransformPoint(6, 5, x, y);
    EXPECT_NEAR(x, 4.0f, 1e-5);
    EXPECT_NEAR(y, 5.0f, 1e-5);
}
