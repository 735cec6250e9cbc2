// The 3D capability test on Wine's Direct3D: verdicts, the registry cache, the
// adapter lists, forced failures and the five scenes read back. Each test uses
// a registry key of its own, removed before and after, and never relies on
// the adapter name Wine reports: the lists are written from the name read here.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <windows.h>

#include "display/D3DTester.h"
#include "display/DDInterface.h"
#include "graphics/ImageLib.h"
#include "tests/display/FakeDisplayHost.h"
#include "tests/support/TestWindow.h"

using namespace Kite;
using DisplayTestSupport::FakeDisplayHost;

namespace {

// The tester is handed this key by the host, while the helpers below open the cache by its full
// path. The two strings, and the literal in RemoveCache, must change together, or the tests would
// look for the verdict in a key the tester never writes.
const char* const kAppKey = "Kestrovan\\D3DTesterTest";
const char* const kCachePath = "SOFTWARE\\Kestrovan\\D3DTesterTest\\Test3D";

// A host whose answers are plain fields, so that each test sets the wish for 3D and the demo state
// directly, and reads afterwards what the tester passed to the demo.
class TesterHost : public FakeDisplayHost
{
public:
    bool WantsAutomatic3D() override { return mAutomatic; }
    bool Wants3D() override { return mWanted; }
    std::string GetRegistryKey() override { return kAppKey; }
    bool IsDemoPlayback() override { return mPlayback; }
    // The arguments are copied before playback overwrites them, so the mSeen fields hold what the
    // tester decided, and the references carry the recorded verdict back to it. Outside playback
    // the arguments are left as they came.
    void Sync3DVerdictWithDemo(std::string& failText, std::string& warnText, bool& isNew) override
    {
        mSynced++;
        mSeenFail = failText;
        mSeenWarn = warnText;
        mSeenNew = isNew;
        if (mPlayback) {
            failText = mRecordedFail;
            warnText = mRecordedWarn;
            isNew = mRecordedNew;
        }
    }

    bool mAutomatic = false;
    bool mWanted = false;
    bool mPlayback = false;
    // Counts over the life of the host, not of one tester: two testers run on the same host give
    // 2.
    int mSynced = 0;
    std::string mSeenFail, mSeenWarn;
    bool mSeenNew = false;
    std::string mRecordedFail, mRecordedWarn;
    bool mRecordedNew = false;
};

void RemoveCache()
{
    // RegDeleteKeyA refuses a key that still has subkeys, so Test3D goes before its parent. The
    // results are ignored because either key may be missing already.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kCachePath);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kestrovan\\D3DTesterTest");
}

bool CacheExists()
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kCachePath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// A value of the cache: its type and bytes; type 0 when missing.
std::pair<DWORD, std::string> CacheValue(const char* name)
{
    HKEY key;
    std::pair<DWORD, std::string> out(0, std::string());
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kCachePath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return out;
    // A value longer than this buffer makes the query fail and then reads like a missing one, with
    // type 0.
    char bytes[8192];
    DWORD length = sizeof(bytes);
    DWORD type = 0;
    // The query sets length to the stored byte count, and the string is built with that count. A
    // terminating zero in the registry therefore stays in the result: an empty text stored with
    // its zero comes back as one '\0', not as an empty string.
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(bytes), &length) == ERROR_SUCCESS)
        out = std::make_pair(type, std::string(bytes, length));
    RegCloseKey(key);
    return out;
}

DWORD CacheNumber(const char* name)
{
    std::pair<DWORD, std::string> v = CacheValue(name);
    // Stays in place when the value is missing, is not a REG_DWORD or is not four bytes long, so
    // 0xFFFFFFFF can't be told from a stored number of that value.
    DWORD number = 0xFFFFFFFF;
    if (v.first == REG_DWORD && v.second.size() == 4)
        std::memcpy(&number, v.second.data(), 4);
    return number;
}

// Creates the key when it is missing and otherwise changes only the named value. The length is
// stored as given, which lets tests plant texts without their zero or a GUID that is too short. A
// failed ASSERT_EQ leaves only this helper; the calling test runs on.
void SetCacheValue(const char* name, DWORD type, const void* data, DWORD length)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kCachePath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), length);
    RegCloseKey(key);
}

void SetCacheNumber(const char* name, DWORD number)
{
    SetCacheValue(name, REG_DWORD, &number, sizeof(number));
}

