#pragma once
// The crash catcher's process-wide state, shared by its files (the report,
// the windows and the sending thread). Only the faulting thread writes it,
// before the sending thread starts; the transfer shares its own atomics.
#include <atomic>
#include <memory>
#include <string>

#include <windows.h>

#include "crash/HTTPTransfer.h"

namespace Kite {

class CrashHost;

// One per process (CatcherState). The texts are the windows' own. The window handles
// name the controls of the last report window made (null before the first); the fonts
// live while the error window's message loop runs and are null outside it.
struct SEHCatcherState
{
    // ---- Texts ----
    std::string titleLine = "An unexpected error has occured!";  // heads the error window
    // Heads the details window, above the player's own words.
    std::string prompt = "Please help out by providing as much information as you can about this crash.";
    std::string connectionFailure = "Failed to connect to server.";  // the retry box's text
    std::string userText;      // the player's words from the details window ("Continue")
    std::string submitHost;    // host[:port] the report may go to; "" offers no "Send Report"
    std::string demoFileName;  // the demo or upload file sent with the report
    std::string errorTitle;    // "Exception at SSSS:OOOOOOOO", sent with the report
    std::string errorText;     // the report as shown, sent with it

    // ---- Flags ----
    bool demoPresent = false;  // demoFileName names a file to send with the report
    bool showWindow = true;    // show the report windows; nothing in the program clears it
    bool allowSending = true;  // may offer "Send Report"; nothing in the program clears it
    bool oldSystem = false;    // not Windows NT (set when the error window opens): controls keep the system font
    bool done = false;         // ends the windows' message loop: closed, aborted, sent or a window not made
    int progressCounter = 0;   // ticks of the progress window's one-second timer (its dots)

    // ---- The report windows ----
    HWND firstButton = nullptr;     // "Send Report", "Continue" or the progress "Abort"
    HWND secondButton = nullptr;    // "Close Now" or the details "Abort"
    HWND userTextField = nullptr;   // the details window's edit field
    HWND progressField = nullptr;   // the progress window's "Please Wait" text
    HFONT smallFont = nullptr;      // Tahoma 8: the player's text, the progress button
    HFONT largeBoldFont = nullptr;  // Tahoma 10 bold: the progress text
    HFONT labelFont = nullptr;      // Arial 9 bold: headings and buttons
    HFONT reportFont = nullptr;     // Courier New 8: the report

    // ---- Sending ----
    HANDLE submitThread = nullptr;           // the latest sending thread, or null before the first
    std::unique_ptr<HTTPTransfer> transfer;  // the report's upload; made when sending first starts
    // The application (null when there is none); set by SEHCatcher::SetHost on the main
    // thread, read by the faulting and sending threads.
    std::atomic<CrashHost*> host{nullptr};
    LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;  // put back when the catcher goes
};

// The one state of the process, made on first use.
SEHCatcherState& CatcherState();

// True when a test switch is set (VELLAMOR_CRASH_CLICKS or VELLAMOR_MSGBOX_LOG, see
// SEHCatcher.h): the report windows answer from the script instead of waiting.
bool CrashScriptActive();
// The next scripted answer ("" when the script is used up).
std::string NextCrashScriptEntry();
// Appends a line to the message-box log, when one is set; nothing otherwise, or when
// the file cannot be opened.
void AppendCrashLog(const std::string& line);

}  // namespace Kite
