/*
 * Advances the intro in whole updates: each step moves the fade by at most one opacity level and
 * looks at the seconds on every 100th count. The branding mode, clamped to 0..2, sets both the
 * last logo and the length of the phase. Once the phase is over the fade freezes while the seconds
 * go on counting. The width functions keep no state and work from the loading steps that remain.
 */
#include "game/shell/IntroAnimation.h"

#include "core/Common.h"
#include "core/XMLParser.h"

namespace Garden {

bool ReadBrandingMode(const std::string& path, int& mode)
{
    mode = 0;
    Kite::XMLParser parser;
    if (!parser.OpenFile(path))
        return false;
    Kite::XMLElement element;
    while (parser.NextElement(&element)) {
        if (element.mType != Kite::XMLElement::TYPE_START || element.mValue != "Data1" ||
            element.mSection != "Branding")
            continue;
        int value = 0;
        Kite::StringToInt(element.GetAttribute("value"), value);
        mode = value < 0 ? 0 : (value > 2 ? 2 : value);
        return true;
    }
    return false;
}

int IntroAnimation::PhaseSeconds() const
{
    static const int kSeconds[3] = {3, 8, 14};
    return kSeconds[brandingMode < 0 ? 0 : (brandingMode > 2 ? 2 : brandingMode)];
}

// The seconds are compared before they are increased. In mode 0 they reach 3 at update 300, so the
// phase ends at update 400; by then the opacity has risen to 255, spent one update turning and
// fallen to 111, where it stays.
bool IntroAnimation::Step(int updateCount)
{
    const bool onSecond = updateCount % 100 == 0;
    if (logoPhaseOver) {
        if (onSecond)
            ++seconds;
        return false;
    }
    if (fadingIn) {
        if (logoAlpha < 255)
            ++logoAlpha;
        else
            fadingIn = false;
    } else if (brandingMode >= 1) {
        if (logoAlpha > 0) {
            --logoAlpha;
        } else {
            fadingIn = true;
            // Stops at the last logo: mode 2 shows 0, 1, 2 and then 2 again.
            logoIndex = logoIndex + 1 < brandingMode ? logoIndex + 1 : brandingMode;
        }
    } else if (logoAlpha > 0) {
        --logoAlpha;
    }
    if (!onSecond)
        return false;
    if (seconds >= PhaseSeconds()) {
        logoPhaseOver = true;
        return true;
    }
    ++seconds;
    return false;
}

// Whole-number division makes the bar jump: for a width of 600, two steps left give 300 and one
// step left gives 600.
int IntroBarWidth(int fullWidth, int total, int done)
{
    const int remaining = total - done;
    return remaining <= 0 ? fullWidth : fullWidth / remaining;
}

int LoadingPictureWidth(int fullWidth, int total, int done)
{
    const int remaining = total - done;
    return fullWidth / (remaining <= 0 ? 1 : remaining);
}

}  // namespace Garden
