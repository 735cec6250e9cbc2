// The application's side of the 3D capability test: the verdict passes through
// the demo (playback runs no test) and answers Is3DSupported / Is3DRecommended.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <windows.h>

#include "app/KiteAppBase.h"
#include "display/D3DTester.h"
#include "display/DDInterface.h"
#include "tests/support/TestWindow.h"

using namespace Kite;

namespace {

const char kVerdictKey[] = "SOFTWARE\\KiteVerdictTest\\App\\Test3D";

// Deletes from the innermost key outwards, because RegDeleteKey refuses a key that still has
// subkeys. Results are ignored, as a missing key is the normal case.
void RemoveVerdictKeys()
{
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kVerdictKey);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\KiteVerdictTest\\App");
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\KiteVerdictTest");
}

// Looks only for the key itself, whatever values it holds.
bool VerdictStored()
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kVerdictKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

class VerdictApp : public KiteAppBase
{
public:
    explicit VerdictApp(HWND window)
    {
        // Must stay in step with kVerdictKey, which is this path between "SOFTWARE\\" and
        // "\\Test3D".
        mRegKey = "KiteVerdictTest\\App";
        mAutoEnable3D = true;
        mTest3D = true;
        mHWnd = window;
        mDDInterface.reset(new DDInterface(this));
    }
    void Popup(const std::string&) override {}
    void DoExit(int) override {}
    ~VerdictApp() override
    {
        // The interface was given a pointer to this application, so it goes while the members are
        // still alive.
        mDDInterface.reset();
        mHWnd = nullptr;
        mSettingsLoaded = false;
        mDemoStream.Stop();
    }
};

class App3DVerdict : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RemoveVerdictKeys();
        mWindow = TestSupport::MakeTestWindow("3D verdict test", WS_POPUP, 20, 20, 200, 200);
        ASSERT_NE(mWindow, nullptr);
    }
    void TearDown() override
    {
        DeleteFileA("vhw.dat");
        RemoveVerdictKeys();
        // TearDown runs even when the assertion in SetUp failed, so the window may be null.
        if (mWindow)
            DestroyWindow(mWindow);
    }
    HWND mWindow = nullptr;
};

}  // namespace

TEST_F(App3DVerdict, NoTestNoSupport)
{
    VerdictApp app(mWindow);
    EXPECT_FALSE(app.Is3DSupported());
    EXPECT_FALSE(app.Is3DRecommended());
}

TEST_F(App3DVerdict, ARecordedVerdictIsReplayedWithoutATest)
{
    // An empty list of known-good adapters: every adapter is unsupported, a warning.
    FILE* list = std::fopen("vhw.dat", "w");
    ASSERT_NE(list, nullptr);
    std::fclose(list);

    std::vector<uint8_t> stream;
    std::string warning;
    {
        VerdictApp app(mWindow);
        app.mDemoStream.StartRecording();
        EXPECT_TRUE(app.mDDInterface->TestD3D(mWindow));
        const D3DTester& tester = *app.mDDInterface->mTester;
        warning = tester.mWarnText;
        // rfind from position 0 can match only at the start, making this a prefix check.
        EXPECT_EQ(warning.rfind("Unsupported video card: ", 0), 0u) << warning;
        EXPECT_EQ(tester.mFailText, "");
        EXPECT_TRUE(tester.mVerdictIsNew);
        // A fresh warning keeps automatic 3D off; 3D counts as supported, not recommended.
        EXPECT_FALSE(app.mDDInterface->m3DEnabled);
        EXPECT_TRUE(app.Is3DSupported());
        EXPECT_FALSE(app.Is3DRecommended());
        const Buffer& b = app.mDemoStream.GetBuffer();
        // The bytes are copied out because the buffer belongs to an application that ends with
        // this block.
        stream.assign(b.GetDataPtr(), b.GetDataPtr() + b.GetDataLen());
    }
    DeleteFileA("vhw.dat");
    RemoveVerdictKeys();

    // Playback: the live adapter would pass now, but the recorded verdict stands.
    VerdictApp app(mWindow);
    app.mDemoStream.StartPlayback(stream.data(), static_cast<int>(stream.size()));
    EXPECT_TRUE(app.mDDInterface->TestD3D(mWindow));
    const D3DTester& tester = *app.mDDInterface->mTester;
    EXPECT_EQ(tester.mWarnText, warning);
    EXPECT_EQ(tester.mFailText, "");
    EXPECT_TRUE(tester.mVerdictIsNew);
    EXPECT_FALSE(app.mDDInterface->m3DEnabled);
    EXPECT_FALSE(app.Is3DRecommended());
    EXPECT_TRUE(app.mDemoStream.AtEnd());
    // The message is evaluated only on failure, so front() is never called on an empty list.
    EXPECT_TRUE(app.mDemoProblems.empty()) << app.mDemoProblems.front();
    // The key was deleted before playback, so its absence shows that replaying stored nothing.
    EXPECT_FALSE(VerdictStored());
}
