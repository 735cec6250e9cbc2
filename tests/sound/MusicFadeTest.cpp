// What both music players share: the fade, a track's volume moved step by step
// towards its maximum or silence, and what each step tells the player to do;
// and their track table, loaded in another thread while it is faded, and held
// by another thread when the crash host sets the volume.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "sound/MusicInterface.h"

using Kite::MusicTrackVolume;

namespace {

struct Step
{
    double volume;
    MusicTrackVolume::FadeStep result;
};

// Runs the steps and compares each one's result and volume.
void ExpectSteps(MusicTrackVolume track, const std::vector<Step>& steps)
{
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        EXPECT_EQ(track.StepFade(), steps[i].result);
        EXPECT_NEAR(track.volume, steps[i].volume, 1e-9);
    }
}

MusicTrackVolume Track(double volume, double maxVolume = 1.0)
{
    MusicTrackVolume track;
    track.volume = volume;
    track.maxVolume = maxVolume;
    return track;
}

}  // namespace

TEST(MusicFade, StepsTowardsTheMaximumOrSilence)
{
    const auto moved = MusicTrackVolume::FADE_MOVED;
    const auto none = MusicTrackVolume::FADE_NONE;
    const auto silenced = MusicTrackVolume::FADE_SILENCED;

    // At full volume, faded out by 0.3 with the stop mark: 0.7, 0.4, 0.1, then
    // below 0, where it is held at 0 and stopped; nothing after that.
    MusicTrackVolume out = Track(1.0);
    out.StartFadeOut(true, 0.3);
    ExpectSteps(out, {{0.7, moved}, {0.4, moved}, {0.1, moved}, {0.0, silenced}, {0.0, none}});

    // The same without the stop mark ends silent but playing.
    MusicTrackVolume quiet = Track(1.0);
    quiet.StartFadeOut(false, 0.3);
    ExpectSteps(quiet, {{0.7, moved}, {0.4, moved}, {0.1, moved}, {0.0, moved}, {0.0, none}});

    // A fade in from silence stops rising at the maximum.
    MusicTrackVolume in = Track(0.0, 0.25);
    in.fadeDelta = 0.1;
    ExpectSteps(in, {{0.1, moved}, {0.2, moved}, {0.25, moved}, {0.25, none}});

    // A silent track faded out: the next step keeps it at 0 and stops it.
    MusicTrackVolume silent = Track(0.0);
    silent.StartFadeOut(true, 0.004);
    ExpectSteps(silent, {{0.0, silenced}, {0.0, none}});

    // A fade in begun in this update and a fade out asked for after it: the
    // fade out wins, though the track is still silent.
    MusicTrackVolume rising = Track(0.0);
    rising.fadeDelta = 0.002;
    rising.StartFadeOut(true, 0.004);
    ExpectSteps(rising, {{0.0, silenced}});

    // No fade: nothing moves, whatever the volume.
    ExpectSteps(Track(0.6), {{0.6, none}});
}

// Speed 0.01 at one step per 10 ms update fades between silence and full in
// one second.
TEST(MusicFade, OneHundredthPerStepTakesOneHundredSteps)
{
    MusicTrackVolume in = Track(0.0);
    in.fadeDelta = 0.01;
    int steps = 0;
    while (steps < 1000 && in.StepFade() != MusicTrackVolume::FADE_NONE)
        ++steps;
    EXPECT_EQ(steps, 100);
    EXPECT_EQ(in.volume, 1.0);

    MusicTrackVolume out = Track(1.0);
    out.StartFadeOut(true, 0.01);
    steps = 1;
    while (steps < 1000 && out.StepFade() != MusicTrackVolume::FADE_SILENCED)
        ++steps;
    EXPECT_EQ(steps, 100);
    EXPECT_EQ(out.volume, 0.0);

    // Playing from the start takes the maximum and ends a fade.
    out.maxVolume = 0.8;
    out.fadeDelta = 0.5;
    out.StartAtMaximum();
    EXPECT_EQ(out.volume, 0.8);
    EXPECT_EQ(out.StepFade(), MusicTrackVolume::FADE_NONE);
}

