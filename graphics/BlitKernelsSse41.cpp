// The row kernels compiled for sse4.1: used only when the processor reports it (Vec::BestLevel).

#include <immintrin.h>

#include <cstdint>

#include "graphics/PixelBlend.h"
#include "graphics/PixelKernels.h"

#pragma GCC push_options
#pragma GCC target("sse4.1")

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

#pragma GCC pop_options