// Replaces the whole file and adds no newline of its own, so a caller can also try a list whose
// last line is not ended.
void WriteList(const char* name, const std::string& text)
{
    FILE* f = std::fopen(name, "w");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

class D3DTesterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An earlier run that was broken off may have left its verdict or lists behind, and either
        // would change the outcome of the next test.
        RemoveCache();
        DeleteFileA("vhw.dat");
        DeleteFileA("vhwb.dat");
        mWindow = TestSupport::MakeTestWindow("3D tester test", WS_POPUP, 10, 10, 200, 200);
        ASSERT_NE(mWindow, nullptr);
        ReadAdapter();
        // A fatal assertion inside ReadAdapter returns only from ReadAdapter. This check stops
        // SetUp as well, before an empty name is written to the list.
        ASSERT_FALSE(mDescription.empty());
        // The adapter Wine reports is known good: the lists say so, not its name.
        WriteList("vhw.dat", "  " + mDescription + "  \n");
    }
    void TearDown() override
    {
        DeleteFileA("vhw.dat");
        DeleteFileA("vhwb.dat");
        RemoveCache();
        // TearDown also runs after SetUp has failed, possibly before the window was made.
        if (mWindow)
            DestroyWindow(mWindow);
    }

    // Asks DirectDraw for the description and GUID of the default adapter, so that the tests can
    // compare them with what the tester finds. The null first argument of the create call selects
    // the active display driver.
    void ReadAdapter()
    {
        typedef HRESULT(WINAPI * CreateEx)(GUID*, LPVOID*, REFIID, IUnknown*);
        CreateEx create = reinterpret_cast<CreateEx>(
            reinterpret_cast<void*>(GetProcAddress(mHost.GetDirectDrawLibrary(), "DirectDrawCreateEx")));
        ASSERT_NE(create, nullptr);
        IDirectDraw7* dd = nullptr;
        ASSERT_TRUE(SUCCEEDED(create(nullptr, reinterpret_cast<void**>(&dd), IID_IDirectDraw7, nullptr)));
        DDDEVICEIDENTIFIER2 id;
        std::memset(&id, 0, sizeof(id));
        ASSERT_TRUE(SUCCEEDED(dd->GetDeviceIdentifier(&id, 0)));
        mDescription = id.szDescription;
        mGuid = id.guidDeviceIdentifier;
        dd->Release();
    }

    // A stored clean verdict for this adapter and the default limits.
    void PlantVerdict()
    {
        // These numbers must equal the limits set in Run and the version the tester stores. If one
        // differs, the planted verdict is not accepted and the tests of cached verdicts would run
        // the scenes instead. The empty texts are one byte long, just their terminating zero.
        SetCacheNumber("Version", 2);
        SetCacheNumber("MinVidMemory", 6);
        SetCacheNumber("RecVidMemory", 14);
        SetCacheValue("DisplayGUID", REG_BINARY, &mGuid, sizeof(mGuid));
        SetCacheValue("FailureReason", REG_SZ, "", 1);
        SetCacheValue("Warning", REG_SZ, "", 1);
    }

    // A tester with the application's default limits, run once.
    void Run(D3DTester& tester, IDirectDraw7* dd = nullptr)
    {
        // The limits go in before the run because they take part in the match with the cache, and
        // they are stored with the new verdict.
        tester.SetVidMemoryLimits(6, 14);
        tester.RunTest(mWindow, dd);
    }

    TesterHost mHost;
    HWND mWindow = nullptr;
    std::string mDescription;
    GUID mGuid = {};
};

}  // namespace

