// DDInterface: the DirectDraw objects and the screen's surfaces, their start and
// cleanup, the pixel format, the screen image and the set of surface images.
// Presentation and the software cursor are in display/DDPresent.cpp.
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
    // Without this the search loops would find no set bit and shift past the width of the mask.
    // The outputs keep their former values.
    if (mask == 0)
        return;
    // For the mask 0x07E0 the lowest set bit is 5 and the highest is 10, so shift is 5 and bits is
    // 6.
    shift = 0;
    while (!(mask & (1u << shift)))
        shift++;
    int top = 31;
    while (!(mask & (1u << top)))
        top--;
    bits = top - shift + 1;
}

// Clamps the sum of two channel values by a lookup instead of a comparison. With 5 bits max is 31
// and the largest sum 62, so there are 63 entries: table[20] is 20, while table[40] and table[62]
// are 31.
std::vector<int> MakeSaturationTable(int bits)
{
    int max = (1 << bits) - 1;
    std::vector<int> table(2 * max + 1);
    for (int i = 0; i <= 2 * max; i++)
        table[i] = std::min(i, max);
    return table;
}

}  // namespace

// The DirectDraw library belongs to the host. Without a host or a library the entry points are not
// looked up here, and Init() has nothing to create DirectDraw with.
DDInterface::DDInterface(DisplayHost* host) : mHost(host), mRenderer(new D3DInterface)
{
    if (HMODULE ddraw = mHost ? mHost->GetDirectDrawLibrary() : nullptr) {
        mDirectDrawCreate =
            reinterpret_cast<DirectDrawCreateFunc>(reinterpret_cast<void*>(GetProcAddress(ddraw, "DirectDrawCreate")));
        // If both entry points are found, Init() uses this one.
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
        // Collected first, because erasing from the set while looping over it would invalidate the
        // loop's iterator.
        std::vector<DDImage*> images;
        for (DDImage* image : mSurfaceImages)
            if (image != mScreenDDImage && image != mUnderPointerImage && image != mPointerComposeImage)
                images.push_back(image);
        for (DDImage* image : images) {
            // Detaching comes before Cleanup(), while the display's objects still exist.
            image->DetachDisplay();
            mSurfaceImages.erase(image);
        }
    }
    Cleanup();
}

// The names are indexed by the numeric result code, so their order must follow the codes; a
// further name also needs the upper limit below raised.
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

// Returns true on failure, which lets callers write "if (CheckResult(...)) return error". A
// success leaves the earlier error text in place.
bool DDInterface::CheckResult(HRESULT result, const char* step)
{
    if (!FAILED(result))
        return false;
    mInitErrorText = StrFormat("%s: %s", step, GetDirectXErrorString(result).c_str());
    return true;
}

// The renderer's textures are touched under the display lock, here and in ReadTextureBits().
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

