// The sound manager's loaders: the cache, WAV, Ogg Vorbis and AU files into
// DirectSound buffers, and the cache writer.
#include <cstdio>
#include <cstring>

#include "core/Common.h"
#include "sound/AuFile.h"
#include "sound/DSoundManager.h"
#include "sound/FmodLibrary.h"
#include "sound/OggFile.h"
#include "sound/PcmSound.h"
#include "sound/WavFile.h"

namespace Kite {

// The length test comes first, so reading name[1] stays within the string. Folders inside the name
// are kept: "sounds\hit" gives "cached\sounds\hit.wav".
std::string DSoundManager::CachePath(const std::string& name)
{
    if (name.size() <= 2 || name[0] == '\\' || name[0] == '/' || name[1] == ':')
        return std::string();
    return "cached\\" + name + ".wav";
}

// Tries the candidates in a fixed order and stops at the first that loads. The id is emptied
// before the check for a device, so even a silent manager drops what the id held, and a name found
// nowhere leaves the id empty.
bool DSoundManager::LoadSound(unsigned int id, const std::string& fileName)
{
    if (id >= kMaxSoundId)
        return false;
    ReleaseSound(id);
    if (!mDirectSound)
        return true;

    const std::string cachePath = CachePath(fileName);
    if (!cachePath.empty()) {
        if (ReadWavFile(id, cachePath))
            return true;
        // A cache miss makes the cache folder now, because the fopen in WriteCacheWav creates a
        // file but not the folder it lies in.
        MkDir(GetFileDir(cachePath));
    }
    // A sound that comes as a WAV returns here and is not copied into the cache; only the decoded
    // formats below are.
    if (ReadWavFile(id, fileName + ".wav"))
        return true;
    static const char* const kDecoded[] = {".mp3", ".ogg", ".au"};
    for (const char* extension : kDecoded) {
        const std::string source = fileName + extension;
        bool loaded;
        if (std::strcmp(extension, ".mp3") == 0)
            loaded = mFmodMode && LoadMp3File(id, source);
        else if (std::strcmp(extension, ".ogg") == 0)
            loaded = LoadOggFile(id, source);
        else
            loaded = LoadAuFile(id, source);
        if (loaded) {
            // The result is ignored on purpose: the sound is already in its buffer, so a failed
            // cache write only means decoding again at the next load. The source goes in with its
            // extension, so the recorded time is that of the file really decoded.
            WriteCacheWav(id, cachePath, source);
            return true;
        }
    }
    return false;
}

// The shared last step of the loaders. The size is recorded before the buffer exists and
// ReleaseSound does not reset it, so a nonzero mSizes entry does not prove that an id is loaded;
// only mBuffers does.
bool DSoundManager::StorePcm(unsigned int id, const PcmSound& sound)
{
    ReleaseSound(id);
    mSizes[id] = uint32_t(sound.data.size());

    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = WORD(sound.channels);
    format.nSamplesPerSec = DWORD(sound.rate);
    // A frame of 16-bit stereo takes 4 bytes, so at 44100 frames per second the average below is
    // 176400 bytes.
    format.nBlockAlign = WORD(sound.BlockAlign());
    format.nAvgBytesPerSec = DWORD(sound.BlockAlign()) * DWORD(sound.rate);
    format.wBitsPerSample = WORD(sound.bits);
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof(desc);
    // The control flags matter to the channels too: DirectSound refuses a volume, pan or frequency
    // change on a buffer created without the matching flag, and the duplicates take over these
    // capabilities.
    desc.dwFlags = 0x80EA;  // static, software, frequency, pan, volume, global focus
    desc.dwBufferBytes = DWORD(sound.data.size());
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* buffer = nullptr;
    if (!mDirectSound || FAILED(mDirectSound->CreateSoundBuffer(&desc, &buffer, nullptr)) || !buffer)
        return false;

    void* first = nullptr;
    void* second = nullptr;
    DWORD firstSize = 0;
    DWORD secondSize = 0;
    bool ok = SUCCEEDED(buffer->Lock(0, desc.dwBufferBytes, &first, &firstSize, &second, &secondSize, 0));
    if (ok) {
        // Lock may hand the range back in two pieces. Both copies together read exactly
        // data.size() bytes only if the pieces add up to the whole buffer, so that is checked
        // first.
        ok = firstSize + secondSize == desc.dwBufferBytes;
        if (ok) {
            std::memcpy(first, sound.data.data(), firstSize);
            if (second)
                std::memcpy(second, sound.data.data() + firstSize, secondSize);
        }
        // Unlock stands left of the && so that it runs even when the size check failed.
        ok = SUCCEEDED(buffer->Unlock(first, firstSize, second, secondSize)) && ok;
    }
    if (!ok) {
        // The buffer is not in mBuffers yet, so ReleaseSound could not free it and it must be
        // released here.
        buffer->Release();
        return false;
    }
    mBuffers[id] = buffer;
    return true;
}

bool DSoundManager::ReadWavFile(unsigned int id, const std::string& path)
{
    if (id >= kMaxSoundId)
        return false;
    PcmSound sound;
    // Gives the WAV reader a way to ask for a source file's write time. GetFileWriteTime sets 0
    // when it fails, so its result needs no check here.
    const FileTimeLookup sourceTime = [](const std::string& source) {
        uint64_t time = 0;
        GetFileWriteTime(source, time);
        return time;
    };
    // The leading :: picks the free function; the plain name would find this member instead.
    if (::Kite::ReadWavFile(path, sourceTime, sound) != WavStatus::Ok) {
        ReleaseSound(id);
        return false;
    }
    return StorePcm(id, sound);
}

// Decodes into memory first and touches the id only afterwards: StorePcm replaces the old buffer
// on success, and the failure branch empties the id itself.
bool DSoundManager::LoadOggFile(unsigned int id, const std::string& path)
{
    PcmSound sound;
    if (id >= kMaxSoundId)
        return false;
    if (!DecodeOggFile(path, sound)) {
        ReleaseSound(id);
        return false;
    }
    return StorePcm(id, sound);
}

bool DSoundManager::LoadAuFile(unsigned int id, const std::string& path)
{
    PcmSound sound;
    if (id >= kMaxSoundId)
        return false;
    if (!DecodeAuFile(path, sound)) {
        ReleaseSound(id);
        return false;
    }
    return StorePcm(id, sound);
}

// Lets FMOD decode the file into a sample of its own, copies the PCM out and frees the sample
// before StorePcm builds the DirectSound buffer. The library therefore holds nothing of the sound
// once this returns.
bool DSoundManager::LoadMp3File(unsigned int id, const std::string& path)
{
    if (!mFmod || id >= kMaxSoundId)
        return false;
    ReleaseSound(id);
    FmodLibrary::FSample sample = mFmod->FSOUND_Sample_Load(-1, path.c_str(), 0, 0);
    if (!sample)
        return false;
    const unsigned mode = mFmod->FSOUND_Sample_GetMode(sample);
    int frequency = 0;
    mFmod->FSOUND_Sample_GetDefaults(sample, &frequency, nullptr, nullptr, nullptr);
    PcmSound sound;
    sound.channels = (mode & kFmodModeMono) ? 1 : 2;
    sound.bits = (mode & kFmodMode8Bits) ? 8 : 16;
    sound.rate = frequency;
    // The length counts frames, so one second of 16-bit stereo at 44100 gives 44100 × 4 = 176400
    // bytes. The product is taken in 64 bits so that it cannot wrap before the limit test below.
    const uint64_t size = uint64_t(mFmod->FSOUND_Sample_GetLength(sample)) * uint64_t(sound.BlockAlign());
    bool ok = size > 0 && size <= kMaxPcmBytes;
    if (ok) {
        sound.data.assign(size_t(size), 0);
        void* first = nullptr;
        void* second = nullptr;
        unsigned firstLength = 0, secondLength = 0;
        if (mFmod->FSOUND_Sample_Lock(sample, 0, int(size), &first, &second, &firstLength, &secondLength)) {
            std::memcpy(sound.data.data(), first, firstLength < size ? firstLength : size_t(size));
            mFmod->FSOUND_Sample_Unlock(sample, first, second, firstLength, secondLength);
        }
    }
    mFmod->FSOUND_Sample_Free(sample);
    return ok && StorePcm(id, sound);
}

bool DSoundManager::GetFileWriteTime(const std::string& path, uint64_t& fileTime)
{
    fileTime = 0;
    // Share mode 0 asks for exclusive access, so a file that another handle holds open counts as
    // one that cannot be opened.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    FILETIME written = {};
    const bool ok = GetFileTime(file, nullptr, nullptr, &written) != 0;
    CloseHandle(file);
    if (ok)
        fileTime = uint64_t(written.dwHighDateTime) << 32 | written.dwLowDateTime;
    return ok;
}

// Reads the PCM back out of the DirectSound buffer, since the loaders drop their decoded copy once
// it is stored. After the lock succeeds, each way out has to unlock the buffer again.
bool DSoundManager::WriteCacheWav(unsigned int id, const std::string& cachePath, const std::string& sourcePath)
{
    if (cachePath.empty() || id >= kMaxSoundId || !mBuffers[id])
        return false;
    IDirectSoundBuffer* buffer = mBuffers[id];
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstSize = 0;
    DWORD secondSize = 0;
    // Locking before opening the file means that a failed lock leaves no empty cache file behind.
    if (FAILED(buffer->Lock(0, mSizes[id], &first, &firstSize, &second, &secondSize, 0)))
        return false;
    FILE* file = std::fopen(cachePath.c_str(), "wb");
    if (!file) {
        buffer->Unlock(first, firstSize, second, secondSize);
        return false;
    }
    WAVEFORMATEX format = {};
    DWORD formatSize = 0;
    buffer->GetFormat(nullptr, 0, &formatSize);
    buffer->GetFormat(&format, sizeof(format), nullptr);
    uint64_t sourceTime = 0;
    GetFileWriteTime(sourcePath, sourceTime);

    // Joins the one or two locked pieces into a single run, which BuildCacheWav takes as one
    // pointer and length.
    std::vector<uint8_t> pcm(static_cast<uint8_t*>(first), static_cast<uint8_t*>(first) + firstSize);
    if (second)
        pcm.insert(pcm.end(), static_cast<uint8_t*>(second), static_cast<uint8_t*>(second) + secondSize);
    const std::vector<uint8_t> image =
        BuildCacheWav(format.nChannels, int(format.nSamplesPerSec), format.wBitsPerSample, sourcePath, sourceTime,
                      pcm.data(), pcm.size());
    // The three results are kept apart so that a short write still closes the file and unlocks the
    // buffer. fclose counts too, because buffered bytes may reach the disk only then.
    const bool written = std::fwrite(image.data(), 1, image.size(), file) == image.size();
    const bool closed = std::fclose(file) == 0;
    const bool unlocked = SUCCEEDED(buffer->Unlock(first, firstSize, second, secondSize));
    return unlocked && written && closed;
}

}  // namespace Kite