namespace {

// A player whose library is a list: the track numbers whose volume each fade
// step set, in the order the step walked them.
class ListPlayer : public Kite::MusicTrackTable<MusicTrackVolume>
{
public:
    bool LoadMusic(int songId, const std::string&) override
    {
        AddTrack(songId, MusicTrackVolume());
        return true;
    }
    void SetVolume(double volume) override { globalVolumes.push_back(volume); }
    // Holds the table, as the player's own operations do, until the result goes.
    std::lock_guard<std::recursive_mutex> Hold() const { return HoldTable(); }

    std::vector<int> set;
    std::vector<double> globalVolumes;  // every SetVolume, in order

protected:
    void ApplyTrackVolume(int songId, const MusicTrackVolume&) override { set.push_back(songId); }
    void StopTrack(int, const MusicTrackVolume&) override {}
};

}  // namespace

// The loading thread loads tracks while the main thread fades them all: each
// fade step walks the table whole, in track order, as it stood when the fade
// began, so it sets every track of the step before and none twice. A walk
// that meets the table in the middle of a change shows only now and then:
// the load is run twenty times.
TEST(MusicTrackTable, LoadedInAnotherThreadWhileFadedItIsWalkedWhole)
{
    const int kTracks = 20000;
    struct Loader
    {
        ListPlayer player;
        std::atomic<bool> done{false};
    };
    for (int round = 0; round < 20 && !HasFailure(); ++round) {
        Loader loader;
        HANDLE thread = CreateThread(
            nullptr, 0,
            [](void* arg) -> DWORD {
                auto* l = static_cast<Loader*>(arg);
                // Out of order, so that the table is rebuilt again and again as it grows.
                for (int i = 0; i < kTracks; i++)
                    l->player.LoadMusic((i * 7919) % kTracks, "track.ogg");
                l->done = true;
                return 0;
            },
            &loader, 0, nullptr);
        ASSERT_TRUE(thread);
        std::vector<int> before;
        int steps = 0;
        for (bool last = false; !last; ++steps) {
            last = loader.done;
            loader.player.FadeOutAll(false, 1e-9);
            loader.player.set.clear();
            loader.player.Update();
            const std::vector<int>& set = loader.player.set;
            const bool inOrder =
                std::adjacent_find(set.begin(), set.end(), [](int a, int b) { return a >= b; }) == set.end();
            const bool keepsAll = std::includes(set.begin(), set.end(), before.begin(), before.end());
            if (!inOrder || !keepsAll) {
                ADD_FAILURE() << "round " << round << ", step " << steps << ": "
                              << (inOrder ? "" : "out of order or twice; ")
                              << (keepsAll ? "" : "left out tracks of the step before");
                break;
            }
            before = set;
        }
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        EXPECT_EQ(size_t(kTracks), before.size()) << "round " << round << ": the last step sets every track";
    }
}

// The crash host's volume, set on the thread that faulted: with the table free
// or held by that thread it is set; while another thread holds the table it is
// left, with false, and nothing waits (the holder may be waiting for the
// faulting thread).
TEST(MusicTrackTable, TrySetVolumeLeavesTheVolumeWhileAnotherThreadHoldsTheTable)
{
    ListPlayer player;
    EXPECT_TRUE(player.TrySetVolume(0.5));
    {
        const auto hold = player.Hold();
        EXPECT_TRUE(player.TrySetVolume(0.25)) << "held by this thread";
    }

    struct Holder
    {
        ListPlayer* player;
        HANDLE held;     // set once the thread holds the table
        HANDLE release;  // the thread lets go when it is set
    } holder{&player, CreateEventA(nullptr, TRUE, FALSE, nullptr), CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](void* arg) -> DWORD {
            auto* h = static_cast<Holder*>(arg);
            const auto hold = h->player->Hold();
            SetEvent(h->held);
            WaitForSingleObject(h->release, INFINITE);
            return 0;
        },
        &holder, 0, nullptr);
    ASSERT_TRUE(thread);
    WaitForSingleObject(holder.held, INFINITE);
    EXPECT_FALSE(player.TrySetVolume(0.0)) << "held by another thread";
    SetEvent(holder.release);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CloseHandle(holder.held);
    CloseHandle(holder.release);
    EXPECT_TRUE(player.TrySetVolume(0.125)) << "let go";
    EXPECT_EQ(player.globalVolumes, (std::vector<double>{0.5, 0.25, 0.125}));
}
