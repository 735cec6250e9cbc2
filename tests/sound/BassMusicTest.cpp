// The bass music player over our bass.dll, checked through the library's own
// call log, and the way a missing library or entry point ends the program.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "SoundFiles.h"
#include "core/Common.h"
#include "sound/BassMusicInterface.h"

using namespace Kite;

namespace {

// Built from the source folder, so it does not depend on where the tests run. The copies made by
// the tests below use bare names and land in the working directory.
const std::string kTrack = std::string(KITE_SOURCE_DIR) + "/assets/sound/intro.ogg";

// The calls the loaded bass.dll saw since the last ask.
std::string TakeCallLog()
{
    using LogFunction = DWORD(WINAPI*)(char*, DWORD);
    // Looks the module up at each call, so the log comes from whichever bass.dll is loaded at that
    // moment, version 2 or 1.x. GetModuleHandleA adds no reference, so asking for the log does not
    // keep the library loaded.
    HMODULE bass = GetModuleHandleA("bass.dll");
    if (!bass)
        return "(bass.dll not loaded)";
    // This entry point belongs to the project's own library only. Reading the log also empties it,
    // which is why tests call TakeCallLog without using the result: it drops the calls of the
    // preparation before the step to be checked.
    auto log = reinterpret_cast<LogFunction>(reinterpret_cast<void*>(GetProcAddress(bass, "BASS_StandInCallLog")));
    std::vector<char> text(1 << 16);
    log(text.data(), DWORD(text.size()));
    return text.data();
}

class BassMusic : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the player's start calls are taken into mStartLog before the track
        // loads, and the load's calls are then dropped. Each test so begins with an empty log and
        // track 1 loaded but not playing.
        mMusic.reset(new BassMusicInterface(nullptr));
        mStartLog = TakeCallLog();
        ASSERT_TRUE(mMusic->LoadMusic(1, kTrack));
        TakeCallLog();
        mHandle = mMusic->GetTrack(1)->Handle();
    }
    // The handle is given out by the library and is not a fixed number, so the expected log lines
    // are put together with it.
    std::string H() const { return std::to_string(mHandle); }

    std::unique_ptr<BassMusicInterface> mMusic;
    std::string mStartLog;
    DWORD mHandle = 0;
};

TEST_F(BassMusic, StartsWithTheVersion2Calls)
{
    EXPECT_TRUE(mMusic->IsVersion2());
    EXPECT_EQ(mStartLog, "BASS_Init(1,44100,0,0)\nBASS_SetConfig(0,2000)\nBASS_Start()\n");
    // The 0 to 1 volume goes out as a percentage, so 0.75 becomes 75, and it is set through two
    // options, 6 and 5, in that order.
    mMusic->SetVolume(0.75);
    EXPECT_EQ(TakeCallLog(), "BASS_SetConfig(6,75)\nBASS_SetConfig(5,75)\n");
    // The crash host's form, with the track table free.
    EXPECT_TRUE(mMusic->TrySetVolume(0.5));
    EXPECT_EQ(TakeCallLog(), "BASS_SetConfig(6,50)\nBASS_SetConfig(5,50)\n");
}

// .wav, .ogg and .mp3 in any case open a stream; anything else is a module,
// which our library does not read.
TEST_F(BassMusic, ExtensionChoosesStreamOrModule)
{
    // In the last name the dot belongs to the folder and tune has no extension, so it must go the
    // module way. A search for the last dot in the whole path would get this wrong.
    const struct
    {
        const char* name;
        bool stream;
    } cases[] = {
        {"Copy.OGG", true}, {"copy.Ogg", true}, {"tune.mod", false}, {"noextension", false}, {"dir.ogg/tune", false}};
    const std::vector<uint8_t> bytes = SoundFiles::ReadFile(kTrack);
    // Numbers from 20 up stay clear of track 1, which the fixture has loaded.
    int track = 20;
    for (const auto& c : cases) {
        if (c.stream) {
            ASSERT_TRUE(SoundFiles::WriteFile(c.name, bytes));
        }
        EXPECT_EQ(mMusic->LoadMusic(track, c.name), c.stream) << c.name;
        const std::string log = TakeCallLog();
        // The name must reach the library exactly as given, with its case unchanged, even though
        // the extension is compared without regard to case.
        const std::string call = c.stream ? std::string("BASS_StreamCreateFile(0,") + c.name + ",0,0,0)\n"
                                          : std::string("BASS_MusicLoad(0,") + c.name + ",0,0,516,0)\n";
        EXPECT_EQ(log, call);
        EXPECT_EQ(mMusic->GetTrack(track) != nullptr, c.stream) << c.name;
        if (c.stream)
            std::remove(c.name);
        track++;
    }
    // The right extension is not enough: a stream that cannot be opened is a failed load too.
    EXPECT_FALSE(mMusic->LoadMusic(40, "missing.ogg"));
}

