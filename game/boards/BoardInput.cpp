// The board's focus, key and mouse handling.
#include "game/boards/BoardHost.h"
#include "game/boards/PlayBoard.h"

namespace Garden {

void PlayBoard::GotFocus()
{
    Widget::GotFocus();
    MarkDirty();
    if (mHelpPopup)
        mPhase = PHASE_IDLE;
}

void PlayBoard::LostFocus()
{
    Widget::LostFocus();
    // A Story board under its help popup stays idle; Survive pauses either way.
    if (mSurvive || !mHelpPopup) {
        mPhase = PHASE_PAUSED;
        MarkDirty();
        PointerCursor();
    }
    if (mHost)
        mHost->PauseAllMusic();
}

void PlayBoard::KeyDown(int keyCode)
{
    if (mPhase == PHASE_IDLE || mPhase == PHASE_PAUSED || mStatisticsShown)
        return;
    if (keyCode == KEY_PAUSE_SPACE || keyCode == KEY_PAUSE_ENTER || keyCode == KEY_PAUSE_ESCAPE)
        Pause();
}

void PlayBoard::MouseMove(int x, int y)
{
    if (mPhase == PHASE_IDLE)
        return;
    if (mPhase == PHASE_PLAY && y >= PANEL_TOP)
        PointerCursor();
    mField.MouseMove(x, y);
}

void PlayBoard::MouseDown(int x, int y, int clickCount)
{
    if (mPhase == PHASE_PAUSED) {
        // A click resumes and goes no further.
        PointerCursor();
        if (mHost)
            mHost->ResumeAllMusic();
        mPhase = PHASE_PLAY;
        mField.SetRequest(REQUEST_NONE);
        return;
    }
    if (mPhase == PHASE_IDLE || mStatisticsShown)
        return;
    if (!mSurvive && mLevelEnded)
        return;
    if (mPhase == PHASE_PLAY && y >= PANEL_TOP)
        PointerCursor();
    if (mLevelEnded)
        return;
    mField.MouseDown(x, y, clickCount);
}

void PlayBoard::MouseDrag(int x, int y)
{
    if (mPhase == PHASE_IDLE || mPhase == PHASE_PAUSED)
        return;
    // Survive drags still reach the field once the run has ended.
    if (!mSurvive && mLevelEnded)
        return;
    if (mPhase == PHASE_PLAY && y >= PANEL_TOP)
        PointerCursor();
    mField.MouseMove(x, y);
}

}  // namespace Garden
