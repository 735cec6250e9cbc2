// The framework test program: a small application on KiteAppBase with one
// board of a few widgets. The framework tests start it under Wine, drive it
// with real window messages and read what it logged and drew.
//
// Options (each "--name value" or "--flag"):
//   --log FILE         append one line per event to FILE
//   --name TEXT        product name (the single-instance mutex is TEXT + "Mutex")
//   --title TEXT       window title (default "KiteTest 1.0")
//   --fullscreen       ask for full screen instead of a window
//   --desktop-fullscreen  ask for full screen by changing the desktop's mode
//   --cursor-image     enable custom cursors with a 16 x 16 magenta square
//   --stall MS         sleep MS milliseconds inside update 50
//   --slow-loading MS  the loading thread works MS milliseconds
//   --load-in-init     start loading from InitHook and shut down at once
//   --quit-after MS    close itself after MS milliseconds of running
//   --shutdown-from-thread   ask for the shutdown from a worker thread at update 30
//   --fault-holding-display-lock  at update 30 a worker thread takes the
//                      display's lock, logs "worker holds the display lock",
//                      keeps it for 3 s (the main thread's next present waits
//                      for it) and then faults with an access violation
//   --fault-while-music-table-held bass|fmod  plays through that music player
//                      (fmod: in FMOD mode); at update 30 the main thread takes
//                      the player's track table, logs "main thread holds the
//                      music table", starts a worker and waits for it; the
//                      worker faults with an access violation
//   --cursor-from-loading    the loading thread selects the hand cursor; every
//                      application of the cursor is logged with its thread
//   --title TEXT       caption of both windows (default "KiteTest 1.0")
//   --regkey KEY       keep the settings under HKLM\SOFTWARE\KEY
//   --clipboard-at N   at update N put "clip N" on the clipboard and log what
//                      reading it back gives ("clipboard ...")
//   --read-file PATH   in the first update read the file through the demo and log
//                      its size and first byte ("file ...")
// The framework's own switches work too: -record, -play, -demofile=NAME,
// -recnum=N, -playnum=K (see KiteAppBase::HandleCommandLineOption).
// Every 100 updates a line "digest N ..." sums up the state that a replay must
// give again: pointer, focus, mute, a random number, and a hash of every event
// logged so far with the update it came in (mute changes are logged, not hashed).
// Window messages understood (WM_APP + n):
//   +1  dump the screen: the window's part of the primary and the draw
//       surface, as raw 32-bit files "<log>.front" and "<log>.work"
//   +2  log the state line "state ..." at once (with the replay's jump target)
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <windows.h>
#include <process.h>

#include "core/Buffer.h"
#include "core/Common.h"
#include "core/MTRand.h"
#include "app/KiteAppBase.h"
#include "crash/SEHCatcher.h"
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "graphics/Graphics.h"
#include "sound/BassMusicInterface.h"
#include "sound/FModMusicInterface.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

using namespace Kite;

