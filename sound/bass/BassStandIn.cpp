// Our own bass.dll: the music library the bass music player loads at run time.
// Ogg Vorbis files become streams, decoded with the integer Vorbis decoder a
// little ahead of the output and mixed, several at once, into one 44.1 kHz
// stereo wave-out stream. Tracker modules are not read: loading one fails.
//
// A channel's active state follows only the calls made on it (play, stop,
// pause, resume), never the audio clock: a stream played once stays active,
// silent, after its end until it is stopped, so that the player's answers are
// the same on every run. The channel table is locked: streams are created in
// the game's loading thread while its main thread plays and fades music and the
// mixer thread reads them.
//
// Built in several forms: the default one with the 2.x entry points, one with the
// 1.x entry points (BASS_STANDIN_V1), and test forms that leave an entry point
// out (BASS_STANDIN_NO_CHANNELSTOP, BASS_STANDIN_NO_VOLUME). Test forms built
// with BASS_STANDIN_CALL_LOG also note every call (up to 1 MB of text) and
// export BASS_StandInCallLog to read the notes; the form the game ships keeps no
// log and has no such export.
#include <windows.h>

#include <mmsystem.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <ivorbisfile.h>

#include "sound/StandInCallLog.h"

#define BASS_EXPORT extern "C" __declspec(dllexport)

namespace {

const DWORD kActiveStopped = 0;
const DWORD kActivePlaying = 1;
const DWORD kActivePaused = 3;
const DWORD kLoopFlag = 4;
const int kRate = 44100;
const int kBlockFrames = 882;  // 20 ms per output block
const int kBlocks = 4;

struct Stream
{
    OggVorbis_File file;
    int channels = 2;
    DWORD state = kActiveStopped;
    bool loop = false;
    bool ended = false;  // a stream played once has run out: it mixes silence
    int volume = 100;    // 0..100
};

std::mutex gLock;  // guards everything below
std::map<DWORD, std::unique_ptr<Stream>> gStreams;
DWORD gNextHandle = 1;
int gStreamVolume = 100;                  // global stream volume, 0..100
[[maybe_unused]] int gMusicVolume = 100;  // global module volume, 0..100 (no modules are read)
#ifdef BASS_STANDIN_CALL_LOG
StandIn::CallLog gLog(gLock);  // the calls made, one a line, for tests
#endif

// The output.
HWAVEOUT gWaveOut = nullptr;
HANDLE gBlockDone = nullptr;
// A plain thread handle: a process that ends without BASS_Free must not run a
// thread object's destructor on a mixer that is still running.
HANDLE gMixer = nullptr;
std::atomic<bool> gMixerRunning{false};
std::atomic<bool> gOutputStarted{false};
WAVEHDR gHeaders[kBlocks];
std::vector<short> gBlockData[kBlocks];

#ifdef BASS_STANDIN_CALL_LOG
void Log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    gLog.Note(format, args);
    va_end(args);
}
#else
// The shipped form notes nothing.
void Log(const char*, ...)
{}
#endif

Stream* Find(DWORD handle)
{
    auto it = gStreams.find(handle);
    return it == gStreams.end() ? nullptr : it->second.get();
}

// Adds frames of one stream into the mix; called with the lock held.
void MixStream(Stream& stream, int* mix, int frames)
{
    short decoded[4096];
    int done = 0;
    const int gain = stream.volume * gStreamVolume;  // out of 100 × 100
    while (done < frames && !stream.ended) {
        int want = (frames - done) * stream.channels * 2;
        if (want > int(sizeof(decoded)))
            want = int(sizeof(decoded)) / (stream.channels * 2) * (stream.channels * 2);
        int section = 0;
        const long got = ov_read(&stream.file, reinterpret_cast<char*>(decoded), want, &section);
        if (got == OV_HOLE)
            continue;
        if (got <= 0) {
            if (stream.loop && ov_pcm_seek(&stream.file, 0) == 0)
                continue;
            stream.ended = true;
            break;
        }
        const int gotFrames = int(got) / (stream.channels * 2);
        for (int i = 0; i < gotFrames; i++) {
            const int left = decoded[i * stream.channels];
            const int right = stream.channels > 1 ? decoded[i * stream.channels + 1] : left;
            mix[2 * (done + i)] += left * gain / 10000;
            mix[2 * (done + i) + 1] += right * gain / 10000;
        }
        done += gotFrames;
    }
}

