// Our own fmod.dll: the entry points the fmod music player and the sound
// manager's FMOD mode look up, under their decorated names. Samples load from
// plain PCM WAV files and from Ogg Vorbis files (decoded whole with the integer
// Vorbis decoder), can be allocated, locked, looped and freed; channels play,
// stop, pause and loop by track number. Nothing is sent to an output: the game
// never runs in FMOD mode, and a channel's playing state follows only the calls
// made on it. Tracker modules, MP3 files and streams do not load.
//
// Built in several forms: the default one and a test form that leaves
// _FSOUND_Sample_Lock@28 out (FMOD_STANDIN_NO_SAMPLE_LOCK). Test forms built
// with FMOD_STANDIN_CALL_LOG also note every call (up to 1 MB of text) and
// export FSOUND_StandInCallLog to read the notes; the form the game ships keeps
// no log and has no such export.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <ivorbisfile.h>

#include "core/ByteOrder.h"
#include "sound/StandInCallLog.h"

// Each entry point is declared exported under the decorated name the player
// looks up, then defined.
#define FMOD_API extern "C" __declspec(dllexport)

namespace {

// BlockAlign tests only the 8-bit and mono bits. The loaders set one size bit and one channel bit,
// so that FSOUND_Sample_GetMode can report both.
const unsigned kMode8Bits = 0x08;
const unsigned kMode16Bits = 0x10;
const unsigned kModeMono = 0x20;
const unsigned kModeStereo = 0x40;

// One sound's PCM and its format. The address of a Sample is the handle callers hold, so it must
// not move while it is in gSamples.
struct Sample
{
    std::vector<unsigned char> data;
    unsigned mode = kMode16Bits | kModeStereo;
    int frequency = 44100;
    unsigned length = 0;  // in sample frames
    unsigned loopStart = 0, loopEnd = 0;
    // Bytes per frame. Whatever is not marked mono counts as stereo and whatever is not marked
    // 8-bit as 16-bit: mode 0 gives 4, mono with 8 bits gives 1.
    int BlockAlign() const { return ((mode & kModeMono) ? 1 : 2) * ((mode & kMode8Bits) ? 1 : 2); }
};

// What the calls have made of one track number. The sample pointer is borrowed from gSamples, so
// freeing a sample must also reset the channels that use it.
struct Channel
{
    Sample* sample = nullptr;
    bool playing = false;
    bool paused = false;
    int loopMode = 1;
    int volume = 255;
};

// Guards both tables and, in the logging form, the note text. It is not recursive and Log takes it
// too, so each function calls Log before it takes the lock itself.
std::mutex gLock;
// Owns the samples: a pointer in here is live, and FSOUND_Sample_Free and FSOUND_Close delete what
// they take out.
std::set<Sample*> gSamples;
// Keyed by the caller's track number. Entries appear on first play or first setting and stay until
// FSOUND_Close.
std::map<int, Channel> gChannels;
#ifdef FMOD_STANDIN_CALL_LOG
StandIn::CallLog gLog(gLock);  // the calls made, one a line, for tests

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

// Appends to bytes, so the caller passes an empty vector. An empty file counts as read and leaves
// no bytes; the loaders then turn it down.
bool ReadFileBytes(const char* name, std::vector<unsigned char>& bytes)
{
    FILE* f = std::fopen(name, "rb");
    if (!f)
        return false;
    unsigned char block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof(block), f)) > 0)
        bytes.insert(bytes.end(), block, block + got);
    std::fclose(f);
    return true;
}

