// The application's small services in this process: volumes and mutes, the
// clipboard, web links, the product version of a file and copies of images,
// files read through the demo layer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "app/KiteAppBase.h"
#include "core/Rect.h"
#include "graphics/MemoryImage.h"
#include "sound/MusicInterface.h"
#include "sound/SoundManager.h"
#include "tests/support/TestFiles.h"

using namespace Kite;

namespace {

class FakeMusic : public MusicInterface
{
public:
    std::vector<double>* mLog;
    explicit FakeMusic(std::vector<double>* log) : mLog(log) {}
    void SetVolume(double volume) override { mLog->push_back(volume); }
};

class VolumeLoggingSounds : public SoundManager
{
public:
    std::vector<double>* mLog;
    double mMaster = 1.0;
    explicit VolumeLoggingSounds(std::vector<double>* log) : mLog(log) {}
    bool Initialized() override { return true; }
    int LoadSoundAuto(const std::string&) override { return -1; }
    bool LoadSound(unsigned int, const std::string&) override { return false; }
    void ReleaseSound(unsigned int) override {}
    void SetVolume(double volume) override { mLog->push_back(volume); }
    bool SetBaseVolume(unsigned int, double) override { return false; }
    bool SetBasePan(unsigned int, int) override { return false; }
    SoundInstance* GetSoundInstance(unsigned int) override { return nullptr; }
    void ReleaseSounds() override {}
    void ReleaseChannels() override {}
    double GetMasterVolume() override { return mMaster; }
    void SetMasterVolume(double volume) override { mMaster = volume; }
    void Flush() override {}
    void SetCooperativeWindow(HWND, bool) override {}
    void StopAllSounds() override {}
};

class ServiceApp : public KiteAppBase
{
public:
    std::vector<std::string> mShellCalls;
    INT_PTR mShellAnswer = 42;
    INT_PTR ShellOpen(const std::string& url) override
    {
        mShellCalls.push_back(url);
        return mShellAnswer;
    }
    void Popup(const std::string&) override {}
    void DoExit(int) override {}
    ~ServiceApp() override { mDemoStream.Stop(); }
    using KiteAppBase::HandleWindowMessage;
};

std::vector<uint8_t> StreamBytes(const DemoStream& s)
{
    const Buffer& b = s.GetBuffer();
    return std::vector<uint8_t>(b.GetDataPtr(), b.GetDataPtr() + b.GetDataLen());
}

std::wstring UnicodeClipboard()
{
    std::wstring text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(h));
        GlobalUnlock(h);
    }
    CloseClipboard();
    return text;
}

std::string ExePath()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof(path));
    return path;
}

}  // namespace

