// The row kernels compiled for SSSE3: used only where the processor reports it (Vec::BestLevel).

#define KITE_VEC_LEVEL 2
#define KITE_VEC_TARGET "ssse3"
#define KITE_VEC_KERNELS Ssse3Kernels
#include "graphics/BlitKernelsLevel.inl"
