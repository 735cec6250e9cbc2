// Counts the live C++ allocations of the test program, so that tests can check that a
// failing reader frees everything it made.
// Built on its own (not in a unity batch): the program's operator new and delete
// stay out of the objects that call them.

#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
std::atomic<long> gLive{0};
}

long KiteTest::LiveAllocations()
{
    return gLive.load();
}

void* operator new(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    ++gLive;
    return p;
}

void operator delete(void* p) noexcept
{
    if (p) {
        --gLive;
        std::free(p);
    }
}

void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}
