/*
 * Cuts a convex polygon down to a rectangle, in screen or texture space, by sending it through
 * four half-plane passes. A pass walks the edges and appends surviving corners and cut points to a
 * second list, so the polygon moves back and forth between the caller's list and a local one. The
 * even number of passes leaves the result with the caller. A pass empties its output before
 * reading, so its two lists must be different objects.
 */
#include "display/PolygonClip.h"

#include <cstring>

namespace Kite {

VertexClipList::~VertexClipList()
{
    if (mData != mInline)
        delete[] mData;
}

void VertexClipList::Grow(int capacity)
{
    D3DVertex* data = new D3DVertex[capacity];
    if (mCount > 0)
        std::memcpy(data, mData, sizeof(D3DVertex) * mCount);
    if (mData != mInline)
        delete[] mData;
    mData = data;
    mCapacity = capacity;
}

void VertexClipList::Add(const D3DVertex& vertex)
{
    if (mCount >= mCapacity)
        Grow(mCapacity * 2);
    mData[mCount++] = vertex;
}

void VertexClipList::Reserve(int n)
{
    if (n > mCapacity)
        Grow(n);
}

float GetVertexCoord(const D3DVertex& vertex, int axis)
{
    switch (axis) {
    case kAxisX:
        return vertex.x;
    case kAxisY:
        return vertex.y;
    case kAxisZ:
        return vertex.z;
    case kAxisU:
        return vertex.u;
    case kAxisV:
        return vertex.v;
    default:
        return 0.0f;
    }
}

D3DVertex InterpolateVertex(const D3DVertex& a, const D3DVertex& b, float t)
{
    D3DVertex out = a;
    out.x = a.x + (b.x - a.x) * t;
    out.y = a.y + (b.y - a.y) * t;
    out.u = a.u + (b.u - a.u) * t;
    out.v = a.v + (b.v - a.v) * t;
    if (a.diffuse != b.diffuse) {
        uint32_t color = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const int ca = static_cast<int>((a.diffuse >> shift) & 0xFF);
            const int cb = static_cast<int>((b.diffuse >> shift) & 0xFF);
            // A channel falling from 255 to 0 gives 191.25 at t = 0.25 and is stored as 191.
            const int c = static_cast<int>(static_cast<float>(ca) + static_cast<float>(cb - ca) * t);
            color |= static_cast<uint32_t>(c & 0xFF) << shift;
        }
        out.diffuse = color;
    }
    return out;
}

namespace {

bool IsKept(ClipKeep keep, float c, float bound)
{
    return keep == ClipKeep::AtLeast ? c >= bound : c < bound;
}

}  // namespace

void ClipPolygon(ClipKeep keep, int axis, float bound, const D3DVertex& a, const D3DVertex& b, VertexClipList& output)
{
    const float ca = GetVertexCoord(a, axis);
    const float cb = GetVertexCoord(b, axis);
    const bool aIn = IsKept(keep, ca, bound);
    const bool bIn = IsKept(keep, cb, bound);
    if (aIn && bIn) {
        output.Add(b);
    } else if (aIn) {
        // One end is inside and the other is not, so ca and cb differ and the divisor is not zero.
        // From x = 30 to -10 with bound 0, t is -30 / -40 = 0.75.
        output.Add(InterpolateVertex(a, b, (bound - ca) / (cb - ca)));
    } else if (bIn) {
        output.Add(InterpolateVertex(a, b, (bound - ca) / (cb - ca)));
        output.Add(b);
    }
}

void ClipPass(const VertexClipList& input, VertexClipList& output, ClipKeep keep, int axis, float bound)
{
    output.Clear();
    const int n = input.Count();
    if (n < 2)
        return;
    // An edge adds at most two vertices, so with this room the pass never has to grow the list.
    output.Reserve(n * 2);
    // An edge appends its end and never an inside start, so beginning with the closing edge puts
    // input[0] first.
    ClipPolygon(keep, axis, bound, input[n - 1], input[0], output);
    for (int i = 0; i + 1 < n; i++)
        ClipPolygon(keep, axis, bound, input[i], input[i + 1], output);
}

void ClipToRect(VertexClipList& list, const Rect& clip)
{
    VertexClipList other;
    ClipPass(list, other, ClipKeep::AtLeast, kAxisX, static_cast<float>(clip.mX));
    ClipPass(other, list, ClipKeep::AtLeast, kAxisY, static_cast<float>(clip.mY));
    ClipPass(list, other, ClipKeep::Below, kAxisX, static_cast<float>(clip.mX + clip.mWidth));
    ClipPass(other, list, ClipKeep::Below, kAxisY, static_cast<float>(clip.mY + clip.mHeight));
}

void ClipToUnitSquare(VertexClipList& list)
{
    VertexClipList other;
    ClipPass(list, other, ClipKeep::AtLeast, kAxisU, 0.0f);
    ClipPass(other, list, ClipKeep::AtLeast, kAxisV, 0.0f);
    // Cut points of this pass lie on u = 1 itself, although a corner already there counts as
    // outside.
    ClipPass(list, other, ClipKeep::Below, kAxisU, 1.0f);
    ClipPass(other, list, ClipKeep::Below, kAxisV, 1.0f);
}

}  // namespace Kite
