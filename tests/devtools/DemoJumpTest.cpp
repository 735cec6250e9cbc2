// The replay's marker list and jump dialogs, run in this process: what they
// show, how they are laid out, what closes them and the jump target they set;
// and the reading of a typed time.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "app/devtools/DemoJumpDialogs.h"
#include "graphics/ImageLib.h"
#include "tests/support/TestWindow.h"
#include "tests/support/WindowCapture.h"

using namespace Kite;

namespace {

const char kKeyPath[] = "SOFTWARE\\KiteJumpDialogTest";

// Acts on the dialog with the title once the dialog's own loop runs (from a
// timer of this thread). Closes it half a second after the act when the act
// did not, so that a dialog that stays open fails the test instead of hanging it.
struct Visit
{
    const char* mTitle;
    std::function<void(HWND)> mAct;
    bool mDone = false;
    int mTicksAfter = 0;
};
Visit* gVisit = nullptr;

// The style of every window made while a dialog runs, as its template asked
// for it (the controls change theirs later, e.g. the list box its scroll bars),
// by control id; the dialog itself under 0.
std::map<int, std::pair<DWORD, DWORD>> gCreated;
HHOOK gCreateHook = nullptr;

LRESULT CALLBACK NoteCreation(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        const CREATESTRUCTA* cs = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
        // The dialog manager adds "no parent notify" to its controls.
        const DWORD exStyle = cs->dwExStyle & ~WS_EX_NOPARENTNOTIFY;
        if (cs->style & WS_CHILD)
            gCreated[static_cast<int>(reinterpret_cast<INT_PTR>(cs->hMenu))] = std::make_pair(cs->style, exStyle);
        else if (cs->lpszName && HIWORD(reinterpret_cast<UINT_PTR>(cs->lpszName)) && gVisit &&
                 std::string(cs->lpszName) == gVisit->mTitle)
            gCreated[0] = std::make_pair(cs->style, exStyle);
    }
    return CallNextHookEx(gCreateHook, code, wParam, lParam);
}

void CALLBACK VisitTick(HWND, UINT, UINT_PTR, DWORD)
{
    HWND dialog = FindWindowA("#32770", gVisit->mTitle);
    if (!dialog || !IsWindowVisible(dialog))
        return;
    if (!gVisit->mDone) {
        gVisit->mDone = true;
        gVisit->mAct(dialog);
    } else if (++gVisit->mTicksAfter == 25) {
        PostMessageA(dialog, WM_CLOSE, 0, 0);
    }
}

int RunWith(const char* title, std::function<void(HWND)> act, std::function<int()> run)
{
    Visit visit{title, std::move(act)};
    gVisit = &visit;
    gCreated.clear();
    gCreateHook = SetWindowsHookExA(WH_CBT, NoteCreation, nullptr, GetCurrentThreadId());
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, VisitTick);
    const int result = run();
    const DWORD error = GetLastError();
    KillTimer(nullptr, timer);
    UnhookWindowsHookEx(gCreateHook);
    gVisit = nullptr;
    // -1: the dialog could not be made.
    if (result == -1 && !visit.mDone)
        TestSupport::SayNoWindow("the dialog \"" + std::string(title) + "\" could not be made (error " +
                                 std::to_string(error) + ")");
    EXPECT_TRUE(visit.mDone) << title;
    return result;
}

std::string ClassOf(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof(name));
    return name;
}

std::string TextOf(HWND window)
{
    char text[256] = {};
    GetWindowTextA(window, text, sizeof(text));
    return text;
}

