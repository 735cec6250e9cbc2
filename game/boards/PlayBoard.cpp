// The board's phase machine: play, requests, the level's end, the curtains,
// the statistics and the way out.
#include "game/boards/PlayBoard.h"

#include "game/boards/BoardHost.h"
#include "game/boards/Progress.h"
#include "game/play/ProfileRecord.h"
#include "widgets/WidgetManager.h"

namespace Garden {

bool PlayBoard::sStoryExitDialog = false;

PlayBoard::PlayBoard(BoardHost* host, bool survive) : mHost(host), mSurvive(survive), mField(host)
{
    mWidth = 640;
    mHeight = 480;
    ResetState();
}

PlayBoard::~PlayBoard()
{
    DeleteHelpPopup();
    mField.Reset();
    mArt.Release();
}

// Reads mSurvive through SetExitDialog, so the constructor calls it after its initialisers.
// Resetting one Story board also clears the question flag for the others.
void PlayBoard::ResetState()
{
    mPhase = PHASE_PLAY;
    mEndCounter = 0;
    mLevelEnded = false;
    mLevelWon = false;
    mStatisticsShown = false;
    SetExitDialog(false);
    mLeftCurtainX = LEFT_CURTAIN_START;
    mRightCurtainX = RIGHT_CURTAIN_START;
}

bool PlayBoard::IsExitDialogUp() const
{
    return mSurvive ? mExitDialog : sStoryExitDialog;
}

void PlayBoard::SetExitDialog(bool up)
{
    if (mSurvive)
        mExitDialog = up;
    else
        sStoryExitDialog = up;
}

void PlayBoard::PointerCursor()
{
    if (mHost && mHost->IsCustomCursorOn())
        mHost->SetCursor(0);
}

void PlayBoard::DeleteHelpPopup()
{
    if (!mHelpPopup)
        return;
    // The manager has to let go of the popup before the delete, or it could be left with a pointer
    // to a dead widget.
    if (mHelpPopup->mWidgetManager)
        mHelpPopup->mWidgetManager->RemoveWidget(mHelpPopup);
    delete mHelpPopup;
    mHelpPopup = nullptr;
}

void PlayBoard::Update()
{
    Widget::Update();
    // One handler runs per update, and a phase it sets takes effect on the next one: OnLevelWon
    // sets PHASE_LEAVE and Leave runs a tick later.
    switch (mPhase) {
    case PHASE_PLAY:
        UpdatePlay();
        break;
    case PHASE_RESUME:
        Resume();
        break;
    case PHASE_PAUSED:
        MarkDirty();
        break;
    case PHASE_LEVEL_OVER:
        UpdateLevelOver();
        break;
    case PHASE_STATS_CLOSED:
        StatisticsClosed();
        break;
    case PHASE_LEAVE:
        Leave();
        break;
    case PHASE_NEXT_LEVEL:
        if (mSurvive) {
            Leave();
        } else {
            mPhase = PHASE_IDLE;
            StartNextLevel();
        }
        break;
    case PHASE_EXIT_CONFIRMED:
        if (mSurvive)
            Leave();
        else
            ExitConfirmed();
        break;
    default:
        break;
    }
}

void PlayBoard::UpdatePlay()
{
    // The exit question and the pause skip the field's update for this tick. Neither handler
    // clears the request; Resume does that.
    const int request = mField.GetRequest();
    if (request == REQUEST_EXIT_DIALOG) {
        ServeExitRequest();
        return;
    }
    if (request == REQUEST_PAUSE) {
        Pause();
        return;
    }
    if (request == REQUEST_HELP && ServeHelpRequest())
        return;
    // LevelEndFirstTick has to run before mLevelEnded is set, here and below: it returns at once
    // when the flag is up, and the result would never be taken.
    if (mSurvive && request == REQUEST_SURVIVE_OVER) {
        LevelEndFirstTick();
        mLevelEnded = true;
    }

    mField.Update(mUpdateCnt);
    // The field's own level-over (time out, or the timeline's end code)
    // ends a level in both modes.
    if (mField.GetSecondsLeft() <= 0 || mField.IsSurviveOver()) {
        LevelEndFirstTick();
        mLevelEnded = true;
        MarkDirty();
    }
    // The ending tick counts too: the counter goes from 0 to 1 on it, stands at 255 after the
    // 255th tick, and the 256th changes the phase. The field is still updated during the fade.
    if (mLevelEnded) {
        if (mEndCounter < END_FADE_TICKS) {
            mEndCounter += 1;
        } else {
            mPhase = PHASE_LEVEL_OVER;
            mStatisticsShown = true;
        }
        MarkDirty();
    }

    if (IsRedrawFlagSet())
        MarkDirty();
    ClearRedrawFlag();
}

void PlayBoard::ServeExitRequest()
{
    if (mHost)
        mHost->OpenExitDialog("Exit to Menu", "Are You sure ?", &mPhase, mArt.Get(ART_DLG), mArt.Get(ART_DLG_BUTTON),
                              mArt.GetFont(FONT_MENU));
    PointerCursor();
    if (mHost) {
        mHost->PlaySample(SOUND_PANEL_CLICK);
        mHost->PauseAllMusic();
    }
    SetExitDialog(true);
    // Set after the dialog is opened, so an answer written into mPhase from inside OpenExitDialog
    // would be lost; it has to come later.
    mPhase = PHASE_IDLE;
}

void PlayBoard::Pause()
{
    mPhase = PHASE_PAUSED;
    PointerCursor();
    MarkDirty();
    if (mHost) {
        mHost->PlaySample(SOUND_PANEL_CLICK);
        mHost->PauseAllMusic();
    }
}

bool PlayBoard::ServeHelpRequest()
{
    if (!mHost)
        return false;
    ProfileRecord record;
    mHost->GetRecord(record);
    // Help shows only the first time a level (Survive: a garden) is played.
    const bool firstPlay =
        mSurvive ? record.surviveReached <= record.surviveGarden : record.storyReached <= record.storyLevel;
    // With storyReached and storyLevel both 4 the help shows. A replay of level 2 with 4 reached
    // returns false, and UpdatePlay runs the field with the request still set.
    if (!firstPlay)
        return false;
    ShowHelp(mField.GetHelpId());
    PointerCursor();
    if (mHelpPopup)
        mPhase = PHASE_IDLE;
    return true;
}

void PlayBoard::ShowHelp(int helpId)
{
    DeleteHelpPopup();
    if (!mHost)
        return;
    mHelpPopup = mHost->CreateHelpPopup(*this, &mPhase, helpId);
    if (!mHelpPopup) {
        // Nothing to show: the request is dropped and play goes on.
        mField.SetRequest(REQUEST_NONE);
        return;
    }
    mHelpPopup->Resize(0, 0, 640, 480);
    if (Kite::WidgetManager* manager = mHost->GetWidgetManager())
        manager->AddWidget(mHelpPopup);
    mPhase = PHASE_IDLE;
    mHost->PlaySample(SOUND_POPUP);
}

// UpdatePlay calls this on each tick while the end condition holds, and the guard lets the first
// call through. Without it the music would restart and the result could change, since the field is
// still running.
void PlayBoard::LevelEndFirstTick()
{
    if (mEndCounter != 0 || mLevelEnded)
        return;
    mLevelWon = mField.IsLevelWon();
    if (mHost) {
        mHost->StopAllMusic();
        mHost->PlayMusic(mLevelWon ? MUSIC_COMPLETED : MUSIC_GAME_OVER, 0, false);
    }
    if (mHost && mHost->IsCustomCursorOn()) {
        mField.SetCustomCursor(false);
        mHost->SetCursor(0);
    }
}

void PlayBoard::UpdateLevelOver()
{
    // The right row decides the length: the left one reaches -200 after 181 ticks, but the right
    // needs 320 to get from 640 to 320, and both move until then.
    if (mLeftCurtainX < -200 || mRightCurtainX > 320) {
        mLeftCurtainX += 1;
        mRightCurtainX -= 1;
        MarkDirty();
        return;
    }
    // Written before the statistics open, because StatisticsClosed later reads the completed
    // marker set here. The idle phase below keeps this to one write per level.
    if (mLevelWon)
        WriteProgress();
    if (mHost) {
        mHost->OpenStatistics(*this, &mPhase);
        mHost->StopAllMusic();
        mHost->PlayMusic(MUSIC_STATISTICS, 0, true);
    }
    mPhase = PHASE_IDLE;
    PointerCursor();
}

void PlayBoard::WriteProgress()
{
    if (!mHost)
        return;
    ProfileRecord record;
    mHost->GetRecord(record);
    const ProgressOutcome outcome =
        mSurvive ? ApplySurviveWin(record, mField.GetMoney()) : ApplyStoryWin(record, mField.GetMoney());
    if (outcome.gameCompleted >= 0)
        mHost->SetGameCompleted(outcome.gameCompleted);
    if (outcome.mapMessage >= 0)
        mHost->SetMapMessage(outcome.mapMessage);
    mHost->SetRecord(record);
    mHost->SaveCurrentRecord();
}

void PlayBoard::Resume()
{
    DeleteHelpPopup();
    if (mHost)
        mHost->ResumeAllMusic();
    SetExitDialog(false);
    // Without this, UpdatePlay would find the old request on its next tick and serve the same
    // pause, question or help again.
    mField.SetRequest(REQUEST_NONE);
    mPhase = PHASE_PLAY;
    if (mHost && mHost->IsCustomCursorOn())
        mHost->SetCursor(mSurvive ? 0 : CURSOR_PLAY);
}

void PlayBoard::StatisticsClosed()
{
    if (mHost && !mLevelWon) {
        ProfileRecord record;
        mHost->GetRecord(record);
        if (!record.easyMode)
            mHost->SetMapMessage(MAP_MESSAGE_OFFER_EASY);
    }
    // The marker is tested before OnLevelWon: after the last Story level the record stays at 42,
    // for which StoryContinues returns true, and the board would start another level instead of
    // leaving for the credits.
    if (mSurvive)
        Leave();
    else if (mHost && mHost->GetGameCompleted() == GAME_COMPLETED)
        mPhase = PHASE_LEAVE;
    else
        OnLevelWon();
}

void PlayBoard::OnLevelWon()
{
    if (!mLevelWon || !mHost) {
        mPhase = PHASE_LEAVE;
        return;
    }
    ProfileRecord record;
    mHost->GetRecord(record);
    mPhase = StoryContinues(record) ? PHASE_NEXT_LEVEL : PHASE_LEAVE;
}

void PlayBoard::Leave()
{
    // Read before the marker is cleared, because the choice between credits and map below still
    // needs it.
    const bool completed = mHost && mHost->GetGameCompleted() == GAME_COMPLETED;
    if (mHost)
        mHost->StopAllMusic();
    // Only the Story board clears the marker: it has gone to the credits.
    if (completed && !mSurvive)
        mHost->SetGameCompleted(0);
    mPhase = PHASE_IDLE;
    mField.Reset();
    PointerCursor();
    if (mHost)
        mHost->BeginScreenTransition(mSurvive ? SCREEN_SURVIVE : SCREEN_STORY, completed ? SCREEN_CREDITS : SCREEN_MAP);
}

// Changes neither the record nor the completed marker. The shared question flag is lowered here,
// as it would otherwise stay up for the other Story boards.
void PlayBoard::ExitConfirmed()
{
    if (mHost)
        mHost->StopAllMusic();
    mPhase = PHASE_IDLE;
    SetExitDialog(false);
    mField.Reset();
    if (mHost)
        mHost->BeginScreenTransition(SCREEN_STORY, SCREEN_MAP);
    PointerCursor();
}

}  // namespace Garden
