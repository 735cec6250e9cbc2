// The decoders and the cache file layout, without a sound device.
#include <gtest/gtest.h>

#include <cstdio>

#include <ivorbisfile.h>

#include "SoundFiles.h"
#include "sound/AuFile.h"
#include "sound/OggFile.h"
#include "sound/WavFile.h"

using namespace Kite;
using namespace SoundFiles;

namespace {

// Shared sample payload. Its 8 bytes make whole frames in the layouts used here: two frames of
// 16-bit stereo, four of 16-bit mono or eight of 8-bit mono.
const std::vector<uint8_t> kPcm = {1, 2, 3, 4, 5, 6, 7, 8};

// Builds a "dep " chunk body: a 16-bit name length, the name without a terminator, then a 64-bit
// time. The length is passed apart from the name and is not checked against it, so a well-formed
// body needs the real count, such as 11 for "sound/a.ogg".
std::vector<uint8_t> DepBody(const std::string& name, uint64_t time, uint16_t storedLength)
{
    std::vector<uint8_t> body;
    Put16(body, storedLength);
    PutText(body, name);
    // The low half goes first: 0x0123456789ABCDEF is stored as 0x89ABCDEF, then 0x01234567.
    Put32(body, uint32_t(time));
    Put32(body, uint32_t(time >> 32));
    return body;
}

// Makes a lookup that knows a single file. Any other name gets time 0, so a parser that asks for
// the wrong name sees a mismatch with a nonzero stored time. The lambda holds copies, so it may
// outlive the arguments.
FileTimeLookup Times(const std::string& name, uint64_t time)
{
    return [name, time](const std::string& asked) { return asked == name ? time : 0; };
}

struct WavCase
{
    const char* what;
    std::vector<uint8_t> file;
    WavStatus status;
    // Rows that expect a failure leave these at zero, because the loop compares them only when a
    // sound was expected and read.
    int channels, rate, bits;
    size_t dataSize;
};

TEST(WavRead, ChunkWalkTable)
{
    std::vector<uint8_t> fmtStereo, noFmt, badTag, shortData, noData, unknownFirst, depFresh, depStale, dataBeforeDep;
    PutChunk(fmtStereo, "fmt ", FmtBody(1, 2, 44100, 16));
    PutChunk(fmtStereo, "data", kPcm);
    PutChunk(noFmt, "data", kPcm);
    PutChunk(badTag, "fmt ", FmtBody(3, 2, 44100, 32));
    PutChunk(badTag, "data", kPcm);
    PutChunk(shortData, "fmt ", FmtBody(1, 1, 8000, 8));
    // This header is written by hand so that the announced size can differ from the bytes that
    // follow.
    PutText(shortData, "data");
    Put32(shortData, 100);  // announces 100 bytes, holds 8
    shortData.insert(shortData.end(), kPcm.begin(), kPcm.end());
    PutChunk(noData, "fmt ", FmtBody(1, 1, 8000, 8));
    // A reader that rounded the size 3 up to 4 would start the next chunk at the "m" of "fmt " and
    // lose the format.
    PutChunk(unknownFirst, "LIST", {9, 9, 9});  // odd size, no pad byte follows
    PutChunk(unknownFirst, "fmt ", FmtBody(1, 1, 11025, 8));
    PutChunk(unknownFirst, "data", kPcm);
    PutChunk(depFresh, "fmt ", FmtBody(1, 2, 22050, 16));
    PutChunk(depFresh, "dep ", DepBody("sound/a.ogg", 0x0123456789ABCDEFull, 11));
    PutChunk(depFresh, "data", kPcm);
    // The stored time is one less than the lookup's, ending in EE instead of EF, so comparing only
    // the high halves would miss the change.
    PutChunk(depStale, "dep ", DepBody("sound/a.ogg", 0x0123456789ABCDEEull, 11));
    PutChunk(depStale, "data", kPcm);
    PutChunk(dataBeforeDep, "data", kPcm);
    // Time 1 does not match the lookup. The expected Ok therefore shows that the walk stopped at
    // "data" and never compared this chunk.
    PutChunk(dataBeforeDep, "dep ", DepBody("sound/a.ogg", 1, 11));

    const WavCase cases[] = {
        {"fmt then data", Riff(fmtStereo), WavStatus::Ok, 2, 44100, 16, 8},
        {"no fmt: the defaults", Riff(noFmt), WavStatus::Ok, 1, 22050, 16, 8},
        {"format tag 3", Riff(badTag), WavStatus::BadFormat, 0, 0, 0, 0},
        {"data cut short", Riff(shortData), WavStatus::ShortData, 0, 0, 0, 0},
        {"no data chunk", Riff(noData), WavStatus::NoData, 0, 0, 0, 0},
        {"unknown odd chunk skipped", Riff(unknownFirst), WavStatus::Ok, 1, 11025, 8, 8},
        {"dep time matches", Riff(depFresh), WavStatus::Ok, 2, 22050, 16, 8},
        {"dep time differs in the low half", Riff(depStale), WavStatus::Stale, 0, 0, 0, 0},
        {"data before dep ends the walk", Riff(dataBeforeDep), WavStatus::Ok, 1, 22050, 16, 8},
        {"not RIFF", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, WavStatus::NotWave, 0, 0, 0, 0},
        {"empty", {}, WavStatus::NotWave, 0, 0, 0, 0},
    };
    for (const WavCase& c : cases) {
        PcmSound sound;
        // The same lookup serves all the rows; only those with a "dep " chunk ahead of their data
        // depend on its time.
        const WavStatus status =
            ParseWav(c.file.data(), c.file.size(), Times("sound/a.ogg", 0x0123456789ABCDEFull), sound);
        EXPECT_EQ(int(status), int(c.status)) << c.what;
        // Both sides must be Ok: if parsing failed unexpectedly, the status check has already
        // reported it and the fields hold nothing worth comparing.
        if (c.status == WavStatus::Ok && status == WavStatus::Ok) {
            EXPECT_EQ(sound.channels, c.channels) << c.what;
            EXPECT_EQ(sound.rate, c.rate) << c.what;
            EXPECT_EQ(sound.bits, c.bits) << c.what;
            EXPECT_EQ(sound.data, kPcm) << c.what;
        }
    }
}

// Every cut of a valid cache file fails cleanly, and only the whole file reads.
TEST(WavRead, EveryTruncationFails)
{
    // The name has 10 characters, so the image is 62 + 10 + 8 = 80 bytes and the loop tries
    // lengths 0 to 79. The last of these lacks just one sample byte.
    const std::vector<uint8_t> image = BuildCacheWav(2, 44100, 16, "sound/b.au", 77, kPcm.data(), kPcm.size());
    for (size_t length = 0; length < image.size(); length++) {
        PcmSound sound;
        // Only "not Ok" is required, since the exact failure depends on which part of the file the
        // cut hits.
        EXPECT_NE(int(ParseWav(image.data(), length, Times("sound/b.au", 77), sound)), int(WavStatus::Ok)) << length;
    }
    PcmSound sound;
    EXPECT_EQ(int(ParseWav(image.data(), image.size(), Times("sound/b.au", 77), sound)), int(WavStatus::Ok));
}

// A stored name longer than 255 bytes is compared by its first 255 bytes; the
// time is then read from inside the name, and the walk goes on after the whole chunk.
TEST(WavRead, LongDepNameIsCutTo255)
{
    std::string name(255, 'n');
    const uint64_t timeInName = 0x1122334455667788ull;
    // The time is laid down low byte first, 0x88 to 0x11, directly after the 255 bytes that are
    // kept, where a reader that stops there finds it.
    for (int i = 0; i < 8; i++)
        name += char(timeInName >> (8 * i));
    // The tail brings the name to 255 + 8 + 37 = 300 bytes, so the chunk continues well past the
    // point where the time is read.
    name += std::string(37, 'z');
    std::vector<uint8_t> chunks;
    // The regular time field holds 5. Had the reader taken the time from there, it would not equal
    // the lookup's answer and the file would count as stale.
    PutChunk(chunks, "dep ", DepBody(name, 5, uint16_t(name.size())));
    PutChunk(chunks, "data", kPcm);
    const std::vector<uint8_t> file = Riff(chunks);

    std::vector<std::string> asked;
    PcmSound sound;
    const WavStatus status = ParseWav(
        file.data(), file.size(),
        [&](const std::string& n) {
            // Records each name the parser asks for and answers with the same time for all of
            // them, so the test sees the cut name directly instead of through a failed match.
            asked.push_back(n);
            return timeInName;
        },
        sound);
    EXPECT_EQ(int(status), int(WavStatus::Ok));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::string(255, 'n'));
    // Finding the samples shows that the walk moved on by the chunk's size of 2 + 300 + 8 = 310
    // bytes, not from where the time was read.
    EXPECT_EQ(sound.data, kPcm);
}

