/*
 * Records input commands into a bit stream, plays them back, and checks the file that carries such
 * a stream. WriteCommand and WriteMouseMove take the update of each command, but the stream stores
 * only the gap to the previous one, so updates must not go backwards. Playback asks
 * ReadHeader(update) until a command is due, can look at PendingShort and PendingCode, and then
 * takes the payload with ReadCommand. A payload that runs past the end marks the stream broken.
 * EncodeDemoFile and DecodeDemoFile wrap the stream with a version, which playback needs to choose
 * the layout of an HTTP reply.
 */
#include "core/DemoFile.h"
#include "core/DemoStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kite;

namespace {

// Builds a command from the fields its kind uses. The round-trip test compares them all, so the
// defaults (0, true, no bytes) must equal what ReadCommand gives for fields a kind does not store.
DemoCommand Cmd(bool isShort, int code, int x = 0, int y = 0, int value = 0, int value2 = 0, bool ok = true,
                const std::string& bytes = std::string())
{
    DemoCommand c;
    c.mShort = isShort;
    c.mCode = code;
    c.mX = x;
    c.mY = y;
    c.mValue = value;
    c.mValue2 = value2;
    c.mOk = ok;
    c.mBytes = bytes;
    return c;
}

// Moves a recording's bytes into a stream that plays them.
void Replay(DemoStream& from, DemoStream& to)
{
    // Only whole bytes are handed over, not the bit count, so the reader itself must tell padding
    // from commands.
    to.StartPlayback(from.GetBuffer().GetDataPtr(), from.GetBuffer().GetDataLen());
}

}  // namespace

