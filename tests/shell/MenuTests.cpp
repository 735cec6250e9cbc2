// The main menu driven through the widget manager: loading the shared picture
// set, the items' hit areas and what each starts, the busy state, the popups'
// answers, the credits scroll, and the menu's pictures.

#include "ShellTestSupport.h"

#include "graphics/ImageFont.h"

#include <gtest/gtest.h>

using Garden::BoardMenu;
using ShellTest::FakeApp;
using ShellTest::GameScreen;

namespace {

// The set's files in load order, and the loading steps counted after each (0: none).
const struct
{
    const char* file;
    int stepAfter;
} kLoadOrder[] = {
    {"images/easy", 0},
    {"images/easy_over", 0},
    {"images/easy_enable", 0},
    {"images/easy_enable_over", 0},
    {"images/octi", 0},
    {"images/ship", 0},
    {"images/ship2", 0},
    {"images/painttable", 0},
    {"images/cred1", 0},
    {"images/cred2", 0},
    {"images/cred3", 0},
    {"images/cred4", 0},
    {"images/cred5", 0},
    {"images/cred6", 0},
    {"images/cred7", 0},
    {"images/sky", 0},
    {"images/background_menu", 0},
    {"images/sun", 0},
    {"images/black", 0},
    {"images/start", 1},  // the two fonts count step 1 before it
    {"images/end", 1},
    {"images/play", 2},
    {"images/button_1", 3},
    {"images/map", 3},
    {"images/curpoint", 3},
    {"images/emptypoint", 3},
    {"images/fillpoint", 4},
    {"images/levelselect1", 4},
    {"images/levelselect2", 4},
    {"images/levelselect3", 4},
    {"images/levelselect6", 4},
    {"images/levelselect5", 4},
    {"images/levelselect4", 5},
    {"images/lock", 6},
    {"images/stat", 7},
    {"images/light", 7},
    {"images/dlg", 7},
    {"images/button_1", 7},
    {"images/dlg_button", 7},
    {"images/button_1over", 8},
    {"images/slider", 9},
    {"images/sliderthumb", 10},
    {"images/button2", 10},
    {"images/buttonover2", 11},
    {"images/button3", 11},
    {"images/buttonover3", 11},
    {"images/button4", 11},
    {"images/buttonover4", 12},
    {"images/button5", 12},
    {"images/buttonover5", 13},
    {"images/button6", 13},
    {"images/buttonover6", 14},
    {"images/button7", 14},
    {"images/buttonover7", 14},
    {"images/profileicon", 14},
    {"images/profileiconover", 15},
    {"images/menu", 15},
};

// Only the pictures, without the font's own glyph pictures.
std::vector<std::string> PictureLoads(const FakeApp& app)
{
    std::vector<std::string> out;
    for (const std::string& path : app.mLoads)
        if (path.find("fonts/") == std::string::npos)
            out.push_back(path);
    return out;
}

TEST(MenuLoading, LoadsTheSetInOrderCountingSixteenStepsWithTheSoundsBeforeTheLast)
{
    FakeApp app;
    BoardMenu menu(app);
    ASSERT_TRUE(ShellTest::LoadMenuImages(menu));

    std::vector<std::string> expected;
    for (const auto& row : kLoadOrder)
        expected.push_back(row.file);
    EXPECT_EQ(PictureLoads(app), expected);
    EXPECT_EQ(app.mLoadingSteps, 16);
    EXPECT_EQ(app.mSoundLoads, 1);
    EXPECT_EQ(app.mCalls, std::vector<std::string>{"LoadSounds at step 15"});
    EXPECT_TRUE(app.mPopups.empty());
    ASSERT_NE(menu.GetMenuFont(), nullptr);
    EXPECT_NE(menu.GetArt().GetSecondFont(), nullptr);
    for (int p = 0; p < Garden::PIC_COUNT; p++)
        EXPECT_NE(menu.GetPicture(static_cast<Garden::MenuPicture>(p)), nullptr) << p;

    // The cell grids; every other picture keeps one cell.
    const struct
    {
        Garden::MenuPicture picture;
        int rows, cols;
    } grids[] = {{Garden::PIC_OCTOPUS, 1, 2}, {Garden::PIC_SHIP, 1, 4},  {Garden::PIC_SHIP2, 1, 4},
                 {Garden::PIC_SUN, 1, 2},     {Garden::PIC_LIGHT, 2, 1}, {Garden::PIC_DIALOG_BUTTON, 1, 3},
                 {Garden::PIC_MAP, 1, 1},     {Garden::PIC_MENU, 1, 1}};
    for (const auto& grid : grids) {
        EXPECT_EQ(menu.GetPicture(grid.picture)->mNumRows, grid.rows) << grid.picture;
        EXPECT_EQ(menu.GetPicture(grid.picture)->mNumCols, grid.cols) << grid.picture;
    }

    // The seven credits pictures are kept in palette form, the others as they are.
    for (int p = Garden::PIC_CREDITS1; p <= Garden::PIC_CREDITS7; p++) {
        auto* image = dynamic_cast<Kite::MemoryImage*>(menu.GetPicture(static_cast<Garden::MenuPicture>(p)));
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->IsPalettized()) << p;
    }
    EXPECT_FALSE(dynamic_cast<Kite::MemoryImage*>(menu.GetPicture(Garden::PIC_MENU))->IsPalettized());