TEST_F(D3DTesterTest, AFreshVerdictIsCleanAndStoredThenReusedFromTheCache)
{
    std::vector<int> scenes;
    {
        D3DTester tester(&mHost);
        // The hook is called once for each scene read back, so the list shows both which scenes
        // were drawn and in what order. An empty list means that nothing was drawn.
        tester.mReadBackHook = [&](int scene, D3DTestImage&) { scenes.push_back(scene); };
        Run(tester);
        EXPECT_EQ(tester.mFailText, "");
        EXPECT_EQ(tester.mWarnText, "");
        EXPECT_TRUE(tester.mVerdictIsNew);
        EXPECT_EQ(std::memcmp(&tester.mDeviceGUID, &mGuid, sizeof(GUID)), 0);
        // The DirectX objects live only during the run.
        EXPECT_EQ(tester.mDevice, nullptr);
        EXPECT_EQ(tester.mDirectDraw7, nullptr);
        EXPECT_EQ(tester.mCacheKey, nullptr);
    }
    EXPECT_EQ(scenes, std::vector<int>({1, 2, 3, 4, 5}));
    EXPECT_EQ(CacheNumber("Version"), 2u);
    EXPECT_EQ(CacheNumber("MinVidMemory"), 6u);
    EXPECT_EQ(CacheNumber("RecVidMemory"), 14u);
    std::pair<DWORD, std::string> guid = CacheValue("DisplayGUID");
    EXPECT_EQ(guid.first, static_cast<DWORD>(REG_BINARY));
    ASSERT_EQ(guid.second.size(), 16u);
    EXPECT_EQ(std::memcmp(guid.second.data(), &mGuid, 16), 0);
    // Texts are stored with their terminating zero.
    EXPECT_EQ(CacheValue("FailureReason"), std::make_pair(static_cast<DWORD>(REG_SZ), std::string(1, '\0')));
    EXPECT_EQ(CacheValue("Warning"), std::make_pair(static_cast<DWORD>(REG_SZ), std::string(1, '\0')));

    // The next run takes the verdict from the cache and draws nothing.
    scenes.clear();
    // A new tester, so nothing but the registry can carry the verdict over from the first run.
    D3DTester again(&mHost);
    again.mReadBackHook = [&](int scene, D3DTestImage&) { scenes.push_back(scene); };
    Run(again);
    EXPECT_TRUE(scenes.empty());
    EXPECT_FALSE(again.mVerdictIsNew);
    EXPECT_EQ(again.mFailText, "");
    EXPECT_EQ(again.mWarnText, "");
    // Recording sees the verdict go by, in the order failure, warning, fresh.
    EXPECT_EQ(mHost.mSynced, 2);
    EXPECT_FALSE(mHost.mSeenNew);
}

TEST_F(D3DTesterTest, TheFiveScenesReadBackTheirColours)
{
    // Six entries let the scene numbers 1 to 5 serve as indexes; entry 0 stays empty.
    std::vector<std::vector<uint32_t>> readBacks(6);
    D3DTester tester(&mHost);
    tester.mReadBackHook = [&](int scene, D3DTestImage& image) {
        // The pixels are copied here, during the run. They lie row by row, 100 to a row, so pixel
        // (x, y) is at y * 100 + x.
        readBacks[scene].assign(image.GetBits(), image.GetBits() + 100 * 100);
    };
    Run(tester);
    // A failing scene ends the run, and the scenes after it would have no pixels to compare.
    ASSERT_EQ(tester.mFailText, "");
    // Kept in the working folder as d3d_scene<n>.png to be looked at.
    for (int scene = 1; scene <= 5; scene++) {
        // Only the picture is skipped here; the size assertions further down still fail the test
        // for a missing scene.
        if (readBacks[scene].size() != 10000)
            continue;
        ImageLib::Image picture;
        ASSERT_TRUE(picture.Allocate(100, 100));
        for (int i = 0; i < 10000; i++)
            picture.mBits[i] = readBacks[scene][i];
        ImageLib::WritePng("d3d_scene" + std::to_string(scene) + ".png", &picture);
    }
    const uint32_t expected[5] = {0x7F007F, 0x808080, 0x808080, 0x7F007F, 0};
    for (int scene = 1; scene <= 4; scene++) {
        const std::vector<uint32_t>& p = readBacks[scene];
        ASSERT_EQ(p.size(), 10000u) << scene;
        // The 64 x 64 quad at (0, 0) shows the blend all over; the rest is the clear colour.
        for (int y = 0; y < 64; y += 9)
            for (int x = 0; x < 64; x += 9)
                EXPECT_LE(ColorDistanceSquared(p[y * 100 + x], expected[scene - 1]), 768)
                    << "scene " << scene << " at " << x << "," << y << std::hex << " " << p[y * 100 + x];
        // The far corner must equal the first pixel exactly, because the tolerance above would let
        // a slight gradient through. The next three samples lie just past that corner, to the
        // right of the quad and below it.
        EXPECT_EQ(p[63 * 100 + 63], p[0]) << scene;
        EXPECT_EQ(p[64 * 100 + 64], 0xFF000000u) << scene;
        EXPECT_EQ(p[10 * 100 + 80], 0xFF000000u) << scene;
        EXPECT_EQ(p[80 * 100 + 10], 0xFF000000u) << scene;
    }
    // The clipped quad: stripes from the target's left edge, black after 62 columns and
    // rows. (A 16-bit desktop reads white as 0xF8FCF8.)
    const std::vector<uint32_t>& clip = readBacks[5];
    ASSERT_EQ(clip.size(), 10000u);
    // Row 30 crosses the stripes: even columns are black and odd ones white, so a picture shifted
    // by a single column is wrong at each of the 62 samples.
    for (int x = 0; x < 62; x++)
        EXPECT_LE(ColorDistanceSquared(clip[30 * 100 + x], (x & 1) ? 0xFFFFFFu : 0u), 768) << x;
    EXPECT_EQ(clip[30 * 100 + 62], 0xFF000000u);
    // Column 31 is odd and so belongs to a white stripe. Black here in row 62 comes from the
    // clipped lower edge, not from a dark stripe.
    EXPECT_EQ(clip[62 * 100 + 31], 0xFF000000u);
}

