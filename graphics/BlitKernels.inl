// The row kernels of RowKernels (PixelKernels.h), written once over the vector
// operations of one level (struct Ops, SimdOps128.inl or SimdOps256.inl). Included
// inside an unnamed namespace after Ops by BlitKernelsLevel.inl, so every function here
// is compiled for that file's level and stays private to it.

using R = Ops::R;
constexpr int N = Ops::N;

inline R ColorMask()
{
    return Ops::Set32(0x00FFFFFF);
}

// One 32-bit weight per pixel (each below 0x8000) spread over the pixel's four 16-bit
// lanes: lo for the pixels that UnpackLo8 widens, hi for UnpackHi8's.
inline void Spread(R w32, R& lo, R& hi)
{
    const R w16 = Ops::Packs32(w32, w32);
    const R pairs = Ops::UnpackLo16(w16, w16);
    lo = Ops::UnpackLo32(pairs, pairs);
    hi = Ops::UnpackHi32(pairs, pairs);
}

// x / 255 rounded down for 0 <= x < 65535 in 32-bit lanes.
inline R Div255(R x)
{
    return Ops::Srl32<8>(Ops::Add32(Ops::Add32(x, Ops::Set32(1)), Ops::Srl32<8>(x)));
}

// newA = da + (255 - da) sa / 255 and w = 255 sa / newA (0 where newA is 0), 32-bit lanes.
inline void OverAlpha(R da, R sa, R& newA, R& w)
{
    if (Ops::AllSet(Ops::CmpEq32(da, Ops::Set32(255)))) {
        newA = Ops::Set32(255);
        w = sa;
        return;
    }
    // Both factors sit in the low half of each 32-bit lane: the 16-bit product is exact.
    newA = Ops::Add32(da, Div255(Ops::Mullo16(Ops::Sub32(Ops::Set32(255), da), sa)));
    const R den = Ops::Or(newA, Ops::And(Ops::CmpEq32(newA, Ops::Zero()), Ops::Set32(1)));
    w = Ops::DivTrunc(Ops::Mullo16(sa, Ops::Set32(255)), den);
}

// Per channel d (256 - w) / 256 and s w / 256 added: red and green rounded once after the
// sum (unless SplitAll), blue and with SplitAll every channel rounded down term by term.
// The alpha byte becomes alpha32.
template <bool SplitAll>
inline R Mix(R d, R s, R w32, R alpha32)
{
    R wlo, whi, iwlo, iwhi;
    Spread(w32, wlo, whi);
    iwlo = Ops::Sub16(Ops::Set16(256), wlo);
    iwhi = Ops::Sub16(Ops::Set16(256), whi);
    const R blue = Ops::Pattern16(-1, 0, 0, 0);
    auto half = [&](R d16, R s16, R iw, R w) {
        const R dp = Ops::Mullo16(d16, iw), sp = Ops::Mullo16(s16, w);
        const R split = Ops::Add16(Ops::Srl16<8>(dp), Ops::Srl16<8>(sp));
        if (SplitAll)
            return split;
        return Ops::Select(blue, split, Ops::Srl16<8>(Ops::Add16(dp, sp)));
    };
    const R lo = half(Ops::UnpackLo8(d), Ops::UnpackLo8(s), iwlo, wlo);
    const R hi = half(Ops::UnpackHi8(d), Ops::UnpackHi8(s), iwhi, whi);
    return Ops::Or(Ops::And(Ops::PackUs16(lo, hi), ColorMask()), Ops::Sll32<24>(alpha32));
}

inline R Over(R d, R s)
{
    R newA, w;
    OverAlpha(Ops::Srl32<24>(d), Ops::Srl32<24>(s), newA, w);
    return Mix<false>(d, s, w, newA);
}

void OverRow(uint32_t* d, const uint32_t* s, int n)
{
    int i = 0;
    for (; i + N <= n; i += N)
        Ops::Store(d + i, Over(Ops::Load(d + i), Ops::Load(s + i)));
    for (; i < n; ++i)
        d[i] = Blend::Over(d[i], s[i]);
}

void OverGatherRow(uint32_t* d, const uint32_t* row, const int* columns, int n)
{
    int i = 0;
    for (; i + N <= n; i += N)
        Ops::Store(d + i, Over(Ops::Load(d + i), Ops::Gather(row, columns + i)));
    for (; i < n; ++i)
        d[i] = Blend::Over(d[i], row[columns[i]]);
}

void OverOpaqueRow(uint32_t* d, const uint32_t* s, int n)
{
    int i = 0;
    for (; i + N <= n; i += N) {
        const R sv = Ops::Load(s + i);
        Ops::Store(d + i, Mix<false>(Ops::Load(d + i), sv, Ops::Srl32<24>(sv), Ops::Set32(255)));
    }
    for (; i < n; ++i)
        d[i] = Blend::OverOpaque(d[i], s[i]);
}