    // The sun rests where it starts and only animates.
    EXPECT_EQ(menu.mSun.x, 480);
    EXPECT_EQ(menu.mSun.y, 40);
    EXPECT_EQ(menu.mSun.state, Garden::DriftingSprite::PARKED);
}

TEST(MenuLoading, TheFirstMissingPictureEndsTheLoadWithItsMessage)
{
    // The sounds are loaded only after the last picture, so never here.
    const struct
    {
        const char* missing;
        const char* message;
    } cases[] = {
        {"images/easy", "There was an error loading the file: easy"},
        {"images/cred5", "There was an error loading the file: cred"},
        {"images/black", "There was an error loading the file: images/black"},
        {"images/light", "There was an error loading the file: images/checkbox"},
        {"images/dlg", "There was an error loading the file: images/dialog"},
        {"images/sliderthumb", "There was an error loading the file: images/slider_thumb"},
        {"images/menu", "There was an error loading the file: images/menu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        FakeApp app;
        app.mMissing.insert(c.missing);
        BoardMenu menu(app);
        EXPECT_FALSE(ShellTest::LoadMenuImages(menu));
        EXPECT_EQ(app.mPopups, std::vector<std::string>{c.message});
        EXPECT_EQ(app.mSoundLoads, 0);
        // Nothing after the missing picture was asked for.
        const std::vector<std::string> loads = PictureLoads(app);
        ASSERT_FALSE(loads.empty());
        EXPECT_EQ(loads.back(), c.missing);
        // The steps counted are those of the rows before the missing one.
        int steps = 0;
        for (size_t r = 1; r < sizeof(kLoadOrder) / sizeof(kLoadOrder[0]); r++)
            if (loads.back() == kLoadOrder[r].file) {
                steps = kLoadOrder[r - 1].stepAfter;
                break;
            }
        EXPECT_EQ(app.mLoadingSteps, steps);
    }
    // With "images/menu" missing every other picture was loaded.
    FakeApp app;
    app.mMissing.insert("images/menu");
    BoardMenu menu(app);
    ShellTest::LoadMenuImages(menu);
    EXPECT_EQ(PictureLoads(app).size(), sizeof(kLoadOrder) / sizeof(kLoadOrder[0]));
}

// A loaded menu on the screen, focused, as the screen machine shows it.
struct MenuScreen
{
    FakeApp app;
    std::unique_ptr<BoardMenu> menu;
    GameScreen screen;

    MenuScreen() : menu(ShellTest::LoadedMenu(app)), screen(app)
    {
        app.mRecord.SetName("Tilda");
        app.mCalls.clear();
        screen.mManager.AddWidget(menu.get());
        screen.mManager.SetFocus(menu.get());
        app.TakeSounds();
    }
};

// A point inside each item, and one on each edge of its rectangle.
const struct
{
    int item;
    int x, y;
} kItemPoints[] = {
    {Garden::ITEM_EXIT, 570, 430},    {Garden::ITEM_EXIT, 530, 406},    {Garden::ITEM_EXIT, 612, 451},
    {Garden::ITEM_STORY, 300, 180},   {Garden::ITEM_STORY, 249, 156},   {Garden::ITEM_STORY, 358, 203},
    {Garden::ITEM_SURVIVE, 300, 214}, {Garden::ITEM_SURVIVE, 358, 259}, {Garden::ITEM_OPTIONS, 249, 270},
    {Garden::ITEM_OPTIONS, 300, 306}, {Garden::ITEM_CREDITS, 300, 315}, {Garden::ITEM_CREDITS, 300, 355},
    {Garden::ITEM_SCORES, 300, 361},  {Garden::ITEM_SCORES, 358, 400},  {Garden::ITEM_NONE, 300, 204},
    {Garden::ITEM_NONE, 300, 260},    {Garden::ITEM_NONE, 248, 180},    {Garden::ITEM_NONE, 359, 180},
    {Garden::ITEM_NONE, 300, 401},    {Garden::ITEM_NONE, 529, 430},    {Garden::ITEM_NONE, 613, 430},
    {Garden::ITEM_NONE, 570, 405},    {Garden::ITEM_NONE, 570, 452},    {Garden::ITEM_NONE, 300, 100},
};

TEST(MenuInput, HoverAndPressFollowTheItemAreas)
{
    for (const auto& p : kItemPoints) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        MenuScreen s;
        s.screen.Move(p.x, p.y);
        EXPECT_EQ(s.menu->mHoverItem, p.item);
        EXPECT_EQ(s.menu->mPressedItem, Garden::ITEM_NONE);
        s.screen.Down(p.x, p.y);
        EXPECT_EQ(s.menu->mHoverItem, p.item);
        EXPECT_EQ(s.menu->mPressedItem, p.item);
        EXPECT_FALSE(s.menu->mBusy);
        EXPECT_TRUE(s.app.TakeSounds().empty());
    }
}

