// Registry values and the settings, in this process against the registry of the
// test prefix; and their way through a recorded and a played demo stream.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/KiteAppBase.h"

using namespace Kite;

namespace {

const char kKeyRoot[] = "SOFTWARE\\KiteSettingsTest";

void DeleteTree(HKEY parent, const std::string& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(parent, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;
    for (;;) {
        char name[256];
        DWORD length = sizeof(name);
        if (RegEnumKeyExA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        DeleteTree(key, name);
    }
    RegCloseKey(key);
    RegDeleteKeyA(parent, path.c_str());
}

bool KeyExists(const std::string& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// A value as the system holds it: type and bytes; type 0 when missing.
std::pair<DWORD, std::string> RawValue(const std::string& path, const std::string& name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::make_pair(0, std::string());
    char data[256];
    DWORD type = 0, length = sizeof(data);
    LONG r = RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data), &length);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS)
        return std::make_pair(0, std::string());
    return std::make_pair(type, std::string(data, length));
}

int RawNumber(const std::string& path, const std::string& name)
{
    std::pair<DWORD, std::string> v = RawValue(path, name);
    if (v.first != REG_DWORD || v.second.size() != 4)
        return -999;
    int32_t n;
    std::memcpy(&n, v.second.data(), 4);
    return n;
}

class SettingsApp : public KiteAppBase
{
public:
    std::vector<std::string> mPopups;
    void Popup(const std::string& text) override { mPopups.push_back(text); }
    void DoExit(int) override {}
    ~SettingsApp() override
    {
        // Nothing of the test's apps is saved on the way out.
        mSettingsLoaded = false;
        mDemoStream.Stop();
    }
};

class Registry : public ::testing::Test
{
protected:
    void SetUp() override { DeleteTree(HKEY_LOCAL_MACHINE, kKeyRoot); }
    void TearDown() override { DeleteTree(HKEY_LOCAL_MACHINE, kKeyRoot); }
    std::string mSub = "KiteSettingsTest\\App";
    std::string mPath = std::string("SOFTWARE\\") + "KiteSettingsTest\\App";
};

}  // namespace

