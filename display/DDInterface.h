#pragma once
// The application's display: DirectDraw 7 surfaces in a window or full
// screen, the pixel format, the screen image that the widget manager draws
// into, the set of surface images, presentation and the software cursor.
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <windows.h>
#include <ddraw.h>

#include "core/CritSect.h"
#include "core/Rect.h"
#include "graphics/Image.h"

namespace Kite {

// Releases a DirectX object, if any, and forgets it.
template <class T>
inline void ReleaseCom(T*& object)
{
    if (object) {
        object->Release();
        object = nullptr;
    }
}

class DisplayHost;
class DDImage;
class D3DInterface;
class D3DTester;
class MemoryImage;

// Contents: result codes | start and stop | surfaces and surface images | textures |
// 3D decision | presentation and software cursor | fields.
// Threads: everything runs on the main thread, except the loading thread's surface
// images (which register under mDisplayLock) and the cursor thread's pointer calls
// (UpdatePointer, SetCursorPos), which take the same lock. The lock is re-entrant.
class DDInterface : public NativeDisplay
{
public:
    // Results of Init; ResultName gives their names.
    enum {
        RESULT_OK = 0,
        RESULT_FAIL = 1,
        RESULT_DD_CREATE_FAIL = 2,
        RESULT_SURFACE_FAIL = 3,
        RESULT_EXCLUSIVE_FAIL = 4,
        RESULT_DISPCHANGE_FAIL = 5,
        RESULT_INVALID_COLORDEPTH = 6,
        RESULT_3D_FAIL = 7
    };

    // The host gives the screen's size and the present options (see DisplayHost.h);
    // null: no DirectDraw, so every start fails.
    explicit DDInterface(DisplayHost* host);
    // Surface images still registered forget the display and keep their pixels; then
    // Cleanup.
    ~DDInterface() override;

    // ---- Start and stop ----
    // (Re)starts the display on the window: Cleanup, the DirectDraw object, the 3D
    // decision (first start only), the primary surface (with the back buffer in full
    // screen), the draw surface and clipper, the refresh rate, the cursor areas, the pixel
    // format, the screen image and, in 3D, the renderer. Returns RESULT_OK or the first
    // failing step's code (RESULT_3D_FAIL when the renderer does not start), with the step
    // and DirectX error in mInitErrorText. Main thread.
    int Init(HWND window, bool windowed);
    // The name of a result code; "RESULT_UNKNOWN" for every code outside 0..6.
    static std::string ResultName(int code);
    // Returns true when result is a FAILURE (and records "step: error name" in
    // mInitErrorText); false on success. Callers write `if (CheckResult(...)) fail`.
    bool CheckResult(HRESULT result, const char* step);
    // The off-screen draw surface of the screen size and the window's clipper on the
    // front surface; RESULT_OK or the failure's result code. mode names the step.
    int CreateDrawSurfaceAndClipper(HWND window, const char* mode);
    // ---- Surfaces and surface images ----
    // Creates a surface through DirectDraw 7 when there is one (else the old interface)
    // and refuses any pixel format but 16 or 32 bits (DDERR_INVALIDPIXELFORMAT). Fails with
    // DDERR_NOTINITIALIZED before a primary exists, except for the primary itself. Takes
    // mDisplayLock; any thread.
    HRESULT CreateSurface(DDSURFACEDESC2* desc, LPDIRECTDRAWSURFACE* surface);
    // The image over the current draw surface that frames are drawn into; null before a
    // start and after Cleanup.
    DDImage* GetScreenImage() { return mScreenDDImage; }
    // Chooses whether frames are drawn straight into a video-memory back surface (falls
    // back to the system-memory draw surface when none can be made) and makes the screen
    // image anew over the chosen surface.
    void SetDrawInVideoMemory(bool videoMemory);
    // Registers / forgets a surface image (its constructor and destructor call these).
    // Take mDisplayLock; any thread.
    void AddDDImage(DDImage* image);
    void RemoveDDImage(DDImage* image);
    // Frees the image's textures in the 3D renderer (nothing when it has none).
    void RemoveImageTexture(MemoryImage* image);
    // Copies the image's textures back into its ARGB bits; false when it has none.
    bool ReadTextureBits(MemoryImage* image);
    // Stops the display: the renderer, the cursor areas, the screen image and every
    // surface, then the DirectDraw objects (cooperative level back to normal). mReady is
    // false afterwards. Safe to call twice.
    void Cleanup();
    // The 3D decision, once per display (display/DDInterfaceTestD3D.cpp): when
    // the host wishes 3D or automatic 3D, runs the capability test (from the
    // registry cache when it can) and sets m3DEnabled from the verdict. False
    // when no test ran (already tested, or no 3D wished).
    bool TestD3D(HWND window);