void FillBlock(short* out, int frames)
{
    std::vector<int> mix(size_t(frames) * 2, 0);
    {
        std::lock_guard<std::mutex> hold(gLock);
        for (auto& entry : gStreams) {
            if (entry.second->state == kActivePlaying)
                MixStream(*entry.second, mix.data(), frames);
        }
    }
    for (int i = 0; i < frames * 2; i++)
        out[i] = short(mix[i] > 32767 ? 32767 : mix[i] < -32768 ? -32768 : mix[i]);
}

DWORD WINAPI MixerLoop(void*)
{
    while (gMixerRunning) {
        WaitForSingleObject(gBlockDone, 50);
        for (int b = 0; b < kBlocks && gMixerRunning; b++) {
            WAVEHDR& header = gHeaders[b];
            if (header.dwFlags & WHDR_INQUEUE)
                continue;
            FillBlock(gBlockData[b].data(), kBlockFrames);
            waveOutWrite(gWaveOut, &header, sizeof(header));
        }
    }
    return 0;
}

void JoinMixer()
{
    gMixerRunning = false;
    if (gMixer) {
        WaitForSingleObject(gMixer, INFINITE);
        CloseHandle(gMixer);
        gMixer = nullptr;
    }
}

void StopOutput()
{
    if (!gWaveOut)
        return;
    JoinMixer();
    waveOutReset(gWaveOut);
    for (auto& header : gHeaders)
        waveOutUnprepareHeader(gWaveOut, &header, sizeof(header));
    waveOutClose(gWaveOut);
    gWaveOut = nullptr;
    CloseHandle(gBlockDone);
    gBlockDone = nullptr;
    gOutputStarted = false;
}

bool OpenOutput()
{
    if (gWaveOut)
        return true;
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = kRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = kRate * 4;
    gBlockDone = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (waveOutOpen(&gWaveOut, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(gBlockDone), 0, CALLBACK_EVENT) !=
        MMSYSERR_NOERROR) {
        gWaveOut = nullptr;
        CloseHandle(gBlockDone);
        gBlockDone = nullptr;
        return false;
    }
    for (int b = 0; b < kBlocks; b++) {
        gBlockData[b].assign(size_t(kBlockFrames) * 2, 0);
        gHeaders[b] = {};
        gHeaders[b].lpData = reinterpret_cast<LPSTR>(gBlockData[b].data());
        gHeaders[b].dwBufferLength = kBlockFrames * 4;
        waveOutPrepareHeader(gWaveOut, &gHeaders[b], sizeof(gHeaders[b]));
    }
    return true;
}

BOOL Init(int device, DWORD freq, DWORD flags, HWND window)
{
    Log("BASS_Init(%d,%lu,%lu,%s)", device, (unsigned long)freq, (unsigned long)flags, window ? "window" : "0");
    return OpenOutput() ? TRUE : FALSE;
}

}  // namespace

#ifdef BASS_STANDIN_V1
BASS_EXPORT BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND window)
{
    return Init(device, freq, flags, window);
}
#else
BASS_EXPORT BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND window, const GUID*)
{
    return Init(device, freq, flags, window);
}
#endif

BASS_EXPORT BOOL BASS_Start()
{
    Log("BASS_Start()");
    if (!gWaveOut || gOutputStarted.exchange(true))
        return gWaveOut != nullptr;
    gMixerRunning = true;
    gMixer = CreateThread(nullptr, 0, MixerLoop, nullptr, 0, nullptr);
    SetEvent(gBlockDone);
    return TRUE;
}

BASS_EXPORT BOOL BASS_Stop()
{
    Log("BASS_Stop()");
    if (gOutputStarted && gMixer) {
        JoinMixer();
        waveOutReset(gWaveOut);
        gOutputStarted = false;
    }
    return TRUE;
}

BASS_EXPORT BOOL BASS_Free()
{
    Log("BASS_Free()");
    StopOutput();
    std::lock_guard<std::mutex> hold(gLock);
    for (auto& entry : gStreams)
        ov_clear(&entry.second->file);
    gStreams.clear();
    return TRUE;
}