TEST_F(Registry, TypedValuesRoundTripAndOtherTypesReadAsAbsent)
{
    SettingsApp app;
    app.mRegKey = mSub;
    EXPECT_TRUE(app.WriteRegistryString("Text", "hello"));
    EXPECT_TRUE(app.WriteRegistryInteger("Number", -123456));
    EXPECT_TRUE(app.WriteRegistryBoolean("Flag", true));
    const uint8_t block[5] = {0, 1, 2, 0xFE, 0xFF};
    EXPECT_TRUE(app.WriteRegistryData("Block", block, sizeof(block)));
    EXPECT_TRUE(app.WriteRegistryString("Test3D\\RuntimeError", "bad"));

    // As stored: a text without its zero, a 4-byte number, the value in its sub-key.
    EXPECT_EQ(RawValue(mPath, "Number").first, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(RawValue(mPath, "Block"),
              std::make_pair(static_cast<DWORD>(REG_BINARY), std::string("\0\1\2\xFE\xFF", 5)));
    EXPECT_EQ(RawValue(mPath + "\\Test3D", "RuntimeError").first, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(RawValue(mPath, "RuntimeError").first, 0u);

    std::string text;
    int number = 0;
    bool flag = false;
    uint8_t back[8] = {};
    DWORD length = sizeof(back);
    EXPECT_TRUE(app.ReadRegistryString("Text", text));
    EXPECT_EQ(text, "hello");
    EXPECT_TRUE(app.ReadRegistryInteger("Number", number));
    EXPECT_EQ(number, -123456);
    EXPECT_TRUE(app.ReadRegistryBoolean("Flag", flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(app.ReadRegistryData("Block", back, length));
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(std::memcmp(back, block, 5), 0);
    EXPECT_TRUE(app.ReadRegistryString("Test3D\\RuntimeError", text));
    EXPECT_EQ(text, "bad");

    // Wrong types and missing values leave the outputs alone.
    number = 77;
    text = "keep";
    EXPECT_FALSE(app.ReadRegistryInteger("Text", number));
    EXPECT_FALSE(app.ReadRegistryInteger("Block", number));
    EXPECT_FALSE(app.ReadRegistryString("Number", text));
    EXPECT_FALSE(app.ReadRegistryInteger("Missing", number));
    EXPECT_EQ(number, 77);
    EXPECT_EQ(text, "keep");
    // A block longer than the room is not read.
    DWORD small = 3;
    EXPECT_FALSE(app.ReadRegistryData("Block", back, small));

    EXPECT_TRUE(app.EraseRegistryValue("Number"));
    EXPECT_FALSE(app.ReadRegistryInteger("Number", number));
    EXPECT_FALSE(app.EraseRegistryValue("Number"));
}

// A write the system refuses after the key opened reports false, and a recording keeps
// that failure for the replay.
TEST_F(Registry, AWriteTheSystemRefusesIsAFailure)
{
    SettingsApp app;
    app.mRegKey = mSub;
    ASSERT_TRUE(app.WriteRegistryInteger("Number", 1));  // the key exists from here on
    app.mDemoStream.StartRecording();
    // Value names are limited to 16383 characters.
    const std::string tooLong(20000, 'v');
    EXPECT_FALSE(app.WriteRegistryInteger(tooLong, 2));
    EXPECT_FALSE(app.WriteRegistryString(tooLong, "text"));
    EXPECT_TRUE(app.WriteRegistryInteger("Number", 3));
    EXPECT_EQ(RawNumber(mPath, "Number"), 3);

    std::vector<uint8_t> stream(app.mDemoStream.GetBuffer().GetDataPtr(),
                                app.mDemoStream.GetBuffer().GetDataPtr() + app.mDemoStream.GetBuffer().GetDataLen());
    app.mDemoStream.Stop();
    SettingsApp played;
    played.mRegKey = mSub;
    played.mDemoStream.StartPlayback(stream.data(), static_cast<int>(stream.size()));
    EXPECT_FALSE(played.WriteRegistryInteger(tooLong, 2));
    EXPECT_FALSE(played.WriteRegistryString(tooLong, "text"));
    EXPECT_TRUE(played.WriteRegistryInteger("Number", 3));
}

TEST_F(Registry, WithoutAKeyNothingIsReadOrWritten)
{
    SettingsApp app;
    app.mDemoStream.StartRecording();
    int number = 5;
    EXPECT_FALSE(app.WriteRegistryInteger("Number", 1));
    EXPECT_FALSE(app.ReadRegistryInteger("Number", number));
    EXPECT_FALSE(app.EraseRegistryValue("Number"));
    app.LoadSettings();
    EXPECT_TRUE(app.mSettingsLoaded);
    EXPECT_EQ(number, 5);
    EXPECT_EQ(app.mDemoStream.GetBuffer().GetDataLen(), 0);
}

TEST_F(Registry, SettingsSavedAreTheSettingsLoaded)
{
    struct Row
    {
        double volume;
        int stored;  // whole percent
    };
    // 0.29 and 0.58 are 28.999.. and 57.999.. in binary: they must not lose a step.
    const Row rows[] = {{0.85, 85}, {0.855, 85}, {0.29, 29}, {0.58, 58}, {1.0, 100}, {0.0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.volume);
        {
            SettingsApp app;
            app.mRegKey = mSub;
            app.mMusicVolume = row.volume;
            app.mSfxVolume = 1.0 - row.volume;
            app.mMuteCount = 2;
            app.mAutoMuteCount = 1;  // one of the two mutes is the player's
            app.mIsWindowed = false;
            app.mPreferredX = 123;
            app.mPreferredY = -1;
            app.mCustomCursorsEnabled = false;
            app.mWaitForVSync = true;
            app.SaveSettings();
        }
        EXPECT_EQ(RawNumber(mPath, "MusicVolume"), row.stored);
        EXPECT_EQ(RawNumber(mPath, "InProgress"), 0);

        SettingsApp app;
        app.mRegKey = mSub;
        app.mCustomCursorsEnabled = true;  // the application's default loses to the stored 0
        app.LoadSettings();
        EXPECT_DOUBLE_EQ(app.mMusicVolume, row.stored * 0.01);
        // Saved again, it stays the same number.
        EXPECT_EQ(static_cast<int>(app.mMusicVolume * 100 + 1e-6), row.stored);
        EXPECT_EQ(app.mMuteCount, 1);
        EXPECT_FALSE(app.mIsWindowed);
        EXPECT_EQ(app.mPreferredX, 123);
        EXPECT_EQ(app.mPreferredY, -1);
        EXPECT_FALSE(app.mCustomCursorsEnabled);
        EXPECT_TRUE(app.mWaitForVSync);
        EXPECT_TRUE(app.mLastShutdownWasGraceful);
        // The run is in progress until a clean save.
        EXPECT_EQ(RawNumber(mPath, "InProgress"), 1);
    }

    // A run that did not end cleanly is noticed by the next; auto-mutes alone save
    // as not muted; a number stored as text is ignored.
    SettingsApp app;
    app.mRegKey = mSub;
    app.mMuteCount = 1;
    app.mAutoMuteCount = 1;
    app.mIsWindowed = true;
    app.WriteRegistryString("MusicVolume", "50");
    app.WriteRegistryInteger("ScreenMode", 7);
    app.LoadSettings();
    EXPECT_FALSE(app.mLastShutdownWasGraceful);
    EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.85);
    EXPECT_FALSE(app.mIsWindowed);
    app.mMuteCount = 1;
    app.mAutoMuteCount = 1;
    app.SaveSettings();
    EXPECT_EQ(RawNumber(mPath, "Muted"), 0);
    EXPECT_EQ(RawNumber(mPath, "ScreenMode"), 1);
}

TEST_F(Registry, ScreenSaverModeLeavesTheRunNotInProgress)
{
    SettingsApp app;
    app.mRegKey = mSub;
    app.mIsScreenSaver = true;
    app.WriteRegistryInteger("InProgress", 0);
    app.LoadSettings();
    EXPECT_EQ(RawNumber(mPath, "InProgress"), 0);
    app.WriteRegistryInteger("InProgress", 1);
    app.SaveSettings();
    EXPECT_EQ(RawNumber(mPath, "InProgress"), 0);
}

TEST_F(Registry, PlaybackReturnsTheRecordedOutcomesAndLeavesTheRegistryAlone)
{
    std::vector<uint8_t> stream;
    {
        SettingsApp app;
        app.mRegKey = mSub;
        app.WriteRegistryInteger("MusicVolume", 40);
        app.WriteRegistryInteger("ScreenMode", 0);
        app.mDemoStream.StartRecording();
        app.LoadSettings();
        std::string text = "x";
        EXPECT_FALSE(app.ReadRegistryString("Missing", text));
        app.SaveSettings();
        const Buffer& b = app.mDemoStream.GetBuffer();
        stream.assign(b.GetDataPtr(), b.GetDataPtr() + b.GetDataLen());
    }
    DeleteTree(HKEY_LOCAL_MACHINE, kKeyRoot);

    SettingsApp app;
    app.mRegKey = mSub;
    app.mDemoStream.StartPlayback(stream.data(), static_cast<int>(stream.size()));
    app.LoadSettings();
    EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.40);
    EXPECT_TRUE(app.mIsWindowed);
    std::string text = "x";
    EXPECT_FALSE(app.ReadRegistryString("Missing", text));
    app.SaveSettings();
    EXPECT_TRUE(app.mDemoStream.AtEnd());
    EXPECT_TRUE(app.mDemoProblems.empty()) << app.mDemoProblems.front();
    EXPECT_FALSE(KeyExists(std::string(kKeyRoot)));

    // After a close in playback the stream is left: writes succeed, reads fail.
    app.mDemoClosedDuringPlayback = true;
    int number = 0;
    EXPECT_TRUE(app.WriteRegistryInteger("MusicVolume", 1));
    EXPECT_FALSE(app.ReadRegistryInteger("MusicVolume", number));
    EXPECT_FALSE(KeyExists(std::string(kKeyRoot)));
}

TEST_F(Registry, ARecordedValueLargerThanTheRoomIsConsumedNotCopied)
{
    DemoStream rec;
    rec.StartRecording();
    DemoCommand big;
    big.mCode = DEMO_REGISTRY_READ;
    big.mValue = REG_DWORD;
    big.mBytes = std::string(64, 'A');
    rec.WriteCommand(0, big);
    DemoCommand write;
    write.mCode = DEMO_REGISTRY_WRITE;
    write.mOk = false;
    rec.WriteCommand(0, write);

    SettingsApp app;
    app.mRegKey = mSub;
    app.mDemoStream.StartPlayback(rec.GetBuffer().GetDataPtr(), rec.GetBuffer().GetDataLen());
    int number = 9;
    EXPECT_FALSE(app.ReadRegistryInteger("MusicVolume", number));
    EXPECT_EQ(number, 9);
    // The stream stays aligned: the next command is the write's failure.
    EXPECT_FALSE(app.WriteRegistryInteger("MusicVolume", 1));
    EXPECT_TRUE(app.mDemoProblems.empty());
    // A read where the stream holds something else is refused and logged.
    EXPECT_FALSE(app.ReadRegistryInteger("MusicVolume", number));
    ASSERT_EQ(app.mDemoProblems.size(), 1u);
    EXPECT_EQ(app.mDemoProblems[0], "demo out of sync at update 0: expected long 11, got the end");
}
