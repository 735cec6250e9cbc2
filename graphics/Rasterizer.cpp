/*
 * Draws textured, coloured polygons in software into 32-bit and 16-bit pixel buffers. The two
 * buffer functions check their input through Prepare, build vertices from a transformed rectangle
 * or a triangle list, and pass each polygon to DrawPolygon, which clips it and splits it into
 * triangles. FillTriangle walks the rows of a triangle, samples the Texture and writes through
 * Dest. The saturation table pointer doubles as the mode switch on the way down: null draws
 * normally, non-null adds. The MemoryImage methods confine the clip to their own pixels and then
 * take the same path.
 */
#include "graphics/Rasterizer.h"

#include "graphics/ImageServices.h"
#include "graphics/MemoryImage.h"
#include "graphics/PixelBlend.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Kite {

namespace {

// A polygon vertex while clipping: position, texture coordinate (0..1) and colour.
struct PolyVertex
{
    double x, y, u, v;
    double a, r, g, b;
};

// Clip vertices live in a static pool: one polygon at a time.
const int kPoolSize = 64;
// The clip passes read one pool and write the other in turn. Both are shared by every call, so two
// threads must not draw polygons at the same time.
PolyVertex gPoolA[kPoolSize];
PolyVertex gPoolB[kPoolSize];

PolyVertex Lerp(const PolyVertex& p, const PolyVertex& q, double t)
{
    PolyVertex o;
    o.x = p.x + (q.x - p.x) * t;
    o.y = p.y + (q.y - p.y) * t;
    o.u = p.u + (q.u - p.u) * t;
    o.v = p.v + (q.v - p.v) * t;
    // Colours are cut to whole numbers at a new vertex while position and texture coordinate keep
    // their fraction: halfway from 255 to 0 gives 127, not 127.5.
    o.a = std::trunc(p.a + (q.a - p.a) * t);
    o.r = std::trunc(p.r + (q.r - p.r) * t);
    o.g = std::trunc(p.g + (q.g - p.g) * t);
    o.b = std::trunc(p.b + (q.b - p.b) * t);
    return o;
}

// Sutherland-Hodgman against one edge: keeps points with sign * (coord - bound) >= 0.
int ClipEdge(const PolyVertex* in, int n, PolyVertex* out, bool useX, double bound, double sign)
{
    int m = 0;
    // One step can add two points, the kept vertex and the crossing, so the loop goes on only
    // while two places are free. An empty input never reaches the modulo.
    for (int i = 0; i < n && m < kPoolSize - 1; ++i) {
        const PolyVertex& p = in[i];
        const PolyVertex& q = in[(i + 1) % n];
        const double dp = sign * ((useX ? p.x : p.y) - bound);
        const double dq = sign * ((useX ? q.x : q.y) - bound);
        if (dp >= 0)
            out[m++] = p;
        // The ends lie on different sides here, so dp - dq cannot be zero and the crossing falls
        // between them. For a right edge at 100 (sign -1), x = 90 and x = 110 give dp = 10, dq =
        // -10 and t = 0.5.
        if ((dp >= 0) != (dq >= 0) && m < kPoolSize)
            out[m++] = Lerp(p, q, dp / (dp - dq));
    }
    return m;
}

// The destination pixel accessors of the four formats, as 8-bit channels.
struct Dest
{
    uint8_t* base;
    // Bytes from one row to the next, not pixels.
    int pitch;
    int format;

