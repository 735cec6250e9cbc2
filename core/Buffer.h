// A growable byte array written and read as a stream of bits. Bits are packed
// least significant first: bit k of the stream is bit (k mod 8) of byte k / 8.
// Multi-byte numbers are little-endian; strings are a 16-bit length followed by
// their bytes. Reads past the end give 0 and never fail.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Kite {

class Buffer
{
public:
    // The longest string WriteString stores (its length is read back signed).
    static const int MAX_STRING_LENGTH = 32767;

    Buffer();
    virtual ~Buffer();

    // Writing: at the write position, which then advances; the data size rises
    // to the write position when that is larger. Bits are ORed into the bytes
    // there, which grow as needed.
    // The low count bits of value, bit 0 first; count is limited to 1..32
    // (below 1 writes nothing, above 32 writes 32).
    void WriteNumBits(int value, int count);
    void WriteByte(uint8_t value);
    void WriteBoolean(bool value);  // a whole byte, 1 or 0
    void WriteShort(int16_t value);
    void WriteLong(int32_t value);
    // The length as a 16-bit value, then the bytes; a text longer than
    // MAX_STRING_LENGTH is cut to that length.
    void WriteString(const std::string& text);
    void WriteBytes(const void* data, int count);

    // Reading: from the read position, which then advances.
    // count bits (limited to 1..32; below 1 reads nothing and gives 0), the
    // first becoming bit 0; stops at the end of the bytes (missing bits are 0).
    // Signed: a top bit of 1 sets every bit above it.
    int ReadNumBits(int count, bool isSigned);
    // 0, without moving, when the byte would need a byte past the last one.
    uint8_t ReadByte();
    bool ReadBoolean();
    int16_t ReadShort();
    int32_t ReadLong();
    // A signed 16-bit length, then that many bytes; a length below 1 gives "".
    std::string ReadString();
    void ReadBytes(void* data, int count);

    // Replaces the bytes with a copy; the data size becomes 8 x count bits.
    // The read and write positions stay as they are.
    void SetData(const void* data, int count);
    // No bytes, every position 0.
    void Clear();
    // Read position 0.
    void SeekFront();

    // The first byte, or null when there are none.
    const uint8_t* GetDataPtr() const;
    // (data size + 7) / 8.
    int GetDataLen() const;
    // True once the read position has reached (or passed) the data size.
    bool AtEnd() const;

    int GetDataBits() const { return mDataBitSize; }
    int GetReadBitPos() const { return mReadBitPos; }
    int GetWriteBitPos() const { return mWriteBitPos; }

private:
    void SetBit(int pos);
    void RaiseDataSize();

    std::vector<uint8_t> mData;
    int mDataBitSize;
    int mReadBitPos;
    int mWriteBitPos;
};

}  // namespace Kite
