/*
 * Brings up a Direct3D 7 HAL device on the display's draw surface and keeps the scene, error and
 * texture state that drawing relies on. Init fetches the surface, then InitD3D creates the device
 * and records its texture limits and formats before anything is drawn. PreDraw opens a scene on
 * the first draw after the last one was closed, and EndOpenScene or Flush closes it. Failures
 * passed to CheckError end up in one shared text. An image's texture record hangs on the image
 * itself, while mTexturedImages remembers which images have one so that Cleanup can free them
 * before the device goes.
 */
#include "display/D3DInterface.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "display/DDInterface.h"
#include "display/DirectXErrorString.h"
#include "display/DisplayHost.h"
#include "display/TextureData.h"
#include "display/TextureLayout.h"
#include "display/TexturePixelFormat.h"
#include "graphics/MemoryImage.h"

namespace Kite {

std::string gD3DErrorText;
bool gD3DRenderTargetFailed = false;
// A cache of device state: it saves redundant filter calls and is right only while each change to
// the stage 0 filters also updates it.
bool gLinearFilter = false;

namespace {

HRESULT CALLBACK EnumTextureFormatsCallback(LPDDPIXELFORMAT format, LPVOID context)
{
    *static_cast<uint32_t*>(context) |= GetTexturePixelFormatId(*format);
    // Asks for the next format; the caller's mask gathers one result per call, so stopping early
    // would lose formats.
    return D3DENUMRET_OK;
}

}  // namespace

D3DInterface::D3DInterface()
{
    ResetTextureLimits();
}

D3DInterface::~D3DInterface()
{
    Cleanup();
}

bool D3DInterface::CheckError(HRESULT result, const char* step)
{
    if (!FAILED(result))
        return false;
    // Must be read before the text is overwritten. Later failures still replace the text, but the
    // host hears of the first one only, until Init or Flush empties it.
    const bool burstStart = gD3DErrorText.empty();
    gD3DErrorText = std::string(step) + ": " + GetDirectXErrorString(result);
    if (burstStart && mHost)
        mHost->D3DRuntimeError(gD3DErrorText);
    return true;
}

// The interface pointers are overwritten without a release, so a second Init needs a Cleanup in
// between. After a failed step, whatever was already obtained stays in the members for Cleanup to
// release.
bool D3DInterface::Init(DDInterface* display)
{
    gD3DErrorText.clear();
    mHost = display->mHost;
    mDirectDraw7 = display->mDirectDraw7;
    mWindow = display->mWindow;
    LPDIRECTDRAWSURFACE surface = display->mWorkSurface;
    HRESULT hr = surface ? surface->QueryInterface(IID_IDirectDrawSurface7, reinterpret_cast<LPVOID*>(&mDrawSurface))
                         : DDERR_NOTINITIALIZED;
    if (CheckError(hr, "Query DrawSurface"))
        return false;
    return InitD3D();
}

bool D3DInterface::InitD3D()
{
    HRESULT hr = mDirectDraw7 ? mDirectDraw7->QueryInterface(IID_IDirect3D7, reinterpret_cast<LPVOID*>(&mD3D))
                              : DDERR_NOTINITIALIZED;
    if (CheckError(hr, "QueryInterface IID_IDirect3D7"))
        return false;
    if (CheckError(mD3D->CreateDevice(IID_IDirect3DHALDevice, mDrawSurface, &mD3DDevice),
                   "CreateDevice IID_IDirect3DHALDevice"))
        return false;
    // The wrapper only borrows mD3DDevice; Cleanup therefore drops the wrapper before it releases
    // the device.
    mDevice.reset(new D3DDevice7(mD3DDevice));

    D3DDEVICEDESC7 caps;
    std::memset(&caps, 0, sizeof(caps));
    if (CheckError(mD3DDevice->GetCaps(&caps), ""))
        return false;
    SetTextureLimits(caps.dwMinTextureWidth, caps.dwMinTextureHeight, caps.dwMaxTextureWidth, caps.dwMaxTextureHeight,
                     caps.dwMaxTextureAspectRatio);
    gLinearFilter = false;

    uint32_t formats = 0;
    mD3DDevice->EnumTextureFormats(EnumTextureFormatsCallback, &formats);
    // Palette entries carry alpha in their flags byte, so 8-bit palette textures are of use only
    // on a device that honours palette alpha.
    if (!(caps.dpcTriCaps.dwTextureCaps & D3DPTEXTURECAPS_ALPHAPALETTE))
        formats &= ~static_cast<uint32_t>(kTexturePalette8);
    gSupportedPixelFormats = formats;

    SetupViewport();
    // With no rectangles given, Clear fills the viewport, so the viewport has to be set first.
    mD3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    return true;
}

void D3DInterface::SetupViewport()
{
    RECT client = {0, 0, 0, 0};
    if (mWindow)
        GetClientRect(mWindow, &client);
    // The size is taken as the difference of the two client corners in screen coordinates. Without
    // a window both corners stay at 0 and the viewport is empty.
    POINT topLeft = {client.left, client.top};
    POINT bottomRight = {client.right, client.bottom};
    if (mWindow) {
        ClientToScreen(mWindow, &topLeft);
        ClientToScreen(mWindow, &bottomRight);
    }
    std::memset(&mViewport, 0, sizeof(mViewport));
    mViewport.dwX = 0;
    mViewport.dwY = 0;
    mViewport.dwWidth = bottomRight.x - topLeft.x;
    mViewport.dwHeight = bottomRight.y - topLeft.y;
    mViewport.dvMinZ = 0.0f;
    mViewport.dvMaxZ = 1.0f;
    mD3DDevice->SetViewport(&mViewport);
}

bool D3DInterface::PreDraw()
{
    if (mHost && mHost->IsDisplayMinimized())
        return false;
    if (!mDevice)
        return false;
    if (!mSceneOpen) {
        // A refusal sets only the flag and leaves gD3DErrorText alone. mSceneOpen stays false, so
        // the next draw tries the target again.
        if (FAILED(mDevice->SetRenderTarget(mDrawSurface))) {
            gD3DRenderTargetFailed = true;
            return false;
        }
        gD3DRenderTargetFailed = false;
        mDevice->BeginScene();
        D3DDevice& d = *mDevice;
        // These states are set once per scene; blending and filter are the ones that draws change
        // afterwards. Depth and culling are off, so draw order alone decides what is on top, and
        // mirrored quads with reversed winding still show.
        d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
        d.SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
        d.SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
        d.SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
        d.SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
        d.SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
        d.SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTFP_NONE);
        d.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        d.SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
        d.SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
        d.SetRenderState(D3DRENDERSTATE_DITHERENABLE, FALSE);
        d.SetRenderState(D3DRENDERSTATE_SPECULARENABLE, FALSE);
        d.SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, FALSE);
        d.SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_FALSE);
        d.SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        mSceneOpen = true;
        // Matches the point filters just set above; a stale true would make SetLinearFilter skip
        // the switch to linear.
        gLinearFilter = false;
    }
    return true;
}