TEST(DemoStream, EveryCommandRoundTripsAtItsUpdate)
{
    struct Row
    {
        int update;
        DemoCommand command;
    };
    const std::string big(70000, 'x');
    // The updates must not go down, because a header holds only a forward gap of 0 to 15. Going
    // from 9 to 25 takes one filler at 24 and a gap of 1; 27 to 100 takes four, at 42, 57, 72 and
    // 87, and a gap of 13. Strings with zero bytes are given their length, as they would otherwise
    // end at the first one.
    const Row rows[] = {
        {0, Cmd(false, DEMO_DISPLAY_START, 0, 0, 1, 60)},
        {0, Cmd(false, DEMO_REGISTRY_READ, 0, 0, 4, 0, true, std::string("\x55\0\0\0", 4))},
        {0, Cmd(false, DEMO_REGISTRY_READ, 0, 0, 0, 0, false)},
        {0, Cmd(false, DEMO_REGISTRY_WRITE, 0, 0, 0, 0, true)},
        {1, Cmd(false, DEMO_REGISTRY_WRITE, 0, 0, 0, 0, false)},
        {3, Cmd(true, DEMO_MOUSE_STEP, -32 + 1, 31)},
        {3, Cmd(true, DEMO_MOUSE_BUTTON, 1, -2)},
        {3, Cmd(true, DEMO_MOUSE_BUTTON, 0, 3)},
        {4, Cmd(false, DEMO_MOUSE_POSITION, 4095, 0)},
        {5, Cmd(false, DEMO_MOUSE_FAR, -300, 32767)},
        {5, Cmd(false, DEMO_ACTIVATE, 0, 0, 1)},
        {6, Cmd(false, DEMO_MINIMIZE, 0, 0, 1)},
        {7, Cmd(false, DEMO_KEY_DOWN, 0, 0, 0xFF)},
        {7, Cmd(false, DEMO_KEY_UP, 0, 0, 0x41)},
        {8, Cmd(false, DEMO_CHAR, 0, 0, 'z')},
        {9, Cmd(false, DEMO_WHEEL, 0, 0, -3)},
        {9, Cmd(false, DEMO_MOUSE_ENTER)},
        {9, Cmd(false, DEMO_MOUSE_LEAVE)},
        {25, Cmd(false, DEMO_LOADING_COMPLETED)},
        {25, Cmd(false, DEMO_FILE, 0, 0, 0, 0, false)},
        {26, Cmd(false, DEMO_FILE, 0, 0, 0, 0, true, std::string("a\0b", 3))},
        {26, Cmd(false, DEMO_FILE, 0, 0, 0, 0, true, std::string())},
        {27, Cmd(false, DEMO_HTTP_RESULT, 0, 0, 123456, 200, true, "reply")},
        {100, Cmd(false, DEMO_BLOCK, 0, 0, 0, 0, true, big)},
        {100, Cmd(false, DEMO_CLOSE)},
    };
    DemoStream rec;
    rec.StartRecording();
    for (const Row& row : rows)
        rec.WriteCommand(row.update, row.command);

    DemoStream play;
    Replay(rec, play);
    for (const Row& row : rows) {
        const DemoCommand& want = row.command;
        SCOPED_TRACE("code " + std::to_string(want.mCode) + " at " + std::to_string(row.update));
        // Fillers bridge gaps above 15 updates.
        while (play.ReadHeader(row.update) || play.HasHeader()) {
            // ReadHeader keeps a header that is not yet due, and ReadCommand uses it up, so each
            // pass looks at one command. A short command is never a filler, whatever its code,
            // hence the first test.
            if (play.PendingShort() || play.PendingCode() != DEMO_FILLER)
                break;
            DemoCommand filler;
            ASSERT_TRUE(play.ReadCommand(filler));
        }
        // Not due one update early; due at its update; the header stays read meanwhile.
        if (row.update > 0) {
            EXPECT_FALSE(play.ReadHeader(row.update - 1));
            EXPECT_TRUE(play.HasHeader());
        }
        ASSERT_TRUE(play.ReadHeader(row.update));
        DemoCommand got;
        ASSERT_TRUE(play.ReadCommand(got));
        EXPECT_EQ(got.mUpdate, row.update);
        EXPECT_EQ(got.mShort, want.mShort);
        EXPECT_EQ(got.mCode, want.mCode);
        EXPECT_EQ(got.mX, want.mX);
        EXPECT_EQ(got.mY, want.mY);
        EXPECT_EQ(got.mValue, want.mValue);
        EXPECT_EQ(got.mValue2, want.mValue2);
        EXPECT_EQ(got.mOk, want.mOk);
        // Compared inside EXPECT_TRUE so that a failure does not print the 70000 bytes of the
        // block.
        EXPECT_TRUE(got.mBytes == want.mBytes);
    }
    EXPECT_TRUE(play.AtEnd());
    EXPECT_FALSE(play.IsBroken());
    // The fillers of the gaps above 15 (9 -> 25, 27 -> 100) count as commands too.
    EXPECT_EQ(play.GetCommandCount(), rec.GetCommandCount());
}

TEST(DemoStream, LongGapsAreBridgedWithFillersOfFifteenUpdates)
{
    DemoStream rec;
    rec.StartRecording();
    rec.WriteCommand(40, Cmd(false, DEMO_CLOSE));
    // 15 + 15 + 10: two fillers (gap 1111, long 0, code 11111) then gap 1010, long, code 00110.
    // Bits, least significant first: 1111 0 11111 | 1111 0 11111 | 0101 0 01100 -> 30 bits.
    const Buffer& b = rec.GetBuffer();
    ASSERT_EQ(b.GetDataLen(), 4);
    EXPECT_EQ(b.GetDataBits(), 30);
    EXPECT_EQ(b.GetDataPtr()[0], 0xEF);   // 1111 0 111
    EXPECT_EQ(b.GetDataPtr()[1], 0xBF);   // 11 | 1111 0 1
    EXPECT_EQ(b.GetDataPtr()[2], 0xAF);   // 1111 | 0101
    EXPECT_EQ(b.GetDataPtr()[3], 0x0C);   // 0 | 01100
    EXPECT_EQ(rec.GetCommandCount(), 2);  // three commands, counted from -1

    DemoStream play;
    Replay(rec, play);
    std::vector<int> codes, updates;
    // Goes one update at a time: the fillers come due at 15 and 30, the command at 40. The bound
    // ends the loop even if a header never came due.
    for (int update = 0; update <= 40 && !play.AtEnd(); update++) {
        while (!play.AtEnd() && play.ReadHeader(update)) {
            DemoCommand c;
            ASSERT_TRUE(play.ReadCommand(c));
            codes.push_back(c.mCode);
            updates.push_back(c.mUpdate);
        }
    }
    EXPECT_EQ(codes, (std::vector<int>{DEMO_FILLER, DEMO_FILLER, DEMO_CLOSE}));
    EXPECT_EQ(updates, (std::vector<int>{15, 30, 40}));
}