void OverTintedRow(uint32_t* d, const uint32_t* s, int n, uint32_t cr, uint32_t cg, uint32_t cb, uint32_t ca)
{
    const R factors = Ops::Pattern16(int(cb), int(cg), int(cr), 0);
    const R redGreen = Ops::Pattern16(0, -1, -1, 0);
    const R bias = Ops::Set16(0x8000);
    const R colorAlpha = Ops::Set32(int(ca));
    // Per channel: red and green (s w c + d (256 - w) 256) >> 16, blue (s w c) >> 16 +
    // (d (256 - w)) >> 8. With A = s w c = hi 2^16 + lo and B = d (256 - w), the first is
    // hi + (B >> 8) + the carry of lo + (B << 8) out of 16 bits, the second hi + (B >> 8).
    auto half = [&](R d16, R s16, R iw, R w) {
        const R sw = Ops::Mullo16(s16, w);
        const R lo = Ops::Mullo16(sw, factors), hi = Ops::Mulhi16(sw, factors);
        const R b = Ops::Mullo16(d16, iw);
        const R sum = Ops::Add16(lo, Ops::Sll16<8>(b));
        const R carry = Ops::And(Ops::CmpGt16(Ops::Xor(lo, bias), Ops::Xor(sum, bias)), redGreen);
        return Ops::Sub16(Ops::Add16(hi, Ops::Srl16<8>(b)), carry);
    };
    int i = 0;
    for (; i + N <= n; i += N) {
        const R dv = Ops::Load(d + i), sv = Ops::Load(s + i);
        const R sa = Div255(Ops::Mullo16(Ops::Srl32<24>(sv), colorAlpha));
        R newA, w;
        OverAlpha(Ops::Srl32<24>(dv), sa, newA, w);
        R wlo, whi, iwlo, iwhi;
        Spread(w, wlo, whi);
        iwlo = Ops::Sub16(Ops::Set16(256), wlo);
        iwhi = Ops::Sub16(Ops::Set16(256), whi);
        const R lo = half(Ops::UnpackLo8(dv), Ops::UnpackLo8(sv), iwlo, wlo);
        const R hi = half(Ops::UnpackHi8(dv), Ops::UnpackHi8(sv), iwhi, whi);
        Ops::Store(d + i, Ops::Or(Ops::And(Ops::PackUs16(lo, hi), ColorMask()), Ops::Sll32<24>(newA)));
    }
    for (; i < n; ++i)
        d[i] = Blend::OverTintedAlpha(d[i], s[i], (s[i] >> 24) * ca / 255, cr, cg, cb);
}

// Per channel (c sa) >> 8 (the alpha byte's own lane is cleared by the caller's mask).
inline R ScaleByOwnAlpha(R s)
{
    const R lo = Ops::UnpackLo8(s), hi = Ops::UnpackHi8(s);
    return Ops::PackUs16(Ops::Srl16<8>(Ops::Mullo16(lo, Ops::SpreadAlpha16(lo))),
                         Ops::Srl16<8>(Ops::Mullo16(hi, Ops::SpreadAlpha16(hi))));
}

void AddRow(uint32_t* d, const uint32_t* s, int n, bool scaleByAlpha)
{
    int i = 0;
    if (scaleByAlpha) {
        for (; i + N <= n; i += N)
            Ops::Store(d + i, Ops::AddsU8(Ops::Load(d + i), Ops::And(ScaleByOwnAlpha(Ops::Load(s + i)), ColorMask())));
    } else {
        for (; i + N <= n; i += N)
            Ops::Store(d + i, Ops::AddsU8(Ops::Load(d + i), Ops::And(Ops::Load(s + i), ColorMask())));
    }
    for (; i < n; ++i) {
        const uint32_t p = s[i], a = scaleByAlpha ? p >> 24 : 256, q = d[i];
        uint32_t out = q & 0xFF000000;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t sum = ((q >> shift) & 0xFF) + ((((p >> shift) & 0xFF) * a) >> 8);
            out |= (sum > 255 ? 255 : sum) << shift;
        }
        d[i] = out;
    }
}

void LerpAcrossRow(uint16_t* out, const uint32_t* row, const int* first, const int* second, const int* f, int n)
{
    int i = 0;
    for (; i + N <= n; i += N) {
        const R p0 = Ops::Gather(row, first + i), p1 = Ops::Gather(row, second + i);
        const R w32 = Ops::Load(f + i);
        R wlo, whi, iwlo, iwhi;
        Spread(w32, wlo, whi);
        iwlo = Ops::Sub16(Ops::Set16(256), wlo);
        iwhi = Ops::Sub16(Ops::Set16(256), whi);
        Ops::Store(out + 4 * i,
                   Ops::Add16(Ops::Mullo16(Ops::UnpackLo8(p0), iwlo), Ops::Mullo16(Ops::UnpackLo8(p1), wlo)));
        Ops::Store(out + 4 * i + 2 * N,
                   Ops::Add16(Ops::Mullo16(Ops::UnpackHi8(p0), iwhi), Ops::Mullo16(Ops::UnpackHi8(p1), whi)));
    }
    for (; i < n; ++i) {
        const uint32_t p0 = row[first[i]], p1 = row[second[i]], w = uint32_t(f[i]);
        for (int k = 0; k < 4; ++k)
            out[4 * i + k] = static_cast<uint16_t>(((p0 >> (8 * k)) & 0xFF) * (256 - w) + ((p1 >> (8 * k)) & 0xFF) * w);
    }
}

