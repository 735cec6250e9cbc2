// The replay's marker list and jump dialogs: their templates, their dialog
// procedures and the reading of a typed time.
#include "app/devtools/DemoJumpDialogs.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "app/devtools/DebugOverlay.h"

namespace Kite {

namespace {

// Builds two modal dialogs in memory and turns the user's choice into an update number for the
// replay to run to. The Run functions describe their controls, RunDialog writes them into a
// template block and shows it, and the matching procedure receives the caller's DemoJumpState
// through the init message. Both procedures report through that one struct: they set mJumpTarget
// and then mJumped. Neither ever clears mJumped, so it has to be false beforehand, and the caller
// must read it instead of the dialog's result, which is 0 after a cancel too.
const char kJumpValueName[] = "DemoJumpTime";
// Read and write access to the key (KEY_READ | KEY_WRITE).
const REGSAM kJumpKeyAccess = 0x2001F;
// The font bit (0x40) obliges the template to carry a point size and a face name right after the
// title.
const DWORD kDialogStyle = 0x80C800C0;  // popup, caption, system menu, modal frame, font
const size_t kMaxTemplateChars = 50;

// Appends to the template block, failing once it is full.
class TemplateWriter
{
public:
    TemplateWriter(void* block, size_t size) : mBase(static_cast<uint8_t*>(block)), mSize(size) {}

    void Word(WORD w) { Bytes(&w, sizeof(w)); }
    void Dword(DWORD d) { Bytes(&d, sizeof(d)); }
    void Short(short s) { Bytes(&s, sizeof(s)); }
    // A string in UTF-16 with its terminator.
    void Text(const char* text)
    {
        // Starts as a lone terminator, so a failed conversion still writes a valid empty string
        // and the fields after it keep their places.
        std::vector<wchar_t> wide(1, L'\0');
        const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
        if (n > 0) {
            wide.assign(n, L'\0');
            MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), n);
        }
        // The limit leaves out the terminator: 60 characters convert to 61 units, are cut to 51,
        // and the last becomes the terminator, leaving 50.
        if (wide.size() > kMaxTemplateChars + 1) {
            wide.resize(kMaxTemplateChars + 1);
            wide.back() = L'\0';
        }
        for (wchar_t c : wide)
            Word(static_cast<WORD>(c));
    }
    void AlignDword()
    {
        // Everything written has an even size, so one zero word at most is needed. It has to fit
        // for the loop to end, which a block size divisible by 4 ensures.
        while (mAt % 4 != 0)
            Word(0);
    }
    bool Ok() const { return mOk; }

private:
    void Bytes(const void* data, size_t n)
    {
        // A write that does not fit is dropped whole and the position stays put. mOk never returns
        // to true, so one check after the last write is enough.
        if (mAt + n > mSize) {
            mOk = false;
            return;
        }
        std::memcpy(mBase + mAt, data, n);
        mAt += n;
    }

    uint8_t* mBase;
    size_t mSize;
    size_t mAt = 0;
    bool mOk = true;
};

// The template block: allocated zero-filled, freed when the dialog is done.
class TemplateBlock
{
public:
    // Without GMEM_MOVEABLE the memory is fixed, so the handle is itself the pointer and needs no
    // GlobalLock.
    TemplateBlock() : mMemory(GlobalAlloc(GMEM_ZEROINIT, kDialogTemplateBytes)) {}
    ~TemplateBlock()
    {
        if (mMemory)
            GlobalFree(mMemory);
    }
    void* Get() const { return mMemory; }

private:
    HGLOBAL mMemory;
};

// Gives null for an empty key name, a missing key or refused access, and callers then simply go
// without the stored text. A non-null key must be closed by the caller.
HKEY OpenJumpKey(const DemoJumpState& state)
{
    if (state.mRegistryKey.empty())
        return nullptr;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, state.mRegistryKey.c_str(), 0, kJumpKeyAccess, &key) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