TEST(DemoStream, MouseMovesTakeTheShortestFormThatHoldsThem)
{
    struct Row
    {
        int x, y;
        bool written;
        bool isShort;
        int code;
    };
    // From the last position each time: moves below 32 both ways are steps,
    // larger ones positions, positions outside 0..4095 the wide form.
    const Row rows[] = {
        {31, 31, true, true, DEMO_MOUSE_STEP},       // (0,0) -> (31,31)
        {31, 31, false, false, 0},                   // no move: nothing
        {0, 0, true, true, DEMO_MOUSE_STEP},         // -31, -31
        {32, 0, true, false, DEMO_MOUSE_POSITION},   // 32 in x
        {32, 32, true, false, DEMO_MOUSE_POSITION},  // 32 in y
        {100, 4095, true, false, DEMO_MOUSE_POSITION},
        {-40, 200, true, false, DEMO_MOUSE_FAR},  // dragged past the left edge
        {-20, 210, true, true, DEMO_MOUSE_STEP},  // a step from a negative position
        {5000, 10, true, false, DEMO_MOUSE_FAR},
    };
    DemoStream rec;
    rec.StartRecording();
    // All rows are at update 1, so no fillers come between them. The form depends on the move from
    // the row before: (32,0) to (32,32) is 0 and 32, one too many for a step, while (-40,200) to
    // (-20,210) is 20 and 10 and stays a step although x is negative.
    for (const Row& row : rows)
        rec.WriteMouseMove(1, row.x, row.y);

    DemoStream play;
    Replay(rec, play);
    for (const Row& row : rows) {
        // Nothing is read for an unmoved row. Had a step of 0 been written, the next row would
        // read it and find the position still at (31,31), not (0,0).
        if (!row.written)
            continue;
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        ASSERT_TRUE(play.ReadHeader(1));
        EXPECT_EQ(play.PendingShort(), row.isShort);
        EXPECT_EQ(play.PendingCode(), row.code);
        DemoCommand c;
        ASSERT_TRUE(play.ReadCommand(c));
        // A step's mX and mY hold the move, not the place, so the position that playback adds up
        // is compared instead.
        EXPECT_EQ(play.mLastMouseX, row.x);
        EXPECT_EQ(play.mLastMouseY, row.y);
    }
    EXPECT_TRUE(play.AtEnd());
}

TEST(DemoStream, PaddingBitsAfterTheLastCommandAreNoCommand)
{
    // A button command is 10 bits: the stream's second byte holds 6 bits of padding,
    // which would read as a header (gap 0, long, code 0) if taken for a command.
    DemoStream rec;
    rec.StartRecording();
    rec.WriteCommand(2, Cmd(true, DEMO_MOUSE_BUTTON, 1, 1));
    ASSERT_EQ(rec.GetBuffer().GetDataLen(), 2);

    DemoStream play;
    Replay(rec, play);
    EXPECT_FALSE(play.AtEnd());
    ASSERT_TRUE(play.ReadHeader(2));
    DemoCommand c;
    ASSERT_TRUE(play.ReadCommand(c));
    // Playback was given 16 bits and has read 10; the 6 left are fewer than a long header needs (4
    // + 1 + 5).
    EXPECT_TRUE(play.AtEnd());
    EXPECT_FALSE(play.ReadHeader(2));
    EXPECT_FALSE(play.HasHeader());
}

