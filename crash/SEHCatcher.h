#pragma once
// The crash catcher: one static object installs a process-wide unhandled
// exception filter before the program entry runs (and puts the previous one
// back at exit). A fault anywhere then builds a report (exception, module and
// logical address, stack, registers, system and application information),
// rewrites code addresses into function names from the linker map file, puts
// it on the clipboard, writes "crash.txt", and shows the report windows, from
// which the report may be sent to the report server. An uncaught C++
// exception reaches it too: the terminate handler raises a structured
// exception with code kUncaughtCppException.
//
// Test switches (core/TestSwitches.h): when VELLAMOR_CRASH_CLICKS or
// VELLAMOR_MSGBOX_LOG is set, no window waits for a person. Each report window and the retry box takes the
// next entry of VELLAMOR_CRASH_CLICKS ('|'-separated): the error window
// "Send Report" or "Close Now", the details window "Continue" (or
// "Continue=<user text>") or "Abort", the progress window "Wait" or "Abort",
// the retry box "Retry" or "Cancel". Missing entries close, abort or cancel.
// Each scripted window appends a line "[<title>] <class>: <button> x,y,w,h ..."
// and the retry box its "[title] text" line to the file VELLAMOR_MSGBOX_LOG names.
//
// A report window that cannot be made (no desktop to hold it) ends the windows
// as "Close Now" does: crash.txt is written, nothing is sent and the process
// ends with the exception's code; with the log set it appends "[<title>]
// <class>: not made, error <system error>". The test switch
// VELLAMOR_CRASH_NO_WINDOW ('|'-separated classes: SEHWindow, SubmitInfoWindow,
// SEHProgressWindow) has CreateWindowEx asked for a class never registered
// instead of these, so that it fails.
//
// The report server is the build's (VELLAMOR_CRASH_SUBMIT_HOST at configure
// time); the application may name another (CrashHost::GetCrashSubmitHost, the
// registry value "CrashReportHost") only in a build that names one, or when
// the test switch VELLAMOR_CRASH_TEST_HOST is set (the crash tests' own
// servers). Without a server the error window offers no "Send Report".
#include <cstdint>
#include <string>

#include <windows.h>

namespace Kite {

class CrashHost;
class HTTPTransfer;

// The exception code raised for a C++ exception that nothing caught.
constexpr DWORD kUncaughtCppException = 0xE0435058;

class SEHCatcher
{
public:
    // Installs the filter and the terminate handler (static initialisation).
    SEHCatcher();
    // Puts the previous filter back.
    ~SEHCatcher();

    // The application registers itself (null when it goes away). Main thread.
    static void SetHost(CrashHost* host);
    static CrashHost* GetHost();

    // Faults at once with an access violation (the "-crash" switch).
    static void ProvokeCrash();

    // The filter: tells the application, builds and shows the report, and
    // has the system end the process with the exception's code (without its
    // fault box or debugger).
    static LONG WINAPI UnhandledExceptionFilter(EXCEPTION_POINTERS* info);
    // Builds, stores and shows the report of a fault.
    static void DoHandleDebugEvent(EXCEPTION_POINTERS* info);
    // The report of a fault, without storing or showing it (also used by tests
    // of the catcher). The title becomes "Exception at SSSS:OOOOOOOO".
    static std::string BuildReport(EXCEPTION_POINTERS* info, std::string& title);

    // dbghelp.dll with the stack and symbol functions; false when missing.
    static bool LoadImageHelp();
    static void UnloadImageHelp();
    // The module holding address, and its section number (from 1) and offset.
    static bool GetLogicalAddress(const void* address, char* moduleName, DWORD length, int& section, uint32_t& offset);
    // The stack through dbghelp ("" when it gives nothing), skipping frames.
    static std::string ImageHelpWalk(const CONTEXT* context, int skip);
    // The stack by the frame-pointer chain.
    static std::string FramePointerWalk(const CONTEXT* context);
    // Rewrites code addresses with the map file beside the program ("<exe>.map"),
    // else the first "*.map" of the working folder.
    static void GetMapFileLine(std::string& text);
    // "Windows Ver: ..." and, with an application, "DDraw Ver: " and "DSound Ver: ".
    static std::string GetSysInfo();
    // Writes "crash.txt" in the working folder (failures are ignored).
    static void WriteToFile(const std::string& text);

    // The report windows (crash/SEHWindows.cpp), on the faulting thread.
    // Shows the error window and runs the windows' message loop until done;
    // returns at once when the window cannot be made.
    static void ShowErrorDialog(const std::string& title, const std::string& report);
    // The details window ("Send Report") and the progress window ("Continue"),
    // shown for the loop that runs. False when the window cannot be made: the
    // windows are then done, as after "Close Now", and the caller sends nothing.
    static bool ShowSubmitInfoDialog();
    static bool ShowSubmitReportProgress();
    // The sending thread (crash/SEHSubmit.cpp): builds the request and starts the transfer.
    static unsigned __stdcall SubmitReportThread(void* arg);
    // The report server of this build ("" when none was configured).
    static std::string DefaultSubmitHost();
    // The server a report of this fault may go to ("" offers no sending): the
    // build's, or the one host names where the build names one or
    // VELLAMOR_CRASH_TEST_HOST is set. Faulting thread.
    static std::string ChooseSubmitHost(CrashHost* host);
};

}  // namespace Kite
