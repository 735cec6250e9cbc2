#pragma once
// The process's one fmod.dll: loaded by the first acquirer with all its entry
// points looked up by their decorated names, unloaded when the last one
// releases it. A missing library or entry point shows an error box and ends
// the process (exit code 0). The sound manager (FMOD mode) and the fmod music
// player share it.
#include <windows.h>

namespace Kite {

struct FmodLibrary
{
    using FSample = void*;  // a library sample
    using FModule = void*;  // a library song
    HMODULE module = nullptr;

    signed char(WINAPI* FSOUND_SetBufferSize)(int ms) = nullptr;
    signed char(WINAPI* FSOUND_SetHWND)(void* window) = nullptr;
    signed char(WINAPI* FSOUND_Init)(int rate, int channels, unsigned flags) = nullptr;
    void(WINAPI* FSOUND_Close)() = nullptr;
    FSample(WINAPI* FSOUND_Sample_Load)(int index, const char* name, unsigned mode, int offset) = nullptr;
    FSample(WINAPI* FSOUND_Sample_Alloc)(int index, int length, unsigned mode, int frequency, int volume, int pan,
                                         int priority) = nullptr;
    void(WINAPI* FSOUND_Sample_Free)(FSample sample) = nullptr;
    signed char(WINAPI* FSOUND_Sample_Lock)(FSample sample, int offset, int length, void** first, void** second,
                                            unsigned* firstLength, unsigned* secondLength) = nullptr;
    signed char(WINAPI* FSOUND_Sample_Unlock)(FSample sample, void* first, void* second, unsigned firstLength,
                                              unsigned secondLength) = nullptr;
    signed char(WINAPI* FSOUND_Sample_SetLoopPoints)(FSample sample, int start, int end) = nullptr;
    unsigned(WINAPI* FSOUND_Sample_GetLength)(FSample sample) = nullptr;
    signed char(WINAPI* FSOUND_Sample_GetDefaults)(FSample sample, int* frequency, int* volume, int* pan,
                                                   int* priority) = nullptr;
    unsigned(WINAPI* FSOUND_Sample_GetMode)(FSample sample) = nullptr;
    int(WINAPI* FSOUND_PlaySound)(int channel, FSample sample) = nullptr;
    signed char(WINAPI* FSOUND_StopSound)(int channel) = nullptr;
    signed char(WINAPI* FSOUND_SetVolume)(int channel, int volume) = nullptr;
    signed char(WINAPI* FSOUND_SetPaused)(int channel, signed char paused) = nullptr;
    signed char(WINAPI* FSOUND_SetLoopMode)(int channel, unsigned mode) = nullptr;
    signed char(WINAPI* FSOUND_IsPlaying)(int channel) = nullptr;
    void*(WINAPI* FSOUND_Stream_OpenFile)(const char* name, unsigned mode, int length) = nullptr;
    signed char(WINAPI* FSOUND_Stream_Close)(void* stream) = nullptr;
    int(WINAPI* FSOUND_Stream_Play)(int channel, void* stream) = nullptr;
    FModule(WINAPI* FMUSIC_LoadSong)(const char* name) = nullptr;
    signed char(WINAPI* FMUSIC_PlaySong)(FModule module) = nullptr;
    signed char(WINAPI* FMUSIC_StopSong)(FModule module) = nullptr;
    signed char(WINAPI* FMUSIC_SetLooping)(FModule module, signed char looping) = nullptr;
    signed char(WINAPI* FMUSIC_SetOrder)(FModule module, int order) = nullptr;
    signed char(WINAPI* FMUSIC_SetPaused)(FModule module, signed char paused) = nullptr;
    signed char(WINAPI* FMUSIC_SetMasterVolume)(FModule module, int volume) = nullptr;
    signed char(WINAPI* FMUSIC_IsPlaying)(FModule module) = nullptr;
};

// Mode bits of a library sample.
const unsigned kFmodMode8Bits = 0x08;
const unsigned kFmodModeMono = 0x20;

// Counts one more user and returns the library (loading it for the first).
FmodLibrary* AcquireFmodLibrary();
// Counts one user less; the last one unloads the library.
void ReleaseFmodLibrary();

}  // namespace Kite
