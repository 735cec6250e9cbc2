// The row kernels compiled for SSSE3: used only where the processor reports it (Vec::BestLevel).
// Built on its own (not in a unity batch): each level compiles the same kernels
// under its own target.

#define KITE_VEC_LEVEL 2
#define KITE_VEC_TARGET "ssse3"
#define KITE_VEC_KERNELS Ssse3Kernels
#include "graphics/BlitKernelsLevel.inl"
