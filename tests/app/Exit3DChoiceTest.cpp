/*
 * Runs a table of end-of-run situations through SettleExit3DChoice and checks whether the player
 * is asked about keeping 3D, which question comes up, and what is switched or stored. Each row
 * pairs the input facts with a canned answer; a callback stands in for the message box, recording
 * the text and returning that answer. A second test pins the wording, since the table compares
 * only against the constants.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Exit3DChoice.h"

using namespace Kite;

namespace {

enum Asked {
    kNone,
    kSwitch,
    kTrouble
};

struct Exit3DCase
{
    const char* mName;
    Exit3DFacts mFacts;
    bool mAnswer;  // the player's answer to whatever is asked
    Asked mAsked;
    // The state on return, separate from the stored value: after trouble, a No expects this still
    // true while false is stored.
    bool mEnabledAfter;
    bool mStore;
    // Compared only when mStore is true; in the other rows the false is just filler.
    bool mStoredValue;
};

// The flags are positional, so their order matters: Facts(true, false, false, true, true) means
// changed this run, nothing stored, not recommended, enabled, last surface operation failed.
Exit3DFacts Facts(bool changed, bool haveStored, bool recommended, bool enabled, bool failed, bool saver = false)
{
    Exit3DFacts f;
    f.mChangedThisRun = changed;
    f.mHaveStored = haveStored;
    f.mRecommended = recommended;
    f.mEnabled = enabled;
    f.mLastSurfaceOpFailed = failed;
    f.mScreenSaver = saver;
    return f;
}

}  // namespace

TEST(Exit3DChoice, AsksAtMostOnceAndStoresWhatThePlayerChose)
{
    const Exit3DCase cases[] = {
        {"nothing switched, no trouble", Facts(false, false, false, true, false), true, kNone, true, false, false},
        {"switched on, not advised: Yes keeps and stores", Facts(true, false, false, true, false), true, kSwitch, true,
         true, true},
        {"switched on, not advised: No turns off, stores nothing", Facts(true, false, false, true, false), false,
         kSwitch, false, false, false},
        {"after the first question no second one", Facts(true, false, false, true, true), false, kSwitch, false, false,
         false},
        {"switched off, not advised: straight to the trouble question", Facts(true, false, false, false, true), false,
         kTrouble, false, true, false},
        {"switched off, not advised, no trouble: nothing", Facts(true, false, false, false, false), true, kNone, false,
         false, false},
        {"a stored value is overwritten with the flag", Facts(true, true, false, false, false), true, kNone, false,
         true, false},
        {"recommended: the flag is stored without asking", Facts(true, false, true, true, false), true, kNone, true,
         true, true},
        {"stored, then trouble: No stores off", Facts(true, true, false, true, true), false, kTrouble, true, true,
         false},
        {"stored, then trouble: Yes keeps the stored flag", Facts(true, true, false, true, true), true, kTrouble, true,
         true, true},
        {"trouble without a switch: No stores off", Facts(false, false, false, true, true), false, kTrouble, true, true,
         false},
        {"trouble without a switch: Yes stores nothing", Facts(false, false, false, true, true), true, kTrouble, true,
         false, false},
        {"a screen saver asks nobody", Facts(false, false, false, true, true, true), false, kNone, true, false, false},
    };
    for (const Exit3DCase& c : cases) {
        SCOPED_TRACE(c.mName);
        std::vector<std::string> asked;
        // Every question gets the same answer and is recorded, so a wrongly asked second one shows
        // up as a size of 2.
        Exit3DOutcome outcome = SettleExit3DChoice(c.mFacts, [&](const char* text) {
            asked.push_back(text);
            return c.mAnswer;
        });
        if (c.mAsked == kNone) {
            EXPECT_TRUE(asked.empty());
        } else {
            // Must be an ASSERT: with nothing recorded, asked[0] below would read past the end of
            // an empty vector. A failure here also ends the test, skipping the remaining rows.
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0], c.mAsked == kSwitch ? kKeep3DAfterSwitchText : kKeep3DAfterTroubleText);
        }
        EXPECT_EQ(outcome.mEnabled, c.mEnabledAfter);
        EXPECT_EQ(outcome.mStore, c.mStore);
        if (c.mStore) {
            EXPECT_EQ(outcome.mStoredValue, c.mStoredValue);
        }
    }
}

TEST(Exit3DChoice, QuestionTextsAreTheProgramsOwn)
{
    // Wrapped in std::string so that the characters are compared, not pointers; the \r\n line
    // breaks count too.
    EXPECT_EQ(std::string(kKeep3DAfterSwitchText),
              "Hardware Acceleration was switched on during this session.\r\n"
              "If this resulted in slower performance, it should be switched off.\r\n"
              "Would you like to keep Hardware Acceleration switched on?");
    EXPECT_EQ(std::string(kKeep3DAfterTroubleText),
              "Hardware Acceleration may not have been working correctly during this session.\r\n"
              "If you noticed graphics problems, you may want to turn off Hardware Acceleration.\r\n"
              "Would you like to keep Hardware Acceleration switched on?");
}