// A plain PCM WAV file (8 or 16 bits, mono or stereo).
Sample* LoadWav(const std::vector<unsigned char>& b)
{
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return nullptr;
    // These hold when no "fmt " chunk comes before the data, the same defaults as the sound
    // reader's.
    int channels = 1, bits = 16, rate = 22050;
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        const uint32_t size = Kite::GetLE32(&b[pos + 4]);
        const size_t body = pos + 8;
        // The 16 bytes must be there before the fields are read, as the last one, bits, ends at
        // offset 16.
        if (std::memcmp(&b[pos], "fmt ", 4) == 0 && body + 16 <= b.size()) {
            if (Kite::GetLE16(&b[body]) != 1)
                return nullptr;
            channels = Kite::GetLE16(&b[body + 2]);
            rate = int(Kite::GetLE32(&b[body + 4]));
            bits = Kite::GetLE16(&b[body + 14]);
        } else if (std::memcmp(&b[pos], "data", 4) == 0) {
            // The format is checked here and not at "fmt ", so the defaults pass the same test.
            // Only the four layouts that BlockAlign can tell apart get through.
            if (size > b.size() - body || (channels != 1 && channels != 2) || (bits != 8 && bits != 16))
                return nullptr;
            Sample* sample = new Sample;
            sample->mode = (channels == 1 ? kModeMono : kModeStereo) | (bits == 8 ? kMode8Bits : kMode16Bits);
            sample->frequency = rate;
            sample->data.assign(b.begin() + body, b.begin() + body + size);
            // Whole frames only: 1000 bytes of 16-bit stereo are 250 frames, and 1003 bytes are
            // 250 too, though data keeps the odd bytes.
            sample->length = unsigned(size / sample->BlockAlign());
            return sample;
        }
        // Checked before the step, so that body + size cannot wrap round or leave the file.
        if (size > b.size() - body)
            break;
        pos = body + size;
    }
    return nullptr;
}

// Decodes the whole file into one buffer sized from the stream's stated length. It hands back a
// sample only when that buffer is filled to the last byte; the caller then owns it.
Sample* LoadOgg(const char* name)
{
    FILE* file = std::fopen(name, "rb");
    if (!file)
        return nullptr;
    OggVorbis_File vf;
    if (ov_open(file, &vf, nullptr, 0) < 0) {
        // After a failed ov_open the file is still ours to close. Once it succeeds the file
        // belongs to vf, and ov_clear closes it on every later way out.
        std::fclose(file);
        return nullptr;
    }
    const vorbis_info* info = ov_info(&vf, -1);
    const ogg_int64_t frames = ov_pcm_total(&vf, -1);
    // ov_pcm_total gives a negative code on failure, which the frames test catches along with
    // empty streams. The cap of 67,108,864 frames keeps the buffer at 268,435,456 bytes for 16-bit
    // stereo, which fits 32-bit sizes.
    if (!info || info->channels < 1 || info->channels > 2 || frames <= 0 || frames > (1 << 26)) {
        ov_clear(&vf);
        return nullptr;
    }
    std::unique_ptr<Sample> sample(new Sample);
    sample->mode = kMode16Bits | (info->channels == 1 ? kModeMono : kModeStereo);
    sample->frequency = int(info->rate);
    sample->length = unsigned(frames);
    sample->data.resize(size_t(frames) * sample->BlockAlign());
    size_t filled = 0;
    int section = 0;
    while (filled < sample->data.size()) {
        const size_t want = sample->data.size() - filled;
        // ov_read often returns less than it was asked for, so the loop asks again from where it
        // stopped. Asking for at most 65536 bytes keeps the count well inside an int.
        const long got =
            ov_read(&vf, reinterpret_cast<char*>(&sample->data[filled]), int(want > 65536 ? 65536 : want), &section);
        // The end of the stream and any error, a gap in the data included, stop the decoding here;
        // the size test at the end decides whether enough came out.
        if (got <= 0)
            break;
        filled += size_t(got);
    }
    ov_clear(&vf);
    // A short decode gives null and the unique_ptr frees the sample. On success, release passes
    // ownership on.
    return filled == sample->data.size() ? sample.release() : nullptr;
}

// Call with gLock held. It compares the pointer with the table and never looks through it, so a
// freed or foreign handle can be asked about. Null is never known.
bool Known(Sample* sample)
{
    return sample && gSamples.count(sample) != 0;
}

}  // namespace

