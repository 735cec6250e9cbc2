#include "core/MTRand.h"

namespace Kite {

namespace {
const int M = 397;
const uint32_t kMatrixA = 0x9908B0DFu;
const uint32_t kUpperMask = 0x80000000u;
const uint32_t kLowerMask = 0x7FFFFFFFu;
}  // namespace

MTRand::MTRand()
{
    SRand(4357);
}

MTRand::MTRand(uint32_t seed)
{
    SRand(seed);
}

void MTRand::SRand(uint32_t seed)
{
    if (seed == 0)
        seed = 4357;
    mState[0] = seed;
    for (int i = 1; i < N; ++i)
        mState[i] = 69069u * mState[i - 1];
    mIndex = N;
}

uint32_t MTRand::Next()
{
    if (mIndex >= N) {
        // In place and in order: from k = 227 on, word (k + 397) mod 624 is
        // already a new word, and the last step uses the new word 0.
        for (int k = 0; k < N; ++k) {
            uint32_t y = (mState[k] & kUpperMask) | (mState[(k + 1) % N] & kLowerMask);
            mState[k] = mState[(k + M) % N] ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
        }
        mIndex = 0;
    }

    uint32_t y = mState[mIndex++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y & 0x7FFFFFFFu;
}

namespace {
MTRand& GlobalRand()
{
    static MTRand generator;
    return generator;
}
}  // namespace

int Rand()
{
    return static_cast<int>(GlobalRand().Next());
}

void SRand(uint32_t seed)
{
    GlobalRand().SRand(seed);
}

int PeekRand()
{
    MTRand copy = GlobalRand();
    return static_cast<int>(copy.Next());
}

}  // namespace Kite
