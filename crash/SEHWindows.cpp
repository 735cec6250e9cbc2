// The crash report windows: the error window with the report, the details
// window for the user's own words, and the progress window of the upload.
// Plain Win32 windows built by code; one message loop on the faulting thread.
#include <process.h>

#include <cstdio>

#include "core/Common.h"
#include "core/TestSwitches.h"
#include "crash/CrashHost.h"
#include "crash/CrashRequest.h"
#include "crash/HTTPTransfer.h"
#include "crash/SEHCatcher.h"
#include "crash/SEHCatcherState.h"

namespace Kite {

namespace {

// WS_VISIBLE is left out, so a window stays hidden until ShowAndScript, after its controls are
// made.
const DWORD kWindowStyle = 0x82CA0000;  // pop-up, clip children, caption, system menu, minimise box

// WM_COMMAND brings these back in the low word of wParam, where IsButton compares them.
// PressScripted also finds its fallback button by them.
enum ControlId {
    ID_SEND = 101,
    ID_CLOSE = 102,
    ID_CONTINUE = 103,
    ID_DETAILS_ABORT = 104,
    ID_PROGRESS_ABORT = 105,
    ID_USER_TEXT = 106
};

const UINT WM_CRASH_SCRIPT = WM_APP + 71;
const UINT_PTR kPollTimer = 0;
const UINT_PTR kDotsTimer = 1;

// The negative height asks for a character height rather than a cell height. Points are converted
// at a fixed 96 dots per inch: 8 points give 11 pixels, 9 give 12 and 10 give 13. The caller owns
// the font and must delete it.
HFONT MakeFont(const char* face, int points, int weight)
{
    return CreateFontA(-MulDiv(points, 96, 72), 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

// Whether the test switch VELLAMOR_CRASH_NO_WINDOW names this window class.
bool SwitchRefusesWindow(const char* className)
{
    const std::string list = TestSwitches::FromEnvironment().crashNoWindow;
    // Entries must match whole. In "SEHWindow|SubmitInfoWindow" the first runs from 0 to 9 and the
    // second from 10 to 26; start then becomes 27, past the size of 26, and the loop ends.
    for (size_t start = 0; start < list.size();) {
        size_t end = list.find('|', start);
        if (end == std::string::npos)
            end = list.size();
        if (list.compare(start, end - start, className) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// A report window, not yet shown; null when it cannot be made (where no desktop
// is there to hold it), which the message-box log notes with the system's error.
HWND MakeWindow(const char* className, const char* title, WNDPROC proc, int x, int y, int width, int height)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass = {};
    windowClass.style = 0;
    windowClass.lpfnWndProc = proc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(nullptr, IDI_ERROR);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = className;
    // The result is not looked at: a class that is already registered makes this call fail, yet
    // the window can still be created from it.
    RegisterClassA(&windowClass);
    // Width and height are those of the client area, in which the controls are placed.
    // AdjustWindowRect adds the caption and borders and can make left and top negative, hence the
    // subtractions below.
    RECT rect = {0, 0, width, height};
    AdjustWindowRect(&rect, kWindowStyle, FALSE);
    // Under the test switch the class asked for was never registered, so that
    // CreateWindowEx itself fails.
    const std::string asked = SwitchRefusesWindow(className) ? std::string(className) + ".unregistered" : className;
    HWND window = CreateWindowExA(0, asked.c_str(), title, kWindowStyle, x, y, rect.right - rect.left,
                                  rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
    if (!window) {
        // The error is read before anything else, since the formatting and file calls that follow
        // may overwrite it.
        const DWORD error = GetLastError();
        AppendCrashLog(StrFormat("[%s] %s: not made, error %lu", title, className, error));
    }
    return window;
}

HWND MakeControl(HWND parent, const char* kind, const char* text, DWORD style, int x, int y, int width, int height,
                 int id, HFONT font)
{
    // For a child window the menu argument carries the control's id. The plain labels pass 0,
    // which no handler tests for.
    HWND control =
        CreateWindowExA(0, kind, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                        reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), GetModuleHandleA(nullptr), nullptr);
    if (control && font && !CatcherState().oldSystem)
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    return control;
}

// The scripted window's buttons and their places, for the test log.
std::string DescribeWindow(HWND window, const char* className)
{
    char title[256] = "";
    GetWindowTextA(window, title, sizeof(title));
    std::string line = std::string("[") + title + "] " + className + ":";
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char kind[32] = "";
        GetClassNameA(child, kind, sizeof(kind));
        // The comparison ignores case because the controls are created as "BUTTON" while the
        // system names the class "Button".
        if (lstrcmpiA(kind, "Button") != 0)
            continue;
        char text[128] = "";
        GetWindowTextA(child, text, sizeof(text));
        RECT r;
        GetWindowRect(child, &r);
        // A RECT is laid out as two POINTs, so one call turns both corners from screen into client
        // coordinates. The details window's "Continue" is thus logged as " Continue
        // 8,268,188,24;", the numbers it was made with.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
        line += StrFormat(" %s %ld,%ld,%ld,%ld%s;", text, r.left, r.top, r.right - r.left, r.bottom - r.top,
                          IsWindowEnabled(child) ? "" : " disabled");
    }
    return line;
}

// Presses the button of the scripted answer; a disabled one, or an answer
// the window does not know, presses the fallback instead.
void PressScripted(HWND window, const char* className, const std::string& answer, int fallbackId)
{
    // The line is logged before the click, because the click's handler may open the next window or
    // end the loop.
    AppendCrashLog(DescribeWindow(window, className));
    // Only the part before '=' names the button: "Continue=it froze" looks for "Continue". Without
    // '=' the whole answer is used.
    std::string text = answer.substr(0, answer.find('='));
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char label[128] = "";
        GetWindowTextA(child, label, sizeof(label));
        if (text == label && IsWindowEnabled(child)) {
            // SendMessage returns only after the window's WM_COMMAND handler has run, so whatever
            // the button does, opening the next window included, happens inside this call.
            SendMessageA(child, BM_CLICK, 0, 0);
            return;
        }
    }
    if (HWND fallback = GetDlgItem(window, fallbackId))
        SendMessageA(fallback, BM_CLICK, 0, 0);
}

// Edit fields send WM_COMMAND as well, for focus and text changes, so the notification code is
// tested along with the id.
bool IsButton(WPARAM wParam, int id)
{
    return LOWORD(wParam) == id && HIWORD(wParam) == BN_CLICKED;
}

// Called on the thread that runs the windows, for the first attempt and for each retry. The
// transfer is made here before the thread starts, since SubmitReportThread uses it without a null
// check.
void StartSubmitThread()
{
    SEHCatcherState& state = CatcherState();
    if (!state.transfer)
        state.transfer.reset(new HTTPTransfer());
    // An earlier sending thread must have ended before the next one starts, or two threads would
    // use the same transfer. Its handle is then closed, as _beginthreadex leaves that to the
    // caller.
    if (state.submitThread) {
        WaitForSingleObject(state.submitThread, INFINITE);
        CloseHandle(state.submitThread);
    }
    state.submitThread =
        reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &SEHCatcher::SubmitReportThread, nullptr, 0, nullptr));
}

// The "Connection Failed" box: Retry (IDRETRY) or Cancel.
int AskRetry(HWND owner)
{
    SEHCatcherState& state = CatcherState();
    // MessageBoxA would wait for a person, so under a test switch the text goes to the log and the
    // next script entry decides. An entry other than "Retry" cancels.
    if (CrashScriptActive()) {
        AppendCrashLog("[Connection Failed] " + state.connectionFailure);
        return NextCrashScriptEntry() == "Retry" ? IDRETRY : IDCANCEL;
    }
    return MessageBoxA(owner, state.connectionFailure.c_str(), "Connection Failed", MB_RETRYCANCEL);
}

LRESULT CALLBACK ErrorWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    SEHCatcherState& state = CatcherState();
    switch (msg) {
    case WM_CLOSE:
        // WM_CLOSE does not reach DefWindowProc, which would destroy the window here;
        // RunErrorWindow destroys it once the loop has ended.
        state.done = true;
        return 0;
    case WM_CRASH_SCRIPT:
        PressScripted(window, "SEHWindow", NextCrashScriptEntry(), ID_CLOSE);
        return 0;
    case WM_COMMAND:
        if (IsButton(wParam, ID_SEND)) {
            // The window is hidden, not destroyed, as RunErrorWindow still holds its handle. The
            // result of the next call needs no test: if the details window cannot be made, done is
            // already set and the loop ends.
            ShowWindow(window, SW_HIDE);
            SEHCatcher::ShowSubmitInfoDialog();
            return 0;
        }
        if (IsButton(wParam, ID_CLOSE)) {
            state.done = true;
            return 0;
        }
        break;
    }
    return DefWindowProcA(window, msg, wParam, lParam);
}

LRESULT CALLBACK DetailsWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    SEHCatcherState& state = CatcherState();
    switch (msg) {
    case WM_CLOSE:
        state.done = true;
        return 0;
    case WM_CRASH_SCRIPT: {
        std::string answer = NextCrashScriptEntry();
        // "Continue=it froze" has its '=' at index 8, so "it froze" is put into the edit field
        // before the button is pressed, and the "Continue" handler reads it as if it had been
        // typed.
        size_t equals = answer.find('=');
        if (equals != std::string::npos)
            SetWindowTextA(state.userTextField, answer.substr(equals + 1).c_str());
        PressScripted(window, "SubmitInfoWindow", answer, ID_DETAILS_ABORT);
        return 0;
    }
    case WM_COMMAND:
        if (IsButton(wParam, ID_CONTINUE)) {
            ShowWindow(window, SW_HIDE);
            // GetWindowTextA counts the terminating null in the size it is given, so the extra
            // character lets a text of exactly kCrashUserTextMax through; longer text is cut
            // there. The resize then drops the unused tail.
            std::string text(kCrashUserTextMax + 1, '\0');
            int length = GetWindowTextA(state.userTextField, &text[0], static_cast<int>(text.size()));
            text.resize(length > 0 ? static_cast<size_t>(length) : 0);
            // This must be stored before the thread starts, because SubmitReportThread copies it
            // into the form.
            state.userText = text;
            // The progress window comes first, so no upload runs without a timer to see it end.
            if (SEHCatcher::ShowSubmitReportProgress())
                StartSubmitThread();
            return 0;
        }
        if (IsButton(wParam, ID_DETAILS_ABORT)) {
            state.done = true;
            return 0;
        }
        break;
    }
    return DefWindowProcA(window, msg, wParam, lParam);
}

