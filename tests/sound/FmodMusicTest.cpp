// The fmod music player and the sound manager's FMOD mode over our fmod.dll,
// checked through the library's call log and the files they write.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "SoundFiles.h"
#include "core/Common.h"
#include "sound/DSoundManager.h"
#include "sound/FModMusicInterface.h"
#include "sound/OggFile.h"
#include "tests/support/TestWindow.h"

using namespace Kite;
using namespace SoundFiles;

namespace {

// Only read as a source. The conversion test copies it into its own folder, so the converted WAV
// does not land among the assets.
const std::string kFmodTrack = std::string(KITE_SOURCE_DIR) + "/assets/sound/intro.ogg";

// Returns the calls logged since the last take and empties the log, so tests take it once to drop
// setup calls and again to compare. The fixed text for an unloaded library lets a test check that
// it was released.
std::string TakeFmodLog()
{
    using LogFunction = DWORD(WINAPI*)(char*, DWORD);
    // GetModuleHandleA adds no reference, so reading the log does not itself keep the library
    // loaded.
    HMODULE fmod = GetModuleHandleA("fmod.dll");
    if (!fmod)
        return "(fmod.dll not loaded)";
    auto log = reinterpret_cast<LogFunction>(reinterpret_cast<void*>(GetProcAddress(fmod, "FSOUND_StandInCallLog")));
    // The buffer starts zeroed, and the returned string ends at the first zero byte.
    std::vector<char> text(1 << 16);
    log(text.data(), DWORD(text.size()));
    return text.data();
}

// A 16-bit stereo WAV of the given frames, each frame's samples (i, -i).
std::vector<uint8_t> StereoWav(int frames, int rate)
{
    std::vector<uint8_t> pcm;
    for (int i = 0; i < frames; i++) {
        Put16(pcm, uint16_t(i));
        // The negative sample wraps to its two's complement: frame 1 holds 0x0001 and 0xFFFF. A
        // frame takes 4 bytes.
        Put16(pcm, uint16_t(-i));
    }
    std::vector<uint8_t> chunks;
    PutChunk(chunks, "fmt ", FmtBody(1, 2, uint32_t(rate), 16));
    PutChunk(chunks, "data", pcm);
    return Riff(chunks);
}

// The sample's bytes, read through the library.
std::vector<uint8_t> SampleBytes(const FModMusicInfo* info, int bytes)
{
    // Each acquire needs its release, or the library would stay loaded after the player is gone.
    FmodLibrary* lib = AcquireFmodLibrary();
    void* first = nullptr;
    void* second = nullptr;
    unsigned firstLength = 0, secondLength = 0;
    std::vector<uint8_t> out;
    // The lock can hand back two regions; only the first is copied, which covers a range that does
    // not wrap. If the lock fails, the result stays empty and the caller's comparison fails.
    if (lib->FSOUND_Sample_Lock(info->sample, 0, bytes, &first, &second, &firstLength, &secondLength)) {
        out.assign(static_cast<uint8_t*>(first), static_cast<uint8_t*>(first) + firstLength);
        lib->FSOUND_Sample_Unlock(info->sample, first, second, firstLength, secondLength);
    }
    ReleaseFmodLibrary();
    return out;
}

class FmodMusic : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Leftovers of an aborted run must go first: an old converted WAV would be loaded in place
        // of the source and change the expected calls.
        Deltree("fm");
        CreateDirectoryA("fm", nullptr);
        mMusic.reset(new FModMusicInterface(nullptr));
        // Drops the calls made while the player started, so each test begins with an empty log.
        TakeFmodLog();
    }
    void TearDown() override
    {
        // The player goes before the folder its samples were loaded from.
        mMusic.reset();
        Deltree("fm");
    }
    std::unique_ptr<FModMusicInterface> mMusic;
};

TEST(FmodSamplePath, ConvertedNameSitsBesideTheSource)
{
    // The prefix goes after the last separator of either kind, and the separators stay as written:
    // "a\\b/c" splits at the slash, "a/b\\c" at the backslash.
    const struct
    {
        const char* name;
        const char* path;
    } cases[] = {{"sound/menu", "sound/cached_menu.wav"},
                 {"menu", "cached_menu.wav"},
                 {"a\\b/c", "a\\b/cached_c.wav"},
                 {"a/b\\c", "a/b\\cached_c.wav"}};
    for (const auto& c : cases)
        EXPECT_EQ(FModMusicInterface::CachedSamplePath(c.name), c.path) << c.name;
}