void D3DInterface::EndOpenScene()
{
    if (mSceneOpen) {
        if (mDevice)
            mDevice->EndScene();
        mSceneOpen = false;
    }
}

void D3DInterface::Flush()
{
    EndOpenScene();
    gD3DErrorText.clear();
}

void D3DInterface::Cleanup()
{
    // The scene has to end while the device still exists.
    Flush();
    for (MemoryImage* image : mTexturedImages) {
        delete static_cast<TextureData*>(image->mTextureData);
        image->mTextureData = nullptr;
    }
    mTexturedImages.clear();
    mDevice.reset();
    ReleaseCom(mD3DDevice);
    ReleaseCom(mD3D);
    ReleaseCom(mDrawSurface);
    // Borrowed, so it is forgotten without a release.
    mDirectDraw7 = nullptr;
}

bool D3DInterface::CreateImageTexture(MemoryImage* image)
{
    bool purge = false;
    TextureData* data = static_cast<TextureData*>(image->mTextureData);
    if (!data) {
        mTexturedImages.insert(image);
        data = new TextureData;
        image->mTextureData = data;
        // Asked for only when the record is new, so the bits are given up at most once per record
        // and not on each later refresh.
        purge = image->mPurgeBits;
    }
    // Runs on every call, for an existing record too, which lets changed images be brought up to
    // date before they are drawn.
    data->CheckCreateTextures(*this, image);
    // The pixels now live in the textures; ReadTextureBits brings them back on demand.
    if (purge && data->mPixelFormat != 0)
        image->ReleaseBits();
    return data->mPixelFormat != 0;
}

