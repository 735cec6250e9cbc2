/*
 * Init builds the points for the Story or Survive form from the player's record, and the mouse
 * methods then change the selection in the map's own copy, mRecord. Questions and messages go out
 * through the host with the address of mPendingAction; their answers come back there as MapAction
 * codes, which Update acts on at its next run with focus. Buy and ButtonClicked hand the copy back
 * to the host and save it. Init has to run before the map is added to the manager, because
 * AddedToManager clears the host's map message that Init reads.
 */
#include "game/shell/BoardMap.h"

#include "core/Common.h"
#include "game/shell/BoardMenu.h"
#include "game/shell/ScreenHost.h"
#include "graphics/ImageFont.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetManager.h"

#include <algorithm>

namespace Garden {

namespace {

struct Place
{
    int x, y;
};

// The Story map's level points by level index (garden blocks 0..5, 6..12,
// 13..20, 21..26, 27..34, 35..42).
const Place kStoryPoints[43] = {
    {120, 400}, {160, 414}, {194, 415}, {210, 433}, {225, 400}, {208, 377},                          // Granny
    {397, 392}, {360, 365}, {330, 330}, {285, 319}, {238, 335}, {190, 324}, {206, 298},              // Lake
    {137, 293}, {85, 273},  {49, 235},  {56, 184},  {103, 168}, {114, 216}, {159, 231}, {177, 176},  // Forest
    {203, 138}, {239, 109}, {265, 137}, {308, 111}, {357, 130}, {414, 116},                          // Castle
    {467, 113}, {520, 105}, {544, 144}, {580, 201}, {554, 241}, {496, 233}, {506, 186}, {460, 172},  // Mountain
    {420, 213}, {378, 247}, {325, 268}, {268, 245}, {240, 208}, {300, 184}, {360, 190}, {335, 237},  // City
};

// The Survive map's points by garden index.
const Place kSurvivePoints[6] = {{207, 411}, {230, 315}, {119, 220}, {280, 116}, {500, 165}, {336, 239}};

// The gardens for sale, Lake (garden index 1) to City (5).
struct GardenSale
{
    // The index of the garden's own first level: 6 for Lake means that levels 0 to 5 are done.
    int storyReachedNeeded;
    int easyPrice;
    int normalPrice;
    const char* header;
    const char* before;  // the garden before it
    const char* name;
};
// Row 0 is a filler that lets the table be indexed by garden index; Granny is never sold.
const GardenSale kSales[6] = {
    {0, 0, 0, "", "", "Granny"},
    {6, 4000, 6500, "LAKE GARDEN", "Granny", "Lake"},
    {13, 8000, 10000, "FOREST GARDEN", "Lake", "Forest"},
    {21, 12000, 14000, "CASTLE GARDEN", "Forest", "Castle"},
    {27, 14000, 18000, "MOUNTAIN GARDEN", "Castle", "Mountain"},
    {35, 18000, 25000, "CITY GARDEN", "Mountain", "City"},
};

// The last Story point of each garden.
const int kLastStoryPoint[6] = {5, 12, 20, 26, 34, 42};

// Hover regions, both ends included: within the band of y, the first rectangle
// holding the point names the garden. The art generator draws the map picture and
// the garden highlights from this table (tools/art/hoverregions.py reads it), so it
// keeps this form: one {band top, band bottom, left, right, top, bottom, MAP_...}
// per rectangle, plain numbers; the pictures are drawn again after a change.
struct Region
{
    // The band is a second test on y and can cut a rectangle short: one with top 264 in the band
    // from 267 starts at 267.
    int bandTop, bandBottom;
    int left, right, top, bottom;
    int garden;
};
const Region kRegions[] = {
    {43, 152, 440, 571, 60, 152, MAP_MOUNTAIN},   {43, 152, 185, 440, 86, 152, MAP_CASTLE},
    {43, 152, 219, 340, 45, 152, MAP_CASTLE},     {43, 152, 107, 184, 135, 152, MAP_FOREST},
    {153, 266, 405, 635, 153, 266, MAP_MOUNTAIN}, {153, 266, 381, 426, 153, 175, MAP_CASTLE},
    {153, 266, 204, 318, 153, 175, MAP_CASTLE},   {153, 266, 319, 380, 153, 175, MAP_CITY},
    {153, 266, 204, 448, 175, 266, MAP_CITY},     {153, 266, 16, 203, 153, 266, MAP_FOREST},
    {267, 465, 160, 380, 310, 370, MAP_LAKE},     {267, 465, 343, 433, 370, 424, MAP_LAKE},
    {267, 465, 54, 196, 264, 311, MAP_FOREST},    {267, 465, 98, 196, 311, 343, MAP_FOREST},
    {267, 465, 224, 408, 264, 315, MAP_CITY},     {267, 465, 494, 555, 264, 284, MAP_MOUNTAIN},
    {267, 465, 174, 305, 282, 310, MAP_LAKE},     {267, 465, 186, 240, 265, 282, MAP_LAKE},
    {267, 465, 115, 275, 370, 465, MAP_GRANNY},
};

// The first garden index (1..5) not bought, or 6 when all are.
int FirstUnbought(const ProfileRecord& record)
{
    // Granny is skipped because she counts as owned from the start. The search stops at the first
    // gap, so a later garden that is already bought does not change the result.
    for (int garden = GARDEN_LAKE; garden <= GARDEN_CITY; garden++)
        if (!record.IsGardenBought(garden))
            return garden;
    return GARDEN_COUNT;
}

int Price(const ProfileRecord& record, int garden)
{
    return record.easyMode ? kSales[garden].easyPrice : kSales[garden].normalPrice;
}

const Kite::Color kButtonLabel(248, 255, 68);

}  // namespace

BoardMap::BoardMap(ScreenHost& host, BoardMenu& menu) : mHost(host), mMenu(menu)
{
    mHost.GetRecord(mRecord);
    UpdateLastOpenPoint();
}

BoardMap::~BoardMap()
{}

int BoardMap::GardenAt(int x, int y)
{
    // The order of the table settles overlaps. The point (410, 160) lies in a Mountain and a
    // Castle rectangle, and Mountain wins because it is listed first.
    for (const Region& r : kRegions)
        if (y >= r.bandTop && y <= r.bandBottom && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
            return r.garden;
    return MAP_NO_GARDEN;
}

bool BoardMap::OnEasyButton(int x, int y)
{
    return x >= 520 && x <= 625 && y >= 394 && y <= 415;
}

void BoardMap::UpdateLastOpenPoint()
{
    // FirstUnbought gives 1 to 6, so this stays within 0 to 5 and is a valid index below. With
    // Lake bought and Forest not, it is 2 - 1 = 1: the last open point is 12 on the Story map and
    // 1 on the Survive map.
    const int open = FirstUnbought(mRecord) - 1;  // the last garden owned
    mLastOpenPoint = mStoryMap ? kLastStoryPoint[open] : open;
}

// The form is set before anything that depends on it: the points, Reached() and
// UpdateLastOpenPoint all read mStoryMap.
void BoardMap::Init(bool storyMode)
{
    mShipAnim.Init(410, 377, true, 48, 3);
    mShip2Anim.Init(5, 268, true, 53, 3);
    mOctopusAnim.Init(385, 15, true, 50, 1);
    mStoryMap = storyMode;

    mPoints.clear();
    if (mStoryMap)
        for (int i = 0; i < 43; i++)
            mPoints[i] = MapPoint{kStoryPoints[i].x, kStoryPoints[i].y, MapPoint::LOCKED};
    else
        for (int i = 0; i < 6; i++)
            mPoints[i] = MapPoint{kSurvivePoints[i].x, kSurvivePoints[i].y, MapPoint::LOCKED};

    mHost.GetRecord(mRecord);
    // Levels and gardens below 0 have no point (and no level file) either.
    mRecord.ClampPlaces();
    int selected;
    if (mStoryMap) {
        // The reached level is capped first because it then caps the chosen one. A record with
        // storyReached 43 and storyLevel 50 ends with both at 42, the last point there is.
        mRecord.storyReached = std::min(mRecord.storyReached, 42);
        mRecord.storyLevel = std::min(mRecord.storyLevel, mRecord.storyReached);
        selected = mRecord.storyLevel;
    } else {
        mRecord.surviveReached = std::min(mRecord.surviveReached, 5);
        mRecord.surviveGarden = std::min(mRecord.surviveGarden, mRecord.surviveReached);
        selected = mRecord.surviveGarden;
    }
    for (auto& entry : mPoints)
        entry.second.state = entry.first <= Reached() ? MapPoint::OPEN : MapPoint::LOCKED;
    // The lookup comes first because operator[] would add a point for a missing index.
    if (mPoints.count(selected) != 0)
        mPoints[selected].state = MapPoint::SELECTED;
    UpdateLastOpenPoint();

    if (mStoryMap) {
        // The match is exact, so the message is due while the player stands at the first level of
        // a garden not yet bought: storyReached 13 without Forest gives 2. Just the code is stored
        // here; Update opens the message later, once the map is running.
        for (int garden = GARDEN_LAKE; garden <= GARDEN_CITY; garden++)
            if (mRecord.storyReached == kSales[garden].storyReachedNeeded && !mRecord.IsGardenBought(garden))
                mPendingAction = garden;
    } else if (mHost.GetMapMessage() == 1) {
        // Message 1 points at the garden just reached and message 2 at the one after it.
        // ActOnPendingAction words the text by whether that garden is bought. With surviveReached
        // 5, message 2 gives 6, which no branch there takes.
        mPendingAction = mRecord.surviveReached;
    } else if (mHost.GetMapMessage() == 2) {
        mPendingAction = mRecord.surviveReached + 1;
    }
}

std::unique_ptr<Kite::ButtonWidget> BoardMap::MakeButton(int id, int x, const char* label)
{
    // The map is the button's listener, so clicks arrive in ButtonClicked. The font and pictures
    // are borrowed from the menu board, which must stay alive as long as the buttons do.
    std::unique_ptr<Kite::ButtonWidget> button(new Kite::ButtonWidget(id, this));
    button->Resize(x, 440, 110, 33);
    button->SetFont(mMenu.GetMenuFont());
    button->mLabel = label;
    button->mButtonImage = mMenu.GetPicture(PIC_BUTTON);
    button->mOverImage = mMenu.GetPicture(PIC_BUTTON_OVER);
    button->SetColor(0, kButtonLabel);
    button->SetColor(1, kButtonLabel);
    return button;
}

void BoardMap::AddedToManager(Kite::WidgetManager* manager)
{
    Widget::AddedToManager(manager);
    // The buttons belong to the map and are made once; adding the map again reuses them. The
    // manager gets plain pointers, so RemovedFromManager has to take them out before the map is
    // deleted.
    if (!mMenuButton)
        mMenuButton = MakeButton(MENU_BUTTON_ID, 10, "MENU");
    manager->AddWidget(mMenuButton.get());
    if (!mPlayButton)
        mPlayButton = MakeButton(PLAY_BUTTON_ID, 520, "PLAY");
    manager->AddWidget(mPlayButton.get());

    // This replaces a garden message that Init may have left pending.
    if (mHost.GetMapMessage() == MAP_ACTION_ASK_EASY) {
        // The player has just lost a level in normal mode.
        mPendingAction = MAP_ACTION_ASK_EASY;
        AskQuestion("Game difficulty", "Enable Easy mode ?");
        mHost.PlaySample(Sounds::PopUp);
        MarkDirty();
    }
    // Cleared so that the next visit to the map does not repeat the message.
    mHost.SetMapMessage(0);
}

void BoardMap::RemovedFromManager(Kite::WidgetManager* manager)
{
    Widget::RemovedFromManager(manager);
    manager->RemoveWidget(mMenuButton.get());
    manager->RemoveWidget(mPlayButton.get());
}

void BoardMap::ShowMessage(const std::string& header, const std::string& text, int height)
{
    // The OK comes back through the address of mPendingAction, so the map has to exist while the
    // message is open.
    mHost.ShowMessage(mMenu, header, text, height, &mPendingAction);
}

void BoardMap::AskQuestion(const std::string& header, const std::string& text)
{
    mHost.AskQuestion(mMenu, header, text, &mPendingAction);
}

void BoardMap::Update()
{
    Widget::Update();
    if (!mHost.HasFocus())
        return;
    mShipAnim.Update(mUpdateCnt);
    mShip2Anim.Update(mUpdateCnt);
    mOctopusAnim.Update(mUpdateCnt);

    // The switch changes the map's copy alone and is saved by a later Buy or ButtonClicked. Price
    // reads the same flag, so garden prices follow at once.
    if (mPendingAction == MAP_ACTION_SWITCH_EASY) {
        mPendingAction = MAP_ACTION_NONE;
        mRecord.easyMode = mRecord.easyMode ? 0 : 1;
    }
    if (mPendingAction != MAP_ACTION_NONE)
        ActOnPendingAction();
    MarkDirty();
}

void BoardMap::ActOnPendingAction()
{
    // The same codes 1 to 5 mean different messages on the two maps. Codes without a branch, such
    // as 101, 333 and 777, do nothing here and stay until another one overwrites them.
    const int g = mPendingAction;
    if (mStoryMap && g >= GARDEN_LAKE && g <= GARDEN_CITY) {
        ShowMessage("CONGRATULATION",
                    std::string("You have passed all levels in ") + kSales[g].before + " Garden. Now you can buy " +
                        kSales[g].name + " Garden.",
                    200);
        mHost.PlaySample(Sounds::PopUp);
        mPendingAction = MAP_ACTION_NONE;
    } else if (mStoryMap && g == MAP_ACTION_BUY) {
        // Buy clears the pending action itself; otherwise the next update would buy another
        // garden.
        Buy();
    } else if (!mStoryMap && g >= GARDEN_LAKE && g <= GARDEN_CITY) {
        // On the Survive map the code can name a garden that is still locked, so the record
        // decides between the advice and the congratulation.
        if (!mRecord.IsGardenBought(g)) {
            ShowMessage("INFORMATION",
                        std::string("To unlock ") + kSales[g].name + " Garden You must complete all STORY levels in " +
                            kSales[g].before + " garden.",
                        200);
            mHost.PlaySample(Sounds::Error);
        } else {
            ShowMessage("CONGRATULATION", std::string("You have unlock ") + kSales[g].name + " Garden.", 180);
        }
        mPendingAction = MAP_ACTION_NONE;
    }
}

void BoardMap::SetStoryPointStates()
{
    // With nothing passed yet, point 0 is the one choice and is selected whatever storyLevel
    // holds.
    if (mRecord.storyReached == 0) {
        for (auto& entry : mPoints)
            entry.second.state = MapPoint::LOCKED;
        mPoints[0].state = MapPoint::SELECTED;
        return;
    }
    for (auto& entry : mPoints)
        entry.second.state = entry.first <= mRecord.storyReached ? MapPoint::OPEN : MapPoint::LOCKED;
    if (mPoints.count(mRecord.storyLevel) != 0)
        mPoints[mRecord.storyLevel].state = MapPoint::SELECTED;
}

void BoardMap::Buy()
{
    // The garden comes from the record and not from the hover, which may have moved since the
    // question was asked. The price was checked against the money in CheckBuyGarden, before the
    // question. With 7000 in normal mode, buying Lake for 6500 leaves 500.
    const int garden = FirstUnbought(mRecord);
    const int moneyBefore = mRecord.money;
    if (garden <= GARDEN_CITY) {
        mRecord.SetGardenBought(garden, true);
        mRecord.money -= Price(mRecord, garden);
    }
    if (mRecord.money < 0)
        mRecord.money = 0;
    // Comparing the amounts keeps the sound back when nothing was paid.
    if (mRecord.money != moneyBefore)
        mHost.PlaySample(Sounds::CashRegister);
    // The selection jumps to the highest reached level, which is the first level of the new garden
    // when the player has just got that far.
    mRecord.storyLevel = mRecord.storyReached;
    // The host saves its own record, so the copy has to be handed over before the save.
    mHost.SetRecord(mRecord);
    mHost.SaveCurrentRecord();
    // The last open point moves on with the purchase, so the new garden's points are drawn from
    // now on.
    UpdateLastOpenPoint();
    SetStoryPointStates();
    mPendingAction = MAP_ACTION_NONE;
}

void BoardMap::MouseMove(int x, int y)
{
    mEasyButtonHover = OnEasyButton(x, y);
    mHoveredGarden = GardenAt(x, y);
}

void BoardMap::MouseDown(int x, int y, int clickCount)
{
    (void)clickCount;
    // Brings the hovered garden up to date with the click, since the checks below read it instead
    // of the coordinates.
    MouseMove(x, y);
    if (mStoryMap) {
        if (!CheckBuyGarden())
            SelectStoryLevel(x, y);
    } else if (!CheckGardenLock()) {
        SelectSurviveGarden(x, y);
    }
}

// Clicks outside the gardens count as handled, so they select nothing and make no sound. False
// means the garden is owned and the click may choose a level.
bool BoardMap::CheckBuyGarden()
{
    if (mHoveredGarden == MAP_NO_GARDEN)
        return true;
    const int garden = mHoveredGarden - 1;
    if (garden == GARDEN_GRANNY || mRecord.IsGardenBought(garden))
        return false;
    const GardenSale& sale = kSales[garden];
    const int price = Price(mRecord, garden);
    // The levels are checked before the money. With storyReached 21 and 13000, Castle costs 14000
    // in normal mode and brings the message about money; in easy mode it costs 12000 and the
    // question opens.
    if (mRecord.storyReached < sale.storyReachedNeeded) {
        ShowMessage(sale.header, std::string("You must complete all levels in ") + sale.before + " Garden", 180);
        mHost.PlaySample(Sounds::Error);
    } else if (mRecord.money < price) {
        ShowMessage(
            sale.header,
            Kite::StrFormat("You need at least %d$\n\nTo earn some money\ntry to complete any level again.", price),
            220);
        mHost.PlaySample(Sounds::Error);
    } else {
        // Nothing is bought yet: the OK writes MAP_ACTION_BUY and Update then calls Buy.
        AskQuestion(sale.header, Kite::StrFormat("Buy this garden for %d$ ?", price));
        mHost.PlaySample(Sounds::PopUp);
    }
    return true;
}

bool BoardMap::CheckGardenLock()
{
    if (mHoveredGarden == MAP_NO_GARDEN)
        return true;
    const int garden = mHoveredGarden - 1;
    // Gardens are sold on the Story map only, so a locked one gets an explanation here and no
    // offer.
    if (garden == GARDEN_GRANNY || mRecord.IsGardenBought(garden))
        return false;
    ShowMessage(kSales[garden].header,
                std::string("You must complete all Story levels in ") + kSales[garden].before + " Garden", 180);
    mHost.PlaySample(Sounds::Error);
    return true;
}

void BoardMap::SelectStoryLevel(int x, int y)
{
    // With just level 0 open there is nothing to choose.
    if (mRecord.storyReached == 0)
        return;
    mHost.PlaySample(Sounds::PointBeep);
    for (auto& entry : mPoints) {
        const MapPoint& p = entry.second;
        // Each point takes clicks on 20 by 20 pixels: the one at (120, 400) covers x 120 to 139
        // and y 400 to 419. Where two boxes overlap, the lower index wins: (212, 433) picks point
        // 2, not 3.
        if (x < p.x || x > p.x + 19 || y < p.y || y > p.y + 19)
            continue;
        if (entry.first > mRecord.storyReached) {
            KeepSelection();
            return;
        }
        mRecord.storyLevel = entry.first;
        // Reopening the reached points removes the old selection wherever it was, so it has to
        // come before the new one is marked.
        for (auto& other : mPoints)
            if (other.first <= mRecord.storyReached)
                other.second.state = MapPoint::OPEN;
        entry.second.state = MapPoint::SELECTED;
        return;
    }
}

void BoardMap::KeepSelection()
{
    const int reached = mRecord.storyReached;
    // When the highest reached point is already selected, nothing needs to move.
    if (mPoints.count(reached) == 0 || mPoints[reached].state == MapPoint::SELECTED)
        return;
    for (auto& entry : mPoints)
        if (entry.first <= reached && entry.second.state == MapPoint::SELECTED)
            entry.second.state = MapPoint::OPEN;
    mPoints[reached].state = MapPoint::SELECTED;
    mRecord.storyLevel = reached;
}

void BoardMap::SelectSurviveGarden(int x, int y)
{
    (void)x;
    (void)y;
    if (mRecord.surviveReached == 0)
        return;
    mHost.PlaySample(Sounds::PointBeep);
    const int g = mHoveredGarden - 1;
    // A garden can be bought but not yet reached; clicking it selects the highest reached one.
    // With surviveReached 2, a click on Castle (index 3) selects Forest (index 2).
    if (g > mRecord.surviveReached) {
        mPoints[mRecord.surviveGarden].state = MapPoint::OPEN;
        mRecord.surviveGarden = mRecord.surviveReached;
        mPoints[mRecord.surviveGarden].state = MapPoint::SELECTED;
    } else if (g >= 0 && g <= GARDEN_CITY && g != mRecord.surviveGarden &&
               mRecord.surviveGarden <= mRecord.surviveReached) {
        // The old point is reopened before surviveGarden changes, because that index is how it is
        // found.
        mPoints[mRecord.surviveGarden].state = MapPoint::OPEN;
        mRecord.surviveGarden = g;
        mPoints[g].state = MapPoint::SELECTED;
    }
}

void BoardMap::MouseUpButton(int x, int y, int button, int clickCount)
{
    (void)button;
    (void)clickCount;
    if (!OnEasyButton(x, y))
        return;
    // Marks the question as open. Its OK overwrites this with MAP_ACTION_SWITCH_EASY, and Update
    // then flips the mode.
    mPendingAction = MAP_ACTION_ASK_EASY;
    AskQuestion("Game difficulty", mRecord.easyMode ? "Disable Easy mode ?" : "Enable Easy mode ?");
    mEasyButtonHover = true;
    mHost.PlaySample(Sounds::PopUp);
}

void BoardMap::ButtonClicked(int id)
{
    mHost.PlaySample(Sounds::Click);
    if (id != MENU_BUTTON_ID && id != PLAY_BUTTON_ID)
        return;
    // Both buttons save, so the chosen level and the easy mode are kept when the player goes back
    // to the menu too.
    mHost.SetRecord(mRecord);
    mHost.SaveCurrentRecord();
    int next = Screens::Menu;
    if (id == PLAY_BUTTON_ID)
        next = mStoryMap ? Screens::Story : Screens::Survive;
    mHost.BeginScreenTransition(Screens::MapFromMenu, next);
}

}  // namespace Garden