namespace {

std::string gLogPath;
uint32_t gEventHash = 2166136261u;
int gEventCount = 0;

void Write(const std::string& line)
{
    if (gLogPath.empty())
        return;
    if (FILE* f = std::fopen(gLogPath.c_str(), "ab")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

// An event line: logged, and summed into the digest with the update it came in.
void Log(const std::string& line)
{
    const std::string keyed = line + "@" + std::to_string(gKiteApp ? gKiteApp->mUpdateCount : -1);
    for (unsigned char c : keyed)
        gEventHash = (gEventHash ^ c) * 16777619u;
    gEventCount++;
    Write(line);
}

// A coloured rectangle that turns green while a mouse button is down on it.
class TestButton : public Widget
{
public:
    TestButton(int id, const Color& color) : mId(id), mColor(color) {}
    void Draw(Graphics* g) override
    {
        g->SetColor(mPressed ? Color(0, 200, 0) : mColor);
        g->FillRect(0, 0, mWidth, mHeight);
    }
    void MouseDown(int x, int y, int clickCount) override
    {
        mPressed = true;
        MarkDirty();
        Log(StrFormat("button %d down %d %d %d capture=%d", mId, x, y, clickCount,
                      GetCapture() == (gKiteApp ? gKiteApp->mHWnd : nullptr) ? 1 : 0));
    }
    void MouseUp(int x, int y, int clickCount) override
    {
        mPressed = false;
        MarkDirty();
        Log(StrFormat("button %d up %d %d %d", mId, x, y, clickCount));
    }
    int mId;
    Color mColor;
    bool mPressed = false;
};

// The board: a dark blue background with three buttons.
class TestBoard : public Widget
{
public:
    void Draw(Graphics* g) override
    {
        g->SetColor(Color(0, 0, 96));
        g->FillRect(0, 0, mWidth, mHeight);
    }
    void KeyDown(int key) override { Log(StrFormat("key down %d", key)); }
    void KeyUp(int key) override { Log(StrFormat("key up %d", key)); }
    void KeyChar(char c) override { Log(StrFormat("char %d", static_cast<unsigned char>(c))); }
    void MouseWheel(int delta) override { Log(StrFormat("wheel %d", delta)); }
    void MouseMove(int x, int y) override { Log(StrFormat("move %d %d", x, y)); }
    void MouseDrag(int x, int y) override { Log(StrFormat("drag %d %d", x, y)); }
};

}  // namespace

// A worker that faults while it holds the display's lock, as the cursor thread
// would with a fault in its drawing. Global, so that the linker map names it in
// the crash report's stack.
__attribute__((noinline)) unsigned __stdcall FaultHoldingDisplayLock(void* arg)
{
    KiteAppBase* app = static_cast<KiteAppBase*>(arg);
    AutoCrit hold(app->mDDInterface->mDisplayLock);
    Write("worker holds the display lock");
    Sleep(3000);
    SEHCatcher::ProvokeCrash();
    return 0;
}

// A worker that faults while the main thread holds the music player's track
// table and waits for it, as the loading thread would with a fault while the
// main thread waits inside the music library. Global, so that the linker map
// names it in the crash report's stack, and with a frame pointer, which the
// report's walk needs to get past the faulting function to this one.
__attribute__((noinline, optimize("no-omit-frame-pointer"))) unsigned __stdcall FaultWhileMusicTableHeld(void*)
{
    Write("worker faults");
    SEHCatcher::ProvokeCrash();
    return 0;
}

namespace {

// A music player whose track table the program can hold, as the player's own
// operations hold it while they call into the library.
class MusicTableHolder
{
public:
    virtual ~MusicTableHolder() = default;
    // Runs work on this thread with the track table held.
    virtual void WhileHoldingTable(const std::function<void()>& work) = 0;
};

template <class Player>
class HoldableMusic : public Player, public MusicTableHolder
{
public:
    explicit HoldableMusic(HWND window) : Player(window) {}
    void WhileHoldingTable(const std::function<void()>& work) override
    {
        const auto hold = this->HoldTable();
        work();
    }
};

class FrameworkApp : public KiteAppBase
{
public:
    int mStallMs = 0;
    int mSlowLoadingMs = 0;
    bool mLoadInInit = false;
    int mQuitAfterMs = 0;
    bool mShutdownFromThread = false;
    bool mFaultHoldingDisplayLock = false;
    std::string mHeldMusicPlayer;  // "bass" or "fmod": --fault-while-music-table-held
    MusicTableHolder* mMusicTableHolder = nullptr;
    bool mCursorImage = false;
    bool mCursorFromLoading = false;
    int mClipboardAt = -1;
    std::string mReadFile;
    bool mSkipNextParameter = false;
    TestBoard* mBoard = nullptr;
    std::vector<TestButton*> mButtons;
    DDImage* mCursor = nullptr;
    bool mLastCapture = false;
    int mLastMute = 0;

    FrameworkApp()
    {
        mProdName = "KiteTest ";
        mTitle = "KiteTest 1.0";
    }

    ~FrameworkApp() override
    {
        Log("destructor");
        if (mBoard && mWidgetManager)
            mWidgetManager->RemoveWidget(mBoard);
        for (TestButton* b : mButtons)
            delete b;
        delete mBoard;
        SetCursorImage(CURSOR_POINTER, nullptr);
        delete mCursor;
    }

    void InitHook() override
    {
        char cwd[MAX_PATH];
        GetCurrentDirectoryA(sizeof(cwd), cwd);
        Log(StrFormat("init windowed=%d phys=%d forcedWindowed=%d forcedFull=%d cwd=%s hz=%d desktop=%d changed=%d",
                      mIsWindowed ? 1 : 0, mIsPhysWindowed ? 1 : 0, mForceWindowed ? 1 : 0, mForceFullscreen ? 1 : 0,
                      cwd, mSyncRefreshRate, mFullScreenWindow ? 1 : 0, mDesktopModeChanged ? 1 : 0));
        mBoard = new TestBoard();
        mBoard->Resize(0, 0, mWidth, mHeight);
        mWidgetManager->AddWidget(mBoard);
        mWidgetManager->SetFocus(mBoard);
        const Color colors[3] = {Color(200, 40, 40), Color(220, 200, 40), Color(240, 240, 240)};
        for (int i = 0; i < 3; i++) {
            TestButton* b = new TestButton(i, colors[i]);
            b->Resize(80 + i * 180, 200, 120, 60);
            mBoard->AddWidget(b);
            mButtons.push_back(b);
        }
        if (mCursorImage) {
            mCursor = new DDImage(mDDInterface.get());
            std::vector<uint32_t> pixels(16 * 16, 0xFFFF00FF);
            mCursor->SetBits(pixels.data(), 16, 16);
            SetCursorImage(CURSOR_POINTER, mCursor);
            EnableCustomCursors(true);
        }
        if (mLoadInInit) {
            StartResourceLoading();
            Shutdown();
        }
    }

    MusicInterface* CreateMusicInterface(HWND window) override
    {
        if (mHeldMusicPlayer == "bass") {
            auto* player = new HoldableMusic<BassMusicInterface>(window);
            mMusicTableHolder = player;
            return player;
        }
        if (mHeldMusicPlayer == "fmod") {
            auto* player = new HoldableMusic<FModMusicInterface>(window);
            mMusicTableHolder = player;
            return player;
        }
        return KiteAppBase::CreateMusicInterface(window);
    }

    void LoadingThreadProc() override
    {
        Write("loading start");
        Sleep(mSlowLoadingMs);
        if (mCursorFromLoading) {
            SetCursor(CURSOR_HAND);
            Write("loading set cursor");
        }
        // Touches the application's parts, as real loading code does.
        Write(StrFormat("loading end widgets=%d", mWidgetManager != nullptr ? 1 : 0));
    }

    void ApplyCursor() override
    {
        if (mCursorFromLoading)
            Write(StrFormat("apply cursor %d main=%d", mCursorNum, GetCurrentThreadId() == mPrimaryThreadId ? 1 : 0));
        KiteAppBase::ApplyCursor();
    }

    // The test program's own options ("--name [value]") were read from argv; the
    // rest goes to the framework.
    void HandleCommandLineOption(const std::string& name, const std::string& value) override
    {
        if (mSkipNextParameter) {
            mSkipNextParameter = false;
            return;
        }
        if (name.compare(0, 2, "--") == 0) {
            static const char* const kWithValue[] = {
                "--log",    "--name",         "--stall",     "--slow-loading", "--quit-after",
                "--regkey", "--clipboard-at", "--read-file", "--title",        "--fault-while-music-table-held"};
            for (const char* option : kWithValue)
                if (name == option)
                    mSkipNextParameter = true;
            return;
        }
        KiteAppBase::HandleCommandLineOption(name, value);
    }

    void LoadingThreadCompleted() override { Log(StrFormat("loading completed update=%d", mUpdateCount)); }
    void GotFocus() override { Log(StrFormat("got focus mute=%d", mMuteCount)); }
    void LostFocus() override { Log(StrFormat("lost focus mute=%d", mMuteCount)); }
    void ShutdownHook() override
    {
        Log(StrFormat("shutdown update=%d", mUpdateCount));
        for (const std::string& problem : mDemoProblems)
            Write("demo problem: " + problem);
    }
    void PreTerminate() override
    {
        Log(StrFormat("stats updates=%d draws=%d sleeps=%d drawms=%d presentms=%d presents=%d", mUpdateCount,
                      mDrawCount, mSleepCount, mDrawTime, mPresentTime, mPresentCount));
        Log("preterminate");
    }

    bool UpdateWidgets() override
    {
        bool changed = KiteAppBase::UpdateWidgets();
        if (mUpdateCount == 50 && mStallMs > 0) {
            Log(StrFormat("stall %d", mStallMs));
            Sleep(mStallMs);
            Write(StrFormat("stall end %u", static_cast<unsigned>(GetTickCount())));
        }
        if (mUpdateCount == 30 && mShutdownFromThread) {
            HANDLE t = reinterpret_cast<HANDLE>(_beginthreadex(
                nullptr, 0,
                [](void* app) -> unsigned {
                    static_cast<KiteAppBase*>(app)->Shutdown();
                    Write("thread asked for shutdown");
                    return 0;
                },
                this, 0, nullptr));
            // Wait for the request, so that the loop's answer to it does not depend on
            // when the thread gets to run on a busy machine.
            if (t) {
                WaitForSingleObject(t, INFINITE);
                CloseHandle(t);
            }
        }
        if (mUpdateCount == 30 && mFaultHoldingDisplayLock) {
            HANDLE t = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &FaultHoldingDisplayLock, this, 0, nullptr));
            if (t)
                CloseHandle(t);
        }
        if (mUpdateCount == 30 && mMusicTableHolder) {
            mMusicTableHolder->WhileHoldingTable([] {
                Write("main thread holds the music table");
                HANDLE t = reinterpret_cast<HANDLE>(
                    _beginthreadex(nullptr, 0, &FaultWhileMusicTableHeld, nullptr, 0, nullptr));
                if (t) {
                    WaitForSingleObject(t, INFINITE);
                    CloseHandle(t);
                }
            });
        }
        if (mUpdateCount % 100 == 0) {
            Write(StrFormat("tick %d %u", mUpdateCount, static_cast<unsigned>(GetTickCount())));
            Write(StrFormat("digest %d pointer=%d,%d in=%d focus=%d active=%d minimized=%d mute=%d rand=%d events=%d "
                            "hash=%08x",
                            mUpdateCount, mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY, mMouseIn ? 1 : 0,
                            mHasFocus ? 1 : 0, mActive ? 1 : 0, mMinimized ? 1 : 0, mMuteCount, Rand() % 1000,
                            gEventCount, gEventHash));
        }
        if (mUpdateCount == 1 && !mReadFile.empty()) {
            Buffer data;
            bool ok = LoadFileToBuffer(mReadFile, data);
            Log(StrFormat("file ok=%d size=%d first=%d", ok ? 1 : 0, data.GetDataLen(),
                          data.GetDataLen() > 0 ? data.GetDataPtr()[0] : -1));
        }
        if (mUpdateCount == mClipboardAt) {
            SetClipboard(StrFormat("clip %d", mUpdateCount));
            Log("clipboard " + GetClipboard());
        }
        bool capture = GetCapture() == mHWnd;
        if (capture != mLastCapture) {
            mLastCapture = capture;
            Log(StrFormat("capture %d", capture ? 1 : 0));
        }
        if (mMuteCount != mLastMute) {
            // Not an event of the hash: a replay's jump mutes while it runs ahead.
            mLastMute = mMuteCount;
            Write(StrFormat("mute %d", mMuteCount));
        }
        if (mQuitAfterMs > 0 && mUpdateCount * mFrameTime >= mQuitAfterMs)
            Shutdown();
        return changed;
    }

    LRESULT HandleWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        return KiteAppBase::HandleWindowMessage(hWnd, msg, wParam, lParam);
    }

