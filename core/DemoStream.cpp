/*
 * Packs commands into a bit stream while recording and unpacks them during playback. WriteCommand
 * puts a header in front of the payload, while playback splits the two: ReadHeader reads ahead and
 * reports whether the command is due, then ReadCommand takes its payload and frees the way for the
 * next header. Both directions keep a running update count and a last mouse position, because
 * headers store gaps and short moves store differences. The payload layouts in WriteCommand,
 * ReadCommand and FixedPayloadBits must agree bit for bit, or all later commands are misread.
 */
#include "core/DemoStream.h"

#include <cstdlib>

namespace Kite {

namespace {

// The bits a command's payload takes whatever its values: all of it for the
// fixed forms, the part before the first optional or counted field for the others.
int FixedPayloadBits(bool isShort, int code)
{
    // A step takes 6 + 6 bits, a button 1 + 3.
    if (isShort)
        return code == DEMO_MOUSE_STEP ? 12 : 4;
    switch (code) {
    case DEMO_MOUSE_POSITION:
        return 24;
    case DEMO_MOUSE_FAR:
        return 32;
    case DEMO_ACTIVATE:
    case DEMO_REGISTRY_READ:
    case DEMO_REGISTRY_WRITE:
    case DEMO_FILE:
        return 1;
    case DEMO_MINIMIZE:
    case DEMO_KEY_DOWN:
    case DEMO_KEY_UP:
    case DEMO_CHAR:
    case DEMO_WHEEL:
        return 8;
    case DEMO_HTTP_RESULT:
        return 32 + 8;
    case DEMO_DISPLAY_START:
        return 16;
    // Codes without payload need nothing here, and DEMO_BLOCK starts with a length that ReadBlock
    // checks itself.
    default:
        return 0;
    }
}

}  // namespace

void DemoStream::StartRecording()
{
    mBuffer.Clear();
    mMode = DEMO_RECORD;
    mNextCommandUpdate = 0;
    mHeaderPending = true;
    // Starting at -1 makes the count the zero-based index of the latest command: the first header
    // raises it to 0.
    mCommandCount = -1;
    mCommandStart = 0;
    mBroken = false;
    mFileVersion = kWholeHttpContentVersion;
    mLastMouseX = 0;
    mLastMouseY = 0;
}

void DemoStream::StartPlayback(const uint8_t* data, int count, uint32_t fileVersion)
{
    // The shared reset has to come first: it clears the buffer and sets the mode and file version,
    // which are then replaced with the playback values.
    StartRecording();
    mMode = DEMO_PLAY;
    mFileVersion = fileVersion;
    mBuffer.SetData(data, count);
    mBuffer.SeekFront();
}

void DemoStream::WriteHeader(int updateCount, bool isShort, int code)
{
    // An update count behind the last command is written as gap 0, and the running count never
    // moves back.
    int gap = updateCount - mNextCommandUpdate;
    if (gap < 0)
        gap = 0;
    // Four bits hold at most 15. From update 10 to 47 the gap is 37: two fillers take 15 each and
    // the real header carries 7. Fillers count as commands, just as they do when ReadHeader meets
    // them in playback.
    while (gap > 15) {
        mBuffer.WriteNumBits(15, 4);
        mBuffer.WriteNumBits(0, 1);
        mBuffer.WriteNumBits(DEMO_FILLER, 5);
        mCommandCount++;
        gap -= 15;
    }
    mBuffer.WriteNumBits(gap, 4);
    mBuffer.WriteNumBits(isShort ? 1 : 0, 1);
    mBuffer.WriteNumBits(code, isShort ? 1 : 5);
    mCommandCount++;
    mNextCommandUpdate = updateCount > mNextCommandUpdate ? updateCount : mNextCommandUpdate;
}

void DemoStream::WriteCommand(int updateCount, const DemoCommand& c)
{
    WriteHeader(updateCount, c.mShort, c.mCode);
    if (c.mShort) {
        if (c.mCode == DEMO_MOUSE_STEP) {
            mBuffer.WriteNumBits(c.mX, 6);
            mBuffer.WriteNumBits(c.mY, 6);
        } else {
            mBuffer.WriteNumBits(c.mX != 0 ? 1 : 0, 1);
            mBuffer.WriteNumBits(c.mY, 3);
        }
        return;
    }
    switch (c.mCode) {
    case DEMO_MOUSE_POSITION:
        mBuffer.WriteNumBits(c.mX, 12);
        mBuffer.WriteNumBits(c.mY, 12);
        break;
    case DEMO_MOUSE_FAR:
        mBuffer.WriteNumBits(c.mX, 16);
        mBuffer.WriteNumBits(c.mY, 16);
        break;
    case DEMO_ACTIVATE:
        mBuffer.WriteNumBits(c.mValue != 0 ? 1 : 0, 1);
        break;
    case DEMO_MINIMIZE:
        mBuffer.WriteBoolean(c.mValue != 0);
        break;
    case DEMO_KEY_DOWN:
    case DEMO_KEY_UP:
    case DEMO_CHAR:
    case DEMO_WHEEL:
        mBuffer.WriteByte(static_cast<uint8_t>(c.mValue));
        break;
    case DEMO_REGISTRY_READ:
        mBuffer.WriteNumBits(c.mOk ? 1 : 0, 1);
        // The type, length and bytes exist only after a successful read; ReadCommand tests the
        // same bit before looking for them.
        if (c.mOk) {
            mBuffer.WriteLong(c.mValue);
            mBuffer.WriteLong(static_cast<int32_t>(c.mBytes.size()));
            mBuffer.WriteBytes(c.mBytes.data(), static_cast<int>(c.mBytes.size()));
        }
        break;
    case DEMO_REGISTRY_WRITE:
        mBuffer.WriteNumBits(c.mOk ? 1 : 0, 1);
        break;
    case DEMO_FILE:
        mBuffer.WriteNumBits(c.mOk ? 1 : 0, 1);
        if (c.mOk) {
            mBuffer.WriteLong(static_cast<int32_t>(c.mBytes.size()));
            mBuffer.WriteBytes(c.mBytes.data(), static_cast<int>(c.mBytes.size()));
        }
        break;
    case DEMO_HTTP_RESULT:
        mBuffer.WriteLong(c.mValue);
        mBuffer.WriteByte(static_cast<uint8_t>(c.mValue2));
        mBuffer.WriteLong(static_cast<int32_t>(c.mBytes.size()));
        mBuffer.WriteBytes(c.mBytes.data(), static_cast<int>(c.mBytes.size()));
        break;
    case DEMO_BLOCK:
        mBuffer.WriteLong(static_cast<int32_t>(c.mBytes.size()));
        mBuffer.WriteBytes(c.mBytes.data(), static_cast<int>(c.mBytes.size()));
        break;
    case DEMO_DISPLAY_START:
        mBuffer.WriteBoolean(c.mValue != 0);
        mBuffer.WriteByte(static_cast<uint8_t>(c.mValue2));
        break;
    default:
        break;
    }
}

void DemoStream::WriteMouseMove(int updateCount, int x, int y)
{
    const int dx = x - mLastMouseX;
    const int dy = y - mLastMouseY;
    if (dx == 0 && dy == 0)
        return;
    DemoCommand c;
    // Six signed bits hold -32..31, so differences up to 31 either way fit. From (100, 100), a
    // move to (131, 90) is a step of 31 and -10, while one to (132, 100) needs a full position.
    if (std::abs(dx) < 32 && std::abs(dy) < 32) {
        c.mShort = true;
        c.mCode = DEMO_MOUSE_STEP;
        c.mX = dx;
        c.mY = dy;
    } else {
        // Twelve bits hold 0..4095; a pointer dragged past the window's left or top
        // edge is negative and needs the wide form.
        c.mCode = (x >= 0 && x <= 4095 && y >= 0 && y <= 4095) ? DEMO_MOUSE_POSITION : DEMO_MOUSE_FAR;
        c.mX = x;
        c.mY = y;
    }
    WriteCommand(updateCount, c);
    // Playback adds steps to its own last position, so this one must follow each move that is
    // written.
    mLastMouseX = x;
    mLastMouseY = y;
}

bool DemoStream::AtEnd() const
{
    // A header already read may belong to a command without payload at the very end, so too few
    // bits alone do not mean the end. Padding is at most 7 bits and cannot pass for a command.
    return mHeaderPending && GetBitsLeft() < kShortestCommandBits;
}

bool DemoStream::ReadHeader(int updateCount)
{
    // The header is consumed once; later calls only compare until ReadCommand takes the command.
    // Several commands can share an update through gap 0, so a caller has to repeat both calls
    // until this returns false.
    if (mHeaderPending) {
        if (GetBitsLeft() < kShortestCommandBits)
            return false;
        mCommandStart = mBuffer.GetReadBitPos();
        int gap = mBuffer.ReadNumBits(4, false);
        mPendingShort = mBuffer.ReadNumBits(1, false) != 0;
        mPendingCode = mBuffer.ReadNumBits(mPendingShort ? 1 : 5, false);
        mNextCommandUpdate += gap;
        mCommandCount++;
        mHeaderPending = false;
    }
    // The test is for equality: a caller that skips the due update count never gets true for this
    // command, and the ones behind it stay blocked.
    return updateCount == mNextCommandUpdate;
}

bool DemoStream::Has(int bits)
{
    if (GetBitsLeft() >= bits)
        return true;
    // The mark stays set until the next StartRecording or StartPlayback.
    mBroken = true;
    return false;
}

bool DemoStream::ReadBlock(std::string& bytes)
{
    bytes.clear();
    if (!Has(32))
        return false;
    const uint32_t length = static_cast<uint32_t>(mBuffer.ReadLong());
    // The product is formed in 64 bits because a length of 0x20000000 times 8 would wrap to 0 in
    // 32 bits and pass. Checking before the resize also keeps a bad length from causing a huge
    // allocation.
    if (static_cast<uint64_t>(length) * 8 > static_cast<uint64_t>(GetBitsLeft() < 0 ? 0 : GetBitsLeft())) {
        mBroken = true;
        return false;
    }
    bytes.resize(length);
    if (length > 0)
        mBuffer.ReadBytes(&bytes[0], static_cast<int>(length));
    return true;
}

bool DemoStream::ReadShortString(std::string& bytes)
{
    bytes.clear();
    if (!Has(16))
        return false;
    const int length = mBuffer.ReadShort();
    // A zero or negative length is a valid empty text here, not a broken stream.
    if (length <= 0)
        return true;
    if (!Has(length * 8))
        return false;
    bytes.resize(length);
    mBuffer.ReadBytes(&bytes[0], length);
    return true;
}

bool DemoStream::ReadCommand(DemoCommand& c)
{
    c = DemoCommand();
    c.mUpdate = mNextCommandUpdate;
    c.mShort = mPendingShort;
    c.mCode = mPendingCode;
    // Set before the payload is checked, so the header counts as used even when the command turns
    // out to be cut short.
    mHeaderPending = true;
    // A payload cut short by the end of the stream would read as zeros: the
    // stream is broken, as for a recorded length that runs past its end.
    if (!Has(FixedPayloadBits(c.mShort, c.mCode)))
        return false;
    if (c.mShort) {
        if (c.mCode == DEMO_MOUSE_STEP) {
            c.mX = mBuffer.ReadNumBits(6, true);
            c.mY = mBuffer.ReadNumBits(6, true);
            mLastMouseX += c.mX;
            mLastMouseY += c.mY;
        } else {
            c.mX = mBuffer.ReadNumBits(1, false);
            // Three signed bits cover -4..3, which just includes button number 3.
            c.mY = mBuffer.ReadNumBits(3, true);
        }
        return true;
    }
    switch (c.mCode) {
    case DEMO_MOUSE_POSITION:
        mLastMouseX = mBuffer.ReadNumBits(12, false);
        mLastMouseY = mBuffer.ReadNumBits(12, false);
        c.mX = mLastMouseX;
        c.mY = mLastMouseY;
        break;
    case DEMO_MOUSE_FAR:
        mLastMouseX = mBuffer.ReadNumBits(16, true);
        mLastMouseY = mBuffer.ReadNumBits(16, true);
        c.mX = mLastMouseX;
        c.mY = mLastMouseY;
        break;
    case DEMO_ACTIVATE:
        c.mValue = mBuffer.ReadNumBits(1, false);
        break;
    case DEMO_MINIMIZE:
        c.mValue = mBuffer.ReadByte();
        break;
    case DEMO_KEY_DOWN:
    case DEMO_KEY_UP:
    case DEMO_CHAR:
        c.mValue = mBuffer.ReadByte();
        break;
    case DEMO_WHEEL:
        // The cast restores the sign: a stored byte of 255 becomes -1.
        c.mValue = static_cast<int8_t>(mBuffer.ReadByte());
        break;
    case DEMO_REGISTRY_READ:
        c.mOk = mBuffer.ReadNumBits(1, false) != 0;
        if (c.mOk) {
            if (!Has(32))
                return false;
            c.mValue = mBuffer.ReadLong();
            return ReadBlock(c.mBytes);
        }
        break;
    case DEMO_REGISTRY_WRITE:
        c.mOk = mBuffer.ReadNumBits(1, false) != 0;
        break;
    case DEMO_FILE:
        c.mOk = mBuffer.ReadNumBits(1, false) != 0;
        if (c.mOk)
            return ReadBlock(c.mBytes);
        break;
    case DEMO_HTTP_RESULT:
        c.mValue = mBuffer.ReadLong();
        c.mValue2 = mBuffer.ReadByte();
        // The stream itself does not tell the two layouts apart; only the file version passed to
        // StartPlayback does.
        if (mFileVersion >= kWholeHttpContentVersion)
            return ReadBlock(c.mBytes);
        return ReadShortString(c.mBytes);
    case DEMO_BLOCK:
        return ReadBlock(c.mBytes);
    case DEMO_DISPLAY_START:
        c.mValue = mBuffer.ReadByte();
        c.mValue2 = mBuffer.ReadByte();
        break;
    // Fillers end up here: their gap was already added by ReadHeader, and the caller receives them
    // like other commands.
    default:
        break;
    }
    return true;
}

}  // namespace Kite
