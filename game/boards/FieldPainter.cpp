// The scene layers of the field: sky, garden, trees, fruit and creatures.
#include "game/boards/FieldPainter.h"

#include "game/boards/LevelArt.h"
#include "game/play/GameField.h"
#include "graphics/Graphics.h"

namespace Garden {

namespace {

// The flying, scared and stunned pictures of a crow kind and where the last two sit.
struct CrowPictures
{
    ArtImage flying, scared, stunned;
    // Offsets are pixels added to the crow's own x and y. The flying picture shifts only
    // vertically.
    int flyingDy;
    int scaredDx, scaredDy;
    int stunnedDx, stunnedDy;
};

// Indexed by crow.kind, so the rows must stay in kind order. A kind 3 crow at (100, 200) is drawn
// at (100, 195) flying, (95, 183) scared and (100, 190) stunned.
const CrowPictures kCrowPictures[4] = {
    {ART_BIRD, ART_FLASH_BLUE, ART_BIRD_SHOT, 0, -8, -5, -2, -2},
    {ART_BIRDBLACK, ART_FLASH_BLACK, ART_BIRDBLACK_SHOT, 0, -9, -6, 0, -2},
    {ART_BIRDWHITE, ART_FLASH_WHITE, ART_BIRDWHITE_SHOT, 0, -8, -5, -2, -2},
    {ART_BIRDKAMIKADZE, ART_FLASH_KAMIKADZE, ART_BIRDKAMIKADZE_SHOT, -5, -5, -17, 0, -10},
};

}  // namespace

// Only a daytime flash replaces the backdrop. At night backdrop and stars are drawn with or
// without a flash, and the flash adds the sky flyer and perhaps lightning on top.
void FieldPainter::DrawSky(Kite::Graphics* g) const
{
    const bool flash = mField.GetFlash().on;
    const bool day = mField.IsDay();
    const LoopAnim& stars = mField.GetStarsAnim();
    if (flash && day) {
        g->DrawImage(mArt.Get(ART_NIGHT_FLASH), 0, 0);
    } else {
        g->DrawImage(mArt.Get(ART_BACKDROP), 0, 0);
        if (!day)
            g->DrawImageFrame(mArt.Get(ART_STARS), stars.x, stars.y, stars.frame);
    }
    if (!flash)
        return;
    // DrawSkyFlyer draws nothing during a flash, so the night flyer has to be drawn here, beneath
    // the lightning. By day the flyer disappears until the flash ends.
    if (!day) {
        // At night the sky flyer stays up through the flash.
        const DriftingSprite& flyer = mField.GetSkyFlyer();
        if (flyer.state != DriftingSprite::OFF)
            g->DrawImageFrame(mArt.Get(ART_SKY_FLYER), flyer.x, flyer.y, flyer.frame);
    }
    // Lightning is reached only during a flash. Both bolts use the same frame, so they flicker in
    // step.
    if (mField.IsLightningOn()) {
        g->DrawImageFrame(mArt.Get(ART_LIGHTNING), 490, 0, mField.GetLightningFrame());
        g->DrawImageFrame(mArt.Get(ART_LIGHTNING), 150, 0, mField.GetLightningFrame());
    }
}

// Covers the time outside a flash; DrawSky handles the flyer during one. Together they draw it at
// most once per picture.
void FieldPainter::DrawSkyFlyer(Kite::Graphics* g) const
{
    const DriftingSprite& flyer = mField.GetSkyFlyer();
    if (flyer.state == DriftingSprite::OFF || mField.GetFlash().on)
        return;
    g->DrawImageFrame(mArt.Get(ART_SKY_FLYER), flyer.x, flyer.y, flyer.frame);
}

// Both layers share one picture and differ only in position; layer B is drawn over layer A.
void FieldPainter::DrawCloudLayers(Kite::Graphics* g) const
{
    for (const CloudLayer* layer : {&mField.GetCloudLayerA(), &mField.GetCloudLayerB()})
        g->DrawImage(mArt.Get(ART_SKY), layer->x, layer->y);
}

void FieldPainter::DrawGarden(Kite::Graphics* g) const
{
    g->DrawImage(mArt.Get(ART_GARDEN), 0, 0);
}

void FieldPainter::DrawAmbient(Kite::Graphics* g) const
{
    const LoopAnim& anim = mField.GetAmbientAnim();
    if (anim.state == LoopAnim::OFF)
        return;
    g->DrawImageFrame(mArt.Get(ART_AMBIENT), anim.x, anim.y, anim.frame);
}

void FieldPainter::DrawTrees(Kite::Graphics* g) const
{
    for (const Tree& tree : mField.GetTrees())
        g->DrawImage(mArt.TreePicture(tree.kind), tree.imageX, tree.imageY);
}

// Caterpillars that are unused or have arrived keep their entry in the list but are not drawn.
void FieldPainter::DrawCaterpillars(Kite::Graphics* g) const
{
    for (const Caterpillar& cater : mField.GetCaterpillars())
        if (cater.state != Caterpillar::NONE && cater.state != Caterpillar::ARRIVED)
            g->DrawImageFrame(mArt.Get(ART_CATER), cater.x, cater.y, cater.frame);
}

void FieldPainter::DrawFruits(Kite::Graphics* g) const
{
    for (const Fruit& fruit : mField.GetFruits()) {
        if (fruit.stage == STAGE_GONE)
            continue;
        // The fly is drawn before its rotten fruit, so the fruit covers it where they overlap.
        if (fruit.stage == STAGE_ROTTEN)
            g->DrawImageFrame(mArt.Get(ART_FRUITFLY), fruit.flyX - 5, fruit.flyY, fruit.flyFrame);
        // All three bud stages, hanging, falling or on the ground, use the bud strip; other
        // visible stages use the fruit strip. The cell picks the frame in either.
        const bool bud =
            fruit.stage == STAGE_BUD || fruit.stage == STAGE_BUD_GROUND || fruit.stage == STAGE_BUD_FALLING;
        g->DrawImageFrame(bud ? mArt.BudPicture(fruit.kind) : mArt.FruitStrip(fruit.kind), fruit.x, fruit.y,
                          fruit.cell);
    }
}

void FieldPainter::DrawCrows(Kite::Graphics* g) const
{
    for (const Crow& crow : mField.GetCrows()) {
        // The kind check keeps the index within the four rows of kCrowPictures.
        if (crow.state == Crow::NONE || crow.kind < 0 || crow.kind > 3)
            continue;
        // What the crow carries is drawn first, at the beak position from Box(), so the crow's own
        // picture overlaps it.
        if (crow.holding) {
            const CrowBox box = crow.Box();
            Kite::Image* carried =
                crow.carriedStage == STAGE_BUD ? mArt.BudPicture(crow.carriedKind) : mArt.FruitStrip(crow.carriedKind);
            g->DrawImageFrame(carried, box.beakX, box.beakY, crow.carriedCell);
        }
        const CrowPictures& pictures = kCrowPictures[crow.kind];
        // Stunned is tested before scared, so a crow that is both shows the stunned picture.
        if (crow.IsStunned()) {
            // The stunned picture uses just frames 0 and 1. Were FirstLeftFrame() 8, flight frame
            // 7 would give 0 and frame 8 would give 1.
            const int frame = crow.frame >= crow.FirstLeftFrame() ? 1 : 0;
            g->DrawImageFrame(mArt.Get(pictures.stunned), crow.x + pictures.stunnedDx, crow.y + pictures.stunnedDy,
                              frame);
        } else if (crow.scared) {
            g->DrawImageFrame(mArt.Get(pictures.scared), crow.x + pictures.scaredDx, crow.y + pictures.scaredDy,
                              crow.frame);
        } else {
            g->DrawImageFrame(mArt.Get(pictures.flying), crow.x, crow.y + pictures.flyingDy, crow.frame);
        }
    }
}

void FieldPainter::DrawAutoCater(Kite::Graphics* g) const
{
    const AutoCater& catcher = mField.GetAutoCater();
    if (catcher.IsRunning())
        g->DrawImageFrame(mArt.Get(ART_AUTOCAR), catcher.x, catcher.y, catcher.frame);
}

// Unused and departed hedgehogs are skipped. For the rest, the fruit goes down before the animal,
// which therefore overlaps it.
void FieldPainter::DrawHedgehogs(Kite::Graphics* g) const
{
    for (const Hedgehog& hog : mField.GetHedgehogs()) {
        if (hog.state == Hedgehog::NONE || hog.state == Hedgehog::GONE)
            continue;
        // A scared hedgehog shows no fruit, even while carrying is still set.
        if (hog.carrying && !hog.scared)
            g->DrawImageFrame(mArt.FruitStrip(hog.carriedKind), hog.MouthX(), hog.MouthY(), hog.carriedCell);
        // The scared picture is chosen by frame alone and shifted: a hedgehog at (100, 300) is
        // drawn at (95, 296). The normal picture also depends on facing.
        if (hog.scared)
            g->DrawImageFrame(mArt.Get(ART_FLASH_HEDGEHOG), hog.x - 5, hog.y - 4, hog.frame);
        else
            g->DrawImageFrameCell(mArt.Get(ART_HEDGEHOG), hog.x, hog.y, hog.frame, hog.facing);
    }
}

// Paints from back to front, so moving a call changes what covers what. The sky must come first,
// since its full backdrop would hide anything drawn earlier.
void FieldPainter::DrawAll(Kite::Graphics* g, bool withSlingshot) const
{
    DrawSky(g);
    DrawSkyFlyer(g);
    DrawCloudLayers(g);
    DrawGarden(g);
    DrawAmbient(g);
    DrawTrees(g);
    DrawCaterpillars(g);
    DrawFruits(g);
    DrawCrows(g);
    DrawAutoCater(g);
    DrawHedgehogs(g);
    DrawPanel(g);
    // Set before the goals, time and money are drawn, and it stays the current font until a later
    // call changes it.
    g->SetFont(mArt.GetFont(FONT_HELP));
    DrawGoals(g);
    DrawTimeAndMoney(g);
    DrawBroom(g);
    DrawBonusItems(g);
    DrawSprayClouds(g);
    // PlayBoard::Draw passes false while the statistics are shown and once a Survive run has
    // ended.
    if (withSlingshot)
        DrawSlingshot(g);
    DrawBonusIcons(g);
    DrawEffects(g);
    DrawRain(g);
    DrawSprayClouds(g);
    // Money and combo texts come after the rain, so it does not cover them; the banner goes on top
    // of everything.
    DrawMoneyTexts(g);
    DrawComboTexts(g);
    DrawBanner(g);
}

}  // namespace Garden
