// The polygon clipper: passes against screen rectangles and the unit texture square,
// the cut vertices' interpolation and the list's growth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/PolygonClip.h"

using namespace Kite;

namespace {

struct XY
{
    float x, y;
};

void Fill(VertexClipList& list, const std::vector<XY>& points, uint32_t color = 0xFFFFFFFF)
{
    list.Clear();
    for (const XY& p : points)
        list.Add(MakeD3DVertex(p.x, p.y, color, p.x / 100.0f, p.y / 100.0f));
}

std::vector<XY> Points(const VertexClipList& list)
{
    std::vector<XY> out;
    for (int i = 0; i < list.Count(); i++)
        out.push_back({list[i].x, list[i].y});
    return out;
}

struct RectCase
{
    const char* name;
    std::vector<XY> in;
    std::vector<XY> out;  // in the clipper's order
};

}  // namespace

// Clip rectangle (10, 10, 20, 20): x and y from 10 (kept) to 30 (cut).
TEST(PolygonClip, RectangleTable)
{
    const Rect clip(10, 10, 20, 20);
    const std::vector<RectCase> cases = {
        {"inside: same vertices, same order",
         {{12, 12}, {12, 20}, {20, 20}, {20, 12}},
         {{12, 12}, {12, 20}, {20, 20}, {20, 12}}},
        {"wholly outside", {{40, 40}, {40, 50}, {50, 50}, {50, 40}}, {}},
        {"on the left and top edges: kept", {{10, 10}, {10, 20}, {20, 20}}, {{10, 10}, {10, 20}, {20, 20}}},
        // x = 30 is outside: a vertex exactly there is replaced by the cuts of its two
        // edges, which both lie on it.
        {"on the right edge: cut", {{20, 12}, {30, 12}, {20, 20}}, {{20, 12}, {30, 12}, {30, 12}, {20, 20}}},
        {"left corner outside: a quadrilateral on x = 10",
         {{0, 15}, {20, 11}, {20, 19}},
         {{10, 17}, {10, 13}, {20, 11}, {20, 19}}},
    };
    for (const RectCase& c : cases) {
        VertexClipList list;
        Fill(list, c.in);
        ClipToRect(list, clip);
        const std::vector<XY> got = Points(list);
        ASSERT_EQ(got.size(), c.out.size()) << c.name;
        for (size_t i = 0; i < got.size(); i++) {
            EXPECT_FLOAT_EQ(got[i].x, c.out[i].x) << c.name << " vertex " << i;
            EXPECT_FLOAT_EQ(got[i].y, c.out[i].y) << c.name << " vertex " << i;
        }
    }
}

TEST(PolygonClip, FewerThanTwoVerticesGiveNothing)
{
    VertexClipList list;
    Fill(list, {{15, 15}});
    ClipToRect(list, Rect(0, 0, 100, 100));
    EXPECT_EQ(list.Count(), 0);
    VertexClipList empty;
    ClipToUnitSquare(empty);
    EXPECT_EQ(empty.Count(), 0);
}

