// The row kernels compiled for SSE4.1: used only where the processor reports it (Vec::BestLevel).
// Built on its own (not in a unity batch): each level compiles the same kernels
// under its own target.

#define KITE_VEC_LEVEL 3
#define KITE_VEC_TARGET "sse4.1"
#define KITE_VEC_KERNELS Sse41Kernels
#include "graphics/BlitKernelsLevel.inl"
