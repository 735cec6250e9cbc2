// One instruction-set level's compile unit of the row kernels (RowKernels, PixelKernels.h).
// The file that includes it defines
//   KITE_VEC_LEVEL    the level's value in Vec::Level (1 SSE2, 2 SSSE3, 3 SSE4.1, 4 AVX2),
//   KITE_VEC_TARGET   the compiler's name for its instruction set ("sse2", ..., "avx2"),
//   KITE_VEC_KERNELS  the name of the function that returns the level's table,
// and every function here is compiled for that instruction set (GCC's target pragma, or
// clang's attribute for the native fuzzing build of the platform-free files).

#if !defined(KITE_VEC_LEVEL) || !defined(KITE_VEC_TARGET) || !defined(KITE_VEC_KERNELS)
#error "define KITE_VEC_LEVEL, KITE_VEC_TARGET and KITE_VEC_KERNELS before including BlitKernelsLevel.inl"
#endif

#include <immintrin.h>

#include <cstdint>

#include "graphics/PixelBlend.h"
#include "graphics/PixelKernels.h"

#define KITE_VEC_PRAGMA_TEXT(text) _Pragma(#text)
#define KITE_VEC_PRAGMA(text) KITE_VEC_PRAGMA_TEXT(text)
#if defined(__clang__)
KITE_VEC_PRAGMA(clang attribute push(__attribute__((target(KITE_VEC_TARGET))), apply_to = function))
#else
#pragma GCC push_options
KITE_VEC_PRAGMA(GCC target(KITE_VEC_TARGET))
#endif

namespace Kite {
namespace Vec {

namespace {
#if KITE_VEC_LEVEL >= 4
#include "graphics/SimdOps256.inl"
#else
#include "graphics/SimdOps128.inl"
#endif
#include "graphics/BlitKernels.inl"
}  // namespace

static_assert(KITE_VEC_LEVEL > static_cast<int>(Level::Scalar) && KITE_VEC_LEVEL <= static_cast<int>(Level::Avx2),
              "KITE_VEC_LEVEL names a vector level");

const RowKernels& KITE_VEC_KERNELS()
{
    static const RowKernels kernels = MakeKernels(static_cast<Level>(KITE_VEC_LEVEL));
    return kernels;
}

}  // namespace Vec
}  // namespace Kite

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