TEST(Services, MutesHandOnZeroAndUnmutesTheStoredVolumes)
{
    std::vector<double> music, sounds;
    ServiceApp app;
    app.mMusicInterface.reset(new FakeMusic(&music));
    app.mSoundManager.reset(new VolumeLoggingSounds(&sounds));
    app.SetMusicVolume(0.6);
    app.SetSfxVolume(0.4);
    struct Step
    {
        const char* name;
        void (*act)(KiteAppBase&);
        double music, sounds;  // the volumes handed on last
        int count;
    };
    const Step steps[] = {
        {"mute", [](KiteAppBase& a) { a.Mute(); }, 0.0, 0.0, 1},
        {"mute again", [](KiteAppBase& a) { a.Mute(true); }, 0.0, 0.0, 2},
        {"unmute once", [](KiteAppBase& a) { a.Unmute(); }, 0.0, 0.0, 1},
        {"music set while muted", [](KiteAppBase& a) { a.SetMusicVolume(0.9); }, 0.0, 0.0, 1},
        {"last unmute", [](KiteAppBase& a) { a.Unmute(true); }, 0.9, 0.4, 0},
        {"unmute at 0", [](KiteAppBase& a) { a.Unmute(); }, 0.9, 0.4, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const size_t before = music.size();
        step.act(app);
        ASSERT_FALSE(music.empty());
        EXPECT_EQ(music.back(), step.music);
        EXPECT_EQ(sounds.back(), step.sounds);
        EXPECT_EQ(app.mMuteCount, step.count);
        // Every mute and unmute hands both volumes on again, at 0 as well.
        EXPECT_GT(music.size(), before);
    }
    EXPECT_EQ(app.mAutoMuteCount, 0);
    EXPECT_DOUBLE_EQ(app.GetMusicVolume(), 0.9);

    app.SetMasterVolume(0.3);
    EXPECT_DOUBLE_EQ(app.GetMasterVolume(), 0.3);
    EXPECT_DOUBLE_EQ(app.GetSfxVolume(), 0.3);
}

TEST(Services, TheClipboardHoldsPlainAndUnicodeTextAndPlaysBackTheRecordedText)
{
    std::vector<uint8_t> stream;
    const std::string longText(40000, 'q');  // beyond what a Buffer string holds
    {
        ServiceApp app;
        app.SetClipboard("abc");
        EXPECT_EQ(app.GetClipboard(), "abc");
        EXPECT_EQ(UnicodeClipboard(), L"abc");

        app.mDemoStream.StartRecording();
        EXPECT_EQ(app.GetClipboard(), "abc");
        app.SetClipboard(longText);
        EXPECT_EQ(app.GetClipboard(), longText);
        stream = StreamBytes(app.mDemoStream);
    }
    ServiceApp app;
    app.SetClipboard("live");
    app.mDemoStream.StartPlayback(stream.data(), static_cast<int>(stream.size()));
    app.SetClipboard("not in playback");
    EXPECT_EQ(app.GetClipboard(), "abc");
    EXPECT_EQ(app.GetClipboard(), longText);
    EXPECT_TRUE(app.mDemoStream.AtEnd());
    EXPECT_EQ(UnicodeClipboard(), L"live");
}

TEST(Services, ALinkBeingOpenedIsNotOpenedTwiceAndTheFocusDecidesIt)
{
    ServiceApp app;
    EXPECT_TRUE(app.OpenURL("https://example.org/a"));
    EXPECT_TRUE(app.OpenURL("https://example.org/a"));
    EXPECT_EQ(app.mShellCalls.size(), 1u);
    EXPECT_TRUE(app.mOpeningURL);

    // Another link is opened at once.
    EXPECT_TRUE(app.OpenURL("https://example.org/b", true));
    EXPECT_EQ(app.mShellCalls.size(), 2u);

    // Losing the focus while it opens is success: and the program shuts down as asked.
    app.HandleWindowMessage(app.mHWnd, WM_ACTIVATEAPP, FALSE, 0);
    app.HandleQueuedMessage(false);
    EXPECT_FALSE(app.mOpeningURL);
    EXPECT_TRUE(app.mShutdown);

    // A link the shell refuses fails at once and may be tried again.
    ServiceApp other;
    other.mShellAnswer = 2;
    EXPECT_FALSE(other.OpenURL("https://example.org/c"));
    EXPECT_FALSE(other.mOpeningURL);
    EXPECT_FALSE(other.OpenURL("https://example.org/c"));
    EXPECT_EQ(other.mShellCalls.size(), 2u);
}

// The window timer judges a link by the application's clock: the time the link was
// opened is taken from the same clock, so a link in an active window fails after
// 12 seconds of it, not at the first look.
TEST(Services, ALinkIsJudgedOnTheClockItWasOpenedOn)
{
    struct ClockedApp : ServiceApp
    {
        uint32_t mNow = 0x7FFF0000;  // far from the system's counters
        uint32_t GetTimeMs() override { return mNow; }
    };
    ClockedApp app;
    app.mRunning = true;
    app.mActive = true;
    const uint32_t start = app.mNow;
    EXPECT_TRUE(app.OpenURL("https://example.org/a"));
    auto tick = [&](uint32_t at) {
        app.mNow = start + at;
        app.HandleWindowMessage(app.mHWnd, WM_TIMER, 1, 0);
        app.HandleQueuedMessage(false);
    };
    for (uint32_t at = 0; at <= 12000; at += 400) {
        tick(at);
        ASSERT_TRUE(app.mOpeningURL) << "at " << at << " ms";
    }
    tick(12400);
    EXPECT_FALSE(app.mOpeningURL);
    EXPECT_FALSE(app.mShutdown);

    // Inactive, it is taken as opened after 8 seconds.
    ClockedApp away;
    away.mRunning = true;
    away.mActive = false;
    EXPECT_TRUE(away.OpenURL("https://example.org/b", true));
    for (uint32_t at = 0; at <= 8000; at += 400) {
        away.mNow = start + at;
        away.HandleWindowMessage(away.mHWnd, WM_TIMER, 1, 0);
        away.HandleQueuedMessage(false);
        ASSERT_TRUE(away.mOpeningURL) << "at " << at << " ms";
    }
    away.mNow = start + 8400;
    away.HandleWindowMessage(away.mHWnd, WM_TIMER, 1, 0);
    away.HandleQueuedMessage(false);
    EXPECT_FALSE(away.mOpeningURL);
    EXPECT_TRUE(away.mShutdown);
    app.mRunning = away.mRunning = false;
}

TEST(Services, APlayedLinkTakesTheRecordedAnswerWithoutTheShell)
{
    std::vector<uint8_t> stream;
    {
        ServiceApp app;
        app.mDemoStream.StartRecording();
        app.mShellAnswer = 2;
        EXPECT_FALSE(app.OpenURL("https://example.org/a"));
        app.mShellAnswer = 33;
        EXPECT_TRUE(app.OpenURL("https://example.org/b"));
        stream = StreamBytes(app.mDemoStream);
    }
    ServiceApp app;
    app.mDemoStream.StartPlayback(stream.data(), static_cast<int>(stream.size()));
    EXPECT_FALSE(app.OpenURL("https://example.org/a"));
    EXPECT_TRUE(app.OpenURL("https://example.org/b"));
    EXPECT_TRUE(app.mShellCalls.empty());
}

TEST(Services, ProductVersionOfAFile)
{
    ServiceApp app;
    EXPECT_EQ(app.GetProductVersion(GAME_EXE), "1.1");
    // This program keeps its strings under Windows Latin only.
    EXPECT_EQ(app.GetProductVersion(ExePath()), "7.7-e4");
    EXPECT_EQ(app.GetProductVersion(FRAMEWORK_APP_EXE), "");
    EXPECT_EQ(app.GetProductVersion("no such file.exe"), "");
}

TEST(Services, CopyImageTakesTheRectangleAndTheFrameGrid)
{
    ServiceApp app;
    MemoryImage source;
    std::vector<uint32_t> pixels(4 * 3);
    for (int i = 0; i < 12; i++)
        pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x111111);
    source.SetBits(pixels.data(), 4, 3);
    source.mNumCols = 2;
    Image* copy = app.CopyImage(&source, Rect(1, 1, 2, 2));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetWidth(), 2);
    EXPECT_EQ(copy->GetHeight(), 2);
    EXPECT_EQ(copy->mNumCols, 2);
    MemoryImage* memory = dynamic_cast<MemoryImage*>(copy);
    ASSERT_NE(memory, nullptr);
    const uint32_t* bits = memory->GetBits();
    // Rows 1 and 2, columns 1 and 2 of the source. The copy is drawn with the
    // integer blend, which may lose one step per channel; neighbours differ by 0x11.
    auto withinOneStep = [](uint32_t a, uint32_t b) {
        for (int shift = 0; shift < 32; shift += 8) {
            int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
            if (d < -1 || d > 1)
                return false;
        }
        return true;
    };
    const int want[4] = {5, 6, 9, 10};
    for (int i = 0; i < 4; i++)
        EXPECT_TRUE(withinOneStep(bits[i], pixels[want[i]])) << i << ": " << std::hex << bits[i];
    delete copy;

    Image* whole = app.CopyImage(&source);
    EXPECT_EQ(whole->GetWidth(), 4);
    EXPECT_EQ(whole->GetHeight(), 3);
    delete whole;
}