void LerpDownOverRow(uint32_t* d, const uint16_t* a, const uint16_t* b, uint32_t g, int n)
{
    const R gw = Ops::Set16(int(g)), giw = Ops::Set16(int(256 - g));
    const R bias = Ops::Set16(0x8000);
    // (x (256 - g) + y g) >> 16 of 16-bit x and y: the high halves of the two products
    // plus the carry out of the sum of the low halves.
    auto down = [&](R x, R y) {
        const R lx = Ops::Mullo16(x, giw), ly = Ops::Mullo16(y, gw);
        const R sum = Ops::Add16(lx, ly);
        const R carry = Ops::CmpGt16(Ops::Xor(lx, bias), Ops::Xor(sum, bias));
        return Ops::Sub16(Ops::Add16(Ops::Mulhi16(x, giw), Ops::Mulhi16(y, gw)), carry);
    };
    int i = 0;
    for (; i + N <= n; i += N) {
        const R lo = down(Ops::Load(a + 4 * i), Ops::Load(b + 4 * i));
        const R hi = down(Ops::Load(a + 4 * i + 2 * N), Ops::Load(b + 4 * i + 2 * N));
        const R s = Ops::PackUs16(lo, hi);
        const R dv = Ops::Load(d + i);
        R newA, w;
        OverAlpha(Ops::Srl32<24>(dv), Ops::Srl32<24>(s), newA, w);
        Ops::Store(d + i, Mix<true>(dv, s, w, newA));
    }
    for (; i < n; ++i) {
        uint32_t c[4];
        for (int k = 0; k < 4; ++k)
            c[k] = (uint32_t(a[4 * i + k]) * (256 - g) + uint32_t(b[4 * i + k]) * g) >> 16;
        const uint32_t sa = c[3];
        if (sa == 0)
            continue;
        const uint32_t q = d[i];
        uint32_t newA, w;
        Blend::OverAlpha(q >> 24, sa, newA, w);
        uint32_t out = newA << 24;
        for (int k = 0; k < 3; ++k)
            out |= (((((q >> (8 * k)) & 0xFF) * (256 - w)) >> 8) + ((c[k] * w) >> 8)) << (8 * k);
        d[i] = out;
    }
}

void CopyColorRow(uint32_t* d, const uint32_t* s, int n)
{
    int i = 0;
    for (; i + 2 * N <= n; i += 2 * N) {
        const R a = Ops::Load(s + i), b = Ops::Load(s + i + N);
        Ops::Store(d + i, Ops::And(a, ColorMask()));
        Ops::Store(d + i + N, Ops::And(b, ColorMask()));
    }
    for (; i < n; ++i)
        d[i] = s[i] & 0xFFFFFF;
}

void AddColorRow(uint32_t* d, const uint32_t* s, int n)
{
    int i = 0;
    for (; i + N <= n; i += N)
        Ops::Store(d + i, Ops::And(Ops::AddsU8(Ops::Load(d + i), Ops::Load(s + i)), ColorMask()));
    for (; i < n; ++i) {
        uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t sum = ((d[i] >> shift) & 0xFF) + ((s[i] >> shift) & 0xFF);
            out |= (sum > 255 ? 255 : sum) << shift;
        }
        d[i] = out;
    }
}

// One group of the run-length fast path: alpha 0 leaves d, 255 copies, the rest over an
// opaque pixel.
inline void SpriteOverGroup(uint32_t* d, R sv)
{
    // Alpha 255 is a word with every bit of its top byte set.
    const R full = Ops::CmpEq32(Ops::Or(sv, ColorMask()), Ops::Set32(-1));
    if (Ops::AllSet(full)) {
        Ops::Store(d, sv);
        return;
    }
    const R a = Ops::Srl32<24>(sv);
    const R clear = Ops::CmpEq32(a, Ops::Zero());
    if (Ops::AllSet(clear))
        return;
    const R dv = Ops::Load(d);
    const R mixed = Mix<false>(dv, sv, a, Ops::Set32(255));
    Ops::Store(d, Ops::Select(clear, dv, Ops::Select(full, sv, mixed)));
}

void SpriteOverRow(uint32_t* d, const uint32_t* s, int n)
{
    int i = 0;
    for (; i + 2 * N <= n; i += 2 * N) {
        const R a = Ops::Load(s + i), b = Ops::Load(s + i + N);
        // Both groups opaque (the common case of a background) in one test.
        if (Ops::AllSet(Ops::CmpEq32(Ops::Or(Ops::And(a, b), ColorMask()), Ops::Set32(-1)))) {
            Ops::Store(d + i, a);
            Ops::Store(d + i + N, b);
            continue;
        }
        SpriteOverGroup(d + i, a);
        SpriteOverGroup(d + i + N, b);
    }
    for (; i + N <= n; i += N)
        SpriteOverGroup(d + i, Ops::Load(s + i));
    for (; i < n; ++i) {
        const uint32_t a = s[i] >> 24;
        if (a == 255)
            d[i] = s[i];
        else if (a != 0)
            d[i] = Blend::OverOpaque(d[i], s[i]);
    }
}

void GatherRow(uint32_t* out, const uint32_t* row, const int* columns, int n)
{
    int i = 0;
    for (; i + N <= n; i += N)
        Ops::Store(out + i, Ops::Gather(row, columns + i));
    for (; i < n; ++i)
        out[i] = row[columns[i]];
}

inline R DarkenAdd(R dv, R sv)
{
    const R inv = Ops::Sub16(Ops::Set16(256), Ops::SpreadAlpha16(Ops::UnpackLo8(sv)));
    const R invHi = Ops::Sub16(Ops::Set16(256), Ops::SpreadAlpha16(Ops::UnpackHi8(sv)));
    const R dark = Ops::PackUs16(Ops::Srl16<8>(Ops::Mullo16(Ops::UnpackLo8(dv), inv)),
                                 Ops::Srl16<8>(Ops::Mullo16(Ops::UnpackHi8(dv), invHi)));
    return Ops::Add32(Ops::And(dark, ColorMask()), Ops::And(sv, ColorMask()));
}

