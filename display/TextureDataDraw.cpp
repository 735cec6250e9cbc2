// The textured drawing of one image's texture pieces: per-piece strips, transformed
// quads with optional clipping, and triangle lists or per-piece clipped fans.
#include "display/TextureData.h"

#include <algorithm>
#include <cmath>

#include "display/D3DInterface.h"
#include "display/PolygonClip.h"

namespace Kite {

namespace {

// Walks the texture pieces that srcRect covers, row by row, calling
// visit(texture, ox, oy, w, h, u0, v0, u1, v1) with (ox, oy) the piece part's offset
// from the rectangle's top-left corner. Stops at a part the image does not hold.
template <typename Visit>
void ForEachPiece(TextureData& data, const Rect& srcRect, Visit visit)
{
    const int l = srcRect.mX, t = srcRect.mY;
    const int r = l + srcRect.mWidth, b = t + srcRect.mHeight;
    if (l >= r || t >= b)
        return;  // an empty row would never advance
    for (int sy = t; sy < b;) {
        int h = 0;
        for (int sx = l; sx < r;) {
            int w = r - sx;
            // Both sizes are reset to what is left before each call, because GetTexture cuts them
            // in place. A rectangle from x = 250 to 290 over 256-wide pieces is visited as parts 6
            // and 34 wide, at offsets 0 and 6.
            h = b - sy;
            float u0, v0, u1, v1;
            LPDIRECTDRAWSURFACE7 texture = data.GetTexture(sx, sy, w, h, u0, v0, u1, v1);
            // Must come before the coordinates are used: GetTexture leaves them unset for a point
            // outside the grid and reports that with zero sizes. It also prevents an endless loop,
            // since a zero width would never move sx on.
            if (w <= 0 || h <= 0)
                return;
            visit(texture, static_cast<float>(sx - l), static_cast<float>(sy - t), static_cast<float>(w),
                  static_cast<float>(h), u0, v0, u1, v1);
            sx += w;
        }
        // h still holds the cut height from the row's last piece, and that is the step to the next
        // row.
        sy += h;
    }
}

}  // namespace

void TextureData::Blt(D3DInterface& renderer, float x, float y, const Rect& srcRect, uint32_t color)
{
    D3DDevice* device = renderer.GetDevice();
    ForEachPiece(*this, srcRect,
                 [&](LPDIRECTDRAWSURFACE7 texture, float ox, float oy, float fw, float fh, float u0, float v0, float u1,
                     float v1) {
                     // Direct3D 7 puts pixel centres at whole coordinates, so the half-pixel shift
                     // lines texels up with pixels. Without it, an unscaled image would be sampled
                     // between texels and could blur under filtering.
                     const float px = x - 0.5f + ox, py = y - 0.5f + oy;
                     D3DVertex quad[4] = {
                         MakeD3DVertex(px, py, color, u0, v0), MakeD3DVertex(px, py + fh, color, u0, v1),
                         MakeD3DVertex(px + fw, py, color, u1, v0), MakeD3DVertex(px + fw, py + fh, color, u1, v1)};
                     renderer.CheckError(device->SetTexture(0, texture), "SetTexture gTexture");
                     renderer.CheckError(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, quad, 4), "DrawPrimitive (Tri) 1");
                 });
}

void TextureData::BltTransformed(D3DInterface& renderer, const Matrix3& matrix, const Rect& srcRect, uint32_t color,
                                 const Rect* clip, float x, float y, bool center)
{
    D3DDevice* device = renderer.GetDevice();
    // For a rectangle 4 wide the local x runs from -1.5 to 2.5. With an identity matrix, the
    // half-pixel shift applied after the transform makes that x - 2 to x + 2.
    const float startX = center ? (1.0f - srcRect.mWidth) * 0.5f : 0.0f;
    const float startY = center ? (1.0f - srcRect.mHeight) * 0.5f : 0.0f;
    ForEachPiece(
        *this, srcRect,
        [&](LPDIRECTDRAWSURFACE7 texture, float ox, float oy, float fw, float fh, float u0, float v0, float u1,
            float v1) {
            const float lx = startX + ox, ly = startY + oy;
            const float corners[4][2] = {{lx, ly}, {lx, ly + fh}, {lx + fw, ly}, {lx + fw, ly + fh}};
            const float uv[4][2] = {{u0, v0}, {u0, v1}, {u1, v0}, {u1, v1}};
            D3DVertex quad[4];
            bool needsClip = false;
            for (int i = 0; i < 4; i++) {
                float tx, ty;
                matrix.TransformPoint(corners[i][0], corners[i][1], tx, ty);
                tx += x - 0.5f;
                ty += y - 0.5f;
                quad[i] = MakeD3DVertex(tx, ty, color, uv[i][0], uv[i][1]);
                // Testing the corners is enough: the clip rectangle is convex, so a quad whose
                // four corners are inside lies inside entirely. The right and bottom edges are
                // exclusive, so a corner exactly on them also takes the clipped path.
                if (clip &&
                    (tx < clip->mX || tx >= clip->mX + clip->mWidth || ty < clip->mY || ty >= clip->mY + clip->mHeight))
                    needsClip = true;
            }
            renderer.CheckError(device->SetTexture(0, texture), "SetTexture gTexture");
            if (needsClip) {
                // The quad is stored in strip order, which zigzags. A polygon has to follow its
                // outline, so the last two corners are swapped here.
                VertexClipList list;
                list.Add(quad[0]);  // top-left, bottom-left, bottom-right, top-right
                list.Add(quad[1]);
                list.Add(quad[3]);
                list.Add(quad[2]);
                renderer.DrawClippedPolygon(*clip, list);
            } else {
                renderer.CheckError(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, quad, 4), "DrawPrimitive (Tri) 3");
            }
        });
}

