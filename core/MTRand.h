// The Mersenne Twister MT19937 random generator, and the one global generator
// behind Rand and SRand through which every random decision of the game goes
// (a demo records its seed and replays the same game).
#pragma once

#include <cstdint>

namespace Kite {

class MTRand
{
public:
    static const int N = 624;

    // Seeded with 4357.
    MTRand();
    explicit MTRand(uint32_t seed);

    // Seeds the state; a seed of 0 is taken as 4357.
    void SRand(uint32_t seed);
    // The next value, 0..2147483647 (the top bit is always clear).
    uint32_t Next();

private:
    uint32_t mState[N];
    int mIndex;
};

// The global generator (seed 4357 until seeded). Not locked: call from the
// main thread only, or demo replays lose their order of draws. Callers that
// need a value below n take Rand() % n.
int Rand();
void SRand(uint32_t seed);
// The value the next Rand() will give, without drawing it: a check that two
// runs reached the same point of the sequence leaves the sequence alone.
int PeekRand();

}  // namespace Kite
