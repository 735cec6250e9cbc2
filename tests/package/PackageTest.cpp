// The players' package played from the folder it unzips to (made and unzipped
// by check_archive.py, the package_archive test): the game starts from there,
// shows its logos and its title screen, and goes on to the menu, which has
// loaded every sound and music track by then. A file missing from the package
// ends the game with its message instead. The game there answers no test hook:
// the loop counters' message gets the default answer. The title picture is kept as
// package_title.png in the test's folder. Then a crash of the packaged program
// ("-crash"): its report names the functions from the linker map shipped
// beside it, though the program carries no symbols of its own.
#include "tests/support/GameWindow.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"

#include "graphics/ImageLib.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace TestSupport;
namespace fs = std::filesystem;

namespace {

// The "ProductVersion" string of a program's version resource ("" when none).
std::string ProductVersion(const std::string& exe)
{
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(exe.c_str(), &handle);
    if (size == 0)
        return "";
    std::vector<char> data(size);
    if (!GetFileVersionInfoA(exe.c_str(), 0, size, data.data()))
        return "";
    char* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(data.data(), "\\StringFileInfo\\040904B0\\ProductVersion", reinterpret_cast<void**>(&value),
                        &length) ||
        length == 0)
        return "";
    return std::string(value);
}

TEST(Package, PlaysFromItsUnzippedFolderToTheMenu)
{
    const std::string dir = WinPath(PACKAGE_FOLDER);
    const std::string exe = dir + "\\Vellamor.exe";
    ASSERT_TRUE(fs::exists(exe)) << "the package_archive test unzips the package into " << dir;
    ASSERT_FALSE(fs::exists(dir + "\\data")) << "not a clean folder";
    EXPECT_EQ(ProductVersion(exe), VELLAMOR_VERSION);

    GameWindow game(dir, "package");
    ASSERT_TRUE(game.Start("", {"VELLAMOR_LOOP_COUNTERS="})) << game.Describe();
    HWND window = game.WaitForWindow();
    ASSERT_TRUE(window != nullptr) << "the game did not open its window: " << game.Describe();
    char title[64] = {};
    GetWindowTextA(window, title, sizeof(title));
    EXPECT_EQ(std::string(title), std::string("Vellamor ") + VELLAMOR_VERSION);

    // The logos on white, then the title picture with its loading bar.
    bool sawLogos = false;
    ASSERT_TRUE(game.WaitThroughLogosForTitle(sawLogos)) << "no title screen: " << game.Describe();
    EXPECT_TRUE(sawLogos) << game.Describe();
    game.Keep("package_title");

    // A click on the bar counts once the menu's data (every sound and track)
    // has loaded; the menu then makes the first player.
    ASSERT_TRUE(game.ClickUntil(320, 445, Boards::kMenu)) << "the menu did not come up: " << game.Describe();
    EXPECT_TRUE(fs::exists(dir + "\\data\\profile.dat"));

    // Hundreds of updates have run by now; only the benchmark's switch makes
    // the game tell how many.
    DWORD_PTR updates = 1;
    EXPECT_NE(SendMessageTimeoutA(game.Window(), RegisterWindowMessageA("KiteLoopCounters"), 0, 0, SMTO_NORMAL,
                                  TestSupport::ClockMsFor(10000), &updates),
              0);
    EXPECT_EQ(updates, 0u);

    EXPECT_EQ(game.Close(), 0);
    EXPECT_EQ(game.Boxes(), "");
}

TEST(Package, CrashReportNamesFunctionsFromTheShippedMap)
{
    const std::string dir = WinPath(PACKAGE_FOLDER);
    const std::string report = dir + "\\crash.txt";
    DeleteFileA(report.c_str());
    const std::string boxes = WorkFolder() + "\\package_crash_boxes.log";
    DeleteFileA(boxes.c_str());
    TestProcess game;
    game.mEvidenceFiles = {boxes, report};
    // With the box log set, the report windows close by themselves.
    ASSERT_TRUE(game.Start("\"" + dir + "\\Vellamor.exe\" -crash", dir, {"VELLAMOR_MSGBOX_LOG=" + boxes}));
    EXPECT_EQ(static_cast<DWORD>(game.WaitForExit()), 0xC0000005u);
    const std::string text = ReadText(report);
    EXPECT_EQ(text.rfind("Exception: Access Violation (code 0xc0000005) at address ", 0), 0u) << text;
    EXPECT_NE(text.find("\r\nModule: Vellamor.exe\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nLogical Address: Kite::SEHCatcher::ProvokeCrash()"), std::string::npos) << text;
    EXPECT_NE(text.find("Kite::KiteAppBase::Initialize"), std::string::npos) << text;
    // No report server in this build: closing is the only way out.
    EXPECT_EQ(ReadText(boxes), "[Fatal Error!] SEHWindow: Close Now 8,268,384,24;\n");
}

}  // namespace