TEST_F(D3DTesterTest, AStoredVerdictForOtherLimitsOrAnotherAdapterIsTestedAgain)
{
    struct Case
    {
        const char* name;
        // A plain function pointer takes only lambdas without captures, which is why the adapter's
        // GUID is passed in as an argument.
        void (*plant)(const GUID& guid);
    };
    const Case cases[] = {
        {"version 1", [](const GUID&) { SetCacheNumber("Version", 1); }},
        {"other minimum", [](const GUID&) { SetCacheNumber("MinVidMemory", 7); }},
        {"other recommendation", [](const GUID&) { SetCacheNumber("RecVidMemory", 15); }},
        {"other adapter",
         [](const GUID& guid) {
             GUID other = guid;
             // Flipping one bit is enough to make it another adapter, whatever GUID the real one
             // has.
             other.Data1 ^= 1;
             SetCacheValue("DisplayGUID", REG_BINARY, &other, sizeof(other));
         }},
        {"short GUID", [](const GUID& guid) { SetCacheValue("DisplayGUID", REG_BINARY, &guid, 15); }},
    };
    for (const Case& c : cases) {
        RemoveCache();
        PlantVerdict();
        // A stored failure that would stand if the rest matched.
        SetCacheValue("FailureReason", REG_SZ, "planted", 8);
        // Must come after PlantVerdict, which writes the same values and would undo the change.
        // Each case spoils one value, so a new test can only be due to that value. The planted
        // failure text must then be gone from both the tester and the cache.
        c.plant(mGuid);
        D3DTester tester(&mHost);
        Run(tester);
        EXPECT_EQ(tester.mFailText, "") << c.name;
        EXPECT_TRUE(tester.mVerdictIsNew) << c.name;
        EXPECT_EQ(CacheNumber("Version"), 2u) << c.name;
        EXPECT_EQ(CacheNumber("MinVidMemory"), 6u) << c.name;
        EXPECT_EQ(CacheNumber("RecVidMemory"), 14u) << c.name;
        EXPECT_EQ(CacheValue("FailureReason").second, std::string(1, '\0')) << c.name;
        EXPECT_EQ(CacheValue("DisplayGUID").second, std::string(reinterpret_cast<const char*>(&mGuid), 16)) << c.name;
    }
}

TEST_F(D3DTesterTest, ACachedTextIsReadWithOrWithoutItsTerminatingZero)
{
    PlantVerdict();
    // The text has 17 characters, so this length leaves its zero out. The failure text below goes
    // further and is stored with no bytes at all; it must read as empty, not as a mismatch that
    // starts a new test.
    SetCacheValue("Warning", REG_SZ, "Low video memory.", 17);
    SetCacheValue("FailureReason", REG_SZ, "", 0);
    D3DTester tester(&mHost);
    Run(tester);
    EXPECT_FALSE(tester.mVerdictIsNew);
    EXPECT_EQ(tester.mWarnText, "Low video memory.");
    EXPECT_EQ(tester.mFailText, "");
    // Stored back with the zero.
    EXPECT_EQ(CacheValue("Warning").second, std::string("Low video memory.", 18));
}

