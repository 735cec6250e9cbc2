/*
 * Checks that AutoCrit holds a CritSect for its scope, that one thread can nest holders, and that
 * other threads wait until the last holder leaves. Each test joins its threads before it reads the
 * final results.
 */
#include "core/CritSect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using Kite::AutoCrit;
using Kite::CritSect;

TEST(CritSect, ReentrantOnOneThreadAndExclusiveAcrossThreads)
{
    CritSect lock;
    std::atomic<bool> entered(false);
    std::thread other;
    {
        AutoCrit outer(lock);
        {
            AutoCrit inner(lock);  // the same thread may take it again
        }
        other = std::thread([&] {
            AutoCrit hold(lock);
            entered = true;
        });
        // Gives the other thread time to enter if the lock would let it.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Still held once by this thread after the inner holder left.
        EXPECT_FALSE(entered);
    }
    other.join();
    EXPECT_TRUE(entered);
}

TEST(CritSect, GuardsSharedCountersFromManyThreads)
{
    CritSect lock;
    long counter = 0;
    long shadow = 0;
    bool torn = false;
    const int kThreads = 4;
    const int kRounds = 20000;
    std::thread threads[kThreads];
    for (std::thread& t : threads)
        t = std::thread([&] {
            for (int i = 0; i < kRounds; ++i) {
                AutoCrit hold(lock);
                long seen = counter;
                if (seen != shadow)
                    torn = true;
                // Yielding between the read and the write, with the lock held, invites the others
                // in; without exclusion, counter and shadow could drift apart or rounds be lost.
                if (i % 1000 == 0)
                    std::this_thread::yield();
                counter = seen + 1;
                shadow = seen + 1;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counter, static_cast<long>(kThreads) * kRounds);
    EXPECT_FALSE(torn);
}
