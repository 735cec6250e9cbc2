/*
 * Plays songs by id through bass.dll, keeping for each a stream or module handle together with its
 * volume and fade state. LoadMusic picks the kind of handle from the file extension, and the later
 * calls look the song up and pass its handle to the library. Methods that look up or walk the
 * tracks hold the table for the whole operation, because they use entries inside it. Calls whose
 * arguments differ between 1.x and 2.x are cast according to version2.
 */
#include "sound/BassMusicInterface.h"

#include "core/Common.h"
#include "sound/BassLibrary.h"
#include "sound/MasterVolume.h"

namespace Kite {

BassMusicInterface::BassMusicInterface(HWND window) : mLib(AcquireBassLibrary())
{
    // Starting the library may move the system volume: put it back after, when it could be read.
    double masterVolume = 0;
    // The volume has to be read before BASS_Init, which is the call that may change it.
    const bool haveMaster = ReadMasterVolume(masterVolume);
    if (mLib->version2) {
        // The slot is untyped because 2.x takes one argument more. The cast must match the loaded
        // version, since a WINAPI function on 32-bit Windows removes its own arguments from the
        // stack.
        reinterpret_cast<BassLibrary::InitV2>(mLib->BASS_Init)(1, 44100, 0, window, nullptr);
        mLib->BASS_SetConfig(0, 2000);
    } else {
        reinterpret_cast<BassLibrary::InitV1>(mLib->BASS_Init)(-1, 44100, 0, window);
    }
    if (haveMaster)
        WriteMasterVolume(masterVolume);
    mLib->BASS_Start();
    mVolumeScaleV1 = 40;
}

// The library is stopped and freed while its function pointers are still valid, as the release may
// unload the module. BASS_Free gives up the library's remaining streams and modules, so the tracks
// are just dropped from the table.
BassMusicInterface::~BassMusicInterface()
{
    mLib->BASS_Stop();
    mLib->BASS_Free();
    ReleaseBassLibrary();
    const auto hold = HoldTable();
    mTracks.clear();
}

bool BassMusicInterface::IsVersion2() const
{
    return mLib->version2;
}

void BassMusicInterface::ApplyTrackVolume(int, const BassMusicInfo& info)
{
    // The fraction becomes a whole percentage, rounded down: 0.567 is sent as 56. The values -1
    // and -101 leave frequency and pan unchanged.
    mLib->BASS_ChannelSetAttributes(info.Handle(), -1, int(info.volume * 100), -101);
}

void BassMusicInterface::StopTrack(int, const BassMusicInfo& info)
{
    mLib->BASS_ChannelStop(info.Handle());
}

bool BassMusicInterface::LoadMusic(int songId, const std::string& fileName)
{
    // Only the text after the last dot counts: "Theme.OGG" gives "ogg" and is opened as a stream.
    // A name without a dot gives an empty extension and is tried as a module.
    const size_t dot = fileName.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : Lower(fileName.substr(dot + 1));
    BassMusicInfo info;
    if (extension == "wav" || extension == "ogg" || extension == "mp3") {
        info.streamHandle = mLib->BASS_StreamCreateFile(FALSE, fileName.c_str(), 0, 0, 0);
        // A failed open returns before AddTrack, so the table gains no entry with a zero handle.
        if (!info.streamHandle)
            return false;
    } else {
        if (mLib->version2)
            info.moduleHandle = reinterpret_cast<BassLibrary::MusicLoadV2>(mLib->BASS_MusicLoad)(
                FALSE, fileName.c_str(), 0, 0, 0x204, 0);
        else
            info.moduleHandle =
                reinterpret_cast<BassLibrary::MusicLoadV1>(mLib->BASS_MusicLoad)(FALSE, fileName.c_str(), 0, 0, 4);
        if (!info.moduleHandle)
            return false;
    }
    // The file is opened before the table is held: the main thread plays on meanwhile.
    AddTrack(songId, info);  // a track already loaded keeps its first file
    return true;
}

void BassMusicInterface::Start(const BassMusicInfo& info, int offset, bool noLoop, bool fadeIn)
{
    // The value 4 is the library's loop flag, so a song repeats unless noLoop is set.
    const DWORD flags = noLoop ? 0 : 4;
    if (info.moduleHandle) {
        // A fade-in with offset -1 lets a module go on from where it stands, so the plain play
        // call is used, which takes no position.
        if (fadeIn && offset == -1)
            mLib->BASS_MusicPlay(info.moduleHandle);
        else if (mLib->version2)
            reinterpret_cast<BassLibrary::MusicPlayExV2>(mLib->BASS_MusicPlayEx)(info.moduleHandle, DWORD(offset),
                                                                                 flags | 0x200);
        else
            reinterpret_cast<BassLibrary::MusicPlayExV1>(mLib->BASS_MusicPlayEx)(info.moduleHandle, DWORD(offset),
                                                                                 int(flags), TRUE);
    } else {
        // For a stream the offset is no position but a choice: -1 continues from the current
        // place, and any other value restarts from the beginning.
        mLib->BASS_StreamPlay(info.streamHandle, offset != -1 ? TRUE : FALSE, flags);
    }
}

void BassMusicInterface::PlayMusic(int songId, int offset, bool noLoop)
{
    const auto hold = HoldTable();
    BassMusicInfo* info = Find(songId);
    if (!info)
        return;
    // The volume is reset and sent before playback starts, so no sound is heard at a level left
    // over from an earlier fade.
    info->StartAtMaximum();
    ApplyTrackVolume(songId, *info);
    mLib->BASS_ChannelStop(info->Handle());
    Start(*info, offset, noLoop, false);
}

void BassMusicInterface::PauseMusic(int songId)
{
    const auto hold = HoldTable();
    if (BassMusicInfo* info = Find(songId))
        mLib->BASS_ChannelPause(info->Handle());
}

void BassMusicInterface::ResumeMusic(int songId)
{
    const auto hold = HoldTable();
    if (BassMusicInfo* info = Find(songId))
        mLib->BASS_ChannelResume(info->Handle());
}

void BassMusicInterface::PauseAllMusic()
{
    const auto hold = HoldTable();
    for (auto& track : mTracks)
        mLib->BASS_ChannelPause(track.second.Handle());
}

void BassMusicInterface::ResumeAllMusic()
{
    const auto hold = HoldTable();
    for (auto& track : mTracks)
        mLib->BASS_ChannelResume(track.second.Handle());
}

// LoadMusic sets just one of the two handles, so a zero streamHandle means the track is a module.
void BassMusicInterface::Free(const BassMusicInfo& info)
{
    if (info.streamHandle)
        mLib->BASS_StreamFree(info.streamHandle);
    else
        mLib->BASS_MusicFree(info.moduleHandle);
}

void BassMusicInterface::UnloadMusic(int songId)
{
    const auto hold = HoldTable();
    if (!Find(songId))
        return;
    StopMusic(songId);
    // The track is looked up again after StopMusic rather than trusting an earlier pointer across
    // that call. Its handle must be freed before the erase, which discards the only record of it.
    if (BassMusicInfo* info = Find(songId)) {
        Free(*info);
        mTracks.erase(songId);
    }
}

void BassMusicInterface::UnloadAllMusic()
{
    const auto hold = HoldTable();
    StopAllMusic();
    // The handles are freed while the entries still exist; clearing the table does not free them.
    for (auto& track : mTracks)
        Free(track.second);
    mTracks.clear();
}

void BassMusicInterface::FadeIn(int songId, int offset, double speed, bool noLoop)
{
    const auto hold = HoldTable();
    BassMusicInfo* info = Find(songId);
    if (!info)
        return;
    // Unlike PlayMusic, this keeps the track's current volume as the starting point of the fade.
    // The speed is stored here, and Update does the later steps.
    info->fadeDelta = speed;
    mLib->BASS_ChannelStop(info->Handle());
    ApplyTrackVolume(songId, *info);
    Start(*info, offset, noLoop, true);
}

void BassMusicInterface::SetSongMaxVolume(int songId, double maxVolume)
{
    const auto hold = HoldTable();
    if (BassMusicInfo* info = Find(songId)) {
        info->maxVolume = maxVolume;
        // Lowering the limit pulls the volume down with it: 0.8 under a new limit of 0.5 becomes
        // 0.5. Raising the limit leaves the volume where it is.
        if (info->volume > maxVolume)
            info->volume = maxVolume;
        ApplyTrackVolume(songId, *info);
    }
}

bool BassMusicInterface::IsPlaying(int songId)
{
    const auto hold = HoldTable();
    BassMusicInfo* info = Find(songId);
    // The value 1 is the library's state for a playing channel, so a paused or stalled one counts
    // as not playing.
    return info && mLib->BASS_ChannelIsActive(info->Handle()) == 1;
}

void BassMusicInterface::SetVolume(double volume)
{
    if (mLib->version2) {
        // In 2.x, 0.5 becomes 50 for both options.
        const DWORD n = DWORD(volume * 100);
        mLib->BASS_SetConfig(6, n);
        mLib->BASS_SetConfig(5, n);
    } else if (mLib->BASS_SetGlobalVolumes) {
        // In 1.x the volume is scaled to at most mVolumeScaleV1 for inputs up to 1: 0.5 gives 20,
        // used alike for music, samples and streams.
        const int n = int(mVolumeScaleV1 * volume);
        mLib->BASS_SetGlobalVolumes(n, n, n);
    }
}

void BassMusicInterface::SetMusicAmplify(int songId, double amp)
{
    const auto hold = HoldTable();
    // The factor is sent as a percentage, so 0.5 becomes 50.
    if (BassMusicInfo* info = Find(songId))
        mLib->BASS_MusicSetAmplify(info->Handle(), DWORD(amp * 100));
}

}  // namespace Kite
