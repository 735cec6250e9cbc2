// The sound manager and its channels over DirectSound, on the test run's ALSA
// device, and the silent manager without a window.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>

#include "SoundFiles.h"
#include "core/Common.h"
#include "sound/AuFile.h"
#include "sound/DSoundInstance.h"
#include "sound/DSoundManager.h"
#include "sound/WavFile.h"
#include "tests/support/TestWindow.h"
#include "tests/support/Waiting.h"

using namespace Kite;
using namespace SoundFiles;

namespace {

// A 16-bit mono WAV of n samples at the rate.
std::vector<uint8_t> ToneWav(uint32_t rate, size_t samples)
{
    // The sine moves 0.05 radian a sample with a peak of 8000, well inside 16 bits. The cast
    // through int16_t keeps the two's complement bits of negative samples. The PCM takes two bytes
    // a sample, so 2205 samples give 4410 bytes.
    std::vector<uint8_t> pcm;
    for (size_t i = 0; i < samples; i++)
        Put16(pcm, uint16_t(int16_t(8000 * std::sin(i * 0.05))));
    std::vector<uint8_t> chunks;
    PutChunk(chunks, "fmt ", FmtBody(1, 1, rate, 16));
    PutChunk(chunks, "data", pcm);
    return Riff(chunks);
}

// Sets only the last-write time of a file that must already exist. A failed ASSERT here leaves
// this helper alone; the calling test runs on.
void SetWriteTime(const std::string& path, uint64_t time)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    FILETIME ft;
    // FILETIME holds the 64-bit time in two halves: 0x01D0000012345678 splits into low 0x12345678
    // and high 0x01D00000.
    ft.dwLowDateTime = DWORD(time);
    ft.dwHighDateTime = DWORD(time >> 32);
    SetFileTime(file, nullptr, nullptr, &ft);
    CloseHandle(file);
}

// Reads the attenuation from the DirectSound buffer itself, in hundredths of a decibel. The cast
// is unchecked, so the channel must be a DSoundInstance. DirectSound volumes end at 0, so a 1
// coming back means the call set nothing.
LONG BufferVolume(SoundInstance* channel)
{
    LONG volume = 1;
    static_cast<DSoundInstance*>(channel)->GetBuffer()->GetVolume(&volume);
    return volume;
}

// Gives each test a hidden window, a fresh manager on a real device and two short tones under snd.
// All paths are relative to the working folder and shared by the tests, so snd and cached are
// deleted both before and after each one; several tests rely on cached not existing at their
// start.
class DeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mWindow = TestSupport::MakeTestWindow("sound", WS_POPUP, 0, 0, 10, 10);
        ASSERT_NE(mWindow, nullptr);
        mManager.reset(new DSoundManager(mWindow, false));
        ASSERT_TRUE(mManager->Initialized()) << "no DirectSound device (the test run provides an ALSA one)";
        Deltree("snd");
        Deltree("cached");
        CreateDirectoryA("snd", nullptr);
        // Both tones last 0.1 s, 2205 samples at 22050 Hz and 4410 at 44100 Hz, so tests can wait
        // for one to end.
        ASSERT_TRUE(WriteFile("snd/tone.wav", ToneWav(22050, 2205)));
        ASSERT_TRUE(WriteFile("snd/tone44.wav", ToneWav(44100, 4410)));
    }
    void TearDown() override
    {
        // The manager was given the window's handle, so it goes before the window does.
        mManager.reset();
        DestroyWindow(mWindow);
        Deltree("snd");
        Deltree("cached");
    }
    // Dumps the id's buffer as a cache image and returns its PCM bytes.
    std::vector<uint8_t> BufferBytes(unsigned int id)
    {
        // The samples go out through the manager's own cache writer and back through the WAV
        // reader, so what is compared is the loaded buffer and not the source file. EXPECT is used
        // because ASSERT cannot leave a function that returns a value.
        EXPECT_TRUE(mManager->WriteCacheWav(id, "dump.wav", "none"));
        PcmSound sound;
        ReadWavFile(
            "dump.wav", [](const std::string&) { return uint64_t(0); }, sound);
        std::remove("dump.wav");
        return sound.data;
    }

    HWND mWindow = nullptr;
    std::unique_ptr<DSoundManager> mManager;
};