void SpriteDarkenRow(uint32_t* d, const uint32_t* s, int n)
{
    int i = 0;
    for (; i + N <= n; i += N) {
        const R sv = Ops::Load(s + i);
        const R a = Ops::Srl32<24>(sv);
        const R clear = Ops::CmpEq32(a, Ops::Zero());
        if (Ops::AllSet(clear))
            continue;
        if (Ops::AllSet(Ops::CmpEq32(a, Ops::Set32(255)))) {
            Ops::Store(d + i, Ops::And(sv, ColorMask()));
            continue;
        }
        const R dv = Ops::Load(d + i);
        Ops::Store(d + i, Ops::Select(clear, dv, DarkenAdd(dv, sv)));
    }
    for (; i < n; ++i) {
        const uint32_t q = d[i], inv = 256 - (s[i] >> 24);
        if (inv == 256)
            continue;
        d[i] = ((((q & 0xFF0000) * inv) >> 8) & 0xFF0000) + ((((q & 0xFF00) * inv) >> 8) & 0xFF00) +
               ((((q & 0xFF) * inv) >> 8) & 0xFF) + (s[i] & 0xFFFFFF);
    }
}

// 16-bit surfaces: 2N pixels a step, one 16-bit lane each. Field values are at most 63,
// so value x (weight up to 256) + value x (factor up to 255) stays below 2^15, and
// ((field x w) >> 8) & M is ((value x w) >> 8) & max moved to the field.

// The low halves and the alpha bytes of 2N native words, in pixel order.
inline void Natives16(const uint32_t* s, R& low, R& alpha)
{
    const R a = Ops::Load(s), b = Ops::Load(s + N);
    low = Ops::PackOrder(Ops::Packs32(Ops::Sra32<16>(Ops::Sll32<16>(a)), Ops::Sra32<16>(Ops::Sll32<16>(b))));
    alpha = Ops::PackOrder(Ops::Packs32(Ops::Srl32<24>(a), Ops::Srl32<24>(b)));
}

inline R Value16(R p, const Format16& f, int c)
{
    return Ops::And(Ops::SrlN16(p, f.shift[c]), Ops::Set16(f.max[c]));
}

// Σ ((value(d) w) >> 8) & max, moved back to the fields (the result never exceeds the
// value, so the mask is not needed).
inline R Darken16(R d, R w, const Format16& f)
{
    R out = Ops::Zero();
    for (int c = 0; c < 3; ++c)
        out = Ops::Or(out, Ops::SllN16(Ops::Srl16<8>(Ops::Mullo16(Value16(d, f, c), w)), f.shift[c]));
    return out;
}

inline uint32_t Darken16One(uint32_t d, uint32_t w, uint32_t add, const Format16& f)
{
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c)
        out |= ((((((d >> f.shift[c]) & f.max[c]) * w) + add) >> 8) & f.max[c]) << f.shift[c];
    return out;
}

void Copy16Row(uint16_t* d, const uint32_t* s, int n, const Format16& f, bool keyed)
{
    const R mask = Ops::Set16(int(f.colorMask));
    int i = 0;
    for (; i + 2 * N <= n; i += 2 * N) {
        R low, alpha;
        Natives16(s + i, low, alpha);
        R out = Ops::And(low, mask);
        if (keyed)
            out = Ops::Select(Ops::CmpEq16(alpha, Ops::Zero()), Ops::Load(d + i), out);
        Ops::Store(d + i, out);
    }
    for (; i < n; ++i)
        if (!keyed || (s[i] >> 24) != 0)
            d[i] = static_cast<uint16_t>(s[i] & f.colorMask);
}

void Sprite16Row(uint16_t* d, const uint32_t* s, int n, const Format16& f)
{
    const R mask = Ops::Set16(int(f.colorMask));
    int i = 0;
    for (; i + 2 * N <= n; i += 2 * N) {
        R low, alpha;
        Natives16(s + i, low, alpha);
        const R clear = Ops::CmpEq16(alpha, Ops::Zero());
        if (Ops::AllSet(clear))
            continue;
        if (Ops::AllSet(Ops::CmpEq16(alpha, Ops::Set16(255)))) {
            Ops::Store(d + i, Ops::And(low, mask));
            continue;
        }
        const R dv = Ops::Load(d + i);
        const R out = Ops::Add16(Darken16(dv, Ops::Sub16(Ops::Set16(256), alpha), f), Ops::And(low, mask));
        Ops::Store(d + i, Ops::Select(clear, dv, out));
    }
    for (; i < n; ++i) {
        const uint32_t a = s[i] >> 24;
        if (a != 0)
            d[i] = static_cast<uint16_t>(Darken16One(d[i], 256 - a, 0, f) + (s[i] & f.colorMask));
    }
}

void TintOver16Row(uint16_t* d, const uint32_t* s, int n, const Format16& f, uint32_t fr, uint32_t fg, uint32_t fb,
                   uint32_t ca)
{
    const uint32_t factor[3] = {fr, fg, fb};
    auto one = [&](uint32_t q, uint32_t p) {
        const uint32_t a = p >> 24;
        const uint32_t k = (a == 255 && ca == 255) ? 0 : 256 - a * ca / 255;
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
            const uint32_t x = ((q >> f.shift[c]) & f.max[c]) * k + ((p >> f.shift[c]) & f.max[c]) * factor[c];
            out |= ((x >> 8) & f.max[c]) << f.shift[c];
        }
        return out;
    };
    int i = 0;
    for (; i + 2 * N <= n; i += 2 * N) {
        R low, alpha;
        Natives16(s + i, low, alpha);
        const R clear = Ops::CmpEq16(alpha, Ops::Zero());
        if (Ops::AllSet(clear))
            continue;
        const R dv = Ops::Load(d + i);
        // k = 256 - a ca / 255, and 0 (no destination share) for alpha 255 at colour alpha 255.
        const R x = Ops::Mullo16(alpha, Ops::Set16(int(ca)));
        R k = Ops::Sub16(Ops::Set16(256), Ops::Srl16<8>(Ops::Add16(Ops::Add16(x, Ops::Set16(1)), Ops::Srl16<8>(x))));
        if (ca == 255)
            k = Ops::AndNot(Ops::CmpEq16(alpha, Ops::Set16(255)), k);
        R out = Ops::Zero();
        for (int c = 0; c < 3; ++c) {
            const R v = Ops::Add16(Ops::Mullo16(Value16(dv, f, c), k),
                                   Ops::Mullo16(Value16(low, f, c), Ops::Set16(int(factor[c]))));
            out = Ops::Or(out, Ops::SllN16(Ops::And(Ops::Srl16<8>(v), Ops::Set16(f.max[c])), f.shift[c]));
        }
        Ops::Store(d + i, Ops::Select(clear, dv, out));
    }
    for (; i < n; ++i)
        if ((s[i] >> 24) != 0)
            d[i] = static_cast<uint16_t>(one(d[i], s[i]));
}

