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

class DDInterface : public NativeDisplay
{
public:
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
    ~DDInterface() override;

    int Init(HWND window, bool windowed);
    static std::string ResultName(int code);
    bool CheckResult(HRESULT result, const char* step);
    // The off-screen draw surface of the screen size and the window's clipper on the
    // front surface; RESULT_OK or the failure's result code. mode names the step.
    int CreateDrawSurfaceAndClipper(HWND window, const char* mode);
    HRESULT CreateSurface(DDSURFACEDESC2* desc, LPDIRECTDRAWSURFACE* surface);
    DDImage* GetScreenImage() { return mScreenDDImage; }
    void SetDrawInVideoMemory(bool videoMemory);
    void AddDDImage(DDImage* image);
    void RemoveDDImage(DDImage* image);
    // Frees the image's textures in the 3D renderer (nothing when it has none).
    void RemoveImageTexture(MemoryImage* image);
    // Copies the image's textures back into its ARGB bits; false when it has none.
    bool ReadTextureBits(MemoryImage* image);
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

    // Presentation and the software cursor. A windowed present of the whole screen from
    // system memory without vertical sync copies to the window only the part that differs
    // from what the window shows since the last present (nothing when the frame and the
    // cursor are unchanged): the screen shows the same picture either way.
    bool Redraw(const Rect* rect = nullptr);
    // The window no longer shows the last presented picture (it was painted over or
    // shown again): the next present copies the whole picture. Main thread.
    void ForgetPresentedPicture();
    bool SetCursorImage(Image* image);
    void SetCursorPos(int x, int y);
    // Cursor thread: the pointer is at (x, y). When the loop has not presented for
    // more than a frame period and 5 ms (sinceDrawMs: the time since its last
    // present was allowed), the cursor is moved on the screen at once and true is
    // returned; otherwise the next present draws it there.
    bool UpdatePointer(int x, int y, int32_t sinceDrawMs);
    void DrawCursor(LPDIRECTDRAWSURFACE surface, bool screen);
    void RestoreCursorArea(LPDIRECTDRAWSURFACE surface, bool screen);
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

    DisplayHost* mHost;
    // The Direct3D renderer: made with the display, started by every start in 3D.
    std::unique_ptr<D3DInterface> mRenderer;
    // The 3D capability test and its verdict: made by the first TestD3D that runs
    // a test, kept for the display's life.
    std::unique_ptr<D3DTester> mTester;
    bool m3DEnabled = false;
    CritSect mDisplayLock;
    std::atomic<bool> mPresenting{false};
    LPDIRECTDRAW mDirectDraw = nullptr;
    LPDIRECTDRAW7 mDirectDraw7 = nullptr;
    LPDIRECTDRAWSURFACE mFrontSurface = nullptr;
    LPDIRECTDRAWSURFACE mBackSurface = nullptr;
    LPDIRECTDRAWSURFACE mWorkSurface = nullptr;
    int mScreenWidth = 0;
    int mScreenHeight = 0;
    int mScreenDepth = 0;
    uint32_t mMonitorHz = 60;
    std::atomic<uint32_t> mFramePeriodMs{16};
    int mBeamWaitFailures = 0;
    // Per channel, index 0 .. 2 * max: the sum of two channel values clamped to the
    // channel's max (built from the pixel format by each start).
    std::vector<int> mRedSaturate;
    std::vector<int> mGreenSaturate;
    std::vector<int> mBlueSaturate;
    bool mReady = false;
    HWND mWindow = nullptr;
    bool mWindowed = true;
    DDImage* mScreenDDImage = nullptr;
    std::set<DDImage*> mSurfaceImages;
    bool mDrawInVideoMemory = false;
    int mInitCounter = 0;
    int mCursorAreaWidth = 64;
    int mCursorAreaHeight = 64;
    std::atomic<int> mPointerX{0};
    std::atomic<int> mPointerY{0};
    std::atomic<int> mDrawnPointerX{0};
    std::atomic<int> mDrawnPointerY{0};
    Image* mPointerImage = nullptr;
    bool mPointerDrawn = false;
    LPDIRECTDRAWSURFACE mUnderPointerSurface = nullptr;
    LPDIRECTDRAWSURFACE mPointerComposeSurface = nullptr;
    DDImage* mUnderPointerImage = nullptr;
    DDImage* mPointerComposeImage = nullptr;
    std::string mInitErrorText;

private:
    typedef HRESULT(WINAPI* DirectDrawCreateFunc)(GUID*, LPDIRECTDRAW*, IUnknown*);
    typedef HRESULT(WINAPI* DirectDrawCreateExFunc)(GUID*, LPVOID*, REFIID, IUnknown*);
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

    bool ReadPixelFormat();
    HRESULT SplitBlit(const RECT& dest, const RECT& src);
    // The windowed present from system memory: copies to the window the bounds of what
    // differs between the draw surface and mPresented, and of the cursor where the window
    // shows it (shownCursor: its area, empty when the window shows none); DD_OK when
    // nothing differs.
    HRESULT PresentChanged(const POINT& origin, const Rect& shownCursor);
    // The visible part of the cursor area at (x, y), in client coordinates.
    Rect CursorBounds(int x, int y) const;
    HRESULT Blit(LPDIRECTDRAWSURFACE dest, const RECT& destRect, LPDIRECTDRAWSURFACE src, const RECT& srcRect);
    POINT ClientOrigin(bool screen) const;
    bool PrimarySize(int& width, int& height);
    void DrawPointerInto(DDImage* image, int x, int y);
};

}  // namespace Kite