LRESULT CALLBACK ProgressWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    SEHCatcherState& state = CatcherState();
    switch (msg) {
    case WM_CLOSE:
        // Closing the window only asks the transfer to abort. The loop goes on until the poll
        // timer reads an end result, so the window stays up until then.
        if (state.transfer)
            state.transfer->Abort();
        return 0;
    case WM_CRASH_SCRIPT: {
        std::string answer = NextCrashScriptEntry();
        AppendCrashLog(DescribeWindow(window, "SEHProgressWindow"));
        // Other answers, "Wait" among them, press nothing and leave the upload to run to its
        // result.
        if (answer == "Abort")
            SendMessageA(GetDlgItem(window, ID_PROGRESS_ABORT), BM_CLICK, 0, 0);
        return 0;
    }
    case WM_COMMAND:
        if (IsButton(wParam, ID_PROGRESS_ABORT)) {
            if (state.transfer)
                state.transfer->Abort();
            return 0;
        }
        break;
    case WM_TIMER:
        if (wParam == kPollTimer) {
            // The sending thread makes the transfer; until it has, the upload is still starting.
            if (!state.transfer || state.done)
                return 0;
            int result = state.transfer->GetResultCode();
            if (result == HTTPTransfer::RESULT_IDLE || result == HTTPTransfer::RESULT_BUSY)
                return 0;
            // Success and an abort by the user both end the windows without a question. A result
            // that is neither these nor idle or busy counts as a failure and leads to the retry
            // box.
            if (result == HTTPTransfer::RESULT_DONE || result == HTTPTransfer::RESULT_ABORTED) {
                state.done = true;
                return 0;
            }
            // The retry box runs a message loop of its own, which would go on delivering this
            // timer and enter this branch again while the box is open. The timer is set again only
            // on a retry.
            KillTimer(window, kPollTimer);
            // The sending thread may still be inside the transfer when the failure shows, so it
            // has to end before Reset clears the transfer for another attempt.
            if (state.submitThread)
                WaitForSingleObject(state.submitThread, INFINITE);
            state.transfer->Reset();
            if (AskRetry(window) == IDRETRY) {
                StartSubmitThread();
                SetTimer(window, kPollTimer, 20, nullptr);
            } else {
                state.done = true;
            }
            return 0;
        }
        if (wParam == kDotsTimer) {
            // Only this window's own thread touches the counter. The first tick passes 1, as
            // ShowSubmitReportProgress sets it to 0 for each new window.
            ++state.progressCounter;
            SetWindowTextA(state.progressField, CrashProgressText(state.progressCounter).c_str());
            return 0;
        }
        break;
    }
    return DefWindowProcA(window, msg, wParam, lParam);
}