    // Full screen: shows the GDI surface (before a system box), and gives the
    // desktop its mode back (at shutdown). Nothing without DirectDraw.
    void FlipToGDISurface();
    void RestoreDisplayMode();

    // ---- Presentation and the software cursor (display/DDPresent.cpp) ----
    // Presents the draw surface (or the part rect of it; null: all) with the cursor drawn
    // over it: a flip in full screen, else a blit to the window, paced by the vertical
    // sync when the host asks. A windowed present of the whole screen in 2D from system
    // memory without vertical sync copies to the window only the part that differs from
    // what the window showed after the last present (nothing when the frame and the
    // cursor are unchanged); anything painted over the window meanwhile stays until
    // ForgetPresentedPicture, which the owner calls at least once a second. False when
    // the display is not ready, when a recorded Direct3D failure drops 3D (the owner
    // starts the display again in 2D), when the front surface is lost (asked on every
    // present, also one that copies nothing) or when the final blit or flip fails: the
    // owner treats it as a lost display. Main thread.
    bool Redraw(const Rect* rect = nullptr);
    // The window may no longer show the last presented picture (it was painted, activated,
    // the display changed, or a second went by): the next present copies the whole
    // picture. A moved window needs no call: the present notices the move itself. Main
    // thread.
    void ForgetPresentedPicture();
    // Sets the software cursor's picture (null: no cursor). True when it changed.
    bool SetCursorImage(Image* image);
    // Moves the software cursor on the screen at once (unless a present is running, which
    // draws it at the new place anyway). Cursor thread or main thread.
    void SetCursorPos(int x, int y);
    // Cursor thread: the pointer is at (x, y). When the loop has not presented for
    // more than a frame period and 5 ms (sinceDrawMs: the time since its last
    // present was allowed), the cursor is moved on the screen at once and true is
    // returned; otherwise the next present draws it there.
    bool UpdatePointer(int x, int y, int32_t sinceDrawMs);
    // Saves what lies under the cursor area at the drawn position of the surface (screen:
    // in screen coordinates, the primary; else client coordinates) and draws the cursor
    // there in one blit. mPointerDrawn tells whether it was drawn.
    void DrawCursor(LPDIRECTDRAWSURFACE surface, bool screen);
    // Puts back what DrawCursor saved; nothing when the cursor is not drawn.
    void RestoreCursorArea(LPDIRECTDRAWSURFACE surface, bool screen);
    // Moves a drawn cursor to (x, y) without a flicker: the old and new areas are
    // restored and drawn through the compose surface.
    void MoveCursor(LPDIRECTDRAWSURFACE surface, bool screen, int x, int y);

    // Cursor geometry: the visible part of the cursor area at (x, y), in
    // client coordinates (empty when off the screen), and the same pixels in
    // the area's own coordinates.
    bool CursorArea(int x, int y, Rect& visible, Rect& area) const;
    // The overlap of the area with itself moved by (dx, dy), in the old area's
    // coordinates; false when there is none.
    bool CursorOverlap(int dx, int dy, Rect& overlap) const;
    // The number of surface images registered.
    size_t GetSurfaceImageCount();