    void DumpSurface(LPDIRECTDRAWSURFACE surface, bool screenOrigin, const std::string& path)
    {
        if (!surface)
            return;
        POINT origin = {0, 0};
        if (screenOrigin)
            ClientToScreen(mHWnd, &origin);
        DDSURFACEDESC desc;
        memset(&desc, 0, sizeof(desc));
        desc.dwSize = sizeof(desc);
        if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr)))
            return;
        std::vector<uint32_t> out(mWidth * mHeight, 0);
        int bpp = desc.ddpfPixelFormat.dwRGBBitCount;
        for (int y = 0; y < mHeight; y++) {
            int sy = y + origin.y;
            if (sy < 0 || sy >= static_cast<int>(desc.dwHeight))
                continue;
            const uint8_t* row = static_cast<const uint8_t*>(desc.lpSurface) + static_cast<size_t>(sy) * desc.lPitch;
            for (int x = 0; x < mWidth; x++) {
                int sx = x + origin.x;
                if (sx < 0 || sx >= static_cast<int>(desc.dwWidth))
                    continue;
                if (bpp == 32)
                    out[y * mWidth + x] = reinterpret_cast<const uint32_t*>(row)[sx] & 0xFFFFFF;
            }
        }
        surface->Unlock(nullptr);
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(out.data(), 4, out.size(), f);
            std::fclose(f);
        }
    }
};