void ShowAndScript(HWND window)
{
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    // The message is posted, not sent, so the script answers from the message loop after the code
    // that opened the window has finished. For the progress window this means StartSubmitThread
    // has already made the transfer that a scripted "Abort" is to stop.
    if (CrashScriptActive())
        PostMessageA(window, WM_CRASH_SCRIPT, 0, 0);
}

// The error window's controls, then the windows' message loop until they are
// done; the window goes at the end. The fonts are the state's.
void RunErrorWindow(HWND window, const std::string& report)
{
    SEHCatcherState& state = CatcherState();
    HFONT labelFont = state.labelFont;
    HFONT reportFont = state.reportFont;
    MakeControl(window, "EDIT", state.titleLine.c_str(), ES_READONLY | ES_MULTILINE, 8, 8, 384, 84, 0, labelFont);
    MakeControl(window, "EDIT", report.c_str(), ES_READONLY | ES_MULTILINE | WS_BORDER | WS_VSCROLL, 8, 92, 384, 168, 0,
                reportFont);
    // Without an offer to send, "Close Now" is the only button: x stays at 8 and CrashButtonWidth
    // is asked for the width of one button instead of two.
    bool offerSend = state.allowSending && !state.submitHost.empty();
    int buttons = offerSend ? 2 : 1;
    int width = CrashButtonWidth(buttons);
    int x = 8;
    // Cleared first, so that no handle of another window remains here when "Send Report" is not
    // made.
    state.firstButton = nullptr;
    if (offerSend) {
        state.firstButton =
            MakeControl(window, "BUTTON", "Send Report", BS_DEFPUSHBUTTON, x, 268, width, 24, ID_SEND, labelFont);
        // With no application registered the button is still shown, but greyed. The details window
        // does the same with "Continue".
        if (!SEHCatcher::GetHost())
            EnableWindow(state.firstButton, FALSE);
        x += width + 8;
    }
    state.secondButton =
        MakeControl(window, "BUTTON", "Close Now", BS_DEFPUSHBUTTON, x, 268, width, 24, ID_CLOSE, labelFont);
    ShowAndScript(window);

    MSG msg;
    // The null window handle takes messages for all windows of this thread, so this one loop also
    // serves the details and progress windows and their timers. The test for more than 0 ends it
    // on WM_QUIT, which gives 0, and on an error, which gives -1.
    while (!state.done && GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    DestroyWindow(window);
}

}  // namespace