// The first load decodes the .ogg and writes the converted WAV; the next one
// loads that WAV.
TEST_F(FmodMusic, SampleIsConvertedOnceToAPlainWav)
{
    ASSERT_TRUE(WriteFile("fm/menu.ogg", ReadFile(kFmodTrack)));
    ASSERT_TRUE(mMusic->LoadSample(5, "fm/menu", true));
    // The converted WAV is tried first and the .ogg only after it. Finding the text at position 0
    // fixes how the log starts but allows further calls after it.
    EXPECT_EQ(
        TakeFmodLog().find("FSOUND_Sample_Load(-1,fm/cached_menu.wav,0,0)\nFSOUND_Sample_Load(-1,fm/menu.ogg,0,0)"),
        0u);
    PcmSound decoded;
    ASSERT_TRUE(DecodeOggFile("fm/menu.ogg", decoded));
    const std::vector<uint8_t> wav = ReadFile("fm/cached_menu.wav");
    const size_t d = decoded.data.size();
    // The header is a plain 44 bytes, 12 + 24 + 8, with no "dep " chunk, so this file does not
    // record its source's time.
    ASSERT_EQ(wav.size(), 44 + d);
    EXPECT_EQ(TextAt(wav, 0, 4), "RIFF");
    EXPECT_EQ(Le32At(wav, 4), d + 36);
    EXPECT_EQ(TextAt(wav, 8, 8), "WAVEfmt ");
    EXPECT_EQ(Le32At(wav, 16), 16u);
    EXPECT_EQ(Le16At(wav, 20), 1);
    EXPECT_EQ(Le16At(wav, 22), 2);
    EXPECT_EQ(Le32At(wav, 24), 44100u);
    EXPECT_EQ(Le32At(wav, 28), 176400u);
    EXPECT_EQ(Le16At(wav, 32), 4);
    EXPECT_EQ(Le16At(wav, 34), 16);
    EXPECT_EQ(TextAt(wav, 36, 4), "data");
    EXPECT_EQ(Le32At(wav, 40), d);
    EXPECT_TRUE(std::equal(decoded.data.begin(), decoded.data.end(), wav.begin() + 44));

    // The exact log shows that the second load stops at the converted WAV and does not touch the
    // .ogg.
    ASSERT_TRUE(mMusic->LoadSample(6, "fm/menu", false));
    EXPECT_EQ(TakeFmodLog(), "FSOUND_Sample_Load(-1,fm/cached_menu.wav,0,0)\n");
    EXPECT_FALSE(mMusic->LoadSample(7, "fm/none", false));
    EXPECT_EQ(mMusic->GetTrack(7), nullptr);
}

