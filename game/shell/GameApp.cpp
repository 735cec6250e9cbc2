// GameApp: construction, start-up, the first screen, the per-update work,
// focus, the error exit and teardown.
#include "game/shell/GameApp.h"

#include "app/MessageBoxRoute.h"
#include "core/Common.h"
#include "game/shell/BoardIntro.h"
#include "game/shell/BoardLoading.h"
#include "game/shell/BoardMap.h"
#include "game/shell/BoardMenu.h"
#include "game/shell/BoardStat.h"
#include "game/shell/BoardTitres.h"
#include "game/shell/GameProbe.h"
#include "game/boards/PlayBoard.h"
#include "graphics/Image.h"
#include "sound/MusicInterface.h"
#include "sound/SoundManager.h"
#include "widgets/WidgetManager.h"
#include "VellamorVersion.h"

#include <atomic>

namespace Garden {

namespace {

// The first fatal error owns the boxes; any later one (from another thread)
// waits for the process to end.
std::atomic<bool> gExiting{false};

}  // namespace

void ShowErrorAndExit(std::string text, bool exitAfter)
{
    if (exitAfter && gExiting.exchange(true)) {
        for (;;)
            Sleep(INFINITE);
    }
    Kite::KiteMessageBox(nullptr, text.c_str(), "Error", MB_ICONSTOP);
    if (!exitAfter)
        return;
    Kite::KiteMessageBox(nullptr, "Please reinstall or download game again", "Information", MB_OK);
    // Other threads may be mid-frame or mid-load: nothing of the process runs
    // again (no static destructors, no atexit handlers racing the main thread).
    // Player files never stay half-written, since every save replaces its file
    // in one step. A desktop mode changed for full screen is put back first.
    if (Kite::gKiteApp)
        Kite::gKiteApp->RestoreDesktopMode();
    TerminateProcess(GetCurrentProcess(), 0);
    for (;;)
        Sleep(INFINITE);
}

GameApp::GameApp()
{
    mProdName = "Vellamor ";
    mProductVersion = VELLAMOR_VERSION_TEXT;  // the project's version, as in the version resource
    mTitle = mProdName + mProductVersion;
    mRegKey = "Kestrovan\\Vellamor";
    mNumLoadingThreadTasks = 0;
    mCompletedLoadingThreadTasks = 0;
    mWidth = 640;
    mHeight = 480;

    mIsWindowed = true;
    mAutoEnable3D = true;
    mTest3D = true;
    // No window exists yet: this only records the wish; the settings may
    // change it before the cursor is first shown.
    mCustomCursorsEnabled = true;

    mMusicVolume = 0.75;
    mSfxVolume = 0.7;
    Kite::MkDir("data");
}

GameApp::~GameApp()
{
    // The loading thread may still be filling a board (a shutdown during a load).
    WaitForLoadingThread();
    // Boards drawing with a menu's pictures go before that menu.
    FlushDeferredDeletes();
    // The statistics screen gives the focus back to its board as it goes.
    Kite::Widget* statistics = mBoardStat;
    mBoardStat = nullptr;
    RetireBoard(statistics, false);
    Kite::Widget* boards[] = {mBoardIntro, mBoardMap,   mBoardTitres,  mOldMenu,
                              mBoardMenu,  mBoardStory, mBoardSurvive, mBoardLoading};
    mBoardIntro = nullptr;
    mBoardTitres = nullptr;
    mBoardStory = nullptr;
    mBoardSurvive = nullptr;
    mBoardMap = nullptr;
    mOldMenu = nullptr;
    mBoardMenu = nullptr;
    mBoardLoading = nullptr;
    for (Kite::Widget* board : boards)
        RetireBoard(board, false);
    mCurrentBoard = nullptr;
    for (int i = 0; i < Kite::NUM_CURSORS; ++i) {
        if (mCursorImages[i] == mCursorImage)
            mCursorImages[i] = nullptr;
    }
    delete mCursorImage;
    mCursorImage = nullptr;
    if (mSoundManager)
        mSoundManager->ReleaseSounds();
}

void GameApp::Init()
{
    mIsWindowed = true;
    mProbe = GameProbe::Start(*this, ProbeSwitches::FromEnvironment());
    Initialize(true);
    mCustomCursors = mCustomCursorsEnabled;

    mCursorImage = KiteAppBase::GetImage("images/menu_cursor");
    if (!mCursorImage) {
        Popup("There was an error loading the file: images/menu_cursor");
        return;
    }
    for (int cursor :
         {Kite::CURSOR_POINTER, Kite::CURSOR_DRAGGING, Kite::CURSOR_HAND, Kite::CURSOR_CIRCLE_SLASH, Kite::CURSOR_TEXT})
        KiteAppBase::SetCursorImage(cursor, mCursorImage);

    LoadStartSounds();
    ShowFirstScreen();
}

void GameApp::ShowFirstScreen()
{
    int screenMode = 1;
    const bool read = ReadRegistryInteger("ScreenMode", screenMode);
    if (!(read && screenMode == 0 && mIsWindowed))
        SwitchScreenMode(false);
    SaveSettings();
    LoadScores();

    mBoardIntro = new BoardIntro(*this);
    PlaceBoard(mBoardIntro);
    mNumLoadingThreadTasks = 14;
    mCompletedLoadingThreadTasks = 0;
    if (!mBoardIntro->LoadImages())
        return;
    ShowBoard(mBoardIntro);
}

void GameApp::Popup(const std::string& text)
{
    ::Garden::ShowErrorAndExit(text, true);
}

void GameApp::ShowErrorAndExit(const std::string& text, bool exitAfter)
{
    ::Garden::ShowErrorAndExit(text, exitAfter);
}

void GameApp::GotFocus()
{
    if (mCurrentBoard)
        mCurrentBoard->GotFocus();
    if (!IsPlayBoardCurrent() && mMusicInterface)
        mMusicInterface->ResumeAllMusic();
}

void GameApp::LostFocus()
{
    if (mCurrentBoard)
        mCurrentBoard->LostFocus();
    if (mMusicInterface)
        mMusicInterface->PauseAllMusic();
}

bool GameApp::DebugKeyDown(int)
{
    return false;
}

bool GameApp::UpdateWidgets()
{
    // A statistics screen that closed itself in the last update goes now.
    if (mBoardStat != nullptr && mBoardStat->mWidgetManager == nullptr) {
        delete mBoardStat;
        mBoardStat = nullptr;
    }
    const bool updated = KiteAppBase::UpdateWidgets();
    // The statistics and score screens save the tables themselves; the user
    // manager's own list saves happen inside the profile manager.
    TellOfFailingSaves();
    if (mProbe)
        mProbe->AfterUpdate();
    return updated;
}

bool GameApp::WriteRegistryValue(const std::string& valueName, DWORD type, const void* data, DWORD length)
{
    if (mProbe)
        mProbe->NoteRegistryWrite(valueName, type, data, length);
    return KiteAppBase::WriteRegistryValue(valueName, type, data, length);
}

bool GameApp::EraseRegistryValue(const std::string& valueName)
{
    if (mProbe)
        mProbe->NoteRegistryErase(valueName);
    return KiteAppBase::EraseRegistryValue(valueName);
}

}  // namespace Garden
