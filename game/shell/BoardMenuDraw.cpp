// The menu board's pictures: loading the shared set and drawing the menu and
// its credits scroll.

#include "game/play/ProfileRecord.h"
#include "game/shell/BoardMenu.h"
#include "game/shell/ScreenHost.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ImageFont.h"

namespace Garden {

// Each dy is added to the scroll offset. At the starting offset of 200 the first line stands at y
// 210 and the last at 670, below the 480-pixel screen, so it comes into view as the offset falls.
const CreditsLine kCreditsRoll[10] = {
    {110, 10, 0, 255, 0, "Vellamor "},        {65, 80, 0, 0, 255, "Programming & Music"},
    {60, 110, 255, 255, 255, "Arlen Voss"},   {130, 190, 0, 0, 255, "Graphics"},
    {63, 220, 255, 255, 255, "Teodora Lind"}, {105, 300, 0, 0, 255, "Idea & Design"},
    {83, 330, 255, 255, 255, "Pavel Okonek"}, {60, 360, 255, 255, 255, "Arlen Voss"},
    {130, 440, 0, 0, 255, "Game By"},         {80, 470, 255, 255, 255, "Kestrovan Games"},
};

namespace {

// Each item's button and highlight: the button's place, the highlight's place
// while hovered (one pixel lower while pressed).
struct ItemLook
{
    int item;
    MenuPicture button;
    int buttonX, buttonY;
    MenuPicture over;
    int overX, overY;
};

// Rows are matched by item id, so their order decides only which button is painted first. A new
// menu item needs a row here as well as a hit rectangle in BoardMenu.cpp, or it would work without
// being seen.
const ItemLook kItemLooks[] = {
    {ITEM_EXIT, PIC_MENU_BUTTON2, 533, 407, PIC_MENU_BUTTON_OVER2, 528, 392},
    {ITEM_STORY, PIC_MENU_BUTTON3, 258, 158, PIC_MENU_BUTTON_OVER3, 251, 141},
    {ITEM_SURVIVE, PIC_MENU_BUTTON4, 253, 215, PIC_MENU_BUTTON_OVER4, 239, 204},
    {ITEM_OPTIONS, PIC_MENU_BUTTON5, 254, 271, PIC_MENU_BUTTON_OVER5, 236, 256},
    {ITEM_CREDITS, PIC_MENU_BUTTON6, 247, 316, PIC_MENU_BUTTON_OVER6, 242, 307},
    {ITEM_SCORES, PIC_MENU_BUTTON7, 257, 359, PIC_MENU_BUTTON_OVER7, 243, 351},
};

const Kite::Color kNameColor(248, 255, 68);

}  // namespace

bool BoardMenu::LoadImages()
{
    mHoverItem = ITEM_NONE;
    // The sun rests top right and only animates.
    mSun.Start(480, 40, 0);
    mSun.SetParked(true);
    return mArt.Load(mHost);
}

void BoardMenu::DrawCreditsRoll(Kite::Graphics* g, Kite::Font* font, int offset, int closingX, const char* closingText)
{
    g->SetFont(font);
    for (const CreditsLine& line : kCreditsRoll) {
        g->SetColor(Kite::Color(line.r, line.g, line.b));
        g->WriteString(line.text, line.x, offset + line.dy);
    }
    // The closing line is kept out of the table because its text and x come from the caller; the
    // menu passes "THANK YOU" at x 110.
    g->SetColor(Kite::Color(0, 255, 0));
    g->WriteString(closingText, closingX, offset + kCreditsClosingDy);
}

void BoardMenu::DrawCredits(Kite::Graphics* g)
{
    DrawPicture(g, GetPicture(PIC_BLACK), 0, 0);
    DrawCreditsRoll(g, GetMenuFont(), mCreditsOffset, 110, "THANK YOU");
    // Painted after the text, so the table and the picture on it cover any part of a line that
    // reaches under them.
    DrawPicture(g, GetPicture(PIC_PAINT_TABLE), 335, 17);
    // The index is a public field that the credits screen shares, so it is checked before the
    // cast; 7, for instance, falls back to the first picture. The sum below needs the seven
    // credits pictures to be consecutive in MenuPicture.
    const int shown = mCreditsPicture >= 0 && mCreditsPicture <= 6 ? mCreditsPicture : 0;
    DrawPicture(g, GetPicture(static_cast<MenuPicture>(PIC_CREDITS1 + shown)), 370, 60);
}

void BoardMenu::DrawMenu(Kite::Graphics* g)
{
    // The order makes the depth: the sky passes in front of the sun, and the menu picture covers
    // both where it is not transparent.
    DrawPicture(g, GetPicture(PIC_MENU_BACKGROUND), 0, 0);
    if (Kite::Image* sun = GetPicture(PIC_SUN))
        g->DrawImageFrame(sun, mSun.x, mSun.y, mSun.frame);
    DrawPicture(g, GetPicture(PIC_SKY), mSkyA.x, mSkyA.y);
    DrawPicture(g, GetPicture(PIC_SKY), mSkyB.x, mSkyB.y);
    DrawPicture(g, GetPicture(PIC_MENU), 0, 0);
    g->SetFont(GetMenuFont());

    if (mPendingAction == MENU_ACTION_NONE) {
        g->SetColor(kNameColor);
        ProfileRecord record;
        // Fetched anew at each draw, so a change of player shows without the board having to be
        // told.
        mHost.GetRecord(record);
        const std::string name = record.GetName();
        // Three looks: the plain icon, the lit icon under the pointer, and the lit icon with its
        // text one pixel lower while pressed, at y 2 and 47 in place of 1 and 46.
        if (!mProfileHover) {
            DrawPicture(g, GetPicture(PIC_PROFILE_ICON), 0, 1);
            g->DrawString(name, 50, 46);
        } else if (mProfilePressed) {
            DrawPicture(g, GetPicture(PIC_PROFILE_ICON_OVER), 0, 2);
            g->DrawString(name, 50, 47);
        } else {
            DrawPicture(g, GetPicture(PIC_PROFILE_ICON_OVER), 0, 1);
            g->DrawString(name, 50, 46);
        }
    }

    for (const ItemLook& look : kItemLooks)
        DrawPicture(g, GetPicture(look.button), look.buttonX, look.buttonY);
    if (mHoverItem != ITEM_NONE) {
        // HandleMouse sets the pressed item to the hovered one or to none, so both name the same
        // sign when both are set. Story's highlight is at (251, 141) when hovered and at (251,
        // 142) when held down.
        const int shown = mPressedItem != ITEM_NONE ? mPressedItem : mHoverItem;
        const int drop = mPressedItem != ITEM_NONE ? 1 : 0;
        for (const ItemLook& look : kItemLooks)
            if (look.item == shown)
                DrawPicture(g, GetPicture(look.over), look.overX, look.overY + drop);
    }
}

void BoardMenu::Draw(Kite::Graphics* g)
{
    // Update steps the scroll on this same code, so once ClearPending resets it the next draw
    // shows the menu again.
    if (mPendingAction == MENU_ACTION_CREDITS)
        DrawCredits(g);
    else
        DrawMenu(g);
}

}  // namespace Garden