TEST(MenuInput, ReleaseOnAnItemStartsItWithAClickAndMakesTheMenuBusy)
{
    const struct
    {
        int x, y;
        int storyReached;
        std::vector<std::pair<int, int>> transitions;
        int mapMode;
        const char* opened;
    } cases[] = {
        {300, 180, 0, {{1, 6}}, 1, ""},    // Story, new player: the opening page
        {300, 180, 4, {{1, 5}}, 1, ""},    // Story with progress: the map
        {300, 240, 0, {{1, 5}}, 0, ""},    // Survive
        {300, 290, 0, {}, 7, "options"},   // Options
        {300, 380, 0, {}, 7, "scores"},    // Scores
        {570, 430, 0, {}, 7, "question"},  // Exit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        MenuScreen s;
        s.app.mMapMode = 7;
        s.app.mRecord.storyReached = c.storyReached;
        s.screen.Click(c.x, c.y);
        EXPECT_EQ(s.app.mTransitions, c.transitions);
        EXPECT_EQ(s.app.mMapMode, c.mapMode);
        EXPECT_EQ(s.app.LastOpened().kind, c.opened);
        EXPECT_EQ(s.app.TakeSounds(), std::vector<int>{2});
        EXPECT_TRUE(s.menu->mBusy);
        EXPECT_EQ(s.menu->mPressedItem, Garden::ITEM_NONE);
        EXPECT_NE(s.menu->mHoverItem, Garden::ITEM_NONE);
    }
}

TEST(MenuInput, PressOnAnItemAndReleaseElsewhereStartsNothing)
{
    MenuScreen s;
    s.screen.Move(300, 180);
    s.screen.Down(300, 180);
    s.screen.Move(450, 100);
    s.screen.Up(450, 100);
    EXPECT_TRUE(s.app.mTransitions.empty());
    EXPECT_TRUE(s.app.mOpened.empty());
    EXPECT_TRUE(s.app.TakeSounds().empty());
    EXPECT_FALSE(s.menu->mBusy);
    EXPECT_EQ(s.menu->mHoverItem, Garden::ITEM_NONE);
    EXPECT_EQ(s.menu->mPressedItem, Garden::ITEM_NONE);
}