    // ---- Fields ----
    // Screen size, present options and popup state; null in tests without a host.
    DisplayHost* mHost;
    // The Direct3D renderer: made with the display, started by every start in 3D.
    std::unique_ptr<D3DInterface> mRenderer;
    // The 3D capability test and its verdict: made by the first TestD3D that runs
    // a test, kept for the display's life.
    std::unique_ptr<D3DTester> mTester;
    // Frames go through Direct3D: set by the 3D decision, cleared when a recorded
    // Direct3D failure drops 3D at a present.
    bool m3DEnabled = false;
    // Guards the surfaces, presentation, the cursor and the set of surface images; also
    // taken by the memory-image set. Re-entrant.
    CritSect mDisplayLock;
    // True while Redraw runs: the cursor thread leaves the cursor to it.
    std::atomic<bool> mPresenting{false};
    LPDIRECTDRAW mDirectDraw = nullptr;           // the DirectDraw object; null when not started
    LPDIRECTDRAW7 mDirectDraw7 = nullptr;         // its version 7 interface, when the system has it
    LPDIRECTDRAWSURFACE mFrontSurface = nullptr;  // the primary surface
    // Full screen: the flip chain's back buffer; windowed: the video-memory draw surface
    // when drawing in video memory. Null otherwise.
    LPDIRECTDRAWSURFACE mBackSurface = nullptr;
    // The off-screen draw surface frames are drawn into (system memory in 2D, video
    // memory and a 3D device in 3D).
    LPDIRECTDRAWSURFACE mWorkSurface = nullptr;
    int mScreenWidth = 0;  // client size from the host, taken at each start
    int mScreenHeight = 0;
    int mScreenDepth = 0;  // colour depth asked for full screen
    // Monitor refresh in Hz, 60..100 (other readings become 60 or 100 and give up
    // vertical-sync pacing), and its period in ms, read by the cursor thread.
    uint32_t mMonitorHz = 60;
    std::atomic<uint32_t> mFramePeriodMs{16};
    // Failed waits for the beam; from 3 on the windowed present stops splitting.
    int mBeamWaitFailures = 0;
    // Per channel, index 0 .. 2 * max: the sum of two channel values clamped to the
    // channel's max (built from the pixel format by each start).
    std::vector<int> mRedSaturate;
    std::vector<int> mGreenSaturate;
    std::vector<int> mBlueSaturate;
    // True between a start that succeeded and the next Cleanup; Redraw and the cursor do
    // nothing while false.
    bool mReady = false;
    HWND mWindow = nullptr;             // the window of the last start
    bool mWindowed = true;              // the mode of the last start
    DDImage* mScreenDDImage = nullptr;  // owned; see GetScreenImage
    std::set<DDImage*> mSurfaceImages;  // every live surface image; under mDisplayLock
    bool mDrawInVideoMemory = false;    // see SetDrawInVideoMemory
    int mInitCounter = 0;               // starts that succeeded
    int mCursorAreaWidth = 64;          // the saved area under the cursor, centred on it
    int mCursorAreaHeight = 64;
    // The pointer's latest position (written by the cursor thread) and where the cursor
    // was last drawn, in client coordinates.
    std::atomic<int> mPointerX{0};
    std::atomic<int> mPointerY{0};
    std::atomic<int> mDrawnPointerX{0};
    std::atomic<int> mDrawnPointerY{0};
    Image* mPointerImage = nullptr;  // the cursor's picture; not owned; null: none
    bool mPointerDrawn = false;      // the screen shows the cursor (its area is saved)
    // System-memory surfaces of the cursor area: what lies under the cursor, and the
    // area where the cursor is put together before one blit; with their images.
    LPDIRECTDRAWSURFACE mUnderPointerSurface = nullptr;
    LPDIRECTDRAWSURFACE mPointerComposeSurface = nullptr;
    DDImage* mUnderPointerImage = nullptr;
    DDImage* mPointerComposeImage = nullptr;
    // "step: DirectX error name" of the last failure (or "3D init error: ..."), shown
    // by the application after a failed start.
    std::string mInitErrorText;

private:
    typedef HRESULT(WINAPI* DirectDrawCreateFunc)(GUID*, LPDIRECTDRAW*, IUnknown*);
    typedef HRESULT(WINAPI* DirectDrawCreateExFunc)(GUID*, LPVOID*, REFIID, IUnknown*);
    // From the host's ddraw.dll; null when it is missing.
    DirectDrawCreateFunc mDirectDrawCreate = nullptr;
    DirectDrawCreateExFunc mDirectDrawCreateEx = nullptr;

