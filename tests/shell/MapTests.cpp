// The garden map driven through the widget manager over a loaded menu: set-up
// from the player's record, hover regions, buying gardens, selecting levels
// and gardens, the easy-mode question, leaving, and the map's pictures.

#include "ShellTestSupport.h"

#include "game/shell/BoardMap.h"
#include "widgets/ButtonWidget.h"

#include <gtest/gtest.h>

using Garden::BoardMap;
using Garden::MapPoint;
using ShellTest::FakeApp;
using ShellTest::GameScreen;

namespace {

// A player record: reached levels and gardens, money, bought gardens 1..n.
Garden::ProfileRecord Player(int storyReached, int money, int boughtUpTo, bool easy = false, int surviveReached = 0)
{
    Garden::ProfileRecord r;
    r.SetName("Tilda");
    r.storyReached = storyReached;
    // The selection starts on the reached level, so a test that needs the two to differ has to
    // change storyLevel or surviveGarden after the record is built.
    r.storyLevel = storyReached;
    r.surviveReached = surviveReached;
    r.surviveGarden = surviveReached;
    r.money = money;
    r.easyMode = easy ? 1 : 0;
    // Garden numbers here count from Granny as 0, so 1 is Lake and 5 is City. With boughtUpTo at 0
    // the loop does not run and just Granny is open.
    for (int g = 1; g <= boughtUpTo; g++)
        r.SetGardenBought(g, true);
    return r;
}

// The map over a loaded menu, shown as the screen machine shows it.
struct MapScreen
{
    // Members are built in this order and destroyed in reverse. The menu is loaded from app, and
    // the map refers to both, so app has to come first and the map after the menu.
    FakeApp app;
    std::unique_ptr<Garden::BoardMenu> menu;
    std::unique_ptr<BoardMap> map;
    GameScreen screen;

    explicit MapScreen(const Garden::ProfileRecord& record, bool story = true, int mapMessage = 0)
        : menu(ShellTest::LoadedMenu(app)), screen(app)
    {
        // The record and the message go into the application before the map is built and
        // initialised, because set-up takes both from there. Setting them later would leave the
        // map with the application's earlier values.
        app.mRecord = record;
        app.mMapMessage = mapMessage;
        map.reset(new BoardMap(app, *menu));
        map->Resize(0, 0, 640, 480);
        map->Init(story);
        screen.mManager.AddWidget(menu.get());
        // Added after the menu, so the map lies above it in the manager's list and receives the
        // clicks.
        screen.mManager.AddWidget(map.get());
        screen.mManager.SetFocus(map.get());
        // Calls and sounds from set-up are dropped, so tests see what happens afterwards. Popups
        // in mOpened are kept, which lets a test check a question that Init itself opened.
        app.mCalls.clear();
        app.TakeSounds();
    }
    // This body runs before the members are destroyed, so the manager lets go of the map and the
    // menu while both still exist. Their unique_ptrs then delete them.
    ~MapScreen() { screen.mManager.RemoveAllWidgets(false, false); }

