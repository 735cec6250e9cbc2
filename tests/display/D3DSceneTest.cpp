// The Direct3D renderer on the real HAL device (Wine's, over Mesa): start-up on the
// draw surface, texture upload and read-back, the fall back to 2D after a runtime
// error, and one scene drawn in 3D and in 2D, read back and compared pixel by pixel
// (both pictures are saved as PNGs in the test's working folder).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "display/D3DInterface.h"
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "display/TextureData.h"
#include "display/TextureLayout.h"
#include "graphics/Graphics.h"
#include "graphics/ImageFont.h"
#include "graphics/ImageLib.h"
#include "graphics/ImageServices.h"
#include "tests/display/FakeD3DDevice.h"
#include "tests/display/FakeDisplayHost.h"
#include "tests/fonts/FontTestSupport.h"
#include "tests/support/TestWindow.h"

using namespace Kite;
using DisplayTestSupport::FakeD3DDevice;
using DisplayTestSupport::FakeDisplayHost;

namespace {

// The window, the read-back and the saved pictures all use this size, so pixel (x, y) sits at
// index y * kWidth + x in each of the vectors compared below.
const int kWidth = 640;
const int kHeight = 480;

// The display whose renderer frees the textures of images that go (as the application
// arranges it).
DDInterface* gTextureOwner = nullptr;

// The image services take a plain function pointer, which cannot carry a display with it, so the
// display comes from gTextureOwner. While that is null, as between two displays, an image goes
// without a call to any renderer.
void RemoveTextureOfGoingImage(MemoryImage* image)
{
    if (gTextureOwner)
        gTextureOwner->RemoveImageTexture(image);
}

class D3DScene : public ::testing::Test
{
protected:
    // gD3DErrorText is global and would otherwise carry an error from one test into the next; the
    // scene test requires it to be empty. The hook is set only once the window exists.
    void SetUp() override
    {
        gD3DErrorText.clear();
        mWindow = TestSupport::MakeTestWindow("3D test", WS_POPUP | WS_VISIBLE, 20, 20, kWidth, kHeight);
        ASSERT_NE(mWindow, nullptr);
        GetImageServices().mRemoveImageTexture = &RemoveTextureOfGoingImage;
    }
    // The order matters: the images go first, while gTextureOwner still names a live display that
    // can free their textures. Only then is the pointer cleared and the display destroyed, and the
    // window it was started on goes after it.
    void TearDown() override
    {
        mImages.clear();
        gTextureOwner = nullptr;
        mDisplay.reset();
        GetImageServices().mRemoveImageTexture = nullptr;
        if (mWindow)
            DestroyWindow(mWindow);
        gD3DErrorText.clear();
    }

    // May be called several times in one test. Each call drops the images and the display of the
    // call before, so pointers from Memory() or GetScreenImage() must be fetched again afterwards.
    // m3DEnabled has to be set before Init, which picks the drawing path. The result is Init's,
    // RESULT_OK on success.
    int Start(bool is3D)
    {
        mImages.clear();
        gTextureOwner = nullptr;
        mDisplay.reset(new DDInterface(&mHost));
        gTextureOwner = mDisplay.get();
        mDisplay->m3DEnabled = is3D;
        return mDisplay->Init(mWindow, true);
    }