// A cut carries u, v and the colour along: white to transparent black at t = 0.5 gives
// 127 in every channel (truncated), and equal colours stay exact.
TEST(PolygonClip, InterpolatesPositionTextureAndColour)
{
    D3DVertex a = MakeD3DVertex(0, 0, 0xFFFFFFFF, 0.0f, 0.25f);
    D3DVertex b = MakeD3DVertex(10, 20, 0x00000000, 1.0f, 0.75f);
    D3DVertex m = InterpolateVertex(a, b, 0.5f);
    EXPECT_FLOAT_EQ(m.x, 5.0f);
    EXPECT_FLOAT_EQ(m.y, 10.0f);
    EXPECT_FLOAT_EQ(m.u, 0.5f);
    EXPECT_FLOAT_EQ(m.v, 0.5f);
    EXPECT_EQ(m.diffuse, 0x7F7F7F7Fu);
    EXPECT_EQ(InterpolateVertex(b, a, 0.5f).diffuse, 0x7F7F7F7Fu);
    EXPECT_FLOAT_EQ(m.z, 0.0f);
    EXPECT_FLOAT_EQ(m.rhw, 1.0f);
    // Channels move independently; a rising and a falling channel both truncate.
    EXPECT_EQ(InterpolateVertex(MakeD3DVertex(0, 0, 0xFF00FF10), MakeD3DVertex(0, 0, 0x80FF0020), 0.25f).diffuse,
              0xDF3FBF14u);

    // The triangle with a corner past the left edge: the new vertices on x = clip x carry
    // the interpolated colour.
    VertexClipList list;
    list.Add(MakeD3DVertex(0, 10, 0x00000000));
    list.Add(MakeD3DVertex(20, 0, 0xFFFFFFFF));
    list.Add(MakeD3DVertex(20, 20, 0xFFFFFFFF));
    ClipToRect(list, Rect(10, -100, 200, 200));
    ASSERT_EQ(list.Count(), 4);
    EXPECT_FLOAT_EQ(list[0].x, 10.0f);
    EXPECT_FLOAT_EQ(list[1].x, 10.0f);
    EXPECT_EQ(list[0].diffuse, 0x7F7F7F7Fu);
    EXPECT_EQ(list[1].diffuse, 0x7F7F7F7Fu);
}

TEST(PolygonClip, UnitSquareKeepsZeroAndCutsOne)
{
    VertexClipList list;
    list.Add(MakeD3DVertex(0, 0, 0xFFFFFFFF, -0.5f, 0.0f));
    list.Add(MakeD3DVertex(0, 0, 0xFFFFFFFF, 1.5f, 0.0f));
    list.Add(MakeD3DVertex(0, 0, 0xFFFFFFFF, 1.5f, 0.5f));
    list.Add(MakeD3DVertex(0, 0, 0xFFFFFFFF, -0.5f, 0.5f));
    ClipToUnitSquare(list);
    ASSERT_EQ(list.Count(), 4);
    float minU = 10, maxU = -10;
    for (int i = 0; i < list.Count(); i++) {
        minU = std::min(minU, list[i].u);
        maxU = std::max(maxU, list[i].u);
        EXPECT_GE(list[i].v, 0.0f);
        EXPECT_LT(list[i].v, 1.0f);
    }
    EXPECT_FLOAT_EQ(minU, 0.0f);
    EXPECT_FLOAT_EQ(maxU, 1.0f);  // the cut lies on the bound
}

// 150 points on a circle: the lists grow past their inline room and the polygon inside
// comes through whole, in order.
TEST(PolygonClip, LongPolygonsGrowPastInlineStorage)
{
    VertexClipList list;
    EXPECT_TRUE(list.IsInline());
    for (int i = 0; i < 150; i++) {
        const double a = 6.283185307179586 * i / 150;
        list.Add(MakeD3DVertex(static_cast<float>(50 + 40 * std::cos(a)), static_cast<float>(50 + 40 * std::sin(a)),
                               0xFFFFFFFF));
    }
    EXPECT_FALSE(list.IsInline());
    EXPECT_GE(list.Capacity(), 150);
    std::vector<XY> before = Points(list);
    ClipToRect(list, Rect(0, 0, 100, 100));
    std::vector<XY> after = Points(list);
    ASSERT_EQ(after.size(), 150u);
    for (size_t i = 0; i < after.size(); i++)
        EXPECT_FLOAT_EQ(after[i].x, before[i].x) << i;

    // Cut in half by x < 50: the 75 points left of the centre stay, plus two cuts.
    ClipToRect(list, Rect(0, 0, 50, 100));
    EXPECT_EQ(list.Count(), 77);
    for (int i = 0; i < list.Count(); i++)
        EXPECT_LE(list[i].x, 50.0f);
}

TEST(PolygonClip, VertexCoordinates)
{
    const D3DVertex v = MakeD3DVertex(1, 2, 0, 4, 5);
    const float want[] = {1, 2, 0, 4, 5, 0, 0};
    for (int axis = 0; axis < 7; axis++)
        EXPECT_FLOAT_EQ(GetVertexCoord(v, axis), want[axis]) << axis;
}