TEST_F(BassMusic, PlayStopPauseAndTheActiveState)
{
    EXPECT_FALSE(mMusic->IsPlaying(1)) << "loaded, not started";
    mMusic->PlayMusic(1, 0, false);
    // Volume and stop come before the start, so the track never begins at an old volume. The
    // second argument 0 gives the 1 in BASS_StreamPlay, and the third argument false gives the 4;
    // further down, -1 and true give 0 and 0.
    EXPECT_EQ(TakeCallLog(), "BASS_ChannelSetAttributes(" + H() + ",-1,100,-101)\nBASS_ChannelStop(" + H() +
                                 ")\nBASS_StreamPlay(" + H() + ",1,4)\n");
    EXPECT_TRUE(mMusic->IsPlaying(1));
    EXPECT_DOUBLE_EQ(mMusic->GetTrack(1)->volume, 1.0);

    mMusic->PauseAllMusic();
    EXPECT_FALSE(mMusic->IsPlaying(1));
    mMusic->ResumeAllMusic();
    EXPECT_TRUE(mMusic->IsPlaying(1));
    TakeCallLog();

    mMusic->StopMusic(1);
    EXPECT_EQ(TakeCallLog(), "BASS_ChannelStop(" + H() + ")\n");
    EXPECT_FALSE(mMusic->IsPlaying(1));
    // Stopping also sets the stored volume to 0. The fade tests rely on this to get a silent
    // track, and PlayMusic has to set full volume again, as the next log shows.
    EXPECT_DOUBLE_EQ(mMusic->GetTrack(1)->volume, 0.0);

    mMusic->PlayMusic(1, -1, true);
    EXPECT_EQ(TakeCallLog(), "BASS_ChannelSetAttributes(" + H() + ",-1,100,-101)\nBASS_ChannelStop(" + H() +
                                 ")\nBASS_StreamPlay(" + H() + ",0,0)\n");
    // A track played once stays active until stopped: the answer never depends on the audio clock.
    Sleep(50);
    EXPECT_TRUE(mMusic->IsPlaying(1));

    // Unknown tracks: nothing reaches the library.
    mMusic->PlayMusic(99);
    mMusic->StopMusic(99);
    mMusic->FadeIn(99);
    mMusic->SetSongVolume(99, 0.5);
    EXPECT_FALSE(mMusic->IsPlaying(99));
    EXPECT_EQ(TakeCallLog(), "");

    mMusic->UnloadMusic(1);
    // The channel is stopped before its stream is freed, and the track's entry is gone afterwards,
    // so its number then counts as unknown.
    EXPECT_EQ(TakeCallLog(), "BASS_ChannelStop(" + H() + ")\nBASS_StreamFree(" + H() + ")\n");
    EXPECT_EQ(mMusic->GetTrack(1), nullptr);
}