// Needs the primary surface: CreateSurface() refuses other surfaces without it, and the clipper is
// attached to it. mode serves just for the error text.
int DDInterface::CreateDrawSurfaceAndClipper(HWND window, const char* mode)
{
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = mScreenWidth;
    desc.dwHeight = mScreenHeight;
    // The 3D device renders into a surface in video memory. For software drawing, system memory is
    // used, where reading and writing by the processor is much faster.
    desc.ddsCaps.dwCaps = m3DEnabled ? (DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY)
                                     : (DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
    if (CheckResult(CreateSurface(&desc, &mWorkSurface),
                    ("CreateSurface " + std::string(mode) + " DrawSurface").c_str()))
        return RESULT_SURFACE_FAIL;

    LPDIRECTDRAWCLIPPER clipper = nullptr;
    if (CheckResult(mDirectDraw->CreateClipper(0, &clipper, nullptr), ("CreateClipper " + std::string(mode)).c_str()))
        return RESULT_FAIL;
    // The clipper confines blits on the primary to the visible part of the window. If it cannot be
    // bound to the window, the start goes on without one.
    if (SUCCEEDED(clipper->SetHWnd(0, window)))
        mFrontSurface->SetClipper(clipper);
    // The surface holds its own reference after SetClipper(), so ours can go.
    clipper->Release();
    return RESULT_OK;
}

// Can be called again to restart the display, as it begins with Cleanup(). A failure returns at
// once and leaves what was created so far to the next Cleanup(); mReady stays false in that case.
int DDInterface::Init(HWND window, bool windowed)
{
    AutoCrit hold(mDisplayLock);
    mReady = false;
    Cleanup();

    // The result of the older entry point is kept and checked further down, after the 3D test and
    // after window, size and mode have been stored. The newer entry point is checked on the spot.
    HRESULT createResult = DD_OK;
    if (mDirectDrawCreateEx) {
        HRESULT hr = mDirectDrawCreateEx(nullptr, reinterpret_cast<LPVOID*>(&mDirectDraw7), IID_IDirectDraw7, nullptr);
        if (CheckResult(hr, "DirectDrawCreateEx"))
            return RESULT_DD_CREATE_FAIL;
        // The rest of the class works through the older interface, so it is obtained from the new
        // object as well.
        hr = mDirectDraw7->QueryInterface(IID_IDirectDraw, reinterpret_cast<LPVOID*>(&mDirectDraw));
        if (CheckResult(hr, "QueryrInterface IID_IDirectDraw"))
            return RESULT_DD_CREATE_FAIL;
    } else if (mDirectDrawCreate) {
        createResult = mDirectDrawCreate(nullptr, &mDirectDraw, nullptr);
    } else {
        createResult = DDERR_GENERIC;
    }

    // The host hears of the test just when it succeeded and its verdict is new.
    if (TestD3D(window) && mTester->mVerdictIsNew && mHost)
        mHost->D3DTestDone();

    mWindow = window;
    // Must come before the surfaces are created, since their sizes and the display mode are taken
    // from these fields.
    if (mHost) {
        mScreenWidth = mHost->GetScreenWidth();
        mScreenHeight = mHost->GetScreenHeight();
        mScreenDepth = mHost->GetScreenDepth();
    }
    mWindowed = windowed;
    mPointerDrawn = false;

    // From here on mDirectDraw is used without a null check, so a failed creation has to end the
    // start now.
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
        // CreateSurface() returns this for a depth other than 16 or 32 bits. In a window the depth
        // is that of the desktop, so it gets a result code of its own.
        if (hr == DDERR_INVALIDPIXELFORMAT)
            return RESULT_INVALID_COLORDEPTH;
        if (CheckResult(hr, "CreateSurface Windowed Primary"))
            return RESULT_SURFACE_FAIL;

        // RESULT_OK is zero, so a non-zero value is the error to hand on.
        if (int result = CreateDrawSurfaceAndClipper(window, "Windowed"))
            return result;
    } else {
        // DirectDraw changes the display mode for a window that holds the exclusive level, so this
        // has to succeed first.
        if (CheckResult(mDirectDraw->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE),
                        "SetCooperativeLevel FullScreen"))
            return RESULT_EXCLUSIVE_FAIL;
        if (CheckResult(mDirectDraw->SetDisplayMode(mScreenWidth, mScreenHeight, mScreenDepth),
                        "SetDisplayMode FullScreen"))
            return RESULT_DISPCHANGE_FAIL;

        std::memset(&desc, 0, sizeof(desc));
        desc.dwSize = sizeof(desc);
        // Primary and back buffer are created together as one flipping chain; the back buffer is
        // then fetched from the primary instead of being created separately.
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
    // A rate of 120 is stored as 100 and one of 30 as 60; a failed query also gives 60. In these
    // cases the host is told.
    if (FAILED(hzResult) || hz < 60 || hz > 100) {
        mMonitorHz = (FAILED(hzResult) || hz < 60) ? 60 : 100;
        if (mHost)
            mHost->VSyncBroken();
    }
    // Whole milliseconds, rounded down: 60 Hz gives 16 and 75 Hz gives 13. The limits above rule
    // out a division by zero.
    mFramePeriodMs = 1000 / mMonitorHz;

    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = mCursorAreaWidth;
    desc.dwHeight = mCursorAreaHeight;
    // Both cursor surfaces share this description. They lie in system memory because the cursor is
    // composed by software.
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

    // LockForDrawing() refuses to work until the saturation tables filled here exist.
    if (mFrontSurface && !ReadPixelFormat())
        return RESULT_INVALID_COLORDEPTH;

    // Passing the stored value applies the current choice to the new surfaces and creates the
    // screen image.
    SetDrawInVideoMemory(mDrawInVideoMemory);

    // The renderer starts last, when surfaces, pixel format and screen image are in place.
    if (m3DEnabled && !mRenderer->Init(this)) {
        mInitErrorText = "3D init error: " + gD3DErrorText;
        return RESULT_3D_FAIL;
    }

    // Counts successful starts, as the error returns above leave before it.
    mInitCounter++;
    mReady = true;
    return RESULT_OK;
}

