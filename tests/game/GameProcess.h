// A program of ours (the game, or the player-files writer) run by the game's
// tests as its own process under Wine, in a folder of the test's choosing,
// with its message boxes going to a log: the shared test process
// (tests/support/TestProcess.h) with the game's way of starting.
#pragma once

#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"

#include <string>

namespace GameTest {

using TestSupport::ReadText;
using TestSupport::WinPath;
using TestSupport::WorkFolder;

class GameProcess : public TestSupport::TestProcess
{
public:
    // Starts exe with args in folder; its message boxes are not shown but go
    // to boxLog as "[title] text" lines (when boxLog is not empty). False when
    // it could not be started.
    bool Start(const std::string& exe, const std::string& args, const std::string& folder,
               const std::string& boxLog = std::string())
    {
        return TestProcess::Start("\"" + exe + "\" " + args, folder, {"VELLAMOR_MSGBOX_LOG=" + boxLog});
    }
};

}  // namespace GameTest
