#pragma once
// The replay's "Marker List" and "Jump To Time" dialogs: modal system dialogs
// built from in-memory templates (no resource file), and the reading of the
// typed time. Both choose an update of the played demo for the replay to run
// to. Main thread only; each runs its own modal message loop.
#include <cstdint>
#include <string>
#include <vector>

#include <windows.h>

#include "core/DemoFile.h"

namespace Kite {

// What the dialogs read of the replay, and where they put their choice.
struct DemoJumpState
{
    std::vector<DemoMarker> mMarkers;  // the demo's markers, in file order
    int mCurrentUpdate = 0;            // the replay's update count
    int mTotalUpdates = 0;             // the recording's last update count
    int mFrameTimeMs = 10;             // ms per update
    std::string mRegistryKey;          // "DemoJumpTime" lives under HKLM\<this>; empty: not kept
    int mJumpTarget = 0;               // in: the current target; out: the chosen one
    bool mJumped = false;              // out: the dialog chose a target
};

// One line of the marker list: "name (hh:mm:ss)", the time left in the demo
// after the marker's update.
std::string MarkerListLine(const std::string& name, int frameTimeMs, int totalUpdates, int update);

// Seconds of a typed time: the text split at ':' (empty pieces skipped), each
// piece read as a C integer (anything else reads as 0) and t = piece + 60 t.
// "1:30" and "90" give 90, "2:00:00" 7200, "" and "abc" 0. Kept below 2^40.
int64_t ParseJumpTime(const std::string& text);

// The update that lies seconds + 1 seconds before the demo's end:
// total - ((seconds x 5 + 5) x 200) / frame time, held within the int range.
int JumpTargetForTime(int64_t seconds, int totalUpdates, int frameTimeMs);

// One control of a dialog template.
struct DialogTemplateItem
{
    DWORD mStyle;
    DWORD mExStyle;
    short mX, mY, mWidth, mHeight;
    WORD mId;
    WORD mClassAtom;  // 0x80 button, 0x81 edit, 0x83 list box
    const char* mText;
};

// Writes a DLGTEMPLATE with its items into the zero-filled block (strings in
// UTF-16 from the ANSI code page, at most 50 characters, the font "Tahoma" at 8
// points, every item on a 4-byte boundary). False when the block is too small.
bool WriteDialogTemplate(void* block, size_t size, DWORD style, short x, short y, short width, short height,
                         const char* title, const std::vector<DialogTemplateItem>& items);

// Size of the template block each dialog allocates.
constexpr size_t kDialogTemplateBytes = 1024;
// The id of the list box and of the edit field.
constexpr int kDemoDialogFieldId = 100;

// The "Marker List" dialog over the owner: the markers that lie after the
// current update, each with the time left after it; a double-click on one sets
// the jump target to its update and closes the dialog. Only the close box or a
// double-click closes it. Returns the dialog's result (0), or -1 when the
// template memory could not be had.
int RunMarkerListDialog(HINSTANCE instance, HWND owner, DemoJumpState& state);

// The "Jump To Time" dialog: an edit field holding the last text kept in the
// registry (selected), Ok and Cancel. Ok keeps the text, reads it as a time
// before the end and sets the jump target to it. Returns 0, or -1 as above.
int RunJumpToTimeDialog(HINSTANCE instance, HWND owner, DemoJumpState& state);

}  // namespace Kite