TEST_F(DeviceTest, WavLoadsWithoutWritingTheCache)
{
    ASSERT_TRUE(mManager->LoadSound(3, "snd/tone"));
    EXPECT_TRUE(mManager->HasSound(3));
    // 2205 mono samples of two bytes each.
    EXPECT_EQ(mManager->GetSoundSize(3), 4410u);
    EXPECT_EQ(GetFileAttributesA("cached\\snd\\tone.wav"), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesA("cached\\snd"), INVALID_FILE_ATTRIBUTES) << "the cache folder is made on a miss";
}

// A decoded source is written to the cache with its name and file time, the
// next load takes the cache, a touched source makes it stale and rewrites it,
// and a deleted source makes it stale with nothing left to load.
TEST_F(DeviceTest, CacheLifecycle)
{
    // AU encoding 1 is mu-law, one byte a sample, so these six bytes decode to twelve bytes of
    // 16-bit PCM.
    const std::vector<uint8_t> mu = {0x00, 0x10, 0x80, 0x90, 0xFF, 0x7F};
    ASSERT_TRUE(WriteFile("snd/bell.au", Au(1, 8000, 1, mu)));
    // The file time is part of the cache image, so a fixed one lets the whole image be compared
    // byte for byte.
    SetWriteTime("snd/bell.au", 0x01D0000012345678ull);

    ASSERT_TRUE(mManager->LoadSound(7, "snd/bell"));
    const std::vector<uint8_t> cache = ReadFile("cached\\snd/bell.wav");
    std::vector<uint8_t> pcm;
    for (uint8_t b : mu)
        Put16(pcm, uint16_t(MuLawToLinear(b)));
    const std::vector<uint8_t> expected =
        BuildCacheWav(1, 8000, 16, "snd/bell.au", 0x01D0000012345678ull, pcm.data(), pcm.size());
    EXPECT_EQ(cache, expected);
    EXPECT_EQ(TextAt(cache, 46, 11), "snd/bell.au");
    EXPECT_EQ(BufferBytes(7), pcm);

    // The cache is read in preference to the source: change its samples.
    std::vector<uint8_t> edited = cache;
    // The samples end the image, so its last byte is the high byte of the last sample. Flipping
    // bits there leaves the stored name and time matching the source, and the altered sample shows
    // which file was read.
    edited[cache.size() - 1] ^= 0x55;
    ASSERT_TRUE(WriteFile("cached\\snd/bell.wav", edited));
    ASSERT_TRUE(mManager->LoadSound(7, "snd/bell"));
    EXPECT_EQ(BufferBytes(7).back(), pcm.back() ^ 0x55);

    // A new source time makes the cache stale: decoded again, rewritten with the new time.
    SetWriteTime("snd/bell.au", 0x01D0000012345679ull);
    ASSERT_TRUE(mManager->LoadSound(7, "snd/bell"));
    // The flipped byte is gone, so the samples came from the source again.
    EXPECT_EQ(BufferBytes(7), pcm);
    EXPECT_EQ(ReadFile("cached\\snd/bell.wav"),
              BuildCacheWav(1, 8000, 16, "snd/bell.au", 0x01D0000012345679ull, pcm.data(), pcm.size()));

    // Without its source the cache is stale and nothing else loads: the id stays empty.
    ASSERT_EQ(std::remove("snd/bell.au"), 0);
    EXPECT_FALSE(mManager->LoadSound(7, "snd/bell"));
    EXPECT_FALSE(mManager->HasSound(7));
}