TEST_F(BassMusic, FadeOutStepsDownAndStops)
{
    mMusic->PlayMusic(1, 0, false);
    mMusic->FadeOut(1, true, 0.3);
    TakeCallLog();
    // Starting from 1.0 in steps of 0.3, three updates leave 0.1. The fourth would reach -0.2, so
    // it is held at exactly 0, the fade ends and the track stops.
    const double expected[] = {0.7, 0.4, 0.1};
    for (double volume : expected) {
        mMusic->Update();
        EXPECT_NEAR(mMusic->GetTrack(1)->volume, volume, 1e-9);
        EXPECT_TRUE(mMusic->IsPlaying(1));
    }
    TakeCallLog();
    mMusic->Update();
    EXPECT_EQ(mMusic->GetTrack(1)->volume, 0.0);
    EXPECT_EQ(mMusic->GetTrack(1)->fadeDelta, 0.0);
    // The stop comes before the volume of 0 is sent, and fadeDelta is back at 0, so later updates
    // have nothing more to do for this track.
    EXPECT_EQ(TakeCallLog(), "BASS_ChannelStop(" + H() + ")\nBASS_ChannelSetAttributes(" + H() + ",-1,0,-101)\n");
    EXPECT_FALSE(mMusic->IsPlaying(1));

    // FadeOut and FadeOutAll set the fade whatever the volume.
    mMusic->FadeOut(1, false, 0.1);
    EXPECT_DOUBLE_EQ(mMusic->GetTrack(1)->fadeDelta, -0.1);
    EXPECT_FALSE(mMusic->GetTrack(1)->stopWhenFaded);
    mMusic->FadeOutAll(true, 0.2);
    EXPECT_DOUBLE_EQ(mMusic->GetTrack(1)->fadeDelta, -0.2);
    EXPECT_TRUE(mMusic->GetTrack(1)->stopWhenFaded);
}

// A fade out asked for while the track is silent still takes it out: one that
// rises from silence after a stop and is told to fade out in the same update
// is stopped at the next step instead of rising to full volume.
TEST_F(BassMusic, FadeOutOfASilentTrackStopsIt)
{
    mMusic->PlayMusic(1);
    mMusic->StopMusic(1);
    // FadeIn starts the track at volume 0 with a step of 0.1, and FadeOut then turns the step to
    // -0.1 before any update. The first update goes below 0, so it ends the fade and stops the
    // track.
    mMusic->FadeIn(1, -1, 0.1, false);
    mMusic->FadeOut(1, true, 0.1);
    EXPECT_TRUE(mMusic->IsPlaying(1));
    TakeCallLog();
    mMusic->Update();
    EXPECT_EQ(TakeCallLog(), "BASS_ChannelStop(" + H() + ")\nBASS_ChannelSetAttributes(" + H() + ",-1,0,-101)\n");
    EXPECT_FALSE(mMusic->IsPlaying(1));
    EXPECT_EQ(mMusic->GetTrack(1)->volume, 0.0);
    // Twenty further steps would be enough to reach full volume if the rising fade were still in
    // force. The empty log also shows that a finished fade makes no more library calls.
    for (int i = 0; i < 20; ++i)
        mMusic->Update();
    EXPECT_EQ(mMusic->GetTrack(1)->volume, 0.0);
    EXPECT_EQ(TakeCallLog(), "");

    // Playing at volume 0 (set so), faded out without the stop mark: it plays on, silent.
    mMusic->PlayMusic(1);
    mMusic->SetSongVolume(1, 0);
    mMusic->FadeOut(1, false, 0.5);
    mMusic->Update();
    EXPECT_TRUE(mMusic->IsPlaying(1));
    EXPECT_EQ(mMusic->GetTrack(1)->fadeDelta, 0.0);
}

TEST_F(BassMusic, FadeInRisesFromSilenceToTheMaximum)
{
    // Playing and stopping leaves the volume at 0, so the rise starts from silence.
    mMusic->PlayMusic(1);
    mMusic->StopMusic(1);
    mMusic->SetSongMaxVolume(1, 0.25);
    TakeCallLog();
    mMusic->FadeIn(1, -1, 0.1, false);
    EXPECT_EQ(TakeCallLog(), "BASS_ChannelStop(" + H() + ")\nBASS_ChannelSetAttributes(" + H() +
                                 ",-1,0,-101)\nBASS_StreamPlay(" + H() + ",0,4)\n");
    EXPECT_TRUE(mMusic->IsPlaying(1));
    // With steps of 0.1 the third update would give 0.3, so it is held at the maximum of 0.25. The
    // fade ends there, and the fourth update changes nothing.
    const double expected[] = {0.1, 0.2, 0.25, 0.25};
    for (double volume : expected) {
        mMusic->Update();
        EXPECT_NEAR(mMusic->GetTrack(1)->volume, volume, 1e-9);
    }
    EXPECT_EQ(mMusic->GetTrack(1)->fadeDelta, 0.0);
}