    std::vector<int> States()
    {
        std::vector<int> out;
        // The list is compared with ExpectedStates by position, so the points have to be visited
        // in index order.
        for (const auto& entry : map->mPoints)
            out.push_back(entry.second.state);
        return out;
    }
};

// States of n points: open up to reached, the selected one, locked beyond.
std::vector<int> ExpectedStates(int n, int reached, int selected)
{
    std::vector<int> out;
    // The selected test comes first, so a selected point counts as SELECTED even though it is also
    // within reach. With n 6, reached 2 and selected 1 the result is OPEN, SELECTED, OPEN and
    // three times LOCKED.
    for (int i = 0; i < n; i++)
        out.push_back(i == selected ? MapPoint::SELECTED : i <= reached ? MapPoint::OPEN : MapPoint::LOCKED);
    return out;
}

// The middle of Story point i on the screen.
std::pair<int, int> StoryPoint(MapScreen& s, int i)
{
    // A point's square is 20 pixels wide and high from its x and y, so adding 10 lands well inside
    // it.
    return {s.map->mPoints[i].x + 10, s.map->mPoints[i].y + 10};
}

// GardenAt returns 0 for no garden and otherwise one more than the garden number used in the
// record: 1 is Granny, 2 Lake, 3 Forest, 4 Castle, 5 Mountain and 6 City. It is called without a
// map object, so the areas do not depend on the player.
TEST(MapRegions, TheFirstRectangleOfTheBandNamesTheGarden)
{
    const struct
    {
        // Several rows are neighbours across an edge: (300, 45) is Castle and (300, 44) is
        // nothing, (150, 135) is Forest and (150, 134) is nothing. Moving an area by one pixel
        // breaks such a pair.
        int x, y, garden;
    } cases[] = {
        {500, 100, 5}, {440, 100, 5}, {441, 85, 5},  {300, 86, 4},  {300, 45, 4},  {300, 44, 0},
        {150, 135, 3}, {150, 134, 0}, {43, 43, 0},   {500, 200, 5}, {405, 153, 5}, {400, 170, 4},
        {400, 176, 6}, {350, 175, 6}, {250, 175, 4}, {100, 200, 3}, {16, 266, 3},  {636, 200, 0},
        {200, 350, 2}, {400, 400, 2}, {100, 300, 3}, {150, 330, 3}, {300, 300, 6}, {520, 270, 5},
        {200, 300, 2}, {200, 270, 2}, {200, 420, 1}, {115, 465, 1}, {200, 466, 0}, {560, 405, 0},
        {300, 42, 0},  {600, 300, 0}, {50, 400, 0},  {240, 282, 6}, {223, 282, 2}, {241, 270, 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BoardMap::GardenAt(c.x, c.y), c.garden) << c.x << "," << c.y;
    // These two points are opposite corners of the button and both belong to it. One pixel to the
    // left, at 519, or one below, at 416, is already outside.
    EXPECT_TRUE(BoardMap::OnEasyButton(520, 394));
    EXPECT_TRUE(BoardMap::OnEasyButton(625, 415));
    EXPECT_FALSE(BoardMap::OnEasyButton(519, 400));
    EXPECT_FALSE(BoardMap::OnEasyButton(600, 416));
}

TEST(MapSetUp, PointsAndOpenGardensFollowTheRecord)
{
    const struct
    {
        bool story;
        Garden::ProfileRecord record;
        // For Story, lastOpen is the last level of the bought gardens: 5 with Granny alone, 12
        // with Lake, 20 with Forest. For Survive it is the number of the last bought garden. It is
        // separate from reached: at level 21 with two gardens bought, point 21 is selected
        // although lastOpen is 20.
        int points, lastOpen, reached, selected;
    } cases[] = {
        {true, Player(0, 0, 0), 43, 5, 0, 0},           {true, Player(6, 0, 1), 43, 12, 6, 6},
        {true, Player(50, 0, 5), 43, 42, 42, 42},  // beyond the last level counts as the last
        {true, Player(21, 0, 2), 43, 20, 21, 21},       {false, Player(0, 0, 0), 6, 0, 0, 0},
        {false, Player(8, 0, 1, false, 1), 6, 1, 1, 1}, {false, Player(8, 0, 5, false, 9), 6, 5, 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.record.storyReached) + (c.story ? " story" : " survive"));
        MapScreen s(c.record, c.story);
        EXPECT_EQ(s.map->mPoints.size(), static_cast<size_t>(c.points));
        EXPECT_EQ(s.map->mLastOpenPoint, c.lastOpen);
        EXPECT_EQ(s.States(), ExpectedStates(c.points, c.reached, c.selected));
    }
    // A selection beyond the reached level is pulled back to it.
    Garden::ProfileRecord r = Player(50, 0, 5);
    // Both fields start out of range here, 50 reached and 60 selected, and both have to end at 42,
    // the index of the last of the 43 points.
    r.storyLevel = 60;
    MapScreen s(r);
    EXPECT_EQ(s.map->mRecord.storyReached, 42);
    EXPECT_EQ(s.map->mRecord.storyLevel, 42);
    // Negative places (a damaged or edited record) count as the first level
    // and garden: the first point is selected and PLAY starts level 1 (file
    // level1.xml), never a level 0 or below.
    for (bool story : {true, false}) {
        SCOPED_TRACE(story ? "negative story" : "negative survive");
        Garden::ProfileRecord negative = Player(0, 0, 5);
        negative.storyLevel = -7;
        negative.storyReached = -1;
        // The lowest int is written as a subtraction because 2147483648 does not fit an int, so a
        // minus sign in front of it would be applied to a wider type.
        negative.surviveGarden = -2147483647 - 1;
        negative.surviveReached = -3;
        MapScreen n(negative, story);
        EXPECT_EQ(n.States(), ExpectedStates(story ? 43 : 6, 0, 0));
        // PLAY hands the record back, so the values saved below show that the correction reaches
        // the player's file and not just the picture. The Story and the Survive fields are both
        // corrected, whichever map is open.
        n.screen.Click(570, 455);
        ASSERT_EQ(n.app.mSaved.size(), 1u);
        EXPECT_EQ(n.app.mSaved[0].storyLevel, 0);
        EXPECT_EQ(n.app.mSaved[0].storyReached, 0);
        EXPECT_EQ(n.app.mSaved[0].surviveGarden, 0);
        EXPECT_EQ(n.app.mSaved[0].surviveReached, 0);
        EXPECT_EQ(n.app.mTransitions, (std::vector<std::pair<int, int>>{{5, story ? 2 : 3}}));
    }
    // The Story points' places.
    EXPECT_EQ(s.map->mPoints[0].x, 120);
    EXPECT_EQ(s.map->mPoints[0].y, 400);
    EXPECT_EQ(s.map->mPoints[42].x, 335);
    EXPECT_EQ(s.map->mPoints[42].y, 237);
}

TEST(MapSetUp, StoryMapCongratulatesWhenTheNextGardenCanBeBought)
{
    // The message needs the reached level to be the first one of the next garden and that garden
    // not to be bought. Levels 6, 13, 21, 27 and 35 are those first levels; 12 is one short, and 6
    // with Lake already bought has nothing left to offer.
    const struct
    {
        int storyReached, bought;
        const char* text;  // null: no message
    } cases[] = {
        {6, 0, "You have passed all levels in Granny Garden. Now you can buy Lake Garden."},
        {6, 1, nullptr},
        {13, 1, "You have passed all levels in Lake Garden. Now you can buy Forest Garden."},
        {21, 2, "You have passed all levels in Forest Garden. Now you can buy Castle Garden."},
        {27, 3, "You have passed all levels in Castle Garden. Now you can buy Mountain Garden."},
        {35, 4, "You have passed all levels in Mountain Garden. Now you can buy City Garden."},
        {35, 5, nullptr},
        {12, 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storyReached);
        MapScreen s(Player(c.storyReached, 0, c.bought));
        // The message comes with the first update. Its sound is still there to be checked because
        // it is played after the fixture has emptied the sound list.
        s.screen.Tick();
        if (c.text == nullptr) {
            EXPECT_TRUE(s.app.mOpened.empty());
            EXPECT_TRUE(s.app.TakeSounds().empty());
            continue;
        }
        ASSERT_EQ(s.app.mOpened.size(), 1u);
        EXPECT_EQ(s.app.LastOpened().kind, "message");
        EXPECT_EQ(s.app.LastOpened().header, "CONGRATULATION");
        EXPECT_EQ(s.app.LastOpened().text, c.text);
        EXPECT_EQ(s.app.LastOpened().height, 200);
        // The popup is given the address of the map's pending action and writes its answer there.
        // The map reads it in a later update, so the map has to outlive the popup.
        EXPECT_EQ(s.app.LastOpened().answer, &s.map->mPendingAction);
        EXPECT_EQ(s.app.TakeSounds(), std::vector<int>{23});
        EXPECT_EQ(s.map->mPendingAction, 0);
    }
}

TEST(MapSetUp, SurviveMapTellsOfTheNextGardenAfterALevel)
{
    const struct
    {
        // Message 1 names the garden just reached: 2 gives Forest. Message 2 names the one after
        // it and the garden whose Story levels are still needed: 2 gives Castle and Forest. With 5
        // reached there is no next garden, so message 2 opens nothing.
        int mapMessage, surviveReached, bought;
        const char* header;
        const char* text;
        int height;
        std::vector<int> sounds;
    } cases[] = {
        {1, 2, 2, "CONGRATULATION", "You have unlock Forest Garden.", 180, {}},
        {2,
         2,
         2,
         "INFORMATION",
         "To unlock Castle Garden You must complete all STORY levels in Forest garden.",
         200,
         {1}},
        {2,
         0,
         0,
         "INFORMATION",
         "To unlock Lake Garden You must complete all STORY levels in Granny garden.",
         200,
         {1}},
        {1, 5, 5, "CONGRATULATION", "You have unlock City Garden.", 180, {}},
        {2, 5, 5, nullptr, nullptr, 0, {}},  // past the last garden: nothing to tell
        {0, 3, 3, nullptr, nullptr, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mapMessage) + " " + std::to_string(c.surviveReached));
        MapScreen s(Player(42, 0, c.bought, false, c.surviveReached), false, c.mapMessage);
        EXPECT_EQ(s.app.mMapMessage, 0);  // read and cleared
        s.screen.Tick();
        if (c.header == nullptr) {
            EXPECT_TRUE(s.app.mOpened.empty());
            continue;
        }
        ASSERT_EQ(s.app.mOpened.size(), 1u);
        EXPECT_EQ(s.app.LastOpened().header, c.header);
        EXPECT_EQ(s.app.LastOpened().text, c.text);
        EXPECT_EQ(s.app.LastOpened().height, c.height);
        EXPECT_EQ(s.app.TakeSounds(), c.sounds);
        EXPECT_EQ(s.map->mPendingAction, 0);
    }
}