// Sources are tried in order: a broken .wav falls through to .ogg, a broken
// .ogg to .au; when all fail the id is left empty.
TEST_F(DeviceTest, SourceOrderAndFailures)
{
    const std::string ogg = std::string(KITE_SOURCE_DIR) + "/assets/sound/intro.ogg";
    ASSERT_TRUE(WriteFile("snd/music.ogg", ReadFile(ogg)));
    // Six bytes: the file ends inside the RIFF size field.
    ASSERT_TRUE(WriteFile("snd/music.wav", {'R', 'I', 'F', 'F', 1, 2}));
    // A valid AU stands last in the order, so the name stored in the cache proves that the .ogg
    // was taken before it.
    ASSERT_TRUE(WriteFile("snd/music.au", Au(2, 8000, 1, {1, 2, 3})));
    ASSERT_TRUE(mManager->LoadSound(9, "snd/music"));
    EXPECT_EQ(TextAt(ReadFile("cached\\snd/music.wav"), 46, 13), "snd/music.ogg");
    // 44100 * 4 is 176400 bytes, one second of 16-bit stereo at 44100 Hz, far beyond what the
    // three-sample AU could give.
    EXPECT_GT(mManager->GetSoundSize(9), 44100u * 4);

    ASSERT_TRUE(WriteFile("snd/beep.ogg", {'O', 'g', 'g', 'S', 0}));
    // AU encoding 2 is signed 8-bit, while 8-bit WAV buffers are unsigned, so each sample moves by
    // 128: 0x00 becomes 0x80 and 0xC0 wraps round to 0x40.
    ASSERT_TRUE(WriteFile("snd/beep.au", Au(2, 8000, 1, {0x00, 0x40, 0x80, 0xC0})));
    ASSERT_TRUE(mManager->LoadSound(10, "snd/beep"));
    EXPECT_EQ(BufferBytes(10), std::vector<uint8_t>({0x80, 0xC0, 0x00, 0x40}));

    ASSERT_TRUE(WriteFile("snd/bad.ogg", {'O', 'g', 'g', 'S', 0}));
    std::vector<uint8_t> cut = Au(1, 8000, 1, {1, 2, 3, 4});
    // The header still promises four data bytes, but only two are left.
    cut.resize(cut.size() - 2);
    ASSERT_TRUE(WriteFile("snd/bad.au", cut));
    // Id 11 gets a good sound first, so that the failed load after it is seen to drop the old
    // sound too.
    ASSERT_TRUE(mManager->LoadSound(11, "snd/tone"));
    EXPECT_FALSE(mManager->LoadSound(11, "snd/bad"));
    EXPECT_FALSE(mManager->HasSound(11)) << "a failed load leaves the id empty";
    EXPECT_FALSE(mManager->LoadSound(12, "snd/nothing"));
    // The file is good; the id is refused, as ids run from 0 to 255.
    EXPECT_FALSE(mManager->LoadSound(256, "snd/tone"));
}

