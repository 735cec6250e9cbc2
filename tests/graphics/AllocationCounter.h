#pragma once
#include <atomic>

namespace KiteTest {
// Allocations made with operator new and not yet deleted.
long LiveAllocations();
}  // namespace KiteTest
