#include "core/MTRand.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

using Kite::MTRand;

namespace {
// An independent MT19937: the standard library's engine, loaded with the state
// that seeding by the 69069 multiplier gives and a position that forces a
// full regeneration before the first value.
std::mt19937 Reference(uint32_t seed)
{
    if (seed == 0)
        seed = 4357;
    std::ostringstream state;
    uint32_t word = seed;
    for (int i = 0; i < 624; ++i) {
        state << word << ' ';
        word *= 69069u;
    }
    state << 624;
    std::mt19937 engine;
    std::istringstream in(state.str());
    in >> engine;
    return engine;
}

std::vector<uint32_t> Draw(MTRand& r, int n)
{
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i)
        out.push_back(r.Next());
    return out;
}
}  // namespace

TEST(MTRand, MatchesMT19937WithTheTopBitCleared)
{
    for (uint32_t seed : {4357u, 1u, 0xDEADBEEFu, 123456789u}) {
        std::mt19937 reference = Reference(seed);
        MTRand r(seed);
        // Past several regenerations of the 624-word state.
        for (int i = 0; i < 3000; ++i) {
            uint32_t expected = static_cast<uint32_t>(reference()) & 0x7FFFFFFFu;
            ASSERT_EQ(r.Next(), expected) << "seed " << seed << " value " << i;
        }
    }
}

TEST(MTRand, SeedZeroDefaultAndReseeding)
{
    MTRand fresh;
    MTRand zero(0);
    MTRand fourThreeFiveSeven(4357);
    std::vector<uint32_t> expected = Draw(fourThreeFiveSeven, 1000);
    EXPECT_EQ(Draw(fresh, 1000), expected);
    EXPECT_EQ(Draw(zero, 1000), expected);

    MTRand other(99);
    EXPECT_NE(Draw(other, 10), std::vector<uint32_t>(expected.begin(), expected.begin() + 10));
    other.SRand(0);
    EXPECT_EQ(Draw(other, 1000), expected);
}

TEST(MTRand, GlobalGeneratorFollowsItsSeed)
{
    Kite::SRand(2024);
    MTRand local(2024);
    for (int i = 0; i < 2000; ++i) {
        int v = Kite::Rand();
        ASSERT_GE(v, 0);
        ASSERT_EQ(static_cast<uint32_t>(v), local.Next()) << i;
    }
    Kite::SRand(0);
    MTRand byDefault;
    EXPECT_EQ(static_cast<uint32_t>(Kite::Rand()), byDefault.Next());
}

TEST(MTRand, PeekShowsTheNextValueWithoutDrawingIt)
{
    // 700 draws cross the 624-word refill, where a peek must not refill the
    // global state either.
    Kite::SRand(77);
    MTRand local(77);
    for (int i = 0; i < 700; ++i) {
        const int peeked = Kite::PeekRand();
        ASSERT_EQ(peeked, Kite::PeekRand()) << i;
        ASSERT_EQ(static_cast<uint32_t>(peeked), local.Next()) << i;
        ASSERT_EQ(peeked, Kite::Rand()) << i;
    }
}