// The cache layout, field by field at the offsets of the format.
TEST(CacheWav, LayoutByOffset)
{
    const std::string source = "sound/take.ogg";  // n = 14
    const size_t n = source.size();
    const std::vector<uint8_t> pcm = {10, 20, 30, 40, 50, 60};
    const uint64_t time = 0x01D2030405060708ull;
    const std::vector<uint8_t> b = BuildCacheWav(2, 44100, 16, source, time, pcm.data(), pcm.size());

    // The fixed part is 12 bytes of RIFF header, 24 of "fmt ", 8 + 2 + 8 of "dep " around the name
    // and 8 of "data" header, 62 in all. With the name and samples that gives 82 here. A wrong
    // size ends the test before the reads below can pass the end.
    ASSERT_EQ(b.size(), 62 + n + pcm.size());
    EXPECT_EQ(TextAt(b, 0, 4), "RIFF");
    EXPECT_EQ(Le32At(b, 4), b.size() - 8);
    EXPECT_EQ(TextAt(b, 8, 4), "WAVE");
    EXPECT_EQ(TextAt(b, 12, 4), "fmt ");
    EXPECT_EQ(Le32At(b, 16), 16u);
    EXPECT_EQ(Le16At(b, 20), 1);
    EXPECT_EQ(Le16At(b, 22), 2);
    EXPECT_EQ(Le32At(b, 24), 44100u);
    // Bytes per second are the rate times the block alignment: 44100 * 4 = 176400.
    EXPECT_EQ(Le32At(b, 28), 176400u);
    EXPECT_EQ(Le16At(b, 32), 4);
    EXPECT_EQ(Le16At(b, 34), 16);
    EXPECT_EQ(TextAt(b, 36, 4), "dep ");
    // The chunk size counts the 2-byte length, the name and the 8-byte time, but not the chunk's
    // own header: 14 + 10 = 24.
    EXPECT_EQ(Le32At(b, 40), n + 10);
    EXPECT_EQ(Le16At(b, 44), n);
    EXPECT_EQ(TextAt(b, 46, n), source);
    EXPECT_EQ(Le32At(b, 46 + n), 0x05060708u);
    EXPECT_EQ(Le32At(b, 50 + n), 0x01D20304u);
    EXPECT_EQ(TextAt(b, 54 + n, 4), "data");
    EXPECT_EQ(Le32At(b, 58 + n), pcm.size());
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 62 + n, b.end()), pcm);

    // Mono 8-bit: block alignment 1, bytes per second = rate.
    const std::vector<uint8_t> m = BuildCacheWav(1, 8000, 8, "x.au", 0, pcm.data(), pcm.size());
    EXPECT_EQ(Le32At(m, 28), 8000u);
    EXPECT_EQ(Le16At(m, 32), 1);
}

