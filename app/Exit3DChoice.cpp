#include "app/Exit3DChoice.h"

namespace Kite {

const char* const kKeep3DAfterSwitchText = "Hardware Acceleration was switched on during this session.\r\n"
                                           "If this resulted in slower performance, it should be switched off.\r\n"
                                           "Would you like to keep Hardware Acceleration switched on?";

const char* const kKeep3DAfterTroubleText =
    "Hardware Acceleration may not have been working correctly during this session.\r\n"
    "If you noticed graphics problems, you may want to turn off Hardware Acceleration.\r\n"
    "Would you like to keep Hardware Acceleration switched on?";

Exit3DOutcome SettleExit3DChoice(const Exit3DFacts& facts, const std::function<bool(const char* text)>& askKeep)
{
    Exit3DOutcome outcome;
    outcome.mEnabled = facts.mEnabled;

    if (facts.mChangedThisRun) {
        if (!facts.mHaveStored && !facts.mRecommended) {
            if (facts.mEnabled) {
                // Switched on against the tester's advice: the player decides. A No
                // turns 3D off for now but stores nothing, so the next start asks
                // the tester again.
                bool keep = askKeep(kKeep3DAfterSwitchText);
                outcome.mEnabled = keep;
                if (keep) {
                    outcome.mStore = true;
                    outcome.mStoredValue = true;
                }
                return outcome;
            }
        } else {
            outcome.mStore = true;
            outcome.mStoredValue = facts.mEnabled;
        }
    }

    // Trouble the renderer met is worth a question even when nothing was switched.
    if (facts.mLastSurfaceOpFailed && !facts.mScreenSaver) {
        if (!askKeep(kKeep3DAfterTroubleText)) {
            outcome.mStore = true;
            outcome.mStoredValue = false;
        }
    }
    return outcome;
}

}  // namespace Kite
