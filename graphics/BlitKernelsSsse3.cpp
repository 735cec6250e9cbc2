// The row kernels compiled for ssse3: used only when the processor reports it (Vec::BestLevel).

#include <immintrin.h>

#include <cstdint>

#include "graphics/PixelBlend.h"
#include "graphics/PixelKernels.h"

#pragma GCC push_options
#pragma GCC target("ssse3")

#define KITE_VEC_LEVEL 2

namespace Kite {
namespace Vec {

namespace {
#include "graphics/SimdOps128.inl"
#include "graphics/BlitKernels.inl"
}  // namespace

const RowKernels& Ssse3Kernels()
{
    static const RowKernels kernels = MakeKernels(Level::Ssse3);
    return kernels;
}

}  // namespace Vec
}  // namespace Kite

#pragma GCC pop_options