    // What the window shows since the last windowed present from system memory: the
    // draw surface's rows as they were copied (cursor included, packed rows), the client
    // origin they went to and the cursor area in them. Under Wine every copy to the
    // window is a trip through its drawing however little changed, so a present copies
    // only what differs from this.
    std::vector<uint8_t> mPresented;
    bool mPresentedValid = false;
    POINT mPresentedOrigin = {0, 0};
    Rect mPresentedCursor;

    // Reads the primary's masks, bits and shifts and builds the saturation tables; false
    // for a format other than 16 or 32 bits.
    bool ReadPixelFormat();

    // ---- Presentation (display/DDPresent.cpp) ----
    // The ways a present reaches the screen. Each returns the result of its last copy.
    enum class PresentWay {
        FullScreenBlit,       // full screen under a popup, or without page flipping
        Flip,                 // full screen: the draw surface onto the back buffer, then a flip
        WindowedVideoMemory,  // the video-memory back surface onto the window
        WindowedWhole,        // the whole rectangle of the draw surface onto the window
        WindowedChanged,      // only what differs from what the window shows (PresentChanged);
                              // 2D from system memory, without vertical sync, whole screen
        WindowedSplit         // the draw surface in two halves behind the beam (SplitBlit)
    };
    // The way for this present: from the mode, the draw surface and the host's options;
    // wholeScreen: no part rectangle was asked for.
    PresentWay ChoosePresentWay(bool wholeScreen) const;
    // The host asks windowed presents to wait for the vertical blank themselves.
    bool WaitsForVSync() const;
    // The step named in mInitErrorText when a present of this way fails.
    static const char* PresentStep(PresentWay way);
    HRESULT PresentFullScreenBlit(const RECT& dest, const RECT& src);
    HRESULT PresentFlip(const RECT& src);
    HRESULT PresentWindowedVideoMemory(const RECT& dest, const RECT& src);
    // The windowed ways from the draw surface (whole, changed, split): draws the cursor
    // into the draw surface, copies it the chosen way, and takes the cursor out again.
    HRESULT PresentDrawSurface(PresentWay way, const POINT& origin, const RECT& dest, const RECT& src);
    HRESULT PresentWindowedWhole(const RECT& dest, const RECT& src);
    // Windowed present in two halves behind the monitor's beam, so no tear shows.
    HRESULT SplitBlit(const RECT& dest, const RECT& src);
    // The windowed present from system memory: copies to the window the bounds of what
    // differs between the draw surface and mPresented, and of the cursor where the window
    // shows it (shownCursor: its area, empty when the window shows none); DD_OK when
    // nothing differs.
    HRESULT PresentChanged(const POINT& origin, const Rect& shownCursor);
    // The visible part of the cursor area at (x, y), in client coordinates.
    Rect CursorBounds(int x, int y) const;
    // One DirectDraw blit (waiting while the blitter is busy); DDERR_INVALIDOBJECT when
    // either surface is missing.
    HRESULT Blit(LPDIRECTDRAWSURFACE dest, const RECT& destRect, LPDIRECTDRAWSURFACE src, const RECT& srcRect);
    // The window's client origin on the screen when screen is true, else (0, 0).
    POINT ClientOrigin(bool screen) const;
    // The primary surface's size; false without one.
    bool PrimarySize(int& width, int& height);
    // Draws the cursor picture into a cursor-area image at (x, y).
    void DrawPointerInto(DDImage* image, int x, int y);
};

}  // namespace Kite