// The __asm__ label fixes the symbol's name and must match the looked-up name exactly; the number
// after @ is the size of the arguments in bytes. The label is allowed only on a declaration, not
// on a definition, hence the pairs here and below.
FMOD_API signed char FSOUND_SetBufferSize(int ms) __asm__("_FSOUND_SetBufferSize@4");
signed char FSOUND_SetBufferSize(int ms)
{
    Log("FSOUND_SetBufferSize(%d)", ms);
    return 1;
}

FMOD_API signed char FSOUND_SetHWND(void* window) __asm__("_FSOUND_SetHWND@4");
signed char FSOUND_SetHWND(void* window)
{
    // Only whether a window was given is noted, as the handle's value would differ from run to
    // run.
    Log("FSOUND_SetHWND(%s)", window ? "window" : "0");
    return 1;
}

FMOD_API signed char FSOUND_Init(int rate, int channels, unsigned flags) __asm__("_FSOUND_Init@12");
// Opens nothing and sets no state. No other function here checks that it was called, so samples
// can be loaded before it.
signed char FSOUND_Init(int rate, int channels, unsigned flags)
{
    Log("FSOUND_Init(%d,%d,%u)", rate, channels, flags);
    return 1;
}

FMOD_API void FSOUND_Close() __asm__("_FSOUND_Close@0");
void FSOUND_Close()
{
    Log("FSOUND_Close()");
    std::lock_guard<std::mutex> hold(gLock);
    // Channels go first, since they point into the samples deleted next. All handles given out are
    // unknown from here on, and pointers from FSOUND_Sample_Lock are dead.
    gChannels.clear();
    for (Sample* sample : gSamples)
        delete sample;
    gSamples.clear();
}

// A WAV or Ogg Vorbis file as a sample; none for anything else.
FMOD_API void* FSOUND_Sample_Load(int index, const char* name, unsigned mode,
                                  int offset) __asm__("_FSOUND_Sample_Load@16");
