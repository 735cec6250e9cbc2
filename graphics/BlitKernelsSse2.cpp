// The row kernels compiled for SSE2: the baseline of x86-64, always there.
// Built on its own (not in a unity batch): each level compiles the same kernels
// under its own target.

#define KITE_VEC_LEVEL 1
#define KITE_VEC_TARGET "sse2"
#define KITE_VEC_KERNELS Sse2Kernels
#include "graphics/BlitKernelsLevel.inl"
