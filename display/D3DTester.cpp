// The 3D capability test: the checks, the registry cache and the run.
#include "display/D3DTester.h"

#include <cstring>

#include "core/Common.h"
#include "display/D3DTestRules.h"
#include "display/DirectXErrorString.h"
#include "display/DisplayHost.h"
#include "display/TextureLayout.h"
#include "display/TexturePixelFormat.h"

namespace Kite {

// Init sets this from the device's texture formats before it creates the textures; DrawPiece reads
// it to choose the texel layout of its upload.
bool gTestUse32BitTextures = false;

namespace {

// Nulling the pointer after the release lets Cleanup run repeatedly without releasing anything
// twice.
template <class T>
void ReleaseDX(T*& object)
{
    if (object) {
        object->Release();
        object = nullptr;
    }
}

// ReadCache ignores a stored verdict with any other number, so raising this makes the test run
// again.
const DWORD kCacheVersion = 2;
// A stored text longer than this makes the registry query fail, which ReadCache treats as a cache
// miss.
const DWORD kMaxCachedText = 4096;

// Direct3D calls this once per texture format. The ids are OR-ed into the caller's word as flags,
// and D3DENUMRET_OK keeps the enumeration going.
HRESULT CALLBACK CollectTextureFormat(LPDDPIXELFORMAT format, LPVOID context)
{
    *static_cast<uint32_t*>(context) |= static_cast<uint32_t>(GetTexturePixelFormatId(*format));
    return D3DENUMRET_OK;
}

// A REG_SZ value read back, with or without its terminating zero.
std::string CachedText(const char* bytes, DWORD length)
{
    // strnlen stops at the first zero or at length, so an unterminated value is not read past its
    // end.
    return std::string(bytes, strnlen(bytes, length));
}

}  // namespace

D3DTester::D3DTester(DisplayHost* host) : mHost(host)
{}

D3DTester::~D3DTester()
{
    Cleanup();
}

void D3DTester::SetVidMemoryLimits(uint32_t minimumMB, uint32_t recommendedMB)
{
    mMinVideoMB = minimumMB;
    mRecVideoMB = recommendedMB;
}

// Always returns false, so that Init can record the reason and leave in one statement.
bool D3DTester::Fail(const std::string& text)
{
    mFailText = text;
    return false;
}

// Holds one text only: a later warning replaces an earlier one. With low video memory and then an
// unsupported card, the card's warning is what remains.
bool D3DTester::Warn(const std::string& text)
{
    mWarnText = text;
    return true;
}

void D3DTester::CheckDXResult(HRESULT result, const std::string& step)
{
    // The hook sees successes as well as failures and may replace the result, so a step can be
    // made to fail or pass without the device doing so.
    if (mStepResultHook)
        result = mStepResultHook(step, result);
    if (FAILED(result))
        throw TestException("DXError - " + step + ": " + GetDirectXErrorString(result));
}

void D3DTester::Cleanup()
{
    // The device and its surfaces go before the objects that made them.
    ReleaseDX(mDevice);
    ReleaseDX(mTexture1);
    ReleaseDX(mTexture2);
    ReleaseDX(mTarget);
    ReleaseDX(mD3D);
    ReleaseDX(mDirectDraw7);
    // WriteCache needs this key, so RunTest calls Cleanup only after writing.
    if (mCacheKey) {
        RegCloseKey(mCacheKey);
        mCacheKey = nullptr;
    }
}

// During demo playback nothing is tested and only the host's sync runs. Otherwise Init prepares
// the device, the render tests run if it succeeds, and the verdict is stored before Cleanup closes
// the key. A false from Init can mean a failed check or a verdict taken from the cache;
// mCacheDirty tells the two apart once the cache has been asked.
void D3DTester::RunTest(HWND window, IDirectDraw7* directDraw)
{
    if (!mHost || !mHost->IsDemoPlayback()) {
        // Init sets this again only after a cache miss, so a value left from an earlier run would
        // hide a cache hit from the branch below.
        mCacheDirty = false;
        if (Init(window, directDraw)) {
            RunRenderTests();
        } else if (mCacheEnabled && !mCacheDirty) {
            // The checks ended before the cache was asked, or the cache gave the
            // verdict: it is fresh only when no verdict was ever stored.
            mVerdictIsNew = !mCacheKey || RegQueryValueExA(mCacheKey, "FailureReason", nullptr, nullptr, nullptr,
                                                           nullptr) != ERROR_SUCCESS;
            mCacheDirty = true;
        }
        if (mCacheDirty)
            WriteCache();
        Cleanup();
    }
    if (mHost)
        mHost->Sync3DVerdictWithDemo(mFailText, mWarnText, mVerdictIsNew);
}

void D3DTester::OpenCacheKey()
{
    std::string key = mHost ? mHost->GetRegistryKey() : std::string();
    // Trailing separators would leave an empty part in the middle of the path: "Name\" must give
    // "SOFTWARE\Name\Test3D".
    while (!key.empty() && (key.back() == '\\' || key.back() == '/'))
        key.pop_back();
    if (key.empty())
        return;
    HKEY opened = nullptr;
    // The key is created when absent. If that fails, for example for lack of rights to the
    // machine-wide hive, mCacheKey stays null, ReadCache reports a miss and WriteCache does
    // nothing.
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, ("SOFTWARE\\" + key + "\\Test3D").c_str(), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &opened, nullptr) == ERROR_SUCCESS)
        mCacheKey = opened;
}