TEST_F(BassMusic, MaximumVolumeLowersOnlyLouderTracks)
{
    const struct
    {
        // A louder track comes down to the new maximum, 0.8 to 0.5; a quieter one at 0.3 is not
        // raised, and an equal one stays.
        double volume, maximum, after;
    } cases[] = {{0.8, 0.5, 0.5}, {0.3, 0.5, 0.3}, {0.5, 0.5, 0.5}};
    for (const auto& c : cases) {
        mMusic->SetSongVolume(1, c.volume);
        mMusic->SetSongMaxVolume(1, c.maximum);
        EXPECT_DOUBLE_EQ(mMusic->GetTrack(1)->volume, c.after) << c.volume;
        EXPECT_DOUBLE_EQ(mMusic->GetTrack(1)->maxVolume, c.maximum);
    }
    TakeCallLog();
    mMusic->SetSongVolume(1, 0.9);  // above the maximum: taken as it is
    EXPECT_EQ(TakeCallLog(), "BASS_ChannelSetAttributes(" + H() + ",-1,90,-101)\n");
}

// Tracks load in another thread while this one plays and fades: the library's
// table stays whole.
TEST_F(BassMusic, LoadsWhileTheMainThreadUpdates)
{
    mMusic->PlayMusic(1);
    std::vector<uint8_t> bytes = SoundFiles::ReadFile(kTrack);
    ASSERT_TRUE(SoundFiles::WriteFile("loader.ogg", bytes));
    BassMusicInterface* music = mMusic.get();
    std::atomic<int> loaded{0};
    // The thread calls the library directly and not the player, so what is shared between the two
    // threads is the library's table alone. The lambda captures nothing, as a thread function
    // must, and gets the counter through its argument.
    HANDLE loader = CreateThread(
        nullptr, 0,
        [](void* arg) -> DWORD {
            auto* count = static_cast<std::atomic<int>*>(arg);
            HMODULE bass = GetModuleHandleA("bass.dll");
            using Create = DWORD(WINAPI*)(BOOL, const void*, DWORD, DWORD, DWORD);
            using Free = BOOL(WINAPI*)(DWORD);
            auto create =
                reinterpret_cast<Create>(reinterpret_cast<void*>(GetProcAddress(bass, "BASS_StreamCreateFile")));
            auto release = reinterpret_cast<Free>(reinterpret_cast<void*>(GetProcAddress(bass, "BASS_StreamFree")));
            for (int i = 0; i < 20; i++) {
                DWORD handle = create(FALSE, "loader.ogg", 0, 0, 0);
                if (handle)
                    ++*count;
                release(handle);
            }
            return 0;
        },
        &loaded, 0, nullptr);
    // A wait of 0 only asks whether the thread has ended, so updates run all the while it loads.
    // The check inside is an EXPECT so that a failure cannot leave the test early while the thread
    // still uses the counter on this stack.
    while (WaitForSingleObject(loader, 0) == WAIT_TIMEOUT) {
        music->Update();
        EXPECT_TRUE(music->IsPlaying(1));
    }
    CloseHandle(loader);
    EXPECT_EQ(loaded.load(), 20);
    std::remove("loader.ogg");
}