    // The draw surface as 0xAARRGGBB pixels (32-bit desktop), after a present.
    std::vector<uint32_t> ReadBack()
    {
        // Stays empty when the surface cannot be locked, so callers check the size before they
        // index into it.
        std::vector<uint32_t> out;
        EXPECT_TRUE(mDisplay->Redraw());
        DDSURFACEDESC desc;
        std::memset(&desc, 0, sizeof(desc));
        // DirectDraw tells the version of the structure by its size and refuses a Lock where this
        // is not filled in.
        desc.dwSize = sizeof(desc);
        LPDIRECTDRAWSURFACE surface = mDisplay->mWorkSurface;
        if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)))
            return out;
        for (int y = 0; y < kHeight; y++) {
            // lPitch is the length of a row in bytes and may be larger than kWidth * 4, so the row
            // start is worked out on a byte pointer and cast to pixels afterwards.
            const uint32_t* row =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(desc.lpSurface) + y * desc.lPitch);
            // The top byte of a 32-bit display pixel carries no alpha, so it is forced to 0xFF;
            // otherwise the saved PNGs could come out transparent.
            for (int x = 0; x < kWidth; x++)
                out.push_back(row[x] | 0xFF000000);
        }
        surface->Unlock(nullptr);
        return out;
    }

    // The vector must hold exactly kWidth * kHeight pixels, since the copy length comes from the
    // vector and the room from the two constants. A failed ASSERT here only leaves Save; the
    // calling test goes on.
    static void Save(const std::vector<uint32_t>& pixels, const std::string& name)
    {
        ImageLib::Image out;
        ASSERT_TRUE(out.Allocate(kWidth, kHeight));
        std::memcpy(out.mBits, pixels.data(), pixels.size() * 4);
        EXPECT_TRUE(ImageLib::WritePng(name, &out));
    }

    // Builds an image by asking pixel(x, y) for each 0xAARRGGBB value, row by row. The fixture
    // owns the result: the pointer holds until the next Start or TearDown empties mImages, and
    // adding more images does not move it.
    MemoryImage* Memory(int width, int height, uint32_t (*pixel)(int x, int y))
    {
        std::vector<uint32_t> bits(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                bits[y * width + x] = pixel(x, y);
        mImages.emplace_back(new MemoryImage);
        mImages.back()->SetBits(bits.data(), width, height);
        return mImages.back().get();
    }

    // Declared before mDisplay, which is given its address, so that it is also destroyed after it.
    FakeDisplayHost mHost;
    HWND mWindow = nullptr;
    std::unique_ptr<DDInterface> mDisplay;
    std::vector<std::unique_ptr<MemoryImage>> mImages;
};

// Made for 128 x 96 pixels: alpha rises with x from 0 to 254, red with y from 0 to 255, and green
// falls from 255 to 128. Pixel (64, 95) is 0x80FFBF80. A taller image would push red past 255 and
// into the alpha byte.
uint32_t Gradient(int x, int y)
{
    return (static_cast<uint32_t>(x * 2) << 24) | (static_cast<uint32_t>(y * 255 / 95) << 16) |
           (static_cast<uint32_t>(255 - x) << 8) | 0x80;
}

// Squares of 8 pixels, where those with an odd sum of column and row are fully transparent: (8, 0)
// gives 1 and is clear, (8, 8) gives 2 and is opaque. The factor 4 keeps a 64-pixel side within a
// byte, 63 * 4 = 252.
uint32_t Checker(int x, int y)
{
    if ((x / 8 + y / 8) % 2)
        return 0x00000000;
    return 0xFF000000 | (static_cast<uint32_t>(x * 4) << 16) | (static_cast<uint32_t>(y * 4) << 8) | 0x40;
}

// For coordinates from 0 to 63: red reaches 189 and green falls from 255 to 66, so neither leaves
// its byte.
uint32_t Opaque(int x, int y)
{
    return 0xFF000000 | (static_cast<uint32_t>(x * 3) << 16) | (static_cast<uint32_t>(255 - y * 3) << 8) | 0xC0;
}

uint32_t Channel(uint32_t c, int shift)
{
    return (c >> shift) & 0xFF;
}

// The largest difference in blue, green or red; the loop ends before shift 24, so alpha is ignored
// and expected colours can be written as 0xRRGGBB. The channels become int before the subtraction,
// as an unsigned one would wrap below zero. 0xFF102030 against 0x122030 gives 2.
int MaxChannelDiff(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8)
        d = std::max(d, std::abs(static_cast<int>(Channel(a, shift)) - static_cast<int>(Channel(b, shift))));
    return d;
}

}  // namespace

