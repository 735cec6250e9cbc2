/*
 * Decodes a Vorbis file in one pass into a buffer sized from the length the stream announces, and
 * hands it over only when it was filled exactly.
 */
#include "sound/OggFile.h"

#include <cstdio>

#include <ivorbisfile.h>

namespace Kite {

bool DecodeOggFile(const std::string& path, PcmSound& out)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    OggVorbis_File vf;
    if (ov_open(file, &vf, nullptr, 0) < 0) {
        // A failed ov_open leaves the file with the caller, so it is closed here.
        std::fclose(file);
        return false;
    }
    // From here the decoder owns the file: ov_clear closes it.
    PcmSound sound;
    const vorbis_info* info = ov_info(&vf, -1);
    const ogg_int64_t frames = ov_pcm_total(&vf, -1);
    if (!info || info->channels < 1 || frames < 0) {
        ov_clear(&vf);
        return false;
    }
    sound.channels = info->channels;
    sound.rate = int(info->rate);
    sound.bits = 16;
    // Computed in 64 bits and checked before allocating: 44100 stereo frames × 4 bytes = 176400.
    const uint64_t size = uint64_t(frames) * uint64_t(sound.BlockAlign());
    if (size > kMaxPcmBytes) {
        ov_clear(&vf);
        return false;
    }
    sound.data.resize(size_t(size));

    size_t filled = 0;
    int section = 0;
    while (filled < sound.data.size()) {
        const size_t want = sound.data.size() - filled;
        // One call may return less than asked for, so the loop advances by what came.
        const long got = ov_read(&vf, reinterpret_cast<char*>(sound.data.data() + filled),
                                 int(want > 65536 ? 65536 : want), &section);
        if (got <= 0)
            break;
        filled += size_t(got);
    }
    ov_clear(&vf);
    if (filled != sound.data.size())
        return false;
    // Reached only on success; a failure leaves out untouched.
    out = std::move(sound);
    return true;
}

}  // namespace Kite
