/*
 * Checks Buffer as a bit stream with separate read and write positions, in which the least
 * significant bit goes first and longer values are little-endian. The first test compares packed
 * bytes with tables, and the later ones read fields back in the order they were written. The
 * stream holds nothing that marks a field, so reader and writer must agree on kinds and widths, or
 * the following reads start at the wrong bit.
 */
#include "core/Buffer.h"
#include "core/MTRand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Kite::Buffer;

namespace {
// Widens the bytes to ints, so a failed comparison prints numbers. With no data the loop never
// touches the pointer, which is null for an empty buffer.
std::vector<int> Bytes(const Buffer& b)
{
    std::vector<int> out;
    for (int i = 0; i < b.GetDataLen(); ++i)
        out.push_back(b.GetDataPtr()[i]);
    return out;
}
}  // namespace

TEST(Buffer, WritersPackBitsLeastSignificantFirstAndLittleEndian)
{
    struct Case
    {
        const char* name;
        void (*write)(Buffer&);
        std::vector<int> bytes;
        int bits;
    };
    // In the first row 5 fills bits 0 to 2 and 0xFF starts at bit 3: the low byte is 0xF8 | 5 =
    // 0xFD, and the upper three ones spill over as 0x07. A boolean takes a full 8 bits, so bit
    // plus boolean is 9.
    const Case cases[] = {
        {"3 bits then byte",
         [](Buffer& b) {
             b.WriteNumBits(5, 3);
             b.WriteByte(0xFF);
         },
         {0xFD, 0x07},
         11},
        {"bit then boolean",
         [](Buffer& b) {
             b.WriteNumBits(1, 1);
             b.WriteBoolean(true);
         },
         {0x03, 0x00},
         9},
        {"short", [](Buffer& b) { b.WriteShort(0x1234); }, {0x34, 0x12}, 16},
        {"long", [](Buffer& b) { b.WriteLong(0x11223344); }, {0x44, 0x33, 0x22, 0x11}, 32},
        {"string", [](Buffer& b) { b.WriteString("ab"); }, {0x02, 0x00, 0x61, 0x62}, 32},
        {"empty string", [](Buffer& b) { b.WriteString(""); }, {0x00, 0x00}, 16},
        {"bytes",
         [](Buffer& b) {
             const unsigned char d[] = {9, 8, 7};
             b.WriteBytes(d, 3);
         },
         {9, 8, 7},
         24},
        {"zero bits still advance",
         [](Buffer& b) {
             b.WriteNumBits(0, 10);
             b.WriteNumBits(1, 1);
         },
         {0x00, 0x04},
         11},
        {"count below 1 writes nothing",
         [](Buffer& b) {
             b.WriteNumBits(7, 0);
             b.WriteNumBits(7, -3);
         },
         {},
         0},
        {"count above 32 is 32", [](Buffer& b) { b.WriteNumBits(-1, 40); }, {0xFF, 0xFF, 0xFF, 0xFF}, 32},
        {"negative short", [](Buffer& b) { b.WriteShort(-2); }, {0xFE, 0xFF}, 16},
    };
    for (const Case& c : cases) {
        Buffer b;
        c.write(b);
        EXPECT_EQ(Bytes(b), c.bytes) << c.name;
        EXPECT_EQ(b.GetDataBits(), c.bits) << c.name;
        EXPECT_EQ(b.GetDataLen(), (c.bits + 7) / 8) << c.name;
    }
}