INT_PTR CALLBACK MarkerListProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has stored the pointer; messages such as WM_SETFONT arrive earlier,
    // hence the test of state further down.
    DemoJumpState* state = reinterpret_cast<DemoJumpState*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG: {
        state = reinterpret_cast<DemoJumpState*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        HWND list = GetDlgItem(dialog, kDemoDialogFieldId);
        HDC dc = GetDC(list);
        // Text is measured in the list's own font; a fresh DC has the system font selected and
        // would give wrong widths.
        HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0)));
        TEXTMETRICA metrics;
        ZeroMemory(&metrics, sizeof(metrics));
        GetTextMetricsA(dc, &metrics);
        RECT client;
        GetClientRect(dialog, &client);
        // The template is in dialog units, while this sets an even margin of 10 pixels: a 300 x
        // 325 client area gives a 280 x 305 list.
        MoveWindow(list, 10, 10, client.right - 20, client.bottom - 20, FALSE);
        int widest = 0;
        for (const DemoMarker& marker : state->mMarkers) {
            // The replay is only sent forward from here: at update 500, a marker at 500 is left
            // out and one at 501 is listed.
            if (marker.mUpdate <= state->mCurrentUpdate)
                continue;
            const std::string line =
                MarkerListLine(marker.mName, state->mFrameTimeMs, state->mTotalUpdates, marker.mUpdate);
            SIZE extent = {0, 0};
            GetTextExtentPoint32A(dc, line.c_str(), static_cast<int>(line.size()), &extent);
            // A list box does not work out its horizontal scroll range itself, so it is told each
            // time a wider line turns up, with one average character to spare.
            if (extent.cx + metrics.tmAveCharWidth > widest) {
                widest = extent.cx + metrics.tmAveCharWidth;
                SendMessageA(list, LB_SETHORIZONTALEXTENT, widest, 0);
            }
            const LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
            // The update travels with the item, because skipped markers make list indices differ
            // from indices into mMarkers.
            SendMessageA(list, LB_SETITEMDATA, index, marker.mUpdate);
        }
        SelectObject(dc, oldFont);
        ReleaseDC(list, dc);
        return TRUE;
    }
    case WM_COMMAND:
        // A double-click in the list; Enter and Escape do not close this one.
        if (HIWORD(wParam) == LBN_DBLCLK && state) {
            HWND list = GetDlgItem(dialog, kDemoDialogFieldId);
            const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
            if (selected != LB_ERR) {
                const int update = static_cast<int>(SendMessageA(list, LB_GETITEMDATA, selected, 0));
                // LB_GETITEMDATA reports failure as -1, which this comparison also turns away
                // while the current update is not negative.
                if (update > state->mCurrentUpdate) {
                    state->mJumpTarget = update;
                    state->mJumped = true;
                    EndDialog(dialog, 0);
                }
            }
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK JumpToTimeProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    DemoJumpState* state = reinterpret_cast<DemoJumpState*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG: {
        state = reinterpret_cast<DemoJumpState*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        if (HKEY key = OpenJumpKey(*state)) {
            char text[1000] = {};
            DWORD type = 0;
            DWORD length = sizeof(text) - 1;
            if (RegQueryValueExA(key, kJumpValueName, nullptr, &type, reinterpret_cast<BYTE*>(text), &length) ==
                    ERROR_SUCCESS &&
                type == REG_SZ) {
                // Registry strings may be stored without a terminator, so one is put after the
                // bytes read; the length passed in kept one byte free for it. A longer value makes
                // the query fail and leaves the field empty.
                text[length < sizeof(text) ? length : sizeof(text) - 1] = '\0';
                HWND edit = GetDlgItem(dialog, kDemoDialogFieldId);
                SetWindowTextA(edit, text);
                SendMessageA(edit, EM_SETSEL, 0, -1);
            }
            RegCloseKey(key);
        }
        return TRUE;
    }
    case WM_COMMAND:
        // Button clicks, Enter and Escape carry 0 here. Edit notifications do not, and without
        // this test the first change of the text would close the dialog.
        if (HIWORD(wParam) != 0)
            return FALSE;
        if (LOWORD(wParam) == IDOK && state) {
            char text[501] = {};
            GetDlgItemTextA(dialog, kDemoDialogFieldId, text, 500);
            if (HKEY key = OpenJumpKey(*state)) {
                RegSetValueExA(key, kJumpValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                               static_cast<DWORD>(std::strlen(text) + 1));
                RegCloseKey(key);
            }
            // An empty field reads as 0 seconds and still jumps, to one second before the end.
            state->mJumpTarget = JumpTargetForTime(ParseJumpTime(text), state->mTotalUpdates, state->mFrameTimeMs);
            state->mJumped = true;
        }
        EndDialog(dialog, 0);
        return TRUE;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

// The call returns only once the dialog has closed, so the block and the state reference stay
// valid for the procedure throughout. A template that does not fit also gives -1.
int RunDialog(HINSTANCE instance, HWND owner, DemoJumpState& state, const char* title, short height,
              const std::vector<DialogTemplateItem>& items, DLGPROC proc)
{
    TemplateBlock block;
    if (!block.Get() ||
        !WriteDialogTemplate(block.Get(), kDialogTemplateBytes, kDialogStyle, 10, 10, 200, height, title, items))
        return -1;
    return static_cast<int>(DialogBoxIndirectParamA(instance, static_cast<LPCDLGTEMPLATEA>(block.Get()), owner, proc,
                                                    reinterpret_cast<LPARAM>(&state)));
}

}  // namespace