    // Formats without alpha read as opaque, which lets the blend treat all four alike. Narrow
    // fields repeat their high bits at the bottom so that the full range is reached: 31 becomes
    // 248 + 7 = 255 and 16 becomes 128 + 4 = 132.
    uint32_t Read(int x, int y) const
    {
        uint8_t* row = base + static_cast<std::ptrdiff_t>(y) * pitch;
        switch (format) {
        case kFormat8888:
            return reinterpret_cast<uint32_t*>(row)[x];
        case kFormat888:
            return reinterpret_cast<uint32_t*>(row)[x] | 0xFF000000;
        case kFormat565: {
            uint32_t p = reinterpret_cast<uint16_t*>(row)[x];
            uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
            return 0xFF000000 | (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
        }
        default: {
            uint32_t p = reinterpret_cast<uint16_t*>(row)[x];
            uint32_t r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
            return 0xFF000000 | (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((b << 3) | (b >> 2));
        }
        }
    }

    // The 16-bit formats drop the alpha and the low bits of each channel. This undoes Read
    // exactly, 132 >> 3 being 16 again, so a pixel read and written back does not drift.
    void Write(int x, int y, uint32_t argb) const
    {
        uint8_t* row = base + static_cast<std::ptrdiff_t>(y) * pitch;
        const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
        switch (format) {
        case kFormat8888:
            reinterpret_cast<uint32_t*>(row)[x] = argb;
            break;
        case kFormat888:
            reinterpret_cast<uint32_t*>(row)[x] = argb | 0xFF000000;
            break;
        case kFormat565:
            reinterpret_cast<uint16_t*>(row)[x] = uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            break;
        default:
            reinterpret_cast<uint16_t*>(row)[x] = uint16_t(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
            break;
        }
    }
};

struct Texture
{
    const uint32_t* bits;
    int width, height;
    bool hasAlpha;  // the source's HasAlpha flag: whether additive drawing consults alpha

    // A texel outside the image is transparent.
    uint32_t At(int64_t col, int64_t row) const
    {
        // The 64-bit arguments let positions far outside the image be compared without wrapping.
        // Because outside texels count as transparent, normal drawing fades out at the picture's
        // border.
        if (col < 0 || row < 0 || col >= width || row >= height)
            return 0;
        return bits[static_cast<size_t>(row) * width + static_cast<size_t>(col)];
    }

    // Bilinear, alpha-weighted sample at (u, v) in 16.16 texel units. Colour channels come
    // out already weighted by alpha.
    void Sample(int64_t u, int64_t v, uint32_t& sa, uint32_t& sr, uint32_t& sg, uint32_t& sb) const
    {
        // Texel centres lie at half units, so stepping back half a texel makes the whole part the
        // top-left texel of the 2x2 cell. At u = 2.5 texels, 0x28000 - 0x8000 = 0x20000 gives
        // column 2 and fraction 0.
        const int64_t uu = u - 0x8000, vv = v - 0x8000;
        const int64_t col = uu >> 16, row = vv >> 16;  // arithmetic floor for both signs
        // The low 16 bits are the fraction above the cell for both signs.
        const uint64_t fx = (static_cast<uint64_t>(uu) & 0xFFFE) + 1;
        // Clearing the lowest bit and adding one keeps each fraction within 1..0xFFFF, so neither
        // side of the filter gets a factor of zero.
        const uint64_t fy = (static_cast<uint64_t>(vv) & 0xFFFE) + 1;
        const uint32_t p00 = At(col, row), p10 = At(col + 1, row), p01 = At(col, row + 1), p11 = At(col + 1, row + 1);
        // Each weight is the texel's share of the cell times its alpha, rounded down twice. An
        // opaque white texel hit at its centre therefore gives w00 = 254 and 0 for the rest, so sa
        // is 254 and each channel 255 * 254 >> 8 = 253.
        const uint32_t w00 = static_cast<uint32_t>((((0x10000 - fx) * (0x10000 - fy)) >> 16) * (p00 >> 24) >> 16);
        const uint32_t w10 = static_cast<uint32_t>(((fx * (0x10000 - fy)) >> 16) * (p10 >> 24) >> 16);
        const uint32_t w01 = static_cast<uint32_t>((((0x10000 - fx) * fy) >> 16) * (p01 >> 24) >> 16);
        const uint32_t w11 = static_cast<uint32_t>(((fx * fy) >> 16) * (p11 >> 24) >> 16);
        sa = w00 + w10 + w01 + w11;
        sr = (((p00 >> 16) & 0xFF) * w00 + ((p10 >> 16) & 0xFF) * w10 + ((p01 >> 16) & 0xFF) * w01 +
              ((p11 >> 16) & 0xFF) * w11) >>
             8;
        sg = (((p00 >> 8) & 0xFF) * w00 + ((p10 >> 8) & 0xFF) * w10 + ((p01 >> 8) & 0xFF) * w01 +
              ((p11 >> 8) & 0xFF) * w11) >>
             8;
        sb = ((p00 & 0xFF) * w00 + (p10 & 0xFF) * w10 + (p01 & 0xFF) * w01 + (p11 & 0xFF) * w11) >> 8;
    }

    // The sample of additive drawing at (u, v): the same cell and fractions, but the four
    // weights add up to exactly 65536 (the top-left one takes the rest), so a sample at a
    // texel centre is that texel unchanged and additive drawing at the identity adds what
    // the plain blit adds. Without alpha the channels are the filtered colour; with alpha,
    // sa is the filtered alpha and the channels are the alpha-weighted mean colour (a
    // transparent neighbour lends no colour). Channels and sa are 0..255.
    void SampleAdditive(int64_t u, int64_t v, uint32_t& sa, uint32_t& sr, uint32_t& sg, uint32_t& sb) const
    {
        const int64_t uu = u - 0x8000, vv = v - 0x8000;
        const int64_t col = uu >> 16, row = vv >> 16;
        const uint64_t fx = (static_cast<uint64_t>(uu) & 0xFFFE) + 1;
        const uint64_t fy = (static_cast<uint64_t>(vv) & 0xFFFE) + 1;
        const uint32_t p[4] = {At(col, row), At(col + 1, row), At(col, row + 1), At(col + 1, row + 1)};
        uint64_t w[4];
        w[1] = (fx * (0x10000 - fy)) >> 16;
        w[2] = ((0x10000 - fx) * fy) >> 16;
        w[3] = (fx * fy) >> 16;
        w[0] = 0x10000 - w[1] - w[2] - w[3];
        uint64_t r = 0, g = 0, b = 0;
        if (!hasAlpha) {
            for (int i = 0; i < 4; ++i) {
                r += w[i] * ((p[i] >> 16) & 0xFF);
                g += w[i] * ((p[i] >> 8) & 0xFF);
                b += w[i] * (p[i] & 0xFF);
            }
            sa = 255;
            sr = static_cast<uint32_t>(r >> 16);
            sg = static_cast<uint32_t>(g >> 16);
            sb = static_cast<uint32_t>(b >> 16);
            return;
        }
        // Dividing the colour sums by the alpha sum takes the weighting out again, unlike Sample,
        // because AddSample multiplies by sa itself. If all four texels are transparent the sum is
        // 0 and the division is skipped.
        uint64_t a = 0;
        for (int i = 0; i < 4; ++i) {
            const uint64_t wa = w[i] * (p[i] >> 24);
            a += wa;
            r += wa * ((p[i] >> 16) & 0xFF);
            g += wa * ((p[i] >> 8) & 0xFF);
            b += wa * (p[i] & 0xFF);
        }
        sa = static_cast<uint32_t>(a >> 16);
        sr = a ? static_cast<uint32_t>(r / a) : 0;
        sg = a ? static_cast<uint32_t>(g / a) : 0;
        sb = a ? static_cast<uint32_t>(b / a) : 0;
    }
};

// Additive drawing of one sample: the rule of the plain additive blit, with the
// interpolated vertex colour (cr, cg, cb, ca) as the blit colour. Per channel the
// destination becomes sat[d + t]; its alpha is kept.
uint32_t AddSample(uint32_t d, bool hasAlpha, uint32_t sa, uint32_t sr, uint32_t sg, uint32_t sb, uint32_t cr,
                   uint32_t cg, uint32_t cb, uint32_t ca, const uint8_t* sat)
{
    uint32_t tr, tg, tb;
    // Full white skips the colour factors, since multiplying by 255 and shifting by 8 would
    // already turn 255 into 254.
    if (cr == 255 && cg == 255 && cb == 255 && ca == 255) {
        tr = hasAlpha ? (sr * sa) >> 8 : sr;
        tg = hasAlpha ? (sg * sa) >> 8 : sg;
        tb = hasAlpha ? (sb * sa) >> 8 : sb;
    } else {
        const uint32_t r2 = cr * ca / 255, g2 = cg * ca / 255, b2 = cb * ca / 255;
        if (hasAlpha) {
            // Red and green round down once, blue twice, which can differ by one: sample 200,
            // factor 200 and sa 210 give 128 in red but 127 in blue. Making them alike would
            // change pixels.
            tr = (sr * r2 * sa) >> 16;
            tg = (sg * g2 * sa) >> 16;
            tb = (((sb * b2) >> 8) * sa) >> 8;
        } else {
            tr = (sr * r2) >> 8;
            tg = (sg * g2) >> 8;
            tb = (sb * b2) >> 8;
        }
    }
    return Blend::Add(d, tr, tg, tb, sat);
}

inline int64_t ToFixed(double v)
{
    // Rounds to the nearest 1/65536. Floor, unlike a plain cast, rounds negative values in the
    // same direction as positive ones.
    return static_cast<int64_t>(std::floor(v * 65536.0 + 0.5));
}

// Fills one triangle (clipped already). Attributes are stepped in 16.16 along each span.
// sat is the saturation table for additive drawing, null for normal drawing.
void FillTriangle(const PolyVertex& p0, const PolyVertex& p1, const PolyVertex& p2, const Texture& tex, const Dest& dst,
                  bool blend, const Rect& clip, const uint8_t* sat)
{
    const PolyVertex* v[3] = {&p0, &p1, &p2};
    // Sorts pointers from top to bottom and leaves the vertices where they are, because the first
    // pool vertex is used again by the next triangle of the fan.
    std::sort(v, v + 3, [](const PolyVertex* a, const PolyVertex* b) { return a->y < b->y; });
    const PolyVertex &A = *v[0], &B = *v[1], &C = *v[2];
    // Twice the signed area, and the divisor of every gradient, so a triangle squeezed to a line
    // is dropped here. The height test protects the division along the long edge.
    const double area = (B.x - A.x) * (C.y - A.y) - (C.x - A.x) * (B.y - A.y);
    if (area == 0.0 || C.y == A.y)
        return;
    // Plane gradients of an attribute over the triangle.
    auto grad = [&](double fa, double fb, double fc, double& ddx, double& ddy) {
        // Solves for the plane through the three values. With A (0,0), B (4,0), C (0,4) and values
        // 0, 4, 0 the area term is 16, ddx = 16 / 16 = 1 and ddy = 0. The sign of the area cancels
        // out, so either winding works.
        ddx = ((fb - fa) * (C.y - A.y) - (fc - fa) * (B.y - A.y)) / area;
        ddy = ((fc - fa) * (B.x - A.x) - (fb - fa) * (C.x - A.x)) / area;
    };
    const double tw = tex.width, th = tex.height;
    double dudx, dudy, dvdx, dvdy, dadx, dady, drdx, drdy, dgdx, dgdy, dbdx, dbdy;
    grad(A.u * tw, B.u * tw, C.u * tw, dudx, dudy);
    grad(A.v * th, B.v * th, C.v * th, dvdx, dvdy);
    grad(A.a, B.a, C.a, dadx, dady);
    grad(A.r, B.r, C.r, drdx, drdy);
    grad(A.g, B.g, C.g, dgdx, dgdy);
    grad(A.b, B.b, C.b, dbdx, dbdy);
    const int64_t stepU = ToFixed(dudx), stepV = ToFixed(dvdx), stepA = ToFixed(dadx), stepR = ToFixed(drdx),
                  stepG = ToFixed(dgdx), stepB = ToFixed(dbdx);

    // Rounding in the clipper may leave an edge a hair outside: spans are held to the clip.
    const int yStart = std::max(static_cast<int>(std::ceil(A.y)), clip.mY);
    const int yEnd = std::min(static_cast<int>(std::ceil(C.y)), clip.mY + clip.mHeight);
    for (int y = yStart; y < yEnd; ++y) {
        // Long edge A-C, and the short edge A-B or B-C.
        const double xl = A.x + (C.x - A.x) * (y - A.y) / (C.y - A.y);
        double xs;
        // Rows above B follow edge A-B, the others B-C; the equality tests keep a flat edge from
        // dividing by zero.
        if (y < B.y)
            xs = (B.y == A.y) ? B.x : A.x + (B.x - A.x) * (y - A.y) / (B.y - A.y);
        else
            xs = (C.y == B.y) ? B.x : B.x + (C.x - B.x) * (y - B.y) / (C.y - B.y);
        const double left = std::min(xl, xs), right = std::max(xl, xs);
        const int xStart = std::max(static_cast<int>(std::ceil(left)), clip.mX);
        const int xEnd = std::min(static_cast<int>(std::ceil(right)), clip.mX + clip.mWidth);
        if (xStart >= xEnd)
            continue;
        // Each row starts from the exact plane value at its first pixel, so the rounding of the
        // 16.16 steps builds up only along one span and not down the triangle.
        const double ox = xStart - A.x, oy = y - A.y;
        int64_t u = ToFixed(A.u * tw + dudx * ox + dudy * oy);
        int64_t vv = ToFixed(A.v * th + dvdx * ox + dvdy * oy);
        int64_t ca = ToFixed(A.a + dadx * ox + dady * oy);
        int64_t cr = ToFixed(A.r + drdx * ox + drdy * oy);
        int64_t cg = ToFixed(A.g + dgdx * ox + dgdy * oy);
        int64_t cb = ToFixed(A.b + dbdx * ox + dbdy * oy);
        for (int x = xStart; x < xEnd;
             ++x, u += stepU, vv += stepV, ca += stepA, cr += stepR, cg += stepG, cb += stepB) {
            uint32_t sa, sr, sg, sb;
            // Rounded steps can carry a colour slightly past its range near an edge. Without the
            // clamp, a value just below 0 would turn into a huge unsigned factor.
            auto factor = [](int64_t c) { return static_cast<uint32_t>(std::clamp<int64_t>(c >> 16, 0, 255)); };
            // Additive drawing ignores blend and the low-alpha cutoffs below; the sample only
            // raises channels and the destination keeps its alpha.
            if (sat) {
                tex.SampleAdditive(u, vv, sa, sr, sg, sb);
                dst.Write(x, y,
                          AddSample(dst.Read(x, y), tex.hasAlpha, sa, sr, sg, sb, factor(cr), factor(cg), factor(cb),
                                    factor(ca), sat));
                continue;
            }
            tex.Sample(u, vv, sa, sr, sg, sb);
            // Samples this faint leave the destination untouched, even when blend is off.
            if (sa <= 8)
                continue;
            // The sampled channels already carry their alpha weight, so these are premultiplied
            // colours, and vertex alpha enters only through a.
            const uint32_t t_r = std::min(factor(cr) * sr / 256, 255u);
            const uint32_t t_g = std::min(factor(cg) * sg / 256, 255u);
            const uint32_t t_b = std::min(factor(cb) * sb / 256, 255u);
            const uint32_t a = factor(ca) * sa / 256;
            // Besides saving work, this keeps inv at 255 or less, so k is at most 255 and the
            // divisor D below at least 1.
            if (a == 0)
                continue;
            // Near-opaque counts as opaque, which makes up for the losses in Sample: a fully
            // opaque texel in full white arrives as a = 255 * 254 / 256 = 253 and must not let the
            // background through.
            if (!blend || a >= 240) {
                dst.Write(x, y, 0xFF000000 | (t_r << 16) | (t_g << 8) | t_b);
                continue;
            }
            const uint32_t d = dst.Read(x, y);
            const uint32_t da = d >> 24;
            const uint32_t inv = 256 - a;
            // k is the transparency left after the source covers the destination, and D the
            // resulting coverage. An opaque destination gives k = 0 and stays opaque. An empty one
            // under a = 128 gives k = 128 and D = 128, so the stored alpha is 127.
            const uint32_t k = (256 - da) * inv / 256;
            const uint32_t D = 256 - k;
            // The destination is weighted by its own alpha and by inv, while the source is
            // weighted already; dividing by D returns to plain colour. On an empty destination
            // with a = 128, a source channel of 100 becomes 100 * 256 / 128 = 200.
            auto mix = [&](uint32_t dc, uint32_t tc) { return std::min(((dc * da / 256) * inv + tc * 256) / D, 255u); };
            const uint32_t r = mix((d >> 16) & 0xFF, t_r), g = mix((d >> 8) & 0xFF, t_g), b = mix(d & 0xFF, t_b);
            dst.Write(x, y, ((255 - k) << 24) | (r << 16) | (g << 8) | b);
        }
    }
}

// Clips a convex polygon to the rectangle and fills it as a fan around its first vertex. Fewer
// than three points, before or after clipping, draw nothing.
void DrawPolygon(const PolyVertex* verts, int n, const Rect& clip, const Texture& tex, const Dest& dst, bool blend,
                 const uint8_t* sat)
{
    if (n < 3 || n > kPoolSize)
        return;
    std::copy(verts, verts + n, gPoolA);
    // The right and bottom edges of the spans are exclusive, so the polygon is clipped to
    // the far side of the last clip column and row.
    n = ClipEdge(gPoolA, n, gPoolB, true, clip.mX, 1.0);
    n = ClipEdge(gPoolB, n, gPoolA, true, clip.mX + clip.mWidth, -1.0);
    n = ClipEdge(gPoolA, n, gPoolB, false, clip.mY, 1.0);
    n = ClipEdge(gPoolB, n, gPoolA, false, clip.mY + clip.mHeight, -1.0);
    if (n < 3)
        return;
    // A clipped polygon of five points gives triangles 0-1-2, 0-2-3 and 0-3-4.
    for (int i = 1; i + 1 < n; ++i)
        FillTriangle(gPoolA[0], gPoolA[i], gPoolA[i + 1], tex, dst, blend, clip, sat);
}

bool IsWhite(const Color& c)
{
    return c.GetRed() == 255 && c.GetGreen() == 255 && c.GetBlue() == 255 && c.GetAlpha() == 255;
}

// Checks the request and fills in tex and dst, which are usable only when it returns true. The
// cast also rejects a null source and any image that is not a MemoryImage.
bool Prepare(Image* srcImage, const Rect& clip, void* buffer, int pitch, int format, bool& blend, Texture& tex,
             Dest& dst)
{
    MemoryImage* src = dynamic_cast<MemoryImage*>(srcImage);
    // An empty clip arrives as a zero or negative size when the MemoryImage methods find no
    // overlap, and stops here.
    if (!src || !buffer || clip.mWidth <= 0 || clip.mHeight <= 0)
        return false;
    if (format != kFormat8888 && format != kFormat888 && format != kFormat565 && format != kFormat555)
        return false;
    // Runs before the two flags are read, since both the blend choice and the additive rule depend
    // on them.
    src->UpdateAlphaFlags();
    // A caller can ask for blending on a source without alpha, but cannot switch it off for one
    // with alpha or transparency.
    blend = blend || src->mHasAlpha || src->mHasTrans;
    tex.bits = src->GetBits();
    tex.width = src->mWidth;
    tex.height = src->mHeight;
    tex.hasAlpha = src->mHasAlpha;
    if (!tex.bits || tex.width <= 0 || tex.height <= 0)
        return false;
    dst.base = static_cast<uint8_t*>(buffer);
    dst.pitch = pitch;
    dst.format = format;
    return true;
}

void SetColour(PolyVertex& p, uint32_t argb)
{
    p.a = (argb >> 24) & 0xFF;
    p.r = (argb >> 16) & 0xFF;
    p.g = (argb >> 8) & 0xFF;
    p.b = argb & 0xFF;
}

// Packs into 0xAARRGGBB, the layout SetColour unpacks, so the call's colour and a vertex's own
// colour go the same way.
uint32_t PackColor(const Color& c)
{
    return ((uint32_t(c.GetAlpha()) & 0xFF) << 24) | ((uint32_t(c.GetRed()) & 0xFF) << 16) |
           ((uint32_t(c.GetGreen()) & 0xFF) << 8) | (uint32_t(c.GetBlue()) & 0xFF);
}

}  // namespace

// Draws srcRect with its centre placed at (x, y) after the matrix has turned or scaled it about
// that centre. A drawMode other than 0 (normal) or 1 (additive) draws nothing.
void BltTransformedToBuffer(Image* src, float x, float y, const Matrix3& m, const Rect& clip, const Color& color,
                            int drawMode, const Rect& srcRect, void* buffer, int pitch, int format, bool blend)
{
    Texture tex;
    Dest dst;
    if ((drawMode != 0 && drawMode != 1) || !Prepare(src, clip, buffer, pitch, format, blend, tex, dst))
        return;
    (void)IsWhite;
    const float hw = srcRect.mWidth / 2.0f, hh = srcRect.mHeight / 2.0f;
    // Texture coordinates are fractions of the whole image, which FillTriangle multiplies back to
    // texels. The rectangle is no limit for the filter, which can blend in texels just outside it
    // where the image has them.
    const double u0 = double(srcRect.mX) / tex.width, u1 = double(srcRect.mX + srcRect.mWidth) / tex.width;
    const double v0 = double(srcRect.mY) / tex.height, v1 = double(srcRect.mY + srcRect.mHeight) / tex.height;
    const float cx[4] = {-hw, hw, hw, -hw}, cy[4] = {-hh, -hh, hh, hh};
    const double cu[4] = {u0, u1, u1, u0}, cv[4] = {v0, v0, v1, v1};
    const uint32_t col = PackColor(color);
    PolyVertex quad[4];
    for (int i = 0; i < 4; ++i) {
        // The half pixel makes whole coordinates stand for pixel centres. A 4 x 4 image drawn
        // unturned at (2, 2) spans -0.5 to 3.5, covers pixels 0 to 3, and pixel 0 samples u = 0.5,
        // the centre of texel 0.
        quad[i].x = m.m[0][0] * cx[i] + m.m[0][1] * cy[i] + m.m[0][2] + x - 0.5;
        quad[i].y = m.m[1][0] * cx[i] + m.m[1][1] * cy[i] + m.m[1][2] + y - 0.5;
        quad[i].u = cu[i];
        quad[i].v = cv[i];
        SetColour(quad[i], col);
    }
    DrawPolygon(quad, 4, clip, tex, dst, blend, drawMode == 1 ? SaturationTable() : nullptr);
}

// Draws each triangle on its own, moved by (tx, ty), with the texture coordinates of its vertices
// taken as fractions of the image.
void BltTrianglesToBuffer(Image* src, const TriVertex (*vertices)[3], int triCount, const Rect& clip,
                          const Color& color, int drawMode, void* buffer, int pitch, int format, float tx, float ty,
                          bool blend)
{
    Texture tex;
    Dest dst;
    if ((drawMode != 0 && drawMode != 1) || !vertices || !Prepare(src, clip, buffer, pitch, format, blend, tex, dst))
        return;
    const uint8_t* sat = drawMode == 1 ? SaturationTable() : nullptr;
    const uint32_t col = PackColor(color);
    for (int t = 0; t < triCount; ++t) {
        PolyVertex tri[3];
        for (int i = 0; i < 3; ++i) {
            const TriVertex& tv = vertices[t][i];
            // Positions are used as given, without the half-pixel shift of BltTransformedToBuffer,
            // so a pixel is sampled at its whole coordinate.
            tri[i].x = tv.x + tx;
            tri[i].y = tv.y + ty;
            tri[i].u = tv.u;
            tri[i].v = tv.v;
            // A vertex colour of 0 means the call's colour, so a vertex cannot ask for transparent
            // black itself.
            SetColour(tri[i], tv.color ? tv.color : col);
        }
        DrawPolygon(tri, 3, clip, tex, dst, blend, sat);
    }
}

void MemoryImage::BltTransformed(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip,
                                 const Color& color, int drawMode, const Rect& srcRect, bool blend)
{
    uint32_t* bits = GetBits();
    const Rect c = clip;
    // Cuts the clip to the image so that no write can leave its pixels. On an image 30 wide, a
    // clip from -10 with width 50 becomes 0 with width min(40, 30) - 0 = 30; without overlap the
    // size is zero or negative.
    Rect inside(std::max(c.mX, 0), std::max(c.mY, 0), 0, 0);
    inside.mWidth = std::min(c.mX + c.mWidth, mWidth) - inside.mX;
    inside.mHeight = std::min(c.mY + c.mHeight, mHeight) - inside.mY;
    // The 888 format stores alpha 255 with every pixel, while 8888 stores the blended alpha.
    const int format = (mForcedMode && !mHasAlpha && !mHasTrans) ? kFormat888 : kFormat8888;
    // An image is not drawn onto itself, as its texels would change while they are still being
    // sampled.
    if (bits && src != this)
        BltTransformedToBuffer(src, x, y, matrix, inside, color, drawMode, srcRect, bits, mWidth * 4, format, blend);
    MarkChanged();
}

// Follows the same steps as BltTransformed, with the clip cut to the image before any triangle is
// drawn; MarkChanged runs even if nothing was drawn.
void MemoryImage::BltTriangles(Image* src, const TriVertex (*vertices)[3], int triCount, const Rect& clip,
                               const Color& color, int drawMode, float tx, float ty, bool blend)
{
    uint32_t* bits = GetBits();
    const Rect c = clip;
    Rect inside(std::max(c.mX, 0), std::max(c.mY, 0), 0, 0);
    inside.mWidth = std::min(c.mX + c.mWidth, mWidth) - inside.mX;
    inside.mHeight = std::min(c.mY + c.mHeight, mHeight) - inside.mY;
    const int format = (mForcedMode && !mHasAlpha && !mHasTrans) ? kFormat888 : kFormat8888;
    if (bits && src != this)
        BltTrianglesToBuffer(src, vertices, triCount, inside, color, drawMode, bits, mWidth * 4, format, tx, ty, blend);
    MarkChanged();
}

}  // namespace Kite
