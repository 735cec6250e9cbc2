// The garden image table: which pictures each level loads, the failure
// messages, the play cursors and the composed garden.
#include "game/boards/LevelArt.h"
#include "tests/boards/BoardTestSupport.h"

#include <direct.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using namespace Garden;
using BoardTest::FakeShell;

namespace {

// The decoration pictures a level loads, in load order.
std::vector<std::string> LayerLoads(FakeShell& shell, LevelArt& art, int level)
{
    // The shell appends to this list on each load, so it is emptied first and the result covers
    // one level. Without that, level 2's list would still be at the front when level 5 is
    // compared.
    shell.loads.clear();
    // EXPECT is needed here because the fatal ASSERT macros compile only in functions returning
    // void.
    EXPECT_TRUE(art.LoadGardenLayers(&shell, level));
    return shell.loads;
}

std::vector<std::string> Paths(std::initializer_list<const char*> names)
{
    // Puts the shared folder in front, so "lake_3" becomes "images/lake_3", the form in which the
    // shell records a load.
    std::vector<std::string> out;
    for (const char* name : names)
        out.push_back(std::string("images/") + name);
    return out;
}

}  // namespace

// One shell and one art object run through the whole table, so a row also shows that pictures left
// by the row before do not change what is loaded.
TEST(LevelArtTables, DecorationLayersGrowThroughEachGarden)
{
    FakeShell shell;
    LevelArt art;
    struct Row
    {
        int level;
        std::vector<std::string> loads;  // newest first
    };
    // The first six rows are the opening levels of the gardens, which start bare. Levels 10 and 11
    // expect the same three lake pictures, so a new level need not add a decoration. Level 44 lies
    // past the last level and loads none. Vectors are compared in order, so a changed load order
    // fails as well.
    const Row rows[] = {
        {1, {}},
        {7, {}},
        {14, {}},
        {22, {}},
        {28, {}},
        {36, {}},
        {2, Paths({"granny_1"})},
        {5, Paths({"granny_4", "granny_3", "granny_2", "granny_1"})},
        {6, Paths({"granny_4", "granny_3", "granny_2", "granny_1"})},
        {10, Paths({"lake_3", "lake_1", "lake_4"})},
        {11, Paths({"lake_3", "lake_1", "lake_4"})},
        {21, Paths({"forest_5", "forest_2", "forest_3", "forest_4", "forest_1"})},
        {27, Paths({"castle_5", "castle_4", "castle_3", "castle_2", "castle_1"})},
        {35, Paths({"mountain_4", "mountain_3", "mountain_2", "mountain_1"})},
        {43, Paths({"city_3", "city_4", "city_2", "city_1", "city_5"})},
        {44, {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(LayerLoads(shell, art, row.level), row.loads) << "level " << row.level;

    // The slots: level 43 fills 0..4 (city_1, city_2, city_4, city_5, city_3) and leaves 5 empty.
    LayerLoads(shell, art, 43);
    for (int slot = 0; slot < 5; ++slot)
        EXPECT_NE(art.GetLayer(slot), nullptr) << slot;
    EXPECT_EQ(art.GetLayer(5), nullptr);
    // A level without layers empties the slots again.
    LayerLoads(shell, art, 36);
    // Level 43 has just filled five slots, so a loader that skipped empty slots instead of
    // clearing them would leave the city pictures showing here.
    for (int slot = 0; slot < GARDEN_LAYER_COUNT; ++slot)
        EXPECT_EQ(art.GetLayer(slot), nullptr) << slot;
}

// Walks levels 1 to 43 with the story flag set, then uses small numbers without it. Number 5 shows
// the difference: as a story level it is the granny garden with smoke, without the flag it is the
// mountain garden with no animation.
TEST(LevelArtTables, AmbientAnimationAndBackgroundByLevel)
{
    for (int level = 1; level <= 43; ++level) {
        const char* expected = level == 5                   ? "house_smoke"
                               : level >= 11 && level <= 13 ? "frog"
                               : level >= 17 && level <= 21 ? "bunny"
                               : level >= 41                ? "city_light"
                                                            : nullptr;
        // Null is a valid answer for levels without an animation, and a std::string must not be
        // built from null. Both sides therefore turn null into "-", which also keeps the failure
        // text readable.
        const char* got = AmbientOfLevel(level, true);
        EXPECT_EQ(std::string(got ? got : "-"), std::string(expected ? expected : "-")) << "level " << level;

        // The first bound that fits wins, so the order must stay ascending: level 7 fails the test
        // for 6 and stops at 13, giving the lake.
        const char* background = level <= 6    ? "images/granny"
                                 : level <= 13 ? "images/lake"
                                 : level <= 21 ? "images/forest"
                                 : level <= 27 ? "images/castle"
                                 : level <= 35 ? "images/mountain"
                                               : "images/city";
        EXPECT_STREQ(BackgroundOfLevel(level, true), background) << "level " << level;
    }
    // Without the story flag the number is the kind or the garden itself.
    EXPECT_STREQ(AmbientOfLevel(2, false), "frog");
    EXPECT_EQ(AmbientOfLevel(4, false), nullptr);
    EXPECT_EQ(AmbientOfLevel(5, false), nullptr);
    EXPECT_STREQ(BackgroundOfLevel(5, false), "images/mountain");
    // A number beyond the six gardens falls back to the first one.
    EXPECT_STREQ(BackgroundOfLevel(9, false), "images/granny");

    // Above 43 nothing is loaded and the loader still succeeds.
    FakeShell shell;
    LevelArt art;
    EXPECT_TRUE(art.LoadGardenBackground(&shell, 44, true));
    EXPECT_EQ(art.Get(ART_BACKGROUND), nullptr);
    EXPECT_TRUE(shell.loads.empty());
}

TEST(LevelArtCommon, LoadsEverythingAndInstallsThePlayCursors)
{
    FakeShell shell;
    LevelArt art;
    // A fatal check, since the lines below dereference pictures that exist only after a successful
    // load.
    ASSERT_TRUE(art.LoadCommon(&shell, 1, true));
    EXPECT_TRUE(shell.popups.empty());
    // 57 pictures; the fonts' own pictures come through the same host.
    int pictures = 0;
    // The comparison adds 1 for a path outside the fonts folder and 0 for one inside it.
    for (const std::string& path : shell.loads)
        pictures += path.find("images/fonts/") == std::string::npos;
    EXPECT_EQ(pictures, 57);
    for (ArtFont font : {FONT_HELP, FONT_NUMBERS, FONT_MENU})
        EXPECT_NE(art.GetFont(font), nullptr);
    // Frame grids as loaded: rows x columns.
    EXPECT_EQ(art.Get(ART_RAIN)->mNumRows, 4);
    EXPECT_EQ(art.Get(ART_RAIN)->mNumCols, 1);
    EXPECT_EQ(art.Get(ART_HEDGEHOG)->mNumRows, 2);
    EXPECT_EQ(art.Get(ART_HEDGEHOG)->mNumCols, 5);
    EXPECT_EQ(art.Get(ART_BIRD)->mNumCols, 10);
    EXPECT_EQ(art.Get(ART_DLG_BUTTON)->mNumCols, 3);

    // Cursor slots 4 and 3 point at pictures owned by the art object, while slots 0 and 1 use the
    // shell's menu image. That ownership is why releasing the art has to clear 4 and 3.
    EXPECT_EQ(shell.cursorImages[4], art.Get(ART_CURSOR));
    EXPECT_EQ(shell.cursorImages[3], art.Get(ART_CURSOR2));
    EXPECT_EQ(shell.cursorImages[0], shell.GetMenuCursorImage());
    EXPECT_EQ(shell.cursorImages[1], shell.GetMenuCursorImage());
    // Calling back() on an empty vector is undefined, so the test must stop here if no cursor was
    // set.
    ASSERT_FALSE(shell.cursors.empty());
    EXPECT_EQ(shell.cursors.back(), 0);
}

TEST(LevelArtCommon, EachMissingPictureGivesItsMessageAndStops)
{
    struct Row
    {
        const char* missing;
        const char* message;
    };
    const Row rows[] = {
        {"images/help_panel", "There was an error loading the file: images/help_panel"},
        {"images/cater", "There was an error loading the file: images/cater"},
        // From the night backdrop on, the messages name the file alone.
        {"images/background_night", "There was an error loading the file: background_night"},
        {"images/flash_hedgehog", "There was an error loading the file: flash_hedgehog"},
    };
    for (const Row& row : rows) {
        // Each row gets a new shell and art object, so the missing name and the popup of one row
        // cannot leak into the next.
        FakeShell shell;
        shell.missing.insert(row.missing);
        LevelArt art;
        EXPECT_FALSE(art.LoadCommon(&shell, 1, true));
        EXPECT_EQ(shell.popups, std::vector<std::string>{row.message});
        // The shell records an attempt even when it fails, so the missing picture being last in
        // the list means that no later load was tried.
        EXPECT_EQ(shell.loads.back(), row.missing) << "nothing is loaded after the failure";
        EXPECT_TRUE(shell.cursorImages.empty());
    }
}

// The font descriptors are read relative to the working folder, while pictures go through the
// shell's image root. Moving the working folder therefore breaks one font and leaves the pictures
// loadable.
TEST(LevelArtCommon, MissingHelpFontFailsAfterAllPicturesWithoutCursors)
{
    // A working folder with the other two font descriptors only; pictures
    // still come from the game's folder.
    char cwd[1024] = {};
    // The absolute path is kept for three uses: copying the descriptors, pointing the shell at the
    // pictures, and returning afterwards.
    ASSERT_NE(_getcwd(cwd, sizeof(cwd)), nullptr);
    const std::string assets = cwd;
    const std::string folder = BoardTest::OutputFolder() + "/fontless";
    // _mkdir makes a single level, so parents come first. Its result is ignored because the
    // folders may remain from an earlier run.
    _mkdir(folder.c_str());
    _mkdir((folder + "/images").c_str());
    _mkdir((folder + "/images/fonts").c_str());
    for (const char* name : {"Numer14Bold.txt", "MainMenu16Bold.txt"}) {
        std::ifstream in(assets + "/images/fonts/" + name, std::ios::binary);
        std::ofstream out(folder + "/images/fonts/" + name, std::ios::binary);
        out << in.rdbuf();
    }
    // Clears a descriptor left by an earlier run; when there is none, the failed removal does no
    // harm.
    std::remove((folder + "/images/fonts/Help14Bold.txt").c_str());
    ASSERT_EQ(_chdir(folder.c_str()), 0);

    FakeShell shell;
    shell.imageRoot = assets + "/";
    LevelArt art;
    // The result is stored and the old folder restored before anything is checked, so a failing
    // expectation cannot leave later tests in the wrong folder.
    const bool loaded = art.LoadCommon(&shell, 1, true);
    ASSERT_EQ(_chdir(assets.c_str()), 0);

    EXPECT_FALSE(loaded);
    EXPECT_EQ(shell.popups, std::vector<std::string>{"There was an error loading images/fonts/Help14Bold.txt"});
    EXPECT_NE(art.Get(ART_FLASH_HEDGEHOG), nullptr) << "every picture was loaded first";
    EXPECT_EQ(art.GetFont(FONT_HELP), nullptr);
    EXPECT_TRUE(shell.cursorImages.empty());
}

TEST(LevelArtSky, ReloadsFreeTheOldPicturesAndDayKeepsTheStars)
{
    // The shell is declared outside the inner block because it must outlive the art object, and
    // its count is read once more after that object is destroyed.
    FakeShell shell;
    {
        LevelArt art;
        art.LoadCommon(&shell, 1, true);
        const int common = shell.liveImages;
        ASSERT_TRUE(art.LoadNightSky());
        EXPECT_EQ(shell.liveImages, common + 4);  // skynight, month, background_night, stars
        ASSERT_TRUE(art.LoadDaySky());
        // Three day pictures replace three night ones and the stars stay, so the count is still 4
        // above the common set.
        EXPECT_EQ(shell.liveImages, common + 4) << "sky, sun and backdrop replace their night twins";
        EXPECT_NE(art.Get(ART_STARS), nullptr);
        ASSERT_TRUE(art.LoadNightSky());
        // Loading the night again must free the old stars too, otherwise the count would be 5
        // above the common set.
        EXPECT_EQ(shell.liveImages, common + 4);
        EXPECT_EQ(art.Get(ART_SKY_FLYER)->mNumCols, 2);
        EXPECT_EQ(art.Get(ART_STARS)->mNumCols, 3);

        // Makes a reload fail halfway, so the zero count after the block also covers cleanup
        // following a failed load.
        shell.missing.insert("images/sun");
        EXPECT_FALSE(art.LoadDaySky());
        EXPECT_EQ(shell.popups.back(), "There was an error loading the file: sun");
    }
    EXPECT_EQ(shell.liveImages, 0);
}

TEST(LevelArtRelease, CursorsLeaveBeforeAnyPictureIsFreed)
{
    FakeShell shell;
    LevelArt art;
    ASSERT_TRUE(art.LoadCommon(&shell, 1, true));
    // Loading already selected and installed cursors; both logs are emptied so that they hold what
    // Release does.
    shell.cursors.clear();
    shell.cursorLog.clear();
    std::vector<int> liveWhenCleared;
    // Notes how many pictures are alive at the moment a cursor image changes. Two entries equal to
    // the full count mean that both cursors were detached before the first picture was freed.
    shell.onCursorImage = [&] { liveWhenCleared.push_back(shell.liveImages); };
    const int live = shell.liveImages;
    art.Release();
    EXPECT_EQ(shell.cursorLog, (std::vector<std::string>{"image 4 none", "image 3 none"}));
    EXPECT_EQ(liveWhenCleared, (std::vector<int>{live, live}));
    EXPECT_EQ(shell.cursors, std::vector<int>{0});
    EXPECT_EQ(shell.liveImages, 0);
    EXPECT_EQ(art.Get(ART_CURSOR), nullptr);
}

TEST(LevelArtCompose, BackLayersBehindTheBackgroundFrontLayersOverIt)
{
    FakeShell shell;
    // Builds a 640 by 480 ARGB picture that is transparent except for a band of the given width at
    // the left. Width 0 leaves it wholly transparent.
    auto picture = [](uint32_t colour, int width) {
        std::vector<uint32_t> bits(640 * 480, 0);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < width; ++x)
                bits[y * 640 + x] = colour;
        return bits;
    };
    // Level 17: forest_1 in slot 5 (behind), forest_4 in 2 and forest_3 in 3 (in front).
    shell.served["images/forest"] = picture(0xFFFF0000, 100);    // red, left 100 columns
    shell.served["images/forest_1"] = picture(0xFF00FF00, 300);  // green, behind
    shell.served["images/forest_4"] = picture(0, 0);             // nothing
    shell.served["images/forest_3"] = picture(0xFF0000FF, 50);   // blue, in front
    LevelArt art;
    ASSERT_TRUE(art.LoadGardenBackground(&shell, 17, true));
    ASSERT_TRUE(art.LoadGardenLayers(&shell, 17));
    ASSERT_TRUE(art.ComposeGarden(&shell, 17, true));
    auto* garden = static_cast<Kite::MemoryImage*>(art.Get(ART_GARDEN));
    // The blend onto the transparent canvas may round a channel by one.
    EXPECT_TRUE(BoardTest::Near(BoardTest::PixelAt(garden, 20, 200), 0xFF0000FF));  // front layer over the background
    EXPECT_TRUE(BoardTest::Near(BoardTest::PixelAt(garden, 70, 200), 0xFFFF0000));  // background over the back layer
    EXPECT_TRUE(
        BoardTest::Near(BoardTest::PixelAt(garden, 200, 200), 0xFF00FF00));  // back layer where the background is open
    EXPECT_EQ(BoardTest::PixelAt(garden, 400, 200) >> 24, 0u) << "the canvas stays transparent";

    // Composing asks the shell for this picture as well, so the same call that just succeeded now
    // fails.
    shell.missing.insert("images/empty");
    EXPECT_FALSE(art.ComposeGarden(&shell, 17, true));
    EXPECT_EQ(shell.popups.back(), "There was an error loading the file: empty");
}