// The cache reads back through the reader for odd and even name lengths alike
// (the odd-sized "dep " chunk has no pad byte after it).
TEST(CacheWav, ReadsBackForOddAndEvenNames)
{
    // The names have 4, 5, 14 and 11 characters, so the "dep " body of n + 10 bytes is odd for the
    // second and the last.
    for (const std::string source : {"a.au", "ab.au", "sound/menu.ogg", "sound/x.ogg"}) {
        const std::vector<uint8_t> b = BuildCacheWav(1, 22050, 8, source, 42, kPcm.data(), kPcm.size());
        PcmSound sound;
        ASSERT_EQ(int(ParseWav(b.data(), b.size(), Times(source, 42), sound)), int(WavStatus::Ok)) << source;
        EXPECT_EQ(sound.channels, 1);
        EXPECT_EQ(sound.rate, 22050);
        EXPECT_EQ(sound.bits, 8);
        EXPECT_EQ(sound.data, kPcm);
        // The same image is read again with a source time one higher, which must turn a good cache
        // into a stale one.
        EXPECT_EQ(int(ParseWav(b.data(), b.size(), Times(source, 43), sound)), int(WavStatus::Stale)) << source;
    }
}

// mu-law bytes through the decoder's table: magnitude rows times 4, sign from bit 7.
TEST(AuDecode, MuLawTable)
{
    // Pairs such as 0x85 and 0x05 differ only in bit 7 and give 26496 and -26496: a set bit means
    // positive. Both 0xFF and 0x7F give 0.
    const struct
    {
        uint8_t byte;
        int sample;
    } cases[] = {
        {0x00, -1020},  {0xFF, 0},     {0x7F, 0},     {0x80, 1020},  {0xF5, 80},    {0xE5, 288},
        {0xD5, 704},    {0xC5, 1536},  {0xB5, 3200},  {0xA5, 6528},  {0x95, 13184}, {0x85, 26496},
        {0x05, -26496}, {0x81, 30592}, {0x8F, 16256}, {0x90, 15744}, {0x25, -6528}, {0xF0, 120},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MuLawToLinear(c.byte), c.sample) << std::hex << int(c.byte);
}

