#pragma once
// Software clipping of convex polygons of D3DVertex against one axis-aligned boundary
// at a time (screen x and y, or texture u and v), with the cut vertices' position,
// texture coordinates and colour interpolated. Used by the Direct3D drawing before it
// sends fans to the device. Platform-free.
#include "core/Rect.h"
#include "display/D3DVertex.h"

namespace Kite {

// A growable vertex list: the first 100 vertices live inside the object (so clipping a
// quad or a triangle never allocates), beyond that the capacity doubles on the heap.
class VertexClipList
{
public:
    static const int kInlineCount = 100;

    VertexClipList() = default;
    ~VertexClipList();
    VertexClipList(const VertexClipList&) = delete;
    VertexClipList& operator=(const VertexClipList&) = delete;

    // Appends a copy; a full list doubles its capacity first.
    void Add(const D3DVertex& vertex);
    // Makes room for n vertices in all (nothing when there is room already).
    void Reserve(int n);
    // Forgets the vertices; the storage stays.
    void Clear() { mCount = 0; }

    int Count() const { return mCount; }
    int Capacity() const { return mCapacity; }
    bool IsInline() const { return mData == mInline; }
    D3DVertex* Data() { return mData; }
    const D3DVertex* Data() const { return mData; }
    D3DVertex& operator[](int i) { return mData[i]; }
    const D3DVertex& operator[](int i) const { return mData[i]; }

private:
    void Grow(int capacity);

    D3DVertex mInline[kInlineCount];
    D3DVertex* mData = mInline;
    int mCount = 0;
    int mCapacity = kInlineCount;
};

// Axes of GetVertexCoord.
enum VertexAxis {
    kAxisX = 0,
    kAxisY = 1,
    kAxisZ = 2,
    kAxisU = 3,
    kAxisV = 4
};

// The vertex's coordinate on an axis; 0 for any other axis number.
float GetVertexCoord(const D3DVertex& vertex, int axis);

// The vertex at t along the edge from a to b: x, y, u and v interpolated, z, rhw and
// specular from a; the diffuse colour is a's when both are equal, else each 8-bit channel
// is a + (b - a) * t truncated toward zero.
D3DVertex InterpolateVertex(const D3DVertex& a, const D3DVertex& b, float t);

// Which side of a boundary a clip keeps: coordinates >= bound (a range's lower bound is
// inside) or coordinates < bound (its upper bound is outside).
enum class ClipKeep {
    AtLeast,
    Below
};

// One edge (a to b) of a clip pass: appends b when both ends are inside, the cut vertex
// when only a is, the cut vertex and b when only b is, nothing when neither is.
void ClipPolygon(ClipKeep keep, int axis, float bound, const D3DVertex& a, const D3DVertex& b, VertexClipList& output);

// One pass over the polygon in `input` into `output` (emptied first): the closing edge
// (last, first) first, then the edges in order. Fewer than 2 vertices give nothing.
// A convex polygon wholly inside comes out with the same vertices in the same order.
void ClipPass(const VertexClipList& input, VertexClipList& output, ClipKeep keep, int axis, float bound);

// Keeps the part of the polygon with clip x <= x < clip x + width and
// clip y <= y < clip y + height (passes: left, top, right, bottom); the result replaces
// the list's contents.
void ClipToRect(VertexClipList& list, const Rect& clip);

// Keeps the part with 0 <= u < 1 and 0 <= v < 1; the result replaces the list's contents.
void ClipToUnitSquare(VertexClipList& list);

}  // namespace Kite
