// The row kernels compiled for sse2.

#include <immintrin.h>

#include <cstdint>

#include "graphics/PixelBlend.h"
#include "graphics/PixelKernels.h"

// Every function below is compiled for sse2 (GCC's pragma, or clang's for the native
// fuzzing build of the platform-free files).
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("sse2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("sse2")
#endif

#define KITE_VEC_LEVEL 1

namespace Kite {
namespace Vec {

namespace {
#include "graphics/SimdOps128.inl"
#include "graphics/BlitKernels.inl"
}  // namespace

const RowKernels& Sse2Kernels()
{
    static const RowKernels kernels = MakeKernels(Level::Sse2);
    return kernels;
}

}  // namespace Vec
}  // namespace Kite

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