std::string MarkerListLine(const std::string& name, int frameTimeMs, int totalUpdates, int update)
{
    return name + " (" + DemoTimeText(frameTimeMs, totalUpdates, update) + ")";
}

int64_t ParseJumpTime(const std::string& text)
{
    // Limiting t after each piece keeps the next t * 60 far from overflow, and later the
    // multiplication by 1000 in JumpTargetForTime as well.
    const int64_t kLimit = int64_t(1) << 40;
    int64_t t = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(':', at);
        if (end == std::string::npos)
            end = text.size();
        if (end > at) {
            const std::string piece = text.substr(at, end - at);
            // A sign belongs to its own piece only: "-1:30" gives -1, then 30 - 60 = -30.
            t = std::atoi(piece.c_str()) + t * 60;
            if (t > kLimit)
                t = kLimit;
            else if (t < -kLimit)
                t = -kLimit;
        }
        at = end + 1;
    }
    return t;
}

int JumpTargetForTime(int64_t seconds, int totalUpdates, int frameTimeMs)
{
    // Guards the division; without a usable frame time the target is the end of the demo.
    if (frameTimeMs <= 0)
        return totalUpdates;
    // With 10000 updates of 10 ms, 90 seconds give 455 * 200 / 10 = 9100 and so update 900. A time
    // longer than the demo gives a negative target.
    const int64_t target = totalUpdates - ((seconds * 5 + 5) * 200) / frameTimeMs;
    if (target < INT_MIN)
        return INT_MIN;
    if (target > INT_MAX)
        return INT_MAX;
    return static_cast<int>(target);
}

// The order and widths of the writes are the layout Windows reads, so none may be moved or left
// out. The font fields are written whatever the style, which must therefore include DS_SETFONT.
bool WriteDialogTemplate(void* block, size_t size, DWORD style, short x, short y, short width, short height,
                         const char* title, const std::vector<DialogTemplateItem>& items)
{
    TemplateWriter w(block, size);
    w.Dword(style);
    w.Dword(0);
    w.Word(static_cast<WORD>(items.size()));
    w.Short(x);
    w.Short(y);
    w.Short(width);
    w.Short(height);
    w.Word(0);  // no menu
    w.Word(0);  // the default dialog class
    w.Text(title);
    w.Word(8);
    w.Text("Tahoma");
    for (const DialogTemplateItem& item : items) {
        w.AlignDword();
        w.Dword(item.mStyle);
        w.Dword(item.mExStyle);
        w.Short(item.mX);
        w.Short(item.mY);
        w.Short(item.mWidth);
        w.Short(item.mHeight);
        w.Word(item.mId);
        // 0xFFFF announces that a predefined class atom follows in place of a class name string.
        w.Word(0xFFFF);
        w.Word(item.mClassAtom);
        w.Text(item.mText);
        w.Word(0);  // no creation data
    }
    return w.Ok();
}

int RunMarkerListDialog(HINSTANCE instance, HWND owner, DemoJumpState& state)
{
    // The style's low bit is LBS_NOTIFY, without which the list would send no double-clicks.
    // LBS_SORT is absent, so markers keep their order.
    const std::vector<DialogTemplateItem> items = {
        {0x50300001, WS_EX_CLIENTEDGE, 5, 5, 190, 195, kDemoDialogFieldId, 0x83, ""},
    };
    return RunDialog(instance, owner, state, "Marker List", 200, items, MarkerListProc);
}

int RunJumpToTimeDialog(HINSTANCE instance, HWND owner, DemoJumpState& state)
{
    // IDOK and IDCANCEL are also what the dialog manager sends for Enter and Escape, so the keys
    // need no code of their own.
    const std::vector<DialogTemplateItem> items = {
        {0x50000000, WS_EX_CLIENTEDGE, 5, 5, 190, 15, kDemoDialogFieldId, 0x81, ""},
        {0x50000001, 0, 30, 25, 60, 15, IDOK, 0x80, "Ok"},
        {0x50000000, 0, 100, 25, 60, 15, IDCANCEL, 0x80, "Cancel"},
    };
    return RunDialog(instance, owner, state, "Jump To Time", 50, items, JumpToTimeProc);
}

}  // namespace Kite