TEST_F(D3DTesterTest, AdapterListsGiveTheirWarning)
{
    const std::string warning = "Unsupported video card: " + mDescription;
    struct Case
    {
        const char* name;
        const char* good;  // null: no vhw.dat; "*": the adapter's description
        const char* bad;
        bool warned;
    };
    // A good list that does not name the adapter draws the warning, even when it is empty. The bad
    // list wins when both name it, and a bad list naming only others changes nothing. The entries
    // are also written with and without a newline at the end.
    const Case cases[] = {
        {"known good", "*", nullptr, false},
        {"empty good list", "", nullptr, true},
        {"known bad", nullptr, "*", true},
        {"listed in both", "*", "*", true},
        {"bad list of others", "*", "Voodoo Banshee\n", false},
    };
    for (const Case& c : cases) {
        // The lists are not part of the match with the cache, so a verdict left by the previous
        // case would be reused and its warning reported again. SetUp's own vhw.dat goes too,
        // because one case needs the good list to be absent.
        RemoveCache();
        DeleteFileA("vhw.dat");
        DeleteFileA("vhwb.dat");
        if (c.good)
            WriteList("vhw.dat", std::string(c.good) == "*" ? mDescription : c.good);
        if (c.bad)
            WriteList("vhwb.dat", std::string(c.bad) == "*" ? mDescription + "\n" : c.bad);
        D3DTester tester(&mHost);
        Run(tester);
        EXPECT_EQ(tester.mFailText, "") << c.name;
        EXPECT_EQ(tester.mWarnText, c.warned ? warning : std::string()) << c.name;
        EXPECT_EQ(CacheValue("Warning").second, tester.mWarnText + std::string(1, '\0')) << c.name;
    }
}

TEST_F(D3DTesterTest, MemoryLimitsFailOrWarn)
{
    // Wine reports about 4 GB of video memory; limits above it fail or warn.
    D3DTester low(&mHost);
    // The minimum of 6 is met and only the recommendation is out of reach, so the run ends with a
    // warning and no failure.
    low.SetVidMemoryLimits(6, 0x7FFFFFFF);
    low.RunTest(mWindow, nullptr);
    EXPECT_EQ(low.mFailText, "");
    EXPECT_EQ(low.mWarnText, "Low video memory.");

    RemoveCache();
    D3DTester none(&mHost);
    // Now the minimum is out of reach as well. It stays one below the recommendation, so the pair
    // keeps its order.
    none.SetVidMemoryLimits(0x7FFFFFFE, 0x7FFFFFFF);
    none.RunTest(mWindow, nullptr);
    EXPECT_EQ(none.mFailText, "Not enough video memory.");
    EXPECT_TRUE(none.mVerdictIsNew);
    // An early failure is stored as well.
    EXPECT_EQ(CacheValue("FailureReason").second, std::string("Not enough video memory.", 25));
}

TEST_F(D3DTesterTest, AFailedStepEndsTheTestWithItsNameAndIsStored)
{
    struct Case
    {
        const char* step;
        const char* text;
    };
    // The names must match the tester's step names letter by letter, including the spelling of
    // TextureSurfacd2. A name that matches no step would leave the run clean and fail the case.
    const Case cases[] = {
        {"CreateDevice", "DXError - CreateDevice: DDERR_SURFACELOST"},
        {"CreateSurface (TextureSurfacd2)", "DXError - CreateSurface (TextureSurfacd2): DDERR_SURFACELOST"},
        {"Clear", "DXError - Clear: DDERR_SURFACELOST"},
        {"D3DTSS_ALPHAOP, D3DTOP_MODULATE", "DXError - D3DTSS_ALPHAOP, D3DTOP_MODULATE: DDERR_SURFACELOST"},
        {"CopyPrimary Lock", "DXError - CopyPrimary Lock: DDERR_SURFACELOST"},
    };
    for (const Case& c : cases) {
        RemoveCache();
        D3DTester tester(&mHost);
        std::string step = c.step;
        // The hook is given the real result of each step and replaces it for the named step only.
        // That step may really have succeeded, so the check below that the device is gone also
        // covers objects made before the forced failure.
        tester.mStepResultHook = [step](const std::string& s, HRESULT r) { return s == step ? DDERR_SURFACELOST : r; };
        Run(tester);
        EXPECT_EQ(tester.mFailText, c.text);
        EXPECT_EQ(tester.mWarnText, "") << c.step;
        EXPECT_TRUE(tester.mVerdictIsNew) << c.step;
        EXPECT_EQ(CacheValue("FailureReason").second, std::string(c.text) + std::string(1, '\0'));
        EXPECT_EQ(tester.mDevice, nullptr);
    }

    // A failed memory query only warns.
    RemoveCache();
    D3DTester tester(&mHost);
    tester.mStepResultHook = [](const std::string& s, HRESULT r) {
        return s == "GetAvailableVidMem" ? DDERR_INVALIDPARAMS : r;
    };
    Run(tester);
    EXPECT_EQ(tester.mFailText, "");
    EXPECT_EQ(tester.mWarnText, "GetAvailableVidMem failed: DDERR_INVALIDPARAMS");
}