TEST(MapButtons, MenuAndPlayAreButtonsOverTheMapThatHandTheRecordBack)
{
    const struct
    {
        bool story;
        int x;
        int next;
    } cases[] = {{true, 60, 1}, {true, 570, 2}, {false, 60, 1}, {false, 570, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        MapScreen s(Player(8, 100, 1, false, 1), c.story);
        ASSERT_NE(s.map->mMenuButton, nullptr);
        ASSERT_NE(s.map->mPlayButton, nullptr);
        EXPECT_EQ(s.map->mMenuButton->GetRect(), Kite::Rect(10, 440, 110, 33));
        EXPECT_EQ(s.map->mPlayButton->GetRect(), Kite::Rect(520, 440, 110, 33));
        EXPECT_EQ(s.map->mMenuButton->mLabel, "MENU");
        EXPECT_EQ(s.map->mPlayButton->mLabel, "PLAY");
        // The buttons belong to the manager's list and come after the map, so they lie above it
        // and take the clicks in their rectangles.
        EXPECT_EQ(s.screen.mManager.mWidgets.back(), s.map->mPlayButton.get());

        // A change the map made reaches the player's file only now.
        s.map->mRecord.storyLevel = 3;
        // The map works on its own copy of the record. SetRecord has to come before
        // SaveCurrentRecord, or the file would get the application's old copy without level 3.
        s.screen.Click(c.x, 455);
        EXPECT_EQ(s.app.TakeSounds(), std::vector<int>{2});
        EXPECT_EQ(s.app.mCalls, (std::vector<std::string>{"SetRecord", "SaveCurrentRecord"}));
        ASSERT_EQ(s.app.mSaved.size(), 1u);
        EXPECT_EQ(s.app.mSaved[0].storyLevel, 3);
        EXPECT_EQ(s.app.mTransitions, (std::vector<std::pair<int, int>>{{5, c.next}}));
    }
    MapScreen s(Player(0, 0, 0));
    // The address is taken before the map is removed, so the check concerns the very button that
    // was on the screen. Removing the map has to take both buttons with it, or they would stay on
    // the next screen.
    Kite::ButtonWidget* menuButton = s.map->mMenuButton.get();
    s.screen.mManager.RemoveWidget(s.map.get());
    EXPECT_FALSE(s.screen.mManager.HasWidget(menuButton));
    EXPECT_FALSE(s.screen.mManager.HasWidget(s.map->mPlayButton.get()));
}

TEST(MapBuying, AGardenIsOfferedOnlyWithItsLevelsDoneAndTheMoney)
{
    // The levels are checked before the money. With level 5 reached, 99999$ still gives the
    // message about levels, and with level 20 and 11999$, where both fall short, the levels are
    // named too. Easy mode lowers the price: Lake costs 6500$ normally and 4000$ in easy mode.
    const struct
    {
        int x, y;  // the garden clicked
        Garden::ProfileRecord record;
        const char* kind;
        const char* header;
        const char* text;
        int height;
        int sound;
    } cases[] = {
        {200, 350, Player(5, 99999, 0), "message", "LAKE GARDEN", "You must complete all levels in Granny Garden", 180,
         1},
        {200, 350, Player(6, 6000, 0), "message", "LAKE GARDEN",
         "You need at least 6500$\n\nTo earn some money\ntry to complete any level again.", 220, 1},
        {200, 350, Player(6, 6000, 0, true), "question", "LAKE GARDEN", "Buy this garden for 4000$ ?", 0, 23},
        {100, 200, Player(13, 10000, 1), "question", "FOREST GARDEN", "Buy this garden for 10000$ ?", 0, 23},
        {300, 100, Player(21, 11999, 2, true), "message", "CASTLE GARDEN",
         "You need at least 12000$\n\nTo earn some money\ntry to complete any level again.", 220, 1},
        {300, 100, Player(20, 11999, 2, true), "message", "CASTLE GARDEN",
         "You must complete all levels in Forest Garden", 180, 1},
        {500, 100, Player(27, 18000, 3), "question", "MOUNTAIN GARDEN", "Buy this garden for 18000$ ?", 0, 23},
        {300, 300, Player(35, 18000, 4, true), "question", "CITY GARDEN", "Buy this garden for 18000$ ?", 0, 23},
        {300, 300, Player(34, 18000, 4, true), "message", "CITY GARDEN",
         "You must complete all levels in Mountain Garden", 180, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        MapScreen s(c.record);
        // Some of these records also earn a congratulation, such as level 6 without Lake. It has
        // to open and be cleared before the click, or two popups would be counted below.
        s.screen.Tick();  // the set-up message, if any
        s.app.mOpened.clear();
        s.app.TakeSounds();
        const std::vector<int> states = s.States();
        s.screen.Click(c.x, c.y);
        ASSERT_EQ(s.app.mOpened.size(), 1u);
        EXPECT_EQ(s.app.LastOpened().kind, c.kind);
        EXPECT_EQ(s.app.LastOpened().header, c.header);
        EXPECT_EQ(s.app.LastOpened().text, c.text);
        EXPECT_EQ(s.app.LastOpened().height, c.height);
        EXPECT_EQ(s.app.TakeSounds(), std::vector<int>{c.sound});
        EXPECT_EQ(s.States(), states);  // no point was selected by the click
    }
}

TEST(MapBuying, OkBuysTheFirstGardenNotBoughtAndSavesTheRecord)
{
    const struct
    {
        Garden::ProfileRecord record;
        int x, y;
        // The price in the record's mode is taken off: 6000 less 4000 leaves 2000 in easy mode. In
        // the third row 14000 less 14000 leaves 0, so having exactly the price is enough.
        int moneyAfter;
        int boughtGarden;
        int lastOpen;
    } cases[] = {
        {Player(6, 6000, 0, true), 200, 350, 2000, 1, 12},
        {Player(21, 30000, 2, true), 300, 100, 18000, 3, 26},
        {Player(21, 14000, 2), 300, 100, 0, 3, 26},
        {Player(35, 25000, 4), 300, 300, 0, 5, 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boughtGarden);
        MapScreen s(c.record);
        // The selection is moved away from the reached level, so the check below shows that buying
        // moves it back, from 2 to 6 in the first row.
        s.map->mRecord.storyLevel = 2;
        s.screen.Tick();
        s.app.TakeSounds();
        s.screen.Click(c.x, c.y);
        ASSERT_EQ(s.app.LastOpened().kind, "question");
        *s.app.LastOpened().answer = Garden::MAP_ACTION_BUY;
        // The question's own sound is dropped here, leaving the purchase sound alone for the check
        // after the update that acts on the answer.
        s.app.TakeSounds();
        s.screen.Tick();
        EXPECT_TRUE(s.map->mRecord.IsGardenBought(c.boughtGarden));
        EXPECT_EQ(s.map->mRecord.money, c.moneyAfter);
        EXPECT_EQ(s.app.TakeSounds(), std::vector<int>{5});
        EXPECT_EQ(s.map->mRecord.storyLevel, c.record.storyReached);
        ASSERT_EQ(s.app.mSaved.size(), 1u);
        EXPECT_TRUE(s.app.mSaved[0].IsGardenBought(c.boughtGarden));
        EXPECT_EQ(s.app.mSaved[0].money, c.moneyAfter);
        EXPECT_EQ(s.map->mLastOpenPoint, c.lastOpen);
        EXPECT_EQ(s.States(), ExpectedStates(43, c.record.storyReached, c.record.storyReached));
        EXPECT_EQ(s.map->mPendingAction, 0);
    }
    // Money short of the price (a record changed elsewhere) never goes below 0.
    MapScreen s(Player(6, 100, 0));
    // No garden was clicked, so the action by itself has to find the one to buy: the first not
    // bought, here Lake. The price of 6500$ is more than the 100$ held, yet the garden is bought
    // and the money stops at 0.
    s.map->mPendingAction = Garden::MAP_ACTION_BUY;
    s.screen.Tick();
    EXPECT_EQ(s.map->mRecord.money, 0);
    EXPECT_TRUE(s.map->mRecord.boughtLake);
}

TEST(MapSelection, StoryPointsUpToTheReachedLevelCanBeChosen)
{
    // A new player: no sound, nothing changes.
    {
        MapScreen s(Player(0, 0, 0));
        // Point 0 is within reach and already selected, but with nothing else to choose from the
        // click stays silent.
        const auto p = StoryPoint(s, 0);
        s.screen.Click(p.first, p.second);
        EXPECT_TRUE(s.app.TakeSounds().empty());
        EXPECT_EQ(s.States(), ExpectedStates(43, 0, 0));
    }
    MapScreen s(Player(8, 0, 1));
    auto p = StoryPoint(s, 3);
    s.screen.Click(p.first, p.second);
    EXPECT_EQ(s.app.TakeSounds(), std::vector<int>{17});
    EXPECT_EQ(s.map->mRecord.storyLevel, 3);
    EXPECT_EQ(s.States(), ExpectedStates(43, 8, 3));
    // The point's square: x..x+19, y..y+19.
    s.screen.Click(s.map->mPoints[7].x + 19, s.map->mPoints[7].y);
    EXPECT_EQ(s.map->mRecord.storyLevel, 7);
    s.screen.Click(s.map->mPoints[6].x + 20, s.map->mPoints[6].y + 5);
    EXPECT_EQ(s.map->mRecord.storyLevel, 7);
    // A point above the reached level moves the selection to the reached one.
    p = StoryPoint(s, 10);
    s.screen.Click(p.first, p.second);
    EXPECT_EQ(s.map->mRecord.storyLevel, 8);
    EXPECT_EQ(s.States(), ExpectedStates(43, 8, 8));
    // Nothing is saved by choosing.
    EXPECT_TRUE(s.app.mSaved.empty());
}

TEST(MapSelection, SurviveGardensUpToTheReachedOneCanBeChosen)
{
    {
        MapScreen s(Player(42, 0, 5, false, 0), false);
        s.screen.Click(200, 350);
        EXPECT_TRUE(s.app.TakeSounds().empty());
        EXPECT_EQ(s.map->mRecord.surviveGarden, 0);
    }
    MapScreen s(Player(42, 0, 5, false, 2), false);
    // City is area 6 and therefore garden 5. Garden 2 is the furthest reached, so the choice is
    // lowered to 2, and the sound is played although the selection was already there.
    s.screen.Click(300, 300);  // City: beyond the reached garden
    EXPECT_EQ(s.app.TakeSounds(), std::vector<int>{17});
    EXPECT_EQ(s.map->mRecord.surviveGarden, 2);
    EXPECT_EQ(s.States(), ExpectedStates(6, 2, 2));
    s.screen.Click(200, 350);  // Lake
    EXPECT_EQ(s.map->mRecord.surviveGarden, 1);
    EXPECT_EQ(s.States(), ExpectedStates(6, 2, 1));
    s.screen.Click(200, 420);  // Granny
    EXPECT_EQ(s.map->mRecord.surviveGarden, 0);
    s.screen.Click(600, 300);  // no garden: a beep, nothing else
    EXPECT_EQ(s.map->mRecord.surviveGarden, 0);
    EXPECT_EQ(s.States(), ExpectedStates(6, 2, 0));

    // A garden not bought is locked.
    MapScreen locked(Player(12, 0, 1, false, 1), false);
    locked.screen.Click(100, 200);
    EXPECT_EQ(locked.app.LastOpened().header, "FOREST GARDEN");
    EXPECT_EQ(locked.app.LastOpened().text, "You must complete all Story levels in Lake Garden");
    EXPECT_EQ(locked.app.LastOpened().height, 180);
    EXPECT_EQ(locked.app.TakeSounds(), std::vector<int>{1});
    EXPECT_EQ(locked.map->mRecord.surviveGarden, 1);
}

TEST(MapEasyMode, TheButtonAsksAndOkSwitchesWithoutSaving)
{
    const struct
    {
        bool easy;
        const char* question;
        // The answer 330 switches the mode and 0 leaves it as it was. Either way the waiting
        // action is cleared by the next update.
        int answer;
        bool easyAfter;
    } cases[] = {
        {false, "Enable Easy mode ?", 330, true},
        {true, "Disable Easy mode ?", 330, false},
        {false, "Enable Easy mode ?", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.question);
        MapScreen s(Player(3, 0, 0, c.easy));
        s.screen.Move(560, 405);
        EXPECT_TRUE(s.map->mEasyButtonHover);
        EXPECT_EQ(s.map->mHoveredGarden, 0);
        // Press and release are sent separately because the question belongs to the release. The
        // ASK_EASY state seen below lasts until the answer is written.
        s.screen.Down(560, 405);
        s.screen.Up(560, 405);
        EXPECT_EQ(s.map->mPendingAction, Garden::MAP_ACTION_ASK_EASY);
        EXPECT_EQ(s.app.LastOpened().header, "Game difficulty");
        EXPECT_EQ(s.app.LastOpened().text, c.question);
        EXPECT_EQ(s.app.TakeSounds(), std::vector<int>{23});
        *s.app.LastOpened().answer = c.answer;
        s.screen.Tick();
        EXPECT_EQ(s.map->mRecord.easyMode != 0, c.easyAfter);
        EXPECT_EQ(s.map->mPendingAction, 0);
        EXPECT_TRUE(s.app.mSaved.empty());
        // The switch changes the map's copy alone. The application's record keeps the old mode
        // until the map is left and hands its record back.
        EXPECT_EQ(s.app.mRecord.easyMode != 0, c.easy);
    }
    // A release elsewhere asks nothing.
    MapScreen s(Player(3, 0, 0));
    s.screen.Click(519, 405);
    EXPECT_TRUE(s.app.mOpened.empty());
}

TEST(MapEasyMode, AnswersGivenBeforeTheQuestionReturnsWorkTheSame)
{
    MapScreen s(Player(6, 5000, 0, false));
    s.screen.Tick();  // the congratulation
    // From here a question is answered during the call that opens it. The map has to note that it
    // is waiting before that call; noting it afterwards would overwrite the answer.
    s.app.mAnswerAtOnce = 1;
    s.screen.Click(560, 405);
    s.screen.Tick();
    EXPECT_EQ(s.map->mRecord.easyMode, 1);
    // The purchase depends on the switch before it: 5000$ is less than the normal 6500$ but covers
    // 4000$, leaving 1000$.
    s.screen.Click(200, 350);  // Lake for 4000$ in easy mode
    s.screen.Tick();
    EXPECT_TRUE(s.map->mRecord.boughtLake);
    EXPECT_EQ(s.map->mRecord.money, 1000);
    s.app.mAnswerAtOnce = 0;
    s.screen.Click(560, 405);
    s.screen.Tick();
    EXPECT_EQ(s.map->mRecord.easyMode, 1);
    EXPECT_EQ(s.map->mPendingAction, 0);
}

TEST(MapEasyMode, ALostLevelOffersEasyModeAsSoonAsTheMapIsShown)
{
    MapScreen s(Player(3, 0, 0, true), true, 333);
    // No update has run yet, so the question was opened during set-up. The five updates further
    // down must neither drop it nor act on it while no answer has come.
    EXPECT_EQ(s.map->mPendingAction, Garden::MAP_ACTION_ASK_EASY);
    ASSERT_EQ(s.app.mOpened.size(), 1u);
    EXPECT_EQ(s.app.LastOpened().header, "Game difficulty");
    EXPECT_EQ(s.app.LastOpened().text, "Enable Easy mode ?");
    EXPECT_EQ(s.app.mMapMessage, 0);
    s.screen.Tick(5);
    EXPECT_EQ(s.map->mPendingAction, Garden::MAP_ACTION_ASK_EASY);
}

TEST(MapUpdate, AnimationsRunOnTheMapsOwnCountAndStopWithoutFocus)
{
    MapScreen s(Player(0, 0, 0));
    EXPECT_EQ(s.map->mShipAnim.x, 410);
    EXPECT_EQ(s.map->mShip2Anim.y, 268);
    EXPECT_EQ(s.map->mOctopusAnim.x, 385);
    // The application's count is set to a value that would upset the frames if the map used it. By
    // the map's own count the ship changes at update 48 and the octopus at 50, then back to its
    // first frame at 100.
    s.app.mUpdateCount = 1000;  // not the clock the map uses
    s.screen.Tick(47);
    EXPECT_EQ(s.map->mShipAnim.frame, 0);
    s.screen.Tick(1);
    EXPECT_EQ(s.map->mShipAnim.frame, 1);
    s.screen.Tick(2);
    EXPECT_EQ(s.map->mOctopusAnim.frame, 1);
    s.screen.Tick(50);
    EXPECT_EQ(s.map->mOctopusAnim.frame, 0);  // two frames, looping

    s.app.mHasFocus = false;
    // Repaint marks left by the earlier updates are cleared, so mDirty below can be set by the
    // unfocused updates alone. Those 200 are far more than the 48 a ship frame needs, so a running
    // animation would show.
    KiteTest::ClearDirty(&s.screen.mManager);
    const int frame = s.map->mShipAnim.frame;
    s.screen.Tick(200);
    EXPECT_EQ(s.map->mShipAnim.frame, frame);
    EXPECT_FALSE(s.map->mDirty);
}

// ---- Pictures ----

// Whether the picture's opaque pixels appear at (x, y) on the screen.
bool PictureAt(MapScreen& s, Garden::MenuPicture picture, int x, int y)
{
    Kite::Image* image = s.menu->GetPicture(picture);
    int matched = 0, opaque = 0;
    for (int py = 0; py < image->GetHeight(); py++)
        for (int px = 0; px < image->GetWidth(); px++) {
            const uint32_t argb = ShellTest::PicturePixel(image, px, py);
            // Pixels that are not fully opaque are mixed with what lies behind them, so their
            // colour on the screen cannot be compared with the picture.
            if ((argb >> 24) != 0xFF)
                continue;
            opaque++;
            matched += (s.screen.At(x + px, y + py) & 0xFFFFFF) == (argb & 0xFFFFFF);
        }
    // At least nine tenths have to match, which leaves room for a little being drawn over the
    // picture: of 100 opaque pixels 90 pass and 89 fail. Without the first condition a picture
    // with no opaque pixel would match anywhere.
    return opaque > 0 && matched * 10 >= opaque * 9;
}

TEST(MapPictures, StoryMapOfANewPlayer)
{
    MapScreen s(Player(0, 0, 0));
    s.screen.Move(300, 100);  // Castle, not bought
    s.screen.DrawAll();
    EXPECT_EQ(ShellTest::CompareWithReference(s.screen, "map_story_new"), "");
    // The picture of the selected point is drawn two pixels left of and above the point's place:
    // point 0 is at (120, 400).
    EXPECT_TRUE(PictureAt(s, Garden::PIC_CURRENT_POINT, 118, 398));
    EXPECT_TRUE(PictureAt(s, Garden::PIC_EMPTY_POINT, 160, 414));
    EXPECT_FALSE(PictureAt(s, Garden::PIC_EMPTY_POINT, 397, 392));  // Lake's points are not drawn
    // One lock for each garden still to be bought, in the order Lake, Forest, Castle, Mountain,
    // City.
    const int locks[5][2] = {{215, 295}, {102, 200}, {265, 90}, {490, 145}, {325, 215}};
    for (const auto& lock : locks)
        EXPECT_TRUE(PictureAt(s, Garden::PIC_LOCK, lock[0], lock[1])) << lock[0];
    EXPECT_TRUE(PictureAt(s, Garden::PIC_EASY, 519, 395));
}

TEST(MapPictures, StoryMapWithLakeBoughtInEasyMode)
{
    Garden::ProfileRecord r = Player(9, 4321, 1, true);
    // With 4 selected and 9 reached the map shows the three kinds of point at once: filled for
    // levels within reach, current for the selected one and empty for those beyond.
    r.storyLevel = 4;
    MapScreen s(r);
    s.screen.Move(200, 350);  // Lake, bought
    s.screen.DrawAll();
    EXPECT_EQ(ShellTest::CompareWithReference(s.screen, "map_story_lake_bought"), "");
    EXPECT_TRUE(PictureAt(s, Garden::PIC_FILLED_POINT, 330, 330));
    EXPECT_TRUE(PictureAt(s, Garden::PIC_CURRENT_POINT, 223, 398));
    EXPECT_TRUE(PictureAt(s, Garden::PIC_EMPTY_POINT, 206, 298));
    EXPECT_FALSE(PictureAt(s, Garden::PIC_LOCK, 215, 295));
    EXPECT_TRUE(PictureAt(s, Garden::PIC_LOCK, 102, 200));
    EXPECT_TRUE(PictureAt(s, Garden::PIC_EASY_ENABLE, 519, 395));

    // Forest, for sale: its easy price stands where Lake's "--/--" stood.
    std::vector<uint32_t> owned, forSale;
    // The same rectangle is copied before and after the pointer moves. Nothing but the hovered
    // garden changes in between, so a difference shows that the price text follows the pointer.
    for (int y = 345; y <= 366; y++)
        for (int x = 480; x <= 600; x++)
            owned.push_back(s.screen.At(x, y));
    s.screen.Move(100, 200);
    s.screen.DrawAll();
    for (int y = 345; y <= 366; y++)
        for (int x = 480; x <= 600; x++)
            forSale.push_back(s.screen.At(x, y));
    EXPECT_NE(forSale, owned);
    s.screen.Save(ShellTest::OutputDir() + "/map_story_forest_price.png");
}

TEST(MapPictures, SurviveMapWithLockedGardens)
{
    MapScreen s(Player(13, 0, 1, false, 1), false);
    s.screen.Move(300, 100);  // Castle: LOCKED
    s.screen.DrawAll();
    EXPECT_EQ(ShellTest::CompareWithReference(s.screen, "map_survive_locked"), "");
    // Garden 1 is selected and garden 0 is within reach, so they get the current and the filled
    // picture. Forest is not bought, so it shows its lock and no point.
    EXPECT_TRUE(PictureAt(s, Garden::PIC_CURRENT_POINT, 228, 313));
    EXPECT_TRUE(PictureAt(s, Garden::PIC_FILLED_POINT, 207, 411));
    EXPECT_FALSE(PictureAt(s, Garden::PIC_EMPTY_POINT, 119, 220));
    EXPECT_TRUE(PictureAt(s, Garden::PIC_LOCK, 102, 200));

    s.screen.Move(560, 405);
    s.screen.DrawAll();
    EXPECT_TRUE(PictureAt(s, Garden::PIC_EASY_OVER, 519, 395));
}

TEST(MapPictures, SurviveMapWithEveryGardenBought)
{
    MapScreen s(Player(42, 99999, 5, true, 3), false);
    // The button has four pictures, chosen by the mode and by whether the pointer is on it. This
    // is the one for easy mode on with the pointer over it.
    s.screen.Move(560, 405);
    s.screen.DrawAll();
    EXPECT_EQ(ShellTest::CompareWithReference(s.screen, "map_survive_all_bought"), "");
    EXPECT_TRUE(PictureAt(s, Garden::PIC_EASY_ENABLE_OVER, 519, 395));
    EXPECT_FALSE(PictureAt(s, Garden::PIC_LOCK, 325, 215));
}

}  // namespace