TEST(Services, PlayedHttpResultsReachTheirOwnTransfer)
{
    std::vector<uint8_t> stream;
    {
        ServiceApp app;
        app.mDemoStream.StartRecording();
        app.RecordHttpResult(5, 0, "first");
        app.RecordHttpResult(6, 4, "");
        stream = StreamBytes(app.mDemoStream);
    }
    ServiceApp app;
    app.mDemoStream.StartPlayback(stream.data(), static_cast<int>(stream.size()));
    int result = -1;
    std::string content = "x";
    EXPECT_FALSE(app.ReplayHttpResult(7, result, content));
    EXPECT_TRUE(app.ReplayHttpResult(6, result, content));
    EXPECT_EQ(result, 4);
    EXPECT_EQ(content, "");
    // Transfer 5's result was met on the way and kept for it.
    EXPECT_TRUE(app.ReplayHttpResult(5, result, content));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(content, "first");
    EXPECT_FALSE(app.ReplayHttpResult(5, result, content));
    EXPECT_TRUE(app.mDemoStream.AtEnd());
}

// A reply cut short by the end of the file is a broken demo: the replay stops
// rather than handing the transfer a shorter reply than the recorded run had.
TEST(Services, AReplyCutShortEndsThePlayback)
{
    std::vector<uint8_t> stream;
    {
        ServiceApp app;
        app.mDemoStream.StartRecording();
        app.RecordHttpResult(5, 0, std::string(200, 'r'));
        stream = StreamBytes(app.mDemoStream);
    }
    stream.resize(stream.size() - 40);
    ServiceApp app;
    app.mDemoStream.StartPlayback(stream.data(), static_cast<int>(stream.size()));
    int result = -1;
    std::string content = "untouched";
    EXPECT_FALSE(app.ReplayHttpResult(5, result, content));
    EXPECT_EQ(result, -1);
    EXPECT_EQ(content, "untouched");
    EXPECT_FALSE(app.IsPlayingDemo());
}

