// What sound costs, run by hand (not a test): the peak of a busy moment's
// effects mixed together, the processor share of 32 effects plus two music
// streams, the music library's decode cost per track, and how soon a started
// effect's buffer moves. Run from its build folder under Wine with an audio
// device (the test run's ALSA null device will do):
//   tools/wine-run.sh build/wineprefix build/tests/sound/sound_bench.exe [burst]
// With "burst" it prints only the peak of the busy moment; a folder after it
// (a Wine path such as Z:/tmp/sound) takes the effects from there instead of
// assets/sound.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>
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

struct BurstStart
{
    int ms;
    int id;
    std::string name;
};

// The busy moment's effect starts, from the table the sound check reads too.
std::vector<BurstStart> ReadBurst(const std::string& path)
{
    std::vector<BurstStart> starts;
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return starts;
    char line[256];
    while (std::fgets(line, sizeof(line), file)) {
        BurstStart start;
        char name[64];
        if (line[0] != '#' && std::sscanf(line, "%d %d %63s", &start.ms, &start.id, name) == 3) {
            start.name = name;
            starts.push_back(start);
        }
    }
    std::fclose(file);
    return starts;
}

// Start i of timing k, as the table's head describes.
int ShiftedMs(const BurstStart& start, int i, int k)
{
    const int ms = k == 0 ? start.ms : start.ms + (17 * k + 29 * i) % 61 - 30;
    return ms < 0 ? 0 : ms;
}

// How DirectSound scales a buffer into one side of the stereo output: its
// volume and the pan's cut on the far side, both in hundredths of a decibel.
double SideGain(LONG volume, LONG pan, bool left)
{
    const LONG cut = left ? (pan > 0 ? pan : 0) : (pan < 0 ? -pan : 0);
    return std::pow(10.0, double(volume - cut) / 2000.0);
}

struct BurstPeak
{
    double peak = 0;  // of full scale (32768)
    int timing = 0;   // the timing that reached it
    long over = 0;    // output samples above full scale, all timings
};

// Plays every timing of the burst through the sound manager as the game plays a
// sample, and sums what each channel's buffer holds with the volume and pan the
// manager gave it.
BurstPeak MixBurst(DSoundManager& sounds, const std::vector<BurstStart>& starts, double volume)
{
    BurstPeak result;
    sounds.SetVolume(volume);
    for (int k = 0; k < 16; k++) {
        std::vector<double> mix;  // interleaved left, right
        for (size_t i = 0; i < starts.size(); i++) {
            SoundInstance* channel = sounds.GetSoundInstance(starts[i].id);
            if (!channel)
                continue;
            channel->Play(false, true);
            IDirectSoundBuffer* buffer = static_cast<DSoundInstance*>(channel)->GetBuffer();
            LONG attenuation = 0, pan = 0;
            WAVEFORMATEX format = {};
            buffer->GetVolume(&attenuation);
            buffer->GetPan(&pan);
            buffer->GetFormat(&format, sizeof(format), nullptr);
            void* data = nullptr;
            void* wrapped = nullptr;
            DWORD bytes = 0, wrappedBytes = 0;
            if (format.wBitsPerSample != 16 ||
                FAILED(buffer->Lock(0, 0, &data, &bytes, &wrapped, &wrappedBytes, DSBLOCK_ENTIREBUFFER)))
                continue;
            const int channels = format.nChannels;
            const size_t frames = bytes / (2 * channels);
            const size_t at = size_t(ShiftedMs(starts[i], int(i), k)) * format.nSamplesPerSec / 1000;
            if (mix.size() < 2 * (at + frames))
                mix.resize(2 * (at + frames), 0.0);
            const double gainLeft = SideGain(attenuation, pan, true);
            const double gainRight = SideGain(attenuation, pan, false);
            const short* pcm = static_cast<const short*>(data);
            for (size_t f = 0; f < frames; f++) {
                mix[2 * (at + f)] += pcm[f * channels] * gainLeft;
                mix[2 * (at + f) + 1] += pcm[f * channels + channels - 1] * gainRight;
            }
            buffer->Unlock(data, bytes, wrapped, wrappedBytes);
        }
        for (double v : mix) {
            const double level = std::fabs(v) / 32768.0;
            result.over += level > 1.0;
            if (level > result.peak) {
                result.peak = level;
                result.timing = k;
            }
        }
        sounds.StopAllSounds();
        sounds.ReleaseChannels();
    }
    return result;
}

// The busy moment at full and at the default sound-effect volume.
bool RunBurst(HWND window, const std::string& folder)
{
    const std::vector<BurstStart> starts = ReadBurst(std::string(KITE_SOURCE_DIR) + "/tools/sound/burst.txt");
    if (starts.empty()) {
        std::printf("cannot read tools/sound/burst.txt\n");
        return false;
    }
    DSoundManager sounds(window, false);
    if (!sounds.Initialized()) {
        std::printf("no DirectSound device\n");
        return false;
    }
    for (const BurstStart& start : starts) {
        if (!sounds.LoadSound(start.id, folder + start.name)) {
            std::printf("cannot load %s\n", start.name.c_str());
            return false;
        }
    }
    for (double volume : {1.0, 0.7}) {
        const BurstPeak burst = MixBurst(sounds, starts, volume);
        std::printf("effects burst (%zu starts, 16 timings) at sound volume %.2f: peak %.3f of full scale "
                    "(%+.1f dBFS, timing %d), %ld samples above it\n",
                    starts.size(), volume, burst.peak, 20 * std::log10(burst.peak), burst.timing, burst.over);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    setvbuf(stdout, nullptr, _IONBF, 0);
    HWND window = CreateWindowA("STATIC", "bench", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    const bool burstOnly = argc > 1 && std::strcmp(argv[1], "burst") == 0;
    const bool burstMixed = RunBurst(window, burstOnly && argc > 2 ? std::string(argv[2]) + "/" : kSounds);
    if (!burstMixed || burstOnly) {
        DestroyWindow(window);
        return burstMixed ? 0 : 1;
    }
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
