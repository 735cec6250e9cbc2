// The row kernels compiled for AVX2: used only where the processor reports it (Vec::BestLevel).
// Built on its own (not in a unity batch): each level compiles the same kernels
// under its own target.

#define KITE_VEC_LEVEL 4
#define KITE_VEC_TARGET "avx2"
#define KITE_VEC_KERNELS Avx2Kernels
#include "graphics/BlitKernelsLevel.inl"