TEST(Services, ACrashEndsTheRecordingWithAMarkAndSavesIt)
{
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof(cwd), cwd);
    const std::string path = std::string(cwd) + "\\crash_mark.dmo";
    DeleteFileA(path.c_str());
    ServiceApp app;
    app.mDemoFileName = path;
    app.mDemoStream.StartRecording();
    app.mUpdateCount = 20;
    EXPECT_EQ(app.EndDemoForCrash(), path);
    EXPECT_FALSE(app.IsRecordingDemo());

    Buffer bytes;
    ASSERT_TRUE(app.LoadFileToBuffer(path, bytes, true));
    DemoFile file;
    std::string error;
    ASSERT_TRUE(DecodeDemoFile(bytes.GetDataPtr(), bytes.GetDataLen(), app.mProductVersion, file, error)) << error;
    EXPECT_EQ(file.mTotalUpdates, 20u);
    DemoStream played;
    played.StartPlayback(file.mStream.data(), static_cast<int>(file.mStream.size()));
    // 20 updates: a filler of 15, then the mark 5 later.
    ASSERT_TRUE(played.ReadHeader(15));
    DemoCommand c;
    played.ReadCommand(c);
    ASSERT_TRUE(played.ReadHeader(20));
    EXPECT_EQ(played.PendingCode(), DEMO_FILLER);
    played.ReadCommand(c);
    EXPECT_TRUE(played.AtEnd());

    // Nothing is recorded: nothing to save.
    ServiceApp other;
    EXPECT_EQ(other.EndDemoForCrash(), "");
    DeleteFileA(path.c_str());
}

// A file read through the demo layer is recorded whole or as not read: a file
// that another program holds (past the reader's retries) counts as not read,
// never as empty. The replay gives the same answers from the stream alone.
TEST(Services, FilesThroughTheDemoAreRecordedWholeOrAsNotRead)
{
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof(cwd), cwd);
    const std::string folder = std::string(cwd) + "\\demo_files";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string whole = folder + "\\whole.bin", empty = folder + "\\empty.bin", held = folder + "\\held.bin",
                      missing = folder + "\\missing.bin";
    const std::string bytes("level\0data\r\n", 12);
    for (const auto& file : {std::make_pair(whole, bytes), std::make_pair(empty, std::string()),
                             std::make_pair(held, std::string("held bytes"))}) {
        FILE* f = std::fopen(file.first.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(file.second.data(), 1, file.second.size(), f);
        std::fclose(f);
    }
    DeleteFileA(missing.c_str());
    // Another program's handle without sharing, as a virus scanner holds a file.
    HANDLE hold = TestSupport::HoldWithoutSharing(held);
    ASSERT_NE(hold, INVALID_HANDLE_VALUE);

    struct Row
    {
        const std::string& path;
        bool ok;
        std::string bytes;
    } rows[] = {{whole, true, bytes}, {empty, true, ""}, {held, false, ""}, {missing, false, ""}};
    ServiceApp rec;
    rec.mDemoStream.StartRecording();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        Buffer buffer;
        buffer.WriteByte(0x5A);
        EXPECT_EQ(rec.LoadFileToBuffer(row.path, buffer), row.ok);
        const std::string got(reinterpret_cast<const char*>(buffer.GetDataPtr()), buffer.GetDataLen());
        EXPECT_EQ(got, row.ok ? row.bytes : std::string("\x5A"));
    }
    CloseHandle(hold);
    for (const std::string& path : {whole, empty, held})
        DeleteFileA(path.c_str());

    const Buffer& recorded = rec.mDemoStream.GetBuffer();
    ServiceApp play;
    play.mDemoStream.StartPlayback(recorded.GetDataPtr(), recorded.GetDataLen());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        Buffer buffer;
        EXPECT_EQ(play.LoadFileToBuffer(row.path, buffer), row.ok);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.GetDataPtr()), buffer.GetDataLen()),
                  row.ok ? row.bytes : std::string());
    }
    EXPECT_TRUE(play.mDemoStream.AtEnd());
    RemoveDirectoryA(folder.c_str());
}