FrameworkApp* gApp = nullptr;
WNDPROC gBaseProc = nullptr;

LRESULT CALLBACK TestWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (gApp && msg == WM_APP + 1) {
        DDInterface* d = gApp->mDDInterface.get();
        if (d) {
            AutoCrit hold(d->mDisplayLock);
            gApp->DumpSurface(d->mFrontSurface, true, gLogPath + ".front");
            gApp->DumpSurface(d->mWorkSurface, false, gLogPath + ".work");
        }
        Write(StrFormat("dumped pointer=%d,%d drawn=%d", d ? d->mDrawnPointerX.load() : -1,
                        d ? d->mDrawnPointerY.load() : -1, d && d->mPointerDrawn ? 1 : 0));
        return 0;
    }
    if (gApp && msg == WM_APP + 2) {
        Write(StrFormat("state focus=%d active=%d minimized=%d mute=%d updates=%d mousein=%d preferred=%d,%d "
                        "target=%d",
                        gApp->mHasFocus ? 1 : 0, gApp->mActive ? 1 : 0, gApp->mMinimized ? 1 : 0, gApp->mMuteCount,
                        gApp->mUpdateCount, gApp->mMouseIn ? 1 : 0, gApp->mPreferredX, gApp->mPreferredY,
                        gApp->mDemoJumpTarget));
        return 0;
    }
    return CallWindowProcA(gBaseProc, hWnd, msg, wParam, lParam);
}

