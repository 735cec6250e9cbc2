// The garden map's picture: the map, the hovered garden with its name and
// price, the points, the locks, the animations, the money, the title and the
// easy-mode button. MENU and PLAY are widgets of their own.

#include "core/Common.h"
#include "game/shell/BoardMap.h"
#include "game/shell/BoardMenu.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ImageFont.h"

namespace Garden {

namespace {

// Per garden number 1..6: the highlight's place, the name and its place, the
// Story map's prices as shown (easy, normal) and their x.
struct GardenLabel
{
    MenuPicture highlight;
    int highlightX, highlightY;
    const char* name;
    int nameX;
    const char* easyPrice;
    const char* normalPrice;
    int priceX;
};
// Row 0 is filler, so the hovered garden's number can index the table directly: 2 gives the Lake
// Garden row.
const GardenLabel kLabels[7] = {
    {PIC_LEVEL_SELECT1, 0, 0, "", 0, "", "", 0},
    {PIC_LEVEL_SELECT1, 118, 367, "Granny Garden", 449, "--/--", "--/--", 514},
    {PIC_LEVEL_SELECT2, 155, 264, "Lake Garden", 464, "4000$", "6500$", 494},
    {PIC_LEVEL_SELECT3, 16, 138, "Forest Garden", 454, "8000$", "10000$", 489},
    {PIC_LEVEL_SELECT4, 177, 46, "Castle Garden", 454, "12000$", "14000$", 489},
    {PIC_LEVEL_SELECT5, 423, 61, "Mountain Garden", 441, "14000$", "18000$", 489},
    {PIC_LEVEL_SELECT6, 197, 154, "City Garden", 464, "18000$", "25000$", 489},
};
const int kNameY = 335;
const int kStateY = 365;
const int kNoPriceX = 514;
const int kLockedX = 484;

// Lock places of Lake .. City (garden index 1..5).
const struct
{
    // Entry 0 is filler as well, because the lock loop in Draw starts at GARDEN_LAKE.
    int x, y;
} kLocks[6] = {{0, 0}, {215, 295}, {102, 200}, {265, 90}, {490, 145}, {325, 215}};

const Kite::Color kTitleColor(60, 10, 255);

void DrawFrame(Kite::Graphics* g, Kite::Image* image, const LoopAnim& anim)
{
    if (image != nullptr)
        g->DrawImageFrame(image, anim.x, anim.y, anim.frame);
}

}  // namespace

void BoardMap::DrawGardenLabel(Kite::Graphics* g)
{
    if (mHoveredGarden < MAP_GRANNY || mHoveredGarden > MAP_CITY)
        return;
    const GardenLabel& label = kLabels[mHoveredGarden];
    DrawPicture(g, mMenu.GetPicture(label.highlight), label.highlightX, label.highlightY);
    g->DrawString(label.name, label.nameX, kNameY);

    // The hovered number counts from 1 and the record's garden index from 0, so Lake Garden is row
    // 2 of kLabels but garden 1 for IsGardenBought.
    const int garden = mHoveredGarden - 1;
    // Ownership is tested before the map mode, so a bought garden shows dashes on both maps.
    // Granny Garden takes this branch too, which means its own price strings and priceX are not
    // reached.
    if (garden == GARDEN_GRANNY || mRecord.IsGardenBought(garden))
        g->DrawString("--/--", kNoPriceX, kStateY);
    else if (!mStoryMap)
        g->DrawString("LOCKED", kLockedX, kStateY);
    else
        g->DrawString(mRecord.easyMode ? label.easyPrice : label.normalPrice, label.priceX, kStateY);
}

void BoardMap::Draw(Kite::Graphics* g)
{
    DrawPicture(g, mMenu.GetPicture(PIC_MAP), 0, 0);
    g->SetFont(mMenu.GetMenuFont());
    g->SetColor(Kite::Color::Black);
    DrawGardenLabel(g);

    for (const auto& entry : mPoints) {
        // Stopping at the first point past mLastOpenPoint relies on mPoints being walked in
        // ascending key order. In another order, points that are still within reach could be left
        // out.
        if (entry.first > mLastOpenPoint)
            break;
        // A state other than LOCKED or OPEN counts as the current point. Its picture goes two
        // pixels up and left, so a point at (100, 80) is drawn at (98, 78).
        const MapPoint& p = entry.second;
        if (p.state == MapPoint::LOCKED)
            DrawPicture(g, mMenu.GetPicture(PIC_EMPTY_POINT), p.x, p.y);
        else if (p.state == MapPoint::OPEN)
            DrawPicture(g, mMenu.GetPicture(PIC_FILLED_POINT), p.x, p.y);
        else
            DrawPicture(g, mMenu.GetPicture(PIC_CURRENT_POINT), p.x - 2, p.y - 2);
    }

    bool locked = false;
    for (int garden = GARDEN_LAKE; garden <= GARDEN_CITY; garden++) {
        // The flag latches: after the first garden that is not bought, the later ones get a lock
        // whatever the record says of them. With Lake bought and Forest not, locks appear on
        // Forest, Castle, Mountain and City.
        locked = locked || !mRecord.IsGardenBought(garden);
        if (locked)
            DrawPicture(g, mMenu.GetPicture(PIC_LOCK), kLocks[garden].x, kLocks[garden].y);
    }

    // The moving pictures come after the points and locks, so they pass in front of them.
    DrawFrame(g, mMenu.GetPicture(PIC_SHIP2), mShip2Anim);
    DrawFrame(g, mMenu.GetPicture(PIC_SHIP), mShipAnim);
    DrawFrame(g, mMenu.GetPicture(PIC_OCTOPUS), mOctopusAnim);

    g->SetFont(mMenu.GetMenuFont());
    g->SetColor(Kite::Color::Black);
    g->DrawString(Kite::StrFormat("%d", mRecord.money), 542, 35);

    const char* title = mStoryMap ? "Story Mode" : "Survive Mode";
    const int titleX = mStoryMap ? 260 : 250;
    g->DrawString(title, titleX, 25);
    // The title is written twice: black first, then in colour two pixels up and left, which leaves
    // the black one showing as a shadow. Story Mode lands at (260, 25) and then (258, 23).
    g->SetColor(kTitleColor);
    g->DrawString(title, titleX - 2, 23);

    // Two flags, easy mode and hover, choose one of four pictures; PIC_EASY stays when neither is
    // set.
    MenuPicture easy = PIC_EASY;
    if (mRecord.easyMode)
        easy = mEasyButtonHover ? PIC_EASY_ENABLE_OVER : PIC_EASY_ENABLE;
    else if (mEasyButtonHover)
        easy = PIC_EASY_OVER;
    DrawPicture(g, mMenu.GetPicture(easy), 519, 395);
}

}  // namespace Garden