// The format comes from the file alone; index, mode and offset are only noted. Reading and
// decoding run before the lock is taken, so a long Ogg file does not hold up calls from other
// threads.
void* FSOUND_Sample_Load(int index, const char* name, unsigned mode, int offset)
{
    Log("FSOUND_Sample_Load(%d,%s,%u,%d)", index, name ? name : "", mode, offset);
    std::vector<unsigned char> bytes;
    // A null name is refused before it reaches fopen; the note above prints it as an empty string,
    // because %s must not be given null.
    if (!name || !ReadFileBytes(name, bytes))
        return nullptr;
    Sample* sample = LoadWav(bytes);
    // The "OggS" mark keeps other files away from the decoder. LoadOgg opens the file again by
    // name, as ov_open reads from a FILE and not from these bytes.
    if (!sample && bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
        sample = LoadOgg(name);
    if (!sample)
        return nullptr;
    std::lock_guard<std::mutex> hold(gLock);
    // From here the table owns the sample and the other calls accept its handle.
    gSamples.insert(sample);
    return sample;
}

FMOD_API void* FSOUND_Sample_Alloc(int index, int length, unsigned mode, int frequency, int volume, int pan,
                                   int priority) __asm__("_FSOUND_Sample_Alloc@28");
void* FSOUND_Sample_Alloc(int index, int length, unsigned mode, int frequency, int volume, int pan, int priority)
{
    Log("FSOUND_Sample_Alloc(%d,%d,%u,%d,%d,%d,%d)", index, length, mode, frequency, volume, pan, priority);
    // The length is in frames. The same cap as for Ogg files keeps frames times at most 4 bytes
    // within 32 bits.
    if (length <= 0 || length > (1 << 26))
        return nullptr;
    Sample* sample = new Sample;
    // Kept bit for bit, so FSOUND_Sample_GetMode returns what was passed, bits this library has no
    // use for included.
    sample->mode = mode;
    sample->frequency = frequency;
    sample->length = unsigned(length);
    // The buffer starts as zeros, for the caller to fill through FSOUND_Sample_Lock: 1000 frames
    // of 16-bit mono make 2000 bytes.
    sample->data.assign(size_t(length) * sample->BlockAlign(), 0);
    std::lock_guard<std::mutex> hold(gLock);
    gSamples.insert(sample);
    return sample;
}

FMOD_API void FSOUND_Sample_Free(void* handle) __asm__("_FSOUND_Sample_Free@4");
void FSOUND_Sample_Free(void* handle)
{
    Log("FSOUND_Sample_Free()");
    std::lock_guard<std::mutex> hold(gLock);
    Sample* sample = static_cast<Sample*>(handle);
    // A null, unknown or already freed handle is ignored without touching its memory.
    if (!Known(sample))
        return;
    // Every channel on this sample goes back to the defaults, volume, pause and loop mode
    // included. Without this a channel would keep a pointer to freed memory. The entry itself
    // stays, so FSOUND_StopSound still returns 1 for it.
    for (auto& channel : gChannels) {
        if (channel.second.sample == sample)
            channel.second = Channel();
    }
    gSamples.erase(sample);
    delete sample;
}

#ifndef FMOD_STANDIN_NO_SAMPLE_LOCK
// Byte range of the sample's data; the second part is always empty.
FMOD_API signed char FSOUND_Sample_Lock(void* handle, int offset, int length, void** first, void** second,
                                        unsigned* firstLength,
                                        unsigned* secondLength) __asm__("_FSOUND_Sample_Lock@28");
// Gives a pointer straight into the sample's data. It stays good until the sample is freed or the
// library closed, as data is not resized once the sample is in the table. The mutex is held only
// during this call, not until the unlock. first and firstLength must not be null; the other two
// may be.
signed char FSOUND_Sample_Lock(void* handle, int offset, int length, void** first, void** second, unsigned* firstLength,
                               unsigned* secondLength)
{
    Log("FSOUND_Sample_Lock(%d,%d)", offset, length);
    std::lock_guard<std::mutex> hold(gLock);
    Sample* sample = static_cast<Sample*>(handle);
    // Both numbers are known to be non-negative before the casts, so their sum cannot wrap. With
    // 2000 bytes of data, offset 1500 and length 500 pass, and length 501 fails.
    if (!Known(sample) || offset < 0 || length < 0 || size_t(offset) + size_t(length) > sample->data.size())
        return 0;
    *first = sample->data.data() + offset;
    *firstLength = unsigned(length);
    if (second)
        *second = nullptr;
    if (secondLength)
        *secondLength = 0;
    return 1;
}
#endif

FMOD_API signed char FSOUND_Sample_Unlock(void*, void*, void*, unsigned, unsigned) __asm__("_FSOUND_Sample_Unlock@20");
// Nothing to copy back: the caller wrote into the sample's own data.
signed char FSOUND_Sample_Unlock(void*, void*, void*, unsigned, unsigned)
{
    Log("FSOUND_Sample_Unlock()");
    return 1;
}

FMOD_API signed char FSOUND_Sample_SetLoopPoints(void* handle, int start,
                                                 int end) __asm__("_FSOUND_Sample_SetLoopPoints@12");
signed char FSOUND_Sample_SetLoopPoints(void* handle, int start, int end)
{
    Log("FSOUND_Sample_SetLoopPoints(%d,%d)", start, end);
    std::lock_guard<std::mutex> hold(gLock);
    Sample* sample = static_cast<Sample*>(handle);
    if (!Known(sample))
        return 0;
    sample->loopStart = unsigned(start);
    sample->loopEnd = unsigned(end);
    return 1;
}

FMOD_API unsigned FSOUND_Sample_GetLength(void* handle) __asm__("_FSOUND_Sample_GetLength@4");
// Counts frames, not bytes: a 1000-byte 16-bit stereo sample answers 250. An unknown handle gives
// 0.
unsigned FSOUND_Sample_GetLength(void* handle)
{
    std::lock_guard<std::mutex> hold(gLock);
    Sample* sample = static_cast<Sample*>(handle);
    return Known(sample) ? sample->length : 0;
}

FMOD_API signed char FSOUND_Sample_GetDefaults(void* handle, int* frequency, int* volume, int* pan,
                                               int* priority) __asm__("_FSOUND_Sample_GetDefaults@20");
// Only the frequency is the sample's own. Volume, pan and priority are fixed answers, whatever
// FSOUND_Sample_Alloc was given. Each pointer may be null to skip that value; an unknown handle
// leaves all of them unwritten.
signed char FSOUND_Sample_GetDefaults(void* handle, int* frequency, int* volume, int* pan, int* priority)
{
    std::lock_guard<std::mutex> hold(gLock);
    Sample* sample = static_cast<Sample*>(handle);
    if (!Known(sample))
        return 0;
    if (frequency)
        *frequency = sample->frequency;
    if (volume)
        *volume = 255;
    if (pan)
        *pan = 128;
    if (priority)
        *priority = 0;
    return 1;
}

FMOD_API unsigned FSOUND_Sample_GetMode(void* handle) __asm__("_FSOUND_Sample_GetMode@4");
unsigned FSOUND_Sample_GetMode(void* handle)
{
    std::lock_guard<std::mutex> hold(gLock);
    Sample* sample = static_cast<Sample*>(handle);
    return Known(sample) ? sample->mode : 0;
}

FMOD_API int FSOUND_PlaySound(int channel, void* handle) __asm__("_FSOUND_PlaySound@8");
// The caller picks the track number; a negative one is refused, so no free channel is searched
// for. Success returns the same number, which may be 0, so callers must test for -1.
int FSOUND_PlaySound(int channel, void* handle)
{
    Log("FSOUND_PlaySound(%d)", channel);
    std::lock_guard<std::mutex> hold(gLock);
    Sample* sample = static_cast<Sample*>(handle);
    if (!Known(sample) || channel < 0)
        return -1;
    // Makes the channel on first use, or takes it over, replacing the sample it was playing.
    // Volume and loop mode set earlier are kept; a pause is lifted.
    Channel& c = gChannels[channel];
    c.sample = sample;
    c.playing = true;
    c.paused = false;
    return channel;
}

FMOD_API signed char FSOUND_StopSound(int channel) __asm__("_FSOUND_StopSound@4");
signed char FSOUND_StopSound(int channel)
{
    Log("FSOUND_StopSound(%d)", channel);
    std::lock_guard<std::mutex> hold(gLock);
    // Uses find, so that stopping a track never used returns 0 and adds no entry. The sample,
    // volume and loop mode stay as they were.
    auto it = gChannels.find(channel);
    if (it == gChannels.end())
        return 0;
    it->second.playing = false;
    return 1;
}

FMOD_API signed char FSOUND_SetVolume(int channel, int volume) __asm__("_FSOUND_SetVolume@8");
signed char FSOUND_SetVolume(int channel, int volume)
{
    Log("FSOUND_SetVolume(%d,%d)", channel, volume);
    std::lock_guard<std::mutex> hold(gLock);
    // The index operator makes a missing channel with its defaults, so a volume set before the
    // first play still counts. The value is kept as given.
    gChannels[channel].volume = volume;
    return 1;
}

FMOD_API signed char FSOUND_SetPaused(int channel, signed char paused) __asm__("_FSOUND_SetPaused@8");
signed char FSOUND_SetPaused(int channel, signed char paused)
{
    Log("FSOUND_SetPaused(%d,%d)", channel, paused);
    std::lock_guard<std::mutex> hold(gLock);
    // Leaves playing alone, so a paused channel still reports as playing. A pause set before
    // FSOUND_PlaySound is lost, since playing clears it.
    gChannels[channel].paused = paused != 0;
    return 1;
}

FMOD_API signed char FSOUND_SetLoopMode(int channel, unsigned mode) __asm__("_FSOUND_SetLoopMode@8");
signed char FSOUND_SetLoopMode(int channel, unsigned mode)
{
    Log("FSOUND_SetLoopMode(%d,%u)", channel, mode);
    std::lock_guard<std::mutex> hold(gLock);
    // Can be set before the first play too, as FSOUND_PlaySound does not reset it.
    gChannels[channel].loopMode = int(mode);
    return 1;
}

// Playing (paused or not) from PlaySound until StopSound.
FMOD_API signed char FSOUND_IsPlaying(int channel) __asm__("_FSOUND_IsPlaying@4");
// A sample's length plays no part, so a sound that does not loop also reports 1 until it is
// stopped, its sample is freed or the library is closed.
signed char FSOUND_IsPlaying(int channel)
{
    std::lock_guard<std::mutex> hold(gLock);
    auto it = gChannels.find(channel);
    return it != gChannels.end() && it->second.playing ? 1 : 0;
}

FMOD_API void* FSOUND_Stream_OpenFile(const char* name, unsigned, int) __asm__("_FSOUND_Stream_OpenFile@12");
// Null for any name, so the caller never gets a stream to pass to the two calls below.
void* FSOUND_Stream_OpenFile(const char* name, unsigned, int)
{
    Log("FSOUND_Stream_OpenFile(%s)", name ? name : "");
    return nullptr;
}

FMOD_API signed char FSOUND_Stream_Close(void*) __asm__("_FSOUND_Stream_Close@4");
signed char FSOUND_Stream_Close(void*)
{
    return 0;
}

FMOD_API int FSOUND_Stream_Play(int, void*) __asm__("_FSOUND_Stream_Play@8");
// The same failure value as FSOUND_PlaySound, since 0 would be a valid track number.
int FSOUND_Stream_Play(int, void*)
{
    return -1;
}

FMOD_API void* FMUSIC_LoadSong(const char* name) __asm__("_FMUSIC_LoadSong@4");
// Null for any name, so no song exists. The FMUSIC calls below answer 0 to match, whatever pointer
// they are given.
void* FMUSIC_LoadSong(const char* name)
{
    Log("FMUSIC_LoadSong(%s)", name ? name : "");
    return nullptr;
}

FMOD_API signed char FMUSIC_PlaySong(void*) __asm__("_FMUSIC_PlaySong@4");
signed char FMUSIC_PlaySong(void*)
{
    Log("FMUSIC_PlaySong()");
    return 0;
}

FMOD_API signed char FMUSIC_StopSong(void*) __asm__("_FMUSIC_StopSong@4");
signed char FMUSIC_StopSong(void*)
{
    Log("FMUSIC_StopSong()");
    return 0;
}

FMOD_API signed char FMUSIC_SetLooping(void*, signed char looping) __asm__("_FMUSIC_SetLooping@8");
signed char FMUSIC_SetLooping(void*, signed char looping)
{
    // A signed char becomes an int when passed through "...", which is what %d reads.
    Log("FMUSIC_SetLooping(%d)", looping);
    return 0;
}

FMOD_API signed char FMUSIC_SetOrder(void*, int order) __asm__("_FMUSIC_SetOrder@8");
signed char FMUSIC_SetOrder(void*, int order)
{
    Log("FMUSIC_SetOrder(%d)", order);
    return 0;
}

FMOD_API signed char FMUSIC_SetPaused(void*, signed char paused) __asm__("_FMUSIC_SetPaused@8");
signed char FMUSIC_SetPaused(void*, signed char paused)
{
    Log("FMUSIC_SetPaused(%d)", paused);
    return 0;
}

FMOD_API signed char FMUSIC_SetMasterVolume(void*, int volume) __asm__("_FMUSIC_SetMasterVolume@8");
signed char FMUSIC_SetMasterVolume(void*, int volume)
{
    Log("FMUSIC_SetMasterVolume(%d)", volume);
    return 0;
}

FMOD_API signed char FMUSIC_IsPlaying(void*) __asm__("_FMUSIC_IsPlaying@4");
signed char FMUSIC_IsPlaying(void*)
{
    return 0;
}

#ifdef FMOD_STANDIN_CALL_LOG
// Not part of the library's interface: the calls made since the last ask, one
// a line, for tests (see the bass stand-in).
extern "C" __declspec(dllexport) DWORD FSOUND_StandInCallLog(char* out, DWORD size)
{
    // Take locks gLock itself, so it must not be held here. A result of size or more means the
    // text was cut and the rest is gone: 300 bytes of notes asked for with size 256 give 255 bytes
    // and a zero, and return 300.
    return gLog.Take(out, size);
}
#endif