std::vector<std::string> Arguments()
{
    std::vector<std::string> args;
    int argc = __argc;
    for (int i = 1; i < argc; i++)
        args.push_back(__argv[i]);
    return args;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    gHInstance = instance;
    FrameworkApp* app = new FrameworkApp();
    gApp = app;
    bool fullScreen = false;
    std::vector<std::string> args = Arguments();
    for (size_t i = 0; i < args.size(); i++) {
        const std::string& a = args[i];
        auto next = [&]() { return i + 1 < args.size() ? args[++i] : std::string(); };
        if (a == "--log")
            gLogPath = next();
        else if (a == "--name")
            app->mProdName = next();
        else if (a == "--title")
            app->mTitle = next();
        else if (a == "--fullscreen")
            fullScreen = true;
        else if (a == "--desktop-fullscreen") {
            fullScreen = true;
            app->mFullScreenWindow = true;
        } else if (a == "--cursor-image")
            app->mCursorImage = true;
        else if (a == "--stall")
            app->mStallMs = std::atoi(next().c_str());
        else if (a == "--slow-loading")
            app->mSlowLoadingMs = std::atoi(next().c_str());
        else if (a == "--load-in-init")
            app->mLoadInInit = true;
        else if (a == "--quit-after")
            app->mQuitAfterMs = std::atoi(next().c_str());
        else if (a == "--cursor-from-loading")
            app->mCursorFromLoading = true;
        else if (a == "--shutdown-from-thread")
            app->mShutdownFromThread = true;
        else if (a == "--fault-holding-display-lock")
            app->mFaultHoldingDisplayLock = true;
        else if (a == "--fault-while-music-table-held") {
            app->mHeldMusicPlayer = next();
            app->mWantFMod = app->mHeldMusicPlayer == "fmod";
        } else if (a == "--title")
            app->mTitle = next();
        else if (a == "--regkey")
            app->mRegKey = next();
        else if (a == "--clipboard-at")
            app->mClipboardAt = std::atoi(next().c_str());
        else if (a == "--read-file")
            app->mReadFile = next();
    }
    Log("start");
    app->mIsWindowed = !fullScreen;
    app->Initialize(!fullScreen);
    if (app->mHWnd)
        gBaseProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(app->mHWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TestWindowProc)));
    Write(StrFormat("run hwnd=%p", static_cast<void*>(app->mHWnd)));
    app->Run();
    Log("run returned");
    delete app;
    gApp = nullptr;
    Log("exit");
    return 0;
}
