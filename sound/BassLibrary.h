#pragma once
// The process's one bass.dll: loaded by the first acquirer, its entry points
// looked up by name, unloaded when the last one releases it. A missing library
// or entry point shows an error box and ends the process (exit code 0).
#include <windows.h>

namespace Kite {

struct BassLibrary
{
    using InitV2 = BOOL(WINAPI*)(int device, DWORD freq, DWORD flags, HWND window, const GUID* clsid);
    using InitV1 = BOOL(WINAPI*)(int device, DWORD freq, DWORD flags, HWND window);
    using NoArgs = BOOL(WINAPI*)();
    using SetGlobalVolumes = void(WINAPI*)(int music, int sample, int stream);
    using SetVolume = BOOL(WINAPI*)(DWORD volume);
    using SetConfig = DWORD(WINAPI*)(DWORD option, DWORD value);
    using MusicSetAmplify = BOOL(WINAPI*)(DWORD handle, DWORD amplify);
    using Channel = BOOL(WINAPI*)(DWORD handle);
    using ChannelSetAttributes = BOOL(WINAPI*)(DWORD handle, int freq, int volume, int pan);
    using ChannelIsActive = DWORD(WINAPI*)(DWORD handle);
    using MusicLoadV2 = DWORD(WINAPI*)(BOOL memory, const void* file, DWORD offset, DWORD length, DWORD flags,
                                       DWORD freq);
    using MusicLoadV1 = DWORD(WINAPI*)(BOOL memory, const void* file, DWORD offset, DWORD length, DWORD flags);
    using MusicPlay = BOOL(WINAPI*)(DWORD handle);
    using MusicPlayExV2 = BOOL(WINAPI*)(DWORD handle, DWORD position, DWORD flags);
    using MusicPlayExV1 = BOOL(WINAPI*)(DWORD handle, DWORD position, int flags, BOOL reset);
    using MusicFree = void(WINAPI*)(DWORD handle);
    using StreamCreateFile = DWORD(WINAPI*)(BOOL memory, const void* file, DWORD offset, DWORD length, DWORD flags);
    using StreamPlay = BOOL(WINAPI*)(DWORD handle, BOOL restart, DWORD flags);

    HMODULE module = nullptr;
    bool version2 = false;  // BASS_SetConfig exists: 2.x argument lists

    void* BASS_Init = nullptr;  // InitV2 or InitV1 by version2
    NoArgs BASS_Free = nullptr;
    NoArgs BASS_Stop = nullptr;
    NoArgs BASS_Start = nullptr;
    SetGlobalVolumes BASS_SetGlobalVolumes = nullptr;  // may be missing (then BASS_SetVolume exists)
    SetVolume BASS_SetVolume = nullptr;                // may be missing; never called
    SetConfig BASS_SetConfig = nullptr;                // may be missing (1.x)
    MusicSetAmplify BASS_MusicSetAmplify = nullptr;
    Channel BASS_ChannelStop = nullptr;
    Channel BASS_ChannelPause = nullptr;
    Channel BASS_ChannelResume = nullptr;
    ChannelSetAttributes BASS_ChannelSetAttributes = nullptr;
    ChannelIsActive BASS_ChannelIsActive = nullptr;
    void* BASS_MusicLoad = nullptr;  // MusicLoadV2 or MusicLoadV1
    MusicPlay BASS_MusicPlay = nullptr;
    void* BASS_MusicPlayEx = nullptr;  // MusicPlayExV2 or MusicPlayExV1
    MusicFree BASS_MusicFree = nullptr;
    StreamCreateFile BASS_StreamCreateFile = nullptr;
    Channel BASS_StreamFree = nullptr;
    StreamPlay BASS_StreamPlay = nullptr;
};

// Counts one more user and returns the library (loading it for the first).
BassLibrary* AcquireBassLibrary();
// Counts one user less; the last one unloads the library.
void ReleaseBassLibrary();

}  // namespace Kite
