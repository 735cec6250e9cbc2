/*
 * Picks the table of vector row kernels the blitters run, from what the processor supports and an
 * adjustable cap. BestLevel probes the processor once, SetLevel stores the cap in an atomic, and
 * ActiveLevel takes the lower of the two. ActiveKernels turns that level into a table through
 * KernelsFor; a null result means the caller has to use its scalar path.
 */
#include "graphics/PixelKernels.h"

#include <atomic>

namespace Kite {
namespace Vec {

// One table per level, each from its own file compiled for that instruction set.
const RowKernels& Sse2Kernels();
const RowKernels& Ssse3Kernels();
const RowKernels& Sse41Kernels();
const RowKernels& Avx2Kernels();

namespace {

std::atomic<int> gCap{static_cast<int>(Level::Avx2)};

Level DetectBest()
{
    __builtin_cpu_init();
    // Tested from the highest level down, so the first one supported is the best.
    if (__builtin_cpu_supports("avx2"))
        return Level::Avx2;
    if (__builtin_cpu_supports("sse4.1"))
        return Level::Sse41;
    if (__builtin_cpu_supports("ssse3"))
        return Level::Ssse3;
    return Level::Sse2;
}

}  // namespace

Level BestLevel()
{
    static const Level best = DetectBest();
    return best;
}

Level ActiveLevel()
{
    // Relaxed order is enough because the cap is a lone number that publishes no other data.
    const int cap = gCap.load(std::memory_order_relaxed);
    const int best = static_cast<int>(BestLevel());
    return static_cast<Level>(cap < best ? cap : best);
}

void SetLevel(Level cap)
{
    gCap.store(static_cast<int>(cap), std::memory_order_relaxed);
}

const char* LevelName(Level level)
{
    switch (level) {
    case Level::Scalar:
        return "scalar";
    case Level::Sse2:
        return "sse2";
    case Level::Ssse3:
        return "ssse3";
    case Level::Sse41:
        return "sse4.1";
    case Level::Avx2:
        return "avx2";
    }
    return "?";
}

bool Enabled()
{
    return ActiveLevel() != Level::Scalar;
}

void SetEnabled(bool on)
{
    SetLevel(on ? Level::Avx2 : Level::Scalar);
}

const RowKernels* KernelsFor(Level level)
{
    // A table above the best level would hold instructions this processor cannot run.
    if (static_cast<int>(level) > static_cast<int>(BestLevel()))
        return nullptr;
    switch (level) {
    case Level::Scalar:
        return nullptr;
    case Level::Sse2:
        return &Sse2Kernels();
    case Level::Ssse3:
        return &Ssse3Kernels();
    case Level::Sse41:
        return &Sse41Kernels();
    case Level::Avx2:
        return &Avx2Kernels();
    }
    return nullptr;
}

const RowKernels* ActiveKernels()
{
    return KernelsFor(ActiveLevel());
}

}  // namespace Vec
}  // namespace Kite
