// KiteAppBase: the replay's marker list and jump dialogs (app/devtools/) over
// the main window, and the replay's sound switch.
#include "app/KiteAppBase.h"

#include "app/devtools/DemoJumpDialogs.h"
#include "core/Common.h"

namespace Kite {

namespace {

// What the dialogs read of the application.
DemoJumpState JumpState(const KiteAppBase& app)
{
    DemoJumpState state;
    state.mMarkers = app.mDemoMarkers;
    state.mCurrentUpdate = app.mUpdateCount;
    state.mTotalUpdates = static_cast<int>(app.mDemoTotalUpdates);
    state.mFrameTimeMs = app.mFrameTime;
    // Without a key of its own the application keeps nothing in the registry.
    if (!app.mRegKey.empty())
        state.mRegistryKey = RemoveTrailingSlash("SOFTWARE\\" + app.mRegKey);
    state.mJumpTarget = app.mDemoJumpTarget;
    return state;
}

}  // namespace

int KiteAppBase::ShowMarkerList()
{
    DemoJumpState state = JumpState(*this);
    const int result = RunMarkerListDialog(gHInstance, mHWnd, state);
    if (state.mJumped)
        mDemoJumpTarget = state.mJumpTarget;
    ResetTiming(false);
    return result;
}

int KiteAppBase::ShowJumpToTime()
{
    DemoJumpState state = JumpState(*this);
    const int result = RunJumpToTimeDialog(gHInstance, mHWnd, state);
    if (state.mJumped)
        mDemoJumpTarget = state.mJumpTarget;
    ResetTiming(false);
    return result;
}

void KiteAppBase::ToggleDemoSound()
{
    if (GetMusicVolume() == 0) {
        SetMusicVolume(mDemoSoundMusicVolume);
    } else {
        mDemoSoundMusicVolume = GetMusicVolume();
        SetMusicVolume(0);
    }
    if (GetSfxVolume() == 0) {
        SetSfxVolume(mDemoSoundSfxVolume);
    } else {
        mDemoSoundSfxVolume = GetSfxVolume();
        SetSfxVolume(0);
    }
    mDemoSoundOff = !mDemoSoundOff;
}

}  // namespace Kite