TEST_F(FmodMusic, SampleTracksPlayOnTheirOwnChannel)
{
    // Writing files under the converted names lets LoadSample find them at its first try, without
    // any .ogg.
    ASSERT_TRUE(WriteFile("fm/cached_a.wav", StereoWav(100, 22050)));
    ASSERT_TRUE(WriteFile("fm/cached_b.wav", StereoWav(50, 22050)));
    ASSERT_TRUE(mMusic->LoadSample(5, "fm/a", true));
    ASSERT_TRUE(mMusic->LoadSample(6, "fm/b", false));
    TakeFmodLog();

    mMusic->SetVolume(0.5);
    mMusic->PlayMusic(5, 3, true);
    // The volume sent is the global volume times the track's own, times 100. Both tracks start at
    // 0, so SetVolume sends 0; playing raises track 5 to 1.0 and sends 50. Loop mode 2 follows
    // from loading it as looping, while track 6 gets 1.
    EXPECT_EQ(TakeFmodLog(), "FSOUND_SetVolume(5,0)\nFSOUND_SetVolume(6,0)\nFSOUND_PlaySound(5)\n"
                             "FSOUND_SetLoopMode(5,2)\nFSOUND_SetVolume(5,50)\n");
    EXPECT_TRUE(mMusic->IsPlaying(5)) << "a sample track asks its own channel";
    EXPECT_FALSE(mMusic->IsPlaying(6));

    mMusic->PlayMusic(6);
    EXPECT_EQ(TakeFmodLog(), "FSOUND_PlaySound(6)\nFSOUND_SetLoopMode(6,1)\nFSOUND_SetVolume(6,50)\n");
    mMusic->PauseMusic(6);
    mMusic->ResumeMusic(6);
    mMusic->StopMusic(6);
    EXPECT_EQ(TakeFmodLog(), "FSOUND_SetPaused(6,1)\nFSOUND_SetPaused(6,0)\nFSOUND_StopSound(6)\n");
    EXPECT_FALSE(mMusic->IsPlaying(6));

    // A fade out at volume 0 still runs: the next step stops the track.
    mMusic->FadeOut(6, true, 0.1);
    // The caller passes a positive step, and the track stores it negated.
    EXPECT_DOUBLE_EQ(mMusic->GetTrack(6)->fadeDelta, -0.1);
    mMusic->Update();
    // Only track 6 is fading, so the update makes no call for track 5. The step then clears its
    // own delta, which ends the fade.
    EXPECT_EQ(TakeFmodLog(), "FSOUND_StopSound(6)\nFSOUND_SetVolume(6,0)\n");
    EXPECT_EQ(mMusic->GetTrack(6)->fadeDelta, 0.0);

    mMusic->FadeOutAll(false, 0.25);
    EXPECT_DOUBLE_EQ(mMusic->GetTrack(5)->fadeDelta, -0.25);
    EXPECT_DOUBLE_EQ(mMusic->GetTrack(6)->fadeDelta, -0.25);
    // One value per update, from 1.0 down in steps of 0.25. The fifth update shows that the volume
    // stays at 0 and does not go negative.
    const double expected[] = {0.75, 0.5, 0.25, 0.0, 0.0};
    for (double volume : expected) {
        mMusic->Update();
        EXPECT_NEAR(mMusic->GetTrack(5)->volume, volume, 1e-9);
    }
    EXPECT_TRUE(mMusic->IsPlaying(5)) << "faded without the stop mark";

    // FadeIn starts a stopped sample and rises to the maximum.
    mMusic->StopMusic(5);
    TakeFmodLog();
    mMusic->FadeIn(5, -1, 0.4, false);
    // The sample starts at volume 0, so nothing is heard at full volume before the first step.
    EXPECT_EQ(TakeFmodLog(), "FSOUND_PlaySound(5)\nFSOUND_SetLoopMode(5,2)\nFSOUND_SetVolume(5,0)\n");
    // Three steps of 0.4 would reach 1.2, so the last one is cut to 1.0.
    mMusic->Update();
    mMusic->Update();
    mMusic->Update();
    EXPECT_DOUBLE_EQ(mMusic->GetTrack(5)->volume, 1.0);

    // The crash host's form of the global volume, with the track table free.
    TakeFmodLog();
    EXPECT_TRUE(mMusic->TrySetVolume(0.5));
    // Track 5 is at 1.0 after its fade in and gets 50; track 6 is still at 0 from its fade out.
    EXPECT_EQ(TakeFmodLog(), "FSOUND_SetVolume(5,50)\nFSOUND_SetVolume(6,0)\n");
}

