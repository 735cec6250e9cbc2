// 256-bit (AVX2) vector operations for the row kernels (BlitKernels.inl), eight pixels a
// register. Unpacking and packing work within each 128-bit half, so a per-pixel kernel
// sees the same lane order as with 128-bit registers. Included inside an unnamed
// namespace by BlitKernelsLevel.inl when it is compiled for AVX2.

struct Ops
{
    using R = __m256i;
    static constexpr int N = 8;

    static R Load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
    static void Store(void* p, R v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
    static R Set32(int v) { return _mm256_set1_epi32(v); }
    static R Set16(int v) { return _mm256_set1_epi16(static_cast<short>(v)); }
    static R Pattern16(int b, int g, int r, int a)
    {
        return _mm256_broadcastsi128_si256(
            _mm_setr_epi16(short(b), short(g), short(r), short(a), short(b), short(g), short(r), short(a)));
    }
    static R Zero() { return _mm256_setzero_si256(); }
    static R And(R a, R b) { return _mm256_and_si256(a, b); }
    static R Or(R a, R b) { return _mm256_or_si256(a, b); }
    static R AndNot(R a, R b) { return _mm256_andnot_si256(a, b); }
    static R Xor(R a, R b) { return _mm256_xor_si256(a, b); }
    static R Add16(R a, R b) { return _mm256_add_epi16(a, b); }
    static R Sub16(R a, R b) { return _mm256_sub_epi16(a, b); }
    static R Mullo16(R a, R b) { return _mm256_mullo_epi16(a, b); }
    static R Mulhi16(R a, R b) { return _mm256_mulhi_epu16(a, b); }
    static R Add32(R a, R b) { return _mm256_add_epi32(a, b); }
    static R Sub32(R a, R b) { return _mm256_sub_epi32(a, b); }
    template <int n>
    static R Srl16(R a)
    {
        return _mm256_srli_epi16(a, n);
    }
    template <int n>
    static R Sll16(R a)
    {
        return _mm256_slli_epi16(a, n);
    }
    template <int n>
    static R Srl32(R a)
    {
        return _mm256_srli_epi32(a, n);
    }
    template <int n>
    static R Sra32(R a)
    {
        return _mm256_srai_epi32(a, n);
    }
    static R SrlN16(R a, int n) { return _mm256_srl_epi16(a, _mm_cvtsi32_si128(n)); }
    static R SllN16(R a, int n) { return _mm256_sll_epi16(a, _mm_cvtsi32_si128(n)); }
    static R CmpEq16(R a, R b) { return _mm256_cmpeq_epi16(a, b); }
    template <int n>
    static R Sll32(R a)
    {
        return _mm256_slli_epi32(a, n);
    }
    static R UnpackLo8(R a) { return _mm256_unpacklo_epi8(a, _mm256_setzero_si256()); }
    static R UnpackHi8(R a) { return _mm256_unpackhi_epi8(a, _mm256_setzero_si256()); }
    static R PackUs16(R a, R b) { return _mm256_packus_epi16(a, b); }
    static R Packs32(R a, R b) { return _mm256_packs_epi32(a, b); }
    // Puts the lanes of Packs32 of two registers into pixel order.
    static R PackOrder(R a) { return _mm256_permute4x64_epi64(a, 0xD8); }
    static R UnpackHi16(R a, R b) { return _mm256_unpackhi_epi16(a, b); }
    static R UnpackLo16(R a, R b) { return _mm256_unpacklo_epi16(a, b); }
    static R UnpackLo32(R a, R b) { return _mm256_unpacklo_epi32(a, b); }
    static R UnpackHi32(R a, R b) { return _mm256_unpackhi_epi32(a, b); }
    static R CmpEq32(R a, R b) { return _mm256_cmpeq_epi32(a, b); }
    static R CmpGt32(R a, R b) { return _mm256_cmpgt_epi32(a, b); }
    static R CmpGt16(R a, R b) { return _mm256_cmpgt_epi16(a, b); }
    static bool AllSet(R m) { return _mm256_movemask_epi8(m) == -1; }
    static R AddsU8(R a, R b) { return _mm256_adds_epu8(a, b); }
    static R Select(R m, R a, R b) { return _mm256_blendv_epi8(b, a, m); }
    static R SpreadAlpha16(R a)
    {
        const __m128i k = _mm_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
        return _mm256_shuffle_epi8(a, _mm256_broadcastsi128_si256(k));
    }
    static R DivTrunc(R num, R den)
    {
        return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(num), _mm256_cvtepi32_ps(den)));
    }
    static R Gather(const uint32_t* base, const int* idx)
    {
        return _mm256_i32gather_epi32(reinterpret_cast<const int*>(base), Load(idx), 4);
    }
    static R GatherR(const uint32_t* base, R idx)
    {
        return _mm256_i32gather_epi32(reinterpret_cast<const int*>(base), idx, 4);
    }
    static R Madd16(R a, R b) { return _mm256_madd_epi16(a, b); }
    static R Reverse32(R a) { return _mm256_permutevar8x32_epi32(a, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0)); }
};