void D3DInterface::RemoveTexture(MemoryImage* image)
{
    TextureData* data = static_cast<TextureData*>(image->mTextureData);
    if (!data)
        return;
    delete data;
    image->mTextureData = nullptr;
    mTexturedImages.erase(image);
}

// Walks the grid of pieces and converts each texel to ARGB at its place in the image. A failure
// part way returns false with the earlier pieces already written.
bool D3DInterface::ReadTextureBits(MemoryImage* image)
{
    TextureData* data = static_cast<TextureData*>(image->mTextureData);
    if (!data || !image->mBits)
        return false;
    const int format = data->mPixelFormat;
    for (int row = 0; row < data->mRows; row++) {
        for (int column = 0; column < data->mColumns; column++) {
            TextureDataPiece& piece = data->GetPiece(column, row);
            if (!piece.mTexture)
                return false;
            DDSURFACEDESC2 desc;
            std::memset(&desc, 0, sizeof(desc));
            desc.dwSize = sizeof(desc);
            if (CheckError(piece.mTexture->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr),
                           "Lock Texture"))
                return false;
            PALETTEENTRY entries[256];
            if (format == kTexturePalette8) {
                // If no palette can be fetched, the zeroed entries turn every texel into
                // transparent black instead of stack garbage.
                std::memset(entries, 0, sizeof(entries));
                IDirectDrawPalette* palette = nullptr;
                if (SUCCEEDED(piece.mTexture->GetPalette(&palette)) && palette) {
                    palette->GetEntries(0, 0, 256, entries);
                    palette->Release();
                }
            }
            const int x0 = column * data->mPieceWidth;
            const int y0 = row * data->mPieceHeight;
            // Pieces at the right and bottom may reach past the image, so the copy is cut to what
            // remains: in an image 100 wide with pieces of 64, column 1 starts at 64 and copies 36
            // texels.
            const int w = std::min(image->mWidth - x0, piece.mWidth);
            const int h = std::min(image->mHeight - y0, piece.mHeight);
            const uint8_t* base = static_cast<const uint8_t*>(desc.lpSurface);
            for (int y = 0; y < h; y++) {
                // Texture rows are lPitch bytes apart, which can exceed the row's own width, while
                // the image's rows are packed.
                const uint8_t* line = base + static_cast<size_t>(y) * desc.lPitch;
                uint32_t* out = image->mBits + static_cast<size_t>(y0 + y) * image->mWidth + x0;
                for (int x = 0; x < w; x++) {
                    switch (format) {
                    case kTextureA8R8G8B8:
                        out[x] = reinterpret_cast<const uint32_t*>(line)[x];
                        break;
                    case kTextureA4R4G4B4:
                    case kTextureR5G6B5:
                        out[x] = ArgbFromTexel(format, reinterpret_cast<const uint16_t*>(line)[x]);
                        break;
                    case kTexturePalette8: {
                        const PALETTEENTRY& e = entries[line[x]];
                        out[x] =
                            (static_cast<uint32_t>(e.peFlags) << 24) | (e.peRed << 16) | (e.peGreen << 8) | e.peBlue;
                        break;
                    }
                    default:
                        out[x] = 0;
                    }
                }
            }
            CheckError(piece.mTexture->Unlock(nullptr), "Texture Unlock");
        }
    }
    return true;
}

void D3DInterface::SetBlendMode(int drawMode)
{
    mDevice->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    // Mode 0 gives source * alpha + target * (1 - alpha); any other mode keeps the whole target
    // and adds source * alpha.
    mDevice->SetRenderState(D3DRENDERSTATE_DESTBLEND, drawMode == 0 ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE);
}

void D3DInterface::SetLinearFilter(bool linear)
{
    if (gLinearFilter == linear)
        return;
    // For the min and mag filters 1 is point and 2 is linear; for the mip filter the same numbers
    // mean none and point.
    const DWORD value = linear ? 2 : 1;
    const char* step = linear ? "SetTextureStageState LINEAR" : "SetTextureStageState Point";
    CheckError(mDevice->SetTextureStageState(0, D3DTSS_MINFILTER, value), step);
    CheckError(mDevice->SetTextureStageState(0, D3DTSS_MAGFILTER, value), step);
    CheckError(mDevice->SetTextureStageState(0, D3DTSS_MIPFILTER, value), step);
    gLinearFilter = linear;
}

}  // namespace Kite
