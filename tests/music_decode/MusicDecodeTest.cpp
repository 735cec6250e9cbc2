// Every music track of the game decodes through the integer Ogg Vorbis decoder
// that the game links: the announced length is what comes out, the format is the
// one the sound code expects, and there is sound in it.
#include <gtest/gtest.h>

#include <ivorbisfile.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const kTracks[] = {"menu",   "intro",     "gameover", "completed", "granny", "harmonic",
                               "forest", "statistic", "clock",    "broom",     "rain"};

class MusicTrack : public ::testing::TestWithParam<const char*>
{};

TEST_P(MusicTrack, DecodesWholeThroughTheIntegerDecoder)
{
    const std::string path = std::string(KITE_SOURCE_DIR) + "/assets/sound/" + GetParam() + ".ogg";
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr) << path;
    OggVorbis_File vf;
    ASSERT_EQ(ov_open(file, &vf, nullptr, 0), 0) << path;  // the decoder owns the file now

    vorbis_info* info = ov_info(&vf, -1);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->rate, 44100);
    EXPECT_EQ(info->channels, 2);
    const ogg_int64_t announced = ov_pcm_total(&vf, -1);
    ASSERT_GT(announced, 44100 / 2) << "under half a second";

    char buffer[8192];
    ogg_int64_t frames = 0;
    int peak = 0;
    int section = 0;
    for (;;) {
        long got = ov_read(&vf, buffer, sizeof(buffer), &section);
        ASSERT_GE(got, 0) << "decode error at frame " << frames;
        if (got == 0)
            break;
        const short* samples = reinterpret_cast<const short*>(buffer);
        for (long i = 0; i < got / 2; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        frames += got / (2 * info->channels);
    }
    ov_clear(&vf);

    EXPECT_EQ(frames, announced);
    EXPECT_GT(peak, 3000) << "no audible sound";
    EXPECT_LT(peak, 32767) << "clipped";
}

INSTANTIATE_TEST_SUITE_P(Tracks, MusicTrack, ::testing::ValuesIn(kTracks),
                         [](const ::testing::TestParamInfo<const char*>& track) { return std::string(track.param); });

}  // namespace
