#pragma once
// The demo command stream: every input of a run that comes from outside the
// program (window input, registry and file results, the clipboard, HTTP results,
// the loading thread's completion, display starts), each tagged with the update
// count at which it happened, packed into a Buffer's bit stream.
//
// A command is a header (4 bits: updates since the previous command; 1 bit: short
// form; the code: 1 bit for a short command, 5 for a long one) and the code's
// payload. A gap of more than 15 updates is bridged with filler commands (15, long,
// DEMO_FILLER). Needs no window: the application feeds it and takes from it.
#include <atomic>
#include <cstdint>
#include <string>

#include "core/Buffer.h"

namespace Kite {

enum DemoMode {
    DEMO_OFF = 0,
    DEMO_RECORD = 1,
    DEMO_PLAY = 2
};

// Codes of the short form.
enum DemoShortCode {
    DEMO_MOUSE_STEP = 0,   // dx 6 signed, dy 6 signed: a move of less than 32 pixels each way
    DEMO_MOUSE_BUTTON = 1  // down 1, button 3 signed (1 left, 2 left double, -1 right, -2 right double, 3 middle)
};

// Codes of the long form.
enum DemoLongCode {
    DEMO_MOUSE_POSITION = 0,     // x 12, y 12 unsigned
    DEMO_ACTIVATE = 1,           // active 1
    DEMO_MINIMIZE = 2,           // minimised, one byte 0 or 1
    DEMO_KEY_DOWN = 3,           // key, one byte
    DEMO_KEY_UP = 4,             // key, one byte
    DEMO_CHAR = 5,               // character, one byte
    DEMO_CLOSE = 6,              // none
    DEMO_MOUSE_ENTER = 7,        // none
    DEMO_MOUSE_LEAVE = 8,        // none
    DEMO_LOADING_COMPLETED = 9,  // none
    DEMO_REGISTRY_READ = 11,     // ok 1; when ok: type 32, length 32, bytes
    DEMO_REGISTRY_WRITE = 12,    // ok 1
    DEMO_FILE = 15,              // ok 1; when ok: length 32, bytes
    DEMO_HTTP_RESULT = 17,       // transfer id 32, result 8, content length 32, bytes (see kWholeHttpContentVersion)
    DEMO_BLOCK = 18,             // length 32, bytes
    DEMO_WHEEL = 21,             // wheel steps, one signed byte
    DEMO_DISPLAY_START = 23,     // windowed, one byte 0 or 1; refresh in Hz, one byte
    DEMO_MOUSE_FAR = 24,         // x 16, y 16 signed: a position outside 0..4095
    DEMO_FILLER = 31             // none
};

// One command, decoded. Which fields carry the payload depends on the code (see
// the enums above); the others keep their defaults.
struct DemoCommand
{
    int mUpdate = 0;  // the update count at which it is due
    bool mShort = false;
    int mCode = 0;
    int mX = 0;          // step: dx; position: x; button: down (0 or 1)
    int mY = 0;          // step: dy; position: y; button: the button number
    int mValue = 0;      // active, minimised, key, character, wheel, windowed, registry type, transfer id
    int mValue2 = 0;     // refresh (display start), result (HTTP)
    bool mOk = true;     // registry read and write, file
    std::string mBytes;  // registry value, file, block, HTTP content
};

class DemoStream
{
public:
    // The shortest command (a header of a long command without payload) in bits:
    // fewer bits left than this are the padding at the end of the last byte.
    static const int kShortestCommandBits = 10;
    // The demo file version from which the HTTP result's content is recorded whole (a
    // 32-bit length and the bytes). Streams of earlier files hold it as a Buffer string
    // (a 16-bit length), which cut replies of more than 32,767 bytes.
    static const uint32_t kWholeHttpContentVersion = 3;

    // The mode may be read from any thread (the cursor thread asks for playback).
    bool IsRecording() const { return mMode == DEMO_RECORD; }
    bool IsPlaying() const { return mMode == DEMO_PLAY; }

    // Starts an empty recording.
    void StartRecording();
    // Starts playing the stream bytes from their first bit. fileVersion is the version
    // of the demo file that holds them: it tells how the HTTP result is laid out.
    void StartPlayback(const uint8_t* data, int count, uint32_t fileVersion = kWholeHttpContentVersion);
    // Back to off; the stream is kept (a recording can still be saved).
    void Stop() { mMode = DEMO_OFF; }

    // ---- Recording ----
    // Writes the header of a command happening at this update count (fillers first
    // when the gap is above 15) and counts it. The caller writes the payload into
    // GetBuffer() right after, or uses WriteCommand for the whole command.
    void WriteHeader(int updateCount, bool isShort, int code);
    // Header and payload of the command, by its code's layout; mUpdate is ignored.
    void WriteCommand(int updateCount, const DemoCommand& command);
    // A mouse message at (x, y): nothing when the pointer is where it was; a step
    // when both moves are below 32 pixels; else the position (the far form outside
    // 0..4095). The last mouse position becomes (x, y).
    void WriteMouseMove(int updateCount, int x, int y);

    // ---- Playback ----
    // True when no further command can follow: no header was read ahead and fewer
    // than kShortestCommandBits bits are left.
    bool AtEnd() const;
    // Reads the next header when none was read ahead (adding its gap to the next
    // command's update and counting it); true when it is due at this update count.
    // Nothing is read at the end of the stream.
    bool ReadHeader(int updateCount);
    // Reads the payload of the header read ahead into the command (fields as
    // WriteCommand takes them) and clears the read-ahead, so the next ReadHeader
    // reads a new one. Mouse moves also move the last mouse position. False, with
    // the stream marked broken, when the command is cut short: its payload, or a
    // length it records, runs past the bits left.
    bool ReadCommand(DemoCommand& command);
    // The header read ahead (valid while HasHeader()).
    bool HasHeader() const { return !mHeaderPending; }
    bool PendingShort() const { return mPendingShort; }
    int PendingCode() const { return mPendingCode; }
    // Recording: the update of the last command written. Playback: the update at
    // which the command read ahead is due.
    int NextCommandUpdate() const { return mNextCommandUpdate; }
    int GetCommandCount() const { return mCommandCount; }
    // A command was cut short by the end: the stream cannot be trusted any more.
    bool IsBroken() const { return mBroken; }
    int GetBitsLeft() const { return mBuffer.GetDataBits() - mBuffer.GetReadBitPos(); }

    // The last mouse position recorded or replayed.
    int mLastMouseX = 0;
    int mLastMouseY = 0;

    Buffer& GetBuffer() { return mBuffer; }
    const Buffer& GetBuffer() const { return mBuffer; }

private:
    // True when at least this many bits are left; otherwise marks the stream broken.
    bool Has(int bits);
    // Reads a 32-bit length and that many bytes; false when they are not there.
    bool ReadBlock(std::string& bytes);
    // Reads a Buffer string (a signed 16-bit length, then the bytes; a length of
    // 0 or less is ""); false when it is not all there.
    bool ReadShortString(std::string& bytes);

    std::atomic<DemoMode> mMode{DEMO_OFF};
    Buffer mBuffer;
    int mNextCommandUpdate = 0;
    bool mHeaderPending = true;
    bool mPendingShort = false;
    int mPendingCode = 0;
    int mCommandCount = -1;
    int mCommandStart = 0;
    bool mBroken = false;
    uint32_t mFileVersion = kWholeHttpContentVersion;
};

}  // namespace Kite
