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

struct SEHCatcherState
{
    std::string titleLine = "An unexpected error has occured!";
    std::string prompt = "Please help out by providing as much information as you can about this crash.";
    std::string connectionFailure = "Failed to connect to server.";
    std::string userText;
    std::string submitHost;
    std::string demoFileName;
    std::string errorTitle;
    std::string errorText;
    bool demoPresent = false;
    bool showWindow = true;
    bool allowSending = true;
    bool oldSystem = false;
    bool done = false;
    int progressCounter = 0;
    HWND firstButton = nullptr;
    HWND secondButton = nullptr;
    HWND userTextField = nullptr;
    HWND progressField = nullptr;
    HFONT smallFont = nullptr;
    HFONT largeBoldFont = nullptr;
    HFONT labelFont = nullptr;
    HFONT reportFont = nullptr;
    HANDLE submitThread = nullptr;
    std::unique_ptr<HTTPTransfer> transfer;
    std::atomic<CrashHost*> host{nullptr};
    LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;
};

SEHCatcherState& CatcherState();

// The test switch of the report windows (see SEHCatcher.h).
bool CrashScriptActive();
// The next scripted answer ("" when the script is used up).
std::string NextCrashScriptEntry();
// Appends a line to the message-box log, when one is set.
void AppendCrashLog(const std::string& line);

}  // namespace Kite