// The 1.x library (no BASS_SetConfig): its argument lists and global volumes.
TEST(BassMusicV1, UsesTheVersion1ArgumentLists)
{
    // Loaded before the player is made, so that the player finds it under the name bass.dll. This
    // is a plain TEST because the fixture's SetUp would have brought in the version 2 library
    // first.
    HMODULE v1 = LoadLibraryA(BASS_FORMS "/v1/bass.dll");
    ASSERT_NE(v1, nullptr);
    {
        // The inner block destroys the player before FreeLibrary, so its last calls still find the
        // library in memory.
        BassMusicInterface music(nullptr);
        ASSERT_EQ(GetModuleHandleA("bass.dll"), v1) << "the player took the 1.x library already loaded";
        EXPECT_FALSE(music.IsVersion2());
        EXPECT_EQ(TakeCallLog(), "BASS_Init(-1,44100,0,0)\nBASS_Start()\n");
        music.SetVolume(0.75);
        // The same 0.75 that gives 75 with version 2 goes out as 30 here, in one call with three
        // equal values. A module load has a different argument list too, ending in 0,0,4 where
        // version 2 has 0,0,516,0.
        EXPECT_EQ(TakeCallLog(), "BASS_SetGlobalVolumes(30,30,30)\n");
        EXPECT_FALSE(music.LoadMusic(3, "tune.xm"));
        EXPECT_EQ(TakeCallLog(), "BASS_MusicLoad(0,tune.xm,0,0,4)\n");
    }
    FreeLibrary(v1);
}

// A missing library or entry point shows its error and ends the program with 0
// (bass.dll and fmod.dll alike).
TEST(BassLibraryLoad, MissingPiecesEndTheProgram)
{
    // The row with the complete 1.x library expects no message and exit code 3. It shows that the
    // probe does not return 0 in every case, so a 0 in the other rows really comes from the failed
    // load.
    const struct
    {
        const char* player;
        const char* form;  // nullptr: no library at all
        const char* library;
        const char* box;
        DWORD exitCode;
    } cases[] = {
        {"bass", nullptr, "bass.dll", "[Error] Can't find bass.dll.\n", 0},
        {"bass", "no_channelstop", "bass.dll", "[Error] BASS_ChannelStop function not found in bass.dll\n", 0},
        {"bass", "no_volume", "bass.dll", "[Error] Neither BASS_SetGlobalVolumes or BASS_SetVolume found in bass.dll\n",
         0},
        {"bass", "v1", "bass.dll", "", 3},
        {"fmod", nullptr, "fmod.dll", "[Error] Can't find fmod.dll.\n", 0},
        {"fmod", "fmod_no_sample_lock", "fmod.dll",
         "[Error] \"_FSOUND_Sample_Lock@28\" function not found in fmod.dll\n", 0},
    };
    for (const auto& c : cases) {
        const std::string folder = std::string("probe_") + c.player + "_" + (c.form ? c.form : "none");
        // Clears what an interrupted earlier run may have left; an old library there would spoil
        // the rows that need it to be missing.
        Deltree(folder);
        CreateDirectoryA(folder.c_str(), nullptr);
        // Windows looks for a library first in the folder of the program, so each copy of the
        // probe finds only the form placed beside it, or none.
        ASSERT_TRUE(CopyFileA(BASS_PROBE_EXE, (folder + "\\bass_probe.exe").c_str(), FALSE));
        if (c.form) {
            ASSERT_TRUE(CopyFileA((std::string(BASS_FORMS) + "/" + c.form + "/" + c.library).c_str(),
                                  (folder + "\\" + c.library).c_str(), FALSE));
        }
        char here[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, here);
        // The path is made absolute because the probe runs with its own folder as the current
        // directory, where a relative path would lead elsewhere.
        const std::string log = std::string(here) + "\\" + folder + "\\boxes.txt";
        std::string command = "\"" + folder + "\\bass_probe.exe\" \"" + log + "\" " + c.player;
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process = {};
        ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                                   &process));
        WaitForSingleObject(process.hProcess, INFINITE);
        // A value no row expects, so a code that could not be fetched is not taken for a match.
        DWORD exitCode = 99;
        GetExitCodeProcess(process.hProcess, &exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        const std::vector<uint8_t> boxes = SoundFiles::ReadFile(log);
        EXPECT_EQ(std::string(boxes.begin(), boxes.end()), c.box) << folder;
        EXPECT_EQ(exitCode, c.exitCode) << folder;
        Deltree(folder);
    }
}

}  // namespace