TEST(MenuInput, WhileBusyThePointerChangesNothing)
{
    MenuScreen s;
    s.screen.Click(300, 290);  // Options: busy until the dialog answers
    ASSERT_TRUE(s.menu->mBusy);
    s.app.TakeSounds();
    s.screen.Move(300, 180);
    s.screen.Click(570, 430);
    s.screen.Click(100, 40);
    EXPECT_EQ(s.menu->mHoverItem, Garden::ITEM_OPTIONS);
    EXPECT_EQ(s.menu->mPressedItem, Garden::ITEM_NONE);
    EXPECT_FALSE(s.menu->mProfileHover);
    EXPECT_EQ(s.app.mOpened.size(), 1u);
    EXPECT_TRUE(s.app.TakeSounds().empty());
}

TEST(MenuInput, ThePlayerNameOpensTheUserManagerWithoutMakingTheMenuBusy)
{
    MenuScreen s;
    s.screen.Move(100, 40);
    EXPECT_TRUE(s.menu->mProfileHover);
    EXPECT_FALSE(s.menu->mProfilePressed);
    s.screen.Down(0, 1);
    EXPECT_TRUE(s.menu->mProfileHover);
    EXPECT_TRUE(s.menu->mProfilePressed);
    s.screen.Up(222, 78);
    EXPECT_FALSE(s.menu->mProfilePressed);
    EXPECT_EQ(s.app.LastOpened().kind, "user manager");
    EXPECT_EQ(s.app.TakeSounds(), std::vector<int>{2});
    EXPECT_FALSE(s.menu->mBusy);
    // Just outside the area.
    s.screen.Move(223, 40);
    EXPECT_FALSE(s.menu->mProfileHover);
    s.screen.Move(100, 0);
    EXPECT_FALSE(s.menu->mProfileHover);
}

// What covers the menu and goes again while the pointer rests somewhere, as each comes
// and goes in the game.
enum class Cover {
    MapAfterStory,  // Story pressed: the opening page and the map over the busy menu
    MapAfterLevel,  // the menu put under the map while the pointer rested on SCORES
    ScoreTable,     // SCORES pressed; the table answers when it is closed
    OptionsDialog,  // OPTIONS pressed; the modal dialog closes, then answers
};

// The pointer rests at `rest` over whatever covers the menu while it goes; the menu
// takes clicks again.
void CoverAndUncover(ShellTest::GameScreen& screen, BoardMenu& menu, Cover cover, int restX, int restY)
{
    Kite::WidgetManager& manager = screen.mManager;
    KiteTest::RecWidget map(nullptr, "map", 0, 0, 640, 480);
    switch (cover) {
    case Cover::MapAfterStory:
        screen.Click(300, 180);
        manager.AddWidget(&map);
        screen.Move(restX, restY);
        // The screen machine shows the menu again, then drops the map.
        menu.mBusy = false;
        manager.RemoveWidget(&map);
        break;
    case Cover::MapAfterLevel:
        screen.Move(300, 380);
        manager.AddWidget(&map);
        screen.Move(restX, restY);
        manager.RemoveWidget(&map);
        break;
    case Cover::ScoreTable:
        screen.Click(300, 380);
        screen.Move(restX, restY);
        *menu.GetPendingActionTarget() = Garden::MENU_ACTION_CLOSE_SCORES;
        screen.Tick();
        break;
    case Cover::OptionsDialog: {
        screen.Click(300, 290);
        // As the application adds and kills a modal dialog.
        KiteTest::RecWidget dialog(nullptr, "options", 120, 60, 400, 360);
        manager.AddWidget(&dialog);
        manager.PushModal(&dialog);
        screen.Move(restX, restY);
        *menu.GetPendingActionTarget() = Garden::MENU_ACTION_DECLINED;
        manager.RemoveWidget(&dialog);
        manager.PopModal(&dialog);
        screen.Tick();
        break;
    }
    }
}