TEST(AuDecode, EncodingsAndBrokenFiles)
{
    PcmSound sound;
    std::vector<uint8_t> file = Au(1, 8000, 1, {0x00, 0xFF, 0x80});
    ASSERT_TRUE(ParseAu(file.data(), file.size(), sound));
    // Each mu-law byte expands to one 16-bit sample, so three input bytes become six.
    EXPECT_EQ(sound.bits, 16);
    EXPECT_EQ(sound.channels, 1);
    EXPECT_EQ(sound.rate, 8000);
    const std::vector<uint8_t> mu = {0x04, 0xFC, 0x00, 0x00, 0xFC, 0x03};  // -1020, 0, 1020 little-endian
    EXPECT_EQ(sound.data, mu);

    // 8-bit linear AU samples are signed; device buffers take unsigned 8-bit.
    file = Au(2, 11025, 2, {0x00, 0x7F, 0x80, 0xFF});
    ASSERT_TRUE(ParseAu(file.data(), file.size(), sound));
    EXPECT_EQ(sound.bits, 8);
    EXPECT_EQ(sound.channels, 2);
    EXPECT_EQ(sound.BlockAlign(), 2);
    // The conversion adds 128 modulo 256, which flips the top bit: 0x00 becomes the unsigned
    // midpoint 0x80, and the lowest signed value 0x80 becomes 0x00.
    const std::vector<uint8_t> linear = {0x80, 0xFF, 0x00, 0x7F};
    EXPECT_EQ(sound.data, linear);

    file = Au(3, 8000, 1, {1, 2, 3, 4});
    EXPECT_FALSE(ParseAu(file.data(), file.size(), sound)) << "16-bit linear is not read";
    // A mu-law file with four samples. Dropping even its last byte must fail, so samples missing
    // from the end are not tolerated.
    file = Au(1, 8000, 1, {1, 2, 3, 4});
    for (size_t length = 0; length < file.size(); length++)
        EXPECT_FALSE(ParseAu(file.data(), length, sound)) << "cut at " << length;
    // From here the file has its full length again and only the magic is damaged, so the failure
    // can come from nothing else.
    file[0] = '.';
    file[1] = 'S';
    EXPECT_FALSE(ParseAu(file.data(), file.size(), sound)) << "bad magic";
}

// Ogg files: one of the game's tracks decodes whole; a file with a hole in the
// middle (it ends before its announced length), a cut one, garbage and a missing
// file fail.
class OggDecode : public ::testing::Test
{
protected:
    const std::string kTrack = std::string(KITE_SOURCE_DIR) + "/assets/sound/intro.ogg";
};

TEST_F(OggDecode, WholeTrackMatchesTheAnnouncedLength)
{
    PcmSound sound;
    ASSERT_TRUE(DecodeOggFile(kTrack, sound));
    EXPECT_EQ(sound.channels, 2);
    EXPECT_EQ(sound.rate, 44100);
    EXPECT_EQ(sound.bits, 16);

    FILE* file = std::fopen(kTrack.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    OggVorbis_File vf;
    // After a successful ov_open the FILE belongs to vf and ov_clear closes it, so there must be
    // no fclose here.
    ASSERT_EQ(ov_open(file, &vf, nullptr, 0), 0);
    // Link -1 asks for the total over all logical streams. It has to be read before ov_clear wipes
    // vf.
    const ogg_int64_t frames = ov_pcm_total(&vf, -1);
    ov_clear(&vf);
    // A frame is two channels of 16 bits, hence 4 bytes.
    EXPECT_EQ(sound.data.size(), size_t(frames) * 4);
    int peak = 0;
    // Silence of the right length would pass the checks above, so the loudest sample is looked for
    // too. The int16_t cast restores the sign of the joined bytes, and widening to int before abs
    // keeps -32768 from overflowing.
    for (size_t i = 0; i + 1 < sound.data.size(); i += 2)
        peak = std::max(peak, std::abs(int(int16_t(sound.data[i] | sound.data[i + 1] << 8))));
    EXPECT_GT(peak, 3000);
}

TEST_F(OggDecode, BrokenFilesFail)
{
    const std::vector<uint8_t> whole = ReadFile(kTrack);
    ASSERT_GT(whole.size(), 20000u);
    std::vector<uint8_t> holed(whole.begin(), whole.begin() + whole.size() / 3);
    // The first and last thirds are joined: of 30000 bytes, 0 to 9999 and 20000 to 29999 remain.
    holed.insert(holed.end(), whole.begin() + 2 * whole.size() / 3, whole.end());
    // The bytes come from a fixed formula, starting 0, 221, 187, so each run tests the same
    // garbage.
    std::vector<uint8_t> garbage(4096);
    for (size_t i = 0; i < garbage.size(); i++)
        garbage[i] = uint8_t(i * 7919 >> 3);
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"holed.ogg", holed},
        {"headers_only.ogg", std::vector<uint8_t>(whole.begin(), whole.begin() + 200)},
        {"garbage.ogg", garbage},
        {"empty.ogg", {}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteFile(c.name, c.bytes));
        PcmSound sound;
        // A non-fatal check, so the temporary file is still removed when a case fails.
        EXPECT_FALSE(DecodeOggFile(c.name, sound)) << c.name;
        std::remove(c.name);
    }
    PcmSound sound;
    EXPECT_FALSE(DecodeOggFile("no_such_file.ogg", sound));
}

}  // namespace