// The control's rectangle in the dialog's client area.
RECT PlaceOf(HWND dialog, HWND control)
{
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// A rectangle in dialog units as pixels of the dialog (corner and size each
// converted, as the dialog places its controls).
RECT Pixels(HWND dialog, int x, int y, int width, int height)
{
    RECT r = {x, y, width, height};
    MapDialogRect(dialog, &r);
    return {r.left, r.top, r.left + r.right, r.top + r.bottom};
}

void ExpectRect(const RECT& got, const RECT& want, const char* what)
{
    EXPECT_EQ(got.left, want.left) << what;
    EXPECT_EQ(got.top, want.top) << what;
    EXPECT_EQ(got.right, want.right) << what;
    EXPECT_EQ(got.bottom, want.bottom) << what;
}

// Keeps what the dialog shows as a PNG in the test's folder.
void SavePicture(HWND dialog, const std::string& path)
{
    // The controls paint themselves too (an edit's new text would not show
    // with the dialog's own paint alone).
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    std::unique_ptr<ImageLib::Image> picture = TestSupport::CaptureWithFrame(dialog);
    if (picture)
        ImageLib::WritePng(path, picture.get());
}

// A double-click on the list's item, as the mouse gives it.
void DoubleClickItem(HWND list, int index)
{
    RECT item = {};
    SendMessageA(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
    const LPARAM at = MAKELPARAM(item.left + 4, (item.top + item.bottom) / 2);
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(list, WM_LBUTTONUP, 0, at);
    SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageA(list, WM_LBUTTONUP, 0, at);
}

std::string StoredJumpText()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "<no key>";
    char text[1000] = {};
    DWORD type = 0;
    DWORD length = sizeof(text);
    LONG r = RegQueryValueExA(key, "DemoJumpTime", nullptr, &type, reinterpret_cast<BYTE*>(text), &length);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS || type != REG_SZ)
        return "<none>";
    return text;
}

void StoreJumpText(const std::string& text)
{
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExA(key, "DemoJumpTime", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
}

DemoJumpState Replay(int current, int total)
{
    DemoJumpState state;
    state.mCurrentUpdate = current;
    state.mTotalUpdates = total;
    state.mFrameTimeMs = 10;
    state.mRegistryKey = kKeyPath;
    state.mJumpTarget = -5;
    return state;
}

}  // namespace

TEST(DemoJump, TypedTimes)
{
    struct Row
    {
        const char* text;
        int64_t seconds;
    } rows[] = {
        {"1:30", 90}, {"90", 90},      {"2:00:00", 7200}, {"", 0},        {"abc", 0},    {"1::30", 90},
        {":5", 5},    {"1:x:5", 3605}, {" 7", 7},         {"-1:30", -30}, {"12abc", 12}, {"0:01:00", 60},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ParseJumpTime(row.text), row.seconds) << '"' << row.text << '"';
    // Absurd inputs stay far from overflowing the target's arithmetic.
    EXPECT_LE(ParseJumpTime("999999999:999999999:999999999:999999999"), int64_t(1) << 40);
}

TEST(DemoJump, TargetIsTheTimeBeforeTheEndLessOneSecond)
{
    // At 10 ms an update: total - 100 (t + 1).
    EXPECT_EQ(JumpTargetForTime(0, 50000, 10), 49900);
    EXPECT_EQ(JumpTargetForTime(90, 50000, 10), 40900);
    EXPECT_EQ(JumpTargetForTime(7200, 50000, 10), 50000 - 720100);
    // 20 ms: ((t 5 + 5) 200) / 20 = 50 (t + 1).
    EXPECT_EQ(JumpTargetForTime(3, 1000, 20), 800);
    EXPECT_EQ(JumpTargetForTime(int64_t(1) << 40, 1000, 10), INT_MIN);
}

TEST(DemoJump, MarkerLines)
{
    // 6000 updates before the end at 10 ms: one minute.
    EXPECT_EQ(MarkerListLine("boss", 10, 16000, 10000), "boss (00:01:00)");
    EXPECT_EQ(MarkerListLine("a b", 10, 400000, 40000), "a b (01:00:00)");
    EXPECT_EQ(MarkerListLine("", 10, 7199, 0), " (00:01:11)");
}