void TextureData::BltTriangles(D3DInterface& renderer, const TriVertex (*triangles)[3], int count, uint32_t color,
                               float tx, float ty)
{
    if (count <= 0 || mPieces.empty())
        return;
    D3DDevice* device = renderer.GetDevice();
    // Scales u and v from image units to units of standard pieces, so the whole part is a piece's
    // column or row. For an image 300 wide on 256-wide pieces, u = 1 becomes about 1.17, which
    // lies in column 1.
    auto convert = [&](const TriVertex& in) {
        return MakeD3DVertex(tx + in.x, ty + in.y, in.color ? in.color : color, in.u * mTotalU, in.v * mTotalV);
    };

    // With both totals at most 1 the grid is a single piece, so no triangle needs splitting and
    // they can be sent in batches.
    if (mTotalU <= 1.0f && mTotalV <= 1.0f) {
        renderer.CheckError(device->SetTexture(0, mPieces[0].mTexture), "SetTexture gTexture");
        const int kBatch = 100;
        D3DVertex batch[kBatch * 3];
        int n = 0;
        for (int i = 0; i < count; i++) {
            for (int k = 0; k < 3; k++)
                batch[n * 3 + k] = convert(triangles[i][k]);
            n++;
            // Draws when the batch is full or the last triangle is in: 250 triangles go out as
            // 100, 100 and 50. A count of exactly 200 makes two draws and no empty third one.
            if (n == kBatch || i == count - 1) {
                renderer.CheckError(device->DrawPrimitive(D3DPT_TRIANGLELIST, batch, n * 3), "DrawPrimitive (TriList)");
                n = 0;
            }
        }
        return;
    }

    for (int i = 0; i < count; i++) {
        D3DVertex tri[3];
        // The limits start at opposite ends so that the first vertex can replace them.
        float minU = mTotalU, minV = mTotalV, maxU = 0.0f, maxV = 0.0f;
        for (int k = 0; k < 3; k++) {
            tri[k] = convert(triangles[i][k]);
            minU = std::min(minU, tri[k].u);
            minV = std::min(minV, tri[k].v);
            maxU = std::max(maxU, tri[k].u);
            maxV = std::max(maxV, tri[k].v);
        }
        // The range of pieces touched by the triangle's u and v bounds, limited to the grid. A u
        // range of 0.5 to 1.17 gives columns 0 and 1, with endColumn exclusive.
        const int firstColumn = std::max(0, static_cast<int>(std::floor(minU)));
        const int firstRow = std::max(0, static_cast<int>(std::floor(minV)));
        const int endColumn = std::min(mColumns, static_cast<int>(std::ceil(maxU)));
        const int endRow = std::min(mRows, static_cast<int>(std::ceil(maxV)));
        for (int row = firstRow; row < endRow; row++) {
            for (int column = firstColumn; column < endColumn; column++) {
                const TextureDataPiece& piece = GetPiece(column, row);
                VertexClipList list;
                for (int k = 0; k < 3; k++) {
                    // Works on a copy, because each piece shifts and scales the original
                    // coordinates differently.
                    D3DVertex v = tri[k];
                    v.u -= column;
                    v.v -= row;
                    // Subtracting the column and row makes a standard piece span 0 to 1, but a
                    // last piece may have another size and must be rescaled. With 256-wide pieces
                    // and a last one 64 wide, u = 1.171875 becomes 0.171875, then times 4 gives
                    // 0.6875, which is 44/64.
                    if (row == mRows - 1)
                        v.v *= static_cast<float>(mPieceHeight) / piece.mHeight;
                    if (column == mColumns - 1)
                        v.u *= static_cast<float>(mPieceWidth) / piece.mWidth;
                    list.Add(v);
                }
                ClipToUnitSquare(list);
                // The bounds can include pieces the triangle itself misses, and fewer than three
                // remaining vertices enclose no area. What remains of a clipped triangle is
                // convex, so a fan covers it.
                if (list.Count() > 2) {
                    renderer.CheckError(device->SetTexture(0, piece.mTexture), "SetTexture gTexture");
                    renderer.CheckError(device->DrawPrimitive(D3DPT_TRIANGLEFAN, list.Data(), list.Count()),
                                        "DrawPrimitive (Tri) 4");
                }
            }
        }
    }
}

}  // namespace Kite