TEST(DemoStream, RecordedLengthsBeyondTheStreamBreakIt)
{
    for (int code : {DEMO_BLOCK, DEMO_FILE, DEMO_REGISTRY_READ}) {
        SCOPED_TRACE(code);
        DemoStream rec;
        rec.StartRecording();
        // The command is put together by hand, since WriteCommand would store the true length:
        // header, ok flag except for a block, type for a registry read, then a length far beyond
        // the 4 bytes that follow.
        rec.WriteHeader(0, false, code);
        if (code != DEMO_BLOCK)
            rec.GetBuffer().WriteNumBits(1, 1);  // ok
        if (code == DEMO_REGISTRY_READ)
            rec.GetBuffer().WriteLong(4);  // type
        // Close to the top of a 32-bit int: multiplied by 8 for a bit count, or with the bit
        // position added, it would overflow, so the check against the remaining data has to work
        // without such a sum.
        rec.GetBuffer().WriteLong(0x7FFFFFF0);
        rec.GetBuffer().WriteBytes("abcd", 4);

        DemoStream play;
        Replay(rec, play);
        ASSERT_TRUE(play.ReadHeader(0));
        DemoCommand c;
        EXPECT_FALSE(play.ReadCommand(c));
        EXPECT_TRUE(play.IsBroken());
        EXPECT_TRUE(c.mBytes.empty());
    }
}

// A command whose payload the end of the stream cuts short is no command: its
// missing bits would read as zeros (a display start with refresh 0, a reply
// padded with zero bytes). Each stream below is one whole command less its last
// byte, which still leaves the header; the stream is broken, as for a recorded
// length that runs past the end.
TEST(DemoStream, CommandsCutShortBreakTheStream)
{
    // Returns a copy of the bytes, because the stream that owns them ends with the lambda.
    auto whole = [](const DemoCommand& c) {
        DemoStream rec;
        rec.StartRecording();
        rec.WriteCommand(0, c);
        const Buffer& b = rec.GetBuffer();
        return std::vector<uint8_t>(b.GetDataPtr(), b.GetDataPtr() + b.GetDataLen());
    };
    // The reply of a version 2 file: id 32, result 8, a Buffer string.
    Buffer oldReply;
    // A long header by hand: a gap of 0 in 4 bits, the long flag 0, the code in 5. With id,
    // result, 16-bit length and 5 characters the command has 106 bits in 14 bytes, so losing the
    // last byte cuts into the final character.
    oldReply.WriteNumBits(0, 4);
    oldReply.WriteNumBits(0, 1);
    oldReply.WriteNumBits(DEMO_HTTP_RESULT, 5);
    oldReply.WriteLong(7);
    oldReply.WriteByte(0);
    oldReply.WriteString("reply");
    struct Row
    {
        const char* name;
        std::vector<uint8_t> bytes;  // whole
        uint32_t fileVersion;
    };
    // Two rows hold the same code in both reply layouts; only the file version passed to
    // StartPlayback tells the reader which one to expect.
    const Row rows[] = {
        {"display start", whole(Cmd(false, DEMO_DISPLAY_START, 0, 0, 1, 60)), DemoFile::kVersion},
        {"reply of a version 2 file",
         std::vector<uint8_t>(oldReply.GetDataPtr(), oldReply.GetDataPtr() + oldReply.GetDataLen()), 2},
        {"reply", whole(Cmd(false, DEMO_HTTP_RESULT, 0, 0, 7, 0, true, "reply")), DemoFile::kVersion},
        {"mouse step", whole(Cmd(true, DEMO_MOUSE_STEP, 5, -5)), DemoFile::kVersion},
        {"mouse position", whole(Cmd(false, DEMO_MOUSE_POSITION, 640, 480)), DemoFile::kVersion},
        {"far mouse position", whole(Cmd(false, DEMO_MOUSE_FAR, -300, 200)), DemoFile::kVersion},
        {"key", whole(Cmd(false, DEMO_KEY_DOWN, 0, 0, 'A')), DemoFile::kVersion},
        {"wheel", whole(Cmd(false, DEMO_WHEEL, 0, 0, -1)), DemoFile::kVersion},
        {"registry read", whole(Cmd(false, DEMO_REGISTRY_READ, 0, 0, 4, 0, true, "")), DemoFile::kVersion},
        {"file", whole(Cmd(false, DEMO_FILE, 0, 0, 0, 0, true, "abc")), DemoFile::kVersion},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Whole, the command reads back and ends the stream.
        DemoStream play;
        play.StartPlayback(row.bytes.data(), static_cast<int>(row.bytes.size()), row.fileVersion);
        ASSERT_TRUE(play.ReadHeader(0));
        DemoCommand c;
        EXPECT_TRUE(play.ReadCommand(c));
        EXPECT_FALSE(play.IsBroken());
        EXPECT_TRUE(play.AtEnd());

        const std::vector<uint8_t> cut(row.bytes.begin(), row.bytes.end() - 1);
        DemoStream cutPlay;
        cutPlay.StartPlayback(cut.data(), static_cast<int>(cut.size()), row.fileVersion);
        ASSERT_TRUE(cutPlay.ReadHeader(0));
        EXPECT_FALSE(cutPlay.ReadCommand(c));
        EXPECT_TRUE(cutPlay.IsBroken());
    }
}

