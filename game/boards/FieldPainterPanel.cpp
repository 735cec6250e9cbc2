// The panel, the helpers and the texts over the field: goals, clock, money,
// bonuses, slingshot, effects, rain, floating texts and the banner.
#include "core/Common.h"
#include "game/boards/FieldPainter.h"
#include "game/boards/LevelArt.h"
#include "game/play/GameField.h"
#include "graphics/Graphics.h"

namespace Garden {

namespace {

// Draws in the font selected at the moment and leaves its colour set on g.
void Text(Kite::Graphics* g, const std::string& text, int x, int y, const Kite::Color& color)
{
    g->SetColor(color);
    g->DrawString(text, x, y);
}

// The two lines of a combo text and where their black and blue copies go.
struct ComboLines
{
    const char* first;
    const char* second;
    // Offsets added to the text's y; 1 and 2 stand for the first and second line.
    int blackDy1, blackDy2, blueDy1, blueDy2;
};

// Indexed by the text's value; row 0 only fills the place, as values start at 1. In row 1 the
// black lies 2 pixels below the blue (17 against 15), in the rows after it 1 pixel above (15
// against 16).
const ComboLines kComboLines[5] = {
    {"", "", 0, 0, 0, 0},
    {"+30", "3xCOMBO", 2, 17, 0, 15},
    {"+50", "5xCOMBO", 0, 15, 1, 16},
    {"+100", "10xCOMBO", 0, 15, 1, 16},
    {"+40", "4xCOMBO", 0, 15, 1, 16},
};

}  // namespace

std::string FormatClock(int secondsLeft)
{
    if (secondsLeft < 0)
        secondsLeft = 0;
    // 125 seconds give 2 and 5; the second format then adds the missing zero, making "2:05".
    const int minutes = secondsLeft / 60, seconds = secondsLeft % 60;
    return Kite::StrFormat(seconds >= 10 ? "%d:%d" : "%d:0%d", minutes, seconds);
}

int MoneyTextX(int money)
{
    return money > 999 ? 30 : 36;
}

void FieldPainter::Shadowed(Kite::Graphics* g, const std::string& text, int x, int y, int dx, int dy,
                            const Kite::Color& color) const
{
    // Black goes first, as the later draw covers the earlier one where they overlap.
    Text(g, text, x + dx, y + dy, PanelColors::kShadow);
    Text(g, text, x, y, color);
}

void FieldPainter::DrawPanel(Kite::Graphics* g) const
{
    g->DrawImage(mArt.Get(ART_MENU_INGAME), 0, GameField::PANEL_Y);
}

// Kinds 1 and 2 fill the left column from top to bottom, 3 and 4 the right one. Outside survive
// mode the number is what is still to pick: goal 5 with 3 picked shows a red "2", with 7 picked a
// green "0". Survive mode shows "5" both times and only the colour changes.
void FieldPainter::DrawGoals(Kite::Graphics* g) const
{
    static const int kX[4] = {140, 140, 220, 220};
    static const int kY[4] = {445, 473, 445, 473};
    g->SetFont(mArt.GetFont(FONT_NUMBERS));
    for (int kind = 1; kind <= 4; ++kind) {
        const int goal = mField.GetGoal(kind);
        const int picked = mField.GetStat(StatPicked(kind));
        const bool met = picked >= goal;
        std::string text;
        if (mField.IsSurviveMode())
            text = Kite::StrFormat("%d", goal);
        else
            text = met ? "0" : Kite::StrFormat("%d", goal - picked);
        Shadowed(g, text, kX[kind - 1], kY[kind - 1], 1, 1, met ? PanelColors::kGoalMet : PanelColors::kGoalOpen);
    }
}

void FieldPainter::DrawTimeAndMoney(Kite::Graphics* g) const
{
    g->SetFont(mArt.GetFont(FONT_NUMBERS));
    Shadowed(g, FormatClock(mField.GetSecondsLeft()), 34, 444, 1, 1, PanelColors::kClock);
    // Read once, so the digits and the x chosen for them belong to the same amount.
    const int money = mField.GetMoney();
    Shadowed(g, Kite::StrFormat("%d", money), MoneyTextX(money), 471, 1, 1, PanelColors::kClock);
}

void FieldPainter::DrawBroom(Kite::Graphics* g) const
{
    const Broom& broom = mField.GetBroom();
    if (broom.IsRunning())
        g->DrawImageFrame(mArt.Get(ART_BROOM), broom.x - 5, broom.y - 13, broom.frame);
}

void FieldPainter::DrawBonusItems(Kite::Graphics* g) const
{
    // A type of -1 marks an unused record; otherwise the type is also the frame in the bonus
    // strip, which LoadCommon cuts into 7 columns.
    for (const BonusItem& item : mField.GetBonusItems())
        if (item.type != -1)
            g->DrawImageFrame(mArt.Get(ART_BONUS), item.x, item.y, item.type);
}

void FieldPainter::DrawSprayClouds(Kite::Graphics* g) const
{
    // With the spray off no cloud shows, whatever state its record still holds.
    if (!mField.GetSpray().on)
        return;
    for (const TimedAnim& cloud : mField.GetSprayClouds())
        if (cloud.state != 0 && cloud.visible)
            g->DrawImageFrame(mArt.Get(ART_SMOKE), cloud.x - 7, cloud.y - 10, cloud.frame);
}

void FieldPainter::DrawSlingshot(Kite::Graphics* g) const
{
    // The slingshot follows the pointer in x only. The stones below don't depend on this test, so
    // one in flight still shows when the slingshot is hidden.
    if (mField.IsCrowUnderPointer() || mField.IsSurviveMode())
        g->DrawImage(mArt.Get(ART_SLINGSHOT), mField.GetPointerX() - 5, 392);
    for (const SlingStone& stone : mField.GetStones())
        if (stone.state != SlingStone::DONE)
            g->DrawImage(mArt.Get(ART_STONE), stone.x, stone.y);
}

void FieldPainter::DrawBonusIcons(Kite::Graphics* g) const
{
    Kite::Image* circles = mArt.Get(ART_CIRCLES);
    if (mField.GetDoubleShot().on)
        g->DrawImageFrameCell(circles, 258, 423, 4, 0);
    else
        g->DrawImageFrameCell(circles, 259, 423, 3, 0);
    // Running effects line up from x 299, 45 pixels apart.
    const bool running[5] = {mField.GetBroom().IsRunning(), mField.GetAutoCater().IsRunning(), mField.GetSpray().on,
                             mField.GetFreeze().on, mField.GetFlash().on};
    // Strip columns in the order of running; both arrays must change together. With only spray and
    // flash running, column 2 goes to x 304 and column 6 to 349, leaving no gap.
    static const int kColumns[5] = {1, 0, 2, 5, 6};
    int x = 299;
    for (int i = 0; i < 5; ++i) {
        if (!running[i])
            continue;
        g->DrawImageFrameCell(circles, x + 5, 423, kColumns[i], 0);
        x += 45;
    }
}

// frame picks the column and loop the row of the 2 by 5 grids set in LoadCommon.
void FieldPainter::DrawEffects(Kite::Graphics* g) const
{
    for (const FrameAnim& effect : mField.GetMagicEffects())
        g->DrawImageFrameCell(mArt.Get(ART_MAGICSHOT), effect.x, effect.y, effect.frame, effect.loop);
    for (const FrameAnim& effect : mField.GetHitEffects())
        g->DrawImageFrameCell(mArt.Get(ART_SHOT), effect.x, effect.y, effect.frame, effect.loop);
}

void FieldPainter::DrawRain(Kite::Graphics* g) const
{
    const RainCloud& cloud = mField.GetRainCloud();
    if (cloud.state == RainCloud::NONE)
        return;
    // Six copies of the same frame make the falling rain, from 70 to 330 pixels below the cloud's
    // y. The strip has 4 rows and one column, so here the frame is the row.
    for (int i = 0; i < 6; ++i)
        g->DrawImageFrameCell(mArt.Get(ART_RAIN), cloud.x, cloud.y + 70 + 52 * i, 0, cloud.frame);
    g->DrawImage(mArt.Get(ART_CLOUDS), cloud.x, cloud.y);
}

void FieldPainter::DrawMoneyTexts(Kite::Graphics* g) const
{
    g->SetFont(mArt.GetFont(FONT_NUMBERS));
    for (const FloatingText& text : mField.GetMoneyTexts()) {
        // Only a gain needs its sign added, as %d writes the minus itself; a 0 would show in the
        // loss colour.
        if (text.value > 0)
            Shadowed(g, Kite::StrFormat("+%d", text.value), text.x, text.y, 2, 2, PanelColors::kMoneyGain);
        else
            Shadowed(g, Kite::StrFormat("%d", text.value), text.x, text.y, 2, 2, PanelColors::kMoneyLoss);
    }
}

void FieldPainter::DrawComboTexts(Kite::Graphics* g) const
{
    g->SetFont(mArt.GetFont(FONT_NUMBERS));
    for (const FloatingText& text : mField.GetComboTexts()) {
        // Keeps the index within the table and skips its empty row 0.
        if (text.value < 1 || text.value > 4)
            continue;
        const ComboLines& lines = kComboLines[text.value];
        // Both black copies go before both blue ones, so the shadow of one line can't cover the
        // colour of the other.
        Text(g, lines.first, text.x, text.y + lines.blackDy1, PanelColors::kShadow);
        Text(g, lines.second, text.x, text.y + lines.blackDy2, PanelColors::kShadow);
        Text(g, lines.first, text.x, text.y + lines.blueDy1, PanelColors::kCombo);
        Text(g, lines.second, text.x, text.y + lines.blueDy2, PanelColors::kCombo);
    }
}

void FieldPainter::DrawBanner(Kite::Graphics* g) const
{
    const Banner& banner = mField.GetBanner();
    if (!banner.active)
        return;
    // The text offsets count from the picture's position, so text and picture move together.
    g->DrawImage(mArt.Get(ART_SIDE), banner.x, banner.y);
    if (mField.IsSurviveMode())
        Shadowed(g, Kite::StrFormat("WAVE %d", mField.GetWave()), banner.x + 41, banner.y + 43, 1, 1,
                 PanelColors::kBanner);
    else
        Shadowed(g, Kite::StrFormat("LEVEL %d", mField.GetLevel()), banner.x + 38, banner.y + 43, 1, 1,
                 PanelColors::kBanner);
}

}  // namespace Garden