// The marker list shows the markers after the current update with the time
// left after each, in file order; Enter and Escape leave it open; a
// double-click on an item jumps there and closes it.
TEST(DemoJump, MarkerListShowsWhatLiesAheadAndJumpsOnADoubleClick)
{
    DemoJumpState state = Replay(1000, 16000);
    state.mMarkers = {{"intro", 500}, {"here", 1000}, {"boss", 10000}, {"gate", 4000}, {"end", 15999}};
    std::vector<std::string> lines;
    const int result = RunWith(
        "Marker List",
        [&](HWND dialog) {
            EXPECT_EQ(TextOf(dialog), "Marker List");
            RECT client;
            GetClientRect(dialog, &client);
            ExpectRect(client, Pixels(dialog, 0, 0, 200, 200), "client");
            HWND list = GetDlgItem(dialog, 100);
            ASSERT_NE(list, nullptr);
            EXPECT_STREQ(ClassOf(list).c_str(), "ListBox");
            // Moved to 10, 10 and sized to the client area less 20 pixels (the
            // list keeps to whole items in height).
            RECT place = PlaceOf(dialog, list);
            EXPECT_EQ(place.left, 10);
            EXPECT_EQ(place.top, 10);
            EXPECT_EQ(place.right, client.right - 10);
            const int itemHeight = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
            EXPECT_LE(place.bottom, client.bottom - 10);
            EXPECT_GT(place.bottom, client.bottom - 10 - itemHeight - 4);
            const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; i++) {
                char text[256] = {};
                SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
                lines.push_back(std::string(text) + " @" + std::to_string(SendMessageA(list, LB_GETITEMDATA, i, 0)));
            }
            EXPECT_GT(SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0), 60);
            SavePicture(dialog, "marker_list.png");
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
            EXPECT_TRUE(IsWindowVisible(dialog));
            DoubleClickItem(list, 1);  // "gate"
        },
        [&]() { return RunMarkerListDialog(GetModuleHandleA(nullptr), nullptr, state); });
    EXPECT_EQ(result, 0);
    // The dialog and its list as the template made them.
    EXPECT_EQ(gCreated[0].first & ~(WS_CLIPSIBLINGS | DS_3DLOOK), 0x80C800C0u);
    EXPECT_EQ(gCreated[100], std::make_pair(DWORD(0x50300001), DWORD(WS_EX_CLIENTEDGE)));
    EXPECT_EQ(gCreated.size(), 2u);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"boss (00:01:00) @10000", "gate (00:02:00) @4000", "end (00:00:00) @15999"}));
    EXPECT_EQ(state.mJumpTarget, 4000);
    EXPECT_TRUE(state.mJumped);
}

