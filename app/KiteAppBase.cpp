#include "app/KiteAppBase.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <process.h>

#include <mmsystem.h>
#include <objbase.h>

#include "core/Common.h"
#include "core/CritSect.h"
#include "core/MTRand.h"
#include "app/MessageBoxRoute.h"
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "graphics/ImageLib.h"
#include "graphics/ImageServices.h"
#include "graphics/SysFont.h"
#include "sound/DSoundManager.h"
#include "sound/MusicInterface.h"
#include "sound/SoundInstance.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

namespace Kite {

HINSTANCE gHInstance = nullptr;
KiteAppBase* gKiteApp = nullptr;
HMODULE gDDrawDLL = nullptr;
HMODULE gDSoundDLL = nullptr;
HMODULE gVersionDLL = nullptr;

namespace {

typedef BOOL(WINAPI* GetLastInputInfoFunc)(PLASTINPUTINFO);
GetLastInputInfoFunc gGetLastInputInfo = nullptr;

const UINT kTimerId = 100;
const char kMainClass[] = "MainWindow";
const char kInvisClass[] = "InvisWindow";
const char kDirectXText[] = "This application requires DirectX to run.  You can get DirectX at "
                            "https://www.microsoft.com/en-us/download/details.aspx?id=35";

void DebugOut(const std::string& text)
{
    OutputDebugStringA(text.c_str());
}

bool AppIs3D()
{
    return gKiteApp && gKiteApp->Is3DAccelerated();
}

void AppRemoveImageTexture(MemoryImage* image)
{
    if (gKiteApp && gKiteApp->mDDInterface)
        gKiteApp->mDDInterface->RemoveImageTexture(image);
}

// The two built-in cursors, 32 x 32 monochrome, drawn as text: '#' black,
// '.' white, anything else transparent.
const char* const kHandCursor[32] = {
    "           ##                   ", "          #..#                  ", "          #..#                  ",
    "          #..#                  ", "          #..#                  ", "          #..###                ",
    "          #..#..###            ",  "          #..#..#..##          ",  "          #..#..#..#.#         ",
    "       ## #..#..#..#..#        ",  "      #..##........#..#        ",  "      #...#...........#        ",
    "       #..............#        ",  "        #.............#        ",  "        #.............#        ",
    "         #...........#         ",  "         #...........#         ",  "          #.........#          ",
    "          #.........#          ",  "           #........#          ",  "           ##########          ",
    "                                ", "                                ", "                                ",
    "                                ", "                                ", "                                ",
    "                                ", "                                ", "                                ",
    "                                ", "                                "};
const char* const kDraggingCursor[32] = {
    "                                ", "                                ", "                                ",
    "                                ", "                                ", "                                ",
    "            ## ## ##            ", "           #..#..#..##         ",  "           #..#..#..#.#        ",
    "        ## #........#.#        ",  "       #..#...........#        ",  "       #...............#       ",
    "        #..............#       ",  "         #.............#       ",  "         #.............#       ",
    "          #...........#        ",  "          #...........#        ",  "           #.........#         ",
    "           #.........#         ",  "            #........#         ",  "            ##########         ",
    "                                ", "                                ", "                                ",
    "                                ", "                                ", "                                ",
    "                                ", "                                ", "                                ",
    "                                ", "                                "};

HCURSOR MakeCursor(const char* const rows[32], int hotX, int hotY)
{
    BYTE andMask[128];
    BYTE xorMask[128];
    std::memset(andMask, 0xFF, sizeof(andMask));
    std::memset(xorMask, 0, sizeof(xorMask));
    for (int y = 0; y < 32; y++) {
        for (int x = 0; x < 32 && rows[y][x]; x++) {
            char c = rows[y][x];
            BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
            int i = y * 4 + x / 8;
            if (c == '#') {
                andMask[i] &= ~bit;
            } else if (c == '.') {
                andMask[i] &= ~bit;
                xorMask[i] |= bit;
            }
        }
    }
    return CreateCursor(gHInstance, hotX, hotY, 32, 32, andMask, xorMask);
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and destruction.

KiteAppBase::KiteAppBase()
{
    gKiteApp = this;
    mTimeLoaded = GetTickCount();
    gVersionDLL = LoadLibraryA("version.dll");
    gDDrawDLL = LoadLibraryA("ddraw.dll");
    gDSoundDLL = LoadLibraryA("dsound.dll");
    if (HMODULE user32 = GetModuleHandleA("user32.dll"))
        gGetLastInputInfo =
            reinterpret_cast<GetLastInputInfoFunc>(reinterpret_cast<void*>(GetProcAddress(user32, "GetLastInputInfo")));

    mStringProperties["DIALOG_BUTTON_OK"] = "OK";
    mStringProperties["DIALOG_BUTTON_CANCEL"] = "CANCEL";
    mStringProperties["UPDATE_CHECK_TITLE"] = "Update Check";
    mStringProperties["UPDATE_CHECK_BODY"] = "Checking if there are any updates available for this product ...";
    mStringProperties["UP_TO_DATE_TITLE"] = "Up to Date";
    mStringProperties["UP_TO_DATE_BODY"] = "There are no updates available for this product at this time.";
    mStringProperties["NEW_VERSION_TITLE"] = "New Version";
    mStringProperties["NEW_VERSION_BODY"] =
        "There is an update available for this product.  Would you like to visit the web site to download it?";

    char path[MAX_PATH + 1];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof(path));
    if (n > 0 && n < sizeof(path))
        mProductVersion = GetProductVersion(path);

    SetMemoryImageSet(&mMemoryImageSet);
    ImageServices& services = GetImageServices();
    services.mIs3DAccelerated = &AppIs3D;
    services.mRemoveImageTexture = &AppRemoveImageTexture;

    mWidgetManager = new WidgetManager(this);
}

KiteAppBase::~KiteAppBase()
{
    Shutdown();

    // Settle the stored 3D choice.
    bool askSecond = true;
    if (mIs3DChangedThisRun && mDDInterface) {
        int stored = 0;
        bool haveStored = ReadRegistryInteger("Is3D", stored);
        bool recommended = false;  // no capability tester in this build
        if (!haveStored && !recommended) {
            if (mDDInterface->m3DEnabled) {
                askSecond = false;
                int answer = KiteMessageBox(nullptr,
                                            "Hardware Acceleration was switched on during this session.\r\n"
                                            "If this resulted in slower performance, it should be switched off.\r\n"
                                            "Would you like to keep Hardware Acceleration switched on?",
                                            (mNamePrefix + " Hardware Acceleration Confirmation").c_str(),
                                            MB_YESNO | MB_ICONQUESTION);
                mDDInterface->m3DEnabled = answer == IDYES;
                if (answer == IDYES)
                    WriteRegistryInteger("Is3D", 1);
            }
        } else {
            WriteRegistryInteger("Is3D", mDDInterface->m3DEnabled ? 1 : 0);
        }
    }
    (void)askSecond;  // the second question needs a record of 3D trouble, which only the renderer keeps

    // The loading thread may still be running when Run returned at once
    // (shut down during start-up): it must finish before its objects go.
    WaitForLoadingThread();

    if (mInvisHWnd) {
        SetWindowLongPtrA(mInvisHWnd, GWLP_USERDATA, 0);
        DestroyWindow(mInvisHWnd);
        mInvisHWnd = nullptr;
    }
    delete mWidgetManager;
    mWidgetManager = nullptr;
    mMemoryImageSet.mLock = nullptr;
    GetImageServices().mDisplay = nullptr;
    delete mDDInterface;
    mDDInterface = nullptr;
    delete mMusicInterface;
    mMusicInterface = nullptr;
    delete mSoundManager;
    mSoundManager = nullptr;
    if (mHWnd) {
        SetWindowLongPtrA(mHWnd, GWLP_USERDATA, 0);
        DestroyWindow(mHWnd);
        mHWnd = nullptr;
    }
    DeleteBuiltInCursors();
    if (mMutex) {
        CloseHandle(mMutex);
        mMutex = nullptr;
    }
    if (mLoadingThread) {
        CloseHandle(mLoadingThread);
        mLoadingThread = nullptr;
    }
    if (mCursorThread) {
        CloseHandle(mCursorThread);
        mCursorThread = nullptr;
    }
    if (gDDrawDLL) {
        FreeLibrary(gDDrawDLL);
        gDDrawDLL = nullptr;
    }
    if (gDSoundDLL) {
        FreeLibrary(gDSoundDLL);
        gDSoundDLL = nullptr;
    }
    if (gVersionDLL) {
        FreeLibrary(gVersionDLL);
        gVersionDLL = nullptr;
    }
    ImageServices& services = GetImageServices();
    services.mIs3DAccelerated = nullptr;
    services.mRemoveImageTexture = nullptr;
    if (GetMemoryImageSet() == &mMemoryImageSet)
        SetMemoryImageSet(nullptr);
    if (gKiteApp == this)
        gKiteApp = nullptr;
}

// ---------------------------------------------------------------------------
// Small services.

uint32_t KiteAppBase::GetTimeMs()
{
    return timeGetTime();
}

void KiteAppBase::SleepMs(int ms)
{
    Sleep(ms > 0 ? ms : 0);
}

void KiteAppBase::PumpWindowMessages()
{
    MSG msg;
    while (!mShutdown && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

std::string KiteAppBase::GetString(const std::string& id, const std::string& defaultValue)
{
    auto it = mStringProperties.find(id);
    return it == mStringProperties.end() ? defaultValue : it->second;
}

void KiteAppBase::SetString(const std::string& id, const std::string& value)
{
    mStringProperties[id] = value;
}

bool KiteAppBase::ReadRegistryInteger(const std::string&, int&)
{
    return false;
}
bool KiteAppBase::WriteRegistryInteger(const std::string&, int)
{
    return false;
}
bool KiteAppBase::EraseRegistryValue(const std::string&)
{
    return false;
}

void KiteAppBase::ParseCommandLine()
{
    mCmdLineParsed = true;
}

std::string KiteAppBase::GetProductVersion(const std::string& path)
{
    if (!gVersionDLL)
        return std::string();
    typedef DWORD(WINAPI * SizeFunc)(LPCSTR, LPDWORD);
    typedef BOOL(WINAPI * InfoFunc)(LPCSTR, DWORD, DWORD, LPVOID);
    typedef BOOL(WINAPI * QueryFunc)(LPCVOID, LPCSTR, LPVOID*, PUINT);
    SizeFunc getSize =
        reinterpret_cast<SizeFunc>(reinterpret_cast<void*>(GetProcAddress(gVersionDLL, "GetFileVersionInfoSizeA")));
    InfoFunc getInfo =
        reinterpret_cast<InfoFunc>(reinterpret_cast<void*>(GetProcAddress(gVersionDLL, "GetFileVersionInfoA")));
    QueryFunc query =
        reinterpret_cast<QueryFunc>(reinterpret_cast<void*>(GetProcAddress(gVersionDLL, "VerQueryValueA")));
    if (!getSize || !getInfo || !query)
        return std::string();
    DWORD handle = 0;
    DWORD size = getSize(path.c_str(), &handle);
    if (size == 0)
        return std::string();
    std::string data(size, '\0');
    if (!getInfo(path.c_str(), 0, size, &data[0]))
        return std::string();
    char* value = nullptr;
    UINT length = 0;
    if (!query(data.data(), "\\StringFileInfo\\040904B0\\ProductVersion", reinterpret_cast<LPVOID*>(&value), &length) ||
        !value)
        return std::string();
    return std::string(value, length > 0 && value[length - 1] == '\0' ? length - 1 : length);
}

int KiteAppBase::MsgBox(const std::string& text, const std::string& title, int flags)
{
    BeginPopup();
    int result = KiteMessageBox(mHWnd, text.c_str(), title.c_str(), flags);
    EndPopup();
    return result;
}

void KiteAppBase::Popup(const std::string& text)
{
    BeginPopup();
    KiteMessageBox(mHWnd, text.c_str(), "FATAL ERROR", MB_APPLMODAL | MB_ICONSTOP);
    EndPopup();
}

void KiteAppBase::BeginPopup()
{
    if (!mIsPhysWindowed && mDDInterface && mDDInterface->mDirectDraw)
        mDDInterface->mDirectDraw->FlipToGDISurface();
    if (!mIsPhysWindowed)
        mPopupOpen = true;
    mSysPopupOpen = true;
}

void KiteAppBase::EndPopup()
{
    mPopupOpen = false;
    mSysPopupOpen = false;
    ResetTiming(false);
    MarkAllDirty();
}

bool KiteAppBase::KillDialog(int)
{
    return false;
}

Font* KiteAppBase::CreateSystemFont(const std::string& face, int pointSize, int charset, bool bold, bool italic,
                                    bool underline)
{
    return new SysFont(this, face, pointSize, charset, bold, italic, underline);
}

Image* KiteAppBase::GetImage(const std::string& path)
{
    ImageLib::Image* loaded = ImageLib::LoadImageFile(path, true);
    if (!loaded)
        return nullptr;
    DDImage* image = new DDImage(mDDInterface);
    image->SetBits(loaded->GetBits(), loaded->GetWidth(), loaded->GetHeight());
    delete loaded;
    return image;
}

std::string KiteAppBase::GetClipboard()
{
    std::string text;
    if (!OpenClipboard(mHWnd))
        return text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(GlobalLock(data))) {
            text = p;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void KiteAppBase::SetClipboard(const std::string& text)
{
    if (mPlayingDemo || !OpenClipboard(mHWnd))
        return;
    EmptyClipboard();
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, text.size() + 1);
    if (data) {
        std::memcpy(GlobalLock(data), text.c_str(), text.size() + 1);
        GlobalUnlock(data);
        SetClipboardData(CF_TEXT, data);
    }
    CloseClipboard();
}

bool KiteAppBase::Is3DAccelerated()
{
    return mDDInterface && mDDInterface->m3DEnabled;
}

bool KiteAppBase::LockScreenImage(Image* image)
{
    DDImage* dd = dynamic_cast<DDImage*>(image);
    return dd && dd->LockSurface();
}

void KiteAppBase::UnlockScreenImage(Image* image)
{
    if (DDImage* dd = dynamic_cast<DDImage*>(image))
        dd->UnlockSurface();
}

MusicInterface* KiteAppBase::CreateMusicInterface(HWND window)
{
    return CreateMusicPlayer(window, mNoSoundNeeded, mWantFMod);
}

void KiteAppBase::PlaySample(int id, int pan)
{
    if (!mSoundManager)
        return;
    if (SoundInstance* sound = mSoundManager->GetSoundInstance(id)) {
        sound->SetPan(pan);
        sound->Play(false, true);
    }
}

void KiteAppBase::PlaySample(int id)
{
    if (!mSoundManager)
        return;
    if (SoundInstance* sound = mSoundManager->GetSoundInstance(id))
        sound->Play(false, true);
}

void KiteAppBase::SetMusicVolume(double volume)
{
    mMusicVolume = volume;
    if (mMusicInterface)
        mMusicInterface->SetVolume(mMuteCount > 0 ? 0.0 : volume);
}

void KiteAppBase::SetSfxVolume(double volume)
{
    mSfxVolume = volume;
    if (mSoundManager)
        mSoundManager->SetVolume(mMuteCount > 0 ? 0.0 : volume);
}

void KiteAppBase::Mute(bool autoMute)
{
    mMuteCount++;
    if (autoMute)
        mAutoMuteCount++;
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

void KiteAppBase::Unmute(bool autoMute)
{
    if (mMuteCount <= 0)
        return;
    mMuteCount--;
    if (autoMute && mAutoMuteCount > 0)
        mAutoMuteCount--;
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

void KiteAppBase::SEHOccurred()
{
    SetMusicVolume(0);
    if (mHWnd)
        ShowWindow(mHWnd, SW_HIDE);
    mCrashed = true;
    ApplyCursor();
}

std::string KiteAppBase::DescribeForCrashReport()
{
    uint32_t seconds = (GetTickCount() - mTimeLoaded) / 1000;
    return "Product: " + mProdName + "\r\n" + "Version: " + mProductVersion + "\r\n" +
           "Time Loaded: " + StrFormat("%02d:%02d:%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60) +
           "\r\nFullscreen: " + (mIsWindowed ? "No" : "Yes") +
           "\r\nPrimary ThreadId: " + StrFormat("%X", static_cast<unsigned>(mPrimaryThreadId)) + "\r\n";
}

void KiteAppBase::DoExit(int code)
{
    RestoreDesktopMode();
    ExitProcess(code);
}

// ---------------------------------------------------------------------------
// Desktop-mode full screen: the other windows keep their places.

namespace {

std::map<HWND, RECT> gRememberedWindows;

BOOL CALLBACK RememberWindow(HWND hwnd, LPARAM)
{
    if (IsWindowVisible(hwnd) && !IsIconic(hwnd) && gRememberedWindows.find(hwnd) == gRememberedWindows.end()) {
        RECT rc;
        if (GetWindowRect(hwnd, &rc))
            gRememberedWindows[hwnd] = rc;
    }
    return TRUE;
}

}  // namespace

void KiteAppBase::RememberWindowRects()
{
    EnumWindows(&RememberWindow, 0);
}

void KiteAppBase::RestoreWindowRects()
{
    for (const auto& entry : gRememberedWindows) {
        const RECT& rc = entry.second;
        MoveWindow(entry.first, rc.left, rc.top, std::abs(rc.right - rc.left), std::abs(rc.bottom - rc.top), TRUE);
    }
    gRememberedWindows.clear();
}

bool KiteAppBase::ChangeDesktopMode()
{
    RememberWindowRects();
    DEVMODEA current;
    std::memset(&current, 0, sizeof(current));
    current.dmSize = sizeof(current);
    if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &current))
        return false;
    const bool goodDepth = current.dmBitsPerPel == 16 || current.dmBitsPerPel == 32;
    if (static_cast<int>(current.dmPelsWidth) == mWidth && static_cast<int>(current.dmPelsHeight) == mHeight &&
        goodDepth)
        return true;
    DEVMODEA wanted = current;
    wanted.dmPelsWidth = mWidth;
    wanted.dmPelsHeight = mHeight;
    if (!goodDepth)
        wanted.dmBitsPerPel = 16;
    wanted.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    if (ChangeDisplaySettingsA(&wanted, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL)
        return false;
    mDesktopModeChanged = true;
    return true;
}

void KiteAppBase::RestoreDesktopMode()
{
    if (!mDesktopModeChanged)
        return;
    RememberWindowRects();
    ChangeDisplaySettingsA(nullptr, 0);
    RestoreWindowRects();
    mDesktopModeChanged = false;
}

// ---------------------------------------------------------------------------
// Start-up, run and shutdown.

void KiteAppBase::Initialize(bool startWindowed)
{
    mPrimaryThreadId = GetCurrentThreadId();
    if (mShutdown)
        return;

    if (!gDDrawDLL || !gDSoundDLL) {
        KiteMessageBox(nullptr, kDirectXText, "You need DirectX", MB_OK | MB_ICONSTOP);
        DoExit(0);
        return;
    }

    if (!mCmdLineParsed)
        ParseCommandLine();

    if (mIsScreenSaver)
        mOnlyAllowOneCopyToRun = false;
    if (mOnlyAllowOneCopyToRun) {
        mNotifyGameMessage = RegisterWindowMessageA(("Notify" + mProdName).c_str());
        mMutex = CreateMutexA(nullptr, TRUE, (mProdName + "Mutex").c_str());
        if (mMutex && GetLastError() == ERROR_ALREADY_EXISTS) {
            if (mNotifyGameMessage)
                PostMessageA(HWND_BROADCAST, mNotifyGameMessage, 0, 0);
            DoExit(0);
            return;
        }
    }

    if (!gHInstance)
        gHInstance = GetModuleHandleA(nullptr);

    // The working folder becomes the executable's folder.
    std::vector<char> path(32768);
    DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size()) {
        KiteMessageBox(nullptr, "The program's own path could not be read.", "FATAL ERROR", MB_OK | MB_ICONSTOP);
        DoExit(1);
        return;
    }
    std::string exePath(path.data(), length);
    size_t cut = exePath.find_last_of("\\/");
    std::string folder = cut == std::string::npos ? std::string() : exePath.substr(0, cut);
    if (!folder.empty() && !ChangeDirHook(folder.c_str()))
        SetCurrentDirectoryA(folder.c_str());

    mRunSeed = GetTickCount();
    SRand(mRunSeed);

    InitPropertiesHook();
    srand(GetTickCount());
    LoadSettings();

    RegisterWindowClasses();
    mInvisHWnd = CreateWindowExA(0, kInvisClass, mTitle.c_str(), 0, 0, 0, 0, 0, nullptr, nullptr, gHInstance, nullptr);
    if (mInvisHWnd)
        SetWindowLongPtrA(mInvisHWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

    CreateBuiltInCursors();
    PreDisplayHook();
    mWidgetManager->SetScreenSize(mWidth, mHeight);

    ChooseStartMode(mIsWindowed, mFullScreenWindow, mWidth, mHeight, GetSystemMetrics(SM_CXSCREEN),
                    GetSystemMetrics(SM_CYSCREEN), startWindowed);
    if (mFullScreenWindow && !ChangeDesktopMode()) {
        // The desktop keeps its mode: full screen goes through the display.
        mFullScreenWindow = false;
        mIsWindowed = false;
    }

    CreateMainWindow();
    if (mShutdown)
        return;

    if (!mSoundManager)
        mSoundManager = new DSoundManager(mNoSoundNeeded ? nullptr : mHWnd, mWantFMod);
    SetSfxVolume(mSfxVolume);
    mMusicInterface = CreateMusicInterface(mInvisHWnd);
    SetMusicVolume(mMusicVolume);

    if (mIsScreenSaver)
        SetCursor(CURSOR_NONE);

    InitHook();
    mInitialized = true;
}

void KiteAppBase::Shutdown()
{
    if (mPrimaryThreadId != 0 && GetCurrentThreadId() != mPrimaryThreadId) {
        mShutdownRequested = true;
        return;
    }
    if (mShutdown)
        return;
    mExitToTop = true;
    mShutdown = true;
    ShutdownHook();

    if (mPlayingDemo) {
        SetMusicVolume(mSavedMusicVolume);
        SetSfxVolume(mSavedSfxVolume);
    }
    while (mCursorThreadRunning)
        Sleep(10);
    if (mMusicInterface)
        mMusicInterface->StopAllMusic();
    if (!mIsPhysWindowed && mDDInterface && mDDInterface->mDirectDraw)
        mDDInterface->mDirectDraw->RestoreDisplayMode();
    if (mHWnd)
        ShowWindow(mHWnd, SW_HIDE);
    RestoreDesktopMode();
    if (mSettingsLoaded)
        SaveSettings();
}

void KiteAppBase::Run()
{
    if (mShutdown) {
        // Shut down during start-up: loading may already run against the
        // application's parts, which go once Run has returned.
        WaitForLoadingThread();
        return;
    }
    StartCursorTracking();
    if (mAutoStartLoadingThread)
        StartResourceLoading();
    ShowWindow(mHWnd, SW_SHOWNORMAL);
    SetFocus(mHWnd);
    timeBeginPeriod(1);
    mRunStartTime = GetTimeMs();
    mLastInputTime = mRunStartTime;
    mLastTimerTick = mRunStartTime;
    mRunning = true;
    RunMainLoop();

    mUpdateAppDepth = 0;
    FlushDeferredDeletes();
    mRunning = false;
    WaitForLoadingThread();

    uint32_t seconds = GetTimeMs() - mRunStartTime;
    DebugOut(StrFormat("Seconds       = %g\r\n", seconds / 1000.0));
    DebugOut(StrFormat("Sleep Count   = %d\r\n", mSleepCount));
    DebugOut(StrFormat("Update Count  = %d\r\n", mUpdateCount));
    DebugOut(StrFormat("Draw Count    = %d\r\n", mDrawCount));
    DebugOut(StrFormat("Draw Time     = %d\r\n", mDrawTime));
    DebugOut(StrFormat("Screen Blt    = %d\r\n", mPresentTime));
    if (mDrawTime + mPresentTime > 0)
        DebugOut(StrFormat("Avg FPS       = %d\r\n", mDrawCount * 1000 / (mDrawTime + mPresentTime)));
    timeEndPeriod(1);
    PreTerminate();
    SaveSettings();
}

// ---------------------------------------------------------------------------
// Main loop and timing.

bool KiteAppBase::RunMainLoop()
{
    if (mShutdown)
        return false;
    while (!mShutdown) {
        if (mExitToTop)
            mExitToTop = false;
        StepUntilUpdate();
    }
    return true;
}

bool KiteAppBase::StepUntilUpdate()
{
    bool updated = false;
    while (!updated) {
        if (!LoopStep(&updated))
            return false;
    }
    return true;
}

bool KiteAppBase::LoopStep(bool* updated)
{
    if (updated)
        *updated = false;
    if (mExitToTop)
        return false;
    if (mUpdateAppState == 3)
        mUpdateAppState = 0;
    mUpdateAppDepth++;

    if (mUpdateAppState == 0) {
        PumpWindowMessages();
        if (!HandleQueuedMessage(true))
            mUpdateAppState = 1;
    } else if (mStepMode == 0) {
        int before = mUpdateCount;
        TimedStep(true);
        if (updated && mUpdateCount != before)
            *updated = true;
    } else if (mStepMode == 2) {
        SleepMs(mFrameTime);
        mUpdateAppState = 3;
    } else {
        mStepMode = 2;
        TryUpdate();
        UpdateFraction(1.0f);
        DrawFrame();
    }

    mUpdateAppDepth--;
    return true;
}

void KiteAppBase::AccumulateElapsed()
{
    uint32_t now = GetTimeMs();
    if (mLastAccumulateTime != 0) {
        uint32_t d = now - mLastAccumulateTime;
        mAccumulatedTime = std::min(mAccumulatedTime + d, 200.0);
        if (mCatchUpHoldOff > 0) {
            mCatchUpHoldOff -= static_cast<int>(d);
            if (mCatchUpHoldOff < 1)
                mCatchUpHoldOff = 0;
        }
    }
    mLastAccumulateTime = now;
}

void KiteAppBase::ResetTiming(bool holdOffCatchUp)
{
    mLastAccumulateTime = GetTimeMs();
    mAccumulatedTime = 0;
    if (holdOffCatchUp)
        mCatchUpHoldOff = 1000;
}

bool KiteAppBase::TimedStep(bool allowSleep)
{
    if (mShutdownRequested && !mShutdown)
        Shutdown();
    if (mStopSoundsRequested.exchange(false) && mSoundManager)
        mSoundManager->StopAllSounds();
    if (mCursorApplyPending.exchange(false))
        ApplyCursor();

    const bool vsyncPacing = !mPlayingDemo && mVSyncUpdates && !mNothingDrawn && !mVSyncBroken &&
                             (!mIsPhysWindowed || (mWaitForVSync && !mSoftVSync));
    double frameTime;
    double fraction;
    if (mVSyncUpdates) {
        frameTime = (1000.0 / mSyncRefreshRate) / mUpdateMultiplier;
        fraction = 1000.0 / (static_cast<double>(mFrameTime) * mSyncRefreshRate);
    } else {
        frameTime = mFrameTime / mUpdateMultiplier;
        fraction = 1.0;
    }

    if (mPaused || !(mUpdateMultiplier > 0)) {
        // No timed updates: the step still ends, so that messages are pumped.
        mUpdateAppState = 3;
        if (!allowSleep)
            return false;
        SleepMs(mFrameTime);
        FlushDeferredDeletes();
        return true;
    }

    const uint32_t t0 = GetTimeMs();
    int slept = 0;
    if (!vsyncPacing)
        AccumulateElapsed();

    bool noUpdate = false;
    if (mUpdateAppState == 1) {
        mUpdatesSinceDraw++;
        const bool loadingDone = !mLoadingThreadStarted || mLoadingCompletionHandled;
        bool runUpdate;
        if (mUpdatesSinceDraw >= static_cast<int>(std::ceil(mUpdateMultiplier * 10)) && loadingDone)
            runUpdate = false;
        else if (vsyncPacing)
            runUpdate = !mHasPendingDraw || std::trunc(frameTime * 0.75) <= mAccumulatedTime;
        else
            runUpdate = mAccumulatedTime >= frameTime;

        if (runUpdate) {
            if (!mPlayingDemo && mUpdateMultiplier == 1.0) {
                mMeasureUpdates++;
                if (mMeasureUpdates >= (mFrameTime + 999) / mFrameTime) {
                    if (t0 - mLastMeasureTime < 801) {
                        if (++mFastRuns >= 3)
                            mVSyncBroken = true;
                    } else {
                        mFastRuns = 0;
                    }
                    mLastMeasureTime = t0;
                    mMeasureUpdates = 0;
                }
            }
            if (TryUpdate()) {
                mUpdateAppState = 2;
                mHasPendingDraw = true;
            } else {
                // An update was due but may not run now: end the step after a
                // short rest so that messages are pumped again.
                mUpdateAppState = 3;
                if (!allowSleep)
                    return false;
                SleepMs(1);
                slept += 1;
            }
        } else {
            noUpdate = true;
        }
    } else if (mUpdateAppState == 2) {
        mUpdateAppState = 3;
        mFractionAccumulator += fraction - 1.0;
        FlushDeferredDeletes();
        while (mFractionAccumulator >= 1.0) {
            mUpdatesSinceDraw++;
            if (!TryUpdate())
                break;
            FlushDeferredDeletes();
            mFractionAccumulator -= 1.0;
        }
        UpdateFraction(static_cast<float>(fraction));
        FlushDeferredDeletes();
        mAccumulatedTime -= frameTime;
        if (vsyncPacing) {
            mAccumulatedTime -= 0.2;
            if (mAccumulatedTime < 0)
                mAccumulatedTime = 0;
        }
        if (mCatchUpHoldOff > 0)
            mAccumulatedTime = 0;
    } else {
        noUpdate = true;
    }

    if (noUpdate) {
        mUpdateAppState = 3;
        mUpdatesSinceDraw = 0;
        if (mHasPendingDraw) {
            DrawFrame();
        } else {
            int rest = static_cast<int>(frameTime - mAccumulatedTime);
            if (rest > 0) {
                if (!allowSleep)
                    return false;
                mSleepCount++;
                SleepMs(rest);
                slept += rest;
            }
        }
    }

    if (mLoadingThreadRunning) {
        uint32_t t1 = GetTimeMs();
        int rest = 2 * static_cast<int>(t1 - t0 - slept) - slept;
        if (rest > 250)
            rest = 250;
        if (rest >= 0) {
            if (!allowSleep)
                return false;
            SleepMs(rest);
        }
    }

    FlushDeferredDeletes();
    return true;
}

bool KiteAppBase::TryUpdate()
{
    if (mIdleBlanked)
        return false;
    if (mLoadingThreadCompleted && !mLoadingCompletionHandled) {
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
        mLoadingCompletionHandled = true;
        mLoadingThreadRunning = false;
        LoadingThreadCompleted();
    }
    UpdateWidgets();
    return true;
}

bool KiteAppBase::UpdateWidgets()
{
    mUpdateCount++;
    bool changed = false;
    if (!mMinimized && mWidgetManager) {
        changed = mWidgetManager->UpdateFrame();
        if (changed)
            mChangedUpdateCount++;
    }
    if (mMusicInterface)
        mMusicInterface->Update();
    return changed;
}

void KiteAppBase::UpdateFraction(float fraction)
{
    if (!mVSyncUpdates || mMinimized || !mWidgetManager)
        return;
    mWidgetManager->UpdateFrameF(fraction);
}

bool KiteAppBase::DrawFrame()
{
    if (mDisplayLost) {
        PresentScreen(nullptr);
        mHasPendingDraw = false;
        mNothingDrawn = true;
        return false;
    }
    const uint32_t start = GetTimeMs();
    if (start - mLastSecondCheck >= 1000)
        mLastSecondCheck = start;  // the once-a-second idle test lives with the screen-saver mode
    if (mIdleBlanked) {
        mHasPendingDraw = false;
        mNothingDrawn = true;
        return false;
    }

    mDrawing = true;
    bool dirty = mWidgetManager && mDDInterface && mDDInterface->GetScreenImage() && mWidgetManager->DrawScreen();
    mDrawing = false;

    // The pacing time exists once a frame was drawn: the clock may stand
    // anywhere on its circle (it counts from the machine's start).
    const uint32_t now = GetTimeMs();
    if ((!dirty && now - mLastDrawTime < 1000 && !mForceRedraw) ||
        (mHasDrawnFrame && static_cast<int32_t>(now - mNextDrawAllowed.load()) < 0)) {
        mHasPendingDraw = false;
        mNothingDrawn = true;
        return false;
    }
    mNothingDrawn = false;
    mDrawCount++;
    mDrawTime += static_cast<int>(now - start);

    if (mWaitForVSync && mIsPhysWindowed && mSoftVSync && mDDInterface) {
        uint32_t since = GetTimeMs() - mLastDrawTime;
        if (since < mDDInterface->mFramePeriodMs)
            SleepMs(static_cast<int>(mDDInterface->mFramePeriodMs - since));
    }

    const uint32_t presentStart = GetTimeMs();
    mLastDrawTime = presentStart;
    PresentScreen(nullptr);
    AccumulateElapsed();
    const uint32_t presentEnd = GetTimeMs();
    mPresentTime += static_cast<int>(presentEnd - presentStart);
    mHasDrawnFrame = true;

    if (mLoadingThreadStarted && !mLoadingThreadCompleted) {
        uint32_t d = presentEnd - start;
        if (d < 16)
            d = 15;
        uint32_t next = mNextDrawAllowed + d + 35;
        if (static_cast<int32_t>(next - presentEnd) <= 0)
            next = presentEnd;
        mNextDrawAllowed = next;
    } else {
        mNextDrawAllowed = presentEnd;
    }
    mHasPendingDraw = false;
    mForceRedraw = false;
    return true;
}

void KiteAppBase::PresentScreen(const RECT* rect)
{
    if (mDrawing || mShutdown || mIdleBlanked || !mDDInterface)
        return;
    Rect r;
    if (rect)
        r = Rect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    if (mDDInterface->Redraw(rect ? &r : nullptr)) {
        if (mDisplayLost) {
            mDisplayLost = false;
            mLastRecoveryTime = 0;
        }
        mPresentCount++;
        return;
    }

    mDisplayLost = true;
    WINDOWPLACEMENT placement;
    std::memset(&placement, 0, sizeof(placement));
    placement.length = sizeof(placement);
    bool placed = mHWnd && GetWindowPlacement(mHWnd, &placement);
    const uint32_t now = GetTimeMs();
    const bool minimized =
        mMinimized || (placed && placement.showCmd == SW_SHOWMINIMIZED) || (mHWnd && IsIconic(mHWnd));
    if (minimized || !(mActive || (mIsPhysWindowed && now - mLastRecoveryTime > 1000)))
        return;
    mLastRecoveryTime = now;
    DetachScreenImage();
    DisplayReinitHook();
    FreeAllImageColorCaches();
    int result = mDDInterface->Init(mHWnd, mIsPhysWindowed);
    mSyncRefreshRate = mDDInterface->mMonitorHz;
    if (result == DDInterface::RESULT_INVALID_COLORDEPTH && mIsWindowed) {
        if (mActive) {
            SwitchScreenMode(false);
            mForceFullscreen = true;
        }
        return;
    }
    if (result == DDInterface::RESULT_3D_FAIL) {
        Set3DAcceleration(false, true);
        return;
    }
    if (result != DDInterface::RESULT_OK)
        return;
    ApplyDeferredImageOptions();
    AttachScreenImage();
    MarkAllDirty();
    mLastRecoveryTime = GetTimeMs();
    mDisplayLost = false;
    mPresentCount++;
}

void KiteAppBase::SafeDeleteWidget(Widget* widget)
{
    if (widget)
        mDeferredDeletes.push_back(std::make_pair(mUpdateAppDepth, widget));
}

void KiteAppBase::FlushDeferredDeletes()
{
    // Deleting may queue further widgets: take the due entries out first.
    std::vector<Widget*> due;
    for (auto it = mDeferredDeletes.begin(); it != mDeferredDeletes.end();) {
        if (it->first >= mUpdateAppDepth) {
            due.push_back(it->second);
            it = mDeferredDeletes.erase(it);
        } else {
            ++it;
        }
    }
    for (Widget* widget : due)
        delete widget;
}

// ---------------------------------------------------------------------------
// Images and the screen.

void KiteAppBase::AttachScreenImage()
{
    if (mWidgetManager && mDDInterface)
        mWidgetManager->SetScreenImage(mDDInterface->GetScreenImage());
}

void KiteAppBase::DetachScreenImage()
{
    if (mWidgetManager)
        mWidgetManager->SetScreenImage(nullptr);
}

void KiteAppBase::MarkAllDirty()
{
    if (mWidgetManager)
        mWidgetManager->MarkAllDirty();
    mForceRedraw = true;
}

void KiteAppBase::ApplyDeferredImageOptions()
{
    mMemoryImageSet.ForEach([](MemoryImage* image) { image->ApplyDeferredOptions(); });
}

void KiteAppBase::FreeAllImageColorCaches()
{
    mMemoryImageSet.ForEach([](MemoryImage* image) { image->FreeColorCaches(); });
}

void KiteAppBase::FreeAllImageDerivedData()
{
    mMemoryImageSet.ForEach([](MemoryImage* image) { image->FreeAllDerived(); });
}

// ---------------------------------------------------------------------------
// Window creation, screen modes and 3D.

void KiteAppBase::RegisterWindowClasses()
{
    WNDCLASSA wc;
    std::memset(&wc, 0, sizeof(wc));
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &KiteAppBase::WindowProc;
    wc.hInstance = gHInstance;
    wc.hIcon = LoadIconA(gHInstance, "IDI_MAIN_ICON");
    wc.hCursor = nullptr;
    wc.lpszClassName = kMainClass;
    RegisterClassA(&wc);

    std::memset(&wc, 0, sizeof(wc));
    wc.lpfnWndProc = &KiteAppBase::WindowProc;
    wc.hInstance = gHInstance;
    wc.lpszClassName = kInvisClass;
    RegisterClassA(&wc);
}

void KiteAppBase::ChooseStartMode(bool& windowed, bool& desktopFullScreen, int width, int height, int screenWidth,
                                  int screenHeight, bool startWindowed)
{
    // A window as large as the screen in either direction would not fit.
    if (windowed && !desktopFullScreen && (width >= screenWidth || height >= screenHeight))
        windowed = false;
    if (startWindowed) {
        desktopFullScreen = false;
        windowed = true;
    }
}

RECT KiteAppBase::ComputeWindowPlacement(const RECT& work, int outerWidth, int outerHeight, int preferredX,
                                         int preferredY)
{
    int x, y;
    if (preferredX == -1) {
        x = work.left + (work.right - work.left - outerWidth) / 2;
        y = work.top + static_cast<int>((work.bottom - work.top - outerHeight) * 0.382);
    } else {
        x = std::max(static_cast<int>(preferredX), static_cast<int>(work.left + 4));
        y = std::max(static_cast<int>(preferredY), static_cast<int>(work.top + 4));
        if (x + outerWidth >= work.right - 4)
            x = work.right - 4 - outerWidth;
        if (y + outerHeight >= work.bottom - 4)
            y = work.bottom - 4 - outerHeight;
    }
    RECT rc = {x, y, x + outerWidth, y + outerHeight};
    return rc;
}

void KiteAppBase::CreateMainWindow()
{
    if (mHWnd) {
        SetWindowLongPtrA(mHWnd, GWLP_USERDATA, 0);
        HWND old = mHWnd;
        mHWnd = nullptr;
        DestroyWindow(old);
        DetachScreenImage();
    }

    if ((!mIsWindowed || mFullScreenWindow) && !mPlayingDemo) {
        mHWnd = CreateWindowExA(WS_EX_TOPMOST, kMainClass, mTitle.c_str(), WS_POPUP | WS_VISIBLE, 0, 0, mWidth, mHeight,
                                nullptr, nullptr, gHInstance, nullptr);
        mIsPhysWindowed = false;
    } else {
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        RECT rc = {0, 0, mWidth, mHeight};
        AdjustWindowRectEx(&rc, style, FALSE, 0);
        int outerWidth = rc.right - rc.left;
        int outerHeight = rc.bottom - rc.top;
        RECT work;
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        RECT place = ComputeWindowPlacement(work, outerWidth, outerHeight, mPreferredX, mPreferredY);
        if (mPreferredX == -1) {
            mHWnd = CreateWindowExA(0, kMainClass, mTitle.c_str(), style, 64, 64, outerWidth, outerHeight, nullptr,
                                    nullptr, gHInstance, nullptr);
            if (mHWnd)
                MoveWindow(mHWnd, place.left, place.top, outerWidth, outerHeight, FALSE);
        } else {
            mHWnd = CreateWindowExA(0, kMainClass, mTitle.c_str(), style, place.left, place.top, outerWidth,
                                    outerHeight, nullptr, nullptr, gHInstance, nullptr);
        }
        mIsPhysWindowed = true;
    }
    if (!mHWnd) {
        KiteMessageBox(nullptr, "The main window could not be created.", "FATAL ERROR", MB_OK | MB_ICONSTOP);
        DoExit(1);
        return;
    }
    SetWindowLongPtrA(mHWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

    if (!mDDInterface) {
        mDDInterface = new DDInterface(this);
        mMemoryImageSet.mLock = &mDDInterface->mDisplayLock;
        GetImageServices().mDisplay = mDDInterface;
        int is3D = 0;
        if (ReadRegistryInteger("Is3D", is3D)) {
            m3DChosen = true;
            mPending3D = false;
            mAutoEnable3D = false;
            mTest3D = true;
            mDDInterface->m3DEnabled = is3D != 0;
        }
    }

    DisplayReinitHook();
    FreeAllImageColorCaches();
    int result = mDDInterface->Init(mHWnd, mIsPhysWindowed);
    mSyncRefreshRate = mDDInterface->mMonitorHz;
    HandleDisplayFailure(result);
}

// The start of the display and its fallbacks (CreateMainWindow).
void KiteAppBase::HandleDisplayFailure(int result)
{
    if (result != DDInterface::RESULT_OK) {
        if (mIsWindowed && result == DDInterface::RESULT_INVALID_COLORDEPTH) {
            if (mForceWindowed) {
                Popup("Please set your desktop color depth to 16 bit.");
                DoExit(1);
                return;
            }
            mForceFullscreen = true;
            SwitchScreenMode(false);
            return;
        }
        if (!mIsWindowed &&
            (result == DDInterface::RESULT_EXCLUSIVE_FAIL || result == DDInterface::RESULT_DISPCHANGE_FAIL)) {
            mForceWindowed = true;
            SwitchScreenMode(true);
        } else if (result == DDInterface::RESULT_3D_FAIL) {
            Set3DAcceleration(false, true);
            return;
        } else {
            if (mDDInterface->m3DEnabled) {
                Set3DAcceleration(false, true);
                return;
            }
            Popup("Failed to initialize DirectDraw: " + DDInterface::ResultName(result) + " " +
                  mDDInterface->mInitErrorText);
            DoExit(1);
            return;
        }
        if (!mDDInterface->mReady)
            return;
    }

    if (mMinimized) {
        if (mMuteOnLostFocus)
            Unmute(true);
        mMinimized = false;
        UpdateActiveState();
    }
    ApplyDeferredImageOptions();
    AttachScreenImage();
    MarkAllDirty();
    SetTimer(mHWnd, kTimerId, mFrameTime, nullptr);
}

void KiteAppBase::SwitchScreenMode(bool wantWindowed, bool is3D, bool force)
{
    if (mForceFullscreen)
        wantWindowed = false;
    if (wantWindowed == mIsWindowed && !force) {
        Set3DAcceleration(is3D, true);
        return;
    }
    Set3DAcceleration(is3D, false);
    mIsWindowed = wantWindowed;
    CreateMainWindow();
    if (!mHWnd)
        return;
    ShowWindow(mHWnd, SW_SHOWNORMAL);
    SetForegroundWindow(mHWnd);
    if (mSoundManager)
        mSoundManager->SetCooperativeWindow(mHWnd, mIsWindowed);
    ResetTiming(false);
}

void KiteAppBase::SwitchScreenMode(bool wantWindowed)
{
    SwitchScreenMode(wantWindowed, Is3DAccelerated(), false);
}

void KiteAppBase::SwitchScreenMode()
{
    SwitchScreenMode(mIsWindowed, Is3DAccelerated(), true);
}

void KiteAppBase::Set3DAcceleration(bool is3D, bool restart)
{
    if (!mDDInterface || mDDInterface->m3DEnabled == is3D)
        return;
    for (;;) {
        mIs3DChangedThisRun = true;
        mDDInterface->m3DEnabled = is3D;
        if (!restart)
            return;
        DisplayReinitHook();
        DetachScreenImage();
        FreeAllImageDerivedData();
        int result = mDDInterface->Init(mHWnd, mIsPhysWindowed);
        mSyncRefreshRate = mDDInterface->mMonitorHz;
        if (result == DDInterface::RESULT_OK) {
            ApplyDeferredImageOptions();
            AttachScreenImage();
            MarkAllDirty();
            return;
        }
        if (!is3D) {
            Popup("Failed to initialize DirectDraw: " + DDInterface::ResultName(result) + " " +
                  mDDInterface->mInitErrorText);
            DoExit(1);
            return;
        }
        is3D = false;
    }
}

// ---------------------------------------------------------------------------
// Window procedure and the input queue.

LRESULT CALLBACK KiteAppBase::WindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    KiteAppBase* app = reinterpret_cast<KiteAppBase*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    if (!app)
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    return app->HandleWindowMessage(hWnd, msg, wParam, lParam);
}

LRESULT KiteAppBase::HandleWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_SCREENSAVE) {
            if (!mLoadingCompletionHandled || !mIsPhysWindowed)
                return 0;
        } else if ((wParam & 0xFFF0) == SC_MONITORPOWER) {
            if (!mAllowMonitorPowersave || !mLoadingCompletionHandled)
                return 0;
        }
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    case WM_NCLBUTTONDOWN: {
        LRESULT r = DefWindowProcA(hWnd, msg, wParam, lParam);
        ResetTiming(false);
        return r;
    }
    case WM_SYSCHAR:
        if (IsAltKeyUsed(wParam))
            return 0;
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    case WM_SETCURSOR:
        if (!mCrashed)
            ApplyCursor();
        return 1;
    case WM_DESTROY:
        DebugOut(StrFormat("DESTROYED HWND: %p\r\n", static_cast<void*>(hWnd)));
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    case WM_PAINT:
        if (mInitialized && !mCrashed) {
            PAINTSTRUCT ps;
            BeginPaint(hWnd, &ps);
            if (mRunning)
                PresentScreen(nullptr);
            EndPaint(hWnd, &ps);
            return 0;
        }
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    case WM_ERASEBKGND:
        return 1;
    case WM_QUERYENDSESSION:
    case WM_ENDSESSION:
        Shutdown();
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    case WM_ACTIVATEAPP:
        if (hWnd == mHWnd && !mPlayingDemo)
            mActive = wParam != 0;
        return QueueInputMessage(hWnd, msg, wParam, lParam);
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_TIMER:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
    case WM_MOVE:
    case WM_SIZE:
    case WM_CLOSE:
        return QueueInputMessage(hWnd, msg, wParam, lParam);
    default:
        break;
    }
    if (mNotifyGameMessage != 0 && msg == mNotifyGameMessage && hWnd == mHWnd) {
        if (IsIconic(mHWnd))
            ShowWindow(mHWnd, SW_RESTORE);
        SetForegroundWindow(mHWnd);
        return 0;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

LRESULT KiteAppBase::QueueInputMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (mSysPopupOpen) {
        // The default answer to a close destroys the window, which would leave
        // the application running without it: a close meanwhile is dropped.
        if (msg == WM_CLOSE)
            return 0;
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }

    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) {
        if (wParam == VK_CONTROL)
            mCtrlDown = true;
        if (wParam == VK_MENU)
            mAltDown = true;
        if (DebugKeyDownEx(static_cast<int>(wParam), mCtrlDown, mAltDown))
            return 0;
        if (mPlayingDemo)
            DebugKeyDown(static_cast<int>(wParam));
    } else if (msg == WM_KEYUP || msg == WM_SYSKEYUP) {
        if (wParam == VK_CONTROL)
            mCtrlDown = false;
        if (wParam == VK_MENU)
            mAltDown = false;
    }

    bool closeQueued = !mQueue.empty() && mQueue.back().mMessage == WM_CLOSE;
    bool timerBehindTimer = msg == WM_TIMER && !mQueue.empty() && mQueue.back().mMessage == WM_TIMER;
    bool appended = false;
    if (!closeQueued && !timerBehindTimer) {
        mQueue.push_back(QueuedMessage{hWnd, msg, wParam, lParam});
        appended = true;
    }

    if (msg == WM_SYSKEYDOWN) {
        if (wParam == VK_RETURN && !mForceFullscreen && !mForceWindowed) {
            if (appended)
                mQueue.pop_back();
            SwitchScreenMode(!mIsWindowed);
            if (mWidgetManager)
                mWidgetManager->ClearKeysDown();
            return 0;
        }
        if (wParam == VK_F4)
            return DefWindowProcA(hWnd, msg, wParam, lParam);
        return 0;
    }
    if (msg == WM_CLOSE) {
        CloseRequestHook();
        return 0;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

bool KiteAppBase::HandleQueuedMessage(bool onlyOne)
{
    while (!mQueue.empty()) {
        QueuedMessage m = mQueue.front();
        mQueue.pop_front();
        if (!mPlayingDemo)
            DispatchQueuedMessage(m);
        if (m.mMessage == WM_CLOSE && (m.mHWnd == mHWnd || m.mHWnd == mInvisHWnd))
            Shutdown();
        if (onlyOne)
            break;
    }
    return !mQueue.empty();
}

void KiteAppBase::DispatchQueuedMessage(const QueuedMessage& m)
{
    WidgetManager* wm = mWidgetManager;
    if (!wm)
        return;
    const UINT msg = m.mMessage;
    switch (msg) {
    case WM_CHAR:
        mLastInputTime = mLastTimerTick;
        wm->KeyChar(static_cast<char>(m.mWParam));
        return;
    case WM_MOVE:
        if (m.mHWnd == mHWnd && mIsPhysWindowed) {
            WINDOWPLACEMENT placement;
            placement.length = sizeof(placement);
            if (GetWindowPlacement(mHWnd, &placement) && placement.showCmd == SW_SHOWNORMAL) {
                mPreferredX = placement.rcNormalPosition.left;
                mPreferredY = placement.rcNormalPosition.top;
            }
        }
        return;
    case WM_SIZE:
        if (m.mHWnd == mHWnd && !mShutdown) {
            bool minimized = m.mWParam == SIZE_MINIMIZED;
            if (minimized != mMinimized) {
                mMinimized = minimized;
                if (minimized) {
                    if (mMuteOnLostFocus)
                        Mute(true);
                } else {
                    if (mMuteOnLostFocus)
                        Unmute(true);
                    MarkAllDirty();
                }
            }
            UpdateActiveState();
        }
        return;
    case WM_ACTIVATEAPP:
        if (m.mHWnd == mHWnd && !mCrashed && !mShutdown) {
            UpdateActiveState();
            if (mActive && !mIsPhysWindowed)
                MarkAllDirty();
        }
        return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        mLastInputTime = mLastTimerTick;
        int key = static_cast<int>(m.mWParam);
        if (key == 'D' && wm->IsKeyDown(VK_CONTROL) && wm->IsKeyDown(VK_MENU)) {
            PlaySoundA("c:\\windows\\media\\Windows XP Menu Command.wav", nullptr, SND_ASYNC | SND_FILENAME);
            mDebugKeysEnabled = !mDebugKeysEnabled;
        }
        if (!mDebugKeysEnabled || !DebugKeyDown(key))
            wm->KeyDown(key);
        return;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
        mLastInputTime = mLastTimerTick;
        wm->KeyUp(static_cast<int>(m.mWParam));
        return;
    case WM_TIMER: {
        if (mCrashed || !mRunning)
            return;
        uint32_t now = GetTimeMs();
        if (now - mLastTimerTick > 500)
            mActivityStart = now;
        mLastTimerTick = now;
        POINT p;
        GetCursorPos(&p);
        bool inWindow = false;
        if (WindowFromPoint(p) == mHWnd) {
            ScreenToClient(mHWnd, &p);
            RECT client;
            GetClientRect(mHWnd, &client);
            inWindow = p.x >= client.left && p.x < client.right && p.y >= client.top && p.y < client.bottom;
        } else {
            ScreenToClient(mHWnd, &p);
        }
        if (inWindow != mMouseIn) {
            if (!inWindow)
                wm->MouseExit(p.x, p.y);
            mMouseIn = inWindow;
            ApplyCursor();
        }
        return;
    }
    case WM_MOUSEWHEEL:
        wm->MouseWheel(static_cast<short>(HIWORD(m.mWParam)) / 120);
        return;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: {
        if (mCrashed)
            return;
        int x = static_cast<short>(LOWORD(m.mLParam));
        int y = static_cast<short>(HIWORD(m.mLParam));
        mLastInputTime = mLastTimerTick;
        wm->MouseMove(x, y);
        if (!mMouseIn) {
            mMouseIn = true;
            ApplyCursor();
        }
        int downButton = 0;
        int upButton = 0;
        switch (msg) {
        case WM_LBUTTONDOWN:
            downButton = 1;
            break;
        case WM_LBUTTONDBLCLK:
            downButton = 2;
            break;
        case WM_RBUTTONDOWN:
            downButton = -1;
            break;
        case WM_RBUTTONDBLCLK:
            downButton = -2;
            break;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            downButton = 3;
            break;
        case WM_LBUTTONUP:
            upButton = 1;
            break;
        case WM_RBUTTONUP:
            upButton = -1;
            break;
        case WM_MBUTTONUP:
            upButton = 3;
            break;
        default:
            break;
        }
        if (downButton != 0) {
            SetCapture(mHWnd);
            wm->MouseDown(x, y, downButton);
        } else if (upButton != 0) {
            wm->MouseUp(x, y, upButton);
            if (wm->mDownButtons == 0)
                ReleaseCapture();
        }
        return;
    }
    default:
        return;
    }
}

void KiteAppBase::UpdateActiveState()
{
    bool focus = mActive && !mMinimized;
    if (focus == mHasFocus)
        return;
    mHasFocus = focus;
    if (focus) {
        if (mMuteOnLostFocus)
            Unmute(true);
        if (mWidgetManager)
            mWidgetManager->AppGotFocus();
        GotFocus();
    } else {
        if (mMuteOnLostFocus)
            Mute(true);
        if (mWidgetManager)
            mWidgetManager->AppLostFocus();
        LostFocus();
        ReleaseCapture();
        if (mWidgetManager)
            mWidgetManager->ReleaseMouseCapture();
    }
}

bool KiteAppBase::IsAltKeyUsed(WPARAM key)
{
    return key == 'r' || key == 'R';
}

bool KiteAppBase::DebugKeyDown(int key)
{
    bool shift = mWidgetManager && mWidgetManager->IsKeyDown(VK_SHIFT);
    bool ctrl = mWidgetManager && mWidgetManager->IsKeyDown(VK_CONTROL);
    if (key == VK_F10) {
        if (shift) {
            mStepMode = 0;
            ResetTiming(false);
        } else if (ctrl) {
            mUpdateMultiplier = mUpdateMultiplier == 0.25 ? 1.0 : 0.25;
        } else {
            mStepMode = 1;
        }
        return true;
    }
    if (key == VK_F8 && shift) {
        Set3DAcceleration(!Is3DAccelerated(), true);
        MsgBox(StrFormat("3D-Mode: %s", Is3DAccelerated() ? "ON" : "OFF"), "Mode Switch");
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Worker threads and cursors.

unsigned __stdcall KiteAppBase::LoadingThreadEntry(void* arg)
{
    KiteAppBase* app = static_cast<KiteAppBase*>(arg);
    app->LoadingThreadProc();
    DebugOut(StrFormat("Resource Loading Time: %d\r\n", static_cast<int>(GetTickCount() - app->mTimeLoaded)));
    app->mLoadingThreadCompleted = true;
    return 0;
}

void KiteAppBase::StartResourceLoading()
{
    if (mLoadingThreadStarted)
        return;
    mLoadingThreadRunning = true;
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    mLoadingThreadStarted = true;
    if (mLoadingThread)
        CloseHandle(mLoadingThread);
    mLoadingThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &LoadingThreadEntry, this, 0, nullptr));
    if (!mLoadingThread) {
        // The work runs here instead, so that the loop does not wait forever.
        LoadingThreadEntry(this);
    }
}

void KiteAppBase::WaitForLoadingThread()
{
    while (mLoadingThreadStarted && !mLoadingThreadCompleted)
        Sleep(20);
}

double KiteAppBase::GetLoadingThreadProgress()
{
    if (mLoadingCompletionHandled)
        return 1.0;
    if (!mLoadingThreadStarted || mNumLoadingThreadTasks == 0)
        return 0.0;
    double progress = static_cast<double>(mCompletedLoadingThreadTasks) / mNumLoadingThreadTasks;
    return progress > 1.0 ? 1.0 : progress;
}

unsigned __stdcall KiteAppBase::CursorThreadEntry(void* arg)
{
    static_cast<KiteAppBase*>(arg)->CursorThreadLoop();
    return 0;
}

void KiteAppBase::StartCursorTracking()
{
    if (mCursorThreadRunning)
        return;
    mCursorThreadRunning = true;
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    if (mCursorThread)
        CloseHandle(mCursorThread);
    mCursorThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &CursorThreadEntry, this, 0, nullptr));
    if (!mCursorThread)
        mCursorThreadRunning = false;
}

void KiteAppBase::CursorThreadLoop()
{
    CoInitialize(nullptr);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    int refX = -1, refY = -1;
    while (!mShutdown) {
        Sleep(10);
        if (mShutdown)
            break;
        POINT p;
        if (mPlayingDemo) {
            p.x = mLastMouseX;
            p.y = mLastMouseY;
        } else {
            GetCursorPos(&p);
            ScreenToClient(mHWnd, &p);
        }
        DDInterface* display = mDDInterface;
        if (!display)
            continue;
        if (mHasDrawnFrame) {
            refX = display->mDrawnPointerX;
            refY = display->mDrawnPointerY;
        }
        if (p.x != refX || p.y != refY) {
            uint32_t sinceDraw = GetTimeMs() - mNextDrawAllowed.load();
            if (static_cast<int32_t>(sinceDraw) > static_cast<int32_t>(display->mFramePeriodMs + 5)) {
                display->SetCursorPos(p.x, p.y);
                refX = p.x;
                refY = p.y;
            } else {
                display->mPointerX = p.x;
                display->mPointerY = p.y;
            }
        }
    }
    CoUninitialize();
    mCursorThreadRunning = false;
}

void KiteAppBase::CreateBuiltInCursors()
{
    if (!mHandCursor)
        mHandCursor = MakeCursor(kHandCursor, 11, 4);
    if (!mDraggingCursor)
        mDraggingCursor = MakeCursor(kDraggingCursor, 15, 10);
}

void KiteAppBase::DeleteBuiltInCursors()
{
    if (mHandCursor)
        DestroyCursor(mHandCursor);
    if (mDraggingCursor)
        DestroyCursor(mDraggingCursor);
    mHandCursor = mDraggingCursor = nullptr;
}

void KiteAppBase::SetCursor(int cursorNum)
{
    mCursorNum = cursorNum;
    if (GetCurrentThreadId() != mPrimaryThreadId && mPrimaryThreadId != 0)
        RequestCursorApply();
    else
        ApplyCursor();
}

void KiteAppBase::SetCursorImage(int cursorNum, Image* image)
{
    if (cursorNum < 0 || cursorNum >= NUM_CURSORS)
        return;
    mCursorImages[cursorNum] = image;
    if (GetCurrentThreadId() != mPrimaryThreadId && mPrimaryThreadId != 0)
        RequestCursorApply();
    else
        ApplyCursor();
}

void KiteAppBase::EnableCustomCursors(bool enabled)
{
    mCustomCursorsEnabled = enabled;
    ApplyCursor();
}

void KiteAppBase::ApplyCursor()
{
    if (!mDDInterface)
        return;
    if (!mCrashed && mMouseIn) {
        Image* image = (mCursorNum >= 0 && mCursorNum < NUM_CURSORS) ? mCursorImages[mCursorNum] : nullptr;
        if (image && (mCustomCursorsEnabled || mPlayingDemo)) {
            if (mDDInterface->SetCursorImage(image))
                mForceRedraw = true;
            if (mPlayingDemo) {
                POINT p;
                GetCursorPos(&p);
                ScreenToClient(mHWnd, &p);
                RECT client;
                GetClientRect(mHWnd, &client);
                bool inside = p.x >= 0 && p.y >= 0 && p.x < client.right && p.y < client.bottom;
                ::SetCursor(LoadCursor(nullptr, inside ? IDC_NO : IDC_ARROW));
            } else {
                ::SetCursor(nullptr);
            }
            mSysCursor = false;
            return;
        }
        HCURSOR cursor = mOverrideCursor;
        if (!cursor) {
            switch (mCursorNum) {
            case CURSOR_HAND:
                cursor = mHandCursor;
                break;
            case CURSOR_DRAGGING:
                cursor = mDraggingCursor;
                break;
            case CURSOR_TEXT:
                cursor = LoadCursor(nullptr, IDC_IBEAM);
                break;
            case CURSOR_CIRCLE_SLASH:
                cursor = LoadCursor(nullptr, IDC_NO);
                break;
            case CURSOR_NONE:
                cursor = nullptr;
                break;
            default:
                cursor = LoadCursor(nullptr, IDC_ARROW);
                break;
            }
        }
        ::SetCursor(cursor);
    } else {
        ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
    }
    if (mDDInterface->SetCursorImage(nullptr))
        mForceRedraw = true;
    mSysCursor = true;
}

}  // namespace Kite
