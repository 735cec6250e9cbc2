// The line a test program writes when a window it needed could not be made
// (tests/support/TestWindow.h) is the one tools/wine-run.sh looks for before
// it runs a failed program again: the script's own pattern, read from it,
// finds exactly one such line in what the helper wrote, naming the window.
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <regex>
#include <sstream>
#include <string>

using namespace TestSupport;

namespace {

// The pattern of the line in tools/wine-run.sh (no_window='...'); "" when the
// script holds none.
std::string WineRunPattern()
{
    const std::string script = ReadText(WinPath(KITE_SOURCE_DIR "/tools/wine-run.sh"));
    std::smatch found;
    if (!std::regex_search(script, found, std::regex("\nno_window='([^']*)'")))
        return std::string();
    return found[1].str();
}

TEST(NoWindowLine, WhatTheHelpersSayIsWhatWineRunLooksFor)
{
    const std::string pattern = WineRunPattern();
    ASSERT_FALSE(pattern.empty()) << "no no_window='...' in tools/wine-run.sh";
    const std::regex line(pattern);
    struct Case
    {
        const char* name;
        std::function<void()> fail;  // fails to get a window, writing the line
        const char* says;            // what the line names
    };
    TestProcess program;
    const Case cases[] = {
        // A child window without a parent is refused, as every window is where
        // Wine's desktop did not start.
        {"a window of the test's own",
         [] { EXPECT_EQ(MakeTestWindow("lonely child", WS_CHILD, 0, 0, 10, 10), nullptr); },
         "the test's window \"lonely child\" could not be made (error 1406)"},
        {"a program's window waited for",
         [&] {
             ASSERT_TRUE(program.Start("cmd.exe /c exit 3"));
             EXPECT_EQ(program.WaitForWindowOf("MainWindow"), nullptr);
         },
         "cmd.exe /c exit 3 showed no window of class MainWindow: it ended (exit code 3)"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        c.fail();
        const std::string output = testing::internal::GetCapturedStdout();
        std::istringstream lines(output);
        std::string text, said;
        int count = 0;
        while (std::getline(lines, text))
            if (std::regex_search(text, line)) {
                ++count;
                said = text;
            }
        EXPECT_EQ(count, 1) << c.name << ": " << output;
        EXPECT_NE(said.find(c.says), std::string::npos) << c.name << ": " << said;
    }
}

}  // namespace
