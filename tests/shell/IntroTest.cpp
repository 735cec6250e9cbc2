/*
 * Checks the intro's timing and helper functions without a screen. The animation is stepped by
 * hand with update numbers counting up from 1, so its phases can be pinned to exact updates. The
 * branding mode ties the tests together: reading the file yields 0, 1 or 2, and that value decides
 * whether one, two or three logos are shown and how long clicks are refused. Bar widths and the
 * picture choice are checked from tables of inputs and results.
 */
#include "tests/support/PlayerFiles.h"

#include "game/shell/BoardLoading.h"
#include "game/shell/IntroAnimation.h"

using namespace Garden;
using namespace PlayerFileTest;

namespace {

// Runs the intro's clock update by update until the logo phase ends.
struct PhaseRun
{
    int endUpdate = -1;
    int alphaAtEnd = -1;
    // Logo 0 is there from the first update; -1 marks a logo that never came up.
    int firstUpdateOfLogo[3] = {1, -1, -1};
};

PhaseRun RunLogoPhase(int mode)
{
    IntroAnimation anim;
    anim.brandingMode = mode;
    PhaseRun run;
    for (int update = 1; update <= 3000 && run.endUpdate < 0; ++update) {
        // The index is taken before the step, so a change is credited to the update that caused
        // it.
        const int logo = anim.logoIndex;
        if (anim.Step(update)) {
            run.endUpdate = update;
            run.alphaAtEnd = anim.logoAlpha;
        }
        if (anim.logoIndex != logo)
            run.firstUpdateOfLogo[anim.logoIndex] = update;
    }
    return run;
}

TEST(IntroAnimationTest, LogoPhaseLengthFadeAndLogoChanges)
{
    // The numbers fit a cycle of 512 updates per logo, with alpha falling as 511 minus the
    // position in the cycle. Mode 1 ends at 900, which is 388 into the second logo, and 511 - 388
    // = 123.
    struct Case
    {
        int mode, endUpdate, alpha, logo1, logo2;
    } cases[] = {{0, 400, 111, -1, -1}, {1, 900, 123, 512, -1}, {2, 1500, 35, 512, 1024}};
    for (const Case& c : cases) {
        PhaseRun run = RunLogoPhase(c.mode);
        EXPECT_EQ(c.endUpdate, run.endUpdate) << c.mode;
        EXPECT_EQ(c.alpha, run.alphaAtEnd) << c.mode;
        EXPECT_EQ(c.logo1, run.firstUpdateOfLogo[1]) << c.mode;
        EXPECT_EQ(c.logo2, run.firstUpdateOfLogo[2]) << c.mode;
    }
}

TEST(IntroAnimationTest, ClicksCountOnlyWithLoadingDoneAndTheSecondsReached)
{
    const int needed[] = {3, 8, 14};
    for (int mode = 0; mode < 3; ++mode) {
        IntroAnimation anim;
        anim.brandingMode = mode;
        int update = 0;
        while (anim.seconds < needed[mode]) {
            EXPECT_FALSE(anim.AcceptsClick(16, 16)) << mode << " at " << update;
            // Steps run until the seconds are reached, with a click refused before each one
            // although loading is already complete.
            anim.Step(++update);
        }
        // Accepted 100 updates before the logo phase is over.
        EXPECT_EQ(100 * needed[mode], update);
        EXPECT_FALSE(anim.logoPhaseOver);
        EXPECT_TRUE(anim.AcceptsClick(16, 16));
        // The two counts must be equal: one step short or one too many is refused.
        EXPECT_FALSE(anim.AcceptsClick(16, 15));
        EXPECT_FALSE(anim.AcceptsClick(16, 17));
    }
    // After the logos the seconds go on counting.
    IntroAnimation anim;
    for (int update = 1; update <= 700; ++update)
        anim.Step(update);
    EXPECT_TRUE(anim.logoPhaseOver);
    // 700 updates give 6 here, not 7, so the seconds can't be had by dividing the update count by
    // 100.
    EXPECT_EQ(6, anim.seconds);
}

TEST(IntroAnimationTest, ProgressBars)
{
    // Both widths are w / (total - done), so 8 of 16 steps give 240 / 8 = 30. A difference of one
    // or less, even a negative one, gives the full width, which also avoids dividing by zero.
    const int w = 240;
    struct Case
    {
        int total, done, intro, loading;
    } cases[] = {
        {16, 0, w / 16, w / 16}, {16, 8, w / 8, w / 8},   {16, 14, w / 2, w / 2}, {16, 15, w, w},
        {16, 16, w, w},          {10, 0, w / 10, w / 10}, {10, 5, w / 5, w / 5},  {10, 8, w / 2, w / 2},
        {10, 9, w, w},           {10, 16, w, w},          {0, 0, w, w},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.intro, IntroBarWidth(w, c.total, c.done)) << c.total << " " << c.done;
        EXPECT_EQ(c.loading, LoadingPictureWidth(w, c.total, c.done)) << c.total << " " << c.done;
    }
}

TEST(IntroAnimationTest, LoadingPictureChoice)
{
    // The choice repeats every four values, and picture 4 takes two of them.
    const int expected[] = {1, 2, 4, 4, 1, 2, 4, 4};
    for (int value = 0; value < 8; ++value)
        EXPECT_EQ(expected[value], BoardLoading::PictureFor(value)) << value;
}

class BrandingTest : public FolderTest
{};

TEST_F(BrandingTest, ModeFromTheBrandingFile)
{
    struct Case
    {
        const char* what;
        const char* xml;
        bool found;
        int mode;
    } cases[] = {
        {"plain", "<Branding><Data1 value=\"1\"/></Branding>", true, 1},
        {"clamped high", "<Branding>\n  <Data1 value=\"7\"/>\n</Branding>", true, 2},
        {"clamped low", "<Branding><Data1 value=\"-3\"/></Branding>", true, 0},
        {"hexadecimal", "<Branding><Data1 value=\"0x2\"/></Branding>", true, 2},
        {"no value", "<Branding><Data1/></Branding>", true, 0},
        {"not a number", "<Branding><Data1 value=\"two\"/></Branding>", true, 0},
        {"first one wins", "<Branding><Data1 value=\"2\"/><Data1 value=\"1\"/></Branding>", true, 2},
        {"one level deeper", "<Branding><Inner><Data1 value=\"2\"/></Inner></Branding>", false, 0},
        {"other top element", "<Brand><Data1 value=\"2\"/></Brand>", false, 0},
        {"no Data1", "<Branding><Data2 value=\"2\"/></Branding>", false, 0},
    };
    for (const Case& c : cases) {
        const std::string path = folder + "branding.xml";
        WriteAll(path, Bytes(c.xml, c.xml + std::strlen(c.xml)));
        // Starting at -1 shows that the mode is written as 0 even when the call returns false. An
        // element with a missing or unreadable value still counts as found.
        int mode = -1;
        EXPECT_EQ(c.found, ReadBrandingMode(path, mode)) << c.what;
        EXPECT_EQ(c.mode, mode) << c.what;
    }
    int mode = -1;
    EXPECT_FALSE(ReadBrandingMode(folder + "missing.xml", mode));
    EXPECT_EQ(0, mode);
}

}  // namespace
