#pragma once
// The 3D capability test: decides whether the adapter can be trusted with
// Direct3D. It checks the video memory, the adapter against the optional lists
// "vhwb.dat" (known bad) and "vhw.dat" (known good) in the working folder, or
// else the age of its driver and its vendor, the texture formats of the HAL
// device, then renders five small scenes and reads them back
// (display/D3DRenderTests.cpp). The verdict is a failure text (3D unusable), a
// warning text (usable, not recommended) or neither; it is kept in the registry
// under HKEY_LOCAL_MACHINE\SOFTWARE\<application key>\Test3D and reused while
// the adapter and the memory limits stay the same. Runs on the main thread,
// inside the display's start.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

#include "display/D3DTestImage.h"

namespace Kite {

class DisplayHost;

// The test textures are A8R8G8B8 (true) or A4R4G4B4 (false); set by the checks,
// read by the scenes' texture upload.
extern bool gTestUse32BitTextures;

class D3DTester
{
public:
    // Thrown by a failed DirectX step or read-back and caught inside the tester.
    class TestException : public std::exception
    {
    public:
        explicit TestException(const std::string& text) : mText(text) {}
        const char* what() const noexcept override { return mText.c_str(); }
        std::string mText;
    };

    // host gives the DirectDraw library, the application's registry key and the
    // demo; null: DirectDraw is looked up in the loaded "ddraw.dll", no cache, no demo.
    explicit D3DTester(DisplayHost* host = nullptr);
    virtual ~D3DTester();
    D3DTester(const D3DTester&) = delete;
    D3DTester& operator=(const D3DTester&) = delete;

    // The application's memory limits in MB; before RunTest.
    void SetVidMemoryLimits(uint32_t minimumMB, uint32_t recommendedMB);
    // The whole test with the cache: leaves mFailText, mWarnText and
    // mVerdictIsNew. In demo playback no test runs: the three come from the demo
    // (and recording writes them). directDraw: the display's object, or null to
    // make one of the tester's own.
    void RunTest(HWND window, IDirectDraw7* directDraw);
    // The checks up to the test textures; true when the render tests should run
    // (false after a failure or when the cache gave the verdict).
    bool Init(HWND window, IDirectDraw7* directDraw);
    // True on a cached verdict for this adapter and these limits (texts taken).
    bool ReadCache();
    // Stores the verdict; nothing without a cache key.
    void WriteCache();
    // The adapter lists, else the driver year and the vendor words.
    bool IsCardSupported(const std::string& description);
    // The five scenes in order, stopping at the first that fails; false on a failure.
    bool RunRenderTests();
    bool TestAlphaBlend();
    bool TestAdditiveBlend();
    bool TestAlphaAddBlend();
    bool TestAlphaModulatedBlend();
    bool TestClipping();
    // Reads the render target into mResultImage; throws on a failed lock and for
    // a depth other than 16 or 32 bits.
    void CopyPrimary();
    // mFailText = text; false. mWarnText = text (replacing an earlier warning); true.
    bool Fail(const std::string& text);
    bool Warn(const std::string& text);
    // Throws "DXError - <step>: <error name>" for a failed result.
    void CheckDXResult(HRESULT result, const std::string& step);
    // Releases the DirectX objects and closes the cache key.
    void Cleanup();

    IDirectDraw7* mDirectDraw7 = nullptr;
    IDirectDrawSurface7* mTarget = nullptr;    // the 100 x 100 render target
    IDirectDrawSurface7* mTexture1 = nullptr;  // the scenes draw through this one
    IDirectDrawSurface7* mTexture2 = nullptr;
    IDirect3D7* mD3D = nullptr;
    IDirect3DDevice7* mDevice = nullptr;  // the HAL device on mTarget
    HKEY mCacheKey = nullptr;             // the open "Test3D" key
    GUID mDeviceGUID = {};                // the adapter's device-identifier GUID
    D3DTestImage mResultImage;            // the last read-back of the target
    std::string mFailText;                // why 3D is not usable
    std::string mWarnText;                // why 3D is not recommended
    uint32_t mMinVideoMB = 0;
    uint32_t mRecVideoMB = 0;
    bool mCacheEnabled = true;
    bool mCacheDirty = false;    // the verdict must be written to the cache
    bool mVerdictIsNew = false;  // the verdict was not taken from the cache
    int32_t mDriverFileYear = 0;

    // Seams for tests. mStepResultHook sees every DirectX step's result before it
    // is checked and may replace it (to fail a step); mReadBackHook may change a
    // scene's read-back (scene 1 .. 5) before it is judged.
    std::function<HRESULT(const std::string& step, HRESULT result)> mStepResultHook;
    std::function<void(int scene, D3DTestImage& readBack)> mReadBackHook;

private:
    // One blend scene of the table in display/D3DRenderTests.cpp.
    bool RunScene(int scene);
    void DrawScene(int scene);
    void OpenCacheKey();
    void ReadDriverYear(const std::string& driverFile);

    DisplayHost* mHost;
};

}  // namespace Kite
