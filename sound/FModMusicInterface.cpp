/*
 * Plays music tracks through the FMOD library, each either a module or a sample. The loaders enter
 * a track in the table of the base class under its number, and the playback calls look it up there
 * while holding the table. From then on info.module decides the path: a module is driven through
 * its own handle, a sample through the FMOD channel that has the track's number. Volume reaches
 * the library through ApplyTrackVolume on both paths. Long samples are converted to WAV once and
 * loaded from that copy afterwards.
 */
#include "sound/FModMusicInterface.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "sound/WavFile.h"

namespace Kite {

namespace {

struct SampleFormat
{
    int channels, bits, rate;
    unsigned length;  // in frames
    // Bytes per frame: 2 channels of 16 bits give 2 × 16 / 8 = 4.
    int BlockAlign() const { return channels * bits / 8; }
};

// The mode word flags mono and 8-bit, so a sample with neither flag counts as 16-bit stereo. Only
// the rate is wanted from the defaults, hence the null pointers for the rest.
SampleFormat FormatOf(FmodLibrary* lib, FmodLibrary::FSample sample)
{
    const unsigned mode = lib->FSOUND_Sample_GetMode(sample);
    int frequency = 0;
    lib->FSOUND_Sample_GetDefaults(sample, &frequency, nullptr, nullptr, nullptr);
    SampleFormat format;
    format.channels = (mode & kFmodModeMono) ? 1 : 2;
    format.bits = (mode & kFmodMode8Bits) ? 8 : 16;
    format.rate = frequency;
    format.length = lib->FSOUND_Sample_GetLength(sample);
    return format;
}

}  // namespace

FModMusicInterface::FModMusicInterface(HWND) : mLib(AcquireFmodLibrary())
{}

FModMusicInterface::~FModMusicInterface()
{
    ReleaseFmodLibrary();
    const auto hold = HoldTable();
    mTracks.clear();
}

// With the scale at 100, a global volume of 0.5 and a track volume of 0.5 give 25; fractions are
// cut off.
void FModMusicInterface::ApplyTrackVolume(int songId, const FModMusicInfo& info)
{
    if (info.module)
        mLib->FMUSIC_SetMasterVolume(info.module, int(mModuleVolumeScale * mGlobalVolume * info.volume));
    else
        mLib->FSOUND_SetVolume(songId, int(mSampleVolumeScale * mGlobalVolume * info.volume));
}

// The order matters: FSOUND_PlaySound puts the sample's defaults on the channel, so a loop mode
// set earlier would be lost. The same goes for the volume, which callers apply after this returns.
void FModMusicInterface::StartSample(int songId, const FModMusicInfo& info)
{
    mLib->FSOUND_PlaySound(songId, info.sample);
    mLib->FSOUND_SetLoopMode(songId, info.looping ? 2 : 1);
}

void FModMusicInterface::StopTrack(int songId, const FModMusicInfo& info)
{
    if (info.module)
        mLib->FMUSIC_StopSong(info.module);
    else
        mLib->FSOUND_StopSound(songId);
}

bool FModMusicInterface::LoadMusic(int songId, const std::string& fileName)
{
    FmodLibrary::FModule module = mLib->FMUSIC_LoadSong(fileName.c_str());
    if (!module)
        return false;
    FModMusicInfo info;
    // A non-null module is what marks the track as a module everywhere else; the sample handle
    // stays null.
    info.module = module;
    AddTrack(songId, info);
    return true;
}

// The separator stays with the folder: "music\boss" becomes "music\cached_boss.wav", and a bare
// "boss" becomes "cached_boss.wav".
std::string FModMusicInterface::CachedSamplePath(const std::string& name)
{
    const size_t separator = name.find_last_of("\\/");
    const std::string folder = separator == std::string::npos ? std::string() : name.substr(0, separator + 1);
    const std::string file = separator == std::string::npos ? name : name.substr(separator + 1);
    return folder + "cached_" + file + ".wav";
}

FmodLibrary::FSample FModMusicInterface::ConvertSample(const std::string& name)
{
    const std::string converted = CachedSamplePath(name);
    if (FmodLibrary::FSample cached = mLib->FSOUND_Sample_Load(-1, converted.c_str(), 0, 0))
        return cached;
    FmodLibrary::FSample sample = mLib->FSOUND_Sample_Load(-1, (name + ".ogg").c_str(), 0, 0);
    if (!sample)
        return nullptr;

    const SampleFormat format = FormatOf(mLib, sample);
    // The lock and the WAV header both count bytes, while length counts frames: 1000 frames of
    // 16-bit stereo make 4000.
    const unsigned size = format.length * unsigned(format.BlockAlign());
    void* first = nullptr;
    void* second = nullptr;
    unsigned firstLength = 0, secondLength = 0;
    if (mLib->FSOUND_Sample_Lock(sample, 0, int(size), &first, &second, &firstLength, &secondLength)) {
        // The header announces size bytes of PCM, and the one or two locked pieces follow it in
        // order.
        const std::vector<uint8_t> header = BuildPlainWavHeader(format.channels, format.rate, format.bits, size);
        if (FILE* file = std::fopen(converted.c_str(), "wb")) {
            std::fwrite(header.data(), 1, header.size(), file);
            if (first && firstLength)
                std::fwrite(first, 1, firstLength, file);
            if (second && secondLength)
                std::fwrite(second, 1, secondLength, file);
            std::fclose(file);
        }
        mLib->FSOUND_Sample_Unlock(sample, first, second, firstLength, secondLength);
    }
    return sample;
}

bool FModMusicInterface::LoadSample(int songId, const std::string& fileName, bool looping)
{
    FmodLibrary::FSample sample = ConvertSample(fileName);
    if (!sample)
        return false;
    FModMusicInfo info;
    info.sample = sample;
    info.looping = looping;
    AddTrack(songId, info);
    return true;
}

// Copies both parts, end to end, into one new sample and registers only that. The parts are freed
// on every path, so no caller has to release them.
bool FModMusicInterface::LoadSampleLooped(int songId, const std::string& introName, const std::string& loopName,
                                          bool looping)
{
    FmodLibrary::FSample intro = ConvertSample(introName);
    FmodLibrary::FSample loop = ConvertSample(loopName);
    if (!intro || !loop) {
        // A part that loaded alone is of no use.
        if (intro)
            mLib->FSOUND_Sample_Free(intro);
        if (loop)
            mLib->FSOUND_Sample_Free(loop);
        return false;
    }
    const SampleFormat introFormat = FormatOf(mLib, intro);
    const SampleFormat loopFormat = FormatOf(mLib, loop);
    const unsigned introMode = mLib->FSOUND_Sample_GetMode(intro);
    const unsigned loopMode = mLib->FSOUND_Sample_GetMode(loop);
    FmodLibrary::FSample joined = nullptr;
    // The PCM is joined byte for byte without conversion, so rate and mode have to agree;
    // otherwise joined stays null and the load fails below.
    if (introFormat.rate == loopFormat.rate && introMode == loopMode) {
        const int b = introFormat.BlockAlign();
        const unsigned frames = introFormat.length + loopFormat.length;
        // Bit 2 in the mode turns on normal looping for the new sample; 255 and 128 are full
        // volume and centre pan.
        joined = mLib->FSOUND_Sample_Alloc(-1, int(frames), introMode | 2, introFormat.rate, 255, 128, 0);
        void* out = nullptr;
        void* out2 = nullptr;
        unsigned outLength = 0, out2Length = 0;
        if (joined && mLib->FSOUND_Sample_Lock(joined, 0, int(frames * b), &out, &out2, &outLength, &out2Length)) {
            const struct
            {
                FmodLibrary::FSample sample;
                unsigned bytes;
                // Offset in bytes within the joined sample. With a 1000-frame intro and a
                // 3000-frame loop in 16-bit stereo, the intro fills bytes 0 to 3999 and the loop's
                // 12000 bytes start at 4000.
                unsigned at;
            } parts[] = {{intro, introFormat.length * b, 0}, {loop, loopFormat.length * b, introFormat.length * b}};
            for (const auto& part : parts) {
                void* in = nullptr;
                void* in2 = nullptr;
                unsigned inLength = 0, in2Length = 0;
                if (mLib->FSOUND_Sample_Lock(part.sample, 0, int(part.bytes), &in, &in2, &inLength, &in2Length)) {
                    // Keeps the copy inside the locked region of the joined sample; a part that
                    // would run past its end is left out.
                    if (part.at + inLength <= outLength)
                        std::memcpy(static_cast<uint8_t*>(out) + part.at, in, inLength);
                    mLib->FSOUND_Sample_Unlock(part.sample, in, in2, inLength, in2Length);
                }
            }
            mLib->FSOUND_Sample_Unlock(joined, out, out2, outLength, out2Length);
        }
    }
    // The joined sample has its own copy of the data by now, so both parts can go, whether or not
    // joining worked.
    mLib->FSOUND_Sample_Free(intro);
    mLib->FSOUND_Sample_Free(loop);
    if (!joined)
        return false;  // parts of different rate or form are not joined
    mLib->FSOUND_Sample_SetLoopPoints(joined, int(introFormat.length), int(loopFormat.length));
    FModMusicInfo info;
    info.sample = joined;
    info.looping = looping;
    AddTrack(songId, info);
    return true;
}

// Starts the track afresh at the volume StartAtMaximum sets. A sample ignores offset and noLoop
// and follows the looping flag given when it was loaded.
void FModMusicInterface::PlayMusic(int songId, int offset, bool noLoop)
{
    const auto hold = HoldTable();
    FModMusicInfo* info = Find(songId);
    if (!info)
        return;
    info->StartAtMaximum();
    if (info->module) {
        ApplyTrackVolume(songId, *info);
        mLib->FMUSIC_SetLooping(info->module, noLoop ? 1 : 2);
        mLib->FMUSIC_PlaySong(info->module);
        // Comes after FMUSIC_PlaySong because that call starts the song from its beginning and
        // would undo an earlier jump.
        mLib->FMUSIC_SetOrder(info->module, offset);
    } else {
        StartSample(songId, *info);
        // Applied after StartSample, since starting the sample resets the channel's volume.
        ApplyTrackVolume(songId, *info);
    }
}

void FModMusicInterface::PauseMusic(int songId)
{
    const auto hold = HoldTable();
    if (FModMusicInfo* info = Find(songId)) {
        if (info->module)
            mLib->FMUSIC_SetPaused(info->module, 1);
        else
            mLib->FSOUND_SetPaused(songId, 1);
    }
}

void FModMusicInterface::ResumeMusic(int songId)
{
    const auto hold = HoldTable();
    if (FModMusicInfo* info = Find(songId)) {
        if (info->module)
            mLib->FMUSIC_SetPaused(info->module, 0);
        else
            mLib->FSOUND_SetPaused(songId, 0);
    }
}

// Unlike PlayMusic, this leaves the track's present volume alone and only sets the step, so a fade
// begins from wherever the volume stands. A track that is already playing is not restarted, which
// lets a fade-out be turned round without a jump in the music.
void FModMusicInterface::FadeIn(int songId, int offset, double speed, bool noLoop)
{
    const auto hold = HoldTable();
    FModMusicInfo* info = Find(songId);
    if (!info)
        return;
    info->fadeDelta = speed;
    if (info->module) {
        ApplyTrackVolume(songId, *info);
        mLib->FMUSIC_SetLooping(info->module, noLoop ? 1 : 2);
        if (!mLib->FMUSIC_IsPlaying(info->module))
            mLib->FMUSIC_PlaySong(info->module);
        // An offset of -1 keeps the current position; any other value jumps there even if the
        // module was already playing.
        if (offset != -1)
            mLib->FMUSIC_SetOrder(info->module, offset);
    } else {
        if (!mLib->FSOUND_IsPlaying(songId))
            StartSample(songId, *info);
        ApplyTrackVolume(songId, *info);
    }
}

bool FModMusicInterface::IsPlaying(int songId)
{
    const auto hold = HoldTable();
    FModMusicInfo* info = Find(songId);
    if (!info)
        return false;
    // A sample track is asked about its own channel; its song handle is empty.
    if (!info->module)
        return mLib->FSOUND_IsPlaying(songId) != 0;
    return mLib->FMUSIC_IsPlaying(info->module) != 0;
}

// Reaches tracks that are not playing as well. Those started later get the new value anyway,
// because PlayMusic and FadeIn apply the volume themselves.
void FModMusicInterface::SetVolume(double volume)
{
    const auto hold = HoldTable();
    mGlobalVolume = volume;
    for (auto& track : mTracks)
        ApplyTrackVolume(track.first, track.second);
}

}  // namespace Kite
