// The row kernels compiled for sse2.

#include <immintrin.h>

#include <cstdint>

#include "graphics/PixelBlend.h"
#include "graphics/PixelKernels.h"

#pragma GCC push_options
#pragma GCC target("sse2")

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

#pragma GCC pop_options