TEST_F(FmodMusic, TwoPartSampleJoinsIntroAndLoop)
{
    ASSERT_TRUE(WriteFile("fm/cached_intro.wav", StereoWav(30, 22050)));
    ASSERT_TRUE(WriteFile("fm/cached_loop.wav", StereoWav(20, 22050)));
    ASSERT_TRUE(mMusic->LoadSampleLooped(8, "fm/intro", "fm/loop", true));
    const std::string log = TakeFmodLog();
    // The joined sample holds 30 + 20 = 50 frames at the parts' common rate, and the loop starts
    // at frame 30, right after the intro.
    EXPECT_NE(log.find("FSOUND_Sample_Alloc(-1,50,82,22050,255,128,0)"), std::string::npos) << log;
    EXPECT_NE(log.find("FSOUND_Sample_SetLoopPoints(30,20)"), std::string::npos) << log;
    const FModMusicInfo* info = mMusic->GetTrack(8);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->looping);
    std::vector<uint8_t> expected;
    for (int i = 0; i < 30; i++) {
        Put16(expected, uint16_t(i));
        Put16(expected, uint16_t(-i));
    }
    for (int i = 0; i < 20; i++) {
        Put16(expected, uint16_t(i));
        Put16(expected, uint16_t(-i));
    }
    // 200 bytes are the 50 frames of 4 bytes each; the loop's first frame must sit at byte 120.
    EXPECT_EQ(SampleBytes(info, 200), expected);

    ASSERT_TRUE(WriteFile("fm/cached_other.wav", StereoWav(20, 44100)));
    // Both failing joins aim at slot 9, which must still be empty afterwards, so a half-built
    // track may not be left behind.
    EXPECT_FALSE(mMusic->LoadSampleLooped(9, "fm/intro", "fm/other", true)) << "different rates are not joined";
    EXPECT_FALSE(mMusic->LoadSampleLooped(9, "fm/intro", "fm/missing", true));
    EXPECT_EQ(mMusic->GetTrack(9), nullptr);
}

// Songs (modules) do not load in our library; operations on them do nothing.
TEST_F(FmodMusic, ModulesDoNotLoad)
{
    EXPECT_FALSE(mMusic->LoadMusic(1, "tune.xm"));
    EXPECT_EQ(TakeFmodLog(), "FMUSIC_LoadSong(tune.xm)\n");
    mMusic->PlayMusic(1);
    mMusic->FadeIn(1);
    EXPECT_FALSE(mMusic->IsPlaying(1));
    // Slot 1 has no track after the failed load, so playing, fading and asking must return without
    // reaching the library.
    EXPECT_EQ(TakeFmodLog(), "");
}

// In FMOD mode the sound manager starts the library and decodes .mp3 through it.
TEST(FmodSoundManager, StartsTheLibraryAndLoadsMp3ThroughIt)
{
    HWND window = TestSupport::MakeTestWindow("fmod", WS_POPUP, 0, 0, 10, 10);
    ASSERT_NE(window, nullptr);
    Deltree("fm3");
    // A cached WAV from an earlier run could be used in place of decoding the .mp3.
    Deltree("cached");
    CreateDirectoryA("fm3", nullptr);
    {
        // The inner scope matters: the manager's destructor has to run before the log is asked for
        // again below.
        DSoundManager manager(window, true);
        ASSERT_TRUE(manager.Initialized());
        EXPECT_EQ(TakeFmodLog(), "FSOUND_SetHWND(window)\nFSOUND_SetBufferSize(200)\nFSOUND_Init(44100,64,2)\n");
        // Our library reads WAV data whatever the file is called.
        ASSERT_TRUE(WriteFile("fm3/song.mp3", StereoWav(64, 22050)));
        ASSERT_TRUE(manager.LoadSound(3, "fm3/song"));
        // 64 frames of 16-bit stereo make 256 bytes.
        EXPECT_EQ(manager.GetSoundSize(3), 256u);
        const std::vector<uint8_t> cache = ReadFile("cached\\fm3/song.wav");
        // The name compared next ends at byte 46 + 12 = 58, so this bound keeps the read inside
        // the file.
        ASSERT_GT(cache.size(), 60u);
        // The cache records the source with its real extension, although LoadSound was given the
        // name without one.
        EXPECT_EQ(TextAt(cache, 46, 12), "fm3/song.mp3");
        TakeFmodLog();
    }
    EXPECT_EQ(TakeFmodLog(), "(fmod.dll not loaded)") << "the manager released the library";
    {
        DSoundManager plain(window, false);
        // A new name is used because "fm3/song" already has a cached WAV, which might load without
        // any .mp3 decoding.
        ASSERT_TRUE(WriteFile("fm3/other.mp3", StereoWav(64, 22050)));
        EXPECT_FALSE(plain.LoadSound(4, "fm3/other")) << ".mp3 is read in FMOD mode only";
    }
    // Both managers were given this window, so it is destroyed only after they are gone.
    DestroyWindow(window);
    Deltree("fm3");
    Deltree("cached");
}

}  // namespace
