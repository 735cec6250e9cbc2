// GameApp: the screen machine. A switch prepares on the main thread (boards
// made, loading board up, counters set, loading thread restarted), loads in
// the loading thread, and enters on the main thread once loading finished.
#include "game/shell/GameApp.h"

#include "core/MTRand.h"
#include "game/boards/PlayBoard.h"
#include "game/play/SoundIds.h"
#include "game/shell/BoardIntro.h"
#include "game/shell/BoardLoading.h"
#include "game/shell/BoardMap.h"
#include "game/shell/BoardMenu.h"
#include "game/shell/BoardTitres.h"
#include "sound/MusicInterface.h"
#include "widgets/WidgetManager.h"

namespace Garden {

namespace {

// Moves the application between menu, map, levels, opening page and credits by means of
// mPrevScreen and mNextScreen. Three switches read mNextScreen in turn: BeginScreenTransition,
// LoadingThreadProc and LoadingThreadCompleted, so a new screen needs a case in each. The board
// pointers carry the work from one step to the next, and the task counters tell WaitForMenuData
// when the menu's data is there. The map and the credits are built on a menu, which is why a
// replaced menu waits in mOldMenu until the new screen is entered.
const int kMenuWaitMs = 500;
const int kMenuWaits = 6;

}  // namespace

// ---- Common steps ----

void GameApp::PlaceBoard(Kite::Widget* board)
{
    board->Resize(0, 0, mWidth, mHeight);
}

// Expects a board already sized by PlaceBoard. It also becomes mCurrentBoard, which
// IsPlayBoardCurrent and GameProbe consult.
void GameApp::ShowBoard(Kite::Widget* board)
{
    mWidgetManager->AddWidget(board);
    mWidgetManager->SetFocus(board);
    mCurrentBoard = board;
}

// Loads its pictures right here rather than in the loading thread, so the board can be drawn
// before that thread has done anything.
void GameApp::PutUpLoadingBoard()
{
    DropBoard(mBoardLoading);
    mBoardLoading = new BoardLoading(*this);
    PlaceBoard(mBoardLoading);
    mBoardLoading->LoadImages();
    ShowBoard(mBoardLoading);
}

void GameApp::RestartLoadingThread()
{
    // The flags still hold the outcome of the previous run, so all three are cleared before the
    // new one starts. Callers must have their boards and counters ready by now, since
    // LoadingThreadProc uses the boards as soon as it runs.
    mLoadingThreadStarted = false;
    mLoadingThreadCompleted = false;
    mLoadingCompletionHandled = false;
    StartResourceLoading();
}

// Takes a board out of the widget manager before deleting it, so the manager does not keep a
// pointer to freed memory. With deferred set, the deletion is left to SafeDeleteWidget instead of
// happening at once. A null board is ignored.
void GameApp::RetireBoard(Kite::Widget* board, bool deferred)
{
    if (!board)
        return;
    // Otherwise mCurrentBoard would go on pointing at a deleted board.
    if (mCurrentBoard == board)
        mCurrentBoard = nullptr;
    mWidgetManager->RemoveWidget(board);
    if (deferred)
        SafeDeleteWidget(board);
    else
        delete board;
}

// Blocks its caller until the completed count reaches the expected one. The sleep comes before the
// first check, so even a finished load costs one wait.
void GameApp::WaitForMenuData()
{
    for (int waits = 1;; ++waits) {
        SleepMs(kMenuWaitMs);
        if (mCompletedLoadingThreadTasks >= mNumLoadingThreadTasks)
            break;
        // Six waits of 500 ms: after about 3 seconds without the full count it gives up, leaving
        // the counters as they are.
        if (waits >= kMenuWaits) {
            Popup("Failed to load Menu data.\nApplication will be trminated.\nPlease donwload & install game again.");
            return;
        }
    }
    mNumLoadingThreadTasks = 0;
    mCompletedLoadingThreadTasks = 0;
}

void GameApp::StartMenuMusic(bool stopFirst)
{
    // A menu track already playing is left alone, so it does not start over when the player moves
    // between menu and map.
    if (!mMusicInterface || mMusicInterface->IsPlaying(MUSIC_MENU))
        return;
    // Reached only when the menu track is silent, so this stops just the other tracks.
    if (stopFirst)
        mMusicInterface->StopAllMusic();
    mMusicInterface->PlayMusic(MUSIC_MENU, 0, false);
}

bool GameApp::IsPlayBoardCurrent() const
{
    // The null test is needed: with no current board and no story board, comparing the two null
    // pointers would give true.
    return mCurrentBoard != nullptr && (mCurrentBoard == static_cast<Kite::Widget*>(mBoardStory) ||
                                        mCurrentBoard == static_cast<Kite::Widget*>(mBoardSurvive));
}

// ---- The switch ----

void GameApp::BeginScreenTransition(int previousScreen, int nextScreen)
{
    // The ids are stored before the preparation starts because the loading thread and the
    // completion step read them later; they have to stay unchanged until then.
    mPrevScreen = previousScreen;
    mNextScreen = nextScreen;
    BeginScreenTransition();
}

void GameApp::BeginScreenTransition()
{
    switch (mNextScreen) {
    case SCREEN_MENU:
        PrepareMenu();
        break;
    case SCREEN_STORY_LEVEL:
        PreparePlay(false);
        break;
    case SCREEN_SURVIVE_LEVEL:
        PreparePlay(true);
        break;
    case SCREEN_MAP_FROM_MENU:
        PrepareMapFromMenu();
        break;
    case SCREEN_OPENING_PAGE:
        PrepareOpeningPage();
        break;
    case SCREEN_MAP_AFTER_LEVEL:
        PrepareMapAfterLevel();
        break;
    case SCREEN_CREDITS_AFTER_STORY:
        PrepareCreditsAfterStory();
        break;
    default:
        break;  // no screen has this id
    }
}

// Works on the boards the Prepare step made and skips those that are null. The level or garden to
// load comes from the current profile's record, read here and not when the switch was asked for.
void GameApp::LoadingThreadProc()
{
    switch (mNextScreen) {
    case SCREEN_MENU:
        // Coming back from the map, PrepareMenu kept the existing menu, so there are no pictures
        // to load again.
        if (mPrevScreen != SCREEN_MAP_FROM_MENU && mBoardMenu)
            mBoardMenu->LoadImages();
        break;
    case SCREEN_STORY_LEVEL:
        if (mBoardStory)
            mBoardStory->StartLevel(mProfileManager.GetRecord().storyLevel);
        break;
    case SCREEN_SURVIVE_LEVEL:
        if (mBoardSurvive)
            mBoardSurvive->StartLevel(mProfileManager.GetRecord().surviveGarden);
        break;
    case SCREEN_MAP_FROM_MENU:
        // Every mode except Survive gives true, so StoryWon opens the map in the same way as
        // Story.
        if (mBoardMap)
            mBoardMap->Init(mMapMode != MapModes::Survive);
        break;
    case SCREEN_OPENING_PAGE:
        if (mBoardTitres)
            mBoardTitres->Start(true);
        break;
    case SCREEN_MAP_AFTER_LEVEL:
        if (mPrevScreen != SCREEN_MAP_FROM_MENU && mBoardMenu)
            mBoardMenu->LoadImages();
        // The menu's pictures are loaded first because the map draws with them.
        if (mBoardMap)
            mBoardMap->Init(mMapMode != MapModes::Survive);
        break;
    case SCREEN_CREDITS_AFTER_STORY:
        if (mPrevScreen != SCREEN_OPENING_PAGE && mBoardMenu)
            mBoardMenu->LoadImages();
        if (mBoardTitres)
            mBoardTitres->Start(false);
        break;
    default:
        break;
    }
}

void GameApp::LoadingThreadCompleted()
{
    KiteAppBase::LoadingThreadCompleted();
    switch (mNextScreen) {
    case SCREEN_MENU:
        // At start-up the intro's click enters the menu.
        if (mPrevScreen != SCREEN_NONE)
            EnterMenu();
        break;
    case SCREEN_STORY_LEVEL:
        EnterPlay(false);
        break;
    case SCREEN_SURVIVE_LEVEL:
        EnterPlay(true);
        break;
    case SCREEN_MAP_FROM_MENU:
        EnterMapFromMenu();
        break;
    case SCREEN_OPENING_PAGE:
        EnterOpeningPage();
        break;
    case SCREEN_MAP_AFTER_LEVEL:
        EnterMapAfterLevel();
        break;
    case SCREEN_CREDITS_AFTER_STORY:
        EnterCreditsAfterStory();
        break;
    default:
        break;
    }
}

// ---- Menu ----

void GameApp::PrepareMenu()
{
    if (mPrevScreen == SCREEN_MAP_FROM_MENU && mBoardMenu) {
        // Back from the map: the menu it was shown over comes back as it is.
        RestartLoadingThread();
        return;
    }
    if (mPrevScreen == SCREEN_STORY_LEVEL || mPrevScreen == SCREEN_SURVIVE_LEVEL)
        PutUpLoadingBoard();
    // A menu still up (under a screen opened from it) stays while the new one
    // loads; entering the new menu drops it.
    DropBoard(mOldMenu);
    mOldMenu = mBoardMenu;
    mBoardMenu = new BoardMenu(*this);
    PlaceBoard(mBoardMenu);
    // WaitForMenuData waits for the completed count to reach this number.
    mNumLoadingThreadTasks = kMenuLoadSteps;
    mCompletedLoadingThreadTasks = 0;
    RestartLoadingThread();
}

void GameApp::EnterMenu()
{
    if (mBoardMenu)
        mBoardMenu->mBusy = false;
    // The menu was kept while the map was up, so it only needs the focus back; there is nothing to
    // wait for and no widget to add.
    if (mPrevScreen == SCREEN_MAP_FROM_MENU) {
        DropBoard(mBoardMap);
        if (mBoardMenu) {
            mWidgetManager->SetFocus(mBoardMenu);
            mCurrentBoard = mBoardMenu;
        }
        return;
    }
    WaitForMenuData();
    if (mShutdownRequested || !mBoardMenu)
        return;
    mWidgetManager->AddWidget(mBoardMenu);
    // The screen being left decides what goes, even when the switch below
    // rewrites the screen ids.
    const int leaving = mPrevScreen;
    // After a won story the menu is added but not made current, and a second switch to the opening
    // page starts at once. For example, leaving a story level with StoryWon, the ids become
    // SCREEN_MENU and SCREEN_OPENING_PAGE, while leaving still says SCREEN_STORY_LEVEL and gets
    // the story board dropped below.
    if (mMapMode == MapModes::StoryWon) {
        mNextScreen = SCREEN_OPENING_PAGE;
        mPrevScreen = SCREEN_MENU;
        BeginScreenTransition();
    } else {
        mWidgetManager->SetFocus(mBoardMenu);
        mCurrentBoard = mBoardMenu;
    }
    switch (leaving) {
    case SCREEN_NONE:
        DropBoard(mBoardIntro);
        break;
    case SCREEN_STORY_LEVEL:
        DropBoard(mBoardStory);
        // Replaces StoryWon too, so the next entry to the menu does not turn off to the opening
        // page again.
        mMapMode = MapModes::Story;
        DropBoard(mBoardLoading);
        break;
    case SCREEN_SURVIVE_LEVEL:
        DropBoard(mBoardSurvive);
        mMapMode = MapModes::Survive;
        DropBoard(mBoardLoading);
        break;
    case SCREEN_OPENING_PAGE:
        // The credits have ended: their board goes before the menu whose
        // pictures it drew with.
        DropBoard(mBoardTitres);
        break;
    default:
        break;
    }
    DropBoard(mOldMenu);
    StartMenuMusic(true);
}

// ---- Story and Survive levels ----

void GameApp::PreparePlay(bool survive)
{
    // Goes up before the play boards are dropped, so something is on the screen when a level
    // follows a level.
    PutUpLoadingBoard();
    DropBoard(mBoardStory);
    DropBoard(mBoardSurvive);
    PlayBoard* board;
    if (survive)
        board = mBoardSurvive = new BoardSurvive(this);
    else
        board = mBoardStory = new BoardStory(this);
    PlaceBoard(board);
    mNumLoadingThreadTasks = kLevelLoadSteps;
    mCompletedLoadingThreadTasks = 0;
    RestartLoadingThread();
    StopAllMusic();
}

void GameApp::EnterPlay(bool survive)
{
    PlayBoard* board = survive ? static_cast<PlayBoard*>(mBoardSurvive) : static_cast<PlayBoard*>(mBoardStory);
    if (mShutdownRequested || !board)
        return;
    mNumLoadingThreadTasks = kLevelLoadSteps;
    mCompletedLoadingThreadTasks = 0;
    // The level is shown before the loading board and the menu boards go, so the window is not
    // left without a board.
    ShowBoard(board);
    // The map draws with the menu's pictures: both go together.
    DropBoard(mBoardLoading);
    DropBoard(mBoardMap);
    DropBoard(mBoardMenu);
    DropBoard(mOldMenu);
    StopAllMusic();
    // The remainder is an offset from the first level track. With a count of 3, a draw of 7 gives
    // 7 % 3 = 1, the track loaded from harmonic.ogg. The tracks must therefore have consecutive
    // ids.
    PlayMusic(MUSIC_LEVEL_FIRST + Kite::Rand() % MUSIC_LEVEL_COUNT, 0, true);
}

// ---- Map ----

void GameApp::PrepareMapFromMenu()
{
    // The map keeps to the menu it is built on, so without a menu no map is made and no loading
    // starts.
    if (!mBoardMenu)
        return;
    DropBoard(mBoardMap);
    mBoardMap = new BoardMap(*this, *mBoardMenu);
    PlaceBoard(mBoardMap);
    mNumLoadingThreadTasks = 0;
    mCompletedLoadingThreadTasks = 0;
    RestartLoadingThread();
}

void GameApp::EnterMapFromMenu()
{
    if (mShutdownRequested || !mBoardMap)
        return;
    mNumLoadingThreadTasks = kLevelLoadSteps;
    mCompletedLoadingThreadTasks = 0;
    ShowBoard(mBoardMap);
    // When the map follows the opening page, that page goes only after the map is shown.
    if (mPrevScreen == SCREEN_OPENING_PAGE)
        DropBoard(mBoardTitres);
}

void GameApp::PrepareMapAfterLevel()
{
    PutUpLoadingBoard();
    // Has to come before the next assignment, which would otherwise lose the pointer to a menu
    // still waiting here.
    DropBoard(mOldMenu);
    // Setting the old menu aside instead of deleting it keeps it alive for the old map, which is
    // dropped a few lines below.
    mOldMenu = mBoardMenu;
    mBoardMenu = new BoardMenu(*this);
    PlaceBoard(mBoardMenu);
    DropBoard(mBoardMap);
    mBoardMap = new BoardMap(*this, *mBoardMenu);
    PlaceBoard(mBoardMap);
    mNumLoadingThreadTasks = kLevelLoadSteps;
    mCompletedLoadingThreadTasks = 0;
    RestartLoadingThread();
}

void GameApp::EnterMapAfterLevel()
{
    WaitForMenuData();
    if (mShutdownRequested || !mBoardMenu || !mBoardMap)
        return;
    // The menu is added first and the map after it, so the map ends up with the focus and as
    // mCurrentBoard.
    mWidgetManager->AddWidget(mBoardMenu);
    mWidgetManager->SetFocus(mBoardMenu);
    ShowBoard(mBoardMap);
    if (mPrevScreen == SCREEN_STORY_LEVEL || mPrevScreen == SCREEN_SURVIVE_LEVEL) {
        DropBoard(mBoardStory);
        DropBoard(mBoardSurvive);
        DropBoard(mBoardLoading);
    }
    DropBoard(mOldMenu);
    // Unlike EnterMenu, this leaves other tracks playing when it starts the menu's.
    StartMenuMusic(false);
}

// ---- Opening page, ending page and credits ----

void GameApp::PrepareOpeningPage()
{
    // BoardTitres takes a reference to the menu, so there must be one. When EnterMenu turns off to
    // this page, the new menu has just been added.
    if (!mBoardMenu)
        return;
    DropBoard(mBoardTitres);
    mBoardTitres = new BoardTitres(*this, *mBoardMenu);
    PlaceBoard(mBoardTitres);
    mNumLoadingThreadTasks = 0;
    mCompletedLoadingThreadTasks = 0;
    RestartLoadingThread();
}

void GameApp::EnterOpeningPage()
{
    if (mShutdownRequested || !mBoardTitres)
        return;
    mNumLoadingThreadTasks = kLevelLoadSteps;
    mCompletedLoadingThreadTasks = 0;
    // The menu stays beneath the page.
    ShowBoard(mBoardTitres);
}

void GameApp::PrepareCreditsAfterStory()
{
    PutUpLoadingBoard();
    DropBoard(mBoardTitres);
    DropBoard(mOldMenu);
    mOldMenu = mBoardMenu;
    mBoardMenu = new BoardMenu(*this);
    PlaceBoard(mBoardMenu);
    // Comes after the new menu is made, since the credits must refer to that one and not to the
    // menu in mOldMenu.
    mBoardTitres = new BoardTitres(*this, *mBoardMenu);
    PlaceBoard(mBoardTitres);
    mNumLoadingThreadTasks = kLevelLoadSteps;
    mCompletedLoadingThreadTasks = 0;
    RestartLoadingThread();
}

void GameApp::EnterCreditsAfterStory()
{
    WaitForMenuData();
    if (mShutdownRequested || !mBoardMenu || !mBoardTitres)
        return;
    mWidgetManager->AddWidget(mBoardMenu);
    mWidgetManager->SetFocus(mBoardMenu);
    ShowBoard(mBoardTitres);
    // The level being left decides which play board goes and which map mode follows; coming from
    // another screen, neither the mode nor the loading board is touched.
    if (mPrevScreen == SCREEN_STORY_LEVEL) {
        DropBoard(mBoardStory);
        mMapMode = MapModes::Story;
        DropBoard(mBoardLoading);
    } else if (mPrevScreen == SCREEN_SURVIVE_LEVEL) {
        DropBoard(mBoardSurvive);
        mMapMode = MapModes::Survive;
        DropBoard(mBoardLoading);
    }
    DropBoard(mOldMenu);
    // Does not go through StartMenuMusic, which would leave a playing menu track alone: here the
    // music is stopped and begun anew for the credits.
    if (mMusicInterface) {
        mMusicInterface->StopAllMusic();
        mMusicInterface->PlayMusic(MUSIC_MENU, 0, false);
    }
}

}  // namespace Garden