TEST(MenuInput, OnceWhatCoveredTheMenuIsGoneTheLitSignIsTheOneUnderTheStillPointer)
{
    const struct
    {
        int x, y;
        int item;
    } rests[] = {
        {65, 455, Garden::ITEM_NONE},    // the flower bed, where the map's MENU is
        {170, 376, Garden::ITEM_NONE},   // beside the post, where the score table closes
        {320, 405, Garden::ITEM_NONE},   // below the post, where the options' OK is
        {300, 180, Garden::ITEM_STORY},  // on a sign
    };
    for (Cover cover : {Cover::MapAfterStory, Cover::MapAfterLevel, Cover::ScoreTable, Cover::OptionsDialog}) {
        for (const auto& rest : rests) {
            SCOPED_TRACE("cover " + std::to_string(int(cover)) + ", pointer at " + std::to_string(rest.x) + "," +
                         std::to_string(rest.y));
            MenuScreen s;
            CoverAndUncover(s.screen, *s.menu, cover, rest.x, rest.y);
            ASSERT_FALSE(s.menu->mBusy);
            EXPECT_EQ(s.menu->mHoverItem, rest.item);
            EXPECT_EQ(s.menu->mPressedItem, Garden::ITEM_NONE);
            EXPECT_FALSE(s.menu->mProfileHover);
        }
    }
}

TEST(MenuInput, TheSignGoesDarkWhenThePointerLeavesUnlessItsItemIsUnderWay)
{
    MenuScreen s;
    s.screen.Move(300, 180);
    ASSERT_EQ(s.menu->mHoverItem, Garden::ITEM_STORY);
    s.screen.mManager.MouseExit(300, 180);
    EXPECT_EQ(s.menu->mHoverItem, Garden::ITEM_NONE);
    s.screen.Move(100, 40);
    ASSERT_TRUE(s.menu->mProfileHover);
    s.screen.mManager.MouseExit(100, 40);
    EXPECT_FALSE(s.menu->mProfileHover);

    // OPTIONS pressed: its sign stays lit under the dialog, whatever the pointer does.
    s.screen.Click(300, 290);
    s.screen.mManager.MouseExit(300, 290);
    EXPECT_EQ(s.menu->mHoverItem, Garden::ITEM_OPTIONS);
    // The dialog answers with the pointer still out of the window: no sign is lit.
    *s.menu->GetPendingActionTarget() = Garden::MENU_ACTION_DECLINED;
    s.screen.Tick();
    EXPECT_EQ(s.menu->mHoverItem, Garden::ITEM_NONE);
}

TEST(MenuActions, PopupAnswersAreActedOnInTheNextUpdate)
{
    // Each answer after the item that opened its popup.
    const struct
    {
        int x, y;  // the item
        int answer;
        bool busyAfter;
        int shutdowns;
        int userManagers;
    } cases[] = {
        {300, 290, 777, false, 0, 0},  // options closed
        {570, 430, 777, false, 0, 0},  // exit question: CANCEL
        {300, 290, 2, false, 0, 0},    // a popup closed
        {570, 430, 100, true, 1, 0},   // exit question: OK
        {300, 290, 101, true, 0, 1},   // show the user manager again; busy stays
        {300, 290, 55, true, 0, 0},    // unknown codes stay
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        MenuScreen s;
        s.screen.Click(c.x, c.y);
        int* target = s.menu->GetPendingActionTarget();
        if (s.app.LastOpened().kind == "question") {
            EXPECT_EQ(s.app.LastOpened().header, "EXIT");
            EXPECT_EQ(s.app.LastOpened().text, "Are You sure ?");
            EXPECT_EQ(s.app.LastOpened().answer, target);
        }
        *target = c.answer;
        s.screen.Tick();
        EXPECT_EQ(s.menu->mBusy, c.busyAfter);
        EXPECT_EQ(s.app.mShutdowns, c.shutdowns);
        int managers = 0;
        for (const auto& p : s.app.mOpened)
            managers += p.kind == "user manager";
        EXPECT_EQ(managers, c.userManagers);
        EXPECT_EQ(s.menu->mPendingAction, c.answer == 55 ? 55 : 0);
    }
}

