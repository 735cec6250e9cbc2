// KiteAppBase: the built-in cursors and the cursor shown for each cursor number.
#include "app/KiteAppBase.h"

#include <cstring>

#include "display/DDInterface.h"

namespace Kite {

namespace {

// '.' white, anything else transparent.
const char* const kHandCursor[32] = {
    "           ##                   ", "          #..#                  ", "          #..#                  ",
    "          #..#                  ", "          #..#                  ", "          #..###                ",
    "          #..#..###            ",  "          #..#..#..##          ",  "          #..#..#..#.#         ",
    "       ## #..#..#..#..#        ",  "      #..##........#..#        ",  "      #...#...........#        ",
    "       #..............#        ",  "        #.............#        ",  "        #.............#        ",
    "         #...........#         ",  "         #...........#         ",  "          #.........#          ",
    "          #.........#          ",  "           #........#          ",  "           ##########          ",
    "                                ", "                                ", "                                ",
    "                                ", "                                ", "                                ",
    "                                ", "                                ", "                                ",
    "                                ", "                                "};
const char* const kDraggingCursor[32] = {
    "                                ", "                                ", "                                ",
    "                                ", "                                ", "                                ",
    "            ## ## ##            ", "           #..#..#..##         ",  "           #..#..#..#.#        ",
    "        ## #........#.#        ",  "       #..#...........#        ",  "       #...............#       ",
    "        #..............#       ",  "         #.............#       ",  "         #.............#       ",
    "          #...........#        ",  "          #...........#        ",  "           #.........#         ",
    "           #.........#         ",  "            #........#         ",  "            ##########         ",
    "                                ", "                                ", "                                ",
    "                                ", "                                ", "                                ",
    "                                ", "                                ", "                                ",
    "                                ", "                                "};

// Turns the picture into the two one-bit masks Windows wants, 4 bytes a row and 128 in all. A
// pixel with AND 1 and XOR 0 shows the screen, AND 0 and XOR 0 is black, AND 0 and XOR 1 is white.
// The caller owns the cursor returned.
HCURSOR MakeCursor(const char* const rows[32], int hotX, int hotY)
{
    BYTE andMask[128];
    BYTE xorMask[128];
    // Everything starts transparent, so the loop only has to touch '#' and '.' pixels.
    std::memset(andMask, 0xFF, sizeof(andMask));
    std::memset(xorMask, 0, sizeof(xorMask));
    for (int y = 0; y < 32; y++) {
        for (int x = 0; x < 32 && rows[y][x]; x++) {
            char c = rows[y][x];
            // The leftmost pixel is the highest bit of its byte. For x = 11, y = 4 the bit is 0x80
            // >> 3 = 0x10 in byte 4 * 4 + 1 = 17.
            BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
            int i = y * 4 + x / 8;
            if (c == '#') {
                andMask[i] &= ~bit;
            } else if (c == '.') {
                andMask[i] &= ~bit;
                xorMask[i] |= bit;
            }
        }
    }
    return CreateCursor(gHInstance, hotX, hotY, 32, 32, andMask, xorMask);
}

}  // namespace

// Can be called again: a cursor that already exists is kept, so no handle is lost.
void KiteAppBase::CreateBuiltInCursors()
{
    if (!mHandCursor)
        mHandCursor = MakeCursor(kHandCursor, 11, 4);
    if (!mDraggingCursor)
        mDraggingCursor = MakeCursor(kDraggingCursor, 15, 10);
}

void KiteAppBase::DeleteBuiltInCursors()
{
    if (mHandCursor)
        DestroyCursor(mHandCursor);
    if (mDraggingCursor)
        DestroyCursor(mDraggingCursor);
    // Cleared so that a later creation makes them anew and ApplyCursor doesn't pass on a destroyed
    // handle. Until then the hand and dragging numbers give a null cursor, which hides the
    // pointer.
    mHandCursor = mDraggingCursor = nullptr;
}

// The number is stored without a range check, since ApplyCursor shows the arrow for one it doesn't
// know.
void KiteAppBase::SetCursor(int cursorNum)
{
    mCursorNum = cursorNum;
    // Windows ties the cursor to the input state of the calling thread, so another thread only
    // leaves a request. While the primary thread's id is still 0, the cursor is applied directly.
    if (GetCurrentThreadId() != mPrimaryThreadId && mPrimaryThreadId != 0)
        RequestCursorApply();
    else
        ApplyCursor();
}

// Keeps the pointer, not a copy, so the image must live as long as it is in the slot. Null empties
// the slot and brings back the system cursor for that number; a number out of range is ignored.
void KiteAppBase::SetCursorImage(int cursorNum, Image* image)
{
    if (cursorNum < 0 || cursorNum >= NUM_CURSORS)
        return;
    mCursorImages[cursorNum] = image;
    if (GetCurrentThreadId() != mPrimaryThreadId && mPrimaryThreadId != 0)
        RequestCursorApply();
    else
        ApplyCursor();
}

// The images stay in their slots while this is off, so switching it on again restores them. A
// playing demo shows them either way.
void KiteAppBase::EnableCustomCursors(bool enabled)
{
    mCustomCursorsEnabled = enabled;
    ApplyCursor();
}

// Picks one of two pointers: an image handed to the display interface, or a system cursor with
// that image removed. The order of choice is image, override cursor, then the cursor number.
void KiteAppBase::ApplyCursor()
{
    if (!mDDInterface)
        return;
    // After a crash, or with the mouse outside, the plain arrow is shown whatever the number says.
    if (!mCrashed && mMouseIn) {
        Image* image = (mCursorNum >= 0 && mCursorNum < NUM_CURSORS) ? mCursorImages[mCursorNum] : nullptr;
        if (image && (mCustomCursorsEnabled || IsPlayingDemo())) {
            if (mDDInterface->SetCursorImage(image))
                mForceRedraw = true;
            // In playback the viewer's real pointer stays visible beside the image: a no-entry
            // sign over the client area, an arrow elsewhere. In a client area 640 wide, x = 639 is
            // inside and x = 640 is not.
            if (IsPlayingDemo()) {
                POINT p;
                GetCursorPos(&p);
                ScreenToClient(mHWnd, &p);
                RECT client;
                GetClientRect(mHWnd, &client);
                bool inside = p.x >= 0 && p.y >= 0 && p.x < client.right && p.y < client.bottom;
                ::SetCursor(LoadCursor(nullptr, inside ? IDC_NO : IDC_ARROW));
            } else {
                ::SetCursor(nullptr);
            }
            mSysCursor = false;
            return;
        }
        HCURSOR cursor = mOverrideCursor;
        if (!cursor) {
            switch (mCursorNum) {
            case CURSOR_HAND:
                cursor = mHandCursor;
                break;
            case CURSOR_DRAGGING:
                cursor = mDraggingCursor;
                break;
            case CURSOR_TEXT:
                cursor = LoadCursor(nullptr, IDC_IBEAM);
                break;
            case CURSOR_CIRCLE_SLASH:
                cursor = LoadCursor(nullptr, IDC_NO);
                break;
            // A null cursor hides the pointer.
            case CURSOR_NONE:
                cursor = nullptr;
                break;
            default:
                cursor = LoadCursor(nullptr, IDC_ARROW);
                break;
            }
        }
        ::SetCursor(cursor);
    } else {
        ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
    }
    // Both system cursor paths end here; without this the old image would remain as a second
    // pointer.
    if (mDDInterface->SetCursorImage(nullptr))
        mForceRedraw = true;
    mSysCursor = true;
}

}  // namespace Kite