// Per field min(value(d) + value(s), max) for whole 16-bit pixels at once: the fields'
// top bits H are added apart so that no carry crosses into the next field, and a field
// that carries out of its top bit is filled with ones.
struct FieldAdd
{
    R top, rest, mask;
    R low[3];
    int bits[3];
    explicit FieldAdd(const Format16& f)
    {
        int h = 0;
        for (int c = 0; c < 3; ++c) {
            bits[c] = f.bits[c];
            h |= 1 << (f.shift[c] + bits[c] - 1);
            low[c] = Ops::Set16(1 << (f.shift[c] + bits[c] - 1));
        }
        top = Ops::Set16(h);
        rest = Ops::Set16(int(f.colorMask) & ~h);
        mask = Ops::Set16(int(f.colorMask));
    }
    R operator()(R d, R s) const
    {
        d = Ops::And(d, mask);
        s = Ops::And(s, mask);
        const R partial = Ops::Add16(Ops::And(d, rest), Ops::And(s, rest));
        const R sum = Ops::Xor(partial, Ops::And(Ops::Xor(d, s), top));
        const R carry = Ops::And(Ops::Or(Ops::And(d, s), Ops::And(Ops::Or(d, s), partial)), top);
        // Each carrying field's top bit at position p becomes ones from p down to its
        // lowest bit: 2^(p+1) - 2^(p+1-bits), field by field (mod 2^16 for the top field).
        R lowest = Ops::Zero();
        for (int c = 0; c < 3; ++c)
            lowest = Ops::Or(lowest, Ops::SrlN16(Ops::And(carry, low[c]), bits[c] - 1));
        return Ops::Or(sum, Ops::Sub16(Ops::Sll16<1>(carry), lowest));
    }
};

void Add16Row(uint16_t* d, const uint32_t* s, int n, const Format16& f)
{
    const FieldAdd add(f);
    // With every bit in a field, adding a black pixel changes nothing: no test for one.
    const bool allFields = f.colorMask == 0xFFFF;
    int i = 0;
    for (; allFields && i + 2 * N <= n; i += 2 * N) {
        R low, alpha;
        Natives16(s + i, low, alpha);
        Ops::Store(d + i, add(Ops::Load(d + i), low));
    }
    for (; i + 2 * N <= n; i += 2 * N) {
        R low, alpha;
        Natives16(s + i, low, alpha);
        // The colour is zero where the low 24 bits are: the 16 bits and the byte above them.
        const R a = Ops::Load(s + i), b = Ops::Load(s + i + N);
        const R above = Ops::PackOrder(
            Ops::Packs32(Ops::And(Ops::Srl32<16>(a), Ops::Set32(0xFF)), Ops::And(Ops::Srl32<16>(b), Ops::Set32(0xFF))));
        const R zero = Ops::And(Ops::CmpEq16(low, Ops::Zero()), Ops::CmpEq16(above, Ops::Zero()));
        if (Ops::AllSet(zero))
            continue;
        const R dv = Ops::Load(d + i);
        Ops::Store(d + i, Ops::Select(zero, dv, add(dv, low)));
    }
    for (; i < n; ++i) {
        if ((s[i] & 0xFFFFFF) == 0)
            continue;
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
            const uint32_t v = ((d[i] >> f.shift[c]) & f.max[c]) + ((s[i] >> f.shift[c]) & f.max[c]);
            out |= (v < uint32_t(f.max[c]) ? v : uint32_t(f.max[c])) << f.shift[c];
        }
        d[i] = static_cast<uint16_t>(out);
    }
}

void Fill16Row(uint16_t* d, int n, const Format16& f, uint32_t word, uint32_t inverse)
{
    const R w = Ops::Set16(int(inverse)), add = Ops::Set16(int(word));
    int i = 0;
    for (; i + 2 * N <= n; i += 2 * N) {
        R out = Ops::Zero();
        const R dv = Ops::Load(d + i);
        for (int c = 0; c < 3; ++c) {
            // (value inverse + max) >> 8 stays at most max: no mask.
            const R v = Ops::Srl16<8>(Ops::Add16(Ops::Mullo16(Value16(dv, f, c), w), Ops::Set16(f.max[c])));
            out = Ops::Or(out, Ops::SllN16(v, f.shift[c]));
        }
        Ops::Store(d + i, Ops::Add16(out, add));
    }
    for (; i < n; ++i) {
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c)
            out |= (((((d[i] >> f.shift[c]) & f.max[c]) * inverse + f.max[c]) >> 8) & f.max[c]) << f.shift[c];
        d[i] = static_cast<uint16_t>(out + word);
    }
}