// The HAL device starts on the draw surface with the limits and formats Wine offers;
// images are uploaded into power-of-two pieces and read back exactly.
TEST_F(D3DScene, StartsAndRoundTripsTextures)
{
    ASSERT_EQ(Start(true), DDInterface::RESULT_OK) << mDisplay->mInitErrorText;
    D3DInterface* renderer = mDisplay->mRenderer.get();
    EXPECT_NE(renderer->mD3DDevice, nullptr);
    EXPECT_EQ(gMaxTextureWidth, 1024);
    EXPECT_EQ(gMinTextureWidth, 1);
    EXPECT_TRUE(gSupportedPixelFormats & kTextureA8R8G8B8);
    EXPECT_TRUE(gSupportedPixelFormats & kTextureR5G6B5);

    // The colour part is at most 639 * 31 + 479 * 977 = 487792, well below 1 << 24, so it never
    // runs into the alpha, which varies on its own. Every alpha value must survive the round trip
    // too.
    MemoryImage* image = Memory(640, 480, [](int x, int y) {
        return (static_cast<uint32_t>((x * 7 + y * 13) & 0xFF) << 24) | static_cast<uint32_t>(x * 31 + y * 977);
    });
    const std::vector<uint32_t> original(image->mBits, image->mBits + 640 * 480);
    ASSERT_TRUE(renderer->CreateImageTexture(image));
    TextureData* data = static_cast<TextureData*>(image->mTextureData);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->mPixelFormat, kTextureA8R8G8B8);
    // 640 pixels across are cut into pieces 512 and 128 wide, and the height of 480 is rounded up
    // to 512. At 4 bytes a pixel that makes the byte count checked below.
    ASSERT_EQ(data->mPieces.size(), 2u);
    EXPECT_EQ(data->mPieces[1].mWidth, 128);
    EXPECT_EQ(data->mTextureBytes, (512 * 512 + 128 * 512) * 4);
    // Wiping the bits first means that a match afterwards can only have come from the textures.
    std::memset(image->mBits, 0, 640 * 480 * 4);
    ASSERT_TRUE(renderer->ReadTextureBits(image));
    EXPECT_TRUE(std::equal(original.begin(), original.end(), image->mBits));

    // A changed image is uploaded again into the same pieces.
    LPDIRECTDRAWSURFACE7 kept = data->mPieces[1].mTexture;
    // Pixel 600 of the first row lies in the second piece, which starts at x = 512. Writing to
    // mBits directly goes unnoticed, hence the MarkChanged before the upload. The later write of 0
    // is left unmarked on purpose, so the texture still holds 0x12345678 to read back.
    image->mBits[600] = 0x12345678;
    image->MarkChanged();
    ASSERT_TRUE(renderer->CreateImageTexture(image));
    EXPECT_EQ(data->mPieces[1].mTexture, kept);
    image->mBits[600] = 0;
    ASSERT_TRUE(renderer->ReadTextureBits(image));
    EXPECT_EQ(image->mBits[600], 0x12345678u);

    mDisplay->RemoveImageTexture(image);
    EXPECT_EQ(image->mTextureData, nullptr);
    EXPECT_EQ(renderer->GetTexturedImageCount(), 0u);
}