void D3DTester::ReadDriverYear(const std::string& driverFile)
{
    std::string path = driverFile;
    // A bare file name is looked up in the system directory; a name with a separator is used as it
    // stands.
    if (path.find('/') == std::string::npos && path.find('\\') == std::string::npos) {
        char folder[260] = "";
        GetSystemDirectoryA(folder, sizeof(folder));
        path = std::string(folder) + "\\" + path;
    }
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // Leaving here keeps the year at the 0 set by Init, so the card rule falls back on the lists
    // and the description.
    if (file == INVALID_HANDLE_VALUE)
        return;
    FILETIME written;
    SYSTEMTIME time;
    if (GetFileTime(file, nullptr, nullptr, &written) && FileTimeToSystemTime(&written, &time))
        mDriverFileYear = time.wYear;
    CloseHandle(file);
}

bool D3DTester::IsCardSupported(const std::string& description)
{
    // No folder is passed, so the lists are looked for in the working folder.
    return IsCardSupportedByLists(description, mDriverFileYear);
}

// Returns true only when the device, the target and both textures are ready for the render tests.
// The steps run from cheap to costly: identifier, video memory, cache, then driver file and
// device. A cache hit therefore skips device creation, while too little video memory fails before
// the cache is asked.
bool D3DTester::Init(HWND window, IDirectDraw7* directDraw)
{
    try {
        // Releases what an earlier run may have left, since the pointers below are overwritten.
        Cleanup();
        mDriverFileYear = 0;
        if (mCacheEnabled)
            OpenCacheKey();

        if (!directDraw) {
            typedef HRESULT(WINAPI * CreateEx)(GUID*, LPVOID*, REFIID, IUnknown*);
            // GetModuleHandleA finds only a library already loaded in the process; it does not
            // load one. Without it, create stays null and the test fails with a text.
            HMODULE library = mHost ? mHost->GetDirectDrawLibrary() : GetModuleHandleA("ddraw.dll");
            CreateEx create =
                library
                    ? reinterpret_cast<CreateEx>(reinterpret_cast<void*>(GetProcAddress(library, "DirectDrawCreateEx")))
                    : nullptr;
            if (!create)
                return Fail("No DirectDrawCreateEx");
            CheckDXResult(create(nullptr, reinterpret_cast<LPVOID*>(&mDirectDraw7), IID_IDirectDraw7, nullptr),
                          "DirectDrawCreateEx");
        } else {
            // The extra reference balances the Release in Cleanup, so the caller keeps its own.
            directDraw->AddRef();
            mDirectDraw7 = directDraw;
        }

        DDDEVICEIDENTIFIER2 identifier;
        std::memset(&identifier, 0, sizeof(identifier));
        CheckDXResult(mDirectDraw7->GetDeviceIdentifier(&identifier, 0), "GetDeviceIdentifier");
        mDeviceGUID = identifier.guidDeviceIdentifier;
        // The length limit guards against a driver that fills the whole field without a
        // terminating zero.
        std::string driverFile(identifier.szDriver, strnlen(identifier.szDriver, sizeof(identifier.szDriver)));
        std::string description(identifier.szDescription,
                                strnlen(identifier.szDescription, sizeof(identifier.szDescription)));

        HDC screen = GetDC(nullptr);
        uint32_t width = static_cast<uint32_t>(GetDeviceCaps(screen, HORZRES));
        uint32_t height = static_cast<uint32_t>(GetDeviceCaps(screen, VERTRES));
        uint32_t bitsPerPixel = static_cast<uint32_t>(GetDeviceCaps(screen, BITSPIXEL));
        ReleaseDC(nullptr, screen);
        DDSCAPS2 caps;
        std::memset(&caps, 0, sizeof(caps));
        caps.dwCaps = DDSCAPS_VIDEOMEMORY;
        DWORD total = 0;
        DWORD free = 0;
        HRESULT memory = mDirectDraw7->GetAvailableVidMem(&caps, &total, &free);
        // The hook is called directly here because a failed query only warns; CheckDXResult would
        // throw and end the test.
        if (mStepResultHook)
            memory = mStepResultHook("GetAvailableVidMem", memory);
        if (FAILED(memory)) {
            Warn(StrFormat("GetAvailableVidMem failed: %s", GetDirectXErrorString(memory).c_str()));
        } else {
            uint32_t totalMB = TotalVideoMemoryMB(bitsPerPixel, width, height, total);
            // Reaching a limit exactly is enough: with a minimum of 8, a total of 8 MB passes and
            // 7 fails.
            if (totalMB < mMinVideoMB)
                return Fail("Not enough video memory.");
            if (totalMB < mRecVideoMB)
                Warn("Low video memory.");
        }

        if (mCacheEnabled) {
            // On a hit the stored texts are already in mFailText and mWarnText, replacing any
            // memory warning made above. False keeps RunTest from running the render tests, even
            // when the stored verdict is a pass.
            if (ReadCache())
                return false;
            mCacheDirty = true;
        }

        ReadDriverYear(driverFile);
        if (!IsCardSupported(description))
            Warn(StrFormat("Unsupported video card: %s", description.c_str()));

        CheckDXResult(mDirectDraw7->QueryInterface(IID_IDirect3D7, reinterpret_cast<LPVOID*>(&mD3D)),
                      "QueryInterface IID_IDirect3D7");
        // DirectDraw requires a cooperative level before it creates surfaces. DDSCL_NORMAL works
        // in a window and leaves the display mode alone.
        CheckDXResult(mDirectDraw7->SetCooperativeLevel(window, DDSCL_NORMAL), "SetCooperativeLevel");

        DDSURFACEDESC2 desc;
        std::memset(&desc, 0, sizeof(desc));
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
        desc.dwWidth = 100;
        desc.dwHeight = 100;
        // The surface must be created with DDSCAPS_3DDEVICE, or CreateDevice below could not use
        // it as a render target.
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
        CheckDXResult(mDirectDraw7->CreateSurface(&desc, &mTarget, nullptr), "CreateSurface (Primary)");
        mResultImage.Create(100, 100);

        // Only the hardware device is requested; there is no software fallback, so an adapter
        // without one fails here.
        CheckDXResult(mD3D->CreateDevice(IID_IDirect3DHALDevice, mTarget, &mDevice), "CreateDevice");

        uint32_t formats = 0;
        CheckDXResult(mDevice->EnumTextureFormats(CollectTextureFormat, &formats), "EnumTextureFormats");
        // A8R8G8B8 is preferred. Without it the test continues on A4R4G4B4 with a warning, and
        // fails only when both are missing.
        if (!(formats & kTextureA8R8G8B8)) {
            Warn("A8R8G8B8 texture format not supported.");
            if (!(formats & kTextureA4R4G4B4))
                return Fail("A4R4G4B4 and A8R8G8B8 texture formats not supported.");
            gTestUse32BitTextures = false;
        } else {
            gTestUse32BitTextures = true;
        }

        // The description is reused from the render target, so it is cleared to keep the old size
        // and capabilities out of the textures.
        std::memset(&desc, 0, sizeof(desc));
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
        // DrawPiece divides by 64 for its texture coordinates, so this size must change together
        // with it.
        desc.dwWidth = 64;
        desc.dwHeight = 64;
        desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
        desc.ddsCaps.dwCaps2 = DDSCAPS2_TEXTUREMANAGE;
        MakeTexturePixelFormat(gTestUse32BitTextures ? kTextureA8R8G8B8 : kTextureA4R4G4B4, desc.ddpfPixelFormat);
        CheckDXResult(mDirectDraw7->CreateSurface(&desc, &mTexture1, nullptr), "CreateSurface (TextureSurface1)");
        // The step's name is spelled so in every stored verdict.
        CheckDXResult(mDirectDraw7->CreateSurface(&desc, &mTexture2, nullptr), "CreateSurface (TextureSurfacd2)");
        return true;
    } catch (const TestException& e) {
        // Any failed step above ends here with its name and error as the verdict. Objects already
        // made stay in the members until RunTest calls Cleanup.
        return Fail(e.mText);
    }
}