// An empty cache path means no caching. Drive names and names with a leading slash or backslash
// get one, and so does the two-character "ab", while three characters are enough for "abc".
TEST_F(DeviceTest, NamesThatAreNotRelativeSkipTheCache)
{
    const struct
    {
        const char* name;
        const char* path;
    } cases[] = {
        {"sound/take", "cached\\sound/take.wav"},
        {"ab", ""},
        {"C:x", ""},
        {"c:\\s\\x", ""},
        {"\\s\\x", ""},
        {"/s/x", ""},
        {"abc", "cached\\abc.wav"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DSoundManager::CachePath(c.name), c.path) << c.name;

    // A full path decodes but writes no cache file.
    char folder[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, folder);
    ASSERT_TRUE(WriteFile("snd/abs.au", Au(2, 8000, 1, {5, 6, 7, 8})));
    ASSERT_TRUE(mManager->LoadSound(4, std::string(folder) + "\\snd\\abs"));
    // Not even the folder is made, unlike the miss of a relative name.
    EXPECT_EQ(GetFileAttributesA("cached"), INVALID_FILE_ATTRIBUTES);
}

// Each automatic load takes the highest free id. With 200 to 255 filled that is 199; the failed
// load returns -1 and leaves 198 free. Once 230 is released it is chosen over 198, so the search
// starts from the top each time.
TEST_F(DeviceTest, AutoIdsCountDownFromTheTop)
{
    for (unsigned int id = 200; id < 256; id++)
        ASSERT_TRUE(mManager->LoadSound(id, "snd/tone")) << id;
    EXPECT_EQ(mManager->LoadSoundAuto("snd/tone"), 199);
    EXPECT_EQ(mManager->LoadSoundAuto("snd/missing"), -1);
    EXPECT_FALSE(mManager->HasSound(198));
    mManager->ReleaseSound(230);
    EXPECT_EQ(mManager->LoadSoundAuto("snd/tone"), 230);
}

TEST_F(DeviceTest, ChannelsTakeTheBaseValuesWhenMade)
{
    ASSERT_TRUE(mManager->LoadSound(1, "snd/tone"));
    EXPECT_EQ(mManager->GetSoundInstance(256), nullptr);
    EXPECT_EQ(mManager->GetSoundInstance(2), nullptr) << "an id without a sound";

    SoundInstance* before = mManager->GetSoundInstance(1);
    ASSERT_NE(before, nullptr);
    // A new channel starts at full volume, which is 0, no attenuation.
    EXPECT_EQ(BufferVolume(before), 0);
    EXPECT_TRUE(mManager->SetBaseVolume(1, 0.5));
    EXPECT_TRUE(mManager->SetBasePan(1, -300));
    EXPECT_FALSE(mManager->SetBaseVolume(256, 0.5));
    EXPECT_FALSE(mManager->SetBasePan(300, 1));
    EXPECT_EQ(BufferVolume(before), 0) << "existing channels keep their volume";
    SoundInstance* after = mManager->GetSoundInstance(1);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(BufferVolume(after), -605);
    after->SetPan(100);
    LONG pan = 0;
    static_cast<DSoundInstance*>(after)->GetBuffer()->GetPan(&pan);
    // The base pan and the channel's own pan add up: -300 + 100.
    EXPECT_EQ(pan, -200);

    // The manager's volume reaches every channel at once.
    mManager->SetVolume(0.7);
    // The volumes are multiplied before they become decibels. This channel was made at base volume
    // 1, so 1 * 0.7 gives -318; the later one has 0.5 * 0.7 = 0.35.
    EXPECT_EQ(BufferVolume(before), -318);
    EXPECT_EQ(BufferVolume(after), DSoundManager::VolumeToDB(0.35));
    before->SetVolume(0);
    EXPECT_EQ(BufferVolume(before), -10000);
    EXPECT_DOUBLE_EQ(before->GetVolume(), 0.0);
}

// Steps are semitones from the sound's own rate: 12 doubles 22050 to 44100. 100 steps down would
// give about 68 Hz and is held at 100; 60 up would give 1411200 and is held at 100000. The closing
// 0 returns to 22050, so earlier steps do not add up.
TEST_F(DeviceTest, PitchIsAbsoluteAndHeldInRange)
{
    ASSERT_TRUE(mManager->LoadSound(1, "snd/tone"));
    ASSERT_TRUE(mManager->LoadSound(2, "snd/tone44"));
    SoundInstance* low = mManager->GetSoundInstance(1);
    SoundInstance* high = mManager->GetSoundInstance(2);
    ASSERT_TRUE(low && high);
    const struct
    {
        SoundInstance* channel;
        double steps;
        DWORD frequency;
    } cases[] = {{low, 12, 44100}, {low, -100, 100}, {high, 60, 100000}, {low, 0, 22050}};
    for (const auto& c : cases) {
        c.channel->AdjustPitch(c.steps);
        DWORD frequency = 0;
        static_cast<DSoundInstance*>(c.channel)->GetBuffer()->GetFrequency(&frequency);
        EXPECT_EQ(frequency, c.frequency) << c.steps;
    }
}

// Play, stop and release marks on a real buffer.
TEST_F(DeviceTest, PlayStopAndRelease)
{
    ASSERT_TRUE(mManager->LoadSound(1, "snd/tone"));
    SoundInstance* channel = mManager->GetSoundInstance(1);
    ASSERT_NE(channel, nullptr);
    EXPECT_FALSE(channel->IsPlaying()) << "never played";
    // Looped, so the 0.1 s tone cannot end by itself before the checks that follow.
    ASSERT_TRUE(channel->Play(true, true));
    EXPECT_TRUE(channel->IsPlaying());
    EXPECT_FALSE(channel->IsReleased());
    channel->Stop();
    EXPECT_FALSE(channel->IsPlaying());
    EXPECT_FALSE(channel->IsReleased()) << "Stop clears the auto-release mark";
    channel->Release();
    EXPECT_TRUE(channel->IsReleased());

    // A one-shot auto-release channel frees its slot once the sound has ended.
    SoundInstance* shot = mManager->GetSoundInstance(1);
    ASSERT_NE(shot, nullptr);
    ASSERT_TRUE(shot->Play(false, true));
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return !shot->IsPlaying(); }, 5000, 10))
        << "a 0.1 s sound still plays after 5 s of the machine's share";
    EXPECT_TRUE(shot->IsReleased());
}