TEST(MenuActions, AnExitQuestionAnsweredBeforeItReturnsWorksTheSame)
{
    MenuScreen s;
    s.app.mAnswerAtOnce = 0;
    s.screen.Click(570, 430);
    s.screen.Tick();
    EXPECT_FALSE(s.menu->mBusy);
    EXPECT_EQ(s.app.mShutdowns, 0);
    s.app.mAnswerAtOnce = 1;
    s.screen.Click(570, 430);
    s.screen.Tick();
    EXPECT_EQ(s.app.mShutdowns, 1);
}

TEST(MenuActions, TheScoreTableIsShownOverTheMenuAndDeletedWhenItAnswers)
{
    MenuScreen s;
    s.screen.Click(300, 380);
    ASSERT_EQ(s.app.mScoreTables.size(), 1u);
    KiteTest::RecWidget* table = s.app.mScoreTables[0];
    EXPECT_EQ(s.menu->mScoreTablePopup.get(), table);
    EXPECT_EQ(table->mParent, &s.screen.mManager);
    EXPECT_EQ(s.screen.mManager.mWidgets.back(), table);
    EXPECT_EQ(s.screen.mManager.mFocusWidget, table);
    EXPECT_EQ(table->GetRect(), Kite::Rect(0, 0, 640, 480));
    EXPECT_EQ(s.app.LastOpened().answer, s.menu->GetPendingActionTarget());

    *s.menu->GetPendingActionTarget() = Garden::MENU_ACTION_CLOSE_SCORES;
    s.screen.Tick();
    EXPECT_EQ(s.menu->mScoreTablePopup, nullptr);
    EXPECT_FALSE(s.screen.mManager.HasWidget(table));
    EXPECT_FALSE(s.menu->mBusy);

    // A menu deleted with its score table open takes the table off the screen.
    s.screen.Click(300, 380);
    ASSERT_EQ(s.app.mScoreTables.size(), 2u);
    s.screen.mManager.RemoveWidget(s.menu.get());
    s.menu.reset();
    EXPECT_TRUE(s.screen.mManager.mWidgets.empty());
    s.menu = ShellTest::LoadedMenu(s.app);
    s.screen.mManager.AddWidget(s.menu.get());

    // Without a score table to show the menu takes clicks again at once.
    s.app.mMakeScoreTable = false;
    s.screen.Click(300, 380);
    EXPECT_FALSE(s.menu->mBusy);
    EXPECT_EQ(s.menu->mScoreTablePopup, nullptr);
}

TEST(MenuActions, CreditsScrollOnePixelPerTenUpdatesAndEndAt670)
{
    MenuScreen s;
    s.app.mUpdateCount = 12345;
    s.screen.Click(300, 330);
    EXPECT_EQ(s.menu->mPendingAction, Garden::MENU_ACTION_CREDITS);
    EXPECT_EQ(s.menu->mCreditsOffset, 200);
    EXPECT_EQ(s.menu->mCreditsPicture, 0);
    EXPECT_EQ(s.app.mUpdateCount, 12345);  // the application's count is left alone

    s.screen.Tick(9);
    EXPECT_EQ(s.menu->mCreditsOffset, 200);
    s.screen.Tick(1);
    EXPECT_EQ(s.menu->mCreditsOffset, 199);
    s.screen.Tick(990);
    EXPECT_EQ(s.menu->mCreditsOffset, 100);
    EXPECT_EQ(s.menu->mCreditsPicture, 1);
    // Moving the pointer does not stop it.
    s.screen.Move(300, 180);
    EXPECT_EQ(s.menu->mPendingAction, Garden::MENU_ACTION_CREDITS);
    s.screen.Tick(5000);
    EXPECT_EQ(s.menu->mCreditsPicture, 6);
    s.screen.Tick(2699);
    EXPECT_EQ(s.menu->mCreditsOffset, -669);
    EXPECT_EQ(s.menu->mPendingAction, Garden::MENU_ACTION_CREDITS);
    EXPECT_EQ(s.menu->mCreditsPicture, 6);
    s.screen.Tick(1);
    EXPECT_EQ(s.menu->mCreditsOffset, -670);
    EXPECT_EQ(s.menu->mPendingAction, 0);
    EXPECT_FALSE(s.menu->mBusy);
}

