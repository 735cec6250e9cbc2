// Draws a garden field with the pictures and fonts of its image table. The
// field itself knows nothing of drawing: the board makes a painter over its
// field and table and calls the layers below in this order every frame:
//
//   DrawSky, DrawSkyFlyer, DrawCloudLayers, DrawGarden, DrawAmbient,
//   DrawTrees, DrawCaterpillars, DrawFruits, DrawCrows, DrawAutoCater,
//   DrawHedgehogs, DrawPanel, DrawGoals, DrawTimeAndMoney, DrawBroom,
//   DrawBonusItems, DrawSprayClouds, DrawSlingshot, DrawBonusIcons,
//   DrawEffects, DrawRain, DrawSprayClouds, DrawMoneyTexts, DrawComboTexts,
//   DrawBanner.
//
// Every layer reads the field only and draws at the positions the field's
// records hold; a layer whose picture is missing from the table draws
// nothing of it. Main thread.
#pragma once

#include "core/Color.h"

#include <string>

namespace Kite {
class Graphics;
}

namespace Garden {

class GameField;
class LevelArt;

// Text colours of the panel and the floating texts.
namespace PanelColors {
const Kite::Color kShadow(0, 0, 0);
const Kite::Color kGoalMet(0, 191, 0);
const Kite::Color kGoalOpen(191, 0, 0);
const Kite::Color kClock(0, 0, 191);
const Kite::Color kMoneyGain(50, 190, 50);
const Kite::Color kMoneyLoss(255, 0, 0);
const Kite::Color kCombo(26, 94, 176);
const Kite::Color kBanner(248, 255, 68);
}  // namespace PanelColors

// The clock text of the seconds left: "m:ss" ("1:01", "10:00", "0:09").
std::string FormatClock(int secondsLeft);

// The x of the money text: 30 above 999, else 36.
int MoneyTextX(int money);

class FieldPainter
{
public:
    FieldPainter(const GameField& field, const LevelArt& art) : mField(field), mArt(art) {}

    void DrawSky(Kite::Graphics* g) const;
    void DrawSkyFlyer(Kite::Graphics* g) const;
    void DrawCloudLayers(Kite::Graphics* g) const;
    void DrawGarden(Kite::Graphics* g) const;
    void DrawAmbient(Kite::Graphics* g) const;
    void DrawTrees(Kite::Graphics* g) const;
    void DrawCaterpillars(Kite::Graphics* g) const;
    void DrawFruits(Kite::Graphics* g) const;
    void DrawCrows(Kite::Graphics* g) const;
    void DrawAutoCater(Kite::Graphics* g) const;
    void DrawHedgehogs(Kite::Graphics* g) const;
    void DrawPanel(Kite::Graphics* g) const;
    // The panel texts below select the numbers font themselves.
    void DrawGoals(Kite::Graphics* g) const;
    void DrawTimeAndMoney(Kite::Graphics* g) const;
    void DrawBroom(Kite::Graphics* g) const;
    void DrawBonusItems(Kite::Graphics* g) const;
    void DrawSprayClouds(Kite::Graphics* g) const;
    void DrawSlingshot(Kite::Graphics* g) const;
    void DrawBonusIcons(Kite::Graphics* g) const;
    // Magic effects, then hit effects.
    void DrawEffects(Kite::Graphics* g) const;
    void DrawRain(Kite::Graphics* g) const;
    void DrawMoneyTexts(Kite::Graphics* g) const;
    void DrawComboTexts(Kite::Graphics* g) const;
    // Draws with the font the layers before it selected.
    void DrawBanner(Kite::Graphics* g) const;

    // Everything above in order (skipping the slingshot when asked), with the
    // help font set before the goals as the board does.
    void DrawAll(Kite::Graphics* g, bool withSlingshot) const;

private:
    // Text in colour at (x, y) over a black copy at (x + dx, y + dy).
    void Shadowed(Kite::Graphics* g, const std::string& text, int x, int y, int dx, int dy,
                  const Kite::Color& color) const;

    const GameField& mField;
    const LevelArt& mArt;
};

}  // namespace Garden