bool D3DTester::ReadCache()
{
    // The verdict counts as new until every stored value has been read and matches; only the end
    // of this method clears the flag.
    mVerdictIsNew = true;
    if (!mCacheKey)
        return false;
    DWORD number = 0;
    DWORD length = sizeof(number);
    auto readNumber = [&](const char* name) {
        number = 0;
        // The query overwrites length with the stored size, so it is reset before each call. The
        // size is checked afterwards so that a shorter value is not taken for a full number.
        length = sizeof(number);
        return RegQueryValueExA(mCacheKey, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&number), &length) ==
                   ERROR_SUCCESS &&
               length == sizeof(number);
    };
    if (!readNumber("Version") || number != kCacheVersion)
        return false;
    // The limits are part of the match because they decide the memory verdict: after a change of
    // minimum or recommendation the old result no longer applies.
    if (!readNumber("MinVidMemory") || number != mMinVideoMB)
        return false;
    if (!readNumber("RecVidMemory") || number != mRecVideoMB)
        return false;

    GUID stored;
    length = sizeof(stored);
    // A different device identifier means the verdict belongs to another adapter or driver, so the
    // test has to run again.
    if (RegQueryValueExA(mCacheKey, "DisplayGUID", nullptr, nullptr, reinterpret_cast<BYTE*>(&stored), &length) !=
            ERROR_SUCCESS ||
        length != sizeof(stored) || std::memcmp(&stored, &mDeviceGUID, sizeof(stored)) != 0)
        return false;

    char text[kMaxCachedText];
    length = sizeof(text);
    if (RegQueryValueExA(mCacheKey, "FailureReason", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &length) !=
        ERROR_SUCCESS)
        return false;
    mFailText = CachedText(text, length);
    length = sizeof(text);
    if (RegQueryValueExA(mCacheKey, "Warning", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &length) !=
        ERROR_SUCCESS)
        return false;
    mWarnText = CachedText(text, length);
    mVerdictIsNew = false;
    return true;
}

