// The row kernels compiled for sse4.1: used only when the processor reports it (Vec::BestLevel).

#include <immintrin.h>

#include <cstdint>

#include "graphics/PixelBlend.h"
#include "graphics/PixelKernels.h"

// Every function below is compiled for sse4.1 (GCC's pragma, or clang's for the native
// fuzzing build of the platform-free files).
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("sse4.1"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("sse4.1")
#endif

#define KITE_VEC_LEVEL 3

namespace Kite {
namespace Vec {

namespace {
#include "graphics/SimdOps128.inl"
#include "graphics/BlitKernels.inl"
}  // namespace

const RowKernels& Sse41Kernels()
{
    static const RowKernels kernels = MakeKernels(Level::Sse41);
    return kernels;
}

}  // namespace Vec
}  // namespace Kite

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
