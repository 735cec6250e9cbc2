// Idle blanking's rules: what counts as the user's input, the once-a-second
// check against the system's screen-saver settings and last-input report.
#include "app/IdleBlanking.h"

#include "app/WindowMessages.h"

#include <algorithm>

#include "core/Common.h"

namespace Kite {

namespace {

constexpr uint32_t kPollEveryMs = 1000;
constexpr uint32_t kSettingsEveryMs = 10000;
// The system's last-input clock and the loop's are not the same clock: a
// report up to this much ahead of the loop's is taken for now.
constexpr uint32_t kReportAheadSlackMs = 10 * 60 * 1000;

}  // namespace

uint32_t IdleBlanking::AgeOf(uint32_t now, uint32_t tick)
{
    const int32_t age = static_cast<int32_t>(now - tick);
    if (age < 0 && static_cast<uint32_t>(tick - now) <= kReportAheadSlackMs)
        return 0;
    return now - tick;
}

void IdleBlanking::NoteWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, uint32_t now)
{
    (void)wParam;
    switch (message) {
    case WM_MOUSEMOVE: {
        const int x = static_cast<short>(LOWORD(lParam));
        const int y = static_cast<short>(HIWORD(lParam));
        if (x == mLastPointer.x && y == mLastPointer.y)
            return;
        mLastPointer.x = x;
        mLastPointer.y = y;
        break;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_MOUSEWHEEL:
        break;
    default:
        if (!IsMouseMessage(message))
            return;
    }
    mLastInput = now;
    SetBlanked(false, "input reached the window");
}

void IdleBlanking::Poll(uint32_t now)
{
    if (now - mLastPoll < kPollEveryMs)
        return;
    mLastPoll = now;
    Check(now);
}

void IdleBlanking::Check(uint32_t now)
{
    if (!mHost.IdleBlankingApplies())
        return;
    if (!mSettingsRead) {
        // The user cannot have been idle at this program for longer than it
        // has been watching.
        TakeLaterInput(now, now);
    }
    if (!mSettingsRead || now - mSettingsTime > kSettingsEveryMs) {
        mSettingsRead = true;
        mSettingsTime = now;
        int timeout = 0;
        bool active = false;
        mHost.ReadSystemScreenSaver(timeout, active);
        mSaverActive = active;
        mLimitMs = std::max(timeout - 2, 1) * 1000;
        if (!active)
            SetBlanked(false, "the system's screen saver is off");
    }
    uint32_t systemInput = 0;
    if (mHost.ReadSystemLastInput(systemInput))
        TakeLaterInput(now, systemInput);
    if (!mSaverActive)
        return;
    const uint32_t idle = AgeOf(now, mLastInput);
    const uint32_t limit = static_cast<uint32_t>(mLimitMs);
    if (!mBlanked && idle > limit)
        SetBlanked(true, "the system's screen saver is due");
    else if (mBlanked && idle < limit && mHost.IsSystemScreenSaverRunning() != 1)
        SetBlanked(false, "the system reports input");
}

void IdleBlanking::TakeLaterInput(uint32_t now, uint32_t tick)
{
    // Equal ages still store the tick as now less its age: a tick taken for
    // now is kept as now, not as the later tick it was.
    const uint32_t age = AgeOf(now, tick);
    if (age <= AgeOf(now, mLastInput))
        mLastInput = now - age;
}

void IdleBlanking::SetBlanked(bool blanked, const char* why)
{
    if (blanked == mBlanked)
        return;
    mBlanked = blanked;
    mHost.IdleBlankingChanged(blanked, StrFormat("Idle blanking %s: %s (update %d)\r\n", blanked ? "starts" : "ends",
                                                 why, mHost.IdleUpdateCount()));
}

}  // namespace Kite