// Also runs after a cache hit, where it writes the same verdict back. The values mirror those
// ReadCache compares, so a new one needs adding in both places.
void D3DTester::WriteCache()
{
    if (!mCacheKey)
        return;
    DWORD number = kCacheVersion;
    RegSetValueExA(mCacheKey, "Version", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number));
    number = mMinVideoMB;
    RegSetValueExA(mCacheKey, "MinVidMemory", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number));
    number = mRecVideoMB;
    RegSetValueExA(mCacheKey, "RecVidMemory", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number));
    RegSetValueExA(mCacheKey, "DisplayGUID", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&mDeviceGUID),
                   sizeof(mDeviceGUID));
    // Written even when the text is empty, because RunTest takes the presence of this value as the
    // sign that a verdict was stored. The added 1 counts the terminating zero that a REG_SZ should
    // include.
    RegSetValueExA(mCacheKey, "FailureReason", 0, REG_SZ, reinterpret_cast<const BYTE*>(mFailText.c_str()),
                   static_cast<DWORD>(mFailText.size() + 1));
    RegSetValueExA(mCacheKey, "Warning", 0, REG_SZ, reinterpret_cast<const BYTE*>(mWarnText.c_str()),
                   static_cast<DWORD>(mWarnText.size() + 1));
}

}  // namespace Kite
