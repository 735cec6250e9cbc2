// The menu's lit sign follows the pointer: whenever the menu comes back (the
// score table closed, the options closed after the full-screen attempt, MENU
// on the Story map, before and after a level) with the pointer resting where
// it clicked, the picture shows lit the sign under the pointer or none, and
// never the sign of the item that was pressed before, nor one that was under
// the pointer while the menu lay hidden under the map. The player's pointer
// is moved as a player moves it (the real one, not only the posted
// messages), so that the game sees it in its window throughout. Pictures are
// saved in the test's folder (lit_sign_*.png) to be looked at.
#include "graphics/ImageLib.h"
#include "tests/game/GameScreenPoints.h"
#include "tests/support/GameFolder.h"
#include "tests/support/GameWindow.h"
#include "tests/support/PictureShares.h"
#include "tests/support/SettledWindow.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace TestSupport;
using namespace GameScreenPoints;

namespace {

// The menu's signs by their hit areas, both ends included.
struct Sign
{
    const char* name;
    int left, top, right, bottom;
};
const Sign kSigns[] = {
    {"STORY", 249, 156, 358, 203},   {"SURVIVE", 249, 214, 358, 259}, {"OPTIONS", 249, 270, 358, 306},
    {"CREDITS", 249, 315, 358, 355}, {"SCORES", 249, 361, 358, 400},  {"EXIT", 530, 406, 612, 451},
};

// Share of the sign's area whose pixels differ clearly (more than 60 summed
// over the channels) between two pictures of the menu.
double SignChange(Kite::ImageLib::Image* a, Kite::ImageLib::Image* b, const Sign& sign)
{
    int changed = 0, all = 0;
    for (int y = sign.top; y <= sign.bottom; ++y)
        for (int x = sign.left; x <= sign.right; ++x) {
            const uint32_t pa = a->GetBits()[y * a->mWidth + x], pb = b->GetBits()[y * b->mWidth + x];
            int diff = 0;
            for (int shift = 0; shift < 24; shift += 8)
                diff += std::abs(int((pa >> shift) & 0xFF) - int((pb >> shift) & 0xFF));
            changed += diff > 60;
            ++all;
        }
    return double(changed) / all;
}

// A lit sign changes a good part of its area (its lettering and its glow, more
// than half of it); its glow spills into a neighbour's area, about a tenth.
const double kLitShare = 0.3;

// The signs lit in picture, told by comparing it with a picture of the menu
// with none lit, with each sign's changed share for a failure's message.
std::string LitSigns(Kite::ImageLib::Image* picture, Kite::ImageLib::Image* unlit, std::string* shares = nullptr)
{
    std::string lit;
    for (const Sign& sign : kSigns) {
        const double share = SignChange(picture, unlit, sign);
        if (shares)
            *shares += std::string(sign.name) + " " + std::to_string(share) + " ";
        if (share > kLitShare)
            lit += (lit.empty() ? "" : " ") + std::string(sign.name);
    }
    return lit;
}

class LitSign : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MakeGameFolder(GAME_FOLDER, WorkFolder() + "\\lit_sign_run");
        ASSERT_TRUE(game.Start()) << game.Describe();
        ASSERT_TRUE(game.WaitForWindow() != nullptr) << game.Describe();
        // The title's bar: the menu comes up with the pointer below the post,
        // with no sign lit. That picture is what an unlit menu looks like.
        PointAt(kIntroBarX, kIntroBarY);
        ASSERT_TRUE(game.ClickUntil(kIntroBarX, kIntroBarY, Boards::kMenu)) << game.Describe();
        Keep("menu");
        unlit.reset(new Kite::ImageLib::Image());
        ASSERT_TRUE(unlit->Allocate(game.Last()->mWidth, game.Last()->mHeight));
        std::copy(game.Last()->GetBits(), game.Last()->GetBits() + unlit->mWidth * unlit->mHeight, unlit->GetBits());
    }

    void TearDown() override { EXPECT_EQ(0, game.Close()) << game.Describe(); }

    // The player's pointer goes to (x, y) of the window's client area, the
    // real one (the game's own look at the pointer, ten times a second, then
    // finds it in the window) as well as the message the move makes.
    void PointAt(int x, int y)
    {
        HWND window = game.Window();
        if (!window)
            return;
        POINT at = {x, y};
        ClientToScreen(window, &at);
        SetCursorPos(at.x, at.y);
        PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    }

    // A player's click: the pointer goes there, then the button goes down and up.
    void ClickAt(int x, int y)
    {
        PointAt(x, y);
        game.Click(x, y);
    }

    // Clicks (x, y) and waits for the screen it leads to (GameWindow::WaitForScreen).
    bool ClickTo(int x, int y, const std::string& screen, int dialogs = 0, GameWindow::Also also = nullptr)
    {
        ClickAt(x, y);
        return game.WaitForScreen(screen, dialogs, also);
    }

    // Waits, with the pointer still, until the window shows a settled picture
    // that accept holds for.
    template <typename Accept>
    bool WaitForPicture(Accept accept)
    {
        return WaitForSettledPicture([this] { return game.Window(); }, accept) != nullptr;
    }

    // The menu as it stands a while after it came back (WaitForScreen gives
    // the picture once the menu has stood a second of the game's time), with
    // the pointer still: lit is the sign under the pointer, or none.
    void ExpectMenuLit(const std::string& name, const std::string& expected)
    {
        ASSERT_TRUE(game.WaitForUpdates(GameWindow::kStoodUpdates)) << game.Describe();
        ASSERT_TRUE(game.WaitForScreen(Boards::kMenu)) << game.Describe();
        Keep(name);
        std::string shares;
        EXPECT_EQ(expected, LitSigns(game.Last(), unlit.get(), &shares)) << name << ": " << shares;
    }

    void Keep(const std::string& name) { game.Keep("lit_sign_" + name); }

    GameWindow game{WorkFolder() + "\\lit_sign_run", "litsign"};
    std::unique_ptr<Kite::ImageLib::Image> unlit;  // the menu with no sign lit
};