// The bilinear sample of the rotated blit for N positions: the alpha-weighted channel
// sums >> 8 as ARGB words (the alpha byte is not used) and the destination weight
// 256 - Σ w, 32-bit lanes.
inline void RotatedSample(R u, R v, const uint32_t* src, int width, R& sum, R& wd, R* rawLo = nullptr,
                          R* rawHi = nullptr)
{
    const R at = Ops::Add32(Ops::Madd16(Ops::Srl32<16>(v), Ops::Set32(width)), Ops::Srl32<16>(u));
    const R p00 = Ops::GatherR(src, at), p10 = Ops::GatherR(src + 1, at);
    const R p01 = Ops::GatherR(src + width, at), p11 = Ops::GatherR(src + width + 1, at);
    // 65536 - f for f = (x & 0xFFFE) + 1 is (x & 0xFFFE) ^ 0xFFFF; the products of two
    // 16-bit values >> 16 are the high halves.
    const R low = Ops::Set32(0xFFFE), ones = Ops::Set32(0xFFFF);
    const R fu = Ops::Add32(Ops::And(u, low), Ops::Set32(1)), fv = Ops::Add32(Ops::And(v, low), Ops::Set32(1));
    const R iu = Ops::Xor(Ops::And(u, low), ones), iv = Ops::Xor(Ops::And(v, low), ones);
    const R w00 = Ops::Mulhi16(Ops::Mulhi16(iu, iv), Ops::Srl32<24>(p00));
    const R w10 = Ops::Mulhi16(Ops::Mulhi16(iv, fu), Ops::Srl32<24>(p10));
    const R w01 = Ops::Mulhi16(Ops::Mulhi16(iu, fv), Ops::Srl32<24>(p01));
    const R w11 = Ops::Mulhi16(Ops::Mulhi16(fu, fv), Ops::Srl32<24>(p11));
    wd = Ops::Sub32(Ops::Set32(256), Ops::Add32(Ops::Add32(w00, w10), Ops::Add32(w01, w11)));
    R lo = Ops::Zero(), hi = Ops::Zero();
    auto tap = [&](R p, R w) {
        R wlo, whi;
        Spread(w, wlo, whi);
        lo = Ops::Add16(lo, Ops::Mullo16(Ops::UnpackLo8(p), wlo));
        hi = Ops::Add16(hi, Ops::Mullo16(Ops::UnpackHi8(p), whi));
    };
    tap(p00, w00);
    tap(p10, w10);
    tap(p01, w01);
    tap(p11, w11);
    sum = Ops::PackUs16(Ops::Srl16<8>(lo), Ops::Srl16<8>(hi));
    if (rawLo) {
        *rawLo = lo;
        *rawHi = hi;
    }
}

// Per 16-bit lane x / q (q spread like the channels, each 1 to 255; x below 2^16).
inline R DivLanes(R x, R q)
{
    const R z = Ops::Zero();
    const R a = Ops::DivTrunc(Ops::UnpackLo16(x, z), Ops::UnpackLo16(q, z));
    const R b = Ops::DivTrunc(Ops::UnpackHi16(x, z), Ops::UnpackHi16(q, z));
    return Ops::Packs32(a, b);
}

void RotatedOverRow(uint32_t* d, int n, int32_t U, int32_t V, int32_t du, int32_t dv, const uint32_t* src, int width)
{
    alignas(32) int32_t lanesU[8], lanesV[8];
    for (int l = 0; l < N; ++l) {
        lanesU[l] = U + l * du;
        lanesV[l] = V + l * dv;
    }
    R u = Ops::Load(lanesU), v = Ops::Load(lanesV);
    const R stepU = Ops::Set32(N * du), stepV = Ops::Set32(N * dv);
    int i = 0;
    for (; i + N <= n; i += N, u = Ops::Add32(u, stepU), v = Ops::Add32(v, stepV)) {
        R sum, wd, lo, hi;
        RotatedSample(u, v, src, width, sum, wd, &lo, &hi);
        const R sa = Ops::Sub32(Ops::Set32(256), wd);
        const R none = Ops::CmpEq32(sa, Ops::Zero());
        if (Ops::AllSet(none))
            continue;
        const R dvx = Ops::Load(d + i);
        // sa >= 251: the weighted colour with alpha 255.
        const R solid = Ops::CmpGt32(sa, Ops::Set32(250));
        R out = Ops::Or(Ops::And(sum, ColorMask()), Ops::Set32(int(0xFF000000)));
        if (!Ops::AllSet(solid)) {
            // The colour sums divided by sa (the alpha weighting taken out), then the
            // alpha-over of that colour at alpha sa.
            const R q = Ops::Or(sa, Ops::And(none, Ops::Set32(1)));
            R qlo, qhi;
            Spread(q, qlo, qhi);
            const R colour = Ops::PackUs16(DivLanes(lo, qlo), DivLanes(hi, qhi));
            R newA, w;
            OverAlpha(Ops::Srl32<24>(dvx), sa, newA, w);
            out = Ops::Select(solid, out, Mix<false>(dvx, colour, w, newA));
        }
        Ops::Store(d + i, Ops::Select(none, dvx, out));
    }
    for (; i < n; ++i) {
        const int32_t uu = U + i * du, vv = V + i * dv;
        const uint32_t* px = src + static_cast<size_t>(vv >> 16) * width + (uu >> 16);
        const uint32_t p[4] = {px[0], px[1], px[width], px[width + 1]};
        const uint32_t fu = (static_cast<uint32_t>(uu) & 0xFFFE) + 1, fv = (static_cast<uint32_t>(vv) & 0xFFFE) + 1;
        const uint32_t w[4] = {((((65536 - fu) * (65536 - fv)) >> 16) * (p[0] >> 24)) >> 16,
                               ((((65536 - fv) * fu) >> 16) * (p[1] >> 24)) >> 16,
                               ((((65536 - fu) * fv) >> 16) * (p[2] >> 24)) >> 16,
                               (((fu * fv) >> 16) * (p[3] >> 24)) >> 16};
        const uint32_t sa = w[0] + w[1] + w[2] + w[3];
        if (sa == 0)
            continue;
        uint32_t sums[3];
        for (int c = 0; c < 3; ++c) {
            const int sh = 16 - 8 * c;
            sums[c] = 0;
            for (int t = 0; t < 4; ++t)
                sums[c] += ((p[t] >> sh) & 0xFF) * w[t];
        }
        if (sa >= 251) {
            d[i] = 0xFF000000 | ((sums[0] >> 8) << 16) | ((sums[1] >> 8) << 8) | (sums[2] >> 8);
        } else {
            const uint32_t colour = (sa << 24) | ((sums[0] / sa) << 16) | ((sums[1] / sa) << 8) | (sums[2] / sa);
            d[i] = Blend::OverWeighted(d[i], colour, sa);
        }
    }
}