TEST(DemoStream, AnEmptyStreamIsAtItsEnd)
{
    DemoStream play;
    play.StartPlayback(nullptr, 0);
    EXPECT_TRUE(play.AtEnd());
    EXPECT_FALSE(play.ReadHeader(0));
}

TEST(DemoFile, WritesTheLayoutAndReadsItBack)
{
    DemoFile file;
    file.mSeed = 0xA1B2C3D4;
    file.mProductVersion = "1.1";
    file.mTotalUpdates = 4321;
    file.mStream = {0x12, 0x34, 0x56};
    // No markers yet, so the block consists of its count alone: its size, 4, covers the count but
    // not the size field itself. Numbers are stored low byte first, so 4321 = 0x10E1 becomes E1 10
    // 00 00.
    std::vector<uint8_t> bytes = EncodeDemoFile(file);
    // magic, version 3, seed, 2 + 3 version bytes, block size 4, block (count 0), total, stream.
    const std::vector<uint8_t> want = {0x78, 0xEF, 0xBE, 0x42, 3, 0, 0, 0, 0xD4, 0xC3, 0xB2, 0xA1, 3, 0,    '1',  '.',
                                       '1',  4,    0,    0,    0, 0, 0, 0, 0,    0xE1, 0x10, 0,    0, 0x12, 0x34, 0x56};
    EXPECT_EQ(bytes, want);

    file.mMarkers = {{"start", 0}, {"boss fight", 9000}};
    bytes = EncodeDemoFile(file);
    DemoFile back;
    std::string error;
    ASSERT_TRUE(DecodeDemoFile(bytes.data(), bytes.size(), "1.1", back, error)) << error;
    EXPECT_EQ(back.mVersion, 3u);
    EXPECT_EQ(back.mSeed, 0xA1B2C3D4u);
    EXPECT_EQ(back.mTotalUpdates, 4321u);
    EXPECT_EQ(back.mStream, file.mStream);
    ASSERT_EQ(back.mMarkers.size(), 2u);
    EXPECT_EQ(back.mMarkers[1].mName, "boss fight");
    EXPECT_EQ(back.mMarkers[1].mUpdate, 9000);
}

