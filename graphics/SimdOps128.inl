// 128-bit vector operations for the row kernels (BlitKernels.inl), four pixels a
// register. Included inside an unnamed namespace by BlitKernelsLevel.inl, compiled for
// one level; KITE_VEC_LEVEL (1 SSE2, 2 SSSE3, 3 SSE4.1) picks the instructions that level
// adds.

struct Ops
{
    using R = __m128i;
    static constexpr int N = 4;

    static R Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
    static void Store(void* p, R v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
    static R Set32(int v) { return _mm_set1_epi32(v); }
    static R Set16(int v) { return _mm_set1_epi16(static_cast<short>(v)); }
    // The same four 16-bit lanes (one pixel's b g r a) for every pixel.
    static R Pattern16(int b, int g, int r, int a)
    {
        return _mm_setr_epi16(short(b), short(g), short(r), short(a), short(b), short(g), short(r), short(a));
    }
    static R Zero() { return _mm_setzero_si128(); }
    static R And(R a, R b) { return _mm_and_si128(a, b); }
    static R Or(R a, R b) { return _mm_or_si128(a, b); }
    static R AndNot(R a, R b) { return _mm_andnot_si128(a, b); }
    static R Xor(R a, R b) { return _mm_xor_si128(a, b); }
    static R Add16(R a, R b) { return _mm_add_epi16(a, b); }
    static R Sub16(R a, R b) { return _mm_sub_epi16(a, b); }
    static R Mullo16(R a, R b) { return _mm_mullo_epi16(a, b); }
    static R Mulhi16(R a, R b) { return _mm_mulhi_epu16(a, b); }
    static R Add32(R a, R b) { return _mm_add_epi32(a, b); }
    static R Sub32(R a, R b) { return _mm_sub_epi32(a, b); }
    template <int n>
    static R Srl16(R a)
    {
        return _mm_srli_epi16(a, n);
    }
    template <int n>
    static R Sll16(R a)
    {
        return _mm_slli_epi16(a, n);
    }
    template <int n>
    static R Srl32(R a)
    {
        return _mm_srli_epi32(a, n);
    }
    template <int n>
    static R Sra32(R a)
    {
        return _mm_srai_epi32(a, n);
    }
    static R SrlN16(R a, int n) { return _mm_srl_epi16(a, _mm_cvtsi32_si128(n)); }
    static R SllN16(R a, int n) { return _mm_sll_epi16(a, _mm_cvtsi32_si128(n)); }
    static R CmpEq16(R a, R b) { return _mm_cmpeq_epi16(a, b); }
    template <int n>
    static R Sll32(R a)
    {
        return _mm_slli_epi32(a, n);
    }
    static R UnpackLo8(R a)
    {
#if KITE_VEC_LEVEL >= 3
        return _mm_cvtepu8_epi16(a);
#else
        return _mm_unpacklo_epi8(a, _mm_setzero_si128());
#endif
    }
    static R UnpackHi8(R a)
    {
        return _mm_unpackhi_epi8(a, _mm_setzero_si128());
    }
    static R PackUs16(R a, R b)
    {
        return _mm_packus_epi16(a, b);
    }
    static R Packs32(R a, R b)
    {
        return _mm_packs_epi32(a, b);
    }
    // Puts the lanes of Packs32 of two registers into pixel order (a no-op at 128 bits).
    static R PackOrder(R a)
    {
        return a;
    }
    static R UnpackHi16(R a, R b)
    {
        return _mm_unpackhi_epi16(a, b);
    }
    static R UnpackLo16(R a, R b)
    {
        return _mm_unpacklo_epi16(a, b);
    }
    static R UnpackLo32(R a, R b)
    {
        return _mm_unpacklo_epi32(a, b);
    }
    static R UnpackHi32(R a, R b)
    {
        return _mm_unpackhi_epi32(a, b);
    }
    static R CmpEq32(R a, R b)
    {
        return _mm_cmpeq_epi32(a, b);
    }
    static R CmpGt32(R a, R b)
    {
        return _mm_cmpgt_epi32(a, b);
    }
    static R CmpGt16(R a, R b)
    {
        return _mm_cmpgt_epi16(a, b);
    }
    static bool AllSet(R m)
    {
        return _mm_movemask_epi8(m) == 0xFFFF;
    }
    static R AddsU8(R a, R b)
    {
        return _mm_adds_epu8(a, b);
    }
    // m ? a : b, lane by lane (m all ones or all zeros per byte).
    static R Select(R m, R a, R b)
    {
#if KITE_VEC_LEVEL >= 3
        return _mm_blendv_epi8(b, a, m);
#else
        return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b));
#endif
    }
    // The alpha lane (3 of each four 16-bit lanes) copied into the pixel's four lanes.
    static R SpreadAlpha16(R a)
    {
#if KITE_VEC_LEVEL >= 2
        return _mm_shuffle_epi8(a, _mm_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15));
#else
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, 0xFF), 0xFF);
#endif
    }
    // Truncated quotient of 32-bit lanes, 0 <= num < 2^24, den > 0: the single-precision
    // quotient is correctly rounded, and for num < 2^16 and den < 256 no true quotient
    // lies within half a unit of the last place below the next integer.
    static R DivTrunc(R num, R den)
    {
        return _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(num), _mm_cvtepi32_ps(den)));
    }
    static R Gather(const uint32_t* base, const int* idx)
    {
        return _mm_setr_epi32(int(base[idx[0]]), int(base[idx[1]]), int(base[idx[2]]), int(base[idx[3]]));
    }
    // Gathers base[idx lane] for every 32-bit lane of idx.
    static R GatherR(const uint32_t* base, R idx)
    {
        alignas(16) int at[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at), idx);
        return _mm_setr_epi32(int(base[at[0]]), int(base[at[1]]), int(base[at[2]]), int(base[at[3]]));
    }
    static R Madd16(R a, R b)
    {
        return _mm_madd_epi16(a, b);
    }
    // The four 32-bit lanes in reverse order.
    static R Reverse32(R a)
    {
        return _mm_shuffle_epi32(a, 0x1B);
    }
};
