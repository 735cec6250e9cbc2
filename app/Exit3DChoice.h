#pragma once
// What the application settles about the stored 3D choice when it ends: whether to
// ask the player (one of two Yes/No questions), and what to keep in "Is3D". Kept
// apart from the destructor so that every path can be tested without a window.
#include <functional>

namespace Kite {

// The first question: 3D was switched on this run without a recommendation.
extern const char* const kKeep3DAfterSwitchText;
// The second question: the renderer's last render-target change failed.
extern const char* const kKeep3DAfterTroubleText;

// What is known when the application ends.
struct Exit3DFacts
{
    bool mChangedThisRun = false;       // 3D was switched on or off during this run
    bool mHaveStored = false;           // "Is3D" holds a value
    bool mRecommended = false;          // the 3D tester recommends 3D for this machine
    bool mEnabled = false;              // the display's 3D flag now
    bool mLastSurfaceOpFailed = false;  // the renderer's last render-target change failed
    bool mScreenSaver = false;          // the program runs as a screen saver (nobody to ask)
};

// What to do with "Is3D".
struct Exit3DOutcome
{
    bool mEnabled = false;  // the display's 3D flag afterwards
    bool mStore = false;    // write "Is3D"
    bool mStoredValue = false;
};

// Settles the choice. askKeep shows one of the two texts above as a Yes/No question
// and returns true for Yes; it is called at most once. Runs on the main thread, from
// the application's destructor.
Exit3DOutcome SettleExit3DChoice(const Exit3DFacts& facts, const std::function<bool(const char* text)>& askKeep);

}  // namespace Kite