// The log switch alone is enough. With no clicks given, NextCrashScriptEntry then returns "" for
// each window.
bool CrashScriptActive()
{
    const TestSwitches switches = TestSwitches::FromEnvironment();
    return !switches.crashClicks.empty() || !switches.messageBoxLog.empty();
}

std::string NextCrashScriptEntry()
{
    // The position lasts from call to call, so the windows and the retry box use up one script in
    // the order they ask. For "Send Report|Wait" the first call returns "Send Report" and moves to
    // 12, the second returns "Wait" and moves to 17, past the size of 16, and later calls return
    // "".
    static size_t next = 0;
    const std::string text = TestSwitches::ReadSwitch(TestSwitches::kCrashClicksVariable);
    if (next >= text.size())
        return std::string();
    size_t end = text.find('|', next);
    if (end == std::string::npos)
        end = text.size();
    std::string entry = text.substr(next, end - next);
    next = end + 1;
    return entry;
}

void AppendCrashLog(const std::string& line)
{
    const std::string log = TestSwitches::ReadSwitch(TestSwitches::kMessageBoxLogVariable);
    if (log.empty())
        return;
    // The file is opened and closed for each line, so lines already written are kept if the
    // process ends soon after. Binary mode keeps the line end a bare "\n".
    if (FILE* f = std::fopen(log.c_str(), "ab")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

void SEHCatcher::ShowErrorDialog(const std::string& title, const std::string& report)
{
    SEHCatcherState& state = CatcherState();
    OSVERSIONINFOA version = {};
    // GetVersionExA fails unless the size is filled in beforehand. On failure the platform id
    // stays 0, which counts as an old system.
    version.dwOSVersionInfoSize = sizeof(version);
    GetVersionExA(&version);
    state.oldSystem = version.dwPlatformId != VER_PLATFORM_WIN32_NT;
    // The fonts have to exist before the first control is made, as MakeControl hands them over at
    // creation, and they must outlast the loop because the later windows use them too.
    state.smallFont = MakeFont("Tahoma", 8, FW_NORMAL);
    state.largeBoldFont = MakeFont("Tahoma", 10, FW_BOLD);
    HFONT labelFont = MakeFont("Arial", 9, FW_BOLD);
    HFONT reportFont = MakeFont("Courier New", 8, FW_NORMAL);
    state.labelFont = labelFont;
    state.reportFont = reportFont;
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    // Title and report are kept in the state before the loop starts, since the sending thread
    // takes them from there.
    state.errorTitle = title;
    state.errorText = report;

    HWND window = MakeWindow("SEHWindow", "Fatal Error!", &ErrorWindowProc, 64, 64, 400, 300);
    if (window)
        RunErrorWindow(window, report);
    else
        state.done = true;  // nothing could answer: as after "Close Now" (crash.txt is written already)
    // RunErrorWindow has returned by now, so the loop is over. The handles are cleared so that the
    // state does not keep deleted fonts.
    DeleteObject(state.smallFont);
    DeleteObject(state.largeBoldFont);
    DeleteObject(labelFont);
    DeleteObject(reportFont);
    state.smallFont = state.largeBoldFont = state.labelFont = state.reportFont = nullptr;
}

bool SEHCatcher::ShowSubmitInfoDialog()
{
    SEHCatcherState& state = CatcherState();
    HWND window = MakeWindow("SubmitInfoWindow", "Error Details", &DetailsWindowProc, 80, 80, 400, 300);
    if (!window) {
        state.done = true;  // the error window is hidden already: nothing could answer
        return false;
    }
    MakeControl(window, "EDIT", state.prompt.c_str(), ES_READONLY | ES_MULTILINE, 8, 8, 384, 84, 0, state.labelFont);
    state.userTextField = MakeControl(window, "EDIT", "", ES_MULTILINE | ES_AUTOVSCROLL | WS_BORDER | WS_VSCROLL, 8, 92,
                                      384, 168, ID_USER_TEXT, state.smallFont);
    // A limit of 0 lifts the edit field's default limit on typed text. The cut to
    // kCrashUserTextMax comes when "Continue" reads the field.
    SendMessageA(state.userTextField, EM_LIMITTEXT, 0, 0);
    state.firstButton =
        MakeControl(window, "BUTTON", "Continue", BS_DEFPUSHBUTTON, 8, 268, 188, 24, ID_CONTINUE, state.labelFont);
    if (!GetHost())
        EnableWindow(state.firstButton, FALSE);
    // The two buttons fill the row: 8 + 188 + 8 puts this one at 204, and it ends at 392, leaving
    // a margin of 8 in the client width of 400.
    state.secondButton =
        MakeControl(window, "BUTTON", "Abort", BS_DEFPUSHBUTTON, 204, 268, 188, 24, ID_DETAILS_ABORT, state.labelFont);
    ShowAndScript(window);
    // The focus goes to the edit field once the window is visible, so the user can type at once.
    SetFocus(state.userTextField);
    return true;
}

bool SEHCatcher::ShowSubmitReportProgress()
{
    SEHCatcherState& state = CatcherState();
    state.progressCounter = 0;
    HWND window = MakeWindow("SEHProgressWindow", "Submitting Report", &ProgressWindowProc, 64, 64, 240, 64);
    if (!window) {
        // Its timer is what sees the upload end, and its "Abort" the only way
        // out of one that hangs: without it nothing is sent, as after "Close Now".
        state.done = true;
        return false;
    }
    state.progressField =
        MakeControl(window, "EDIT", "Please Wait", ES_READONLY, 24, 10, 224, 24, 0, state.largeBoldFont);
    // The button is centred: 72 pixels on each side of its 96 make up the client width of 240.
    state.firstButton =
        MakeControl(window, "BUTTON", "Abort", BS_DEFPUSHBUTTON, 72, 36, 96, 22, ID_PROGRESS_ABORT, state.smallFont);
    // The result is polled every 20 milliseconds, so the windows close soon after the upload ends,
    // while the text changes only once a second.
    SetTimer(window, kPollTimer, 20, nullptr);
    SetTimer(window, kDotsTimer, 1000, nullptr);
    ShowAndScript(window);
    return true;
}

}  // namespace Kite
