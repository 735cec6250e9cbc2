/*
 * Converts a DemoFile to bytes and back, all in memory. Encoding appends the fields in file order
 * and packs the markers into a Buffer of their own, whose size goes in front of it. Decoding walks
 * the same order with a Reader that checks the remaining length before each integer, and stops at
 * the first mismatch with an error text. Fields decoded before a failure stay in the output, so
 * only a true result means the whole DemoFile is filled.
 */
#include "core/DemoFile.h"

#include "core/Buffer.h"
#include "core/ByteOrder.h"
#include "core/DemoStream.h"

namespace Kite {

namespace {

const char kInvalid[] = "Invalid demo file.";

// A little-endian reader over the file's bytes that tells when it runs short.
struct Reader
{
    const uint8_t* mData;
    size_t mSize;
    size_t mPos;

    // Relies on mPos never passing mSize: the subtraction is unsigned and would wrap to a huge
    // value. Code that moves mPos itself must check Left() first.
    size_t Left() const { return mSize - mPos; }
    bool U32(uint32_t& v)
    {
        if (Left() < 4)
            return false;
        v = GetLE32(mData + mPos);
        mPos += 4;
        return true;
    }
    bool U16(uint32_t& v)
    {
        if (Left() < 2)
            return false;
        v = GetLE16(mData + mPos);
        mPos += 2;
        return true;
    }
};

// The markers of a block, read while the block has data and fewer than counted
// were read; false when the block ends inside a marker or holds fewer than it counts.
bool ReadMarkers(const uint8_t* data, size_t size, std::vector<DemoMarker>& markers)
{
    Buffer block;
    block.SetData(data, static_cast<int>(size));
    const int bits = static_cast<int>(size) * 8;
    if (bits < 32)
        return false;
    const uint32_t count = static_cast<uint32_t>(block.ReadLong());
    // The count comes from the file, so nothing is reserved from it; a count that is too large
    // just runs into the end of the block and fails the final comparison.
    while (markers.size() < count && block.GetReadBitPos() < bits) {
        if (bits - block.GetReadBitPos() < 16)
            return false;
        const int length = block.ReadShort();
        // The name and the 32-bit update are checked together before either is read. A
        // two-character name needs 2 * 8 + 32 = 48 more bits after its length.
        if (length < 0 || bits - block.GetReadBitPos() < length * 8 + 32)
            return false;
        DemoMarker marker;
        marker.mName.resize(static_cast<size_t>(length));
        if (length > 0)
            block.ReadBytes(&marker.mName[0], length);
        marker.mUpdate = block.ReadLong();
        markers.push_back(marker);
    }
    return markers.size() == count;
}

}  // namespace

// The stream written today is the stream of the version written.
static_assert(DemoFile::kVersion >= DemoStream::kWholeHttpContentVersion, "demo file version behind its stream");

std::vector<uint8_t> EncodeDemoFile(const DemoFile& file)
{
    std::vector<uint8_t> out;
    AppendLE32(out, DemoFile::kMagic);
    AppendLE32(out, DemoFile::kVersion);
    AppendLE32(out, file.mSeed);
    // The length field has 16 bits, so a longer text is cut to what the field can express.
    const size_t length = file.mProductVersion.size() > 0xFFFF ? 0xFFFF : file.mProductVersion.size();
    AppendLE16(out, static_cast<uint16_t>(length));
    out.insert(out.end(), file.mProductVersion.begin(), file.mProductVersion.begin() + length);

    // The markers are packed separately because their byte size has to be written before them.
    Buffer block;
    block.WriteLong(static_cast<int32_t>(file.mMarkers.size()));
    for (const DemoMarker& marker : file.mMarkers) {
        block.WriteString(marker.mName);
        block.WriteLong(marker.mUpdate);
    }
    AppendLE32(out, static_cast<uint32_t>(block.GetDataLen()));
    if (block.GetDataLen() > 0)
        out.insert(out.end(), block.GetDataPtr(), block.GetDataPtr() + block.GetDataLen());

    AppendLE32(out, file.mTotalUpdates);
    out.insert(out.end(), file.mStream.begin(), file.mStream.end());
    return out;
}

bool DecodeDemoFile(const uint8_t* data, size_t size, const std::string& productVersion, DemoFile& out,
                    std::string& error)
{
    Reader r = {data, size, 0};
    uint32_t magic = 0;
    if (!r.U32(magic) || magic != DemoFile::kMagic) {
        error = kInvalid;
        return false;
    }
    uint32_t length = 0;
    if (!r.U32(out.mVersion) || !r.U32(out.mSeed) || !r.U16(length)) {
        error = kInvalid;
        return false;
    }
    if (length > static_cast<uint32_t>(DemoFile::kMaxProductVersion))
        length = DemoFile::kMaxProductVersion;
    if (r.Left() < length) {
        error = kInvalid;
        return false;
    }
    out.mProductVersion.assign(reinterpret_cast<const char*>(data + r.mPos), length);
    r.mPos += length;
    if (out.mProductVersion != productVersion) {
        error = "This demo file appears to be for '" + out.mProductVersion + "'";
        return false;
    }

    // ReadMarkers appends and compares the list's size with the stored count, so the list must
    // start empty. Versions 0 and 1 leave it that way.
    out.mMarkers.clear();
    if (out.mVersion >= 2) {
        uint32_t blockSize = 0;
        // A block that reaches exactly to the end is refused as well, since the update total and
        // the stream must still follow it.
        if (!r.U32(blockSize) || blockSize >= r.Left() || !ReadMarkers(data + r.mPos, blockSize, out.mMarkers)) {
            error = kInvalid;
            return false;
        }
        r.mPos += blockSize;
    }

    if (!r.U32(out.mTotalUpdates) || r.Left() == 0) {
        error = kInvalid;
        return false;
    }
    out.mStream.assign(data + r.mPos, data + size);
    return true;
}

}  // namespace Kite