// Wine's device makes no managed 8-bit palette textures. This DirectDraw object passes
// every call to the display's own, except that it makes such a texture in system memory,
// where Wine keeps its palette.
class PaletteTextureDirectDraw : public IDirectDraw7
{
public:
    // Borrows the real object without taking a reference, so the display's DirectDraw must outlive
    // this one.
    explicit PaletteTextureDirectDraw(IDirectDraw7* real) : mReal(real) {}
    STDMETHOD_(HRESULT, QueryInterface)(REFIID riid, void** object) override
    {
        // An interface asked for here belongs to the real object, so calls made through it bypass
        // the palette handling in CreateSurface.
        return mReal->QueryInterface(riid, object);
    }
    // The object lives on the test's stack and must not delete itself, so the counts are fixed
    // numbers and references are not tracked.
    STDMETHOD_(ULONG, AddRef)() override { return 2; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    STDMETHOD(Compact)() override { return mReal->Compact(); }
    STDMETHOD(CreateClipper)(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer) override
    {
        return mReal->CreateClipper(flags, clipper, outer);
    }
    STDMETHOD(CreatePalette)(DWORD flags, LPPALETTEENTRY table, LPDIRECTDRAWPALETTE* palette, IUnknown* outer) override
    {
        return mReal->CreatePalette(flags, table, palette, outer);
    }
    STDMETHOD(CreateSurface)(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE7* surface, IUnknown* outer) override
    {
        if ((desc->ddsCaps.dwCaps & DDSCAPS_TEXTURE) && (desc->ddpfPixelFormat.dwFlags & DDPF_PALETTEINDEXED8)) {
            // Works on a copy, so the caller's description keeps the capabilities it asked for.
            // Clearing dwCaps2 drops the request for a managed texture, which cannot be combined
            // with system memory.
            DDSURFACEDESC2 plain = *desc;
            plain.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
            plain.ddsCaps.dwCaps2 = 0;
            // Counts requests, whether or not the creation then succeeds.
            mPaletteTextures++;
            return mReal->CreateSurface(&plain, surface, outer);
        }
        return mReal->CreateSurface(desc, surface, outer);
    }
    STDMETHOD(DuplicateSurface)(LPDIRECTDRAWSURFACE7 surface, LPDIRECTDRAWSURFACE7* copy) override
    {
        return mReal->DuplicateSurface(surface, copy);
    }
    STDMETHOD(EnumDisplayModes)
    (DWORD flags, LPDDSURFACEDESC2 desc, LPVOID context, LPDDENUMMODESCALLBACK2 callback) override
    {
        return mReal->EnumDisplayModes(flags, desc, context, callback);
    }
    STDMETHOD(EnumSurfaces)
    (DWORD flags, LPDDSURFACEDESC2 desc, LPVOID context, LPDDENUMSURFACESCALLBACK7 callback) override
    {
        return mReal->EnumSurfaces(flags, desc, context, callback);
    }
    STDMETHOD(FlipToGDISurface)() override { return mReal->FlipToGDISurface(); }
    STDMETHOD(GetCaps)(LPDDCAPS driver, LPDDCAPS hel) override { return mReal->GetCaps(driver, hel); }
    STDMETHOD(GetDisplayMode)(LPDDSURFACEDESC2 desc) override { return mReal->GetDisplayMode(desc); }
    STDMETHOD(GetFourCCCodes)(LPDWORD count, LPDWORD codes) override { return mReal->GetFourCCCodes(count, codes); }
    STDMETHOD(GetGDISurface)(LPDIRECTDRAWSURFACE7* surface) override { return mReal->GetGDISurface(surface); }
    STDMETHOD(GetMonitorFrequency)(LPDWORD hz) override { return mReal->GetMonitorFrequency(hz); }
    STDMETHOD(GetScanLine)(LPDWORD line) override { return mReal->GetScanLine(line); }
    STDMETHOD(GetVerticalBlankStatus)(WINBOOL* inBlank) override { return mReal->GetVerticalBlankStatus(inBlank); }
    STDMETHOD(Initialize)(GUID* guid) override { return mReal->Initialize(guid); }
    STDMETHOD(RestoreDisplayMode)() override { return mReal->RestoreDisplayMode(); }
    STDMETHOD(SetCooperativeLevel)(HWND window, DWORD flags) override
    {
        return mReal->SetCooperativeLevel(window, flags);
    }
    STDMETHOD(SetDisplayMode)(DWORD w, DWORD h, DWORD bpp, DWORD hz, DWORD flags) override
    {
        return mReal->SetDisplayMode(w, h, bpp, hz, flags);
    }
    STDMETHOD(WaitForVerticalBlank)(DWORD flags, HANDLE event) override
    {
        return mReal->WaitForVerticalBlank(flags, event);
    }
    STDMETHOD(GetAvailableVidMem)(LPDDSCAPS2 caps, LPDWORD total, LPDWORD free) override
    {
        return mReal->GetAvailableVidMem(caps, total, free);
    }
    STDMETHOD(GetSurfaceFromDC)(HDC dc, LPDIRECTDRAWSURFACE7* surface) override
    {
        return mReal->GetSurfaceFromDC(dc, surface);
    }
    STDMETHOD(RestoreAllSurfaces)() override { return mReal->RestoreAllSurfaces(); }
    STDMETHOD(TestCooperativeLevel)() override { return mReal->TestCooperativeLevel(); }
    STDMETHOD(GetDeviceIdentifier)(LPDDDEVICEIDENTIFIER2 id, DWORD flags) override
    {
        return mReal->GetDeviceIdentifier(id, flags);
    }
    STDMETHOD(StartModeTest)(LPSIZE modes, DWORD count, DWORD flags) override
    {
        return mReal->StartModeTest(modes, count, flags);
    }
    STDMETHOD(EvaluateMode)(DWORD flags, DWORD* timeout) override { return mReal->EvaluateMode(flags, timeout); }

    // Not owned and never released here.
    IDirectDraw7* mReal;
    int mPaletteTextures = 0;
};

// A palettised image in 8-bit textures: when its colours change and its pieces are kept,
// every kept piece takes the new palette, so no piece shows the old colours.
TEST_F(D3DScene, KeptTexturePiecesTakeTheNewPalette)
{
    ASSERT_EQ(Start(true), DDInterface::RESULT_OK) << mDisplay->mInitErrorText;
    D3DInterface* renderer = mDisplay->mRenderer.get();
    // Offers palette textures for this test only. mOffered is initialised before the constructor
    // body adds the flag, so it holds the old set, and the destructor puts that back even when an
    // ASSERT leaves the test early.
    struct Offer
    {
        uint32_t mOffered = gSupportedPixelFormats;
        Offer() { gSupportedPixelFormats |= kTexturePalette8; }
        ~Offer() { gSupportedPixelFormats = mOffered; }
    } offer;
    PaletteTextureDirectDraw paletteTextures(renderer->mDirectDraw7);
    // Swaps the renderer's DirectDraw for the one above and back. Being declared after
    // paletteTextures it is destroyed first, so the renderer never keeps a pointer to an object
    // that has gone.
    struct Lend
    {
        D3DInterface* mRenderer;
        IDirectDraw7* mOwn;
        Lend(D3DInterface* r, IDirectDraw7* lent) : mRenderer(r), mOwn(r->mDirectDraw7) { r->mDirectDraw7 = lent; }
        ~Lend() { mRenderer->mDirectDraw7 = mOwn; }
    } lend(renderer, &paletteTextures);
    // Two colours only, so that the image fits an 8-bit colour table, and 640 wide, so that it
    // needs two pieces.
    MemoryImage* image =
        Memory(640, 480, [](int x, int y) -> uint32_t { return (x / 8 + y / 8) % 2 ? 0xFF204060 : 0xFFC08040; });
    ASSERT_TRUE(image->Palletize());
    const bool made = renderer->CreateImageTexture(image);
    TextureData* data = static_cast<TextureData*>(image->mTextureData);
    // Lists the palette attached to each piece, with null for a piece that has no texture or no
    // palette, so a missing one fails the comparison. GetPalette adds a reference, which is given
    // back at once.
    auto palettesOfPieces = [&]() {
        std::vector<LPDIRECTDRAWPALETTE> out;
        for (TextureDataPiece& piece : data->mPieces) {
            LPDIRECTDRAWPALETTE palette = nullptr;
            if (piece.mTexture && SUCCEEDED(piece.mTexture->GetPalette(&palette)) && palette)
                palette->Release();  // only the identity is compared
            out.push_back(palette);
        }
        return out;
    };
    ASSERT_TRUE(made) << gD3DErrorText;
    ASSERT_EQ(data->mPixelFormat, kTexturePalette8);
    EXPECT_EQ(paletteTextures.mPaletteTextures, 2);
    ASSERT_EQ(data->mPieces.size(), 2u);
    ASSERT_NE(data->mPalette, nullptr);
    EXPECT_EQ(palettesOfPieces(), std::vector<LPDIRECTDRAWPALETTE>(2, data->mPalette));

    // New colours, same size and format: the pieces stay, the palette is new.
    const std::vector<LPDIRECTDRAWSURFACE7> kept = {data->mPieces[0].mTexture, data->mPieces[1].mTexture};
    // Changes the table entry used by the first pixel and leaves the indices alone: only the
    // palette differs, while size and format stay the same.
    const int index = image->mColorIndices[0];
    image->mColorTable[index] = 0xFF10E010;
    image->MarkChanged();
    ASSERT_TRUE(renderer->CreateImageTexture(image));
    EXPECT_EQ(data->mPieces[0].mTexture, kept[0]);
    EXPECT_EQ(data->mPieces[1].mTexture, kept[1]);
    ASSERT_NE(data->mPalette, nullptr);
    EXPECT_EQ(palettesOfPieces(), std::vector<LPDIRECTDRAWPALETTE>(2, data->mPalette));
    PALETTEENTRY entry;
    // Reads the entry back from the palette itself; 0xE0 is the green of 0xFF10E010.
    ASSERT_TRUE(SUCCEEDED(data->mPalette->GetEntries(0, index, 1, &entry)));
    EXPECT_EQ(entry.peGreen, 0xE0);
}

// 16-bit formats: an opaque image goes to R5G6B5 and reads back opaque; with only
// A4R4G4B4 for alpha, a purged image gets its transparency back with its bits.
TEST_F(D3DScene, SixteenBitTexturesReadBack)
{
    ASSERT_EQ(Start(true), DDInterface::RESULT_OK) << mDisplay->mInitErrorText;
    D3DInterface* renderer = mDisplay->mRenderer.get();
    const uint32_t offered = gSupportedPixelFormats;

    MemoryImage* opaque = Memory(8, 8, [](int, int) -> uint32_t { return 0xFF123456; });
    ASSERT_TRUE(renderer->CreateImageTexture(opaque));
    EXPECT_EQ(static_cast<TextureData*>(opaque->mTextureData)->mPixelFormat, kTextureR5G6B5);
    ASSERT_TRUE(renderer->ReadTextureBits(opaque));
    // R5G6B5 drops the low three bits of red and blue and the low two of green, and they come back
    // as zeros: 0x12 becomes 0x10, 0x34 stays and 0x56 becomes 0x50.
    EXPECT_EQ(opaque->mBits[9], 0xFF103450u);

    // The service hooks are plain function pointers, so their lambdas cannot capture the renderer;
    // a static variable can be used without a capture.
    static D3DInterface* sRenderer;
    sRenderer = renderer;
    ImageServices& services = GetImageServices();
    services.mIs3DAccelerated = []() { return true; };
    services.mReadTextureBits = [](MemoryImage* image) { return sRenderer->ReadTextureBits(image); };
    gSupportedPixelFormats = kTextureA4R4G4B4 | kTextureR5G6B5;
    MemoryImage* glass = Memory(8, 8, [](int x, int) -> uint32_t { return x < 4 ? 0x80FF0000 : 0x00000000; });
    glass->mPurgeBits = true;
    const bool made = renderer->CreateImageTexture(glass);
    // Stays null if the upload failed or the image still holds its bits; otherwise GetBits has to
    // fetch them through the hooks set above. The result is kept and checked only after the hooks
    // and formats are restored, so a failure cannot leave them changed for later tests.
    const uint32_t* bits = made ? (glass->mBits ? nullptr : glass->GetBits()) : nullptr;
    services.mIs3DAccelerated = nullptr;
    services.mReadTextureBits = nullptr;
    gSupportedPixelFormats = offered;
    ASSERT_TRUE(made);
    EXPECT_EQ(static_cast<TextureData*>(glass->mTextureData)->mPixelFormat, kTextureA4R4G4B4);
    ASSERT_NE(bits, nullptr) << "a purged image gives its bits up once its textures hold them";
    // With four bits a channel, 0x80 keeps the digit 8 and comes back as 0x88, while red 0xFF
    // comes back as 0xF0: alpha repeats its digit, colour is filled with a zero.
    EXPECT_EQ(bits[1], 0x88F00000u);
    EXPECT_EQ(bits[6], 0x00000000u);
}

// After a draw call fails, the error is recorded once and the next present gives up 3D;
// the display then starts again in 2D.
TEST_F(D3DScene, RuntimeErrorDropsThreeD)
{
    ASSERT_EQ(Start(true), DDInterface::RESULT_OK) << mDisplay->mInitErrorText;
    FakeD3DDevice* failing = new FakeD3DDevice;
    failing->mDrawResult = DDERR_SURFACELOST;
    // The renderer takes ownership of the fake device. The raw pointer is kept only to read the
    // draws, and that is done before the present that gives up 3D.
    mDisplay->mRenderer->UseDevice(std::unique_ptr<D3DDevice>(failing));
    DDImage* screen = mDisplay->GetScreenImage();
    ASSERT_TRUE(screen->UsesD3D());
    for (int i = 0; i < 5; i++)
        screen->FillRect(Rect(0, 0, 10, 10), Color::White, 0);
    // All five fills still reach the device; the failure does not stop drawing at once, and only
    // the first one is reported to the host.
    EXPECT_EQ(failing->Draws().size(), 5u);
    ASSERT_EQ(mHost.mRuntimeErrors.size(), 1u);
    EXPECT_EQ(mHost.mRuntimeErrors[0], "DrawPrimitive (Rect): DDERR_SURFACELOST");

    EXPECT_FALSE(mDisplay->Redraw());
    EXPECT_FALSE(mDisplay->m3DEnabled);
    // Uses Init on the same display instead of Start, which would set m3DEnabled again and hide
    // that the failed present switched it off.
    ASSERT_EQ(mDisplay->Init(mWindow, true), DDInterface::RESULT_OK) << mDisplay->mInitErrorText;
    EXPECT_FALSE(mDisplay->GetScreenImage()->UsesD3D());
    EXPECT_TRUE(mDisplay->Redraw());
}

namespace {

// The scene: fills (opaque, blended, additive), blits with alpha, additive and coloured,
// a stretch, a rotation, a mirror, triangles, lines, a surface-to-surface copy with a
// colour key, and text.
void DrawScene(DDImage* screen, DDImage* keyed, MemoryImage* gradient, MemoryImage* checker, ImageFont* font)
{
    // The background fill covers the whole surface, so both passes begin from the same pixels. The
    // first fills overlap on purpose, and their order decides the blended colours checked later.
    Graphics g(screen);
    g.SetColor(Color(30, 60, 90));
    g.FillRect(0, 0, kWidth, kHeight);
    g.SetColor(Color(220, 40, 40));
    g.FillRect(20, 20, 100, 60);
    g.SetColor(Color(0, 255, 0, 128));
    g.FillRect(60, 40, 100, 60);
    g.SetDrawMode(1);
    g.SetColor(Color(0, 0, 200));
    g.FillRect(100, 60, 100, 60);
    g.SetDrawMode(0);

    g.DrawImage(gradient, 240, 20);
    g.SetDrawMode(1);
    g.DrawImage(gradient, 400, 20);
    g.SetDrawMode(0);
    g.SetColorizeImages(true);
    g.SetColor(Color(255, 128, 128, 200));
    g.DrawImage(checker, 20, 140);
    g.SetColorizeImages(false);
    g.DrawImage(checker, 100, 140);
    g.DrawImageStretched(gradient, 240, 140, 256, 192);

    const Rect all(0, 0, kWidth, kHeight);
    screen->BltRotated(checker, 520.0f, 150.0f, Rect(0, 0, 64, 64), all, Color::White, 0, 0.5, 32.0f, 32.0f);
    screen->BltMirrored(gradient, 20, 240, Rect(0, 0, 128, 96), Color::White, 0);

    TriVertex tris[2][3];
    // Each corner is x, y, u, v. The two triangles share the edge from (148, 360) to (20, 460) and
    // together show the whole image on a 128 x 100 rectangle, so a gap or double drawing along
    // that edge would show up.
    const float pts[2][3][4] = {{{20, 360, 0, 0}, {148, 360, 1, 0}, {20, 460, 0, 1}},
                                {{148, 360, 1, 0}, {148, 460, 1, 1}, {20, 460, 0, 1}}};
    for (int t = 0; t < 2; t++)
        for (int k = 0; k < 3; k++) {
            tris[t][k].x = pts[t][k][0];
            tris[t][k].y = pts[t][k][1];
            tris[t][k].u = pts[t][k][2];
            tris[t][k].v = pts[t][k][3];
        }
    screen->BltTriangles(gradient, tris, 2, all, Color::White, 0, 0.0f, 0.0f, false);

    // Eight lines that get steeper, from a rise of 20 over 100 pixels to one of 48, followed by a
    // level one.
    for (int i = 0; i < 8; i++)
        screen->DrawLine(520, 260 + i * 8, 620, 280 + i * 12, Color(255, 255, 0), 0);
    screen->DrawLine(520, 250, 620, 250, Color(255, 255, 255), 0);

    g.DrawImage(keyed, 520, 360);

    if (font) {
        g.SetFont(font);
        g.SetColor(Color(255, 230, 120));
        g.DrawString("Vellamor in 3D and 2D", 180, 380 + font->GetAscent());
    }
}

}  // namespace

// The same scene in 3D and in 2D: the pictures agree pixel by pixel within a small
// tolerance (filtered stretches, rotations and line ends may differ at edges).
TEST_F(D3DScene, SceneMatchesTheTwoDimensionalDrawing)
{
    FontTest::TestHost fontHost;
    fontHost.mFromDisk = true;
    ImageFont font(&fontHost, std::string(KITE_SOURCE_DIR) + "/assets/images/fonts/MainMenu16Bold.txt");
    // Without the font the test is marked as failed but still runs, and DrawScene leaves out the
    // text.
    ImageFont* usedFont = font.mFontData->mInitialized ? &font : nullptr;
    EXPECT_NE(usedFont, nullptr);

    std::vector<uint32_t> pictures[2];
    for (int pass = 0; pass < 2; pass++) {
        // The first pass is 3D and the second 2D, so pictures[0] is the 3D one. The images are
        // made anew in each pass because Start drops those of the pass before.
        const bool is3D = pass == 0;
        ASSERT_EQ(Start(is3D), DDInterface::RESULT_OK) << mDisplay->mInitErrorText;
        DDImage* screen = mDisplay->GetScreenImage();
        ASSERT_EQ(screen->UsesD3D(), is3D);
        MemoryImage* gradient = Memory(128, 96, Gradient);
        MemoryImage* checker = Memory(64, 64, Checker);
        // Made with this pass's display but not held in mImages, so Start does not free it. It has
        // to be reset before the next Start replaces that display.
        std::unique_ptr<DDImage> keyed(new DDImage(mDisplay.get()));
        std::vector<uint32_t> bits(64 * 64);
        for (int i = 0; i < 64 * 64; i++)
            bits[i] = (i / 64 / 16 + i % 64 / 16) % 2 ? Opaque(i % 64, i / 64) : 0;
        keyed->SetBits(bits.data(), 64, 64);
        // Asking for the surface here makes sure the image has one, so DrawScene blits from
        // surface to surface.
        ASSERT_NE(keyed->GetSurface(), nullptr);
        DrawScene(screen, keyed.get(), gradient, checker, usedFont);
        pictures[pass] = ReadBack();
        ASSERT_EQ(pictures[pass].size(), static_cast<size_t>(kWidth * kHeight));
        Save(pictures[pass], is3D ? "scene_3d.png" : "scene_2d.png");
        keyed.reset();
    }
    EXPECT_TRUE(gD3DErrorText.empty()) << gD3DErrorText;

    std::vector<uint32_t> diff(pictures[0].size());
    int over8 = 0, over48 = 0;
    for (size_t i = 0; i < diff.size(); i++) {
        const int d = MaxChannelDiff(pictures[0][i], pictures[1][i]);
        // Each comparison adds 1 or 0. The difference picture shows four times the difference in
        // grey: 8 gives 32, and from 64 on the pixel is white.
        over8 += d > 8;
        over48 += d > 48;
        const uint32_t v = static_cast<uint32_t>(std::min(255, d * 4));
        diff[i] = 0xFF000000 | (v << 16) | (v << 8) | v;
    }
    Save(diff, "scene_diff.png");
    // Spot checks on both: the opaque red fill, the blend over it, the additive fill.
    for (int pass = 0; pass < 2; pass++) {
        // (30, 30) lies in the red fill alone. (70, 50) has green at alpha 128 over red, about
        // half of each: (110, 147, 20). (180, 110) has blue 200 added to the background (30, 60,
        // 90), where 290 stops at 255.
        const std::vector<uint32_t>& p = pictures[pass];
        EXPECT_LE(MaxChannelDiff(p[30 * kWidth + 30], 0xDC2828), 1) << pass;
        EXPECT_LE(MaxChannelDiff(p[50 * kWidth + 70], 0x6E9314), 2) << pass;
        EXPECT_LE(MaxChannelDiff(p[110 * kWidth + 180], 0x1E3CFF), 1) << pass;
    }
    const int pixels = kWidth * kHeight;
    // Of 307200 pixels, fewer than 3072 may differ by more than 8 and fewer than 614 by more than
    // 48.
    EXPECT_LT(over8, pixels / 100) << over8 << " pixels differ by more than 8";
    EXPECT_LT(over48, pixels / 500) << over48 << " pixels differ by more than 48";
}

// A filled polygon is a 3D-only drawing: the triangle's inside takes the colour, its
// outside keeps the background; a clip rectangle cuts it.
TEST_F(D3DScene, PolygonsFillInThreeD)
{
    ASSERT_EQ(Start(true), DDInterface::RESULT_OK) << mDisplay->mInitErrorText;
    DDImage* screen = mDisplay->GetScreenImage();
    screen->FillRect(Rect(0, 0, kWidth, kHeight), Color(0, 0, 0), 0);
    const Point tri[] = {{0, 0}, {100, 0}, {0, 100}};
    // The last two arguments move the points, so the right angle lands on (100, 100). Pixel (120,
    // 120) is then (20, 20) in the triangle, inside since 20 + 20 is below 100; (190, 190) is (90,
    // 90) and outside.
    EXPECT_TRUE(screen->FillPolygon(tri, 3, nullptr, Color(0, 200, 0), 0, 100, 100));
    // The clip is in screen coordinates and leaves x from 300 to 319. Pixel (330, 110) would be
    // inside the moved triangle, so only the clip can keep it black.
    const Rect clip(300, 100, 20, 100);
    EXPECT_TRUE(screen->FillPolygon(tri, 3, &clip, Color(200, 0, 0), 0, 300, 100));
    const std::vector<uint32_t> p = ReadBack();
    ASSERT_EQ(p.size(), static_cast<size_t>(kWidth * kHeight));
    Save(p, "polygons_3d.png");
    EXPECT_EQ(p[120 * kWidth + 120] & 0xFFFFFF, 0x00C800u);
    EXPECT_EQ(p[190 * kWidth + 190] & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(p[110 * kWidth + 310] & 0xFFFFFF, 0xC80000u);
    EXPECT_EQ(p[110 * kWidth + 330] & 0xFFFFFF, 0x000000u);  // cut by the clip rectangle

    // 2D surfaces cannot fill polygons themselves.
    ASSERT_EQ(Start(false), DDInterface::RESULT_OK);
    // The screen image is fetched again, as the earlier pointer came from the display that Start
    // has just replaced.
    EXPECT_FALSE(mDisplay->GetScreenImage()->FillPolygon(tri, 3, nullptr, Color(0, 200, 0), 0, 0, 0));
}