// Nothing left ahead: an empty list, and only the close box ends it.
TEST(DemoJump, MarkerListWithNothingAheadChangesNothing)
{
    DemoJumpState state = Replay(2000, 3000);
    state.mMarkers = {{"past", 100}, {"now", 2000}};
    const int result = RunWith(
        "Marker List",
        [&](HWND dialog) {
            HWND list = GetDlgItem(dialog, 100);
            EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 0);
            DoubleClickItem(list, 0);
            EXPECT_TRUE(IsWindowVisible(dialog));
            PostMessageA(dialog, WM_CLOSE, 0, 0);
        },
        [&]() { return RunMarkerListDialog(GetModuleHandleA(nullptr), nullptr, state); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(state.mJumpTarget, -5);
    EXPECT_FALSE(state.mJumped);
}

// The jump dialog: its controls, the last kept text preselected, Ok keeping the
// typed text and jumping to it; Cancel and Escape leave target and text alone.
TEST(DemoJump, JumpToTimeKeepsTheTextAndSetsTheTarget)
{
    StoreJumpText("1:30");
    DemoJumpState state = Replay(100, 50000);
    int result = RunWith(
        "Jump To Time",
        [&](HWND dialog) {
            EXPECT_EQ(TextOf(dialog), "Jump To Time");
            RECT client;
            GetClientRect(dialog, &client);
            ExpectRect(client, Pixels(dialog, 0, 0, 200, 50), "client");
            LOGFONTA font = {};
            GetObjectA(reinterpret_cast<HGDIOBJ>(SendMessageA(dialog, WM_GETFONT, 0, 0)), sizeof(font), &font);
            EXPECT_STREQ(font.lfFaceName, "Tahoma");
            struct Control
            {
                int id;
                const char* cls;
                DWORD style;
                const char* text;
                int x, y, w, h;
            } controls[] = {
                {100, "Edit", 0x50000000, "1:30", 5, 5, 190, 15},
                {IDOK, "Button", 0x50000001, "Ok", 30, 25, 60, 15},
                {IDCANCEL, "Button", 0x50000000, "Cancel", 100, 25, 60, 15},
            };
            for (const Control& c : controls) {
                HWND control = GetDlgItem(dialog, c.id);
                ASSERT_NE(control, nullptr) << c.id;
                EXPECT_STREQ(ClassOf(control).c_str(), c.cls);
                EXPECT_EQ(gCreated[c.id].first, c.style) << c.id;
                EXPECT_EQ(gCreated[c.id].second, c.id == 100 ? DWORD(WS_EX_CLIENTEDGE) : 0u) << c.id;
                EXPECT_EQ(TextOf(control), c.text);
                ExpectRect(PlaceOf(dialog, control), Pixels(dialog, c.x, c.y, c.w, c.h), c.cls);
            }
            EXPECT_EQ(gCreated[0].first & ~(WS_CLIPSIBLINGS | DS_3DLOOK), 0x80C800C0u);
            DWORD start = 1, end = 0;
            SendMessageA(GetDlgItem(dialog, 100), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                         reinterpret_cast<LPARAM>(&end));
            EXPECT_EQ(start, 0u);
            EXPECT_EQ(end, 4u);
            SetWindowTextA(GetDlgItem(dialog, 100), "2:00:00");
            SavePicture(dialog, "jump_to_time.png");
            SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        },
        [&]() { return RunJumpToTimeDialog(GetModuleHandleA(nullptr), nullptr, state); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(state.mJumpTarget, 50000 - 720100);
    EXPECT_EQ(StoredJumpText(), "2:00:00");

    const struct
    {
        const char* name;
        std::function<void(HWND)> close;
    } leaves[] = {
        {"cancel", [](HWND d) { SendMessageA(GetDlgItem(d, IDCANCEL), BM_CLICK, 0, 0); }},
        {"escape", [](HWND d) { PostMessageA(d, WM_COMMAND, IDCANCEL, 0); }},
        {"close box", [](HWND d) { PostMessageA(d, WM_CLOSE, 0, 0); }},
    };
    for (const auto& leave : leaves) {
        DemoJumpState other = Replay(100, 50000);
        result = RunWith(
            "Jump To Time",
            [&](HWND dialog) {
                EXPECT_EQ(TextOf(GetDlgItem(dialog, 100)), "2:00:00") << leave.name;
                SetWindowTextA(GetDlgItem(dialog, 100), "5");
                leave.close(dialog);
            },
            [&]() { return RunJumpToTimeDialog(GetModuleHandleA(nullptr), nullptr, other); });
        EXPECT_EQ(result, 0) << leave.name;
        EXPECT_EQ(other.mJumpTarget, -5) << leave.name;
        EXPECT_FALSE(other.mJumped) << leave.name;
        EXPECT_EQ(StoredJumpText(), "2:00:00") << leave.name;
    }
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kKeyPath);
}

// Without the key nothing is read or kept, and Ok with an empty field jumps to
// one second before the end.
TEST(DemoJump, JumpWithoutTheKeyAndWithAnEmptyField)
{
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kKeyPath);
    DemoJumpState state = Replay(100, 5000);
    const int result = RunWith(
        "Jump To Time",
        [&](HWND dialog) {
            EXPECT_EQ(TextOf(GetDlgItem(dialog, 100)), "");
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);  // Enter
        },
        [&]() { return RunJumpToTimeDialog(GetModuleHandleA(nullptr), nullptr, state); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(state.mJumpTarget, 4900);
    EXPECT_EQ(StoredJumpText(), "<no key>");
}
