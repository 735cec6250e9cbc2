// The row kernels compiled for avx2: used only when the processor reports it (Vec::BestLevel).

#include <immintrin.h>

#include <cstdint>

#include "graphics/PixelBlend.h"
#include "graphics/PixelKernels.h"

#pragma GCC push_options
#pragma GCC target("avx2")

#define KITE_VEC_LEVEL 4

namespace Kite {
namespace Vec {

namespace {
#include "graphics/SimdOps256.inl"
#include "graphics/BlitKernels.inl"
}  // namespace

const RowKernels& Avx2Kernels()
{
    static const RowKernels kernels = MakeKernels(Level::Avx2);
    return kernels;
}

}  // namespace Vec
}  // namespace Kite

#pragma GCC pop_options