#if defined(BASS_STANDIN_V1) && !defined(BASS_STANDIN_NO_VOLUME)
BASS_EXPORT void BASS_SetGlobalVolumes(int music, int sample, int stream)
{
    Log("BASS_SetGlobalVolumes(%d,%d,%d)", music, sample, stream);
    std::lock_guard<std::mutex> hold(gLock);
    gMusicVolume = music < 0 ? gMusicVolume : music > 100 ? 100 : music;
    gStreamVolume = stream < 0 ? gStreamVolume : stream > 100 ? 100 : stream;
}
#endif

#ifndef BASS_STANDIN_NO_VOLUME
// The output's own volume; the player looks it up but does not call it.
BASS_EXPORT BOOL BASS_SetVolume(DWORD volume)
{
    Log("BASS_SetVolume(%lu)", (unsigned long)volume);
    return TRUE;
}
#endif

#ifndef BASS_STANDIN_V1
// Options: 0 the output buffer length (ms, accepted and ignored), 5 the global
// stream volume, 6 the global module volume (0..100). Returns the old value.
BASS_EXPORT DWORD BASS_SetConfig(DWORD option, DWORD value)
{
    Log("BASS_SetConfig(%lu,%lu)", (unsigned long)option, (unsigned long)value);
    std::lock_guard<std::mutex> hold(gLock);
    int* setting = option == 5 ? &gStreamVolume : option == 6 ? &gMusicVolume : nullptr;
    if (!setting)
        return 0;
    const DWORD old = DWORD(*setting);
    *setting = value > 100 ? 100 : int(value);
    return old;
}
#endif

BASS_EXPORT BOOL BASS_MusicSetAmplify(DWORD handle, DWORD amplify)
{
    Log("BASS_MusicSetAmplify(%lu,%lu)", (unsigned long)handle, (unsigned long)amplify);
    return FALSE;  // no modules
}

#ifndef BASS_STANDIN_NO_CHANNELSTOP
// Stops the channel; its position is kept for a later play without restart.
BASS_EXPORT BOOL BASS_ChannelStop(DWORD handle)
{
    Log("BASS_ChannelStop(%lu)", (unsigned long)handle);
    std::lock_guard<std::mutex> hold(gLock);
    Stream* stream = Find(handle);
    if (!stream)
        return FALSE;
    stream->state = kActiveStopped;
    return TRUE;
}
#endif

BASS_EXPORT BOOL BASS_ChannelPause(DWORD handle)
{
    Log("BASS_ChannelPause(%lu)", (unsigned long)handle);
    std::lock_guard<std::mutex> hold(gLock);
    Stream* stream = Find(handle);
    if (!stream || stream->state != kActivePlaying)
        return FALSE;
    stream->state = kActivePaused;
    return TRUE;
}

BASS_EXPORT BOOL BASS_ChannelResume(DWORD handle)
{
    Log("BASS_ChannelResume(%lu)", (unsigned long)handle);
    std::lock_guard<std::mutex> hold(gLock);
    Stream* stream = Find(handle);
    if (!stream || stream->state != kActivePaused)
        return FALSE;
    stream->state = kActivePlaying;
    return TRUE;
}

// Frequency and pan are not changed (-1 and -101 leave them); volume 0..100,
// -1 leaves it.
BASS_EXPORT BOOL BASS_ChannelSetAttributes(DWORD handle, int freq, int volume, int pan)
{
    Log("BASS_ChannelSetAttributes(%lu,%d,%d,%d)", (unsigned long)handle, freq, volume, pan);
    std::lock_guard<std::mutex> hold(gLock);
    Stream* stream = Find(handle);
    if (!stream)
        return FALSE;
    if (volume >= 0)
        stream->volume = volume > 100 ? 100 : volume;
    return TRUE;
}

// 0 stopped (or unknown), 1 playing, 3 paused: only what the calls made it.
BASS_EXPORT DWORD BASS_ChannelIsActive(DWORD handle)
{
    std::lock_guard<std::mutex> hold(gLock);
    Stream* stream = Find(handle);
    return stream ? stream->state : kActiveStopped;
}