// 32 channels at most; a released or finished auto-release channel's slot is
// reused by the next request; StopAllSounds keeps the auto-release marks.
TEST_F(DeviceTest, ThirtyTwoChannels)
{
    ASSERT_TRUE(mManager->LoadSound(1, "snd/tone"));
    std::vector<SoundInstance*> channels;
    for (int i = 0; i < 32; i++) {
        // None of these is played or released, and each still holds its slot.
        channels.push_back(mManager->GetSoundInstance(1));
        ASSERT_NE(channels.back(), nullptr) << i;
    }
    EXPECT_EQ(mManager->GetSoundInstance(1), nullptr);

    // Both loop; only the auto-release argument differs, so it alone decides which slot comes
    // free.
    ASSERT_TRUE(channels[5]->Play(true, true));
    ASSERT_TRUE(channels[6]->Play(true, false));
    mManager->StopAllSounds();
    EXPECT_FALSE(channels[5]->IsPlaying());
    EXPECT_FALSE(channels[6]->IsPlaying());
    SoundInstance* reused = mManager->GetSoundInstance(1);
    EXPECT_NE(reused, nullptr) << "the stopped auto-release channel's slot";
    EXPECT_EQ(mManager->GetSoundInstance(1), nullptr) << "the stopped plain channel keeps its slot";
}

TEST_F(DeviceTest, MasterVolumeGoesThroughTheMixer)
{
    // The volume is put back at the end. The check before that is an EXPECT, so a mismatch does
    // not skip the restoring.
    const double saved = mManager->GetMasterVolume();
    mManager->SetMasterVolume(0.5);
    const double read = mManager->GetMasterVolume();
    if (read == 0.0 && saved == 0.0)
        GTEST_SKIP() << "no wave-out mixer";
    // The mixer's volume has 16 bits: 0.5 * 65535 = 32767.5, cut to 32767.
    EXPECT_NEAR(read, 32767 / 65535.0, 1e-9);
    mManager->SetMasterVolume(saved);
}

// Without a window there is no device, yet callers can go on as usual: loads of valid ids report
// success without needing a file, and ids with no sound still yield channels, up to the same limit
// of 32. Play returns false but still records the auto-release mark, so such a channel counts as
// released at once.
TEST(SilentManager, LoadsNothingAndPlaysSilently)
{
    DSoundManager manager(nullptr, false);
    EXPECT_FALSE(manager.Initialized());
    EXPECT_TRUE(manager.LoadSound(0, "no/such/sound"));
    EXPECT_TRUE(manager.LoadSound(255, "no/such/sound"));
    EXPECT_FALSE(manager.LoadSound(256, "no/such/sound"));
    EXPECT_FALSE(manager.HasSound(0));
    EXPECT_EQ(GetFileAttributesA("cached"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(manager.GetSoundInstance(256), nullptr);

    std::vector<SoundInstance*> channels;
    for (int i = 0; i < 32; i++) {
        channels.push_back(manager.GetSoundInstance(i));
        ASSERT_NE(channels.back(), nullptr);
    }
    EXPECT_EQ(manager.GetSoundInstance(0), nullptr);
    EXPECT_FALSE(channels[3]->Play(false, false));
    EXPECT_FALSE(channels[3]->IsPlaying());
    EXPECT_FALSE(channels[3]->IsReleased()) << "played without auto-release";
    EXPECT_EQ(manager.GetSoundInstance(0), nullptr);
    EXPECT_FALSE(channels[4]->Play(false, true));
    EXPECT_TRUE(channels[4]->IsReleased());
    EXPECT_NE(manager.GetSoundInstance(0), nullptr) << "the released silent channel's slot";
}

TEST(VolumeToDB, Curve)
{
    const struct
    {
        double volume;
        int db;
    } cases[] = {{1.0, 0},        {0.5, -605},   {0.1, -1682}, {0.044, -1994},
                 {0.043, -10000}, {0.0, -10000}, {0.7, -318},  {-1.0, -10000}};
    for (const auto& c : cases)
        EXPECT_EQ(DSoundManager::VolumeToDB(c.volume), c.db) << c.volume;
}

}  // namespace