TEST(MenuActions, AClickStopsTheCreditsWithAClickSound)
{
    MenuScreen s;
    s.screen.Click(300, 330);
    s.app.TakeSounds();
    s.screen.Tick(50);
    s.screen.Click(20, 460);
    EXPECT_EQ(s.menu->mPendingAction, 0);
    EXPECT_FALSE(s.menu->mBusy);
    EXPECT_EQ(s.app.TakeSounds(), std::vector<int>{2});
    EXPECT_TRUE(s.app.mTransitions.empty());
}

TEST(MenuUpdate, SkyScrollsEveryTwelveUpdatesAndTheMenuStandsStillWithoutFocus)
{
    MenuScreen s;
    s.app.mUpdateCount = 0;
    s.screen.Tick(11);
    EXPECT_EQ(s.menu->mSkyA.x, 0);
    EXPECT_EQ(s.menu->mSkyB.x, 640);
    s.screen.Tick(1);
    EXPECT_EQ(s.menu->mSkyA.x, -1);
    EXPECT_EQ(s.menu->mSkyB.x, 639);
    s.screen.Tick(12 * 639);
    EXPECT_EQ(s.menu->mSkyA.x, 640);  // reached -640 and jumped
    EXPECT_EQ(s.menu->mSkyB.x, 0);
    // The sun only animates: frame 1 after 20 updates, never moves.
    s.app.mUpdateCount = 1;
    const int frame = s.menu->mSun.frame;
    s.screen.Tick(19);
    EXPECT_NE(s.menu->mSun.frame, frame);
    EXPECT_EQ(s.menu->mSun.x, 480);

    const int skyX = s.menu->mSkyA.x;
    s.app.mHasFocus = false;
    KiteTest::ClearDirty(&s.screen.mManager);
    s.screen.Tick(120);
    EXPECT_EQ(s.menu->mSkyA.x, skyX);
    EXPECT_FALSE(s.menu->mDirty);
}

TEST(MenuAdded, CreatesThePlayerPlayerWhenThereIsNoPlayerList)
{
    FakeApp app;
    app.mHasPlayers = false;
    std::unique_ptr<BoardMenu> menu = ShellTest::LoadedMenu(app);
    app.mCalls.clear();
    menu->mBusy = true;
    GameScreen screen(app);
    screen.mManager.AddWidget(menu.get());
    EXPECT_EQ(app.mCalls,
              (std::vector<std::string>{"LoadPlayerList", "AddPlayer Player", "SaveCurrentRecord", "SavePlayerList"}));
    EXPECT_EQ(app.mRecord.GetName(), "Player");
    EXPECT_FALSE(menu->mBusy);
    screen.mManager.RemoveWidget(menu.get());

    // With a list nothing is written; before the pictures nothing is asked.
    app.mCalls.clear();
    screen.mManager.AddWidget(menu.get());
    EXPECT_EQ(app.mCalls, std::vector<std::string>{"LoadPlayerList"});
    screen.mManager.RemoveWidget(menu.get());
    BoardMenu bare(app);
    app.mCalls.clear();
    screen.mManager.AddWidget(&bare);
    EXPECT_TRUE(app.mCalls.empty());
    screen.mManager.RemoveWidget(&bare);
}

// ---- Pictures ----

TEST(MenuPictures, IdleMenuWithThePlayerName)
{
    MenuScreen s;
    s.screen.DrawAll();
    EXPECT_EQ(ShellTest::CompareWithReference(s.screen, "menu_idle"), "");
    // The player's name in (248, 255, 68) right of (50, 46), above its baseline.
    int named = 0;
    for (int x = 50; x < 120; x++)
        for (int y = 30; y <= 46; y++) {
            const uint32_t c = s.screen.Rgb(x, y);
            named += (c >> 16) >= 236 && ((c >> 8) & 0xFF) >= 243 && (c & 0xFF) >= 56 && (c & 0xFF) <= 80;
        }
    EXPECT_GT(named, 40);
}

