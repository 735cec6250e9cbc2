// What sound costs, run by hand (not a test): the processor share of 32 effects
// plus two music streams, the music library's decode cost per track, and how
// soon a started effect's buffer moves. Run from its build folder under Wine
// with an audio device (the test run's ALSA null device will do):
//   tools/wine-run.sh build/wineprefix build/tests/sound/sound_bench.exe
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include <ivorbisfile.h>

#include "sound/BassMusicInterface.h"
#include "sound/DSoundInstance.h"
#include "sound/DSoundManager.h"

using namespace Kite;

namespace {

const std::string kSounds = std::string(KITE_SOURCE_DIR) + "/assets/sound/";

double ProcessSeconds()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto seconds = [](const FILETIME& t) { return (uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7; };
    return seconds(kernel) + seconds(user);
}

double Now()
{
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return double(count.QuadPart) / double(frequency.QuadPart);
}

// Processor seconds per wall second over the span.
double Share(double seconds)
{
    const double cpu0 = ProcessSeconds();
    const double wall0 = Now();
    Sleep(DWORD(seconds * 1000));
    return (ProcessSeconds() - cpu0) / (Now() - wall0);
}

}  // namespace

int main()
{
    setvbuf(stdout, nullptr, _IONBF, 0);
    HWND window = CreateWindowA("STATIC", "bench", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    std::printf("idle process: %.2f %% of one core\n", 100 * Share(3));

    {
        DSoundManager sounds(window, false);
        BassMusicInterface music(window);
        if (!sounds.Initialized()) {
            std::printf("no DirectSound device\n");
            return 1;
        }
        const char* effects[] = {"crow", "shot", "take", "thunder", "siren", "spray", "combo", "frog"};
        for (int i = 0; i < 8; i++) {
            if (!sounds.LoadSound(i, kSounds + effects[i])) {
                std::printf("cannot load %s\n", effects[i]);
                return 1;
            }
        }

        // Start latency: from Play to the buffer's play cursor leaving 0.
        double worst = 0, total = 0;
        const int starts = 50;
        for (int i = 0; i < starts; i++) {
            SoundInstance* channel = sounds.GetSoundInstance(i % 8);
            const double t0 = Now();
            channel->Play(false, true);
            DWORD play = 0, write = 0;
            IDirectSoundBuffer* buffer = static_cast<DSoundInstance*>(channel)->GetBuffer();
            while (Now() - t0 < 1.0 && buffer->GetCurrentPosition(&play, &write) == DS_OK && play == 0)
                Sleep(0);
            const double ms = (Now() - t0) * 1000;
            total += ms;
            worst = ms > worst ? ms : worst;
            channel->Release();
        }
        std::printf("effect start (play cursor moves): mean %.2f ms, worst %.2f ms over %d starts\n", total / starts,
                    worst, starts);
        sounds.ReleaseChannels();

        music.LoadMusic(1, kSounds + "granny.ogg");
        music.LoadMusic(12, kSounds + "rain.ogg");
        music.SetVolume(0.75);
        music.PlayMusic(1, 0, false);
        music.PlayMusic(12, 0, false);
        std::printf("two music streams: %.2f %% of one core\n", 100 * Share(5));

        for (int i = 0; i < 32; i++) {
            SoundInstance* channel = sounds.GetSoundInstance(i % 8);
            channel->SetPan((i % 5 - 2) * 2000);
            channel->SetVolume(0.7);
            channel->Play(true, false);
        }
        std::printf("32 effects + two music streams: %.2f %% of one core\n", 100 * Share(5));
        music.StopAllMusic();
        std::printf("32 effects alone: %.2f %% of one core\n", 100 * Share(5));
        sounds.StopAllSounds();
    }

    // The music library's decoder: processor time per second of music, per track.
    const char* tracks[] = {"menu",   "intro",     "gameover", "completed", "granny", "harmonic",
                            "forest", "statistic", "clock",    "broom",     "rain"};
    for (const char* track : tracks) {
        FILE* file = std::fopen((kSounds + track + ".ogg").c_str(), "rb");
        OggVorbis_File vf;
        if (!file || ov_open(file, &vf, nullptr, 0) < 0)
            continue;
        const double rate = ov_info(&vf, -1)->rate;
        char buffer[8192];
        int section = 0;
        long frames = 0, got;
        const double cpu0 = ProcessSeconds();
        const double t0 = Now();
        while ((got = ov_read(&vf, buffer, sizeof(buffer), &section)) > 0)
            frames += got / 4;
        const double wall = Now() - t0;
        const double cpu = ProcessSeconds() - cpu0;
        ov_clear(&vf);
        std::printf("decode %-10s %6.1f s of music: %6.1f ms wall, %.3f %% of one core while playing\n", track,
                    frames / rate, wall * 1000, 100 * (cpu > wall ? cpu : wall) / (frames / rate));
    }
    DestroyWindow(window);
    return 0;
}
