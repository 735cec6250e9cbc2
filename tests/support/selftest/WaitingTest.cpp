// The waits' patience (tests/support/Waiting.h): a wait gives up after the
// machine's share of its limit, worked out here from the rule (a second of the
// clock counts whole up to a load of the cores, cores/load of a second above
// it) over a made-up clock and load; and this machine's load read through
// Wine's drive Z:, or from the file the switch names.
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using namespace TestSupport;

namespace {

// A machine whose clock moves only when a wait pauses, with a load that
// changes at given moments.
class FakeMachine : public Machine
{
public:
    struct Load
    {
        uint64_t fromMs;  // the load holds from this moment of the clock
        int hundredths;   // -1: cannot be read
    };

    FakeMachine(int cores, std::vector<Load> loads) : mCores(cores), mLoads(std::move(loads)) {}

    uint64_t NowMs() override { return mNow; }
    int LoadHundredths() override
    {
        int load = -1;
        for (const Load& l : mLoads)
            if (mNow >= l.fromMs)
                load = l.hundredths;
        return load;
    }
    int Cores() override { return mCores; }
    void Pause(int ms) override { mNow += static_cast<uint64_t>(ms); }

private:
    int mCores;
    std::vector<Load> mLoads;
    uint64_t mNow = 0;
};

struct WaitCase
{
    const char* name;
    int cores;
    std::vector<FakeMachine::Load> loads;
    int limitMs;
    int64_t comesAtMs;  // when what the wait looks for is there (-1: never)
    bool wantFound;
    uint64_t wantEndMs;  // the clock when the wait ends
};

TEST(Waiting, GivesUpAfterTheMachinesShareOfItsLimit)
{
    const std::vector<WaitCase> cases = {
        {"an idle machine: the limit by the clock", 2, {{0, 100}}, 1000, -1, false, 1000},
        {"a load as high as the cores still gives each a whole core", 2, {{0, 200}}, 1000, -1, false, 1000},
        {"a load of twice the cores: half a core each", 2, {{0, 400}}, 1000, -1, false, 2000},
        {"an unreadable load counts as an idle machine", 2, {{0, -1}}, 1000, -1, false, 1000},
        // Two cores that 24 busy loops share: a twelfth of a core each, so
        // the patience of two minutes is 24 minutes of the clock.
        {"two cores at load 24", 2, {{0, 2400}}, kPatienceMs, -1, false, 24 * 60000},
        // The load is read again once a second: it rises from 2 to 8 on two
        // cores at 1 s, when 1 s of the limit has been counted; the other
        // second takes four.
        {"the load rises during the wait", 2, {{0, 200}, {1000, 800}}, 2000, -1, false, 5000},
        {"and falls again", 2, {{0, 800}, {1000, 200}}, 2000, -1, false, 2750},
        // A program that takes 676 s of the clock on eight cores at load 64:
        // 84.5 s of its share, well inside a limit of 480 s of the share,
        // which on an idle machine ends the wait at 480 s of the clock.
        {"a slow program on a loaded machine is waited for", 8, {{0, 6400}}, 480000, 676000, true, 676000},
        {"on an idle machine the same wait gives up", 8, {{0, 400}}, 480000, 676000, false, 480000},
        {"what comes at the limit is still seen", 2, {{0, 100}}, 1000, 1000, true, 1000},
        {"what is there at once ends the wait at once", 2, {{0, 2400}}, 1000, 0, true, 0},
    };
    for (const WaitCase& c : cases) {
        FakeMachine machine(c.cores, c.loads);
        const bool found =
            WaitUntil([&] { return c.comesAtMs >= 0 && machine.NowMs() >= static_cast<uint64_t>(c.comesAtMs); },
                      c.limitMs, 50, machine);
        EXPECT_EQ(c.wantFound, found) << c.name;
        EXPECT_EQ(c.wantEndMs, machine.NowMs()) << c.name;
    }
}

TEST(Waiting, ReadsTheLoadOfTheMachineOrOfTheSwitchsFile)
{
    EXPECT_EQ(1234, ParseLoadHundredths("12.34 5.00 1.00 3/120 4567\n"));
    EXPECT_EQ(50, ParseLoadHundredths("0.50 0.40 0.30 1/100 100"));
    EXPECT_EQ(-1, ParseLoadHundredths(""));
    EXPECT_EQ(-1, ParseLoadHundredths("busy"));

    // Linux's own, through drive Z:.
    {
        EnvironmentScope none({"VELLAMOR_LOADAVG="});
        EXPECT_GE(ThisMachine().LoadHundredths(), 0);
    }
    // A made-up load in a file the switch names by its Linux path, as the
    // scripts' self-test does.
    const std::string file = WorkFolder() + "\\made-up-loadavg";
    std::ofstream(file, std::ios::binary) << "24.00 20.00 10.00 26/300 12345\n";
    {
        EnvironmentScope made({"VELLAMOR_LOADAVG=" + UnixPath(file)});
        EXPECT_EQ(2400, ThisMachine().LoadHundredths());
        // A wait counts a second as cores/24 of one (two cores: a twelfth).
        const int cores = ThisMachine().Cores();
        Patience patience(1000);
        EXPECT_NEAR(cores >= 24 ? 1.0 : cores / 24.0, patience.Share(), 1e-9) << cores << " cores";
    }
    {
        EnvironmentScope missing({"VELLAMOR_LOADAVG=" + UnixPath(file) + "-missing"});
        EXPECT_EQ(-1, ThisMachine().LoadHundredths());
    }
    DeleteFileA(file.c_str());
}

}  // namespace
