/*
 * Opens the DirectSound device and runs two tables over it: loaded buffers by sound id and playing
 * channels by slot. A request for a sound finds a free slot, builds a channel on the id's buffer
 * and hands out a plain pointer that mChannels still owns, so it dangles once the slot is reset.
 * Finished channels are reclaimed only while a free slot is being looked for. A null mDirectSound
 * marks the silent state that the other methods test for.
 */
#include "sound/DSoundManager.h"

#include <cmath>

#include "sound/DSoundInstance.h"
#include "sound/FmodLibrary.h"
#include "sound/MasterVolume.h"

namespace Kite {

DSoundManager::DSoundManager(HWND window, bool fmodMode) : mFmodMode(fmodMode)
{
    for (unsigned int i = 0; i < kMaxSoundId; i++) {
        mBaseVolumes[i] = 1.0;
        mBasePans[i] = 0;
    }
    if (!window)
        return;

    mDSoundLibrary = LoadLibraryA("dsound.dll");
    using CreateFunction = HRESULT(WINAPI*)(LPCGUID, LPDIRECTSOUND*, LPUNKNOWN);
    // Looking the function up at run time lets a failed library load or a missing export end in
    // the silent state.
    auto create = mDSoundLibrary ? reinterpret_cast<CreateFunction>(
                                       reinterpret_cast<void*>(GetProcAddress(mDSoundLibrary, "DirectSoundCreate")))
                                 : nullptr;
    if (!create || FAILED(create(nullptr, &mDirectSound, nullptr)) || !mDirectSound) {
        mDirectSound = nullptr;
        if (mDSoundLibrary)
            FreeLibrary(mDSoundLibrary);
        mDSoundLibrary = nullptr;
        return;
    }

    if (mFmodMode) {
        mFmod = AcquireFmodLibrary();
        // The window and the mixing buffer size come before FSOUND_Init because FMOD accepts them
        // only while it is not yet initialised.
        mFmod->FSOUND_SetHWND(window);
        mFmod->FSOUND_SetBufferSize(200);
        mFmod->FSOUND_Init(44100, 64, 2);
    }
    // Setting the primary buffer's format needs the priority level, so the fallback to the normal
    // level returns without trying it.
    if (FAILED(mDirectSound->SetCooperativeLevel(window, DSSCL_PRIORITY))) {
        mDirectSound->SetCooperativeLevel(window, DSSCL_NORMAL);
        return;
    }
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    if (SUCCEEDED(mDirectSound->CreateSoundBuffer(&desc, &mPrimaryBuffer, nullptr)) && mPrimaryBuffer) {
        WAVEFORMATEX format = {};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 2;
        format.nSamplesPerSec = 44100;
        format.nAvgBytesPerSec = 176400;
        format.nBlockAlign = 4;
        format.wBitsPerSample = 16;
        format.cbSize = 18;
        mPrimaryBuffer->SetFormat(&format);
    }
}

// Tears down in reverse order of dependence: channels, sound buffers, primary buffer, FMOD, the
// device, and last dsound.dll, whose code the earlier Release calls still run.
DSoundManager::~DSoundManager()
{
    ReleaseChannels();
    ReleaseSounds();
    if (mPrimaryBuffer)
        mPrimaryBuffer->Release();
    mPrimaryBuffer = nullptr;
    if (mDirectSound) {
        if (mFmod)
            mFmod->FSOUND_Close();
        mDirectSound->Release();
        mDirectSound = nullptr;
        if (mFmod)
            ReleaseFmodLibrary();
        mFmod = nullptr;
    }
    if (mDSoundLibrary)
        FreeLibrary(mDSoundLibrary);
}

bool DSoundManager::Initialized()
{
    return mDirectSound != nullptr;
}

// Volume 1 gives level 10 and so 0; 0.5 gives log10(5.5) - 1 = -0.2596 and so -605; 0 gives -2333,
// which is below the cutoff and becomes -10000. Volumes under about 0.043 are thus silent. The
// negated test also catches NaN, for which log10 would give no usable number.
int DSoundManager::VolumeToDB(double volume)
{
    const double level = 9 * volume + 1;
    if (!(level > 0))
        return -10000;
    const int attenuation = int((std::log10(level) - 1) * 2333);
    return attenuation < -2000 ? -10000 : attenuation;
}

// Searches from 255 down, so automatic ids meet ids counted up from 0 as late as possible. A
// failed load returns -1 without trying another id. A silent manager stores no buffers, so there
// it returns 255 every time.
int DSoundManager::LoadSoundAuto(const std::string& fileName)
{
    for (int id = kMaxSoundId - 1; id >= 0; id--) {
        if (!mBuffers[id])
            return LoadSound(unsigned(id), fileName) ? id : -1;
    }
    return -1;
}

void DSoundManager::ReleaseSound(unsigned int id)
{
    if (id >= kMaxSoundId)
        return;
    if (mBuffers[id]) {
        mBuffers[id]->Release();
        mBuffers[id] = nullptr;
    }
}

void DSoundManager::ReleaseSounds()
{
    for (unsigned int id = 0; id < kMaxSoundId; id++)
        ReleaseSound(id);
}

void DSoundManager::ReleaseChannels()
{
    for (auto& channel : mChannels)
        channel.reset();
}

void DSoundManager::SetVolume(double volume)
{
    // Stored before the loop because the channels read it through GetVolume; handing each its own
    // volume again makes it work out its level anew.
    mVolume = volume;
    for (auto& channel : mChannels) {
        if (channel)
            channel->SetVolume(channel->GetVolume());
    }
}

bool DSoundManager::SetBaseVolume(unsigned int id, double volume)
{
    if (id >= kMaxSoundId)
        return false;
    // Copied into a channel when GetSoundInstance creates it, so channels that already exist keep
    // their old base volume. The base pan works the same way.
    mBaseVolumes[id] = volume;
    return true;
}

bool DSoundManager::SetBasePan(unsigned int id, int pan)
{
    if (id >= kMaxSoundId)
        return false;
    mBasePans[id] = pan;
    return true;
}

void DSoundManager::ReleaseFinishedChannels()
{
    for (auto& channel : mChannels) {
        if (channel && channel->IsReleased())
            channel.reset();
    }
}

int DSoundManager::FindFreeChannel()
{
    const uint32_t now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000400
    // it is 0x500, or 1280 ms, and the sweep runs.
    if (now - mLastSweep > 1000) {
        ReleaseFinishedChannels();
        mLastSweep = now;
    }
    for (int slot = 0; slot < kMaxChannels; slot++) {
        if (!mChannels[slot])
            return slot;
        if (mChannels[slot]->IsReleased()) {
            mChannels[slot].reset();
            return slot;
        }
    }
    return -1;
}

// Null means an id out of range, no free channel, or an id without a loaded sound. A silent
// manager skips the last test and gives out a channel for an id that was never loaded.
SoundInstance* DSoundManager::GetSoundInstance(unsigned int id)
{
    if (id >= kMaxSoundId)
        return nullptr;
    const int slot = FindFreeChannel();
    if (slot < 0)
        return nullptr;
    if (mDirectSound) {
        if (!mBuffers[id])
            return nullptr;
        mChannels[slot].reset(new DSoundInstance(this, mBuffers[id]));
    } else {
        mChannels[slot].reset(new DSoundInstance(this, nullptr));
    }
    DSoundInstance* channel = mChannels[slot].get();
    channel->SetBasePan(mBasePans[id]);
    channel->SetBaseVolume(mBaseVolumes[id]);
    return channel;
}

void DSoundManager::StopAllSounds()
{
    for (auto& channel : mChannels) {
        if (channel) {
            const bool autoRelease = channel->GetAutoRelease();
            channel->Stop();
            channel->SetAutoRelease(autoRelease);
        }
    }
}

double DSoundManager::GetMasterVolume()
{
    double volume;
    ReadMasterVolume(volume);
    return volume;
}

void DSoundManager::SetMasterVolume(double volume)
{
    WriteMasterVolume(volume);
}

void DSoundManager::Flush()
{}

void DSoundManager::SetCooperativeWindow(HWND window, bool)
{
    if (mDirectSound)
        mDirectSound->SetCooperativeLevel(window, DSSCL_NORMAL);
}

}  // namespace Kite
