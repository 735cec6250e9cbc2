/*
 * Packs values into a byte array at any bit position and takes them out again. The wider writes,
 * strings included, are built on WriteByte and the wider reads on ReadByte, while the two
 * bit-count methods go bit by bit. Reading and writing keep separate positions in the same bytes.
 * Nothing in the data marks types or widths, so a reader must call the matching methods in the
 * writer's order.
 */
#include "core/Buffer.h"

#include <algorithm>

namespace Kite {

Buffer::Buffer() : mDataBitSize(0), mReadBitPos(0), mWriteBitPos(0)
{}

Buffer::~Buffer()
{}

// Position 11 is bit 3 of byte 1. The OR can only turn a bit on, so a bit already set there stays
// set.
void Buffer::SetBit(int pos)
{
    size_t byte = static_cast<size_t>(pos) / 8;
    if (byte >= mData.size())
        mData.resize(byte + 1, 0);
    mData[byte] = static_cast<uint8_t>(mData[byte] | (1u << (pos % 8)));
}

void Buffer::RaiseDataSize()
{
    // The size never falls here: writing below the end, as can happen after SetData, leaves it
    // alone.
    if (mWriteBitPos > mDataBitSize)
        mDataBitSize = mWriteBitPos;
}

void Buffer::WriteNumBits(int value, int count)
{
    if (count < 1)
        return;
    count = std::min(count, 32);
    // Unsigned, so that shifting a negative value right brings in zeros. Writing 5 in 3 bits at
    // position 6 sets bits 6 and 8 and leaves the position at 9, which takes two bytes.
    uint32_t bits = static_cast<uint32_t>(value);
    // The bytes cover the write position even for zero bits.
    size_t needed = (static_cast<size_t>(mWriteBitPos) + count + 7) / 8;
    if (mData.size() < needed)
        mData.resize(needed, 0);
    for (int i = 0; i < count; ++i) {
        if ((bits >> i) & 1u)
            SetBit(mWriteBitPos);
        ++mWriteBitPos;
    }
    RaiseDataSize();
}

void Buffer::WriteByte(uint8_t value)
{
    int p = mWriteBitPos;
    size_t first = static_cast<size_t>(p) / 8;
    int o = p % 8;
    size_t needed = first + (o == 0 ? 1 : 2);
    if (mData.size() < needed)
        mData.resize(needed, 0);
    // Off a byte boundary the value is split over two bytes: at offset 3, 0xFF puts 0xF8 into the
    // first and 0x07 into the second.
    if (o == 0) {
        mData[first] = static_cast<uint8_t>(mData[first] | value);
    } else {
        mData[first] = static_cast<uint8_t>(mData[first] | (value << o));
        mData[first + 1] = static_cast<uint8_t>(mData[first + 1] | (value >> (8 - o)));
    }
    mWriteBitPos += 8;
    RaiseDataSize();
}

void Buffer::WriteBoolean(bool value)
{
    WriteByte(value ? 1 : 0);
}

void Buffer::WriteShort(int16_t value)
{
    uint16_t v = static_cast<uint16_t>(value);
    WriteByte(static_cast<uint8_t>(v & 0xFF));
    WriteByte(static_cast<uint8_t>(v >> 8));
}

void Buffer::WriteLong(int32_t value)
{
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        WriteByte(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

void Buffer::WriteString(const std::string& text)
{
    int length = static_cast<int>(std::min<size_t>(text.size(), MAX_STRING_LENGTH));
    WriteShort(static_cast<int16_t>(length));
    WriteBytes(text.data(), length);
}

void Buffer::WriteBytes(const void* data, int count)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (int i = 0; i < count; ++i)
        WriteByte(bytes[i]);
}

int Buffer::ReadNumBits(int count, bool isSigned)
{
    if (count < 1)
        return 0;
    count = std::min(count, 32);
    uint32_t result = 0;
    // The limit is the end of the last byte, not the data size, so the unused bits of a partly
    // filled byte can be read.
    int limit = static_cast<int>(mData.size()) * 8;
    for (int i = 0; i < count && mReadBitPos < limit; ++i) {
        if ((mData[mReadBitPos / 8] >> (mReadBitPos % 8)) & 1)
            result |= 1u << i;
        ++mReadBitPos;
    }
    // The top bit (bit count - 1) is the sign; bits missing at the end are 0.
    if (isSigned && count < 32 && ((result >> (count - 1)) & 1u))
        result |= ~0u << count;
    // With sign extension, four bits 1101 (13) come out as -3. A count of 32 has no bits above the
    // sign, and a shift by 32 would be undefined.
    return static_cast<int>(result);
}

uint8_t Buffer::ReadByte()
{
    int p = mReadBitPos;
    // (p + 7) / 8 is the index of the last byte touched: 1 for position 8, 2 for position 9.
    // Unlike ReadNumBits, this gives no partial value.
    if (static_cast<size_t>((p + 7) / 8) >= mData.size())
        return 0;
    size_t first = static_cast<size_t>(p) / 8;
    int o = p % 8;
    uint8_t value;
    if (o == 0)
        value = mData[first];
    else
        value = static_cast<uint8_t>((mData[first] >> o) | (mData[first + 1] << (8 - o)));
    mReadBitPos += 8;
    return value;
}

bool Buffer::ReadBoolean()
{
    return ReadByte() != 0;
}

int16_t Buffer::ReadShort()
{
    // Two statements fix the order of the reads; within one expression the compiler could choose
    // either first.
    uint16_t low = ReadByte();
    uint16_t high = ReadByte();
    return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}

int32_t Buffer::ReadLong()
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(ReadByte()) << (8 * i);
    return static_cast<int32_t>(v);
}

std::string Buffer::ReadString()
{
    int length = ReadShort();
    std::string text;
    if (length <= 0)
        return text;
    // The stored length is kept even when the bytes run out: the remaining characters are then
    // zero bytes.
    text.reserve(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
        text += static_cast<char>(ReadByte());
    return text;
}

void Buffer::ReadBytes(void* data, int count)
{
    uint8_t* bytes = static_cast<uint8_t*>(data);
    for (int i = 0; i < count; ++i)
        bytes[i] = ReadByte();
}

void Buffer::SetData(const void* data, int count)
{
    if (count < 0)
        count = 0;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    mData.assign(bytes, bytes + count);
    mDataBitSize = count * 8;
}

void Buffer::Clear()
{
    mData.clear();
    mDataBitSize = 0;
    mReadBitPos = 0;
    mWriteBitPos = 0;
}

void Buffer::SeekFront()
{
    mReadBitPos = 0;
}

// The pointer holds only until the bytes are next resized or replaced, as by a write that grows
// them, SetData or Clear.
const uint8_t* Buffer::GetDataPtr() const
{
    return mData.empty() ? nullptr : mData.data();
}

int Buffer::GetDataLen() const
{
    // A started byte counts whole: 9 bits take 2 bytes.
    return (mDataBitSize + 7) / 8;
}

bool Buffer::AtEnd() const
{
    return mReadBitPos >= mDataBitSize;
}

}  // namespace Kite