// The fields are written after both checks, so a failure leaves the former format untouched.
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
    // Needs the masks just stored, and the tables below need the bit counts found here.
    MaskShape(mRedMask, mRedShift, mRedBits);
    MaskShape(mGreenMask, mGreenShift, mGreenBits);
    MaskShape(mBlueMask, mBlueShift, mBlueBits);
    mRedSaturate = MakeSaturationTable(mRedBits);
    mGreenSaturate = MakeSaturationTable(mGreenBits);
    mBlueSaturate = MakeSaturationTable(mBlueBits);
    return true;
}

// Returns a surface of the older interface whichever DirectDraw object exists, and checks the
// pixel depth.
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
        // The query adds a reference of its own, so surface7 is released in either case; if the
        // query failed, that frees the new surface.
        HRESULT qi = surface7->QueryInterface(IID_IDirectDrawSurface, reinterpret_cast<LPVOID*>(surface));
        surface7->Release();
        if (FAILED(qi)) {
            *surface = nullptr;
            return qi;
        }
    } else if (mDirectDraw) {
        // The older call expects the older structure, which has another size and layout, so the
        // shared fields are copied one by one.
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

    // While the primary itself is being created, it is its own reference. If the description
    // cannot be read, the surface is accepted unchecked.
    LPDIRECTDRAWSURFACE check = mFrontSurface ? mFrontSurface : *surface;
    DDSURFACEDESC pf;
    std::memset(&pf, 0, sizeof(pf));
    pf.dwSize = sizeof(pf);
    pf.dwFlags = DDSD_PIXELFORMAT;
    if (SUCCEEDED(check->GetSurfaceDesc(&pf))) {
        DWORD bpp = pf.ddpfPixelFormat.dwRGBBitCount;
        if (bpp != 16 && bpp != 32) {
            // The new surface is given up here, so that a caller receiving the error has nothing
            // to release.
            ReleaseCom(*surface);
            return DDERR_INVALIDPIXELFORMAT;
        }
    }
    return result;
}

// Builds the screen image anew, so pointers to the former one become invalid.
void DDInterface::SetDrawInVideoMemory(bool videoMemory)
{
    AutoCrit hold(mDisplayLock);
    mDrawInVideoMemory = videoMemory;
    // In full screen the back buffer already exists from the flipping chain. In a window one is
    // created on first demand, whatever the flag says, and a failure turns the flag off so that
    // the work surface is used.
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
    // This flag makes LockForDrawing() refuse the screen image, which keeps the software blitters
    // out of video memory.
    mScreenDDImage->mVideoMemoryScreen = mDrawInVideoMemory;
    mScreenDDImage->mWantVideoMemory = mDrawInVideoMemory;
    mScreenDDImage->SetForcedMode(false, false);
}

// Brings the surface that GDI draws on to the front, so that ordinary windows and dialogs become
// visible in full screen.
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

// An image in the set must be removed before it is destroyed, because the destructor calls
// DetachDisplay() on those still registered.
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

// Releases in reverse order of dependence: renderer, images, surfaces, then DirectDraw. Null
// pointers are tolerated, so it can run before a first start and more than once.
void DDInterface::Cleanup()
{
    AutoCrit hold(mDisplayLock);
    mReady = false;
    mPresentedValid = false;
    if (mRenderer)
        mRenderer->Cleanup();
    // The images go before the surfaces they were given.
    delete mUnderPointerImage;
    mUnderPointerImage = nullptr;
    delete mPointerComposeImage;
    mPointerComposeImage = nullptr;
    ReleaseCom(mUnderPointerSurface);
    ReleaseCom(mPointerComposeSurface);
    // Depending on the video memory choice this image uses the work or the back surface, so it
    // goes before both.
    delete mScreenDDImage;
    mScreenDDImage = nullptr;
    ReleaseCom(mWorkSurface);
    ReleaseCom(mBackSurface);
    ReleaseCom(mFrontSurface);
    if (mDirectDraw) {
        // Gives up the exclusive level while the object still exists; mWindow must therefore still
        // be the window of the last start.
        mDirectDraw->SetCooperativeLevel(mWindow, DDSCL_NORMAL);
        mDirectDraw->Release();
        mDirectDraw = nullptr;
    }
    ReleaseCom(mDirectDraw7);
}

}  // namespace Kite