TEST(Buffer, MixedFieldsAtAnyBitOffsetReadBack)
{
    // A stream of every field kind at shifting bit offsets, checked field by
    // field against what was written.
    Kite::MTRand rng(77);
    struct Field
    {
        int kind;
        int value;
        int count;
        std::string text;
    };
    std::vector<Field> fields;
    Buffer b;
    for (int i = 0; i < 400; ++i) {
        Field f{static_cast<int>(rng.Next() % 6), static_cast<int>(rng.Next() * 2u + (rng.Next() & 1u)),
                static_cast<int>(rng.Next() % 32) + 1, ""};
        switch (f.kind) {
        case 0:
            b.WriteNumBits(f.value, f.count);
            break;
        case 1:
            b.WriteByte(static_cast<uint8_t>(f.value));
            break;
        case 2:
            b.WriteBoolean(f.value & 1);
            break;
        case 3:
            b.WriteShort(static_cast<int16_t>(f.value));
            break;
        case 4:
            b.WriteLong(f.value);
            break;
        case 5:
            // The count is the length and also picks the character, 0x81 to 0xA0, so the text
            // bytes have the top bit set and a sign mix-up would show.
            f.text = std::string(static_cast<size_t>(f.count), static_cast<char>(0x80 + f.count));
            b.WriteString(f.text);
            break;
        }
        fields.push_back(f);
    }
    for (size_t i = 0; i < fields.size(); ++i) {
        const Field& f = fields[i];
        ASSERT_FALSE(b.AtEnd()) << i;
        switch (f.kind) {
        case 0: {
            // Only the low count bits were written, so the expected value is masked to them. 32 is
            // split off because shifting a 32-bit value by 32 is undefined.
            uint32_t mask = f.count == 32 ? 0xFFFFFFFFu : ((1u << f.count) - 1);
            ASSERT_EQ(static_cast<uint32_t>(b.ReadNumBits(f.count, false)), static_cast<uint32_t>(f.value) & mask) << i;
            break;
        }
        case 1:
            ASSERT_EQ(b.ReadByte(), static_cast<uint8_t>(f.value)) << i;
            break;
        case 2:
            ASSERT_EQ(b.ReadBoolean(), (f.value & 1) != 0) << i;
            break;
        case 3:
            ASSERT_EQ(b.ReadShort(), static_cast<int16_t>(f.value)) << i;
            break;
        case 4:
            ASSERT_EQ(b.ReadLong(), f.value) << i;
            break;
        case 5:
            ASSERT_EQ(b.ReadString(), f.text) << i;
            break;
        }
    }
    EXPECT_TRUE(b.AtEnd());
}

TEST(Buffer, SignedReadExtendsTheTopBit)
{
    struct Case
    {
        int bits;  // written as 6 bits
        int expected;
    };
    const Case cases[] = {
        {0x3F, -1},   // all ones
        {0x3E, -2},   // first bit read 0, then five 1s
        {0x20, -32},  // only the top bit
        {0x1F, 31},   // top bit 0: the plain value
        {0x00, 0},
    };
    for (const Case& c : cases) {
        Buffer b;
        b.WriteNumBits(c.bits, 6);
        // The same six bits are read both ways: 0x3E is 111110, which is 62 as a plain value and
        // 62 - 64 = -2 with the sign extended.
        EXPECT_EQ(b.ReadNumBits(6, true), c.expected) << c.bits;
        b.SeekFront();
        EXPECT_EQ(b.ReadNumBits(6, false), c.bits) << c.bits;
    }
    Buffer b;
    b.WriteLong(-5);
    EXPECT_EQ(b.ReadNumBits(32, true), -5);
}

TEST(Buffer, ReadsPastTheEndGiveZero)
{
    Buffer empty;
    EXPECT_TRUE(empty.AtEnd());
    EXPECT_EQ(empty.GetDataPtr(), nullptr);
    EXPECT_EQ(empty.ReadByte(), 0);
    EXPECT_EQ(empty.ReadLong(), 0);
    EXPECT_EQ(empty.ReadString(), "");
    EXPECT_EQ(empty.ReadNumBits(5, true), 0);
    EXPECT_EQ(empty.GetReadBitPos(), 0);

    // Two bytes, read position 11: a byte would need a third byte, so the
    // read gives 0 and does not move, although 5 bits remain.
    Buffer b;
    const unsigned char d[] = {0xFF, 0xFF};
    b.SetData(d, 2);
    b.ReadNumBits(11, false);
    EXPECT_EQ(b.ReadByte(), 0);
    EXPECT_EQ(b.GetReadBitPos(), 11);
    EXPECT_FALSE(b.AtEnd());
    // Bit reads stop at the last byte; the missing bits are 0.
    EXPECT_EQ(b.ReadNumBits(8, false), 0x1F);
    // Only 5 of the 8 bits existed (11 to 15), so the position stops at 16 and not at 19.
    EXPECT_EQ(b.GetReadBitPos(), 16);
    EXPECT_TRUE(b.AtEnd());
}