inline uint32_t RotatedOne(int32_t u, int32_t v, const uint32_t* src, int width, uint32_t sums[3])
{
    const uint32_t* px = src + static_cast<size_t>(v >> 16) * width + (u >> 16);
    const uint32_t p00 = px[0], p10 = px[1], p01 = px[width], p11 = px[width + 1];
    const uint32_t fu = (static_cast<uint32_t>(u) & 0xFFFE) + 1, fv = (static_cast<uint32_t>(v) & 0xFFFE) + 1;
    const uint32_t w00 = ((((65536 - fu) * (65536 - fv)) >> 16) * (p00 >> 24)) >> 16;
    const uint32_t w10 = ((((65536 - fv) * fu) >> 16) * (p10 >> 24)) >> 16;
    const uint32_t w01 = ((((65536 - fu) * fv) >> 16) * (p01 >> 24)) >> 16;
    const uint32_t w11 = (((fu * fv) >> 16) * (p11 >> 24)) >> 16;
    for (int c = 0; c < 3; ++c) {
        const int sh = 16 - 8 * c;
        sums[c] = ((((p00 >> sh) & 0xFF) * w00 + ((p10 >> sh) & 0xFF) * w10 + ((p01 >> sh) & 0xFF) * w01 +
                    ((p11 >> sh) & 0xFF) * w11) >>
                   8);
    }
    return 256 - (w00 + w10 + w01 + w11);
}

void Rotated32Row(uint32_t* d, int n, int32_t U, int32_t V, int32_t du, int32_t dv, const uint32_t* src, int width)
{
    // U + lane du and V + lane dv.
    alignas(32) int32_t lanesU[8], lanesV[8];
    for (int l = 0; l < N; ++l) {
        lanesU[l] = U + l * du;
        lanesV[l] = V + l * dv;
    }
    R u = Ops::Load(lanesU), v = Ops::Load(lanesV);
    const R stepU = Ops::Set32(N * du), stepV = Ops::Set32(N * dv);
    int i = 0;
    for (; i + N <= n; i += N, u = Ops::Add32(u, stepU), v = Ops::Add32(v, stepV)) {
        R sum, wd;
        RotatedSample(u, v, src, width, sum, wd);
        const R dvx = Ops::Load(d + i);
        R wlo, whi;
        Spread(wd, wlo, whi);
        const R dark = Ops::PackUs16(Ops::Srl16<8>(Ops::Mullo16(Ops::UnpackLo8(dvx), wlo)),
                                     Ops::Srl16<8>(Ops::Mullo16(Ops::UnpackHi8(dvx), whi)));
        Ops::Store(d + i, Ops::Add32(Ops::And(dark, ColorMask()), Ops::And(sum, ColorMask())));
    }
    for (; i < n; ++i) {
        uint32_t sums[3];
        const uint32_t wd = RotatedOne(U + i * du, V + i * dv, src, width, sums);
        const uint32_t q = d[i];
        d[i] = (sums[0] << 16) + (sums[1] << 8) + sums[2] + ((((q & 0xFF0000) * wd) >> 8) & 0xFF0000) +
               ((((q & 0xFF00) * wd) >> 8) & 0xFF00) + ((((q & 0xFF) * wd) >> 8) & 0xFF);
    }
}

void Rotated16Row(uint16_t* d, int n, int32_t U, int32_t V, int32_t du, int32_t dv, const uint32_t* src, int width,
                  const Format16& f)
{
    alignas(32) int32_t lanesU[8], lanesV[8];
    for (int l = 0; l < N; ++l) {
        lanesU[l] = U + l * du;
        lanesV[l] = V + l * dv;
    }
    R u = Ops::Load(lanesU), v = Ops::Load(lanesV);
    const R stepU = Ops::Set32(N * du), stepV = Ops::Set32(N * dv);
    const int* bits = f.bits;
    int i = 0;
    for (; i + 2 * N <= n; i += 2 * N) {
        R sumA, wdA, sumB, wdB;
        RotatedSample(u, v, src, width, sumA, wdA);
        u = Ops::Add32(u, stepU), v = Ops::Add32(v, stepV);
        RotatedSample(u, v, src, width, sumB, wdB);
        u = Ops::Add32(u, stepU), v = Ops::Add32(v, stepV);
        // Each channel's sums as 16-bit lanes in pixel order, brought to the field's width.
        const R byte = Ops::Set32(0xFF);
        auto lanes = [&](R x, R y) { return Ops::PackOrder(Ops::Packs32(Ops::And(x, byte), Ops::And(y, byte))); };
        const R channel[3] = {lanes(Ops::Srl32<16>(sumA), Ops::Srl32<16>(sumB)),
                              lanes(Ops::Srl32<8>(sumA), Ops::Srl32<8>(sumB)), lanes(sumA, sumB)};
        const R wd = Ops::PackOrder(Ops::Packs32(wdA, wdB));
        const R dvx = Ops::Load(d + i);
        R out = Ops::Zero();
        for (int c = 0; c < 3; ++c) {
            const R value = Ops::SrlN16(channel[c], 8 - bits[c]);
            const R dark = Ops::Srl16<8>(Ops::Mullo16(Value16(dvx, f, c), wd));
            out = Ops::Add16(out, Ops::SllN16(Ops::Add16(value, dark), f.shift[c]));
        }
        Ops::Store(d + i, out);
    }
    for (; i < n; ++i) {
        uint32_t sums[3];
        const uint32_t wd = RotatedOne(U + i * du, V + i * dv, src, width, sums);
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
            const uint32_t value = sums[c] >> (8 - bits[c]);
            out += ((value << f.shift[c]) & (uint32_t(f.max[c]) << f.shift[c])) +
                   (((((d[i] >> f.shift[c]) & f.max[c]) * wd) >> 8) << f.shift[c]);
        }
        d[i] = static_cast<uint16_t>(out);
    }
}