#ifdef BASS_STANDIN_V1
BASS_EXPORT DWORD BASS_MusicLoad(BOOL memory, const void* file, DWORD offset, DWORD length, DWORD flags)
{
    Log("BASS_MusicLoad(%d,%s,%lu,%lu,%lu)", memory, memory ? "mem" : static_cast<const char*>(file),
        (unsigned long)offset, (unsigned long)length, (unsigned long)flags);
    return 0;
}
#else
BASS_EXPORT DWORD BASS_MusicLoad(BOOL memory, const void* file, DWORD offset, DWORD length, DWORD flags, DWORD freq)
{
    Log("BASS_MusicLoad(%d,%s,%lu,%lu,%lu,%lu)", memory, memory ? "mem" : static_cast<const char*>(file),
        (unsigned long)offset, (unsigned long)length, (unsigned long)flags, (unsigned long)freq);
    return 0;
}
#endif

BASS_EXPORT BOOL BASS_MusicPlay(DWORD handle)
{
    Log("BASS_MusicPlay(%lu)", (unsigned long)handle);
    return FALSE;
}

#ifdef BASS_STANDIN_V1
BASS_EXPORT BOOL BASS_MusicPlayEx(DWORD handle, DWORD position, int flags, BOOL reset)
{
    Log("BASS_MusicPlayEx(%lu,%lu,%d,%d)", (unsigned long)handle, (unsigned long)position, flags, reset);
    return FALSE;
}
#else
BASS_EXPORT BOOL BASS_MusicPlayEx(DWORD handle, DWORD position, DWORD flags)
{
    Log("BASS_MusicPlayEx(%lu,%lu,%lu)", (unsigned long)handle, (unsigned long)position, (unsigned long)flags);
    return FALSE;
}
#endif

BASS_EXPORT void BASS_MusicFree(DWORD handle)
{
    Log("BASS_MusicFree(%lu)", (unsigned long)handle);
}

// A stream on an Ogg Vorbis file (not from memory); 0 when it does not open.
BASS_EXPORT DWORD BASS_StreamCreateFile(BOOL memory, const void* file, DWORD offset, DWORD length, DWORD flags)
{
    Log("BASS_StreamCreateFile(%d,%s,%lu,%lu,%lu)", memory, memory ? "mem" : static_cast<const char*>(file),
        (unsigned long)offset, (unsigned long)length, (unsigned long)flags);
    if (memory || !file)
        return 0;
    FILE* input = std::fopen(static_cast<const char*>(file), "rb");
    if (!input)
        return 0;
    std::unique_ptr<Stream> stream(new Stream);
    if (ov_open(input, &stream->file, nullptr, 0) < 0) {
        std::fclose(input);
        return 0;
    }
    const vorbis_info* info = ov_info(&stream->file, -1);
    if (!info || info->channels < 1 || info->channels > 2) {
        ov_clear(&stream->file);
        return 0;
    }
    stream->channels = info->channels;
    std::lock_guard<std::mutex> hold(gLock);
    const DWORD handle = gNextHandle++;
    gStreams[handle] = std::move(stream);
    return handle;
}

BASS_EXPORT BOOL BASS_StreamFree(DWORD handle)
{
    Log("BASS_StreamFree(%lu)", (unsigned long)handle);
    std::lock_guard<std::mutex> hold(gLock);
    auto it = gStreams.find(handle);
    if (it == gStreams.end())
        return FALSE;
    ov_clear(&it->second->file);
    gStreams.erase(it);
    return TRUE;
}

// Plays the stream; restart non-zero goes back to its start first. Flag 4 loops.
BASS_EXPORT BOOL BASS_StreamPlay(DWORD handle, BOOL restart, DWORD flags)
{
    Log("BASS_StreamPlay(%lu,%d,%lu)", (unsigned long)handle, restart, (unsigned long)flags);
    std::lock_guard<std::mutex> hold(gLock);
    Stream* stream = Find(handle);
    if (!stream)
        return FALSE;
    if (restart || stream->ended) {
        ov_pcm_seek(&stream->file, 0);
        stream->ended = false;
    }
    stream->loop = (flags & kLoopFlag) != 0;
    stream->state = kActivePlaying;
    return TRUE;
}

#ifdef BASS_STANDIN_CALL_LOG
// Not part of the library's interface: the calls made since the last ask, one
// a line, for tests. Copies up to size - 1 bytes and a zero; returns the length
// of the whole text and forgets it.
BASS_EXPORT DWORD BASS_StandInCallLog(char* out, DWORD size)
{
    return gLog.Take(out, size);
}
#endif
