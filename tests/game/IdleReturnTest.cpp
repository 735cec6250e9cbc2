// The game left standing while the system's screen saver is due, and the
// player coming back. Wine takes the X server's own screen saver as the
// system's (active while the X time-out is not 0) and the time-out from the
// prefix's control panel, so this test shortens both: the game stands still a
// few seconds after the last input, as it would after five minutes on a
// player's desktop. The player's first input brings it back and acts on what
// it was aimed at: a real click (X input, which the system's last-input time
// sees) on the Story map's MENU, and a click that only the window sees (a
// posted one, which the system's last-input time does not) on the menu.
#include "tests/game/GameScreenPoints.h"
#include "tests/support/DebugOutput.h"
#include "tests/support/GameFolder.h"
#include "tests/support/GameWindow.h"
#include "tests/support/TestFiles.h"
#include "tests/support/UnixCommand.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <string>

using namespace TestSupport;
using namespace GameScreenPoints;

namespace {

// The control panel's screen-saver time-out in seconds (the game stands still
// 2 s before it) and the X server's own.
const char kSaverTimeOut[] = "8";
const int kXSaverSeconds = 10;

// The control panel's value of this name, or "" when there is none.
std::string DesktopValue(const char* name)
{
    char text[64] = {};
    DWORD size = sizeof(text);
    if (RegGetValueA(HKEY_CURRENT_USER, "Control Panel\\Desktop", name, RRF_RT_REG_SZ, nullptr, text, &size) !=
        ERROR_SUCCESS)
        return std::string();
    return text;
}

// Sets the control panel's value; "" removes it.
void SetDesktopValue(const char* name, const std::string& text)
{
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    if (text.empty())
        RegDeleteValueA(key, name);
    else
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), DWORD(text.size() + 1));
    RegCloseKey(key);
}

class IdleReturn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MakeGameFolder(GAME_FOLDER, WorkFolder() + "\\idle_run");
        mOldTimeOut = DesktopValue("ScreenSaveTimeOut");
        SetDesktopValue("ScreenSaveTimeOut", kSaverTimeOut);
        ASSERT_EQ(RunUnixCommand("/usr/bin/xset s " + std::to_string(kXSaverSeconds) + " 0"), 0);
        DebugOutput::Get().Start();
    }

    void TearDown() override
    {
        game.Close();
        SetDesktopValue("ScreenSaveTimeOut", mOldTimeOut);
        RestoreXSaver();
    }

    static void RestoreXSaver() { RunUnixCommand("/usr/bin/xset s default"); }

    // What the game wrote to the debugger output so far.
    std::string GameOutput()
    {
        DWORD pid = 0;
        if (HWND window = game.Window())
            GetWindowThreadProcessId(window, &pid);
        return pid ? DebugOutput::Get().Of(pid) : std::string();
    }

    // Waits until the game says it stands still for the `nth` time, and checks
    // that it does: no update runs for a second.
    void WaitUntilBlanked(size_t nth)
    {
        const std::string starts = "Idle blanking starts";
        ASSERT_TRUE(WaitUntil([&] {
            const std::string out = GameOutput();
            size_t found = 0;
            for (size_t at = out.find(starts); at != std::string::npos; at = out.find(starts, at + 1))
                found++;
            return found >= nth;
        })) << GameOutput()
            << game.Describe();
        GameState before, after;
        ASSERT_TRUE(game.State(before));
        Sleep(1000);
        ASSERT_TRUE(game.State(after));
        EXPECT_EQ(before.update, after.update) << GameOutput();
    }

    // The window point (x, y) on the screen.
    POINT OnScreen(int x, int y)
    {
        POINT p = {x, y};
        ClientToScreen(game.Window(), &p);
        return p;
    }

    GameWindow game{WorkFolder() + "\\idle_run", "idle"};
    std::string mOldTimeOut;
};

}  // namespace

TEST_F(IdleReturn, TheFirstClickAfterTheSaversTimeActs)
{
    ASSERT_TRUE(game.Start()) << game.Describe();
    ASSERT_TRUE(game.WaitForWindow() != nullptr) << game.Describe();
    ASSERT_TRUE(game.ClickUntil(kIntroBarX, kIntroBarY, Boards::kMenu)) << game.Describe();
    ASSERT_TRUE(game.ClickTo(kMenuStoryX, kMenuStoryY, Boards::kPages)) << game.Describe();
    ASSERT_TRUE(game.ClickTo(kOpeningPlayX, kOpeningPlayY, Boards::kMap)) << game.Describe();

    // The player's pointer rests on the map's MENU; the game stands still,
    // then the X server's saver comes on too.
    const POINT menu = OnScreen(kMapMenuX, kMapMenuY);
    ASSERT_EQ(XDo("mousemove " + std::to_string(menu.x) + " " + std::to_string(menu.y)), 0);
    WaitUntilBlanked(1);
    Sleep((kXSaverSeconds - std::stoi(kSaverTimeOut) + 3) * 1000);

    // One real click, without a move before it: its press and release reach
    // the game together, while it stands still. MENU leads to the menu.
    ASSERT_EQ(XDo("click 1"), 0);
    ASSERT_TRUE(game.WaitForScreen(Boards::kMenu)) << GameOutput() << game.Describe();
    game.Keep("idle_menu_after_click");
    RestoreXSaver();

    // At the menu again: input that only the window sees brings it back too.
    WaitUntilBlanked(2);
    ASSERT_TRUE(game.ClickTo(kMenuStoryX, kMenuStoryY, Boards::kPages)) << GameOutput() << game.Describe();
    const std::string out = GameOutput();
    const size_t lastEnd = out.rfind("Idle blanking ends");
    ASSERT_NE(lastEnd, std::string::npos) << out;
    EXPECT_EQ(out.compare(lastEnd, 44, "Idle blanking ends: input reached the window"), 0) << out;

    EXPECT_EQ(0, game.Close());
    EXPECT_EQ("", game.Boxes());
}