void AddColorSkipBlackRow(uint32_t* d, const uint32_t* s, int n)
{
    int i = 0;
    for (; i + N <= n; i += N) {
        const R sv = Ops::And(Ops::Load(s + i), ColorMask());
        const R black = Ops::CmpEq32(sv, Ops::Zero());
        if (Ops::AllSet(black))
            continue;
        const R dv = Ops::Load(d + i);
        Ops::Store(d + i, Ops::Select(black, dv, Ops::And(Ops::AddsU8(dv, sv), ColorMask())));
    }
    if (i < n) {
        for (int j = i; j < n; ++j)
            if ((s[j] & 0xFFFFFF) != 0)
                AddColorRow(d + j, s + j, 1);
    }
}

void TintOver32Row(uint32_t* d, const uint32_t* s, int n, uint32_t fr, uint32_t fg, uint32_t fb, uint32_t ca)
{
    const R factors = Ops::Pattern16(int(fb), int(fg), int(fr), 0);
    const R colorAlpha = Ops::Set32(int(ca));
    int i = 0;
    for (; i + N <= n; i += N) {
        const R sv = Ops::Load(s + i);
        const R a = Ops::Srl32<24>(sv);
        const R clear = Ops::CmpEq32(a, Ops::Zero());
        if (Ops::AllSet(clear))
            continue;
        // k = 256 - a ca / 255; 0 (the plain tint) for alpha 255 at colour alpha 255.
        R k = Ops::Sub32(Ops::Set32(256), Div255(Ops::Mullo16(a, colorAlpha)));
        if (ca == 255)
            k = Ops::AndNot(Ops::CmpEq32(a, Ops::Set32(255)), k);
        R klo, khi;
        Spread(k, klo, khi);
        const R dv = Ops::Load(d + i);
        // The sums wrap at 2^16 as the scalar 32-bit products do for the top field; the
        // bits kept (8 to 15) are the same.
        const R lo =
            Ops::Srl16<8>(Ops::Add16(Ops::Mullo16(Ops::UnpackLo8(dv), klo), Ops::Mullo16(Ops::UnpackLo8(sv), factors)));
        const R hi =
            Ops::Srl16<8>(Ops::Add16(Ops::Mullo16(Ops::UnpackHi8(dv), khi), Ops::Mullo16(Ops::UnpackHi8(sv), factors)));
        Ops::Store(d + i, Ops::Select(clear, dv, Ops::And(Ops::PackUs16(lo, hi), ColorMask())));
    }
    const uint32_t factor[3] = {fr, fg, fb};
    for (; i < n; ++i) {
        const uint32_t a = s[i] >> 24;
        if (a == 0)
            continue;
        const uint32_t k = (a == 255 && ca == 255) ? 0 : 256 - a * ca / 255;
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
            const int sh = 16 - 8 * c;
            const uint32_t m = 0xFFu << sh;
            out += (((d[i] & m) * k + (s[i] & m) * factor[c]) >> 8) & m;
        }
        d[i] = out;
    }
}

void ReverseRow(uint32_t* out, const uint32_t* in, int n)
{
    int i = 0;
    for (; i + N <= n; i += N)
        Ops::Store(out + i, Ops::Reverse32(Ops::Load(in + n - N - i)));
    for (; i < n; ++i)
        out[i] = in[n - 1 - i];
}

RowKernels MakeKernels(Vec::Level level)
{
    RowKernels k;
    k.level = level;
    k.over = OverRow;
    k.overGather = OverGatherRow;
    k.overOpaque = OverOpaqueRow;
    k.overTinted = OverTintedRow;
    k.add = AddRow;
    k.lerpAcross = LerpAcrossRow;
    k.lerpDownOver = LerpDownOverRow;
    k.copyColor = CopyColorRow;
    k.spriteOver = SpriteOverRow;
    k.gather = GatherRow;
    k.spriteDarken = SpriteDarkenRow;
    k.copy16 = Copy16Row;
    k.sprite16 = Sprite16Row;
    k.tintOver16 = TintOver16Row;
    k.add16 = Add16Row;
    k.fill16 = Fill16Row;
    k.rotated32 = Rotated32Row;
    k.rotated16 = Rotated16Row;
    k.rotatedOver = RotatedOverRow;
    k.addColorSkipBlack = AddColorSkipBlackRow;
    k.reverse = ReverseRow;
    k.tintOver32 = TintOver32Row;
    return k;
}