TEST(DemoFile, BadFilesAreRefusedWithTheirMessage)
{
    const std::string invalid = "Invalid demo file.";
    // Builds the start of a file: magic, version, seed 7, then the product version behind a 16-bit
    // length. Both length bytes matter for the longest one: 300 = 0x012C is stored as 2C 01.
    auto header = [](uint32_t magic, uint32_t version, const std::string& product) {
        std::vector<uint8_t> b;
        for (uint32_t v : {magic, version, 7u})
            for (int i = 0; i < 4; i++)
                b.push_back(static_cast<uint8_t>(v >> (8 * i)));
        b.push_back(static_cast<uint8_t>(product.size()));
        b.push_back(static_cast<uint8_t>(product.size() >> 8));
        b.insert(b.end(), product.begin(), product.end());
        return b;
    };
    // Takes the vector by value, so v1 and v2 can be extended in several rows without changing.
    // Nested calls read from the inside out: u32(u32(u32(v2, 4), 0), 50) adds block size 4, marker
    // count 0 and 50 updates.
    auto u32 = [](std::vector<uint8_t> b, uint32_t v) {
        for (int i = 0; i < 4; i++)
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return b;
    };
    auto bytes = [](std::vector<uint8_t> b, std::vector<uint8_t> more) {
        b.insert(b.end(), more.begin(), more.end());
        return b;
    };
    struct Row
    {
        const char* name;
        std::vector<uint8_t> file;
        std::string product;  // the program's own version
        std::string error;    // empty: read
    };
    const std::vector<uint8_t> v1 = header(DemoFile::kMagic, 1, "1.1");
    const std::vector<uint8_t> v2 = header(DemoFile::kMagic, 2, "1.1");
    const std::string longVersion(300, 'v');
    // Files below version 2 go straight from the product version to the update count. The block of
    // size 9 swallows the 9 bytes left and leaves none for update count and stream; a block of 4
    // has room for its count but not for the marker it announces; a name of 32 bytes does not fit
    // a block of 8. A product version is read up to 255 bytes, so the 300-byte one is refused even
    // against itself.
    const Row rows[] = {
        {"version 1 has no marker block", bytes(u32(v1, 50), {1}), "1.1", ""},
        {"version 0 neither", bytes(u32(header(DemoFile::kMagic, 0, "1.1"), 50), {1}), "1.1", ""},
        {"empty marker block", bytes(u32(u32(u32(v2, 4), 0), 50), {1}), "1.1", ""},
        {"wrong magic", bytes(u32(header(0x42BEEF79, 2, "1.1"), 4), {0, 0, 0, 0, 0, 0, 0, 0, 1}), "1.1", invalid},
        {"too short for a magic", {0x78, 0xEF}, "1.1", invalid},
        {"other product version", bytes(u32(v1, 50), {1}), "1.0", "This demo file appears to be for '1.1'"},
        {"product version over 255 bytes", bytes(u32(header(DemoFile::kMagic, 1, longVersion), 50), {1}), longVersion,
         "This demo file appears to be for '" + longVersion.substr(0, 255) + "'"},
        {"empty stream", u32(v1, 50), "1.1", invalid},
        {"no total update count", bytes(v1, {1, 2}), "1.1", invalid},
        {"marker block as large as the rest", bytes(u32(u32(v2, 9), 0), {0, 0, 0, 0, 0}), "1.1", invalid},
        {"fewer markers than counted", bytes(u32(u32(u32(v2, 4), 1), 50), {1}), "1.1", invalid},
        {"marker name past its block", bytes(u32(u32(u32(v2, 8), 1), 0x00000020), {0, 0, 0, 0, 0, 0, 0, 1}), "1.1",
         invalid},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DemoFile out;
        std::string error;
        bool ok = DecodeDemoFile(row.file.data(), row.file.size(), row.product, out, error);
        EXPECT_EQ(ok, row.error.empty());
        EXPECT_EQ(error, row.error);
        if (ok) {
            // The accepted rows end with 50 and a stream of one byte, so a marker block read where
            // there is none, or not passed over where there is one, would shift these values.
            EXPECT_EQ(out.mTotalUpdates, 50u);
            EXPECT_EQ(out.mStream, std::vector<uint8_t>{1});
            EXPECT_EQ(out.mSeed, 7u);
        }
    }
}