TEST_F(D3DTesterTest, SceneReadBacksDecideFailuresAndWarnings)
{
    struct Case
    {
        const char* name;
        int scene;
        int change;  // 0 colour off, 1 one pixel uneven, 2 clip one column off, 3 colour within tolerance
        std::vector<int> scenesRun;
        const char* fail;
        const char* warn;
    };
    // A wrong colour is a failure and ends the run at its scene, so scene 2 gives {1, 2}. Uneven
    // pixels and a clip error only warn, and all five scenes are still drawn.
    const Case cases[] = {
        {"alpha wrong", 1, 0, {1}, "Alpha blend Not Supported", ""},
        {"alpha uneven", 1, 1, {1, 2, 3, 4, 5}, "", "Alpha blend test not uniform."},
        {"alpha near", 1, 3, {1, 2, 3, 4, 5}, "", ""},
        {"additive wrong", 2, 0, {1, 2}, "Additive blend not supported.", ""},
        {"alpha-add uneven", 3, 1, {1, 2, 3, 4, 5}, "", "AlphaAdd blend test not uniform."},
        {"modulated wrong", 4, 0, {1, 2, 3, 4}, "AlphaModulated blend not supported.", ""},
        {"modulated uneven", 4, 1, {1, 2, 3, 4, 5}, "", "AlphaModulated blend test not uniform."},
        {"clipping off", 5, 2, {1, 2, 3, 4, 5}, "", "Clip problem detected."},
    };
    for (const Case& c : cases) {
        RemoveCache();
        std::vector<int> run;
        D3DTester tester(&mHost);
        const Case* pc = &c;
        // Hooked in before the tester judges the scene, so changes made to the image here decide
        // the verdict.
        tester.mReadBackHook = [&run, pc](int scene, D3DTestImage& image) {
            run.push_back(scene);
            if (scene != pc->scene)
                return;
            // Change 0 flips two red bits, taking 0x7F to 0x4F or 0x80 to 0xB0, which is 48 off.
            // Change 1 flips the lowest blue bit of one pixel: too little for a wrong colour,
            // enough to be uneven. Change 3 puts red 16 off, at 0x8F, over a whole block, so that
            // the pixels compared still agree with each other. Change 2 moves the stripes one
            // column to the left; x rises, so each pixel is read before it is overwritten.
            if (pc->change == 0)
                image.SetPixel(5, 5, image.GetPixel(5, 5) ^ 0x00300000);
            else if (pc->change == 1)
                image.SetPixel(9, 0, image.GetPixel(9, 0) ^ 0x00000001);
            else if (pc->change == 3)
                image.FillRect(0, 0, 10, 10, 0xFF8F007F);
            else
                for (int y = 0; y < 62; y++)
                    for (int x = 0; x < 62; x++)
                        image.SetPixel(x, y, image.GetPixel(x + 1, y));
        };
        Run(tester);
        EXPECT_EQ(run, c.scenesRun) << c.name;
        EXPECT_EQ(tester.mFailText, c.fail) << c.name;
        EXPECT_EQ(tester.mWarnText, c.warn) << c.name;
        // A scene's failure is stored like any other.
        EXPECT_EQ(CacheValue("FailureReason").second, std::string(c.fail) + std::string(1, '\0')) << c.name;
    }
}

