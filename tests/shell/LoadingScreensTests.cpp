// The intro and the loading screen on the fake game application: what they
// ask of their host (pictures, music, the switch to the menu) and how they
// read its loading run.
#include "ShellTestSupport.h"

#include "game/play/SoundIds.h"
#include "game/shell/BoardIntro.h"
#include "game/shell/BoardLoading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace Garden;

namespace {

// Runs a loader in the game's working folder (the branding file is read by
// path), then goes back.
bool InGameFolder(const std::function<bool()>& load)
{
    const std::filesystem::path start = std::filesystem::current_path();
    std::filesystem::current_path(std::string(KITE_SOURCE_DIR) + "/assets");
    const bool loaded = load();
    std::filesystem::current_path(start);
    return loaded;
}

}  // namespace

// Loading starts the switch to the menu from no screen; the intro music plays
// once, at the first update with the focus; a click on the bar counts only
// once the loading run's end was handled, and then enters the menu directly.
TEST(IntroBoard, StartsTheMenuAndEntersItOnAClickOnceLoadingIsDone)
{
    ShellTest::FakeApp app;
    ShellTest::GameScreen screen(app);
    BoardIntro* intro = new BoardIntro(app);
    ASSERT_TRUE(InGameFolder([&] { return intro->LoadImages(); }));
    EXPECT_EQ(app.mTransitions, (std::vector<std::pair<int, int>>{{Screens::None, Screens::Menu}}));
    EXPECT_TRUE(app.mPopups.empty());
    intro->Resize(0, 0, 640, 480);
    screen.mManager.AddWidget(intro);

    app.mHasFocus = false;
    screen.Tick(3);
    EXPECT_TRUE(app.mCalls.empty());
    EXPECT_EQ(intro->mAnim.logoAlpha, 0);
    app.mHasFocus = true;
    screen.Tick(3);
    EXPECT_EQ(app.mCalls, (std::vector<std::string>{"PlayMusic 13 0 once"}));
    app.mCalls.clear();

    // The logos had their time; the loaders counted every step.
    intro->mAnim.seconds = 14;
    intro->mAnim.logoPhaseOver = true;
    app.mLoadingTotal = 16;
    app.mLoadingSteps = 16;
    screen.Click(320, 445);
    EXPECT_TRUE(app.TakeSounds().empty());
    EXPECT_TRUE(app.mCalls.empty());

    app.mLoadingCompletionHandled = true;
    screen.Click(100, 300);  // beside the bar
    EXPECT_TRUE(app.TakeSounds().empty());
    EXPECT_TRUE(app.mCalls.empty());
    screen.Click(320, 445);
    EXPECT_EQ(app.TakeSounds(), std::vector<int>{SOUND_PANEL_CLICK});
    EXPECT_EQ(app.mCalls, (std::vector<std::string>{"EnterMenu"}));
    screen.mManager.RemoveWidget(intro);
    delete intro;
}

// The loading screen loads the empty and the full form of its picture; a
// missing empty form ends the loading with its message and the full form is
// not tried. Drawn, the full form covers width / (total - done) of the empty
// one, from the loading run its host counts (kept as loading_board_half.png).
TEST(LoadingBoard, LoadsItsPictureAndFillsItFromTheHostsSteps)
{
    ShellTest::FakeApp app;
    app.mMissing = {"images/load_1x", "images/load_2x", "images/load_4x"};
    {
        BoardLoading board(app);
        EXPECT_FALSE(board.LoadImages());
        ASSERT_EQ(app.mLoads.size(), 1u);
        EXPECT_EQ(app.mPopups, std::vector<std::string>{"There was an error loading the file: " + app.mLoads[0]});
    }

    app.mMissing.clear();
    app.mLoads.clear();
    ShellTest::GameScreen screen(app);
    BoardLoading* board = new BoardLoading(app);
    ASSERT_TRUE(InGameFolder([&] { return board->LoadImages(); }));
    const std::string empty = "images/load_" + std::to_string(board->mPicture) + "x";
    const std::string full = "images/load_" + std::to_string(board->mPicture);
    EXPECT_EQ(app.mLoads, (std::vector<std::string>{empty, full}));
    board->Resize(0, 0, 640, 480);
    screen.mManager.AddWidget(board);

    // The screen with the picture all empty (a long run just begun), all full
    // (the run done) and filled to width / 5 (5 of 10 steps done).
    auto drawn = [&](int total, int done) {
        app.mLoadingTotal = total;
        app.mLoadingSteps = done;
        screen.DrawAll();
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                pixels.push_back(screen.At(x, y));
        return pixels;
    };
    const std::vector<uint32_t> allEmpty = drawn(100000, 0);
    const std::vector<uint32_t> allFull = drawn(10, 10);
    const std::vector<uint32_t> half = drawn(10, 5);
    screen.Save(ShellTest::OutputDir() + "/loading_board_half.png");
    std::unique_ptr<Kite::Image> fullPicture;
    InGameFolder([&] {
        fullPicture.reset(app.GetImage(full));
        return true;
    });
    ASSERT_TRUE(fullPicture);
    const int shown = fullPicture->GetWidth() / 5;
    auto at = [](const std::vector<uint32_t>& pixels, int x, int y) { return pixels[y * 640 + x]; };
    int columnsThatDiffer = 0;
    for (int y = 173; y < 173 + fullPicture->GetHeight(); ++y) {
        for (int x : {167 + shown - 1, 167 + shown}) {
            if (at(allEmpty, x, y) == at(allFull, x, y))
                continue;
            ++columnsThatDiffer;
            EXPECT_EQ(at(half, x, y), x < 167 + shown ? at(allFull, x, y) : at(allEmpty, x, y)) << x << "," << y;
        }
    }
    EXPECT_GT(columnsThatDiffer, 0) << "the picture's two forms do not differ there";
    EXPECT_EQ(at(half, 0, 0), 0xFF000000u);
    screen.mManager.RemoveWidget(board);
    delete board;
}