// An HTTP reply is recorded whole, however long, and replays whole through the demo
// file. A file of version 2 holds the reply with a 16-bit length and still replays.
TEST(DemoFile, HttpRepliesReplayWholeAndOldFilesStillLoad)
{
    // Longer than the 32767 bytes to which Buffer::WriteString cuts a text, so the reply has to be
    // stored another way. The letters repeat every 23 bytes, which divides no power of two, so a
    // chunk lost or moved by such a size changes the text.
    std::string reply(40000, '\0');
    for (size_t i = 0; i < reply.size(); i++)
        reply[i] = static_cast<char>('a' + i % 23);
    DemoStream rec;
    rec.StartRecording();
    rec.WriteCommand(2, Cmd(false, DEMO_HTTP_RESULT, 0, 0, 31, 0, true, reply));
    rec.WriteCommand(2, Cmd(false, DEMO_HTTP_RESULT, 0, 0, 32, 4, true, std::string()));
    rec.WriteCommand(5, Cmd(false, DEMO_CLOSE));

    // Through the file, as a recording is saved and a playback loads it.
    auto throughFile = [](const Buffer& stream, uint32_t version) {
        DemoFile file;
        file.mProductVersion = "1.1";
        file.mStream.assign(stream.GetDataPtr(), stream.GetDataPtr() + stream.GetDataLen());
        std::vector<uint8_t> bytes = EncodeDemoFile(file);
        // Byte 4 is the low byte of the version, right after the magic. Patching it is enough
        // because versions 2 and 3 both have a marker block; version 1 has none, and such a file
        // would be misread.
        bytes[4] = static_cast<uint8_t>(version);
        DemoFile back;
        std::string error;
        EXPECT_TRUE(DecodeDemoFile(bytes.data(), bytes.size(), "1.1", back, error)) << error;
        return back;
    };
    auto readAll = [](DemoStream& play, std::vector<DemoCommand>& out) {
        for (int update = 0; update <= 5 && !play.AtEnd(); update++)
            while (!play.AtEnd() && play.ReadHeader(update)) {
                DemoCommand c;
                // A failed ASSERT leaves only this lambda, so the test checks the number of
                // commands before it indexes them.
                ASSERT_TRUE(play.ReadCommand(c));
                out.push_back(c);
            }
    };

    const DemoFile file = throughFile(rec.GetBuffer(), DemoFile::kVersion);
    DemoStream play;
    play.StartPlayback(file.mStream.data(), static_cast<int>(file.mStream.size()), file.mVersion);
    std::vector<DemoCommand> got;
    readAll(play, got);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].mValue, 31);
    EXPECT_EQ(got[0].mBytes.size(), reply.size());
    EXPECT_TRUE(got[0].mBytes == reply);
    EXPECT_EQ(got[1].mValue, 32);
    EXPECT_EQ(got[1].mValue2, 4);
    EXPECT_TRUE(got[1].mBytes.empty());
    EXPECT_EQ(got[2].mCode, DEMO_CLOSE);
    EXPECT_EQ(got[2].mUpdate, 5);
    EXPECT_FALSE(play.IsBroken());

    // The earlier layout: id 32, result 8, a Buffer string.
    Buffer old;
    old.WriteNumBits(2, 4);
    old.WriteNumBits(0, 1);
    old.WriteNumBits(DEMO_HTTP_RESULT, 5);
    old.WriteLong(31);
    old.WriteByte(0);
    old.WriteString("old reply");
    old.WriteNumBits(3, 4);
    old.WriteNumBits(0, 1);
    old.WriteNumBits(DEMO_CLOSE, 5);
    const DemoFile oldFile = throughFile(old, 2);
    EXPECT_EQ(oldFile.mVersion, 2u);
    DemoStream oldPlay;
    oldPlay.StartPlayback(oldFile.mStream.data(), static_cast<int>(oldFile.mStream.size()), oldFile.mVersion);
    got.clear();
    readAll(oldPlay, got);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].mValue, 31);
    EXPECT_EQ(got[0].mBytes, "old reply");
    EXPECT_EQ(got[1].mCode, DEMO_CLOSE);
    EXPECT_EQ(got[1].mUpdate, 5);
    EXPECT_FALSE(oldPlay.IsBroken());
}