TEST_F(D3DTesterTest, InDemoPlaybackTheVerdictComesFromTheDemo)
{
    // The recorded values differ from the clean verdict a live test gives here, so finding them in
    // the tester proves that they came from the demo. SetUp removed the cache, so a key found
    // afterwards could only have been written by this run.
    mHost.mPlayback = true;
    mHost.mRecordedFail = "recorded failure";
    mHost.mRecordedWarn = "recorded warning";
    mHost.mRecordedNew = true;
    std::vector<int> scenes;
    D3DTester tester(&mHost);
    tester.mReadBackHook = [&](int scene, D3DTestImage&) { scenes.push_back(scene); };
    Run(tester);
    EXPECT_TRUE(scenes.empty());
    EXPECT_FALSE(CacheExists());
    EXPECT_EQ(mHost.mSynced, 1);
    EXPECT_EQ(tester.mFailText, "recorded failure");
    EXPECT_EQ(tester.mWarnText, "recorded warning");
    EXPECT_TRUE(tester.mVerdictIsNew);
}

TEST_F(D3DTesterTest, RecordingPassesTheLiveVerdictThrough)
{
    // Naming the adapter as bad gives a warning that is not empty, so the test can see the text
    // reach the host.
    WriteList("vhwb.dat", mDescription);
    D3DTester tester(&mHost);
    Run(tester);
    EXPECT_EQ(mHost.mSynced, 1);
    EXPECT_EQ(mHost.mSeenFail, "");
    EXPECT_EQ(mHost.mSeenWarn, "Unsupported video card: " + mDescription);
    EXPECT_TRUE(mHost.mSeenNew);
}

TEST_F(D3DTesterTest, TheDisplayTestsOnceAndDecidesItsThreeDFlag)
{
    // Nothing wished: no test.
    {
        // With neither automatic nor chosen 3D, the call returns false and does not even make a
        // tester. In the later blocks true means that this call did the testing, whether it found
        // a fresh or a cached verdict.
        DDInterface display(&mHost);
        EXPECT_FALSE(display.TestD3D(mWindow));
        EXPECT_EQ(display.mTester, nullptr);
    }
    // Automatic 3D with a clean fresh verdict: on; a second call tests nothing.
    mHost.mAutomatic = true;
    {
        DDInterface display(&mHost);
        EXPECT_TRUE(display.TestD3D(mWindow));
        ASSERT_NE(display.mTester, nullptr);
        EXPECT_TRUE(display.mTester->mVerdictIsNew);
        EXPECT_TRUE(display.m3DEnabled);
        // Cleared by hand so that a second decision would show: the clean verdict would switch the
        // flag on again.
        display.m3DEnabled = false;
        EXPECT_FALSE(display.TestD3D(mWindow));
        EXPECT_FALSE(display.m3DEnabled);
    }
    // A cached warning keeps automatic 3D off ...
    SetCacheValue("Warning", REG_SZ, "Low video memory.", 18);
    {
        // Reuses the verdict stored by the block before, in which only the warning has been
        // changed. The blocks of this test build on each other and can't be reordered.
        DDInterface display(&mHost);
        EXPECT_TRUE(display.TestD3D(mWindow));
        EXPECT_FALSE(display.mTester->mVerdictIsNew);
        EXPECT_FALSE(display.m3DEnabled);
    }
    // ... but leaves a chosen 3D on.
    mHost.mAutomatic = false;
    mHost.mWanted = true;
    {
        DDInterface display(&mHost);
        // Stands for 3D already chosen. The cached warning from the last block is still in force,
        // so only the change from automatic to wanted makes the outcome differ.
        display.m3DEnabled = true;
        EXPECT_TRUE(display.TestD3D(mWindow));
        EXPECT_TRUE(display.m3DEnabled);
    }
    // A fresh warning turns even a chosen 3D off.
    RemoveCache();
    // The list is read only in a fresh test, so the cache had to go first.
    WriteList("vhwb.dat", mDescription);
    {
        DDInterface display(&mHost);
        display.m3DEnabled = true;
        EXPECT_TRUE(display.TestD3D(mWindow));
        EXPECT_TRUE(display.mTester->mVerdictIsNew);
        EXPECT_FALSE(display.m3DEnabled);
    }
    // A cached failure turns it off too.
    SetCacheValue("FailureReason", REG_SZ, "Alpha blend Not Supported", 26);
    {
        // The cached warning is still there too, but a cached warning alone left chosen 3D on
        // above, so it is the failure that turns it off.
        DDInterface display(&mHost);
        display.m3DEnabled = true;
        EXPECT_TRUE(display.TestD3D(mWindow));
        EXPECT_FALSE(display.mTester->mVerdictIsNew);
        EXPECT_EQ(display.mTester->mFailText, "Alpha blend Not Supported");
        EXPECT_FALSE(display.m3DEnabled);
    }
}
