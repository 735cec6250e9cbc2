#include "graphics/PixelKernels.h"

#include <atomic>

namespace Kite {
namespace Vec {

namespace {
std::atomic<bool> gEnabled{true};
}

bool Enabled()
{
    return gEnabled.load(std::memory_order_relaxed);
}

void SetEnabled(bool on)
{
    gEnabled.store(on, std::memory_order_relaxed);
}

}  // namespace Vec
}  // namespace Kite
