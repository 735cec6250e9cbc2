#include "display/DDInterface.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/Common.h"
#include "display/D3DInterface.h"
#include "display/DirectXErrorString.h"
#include "display/D3DTester.h"
#include "display/DDImage.h"
#include "display/DisplayHost.h"

namespace Kite {

namespace {

// Lowest bit index and width (lowest to highest set bit) of a channel mask.
void MaskShape(uint32_t mask, int& shift, int& bits)
{
    if (mask == 0)
        return;
    shift = 0;
    while (!(mask & (1u << shift)))
        shift++;
    int top = 31;
    while (!(mask & (1u << top)))
        top--;
    bits = top - shift + 1;
}

std::vector<int> MakeSaturationTable(int bits)
{
    int max = (1 << bits) - 1;
    std::vector<int> table(2 * max + 1);
    for (int i = 0; i <= 2 * max; i++)
        table[i] = std::min(i, max);
    return table;
}

RECT ToRECT(const Rect& r)
{
    RECT rc = {r.mX, r.mY, r.mX + r.mWidth, r.mY + r.mHeight};
    return rc;
}

}  // namespace

DDInterface::DDInterface(DisplayHost* host) : mHost(host), mRenderer(new D3DInterface)
{
    if (HMODULE ddraw = mHost ? mHost->GetDirectDrawLibrary() : nullptr) {
        mDirectDrawCreate =
            reinterpret_cast<DirectDrawCreateFunc>(reinterpret_cast<void*>(GetProcAddress(ddraw, "DirectDrawCreate")));
        mDirectDrawCreateEx = reinterpret_cast<DirectDrawCreateExFunc>(
            reinterpret_cast<void*>(GetProcAddress(ddraw, "DirectDrawCreateEx")));
    }
}

DDInterface::~DDInterface()
{
    // Images that outlive the display (held by the application past it) keep
    // their pixels and forget it; the display's own images go with Cleanup.
    {
        AutoCrit hold(mDisplayLock);
        std::vector<DDImage*> images;
        for (DDImage* image : mSurfaceImages)
            if (image != mScreenDDImage && image != mUnderPointerImage && image != mPointerComposeImage)
                images.push_back(image);
        for (DDImage* image : images) {
            image->DetachDisplay();
            mSurfaceImages.erase(image);
        }
    }
    Cleanup();
}

std::string DDInterface::ResultName(int code)
{
    static const char* const names[] = {"RESULT_OK",
                                        "RESULT_FAIL",
                                        "RESULT_DD_CREATE_FAIL",
                                        "RESULT_SURFACE_FAIL",
                                        "RESULT_EXCLUSIVE_FAIL",
                                        "RESULT_DISPCHANGE_FAIL",
                                        "RESULT_INVALID_COLORDEPTH"};
    if (code < 0 || code > 6)
        return "RESULT_UNKNOWN";
    return names[code];
}

bool DDInterface::CheckResult(HRESULT result, const char* step)
{
    if (!FAILED(result))
        return false;
    mInitErrorText = StrFormat("%s: %s", step, GetDirectXErrorString(result).c_str());
    return true;
}

void DDInterface::RemoveImageTexture(MemoryImage* image)
{
    AutoCrit hold(mDisplayLock);
    mRenderer->RemoveTexture(image);
}

bool DDInterface::ReadTextureBits(MemoryImage* image)
{
    AutoCrit hold(mDisplayLock);
    return mRenderer->ReadTextureBits(image);
}

int DDInterface::CreateDrawSurfaceAndClipper(HWND window, const char* mode)
{
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = mScreenWidth;
    desc.dwHeight = mScreenHeight;
    desc.ddsCaps.dwCaps = m3DEnabled ? (DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY)
                                     : (DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
    if (CheckResult(CreateSurface(&desc, &mWorkSurface),
                    ("CreateSurface " + std::string(mode) + " DrawSurface").c_str()))
        return RESULT_SURFACE_FAIL;

    LPDIRECTDRAWCLIPPER clipper = nullptr;
    if (CheckResult(mDirectDraw->CreateClipper(0, &clipper, nullptr), ("CreateClipper " + std::string(mode)).c_str()))
        return RESULT_FAIL;
    if (SUCCEEDED(clipper->SetHWnd(0, window)))
        mFrontSurface->SetClipper(clipper);
    clipper->Release();
    return RESULT_OK;
}

int DDInterface::Init(HWND window, bool windowed)
{
    AutoCrit hold(mDisplayLock);
    mReady = false;
    Cleanup();

    HRESULT createResult = DD_OK;
    if (mDirectDrawCreateEx) {
        HRESULT hr = mDirectDrawCreateEx(nullptr, reinterpret_cast<LPVOID*>(&mDirectDraw7), IID_IDirectDraw7, nullptr);
        if (CheckResult(hr, "DirectDrawCreateEx"))
            return RESULT_DD_CREATE_FAIL;
        hr = mDirectDraw7->QueryInterface(IID_IDirectDraw, reinterpret_cast<LPVOID*>(&mDirectDraw));
        if (CheckResult(hr, "QueryrInterface IID_IDirectDraw"))
            return RESULT_DD_CREATE_FAIL;
    } else if (mDirectDrawCreate) {
        createResult = mDirectDrawCreate(nullptr, &mDirectDraw, nullptr);
    } else {
        createResult = DDERR_GENERIC;
    }

    if (TestD3D(window) && mTester->mVerdictIsNew && mHost)
        mHost->D3DTestDone();

    mWindow = window;
    if (mHost) {
        mScreenWidth = mHost->GetScreenWidth();
        mScreenHeight = mHost->GetScreenHeight();
        mScreenDepth = mHost->GetScreenDepth();
    }
    mWindowed = windowed;
    mPointerDrawn = false;

    if (!mDirectDrawCreateEx && CheckResult(createResult, "DirectDrawCreate"))
        return RESULT_DD_CREATE_FAIL;

    DDSURFACEDESC2 desc;
    if (windowed) {
        mDirectDraw->SetCooperativeLevel(window, DDSCL_NORMAL);

        std::memset(&desc, 0, sizeof(desc));
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | (m3DEnabled ? DDSCAPS_3DDEVICE : 0);
        HRESULT hr = CreateSurface(&desc, &mFrontSurface);
        if (hr == DDERR_INVALIDPIXELFORMAT)
            return RESULT_INVALID_COLORDEPTH;
        if (CheckResult(hr, "CreateSurface Windowed Primary"))
            return RESULT_SURFACE_FAIL;

        if (int result = CreateDrawSurfaceAndClipper(window, "Windowed"))
            return result;
    } else {
        if (CheckResult(mDirectDraw->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE),
                        "SetCooperativeLevel FullScreen"))
            return RESULT_EXCLUSIVE_FAIL;
        if (CheckResult(mDirectDraw->SetDisplayMode(mScreenWidth, mScreenHeight, mScreenDepth),
                        "SetDisplayMode FullScreen"))
            return RESULT_DISPCHANGE_FAIL;

        std::memset(&desc, 0, sizeof(desc));
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.dwBackBufferCount = 1;
        desc.ddsCaps.dwCaps =
            DDSCAPS_COMPLEX | DDSCAPS_FLIP | DDSCAPS_PRIMARYSURFACE | (m3DEnabled ? DDSCAPS_3DDEVICE : 0);
        if (CheckResult(CreateSurface(&desc, &mFrontSurface), "CreateSurface FullScreen Primary"))
            return RESULT_SURFACE_FAIL;

        DDSCAPS caps;
        caps.dwCaps = DDSCAPS_BACKBUFFER;
        if (CheckResult(mFrontSurface->GetAttachedSurface(&caps, &mBackSurface), "GetAttachedSurface"))
            return RESULT_SURFACE_FAIL;

        if (int result = CreateDrawSurfaceAndClipper(window, "FullScreen"))
            return result;
    }

    // Refresh rate: 60..100 Hz; anything else gives up vertical-sync pacing.
    DWORD hz = 0;
    HRESULT hzResult = mDirectDraw->GetMonitorFrequency(&hz);
    mMonitorHz = hz;
    if (FAILED(hzResult) || hz < 60 || hz > 100) {
        mMonitorHz = (FAILED(hzResult) || hz < 60) ? 60 : 100;
        if (mHost)
            mHost->VSyncBroken();
    }
    mFramePeriodMs = 1000 / mMonitorHz;

    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = mCursorAreaWidth;
    desc.dwHeight = mCursorAreaHeight;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    if (CheckResult(CreateSurface(&desc, &mUnderPointerSurface), "CreateSurface OldCursorArea"))
        return RESULT_SURFACE_FAIL;
    if (CheckResult(CreateSurface(&desc, &mPointerComposeSurface), "CreateSurface NewCursorArea"))
        return RESULT_SURFACE_FAIL;
    mUnderPointerImage = new DDImage(this);
    mUnderPointerImage->SetSurface(mUnderPointerSurface);
    mUnderPointerImage->SetForcedMode(false, false);
    mPointerComposeImage = new DDImage(this);
    mPointerComposeImage->SetSurface(mPointerComposeSurface);
    mPointerComposeImage->SetForcedMode(false, false);

    if (mFrontSurface && !ReadPixelFormat())
        return RESULT_INVALID_COLORDEPTH;

    SetDrawInVideoMemory(mDrawInVideoMemory);

    if (m3DEnabled && !mRenderer->Init(this)) {
        mInitErrorText = "3D init error: " + gD3DErrorText;
        return RESULT_3D_FAIL;
    }

    mInitCounter++;
    mReady = true;
    return RESULT_OK;
}

bool DDInterface::ReadPixelFormat()
{
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_PIXELFORMAT | DDSD_HEIGHT | DDSD_WIDTH;
    if (FAILED(mFrontSurface->GetSurfaceDesc(&desc)))
        return false;
    int bpp = desc.ddpfPixelFormat.dwRGBBitCount;
    if (bpp != 16 && bpp != 32)
        return false;
    mReserved = bpp;  // the primary's bits per pixel
    mRedMask = desc.ddpfPixelFormat.dwRBitMask;
    mGreenMask = desc.ddpfPixelFormat.dwGBitMask;
    mBlueMask = desc.ddpfPixelFormat.dwBBitMask;
    MaskShape(mRedMask, mRedShift, mRedBits);
    MaskShape(mGreenMask, mGreenShift, mGreenBits);
    MaskShape(mBlueMask, mBlueShift, mBlueBits);
    mRedSaturate = MakeSaturationTable(mRedBits);
    mGreenSaturate = MakeSaturationTable(mGreenBits);
    mBlueSaturate = MakeSaturationTable(mBlueBits);
    return true;
}

HRESULT DDInterface::CreateSurface(DDSURFACEDESC2* desc, LPDIRECTDRAWSURFACE* surface)
{
    AutoCrit hold(mDisplayLock);
    *surface = nullptr;
    // Every surface but the primary is checked against the primary's format:
    // without a primary (a failed start) there is nothing to check against.
    if (!mFrontSurface && !(desc->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE))
        return DDERR_NOTINITIALIZED;
    HRESULT result;
    if (mDirectDraw7) {
        LPDIRECTDRAWSURFACE7 surface7 = nullptr;
        result = mDirectDraw7->CreateSurface(desc, &surface7, nullptr);
        if (FAILED(result))
            return result;
        HRESULT qi = surface7->QueryInterface(IID_IDirectDrawSurface, reinterpret_cast<LPVOID*>(surface));
        surface7->Release();
        if (FAILED(qi)) {
            *surface = nullptr;
            return qi;
        }
    } else if (mDirectDraw) {
        DDSURFACEDESC old;
        std::memset(&old, 0, sizeof(old));
        old.dwSize = sizeof(old);
        old.dwFlags = desc->dwFlags;
        old.dwHeight = desc->dwHeight;
        old.dwWidth = desc->dwWidth;
        old.lPitch = desc->lPitch;
        old.dwBackBufferCount = desc->dwBackBufferCount;
        old.dwMipMapCount = desc->dwMipMapCount;
        old.dwAlphaBitDepth = desc->dwAlphaBitDepth;
        old.dwReserved = desc->dwReserved;
        old.lpSurface = desc->lpSurface;
        old.ddpfPixelFormat = desc->ddpfPixelFormat;
        old.ddsCaps.dwCaps = desc->ddsCaps.dwCaps;
        result = mDirectDraw->CreateSurface(&old, surface, nullptr);
        if (FAILED(result))
            return result;
    } else {
        // No DirectDraw object: Init failed or never ran.
        return DDERR_NOTINITIALIZED;
    }

    LPDIRECTDRAWSURFACE check = mFrontSurface ? mFrontSurface : *surface;
    DDSURFACEDESC pf;
    std::memset(&pf, 0, sizeof(pf));
    pf.dwSize = sizeof(pf);
    pf.dwFlags = DDSD_PIXELFORMAT;
    if (SUCCEEDED(check->GetSurfaceDesc(&pf))) {
        DWORD bpp = pf.ddpfPixelFormat.dwRGBBitCount;
        if (bpp != 16 && bpp != 32) {
            ReleaseCom(*surface);
            return DDERR_INVALIDPIXELFORMAT;
        }
    }
    return result;
}

void DDInterface::SetDrawInVideoMemory(bool videoMemory)
{
    AutoCrit hold(mDisplayLock);
    mDrawInVideoMemory = videoMemory;
    if (!mBackSurface && mDirectDraw) {
        DDSURFACEDESC2 desc;
        std::memset(&desc, 0, sizeof(desc));
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
        desc.dwWidth = mScreenWidth;
        desc.dwHeight = mScreenHeight;
        desc.ddsCaps.dwCaps = DDSCAPS_VIDEOMEMORY;
        if (FAILED(CreateSurface(&desc, &mBackSurface)))
            mDrawInVideoMemory = false;
    }
    delete mScreenDDImage;
    mScreenDDImage = new DDImage(this);
    mScreenDDImage->SetSurface(mDrawInVideoMemory ? mBackSurface : mWorkSurface);
    mScreenDDImage->mVideoMemoryScreen = mDrawInVideoMemory;
    mScreenDDImage->mWantVideoMemory = mDrawInVideoMemory;
    mScreenDDImage->SetForcedMode(false, false);
}

void DDInterface::FlipToGDISurface()
{
    if (mDirectDraw)
        mDirectDraw->FlipToGDISurface();
}

void DDInterface::RestoreDisplayMode()
{
    if (mDirectDraw)
        mDirectDraw->RestoreDisplayMode();
}

void DDInterface::AddDDImage(DDImage* image)
{
    AutoCrit hold(mDisplayLock);
    mSurfaceImages.insert(image);
}

void DDInterface::RemoveDDImage(DDImage* image)
{
    AutoCrit hold(mDisplayLock);
    mSurfaceImages.erase(image);
}

size_t DDInterface::GetSurfaceImageCount()
{
    AutoCrit hold(mDisplayLock);
    return mSurfaceImages.size();
}

void DDInterface::Cleanup()
{
    AutoCrit hold(mDisplayLock);
    mReady = false;
    mPresentedValid = false;
    if (mRenderer)
        mRenderer->Cleanup();
    delete mUnderPointerImage;
    mUnderPointerImage = nullptr;
    delete mPointerComposeImage;
    mPointerComposeImage = nullptr;
    ReleaseCom(mUnderPointerSurface);
    ReleaseCom(mPointerComposeSurface);
    delete mScreenDDImage;
    mScreenDDImage = nullptr;
    ReleaseCom(mWorkSurface);
    ReleaseCom(mBackSurface);
    ReleaseCom(mFrontSurface);
    if (mDirectDraw) {
        mDirectDraw->SetCooperativeLevel(mWindow, DDSCL_NORMAL);
        mDirectDraw->Release();
        mDirectDraw = nullptr;
    }
    ReleaseCom(mDirectDraw7);
}

// ---------------------------------------------------------------------------
// Presentation and the software cursor.

HRESULT DDInterface::Blit(LPDIRECTDRAWSURFACE dest, const RECT& destRect, LPDIRECTDRAWSURFACE src, const RECT& srcRect)
{
    if (!dest || !src)
        return DDERR_INVALIDOBJECT;
    DDBLTFX fx;
    std::memset(&fx, 0, sizeof(fx));
    fx.dwSize = sizeof(fx);
    RECT d = destRect;
    RECT s = srcRect;
    return dest->Blt(&d, src, &s, DDBLT_WAIT, &fx);
}

POINT DDInterface::ClientOrigin(bool screen) const
{
    POINT p = {0, 0};
    if (screen && mWindow)
        ClientToScreen(mWindow, &p);
    return p;
}

bool DDInterface::PrimarySize(int& width, int& height)
{
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_PIXELFORMAT | DDSD_HEIGHT | DDSD_WIDTH;
    if (!mFrontSurface || FAILED(mFrontSurface->GetSurfaceDesc(&desc)))
        return false;
    width = desc.dwWidth;
    height = desc.dwHeight;
    return true;
}

bool DDInterface::CursorArea(int x, int y, Rect& visible, Rect& area) const
{
    Rect full(x - mCursorAreaWidth / 2, y - mCursorAreaHeight / 2, mCursorAreaWidth, mCursorAreaHeight);
    visible = full.Intersection(Rect(0, 0, mScreenWidth, mScreenHeight));
    if (visible.mWidth <= 0 || visible.mHeight <= 0) {
        visible = area = Rect();
        return false;
    }
    area = visible.Offset(-full.mX, -full.mY);
    return true;
}

bool DDInterface::CursorOverlap(int dx, int dy, Rect& overlap) const
{
    int left = std::max(dx, 0);
    int right = std::min(mCursorAreaWidth + dx, mCursorAreaWidth);
    int top = std::max(dy, 0);
    int bottom = std::min(mCursorAreaHeight + dy, mCursorAreaHeight);
    if (right < left || bottom < top || (right - left <= 0 && bottom - top <= 0)) {
        overlap = Rect();
        return false;
    }
    overlap = Rect(left, top, right - left, bottom - top);
    return overlap.mWidth > 0 && overlap.mHeight > 0;
}

// Draws the cursor image centred in an area image at (x, y) of the area.
void DDInterface::DrawPointerInto(DDImage* image, int x, int y)
{
    if (!image || !mPointerImage)
        return;
    image->ForgetBits();
    image->GetBits();
    Rect src(0, 0, mPointerImage->mWidth, mPointerImage->mHeight);
    image->Blt(mPointerImage, x, y, src, Color(255, 255, 255, 255), 0);
    image->CommitBits();
}

bool DDInterface::Redraw(const Rect* rect)
{
    AutoCrit hold(mDisplayLock);
    if (!mReady)
        return false;
    mPresenting = true;
    if (m3DEnabled) {
        // A recorded Direct3D failure drops 3D: the owner starts the display again in 2D.
        if (!gD3DErrorText.empty()) {
            mPresenting = false;
            m3DEnabled = false;
            return false;
        }
        mRenderer->Flush();
    }
    if (mScreenDDImage)
        mScreenDDImage->CommitBits();

    Rect r = rect ? *rect : Rect(0, 0, mScreenWidth, mScreenHeight);
    RECT srcRect = {r.mX, r.mY, r.mX + r.mWidth, r.mY + r.mHeight};
    POINT origin = ClientOrigin(true);
    RECT destRect = {srcRect.left + origin.x, srcRect.top + origin.y, srcRect.right + origin.x,
                     srcRect.bottom + origin.y};
    HRESULT result;

    if (!mWindowed || mDrawInVideoMemory)
        mPresentedValid = false;
    if (!mWindowed) {
        bool popup = mHost && mHost->IsPopupOpen();
        bool pageFlip = !mHost || mHost->UsePageFlip();
        if (popup || !pageFlip) {
            result = Blit(mFrontSurface, destRect, mWorkSurface, srcRect);
            mPresenting = false;
            return !CheckResult(result, "Redraw FullScreen Blt");
        }
        if (!mDrawInVideoMemory)
            Blit(mBackSurface, srcRect, mWorkSurface, srcRect);
        mDrawnPointerX = mPointerX.load();
        mDrawnPointerY = mPointerY.load();
        DrawCursor(mBackSurface, true);
        result = mFrontSurface->Flip(nullptr, DDFLIP_WAIT);
        mPresenting = false;
        return !CheckResult(result, "Redraw FullScreen Flip");
    }

    bool waitVSync = mHost && mHost->WaitForVSync() && !mHost->SoftVSync();
    if (mDrawInVideoMemory) {
        if (waitVSync)
            mDirectDraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
        mDrawnPointerX = mPointerX.load();
        mDrawnPointerY = mPointerY.load();
        DrawCursor(mBackSurface, true);
        result = Blit(mFrontSurface, destRect, mBackSurface, srcRect);
        mPresenting = false;
        return !CheckResult(result, "Redraw Windowed");
    }

    // Where the window shows the cursor now: the cursor thread may have moved it
    // there since the last present.
    const Rect shownCursor = mPointerDrawn ? CursorBounds(mDrawnPointerX, mDrawnPointerY) : Rect();
    mDrawnPointerX = mPointerX.load();
    mDrawnPointerY = mPointerY.load();
    DrawCursor(mWorkSurface, false);
    if (waitVSync && mBeamWaitFailures < 3) {
        mPresentedValid = false;
        result = SplitBlit(destRect, srcRect);
    } else if (waitVSync || rect) {
        mPresentedValid = false;
        if (waitVSync)
            mDirectDraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
        result = Blit(mFrontSurface, destRect, mWorkSurface, srcRect);
    } else {
        result = PresentChanged(origin, shownCursor);
    }
    if (mPointerDrawn) {
        RestoreCursorArea(mWorkSurface, false);
        mPointerDrawn = true;  // the screen still shows the cursor
    }
    mPresenting = false;
    return !CheckResult(result, "Redraw Windowed");
}

void DDInterface::ForgetPresentedPicture()
{
    AutoCrit hold(mDisplayLock);
    mPresentedValid = false;
}

Rect DDInterface::CursorBounds(int x, int y) const
{
    Rect visible, area;
    if (!CursorArea(x, y, visible, area))
        return Rect();
    return visible;
}

HRESULT DDInterface::PresentChanged(const POINT& origin, const Rect& shownCursor)
{
    const Rect whole(0, 0, mScreenWidth, mScreenHeight);
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    if (FAILED(mWorkSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) {
        mPresentedValid = false;
        RECT src = {0, 0, whole.mWidth, whole.mHeight};
        RECT dest = {origin.x, origin.y, origin.x + whole.mWidth, origin.y + whole.mHeight};
        return Blit(mFrontSurface, dest, mWorkSurface, src);
    }
    const int bytesPerPixel = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
    const int width = std::min<int>(whole.mWidth, desc.dwWidth);
    const int height = std::min<int>(whole.mHeight, desc.dwHeight);
    const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
    const uint8_t* rows = static_cast<const uint8_t*>(desc.lpSurface);
    Rect changed;
    if (!mPresentedValid || mPresentedOrigin.x != origin.x || mPresentedOrigin.y != origin.y ||
        mPresented.size() != rowBytes * height || bytesPerPixel < 1) {
        mPresented.resize(rowBytes * height);
        for (int y = 0; y < height; y++)
            std::memcpy(&mPresented[y * rowBytes], rows + static_cast<size_t>(y) * desc.lPitch, rowBytes);
        changed = Rect(0, 0, width, height);
    } else {
        // Rows that differ, and in them the first and last byte that differs; the
        // copy is brought up to date on the way.
        int top = height, bottom = -1, left = width, right = -1;
        for (int y = 0; y < height; y++) {
            const uint8_t* now = rows + static_cast<size_t>(y) * desc.lPitch;
            uint8_t* shown = &mPresented[y * rowBytes];
            if (std::memcmp(now, shown, rowBytes) == 0)
                continue;
            size_t first = 0;
            while (now[first] == shown[first])
                first++;
            size_t last = rowBytes - 1;
            while (now[last] == shown[last])
                last--;
            top = std::min(top, y);
            bottom = y;
            left = std::min(left, static_cast<int>(first) / bytesPerPixel);
            right = std::max(right, static_cast<int>(last) / bytesPerPixel);
            std::memcpy(shown, now, rowBytes);
        }
        if (bottom >= 0)
            changed = Rect(left, top, right - left + 1, bottom - top + 1);
        // The window may show the cursor elsewhere than the copy does (the cursor
        // thread moved it): both places are put right.
        changed = changed.Union(shownCursor).Union(mPresentedCursor);
    }
    mWorkSurface->Unlock(nullptr);
    mPresentedCursor = mPointerDrawn ? CursorBounds(mDrawnPointerX, mDrawnPointerY) : Rect();
    changed = changed.Intersection(Rect(0, 0, width, height));
    if (changed.mWidth <= 0 || changed.mHeight <= 0) {
        mPresentedValid = true;
        mPresentedOrigin = origin;
        return DD_OK;
    }
    RECT src = {changed.mX, changed.mY, changed.mX + changed.mWidth, changed.mY + changed.mHeight};
    RECT dest = {src.left + origin.x, src.top + origin.y, src.right + origin.x, src.bottom + origin.y};
    const HRESULT result = Blit(mFrontSurface, dest, mWorkSurface, src);
    mPresentedValid = SUCCEEDED(result);
    mPresentedOrigin = origin;
    return result;
}

// Presents the window's picture in two halves behind the monitor's beam, so
// that no tear shows: the top half once the beam has passed the middle of
// the window, the bottom half once it has left the window or a new frame began.
HRESULT DDInterface::SplitBlit(const RECT& dest, const RECT& src)
{
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int half = (mHost ? mHost->GetScreenHeight() : mScreenHeight) / 2;
    const int split = dest.top + half;
    const int bottom = dest.top + mScreenHeight;
    DWORD start = GetTickCount();
    bool seenAbove = false;
    bool passed = false;
    DWORD line = 0x7FFFFFFF;
    for (;;) {
        HRESULT hr = mDirectDraw->GetScanLine(&line);
        if (SUCCEEDED(hr)) {
            if (split - static_cast<int>(line) > 0 && static_cast<int>(line) < screenHeight)
                seenAbove = true;
            else if (seenAbove) {
                passed = true;
                break;
            }
        } else if (hr == DDERR_VERTICALBLANKINPROGRESS) {
            if (seenAbove) {
                passed = true;
                break;
            }
        } else {
            mBeamWaitFailures++;
            break;
        }
        if (GetTickCount() - start >= 200) {
            mBeamWaitFailures++;
            break;
        }
    }
    if (!passed) {
        mDirectDraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
        return Blit(mFrontSurface, dest, mWorkSurface, src);
    }
    mBeamWaitFailures = 0;
    RECT topDest = {dest.left, dest.top, dest.right, split};
    RECT topSrc = {src.left, src.top, src.right, src.top + half};
    Blit(mFrontSurface, topDest, mWorkSurface, topSrc);
    const DWORD lineAtSplit = line;
    // The second wait is bounded like the first.
    start = GetTickCount();
    while (GetTickCount() - start < 200) {
        if (SUCCEEDED(mDirectDraw->GetScanLine(&line)) && (line < lineAtSplit || bottom - static_cast<int>(line) <= 0))
            break;
    }
    RECT bottomDest = {dest.left, split, dest.right, dest.bottom};
    RECT bottomSrc = {src.left, src.top + half, src.right, src.bottom};
    return Blit(mFrontSurface, bottomDest, mWorkSurface, bottomSrc);
}

bool DDInterface::SetCursorImage(Image* image)
{
    AutoCrit hold(mDisplayLock);
    if (image == mPointerImage)
        return false;
    mPointerImage = image;
    return true;
}

void DDInterface::SetCursorPos(int x, int y)
{
    mPointerX = x;
    mPointerY = y;
    if (mPresenting)
        return;
    AutoCrit hold(mDisplayLock);
    if (!mReady)
        return;
    if (mPointerDrawn) {
        MoveCursor(mFrontSurface, true, x, y);
    } else {
        mDrawnPointerX = x;
        mDrawnPointerY = y;
        DrawCursor(mFrontSurface, true);
    }
}

bool DDInterface::UpdatePointer(int x, int y, int32_t sinceDrawMs)
{
    if (sinceDrawMs > static_cast<int32_t>(mFramePeriodMs + 5)) {
        SetCursorPos(x, y);
        return true;
    }
    mPointerX = x;
    mPointerY = y;
    return false;
}

void DDInterface::DrawCursor(LPDIRECTDRAWSURFACE surface, bool screen)
{
    if (!mPointerImage || !mFrontSurface || !surface || !mUnderPointerImage || !mPointerComposeImage) {
        mPointerDrawn = false;
        return;
    }
    int primaryWidth = 0, primaryHeight = 0;
    PrimarySize(primaryWidth, primaryHeight);
    Rect visible, area;
    if (!CursorArea(mDrawnPointerX, mDrawnPointerY, visible, area)) {
        mPointerDrawn = false;
        return;
    }
    POINT origin = ClientOrigin(screen);
    Rect s = visible.Offset(origin.x, origin.y);
    Rect a = area;
    HRESULT hr = Blit(mUnderPointerSurface, ToRECT(a), surface, ToRECT(s));
    if (FAILED(hr)) {
        Rect clipped = s.Intersection(Rect(0, 0, primaryWidth, primaryHeight));
        a = Rect(a.mX + clipped.mX - s.mX, a.mY + clipped.mY - s.mY, clipped.mWidth, clipped.mHeight);
        s = clipped;
        hr = (s.mWidth > 0 && s.mHeight > 0) ? Blit(mUnderPointerSurface, ToRECT(a), surface, ToRECT(s))
                                             : DDERR_INVALIDRECT;
    }
    mPointerDrawn = SUCCEEDED(hr);
    if (!mPointerDrawn)
        return;
    // The cursor is put together with its background in the compose area and
    // goes onto the surface in one blit; the picture's own bits never see it.
    Blit(mPointerComposeSurface, ToRECT(a), mUnderPointerSurface, ToRECT(a));
    DrawPointerInto(mPointerComposeImage, (mCursorAreaWidth - mPointerImage->mWidth) / 2,
                    (mCursorAreaHeight - mPointerImage->mHeight) / 2);
    Blit(surface, ToRECT(s), mPointerComposeSurface, ToRECT(a));
}

void DDInterface::RestoreCursorArea(LPDIRECTDRAWSURFACE surface, bool screen)
{
    if (!mPointerDrawn || !mFrontSurface || !surface)
        return;
    Rect visible, area;
    if (CursorArea(mDrawnPointerX, mDrawnPointerY, visible, area)) {
        POINT origin = ClientOrigin(screen);
        Blit(surface, ToRECT(visible.Offset(origin.x, origin.y)), mUnderPointerSurface, ToRECT(area));
    }
    mPointerDrawn = false;
}

void DDInterface::MoveCursor(LPDIRECTDRAWSURFACE surface, bool screen, int x, int y)
{
    if (!mPointerImage || !mFrontSurface || !surface || !mUnderPointerImage || !mPointerComposeImage) {
        mPointerDrawn = false;
        return;
    }
    int primaryWidth = 0, primaryHeight = 0;
    PrimarySize(primaryWidth, primaryHeight);
    POINT origin = ClientOrigin(screen);
    Rect v0, a0, v1, a1;
    bool have0 = CursorArea(mDrawnPointerX, mDrawnPointerY, v0, a0);
    bool have1 = CursorArea(x, y, v1, a1);
    Rect s0 = v0.Offset(origin.x, origin.y);
    Rect s1 = v1.Offset(origin.x, origin.y);

    if (have1 && FAILED(Blit(mPointerComposeSurface, ToRECT(a1), surface, ToRECT(s1)))) {
        Rect clipped = s1.Intersection(Rect(0, 0, primaryWidth, primaryHeight));
        a1 = Rect(a1.mX + clipped.mX - s1.mX, a1.mY + clipped.mY - s1.mY, clipped.mWidth, clipped.mHeight);
        s1 = clipped;
        if (s1.mWidth > 0 && s1.mHeight > 0)
            Blit(mPointerComposeSurface, ToRECT(a1), surface, ToRECT(s1));
    }

    int dx = x - mDrawnPointerX;
    int dy = y - mDrawnPointerY;
    const int cx = (mCursorAreaWidth - mPointerImage->mWidth) / 2;
    const int cy = (mCursorAreaHeight - mPointerImage->mHeight) / 2;
    Rect overlap;
    if (CursorOverlap(dx, dy, overlap)) {
        Blit(mPointerComposeSurface, ToRECT(overlap.Offset(-dx, -dy)), mUnderPointerSurface, ToRECT(overlap));
        DrawPointerInto(mUnderPointerImage, cx + dx, cy + dy);
    }
    if (have0)
        Blit(surface, ToRECT(s0), mUnderPointerSurface, ToRECT(a0));
    RECT whole = {0, 0, mCursorAreaWidth, mCursorAreaHeight};
    Blit(mUnderPointerSurface, whole, mPointerComposeSurface, whole);
    DrawPointerInto(mPointerComposeImage, cx, cy);
    if (have1)
        Blit(surface, ToRECT(s1), mPointerComposeSurface, ToRECT(a1));
    mDrawnPointerX = x;
    mDrawnPointerY = y;
}

}  // namespace Kite