TEST_F(LitSign, AfterTheScoreTableAndTheOptionsTheSignUnderTheStillPointerIsLit)
{
    // The pointer on SCORES lights it, and only it (which also shows that the
    // pictures tell a lit sign from an unlit one).
    PointAt(355, 398);
    ExpectMenuLit("scores_hovered", "SCORES");

    // SCORES: the score table over the menu; its way back is beside the post.
    ClickAt(kMenuScoresX, kMenuScoresY);
    ASSERT_TRUE(WaitForPicture([&](Kite::ImageLib::Image* p) { return ChangedShare(p, unlit.get()) > 0.5; }))
        << game.Describe();
    ClickAt(kScoresMenuX, kScoresMenuY);
    ASSERT_TRUE(WaitForPicture([&](Kite::ImageLib::Image* p) { return ChangedShare(p, unlit.get()) < 0.2; }))
        << game.Describe();
    ExpectMenuLit("after_scores", "");

    // OPTIONS: full screen asked for; on a display that cannot change its
    // mode the game goes on in a window, perhaps with a message over the
    // options. Their OK is below the post.
    ASSERT_TRUE(ClickTo(kMenuOptionsX, kMenuOptionsY, Boards::kMenu, 1)) << game.Describe();
    ClickAt(kFullScreenBoxX, kFullScreenBoxY);
    ASSERT_TRUE(game.AnswerOptionsMessage("lit_sign_options_message")) << game.Describe();
    ClickAt(kOptionsOkX, kOptionsOkY);
    ASSERT_TRUE(game.WaitForScreen(Boards::kMenu)) << game.Describe();
    // The window the game went on in may stand elsewhere on the screen: the
    // pointer is put back on the same place of the game's picture.
    PointAt(kOptionsOkX, kOptionsOkY);
    ExpectMenuLit("after_options", "");

    // The tests after this one start the game windowed.
    if (GameSetting("ScreenMode") == 1) {
        ASSERT_TRUE(ClickTo(kMenuOptionsX, kMenuOptionsY, Boards::kMenu, 1)) << game.Describe();
        ClickAt(kFullScreenBoxX, kFullScreenBoxY);
        ASSERT_TRUE(game.WaitForUpdates(10)) << game.Describe();
        ASSERT_TRUE(ClickTo(kOptionsOkX, kOptionsOkY, Boards::kMenu)) << game.Describe();
        SetGameSetting("ScreenMode", 0);
    }
}

TEST_F(LitSign, BackFromTheStoryMapNoSignIsLitWithThePointerOnTheFlowerBed)
{
    // A new player's Story: the opening page, the map, and MENU at once.
    ASSERT_TRUE(ClickTo(kMenuStoryX, kMenuStoryY, Boards::kPages)) << game.Describe();
    ASSERT_TRUE(ClickTo(kOpeningPlayX, kOpeningPlayY, Boards::kMap)) << game.Describe();
    ClickAt(kMapMenuX, kMapMenuY);
    ExpectMenuLit("after_map", "");

    // Again, with the first level begun and left through its exit question;
    // while the level's end loads, the pointer rests on where SCORES is,
    // then goes to the map's MENU.
    ASSERT_TRUE(ClickTo(kMenuStoryX, kMenuStoryY, Boards::kPages)) << game.Describe();
    ASSERT_TRUE(ClickTo(kOpeningPlayX, kOpeningPlayY, Boards::kMap)) << game.Describe();
    ASSERT_TRUE(ClickTo(kMapPlayX, kMapPlayY, Boards::kStoryLevel, -1, HelpUp)) << game.Describe();
    ASSERT_TRUE(game.ClickUntil(kHelpPanelX, kHelpPanelY, Boards::kStoryLevel, -1, InPlay)) << game.Describe();
    ASSERT_TRUE(ClickTo(kPanelMenuX, kPanelMenuY, Boards::kStoryLevel, -1, ExitAsked)) << game.Describe();
    ClickAt(kQuestionOkX, kQuestionOkY);
    PointAt(kMenuScoresX, kMenuScoresY);
    ASSERT_TRUE(game.WaitForScreen(Boards::kMap)) << game.Describe();
    Keep("map_after_level");
    ClickAt(kMapMenuX, kMapMenuY);
    ExpectMenuLit("after_level_map", "");
}

}  // namespace