TEST(Buffer, AtEndHoldsWhenAReadOvershootsTheDataSize)
{
    // 11 bits of data in 2 bytes; an unaligned byte read from bit 5 carries
    // the read position to 13, past the data size.
    Buffer b;
    b.WriteNumBits(5, 3);
    b.WriteByte(0xFF);
    b.ReadNumBits(5, false);
    EXPECT_FALSE(b.AtEnd());
    // The byte covers bits 5 to 12, inside the two stored bytes, so the read goes through although
    // only 11 bits were written. AtEnd() therefore has to hold beyond the data size, not just at
    // it.
    b.ReadByte();
    EXPECT_EQ(b.GetReadBitPos(), 13);
    EXPECT_TRUE(b.AtEnd());
}

TEST(Buffer, SetDataKeepsPositionsAndLaterWritesLandAtTheWritePosition)
{
    Buffer b;
    const unsigned char d[] = {0x10, 0x20, 0x30};
    b.SetData(d, 3);
    EXPECT_EQ(b.GetDataLen(), 3);
    EXPECT_EQ(b.GetDataBits(), 24);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(b.AtEnd());
        EXPECT_EQ(b.ReadByte(), d[i]);
    }
    EXPECT_TRUE(b.AtEnd());

    // The write position is still 0: writes OR into the bytes from there.
    b.WriteByte(0x01);
    // The byte before turned 0x10 into 0x11; these two bits land at bits 8 and 9 and turn 0x20
    // into 0x23. The data size stays 24 because the write position, 10, is still below it.
    b.WriteNumBits(0x3, 2);
    EXPECT_EQ(Bytes(b), (std::vector<int>{0x11, 0x23, 0x30}));
    EXPECT_EQ(b.GetDataBits(), 24);

    // The write position (32) lies past the copied byte: the bytes grow to it.
    Buffer c;
    c.WriteLong(0);
    // SetData replaces the bytes but leaves the write position at 32, so the short goes to bytes 4
    // and 5 and the space between is filled with zeros.
    c.SetData(d, 1);
    c.WriteShort(0x0102);
    EXPECT_EQ(Bytes(c), (std::vector<int>{0x10, 0x00, 0x00, 0x00, 0x02, 0x01}));
    EXPECT_EQ(c.GetDataBits(), 48);

    // Unlike SetData, Clear puts both positions back to 0, so the next byte lands at the front.
    c.Clear();
    EXPECT_EQ(c.GetDataLen(), 0);
    EXPECT_EQ(c.GetWriteBitPos(), 0);
    EXPECT_EQ(c.GetReadBitPos(), 0);
    c.WriteByte(0xAB);
    EXPECT_EQ(Bytes(c), (std::vector<int>{0xAB}));
}

TEST(Buffer, LongStringsAreCutSoTheFieldsAfterThemSurvive)
{
    // 32767 fits whole, 32768 is the first length to be cut, and 70000 exceeds 16 bits altogether.
    // The 'A' shows that the front is kept; the long reads back only if the stored length matches
    // the characters written.
    for (size_t length : {size_t(32767), size_t(32768), size_t(70000)}) {
        std::string text(length, 'q');
        text[0] = 'A';
        Buffer b;
        b.WriteString(text);
        b.WriteLong(0x5EED1234);
        EXPECT_EQ(b.GetDataLen(), 2 + 32767 + 4) << length;
        std::string back = b.ReadString();
        EXPECT_EQ(back, text.substr(0, 32767)) << length;
        EXPECT_EQ(b.ReadLong(), 0x5EED1234) << length;
        EXPECT_TRUE(b.AtEnd());
    }
}
