// The help popup over a play board, with the level art's panel and help font:
// its texts by help id, when a click closes it, and how it looks.

#include "ShellTestSupport.h"

#include "game/play/FieldHost.h"
#include "game/shell/BoardH.h"
#include "graphics/ImageFont.h"

#include <gtest/gtest.h>

#include <filesystem>

using Garden::BoardH;

namespace {

// Runs a BoardH popup inside a test screen and observes it from outside. A recording host keeps
// the ids of the samples it plays, an int shared by pointer shows the phase it sets, and its
// widget manager pointer tells whether it is still on screen. Tests build a fresh screen for a
// help id, then read its lines, tick and click, or draw. The other host calls do nothing or answer
// false, so only samples leave a trace.
class PopupSounds : public Garden::FieldHost
{
public:
    void PlaySample(int soundId) override { mSounds.push_back(soundId); }
    void PlayMusic(int, int, bool) override {}
    void StopMusic(int) override {}
    bool IsMusicPlaying(int) override { return false; }
    void SetCursor(int) override {}
    bool IsEasyPlayer() override { return false; }
    void Popup(const std::string&) override {}
    std::vector<int> mSounds;
};

struct HelpScreen
{
    ShellTest::FakeApp app;
    ShellTest::GameScreen screen;
    PopupSounds sounds;
    std::unique_ptr<Kite::Image> panel;
    std::unique_ptr<Kite::ImageFont> font;
    std::unique_ptr<BoardH> popup;
    int phase = 1;

    // The popup gets raw pointers to the panel, the font and the phase, so this object keeps all
    // of them alive as long as the popup.
    explicit HelpScreen(int helpId) : screen(app)
    {
        // The level art's panel and font, from the game's folder.
        const std::filesystem::path start = std::filesystem::current_path();
        // The image and font paths are relative to the assets folder, so the working folder
        // changes for these loads and is put back before the popup is built.
        std::filesystem::current_path(std::string(KITE_SOURCE_DIR) + "/assets");
        panel.reset(app.GetImage("images/help_panel"));
        font.reset(new Kite::ImageFont(app.GetFontHost(), "images/fonts/Help14Bold.txt"));
        std::filesystem::current_path(start);
        popup.reset(new BoardH(panel.get(), font.get(), &phase, sounds));
        popup->SetHelpText(helpId);
        popup->Resize(0, 0, 640, 480);
        screen.mManager.AddWidget(popup.get());
    }
    ~HelpScreen()
    {
        // A click may already have taken the popup off the screen. If not, it must leave the
        // manager here, before the unique_ptr frees it.
        if (popup->mWidgetManager != nullptr)
            screen.mManager.RemoveWidget(popup.get());
    }
    bool Open() const { return popup->mWidgetManager != nullptr; }
};

TEST(HelpPopup, LinesByHelpId)
{
    // Four lines are compared for every id, with unused ones empty. Ids 108, 120 and 0 give the
    // same result: a bare dash on the second line.
    const struct
    {
        int id;
        std::vector<std::string> lines;
    } cases[] = {
        {100,
         {"- Try to gather only ripe fruits", "  or you will not complete the level", "- When fruit is ripe, it shakes",
          ""}},
        {102, {"- To get more points, try to gather", "   only ripe fruits", "- When fruit is ripe, it shakes", ""}},
        {109,
         {"- Beware of crows, they\x60ll try to steal fruits", "- Use your slingshot to scare away crows",
          "- To make a shot, move the cursor over", "   a crow and press the left mouse button"}},
        {114, {"- Use flash bonuses to scare away crows", "", "", ""}},
        {201,
         {"- At the bottom of the screen you can see", "   how much fruits you should protect",
          "   to complete the level", ""}},
        {108, {"", "- ", "", ""}},
        {120, {"", "- ", "", ""}},
        {0, {"", "- ", "", ""}},
    };
    for (const auto& c : cases) {
        HelpScreen s(c.id);
        std::vector<std::string> lines;
        for (int i = 0; i < 4; i++)
            lines.push_back(s.popup->GetLine(i));
        EXPECT_EQ(lines, c.lines) << c.id;
    }
}

TEST(HelpPopup, AClickOnThePanelClosesItOnlyAfterSeventyUpdates)
{
    HelpScreen s(101);
    s.screen.Tick(69);
    // This point lies inside the panel, so only the count of 69 updates keeps the popup open. The
    // next tick makes it 70.
    s.screen.Click(300, 200);
    EXPECT_TRUE(s.Open());
    EXPECT_EQ(s.phase, 1);
    EXPECT_TRUE(s.sounds.mSounds.empty());
    s.screen.Tick();
    EXPECT_EQ(BoardH::GetHelpTick(), 1);
    // Just outside the panel's click area: nothing.
    for (auto p : std::vector<std::pair<int, int>>{{25, 200}, {620, 200}, {300, 160}, {300, 300}}) {
        s.screen.Click(p.first, p.second);
        EXPECT_TRUE(s.Open()) << p.first << "," << p.second;
    }
    // The last pixel that still counts: x = 620 or y = 300 was refused above, so the right and
    // bottom edges are exclusive. Closing moves the phase from 1 to 2 and plays sample 2.
    s.screen.Click(619, 299);
    EXPECT_FALSE(s.Open());
    EXPECT_EQ(s.phase, 2);
    EXPECT_EQ(s.sounds.mSounds, std::vector<int>{2});
}

TEST(HelpPopup, TheTopLeftCornerOfTheAreaCloses)
{
    HelpScreen s(101);
    s.screen.Tick(70);
    s.screen.Click(26, 161);
    EXPECT_FALSE(s.Open());
    EXPECT_EQ(s.phase, 2);
}

TEST(HelpPopup, PanelAndLinesInBlack)
{
    HelpScreen s(103);
    s.screen.DrawAll();
    EXPECT_EQ(ShellTest::CompareWithReference(s.screen, "help_popup"), "");
    // The panel's top-left pixel is the picture's, drawn at (22, 110).
    EXPECT_EQ(s.screen.At(22 + s.panel->GetWidth() / 2, 110 + s.panel->GetHeight() / 2),
              ShellTest::PicturePixel(s.panel.get(), s.panel->GetWidth() / 2, s.panel->GetHeight() / 2));
    for (int line = 0; line < 4; line++) {
        int black = 0;
        // Text baselines are 20 pixels apart: 200, 220, 240 and 260. The 13 rows ending at each
        // one are searched, which keeps neighbouring lines from being counted together.
        const int base = 200 + 20 * line;
        for (int y = base - 12; y <= base; y++)
            for (int x = 40; x < 300; x++) {
                const uint32_t c = s.screen.Rgb(x, y);
                black += (c >> 16) < 40 && ((c >> 8) & 0xFF) < 40 && (c & 0xFF) < 40;
            }
        EXPECT_GT(black, 20) << line;
    }
}

}  // namespace
