// The framework's test switches read from this process's environment as it is
// at the moment of the read.
#include "core/TestSwitches.h"

#include <gtest/gtest.h>

#include <string>

#include <windows.h>

using Kite::TestSwitches;

namespace {

// Sets the framework's switches for one test and clears them after it.
class TestSwitchesTest : public ::testing::Test
{
protected:
    // Environment variables belong to the whole process, so a value left behind would reach later
    // tests in the same run. TearDown also runs after a failed assertion, and passing nullptr
    // deletes a variable rather than emptying it.
    void TearDown() override
    {
        for (const char* name : kNames)
            SetEnvironmentVariableA(name, nullptr);
    }

    // Both the cleanup and the unset and empty checks walk this list. A switch missing here would
    // keep its value after a test that sets it.
    static constexpr const char* kNames[] = {
        TestSwitches::kMessageBoxLogVariable, TestSwitches::kCrashClicksVariable,
        TestSwitches::kCrashTestHostVariable, TestSwitches::kUpdateSpeedVariable,
        TestSwitches::kLoopCountersVariable,  TestSwitches::kCrashNoWindowVariable};
};

}  // namespace

TEST_F(TestSwitchesTest, UnsetAndEmptyAreOff)
{
    // The process may have inherited values from whatever started it, so the unset state is made
    // explicitly before the first read.
    for (const char* name : kNames)
        SetEnvironmentVariableA(name, nullptr);
    TestSwitches off = TestSwitches::FromEnvironment();
    EXPECT_EQ(off.messageBoxLog, "");
    EXPECT_EQ(off.crashClicks, "");
    EXPECT_FALSE(off.crashTestHost);
    EXPECT_EQ(off.crashNoWindow, "");
    EXPECT_EQ(off.updateSpeed, 0);
    EXPECT_FALSE(off.loopCounters);

    // Unlike nullptr, an empty string leaves the variable defined, and that must still read as
    // off.
    for (const char* name : kNames)
        SetEnvironmentVariableA(name, "");
    TestSwitches empty = TestSwitches::FromEnvironment();
    EXPECT_EQ(empty.messageBoxLog, "");
    EXPECT_EQ(empty.crashClicks, "");
    EXPECT_FALSE(empty.crashTestHost);
    EXPECT_EQ(empty.crashNoWindow, "");
    EXPECT_EQ(empty.updateSpeed, 0);
    EXPECT_FALSE(empty.loopCounters);
}

// A switch set in this process counts from the next read on, whatever its
// length; each takes its own variable.
TEST_F(TestSwitchesTest, EachSwitchReadsItsOwnVariableNow)
{
    // 3 + 400 + 10 = 413 characters, more than MAX_PATH (260), so a read through a buffer of that
    // size could not return it whole.
    const std::string longPath = "C:\\" + std::string(400, 'l') + "\\boxes.log";
    SetEnvironmentVariableA(TestSwitches::kMessageBoxLogVariable, longPath.c_str());
    // The separators must come back untouched: the switch holds the raw text, not a split list.
    SetEnvironmentVariableA(TestSwitches::kCrashClicksVariable, "Send Report|Continue=words|Wait");
    SetEnvironmentVariableA(TestSwitches::kCrashTestHostVariable, "1");
    SetEnvironmentVariableA(TestSwitches::kUpdateSpeedVariable, "4");
    // "yes" turns this flag on just as "1" does for the crash test host.
    SetEnvironmentVariableA(TestSwitches::kLoopCountersVariable, "yes");
    SetEnvironmentVariableA(TestSwitches::kCrashNoWindowVariable, "SEHWindow|SubmitInfoWindow");
    TestSwitches on = TestSwitches::FromEnvironment();
    EXPECT_EQ(on.messageBoxLog, longPath);
    EXPECT_EQ(on.crashClicks, "Send Report|Continue=words|Wait");
    EXPECT_TRUE(on.crashTestHost);
    EXPECT_EQ(on.updateSpeed, 4);
    EXPECT_TRUE(on.loopCounters);
    EXPECT_EQ(on.crashNoWindow, "SEHWindow|SubmitInfoWindow");
    EXPECT_EQ(TestSwitches::ReadSwitch(TestSwitches::kMessageBoxLogVariable), longPath);

    // Deleting one variable between reads shows that nothing is cached and that its neighbour
    // keeps its value.
    SetEnvironmentVariableA(TestSwitches::kLoopCountersVariable, nullptr);
    EXPECT_FALSE(TestSwitches::FromEnvironment().loopCounters);
    EXPECT_TRUE(TestSwitches::FromEnvironment().crashTestHost);
}

// The loop's speed: a whole number from 1 to 10; anything else is no speed.
TEST_F(TestSwitchesTest, UpdateSpeedIsAWholeNumberFromOneToTen)
{
    // Trailing text voids the whole value, so "2x" and "2.5" give 0, not 2. The last row is too
    // large even for 64 bits and must also give 0, not a wrapped or clamped speed.
    const struct
    {
        const char* text;
        int speed;
    } rows[] = {
        {"1", 1},
        {"10", 10},
        {"7", 7},
        {"0", 0},
        {"11", 0},
        {"-2", 0},
        {"2x", 0},
        {"2.5", 0},
        {"", 0},
        {"x", 0},
        {"99999999999999999999", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(TestSwitches::ParseUpdateSpeed(row.text), row.speed);
        // The same text goes through the environment too, so both routes must agree.
        SetEnvironmentVariableA(TestSwitches::kUpdateSpeedVariable, row.text);
        EXPECT_EQ(TestSwitches::FromEnvironment().updateSpeed, row.speed);
    }
}