TEST(MenuPictures, HoveredAndPressedItemsAndTheNameArea)
{
    MenuScreen s;
    // An opaque pixel of the Story highlight: at (251, 141) hovered, a pixel lower pressed.
    Kite::Image* over = s.menu->GetPicture(Garden::PIC_MENU_BUTTON_OVER3);
    int px = -1, py = -1;
    for (int y = 0; y < over->GetHeight() && px < 0; y++)
        for (int x = 0; x < over->GetWidth() && px < 0; x++)
            if ((ShellTest::PicturePixel(over, x, y) >> 24) == 0xFF) {
                px = x;
                py = y;
            }
    ASSERT_GE(px, 0);
    const uint32_t overPixel = ShellTest::PicturePixel(over, px, py);
    s.screen.Move(300, 180);
    s.screen.DrawAll();
    EXPECT_EQ(s.screen.At(251 + px, 141 + py), overPixel);

    s.screen.Down(300, 180);
    s.screen.DrawAll();
    EXPECT_EQ(ShellTest::CompareWithReference(s.screen, "menu_story_pressed"), "");
    EXPECT_EQ(s.screen.At(251 + px, 142 + py), overPixel);
    s.screen.Up(450, 100);

    // The name area pressed: the highlighted icon a pixel lower, with the name.
    s.screen.Move(100, 40);
    s.screen.Down(100, 40);
    s.screen.DrawAll();
    EXPECT_EQ(s.screen.At(20, 41),
              ShellTest::PicturePixel(s.menu->GetPicture(Garden::PIC_PROFILE_ICON_OVER), 20, 39) | 0xFF000000u);
}

TEST(MenuPictures, TheNameIsLeftOutWhileAnAnswerWaitsButTheItemsAreDrawn)
{
    MenuScreen s;
    s.screen.Move(300, 180);
    s.screen.DrawAll();
    std::vector<uint32_t> nameArea, items;
    for (int y = 1; y <= 78; y++)
        for (int x = 0; x <= 222; x++)
            nameArea.push_back(s.screen.At(x, y));
    for (int y = 141; y <= 460; y++)
        for (int x = 236; x <= 620; x++)
            items.push_back(s.screen.At(x, y));

    *s.menu->GetPendingActionTarget() = 777;
    s.screen.DrawAll();
    std::vector<uint32_t> nameAreaAfter, itemsAfter;
    for (int y = 1; y <= 78; y++)
        for (int x = 0; x <= 222; x++)
            nameAreaAfter.push_back(s.screen.At(x, y));
    for (int y = 141; y <= 460; y++)
        for (int x = 236; x <= 620; x++)
            itemsAfter.push_back(s.screen.At(x, y));
    EXPECT_NE(nameAreaAfter, nameArea);
    EXPECT_EQ(itemsAfter, items);
}

TEST(MenuPictures, CreditsScroll)
{
    MenuScreen s;
    s.screen.Click(300, 330);
    s.screen.Tick(1000);  // offset 100, second picture
    s.screen.DrawAll();
    EXPECT_EQ(ShellTest::CompareWithReference(s.screen, "menu_credits"), "");
    // The credits picture sits at (370, 60): its top-left pixel.
    EXPECT_EQ(s.screen.At(370, 60),
              ShellTest::PicturePixel(s.menu->GetPicture(Garden::PIC_CREDITS2), 0, 0) | 0xFF000000u);

    // An index outside 0..6 shows the first picture.
    s.menu->mCreditsPicture = 9;
    s.screen.DrawAll();
    EXPECT_EQ(s.screen.At(370 + 100, 60 + 150),
              ShellTest::PicturePixel(s.menu->GetPicture(Garden::PIC_CREDITS1), 100, 150) | 0xFF000000u);
}

}  // namespace
