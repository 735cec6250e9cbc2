// The board's picture: the paused screen, or the field with the result
// picture fading in and the curtains closing over it.
#include "game/boards/FieldPainter.h"
#include "game/boards/PlayBoard.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace Garden {

// Paints the whole widget black first, so nothing of the field shows while the game is paused.
void PlayBoard::DrawPaused(Kite::Graphics* g)
{
    g->SetColor(Kite::Color(0, 0, 0));
    g->FillRect(0, 0, mWidth, mHeight);
    g->SetFont(mArt.GetFont(FONT_MENU));
    g->SetColor(Kite::Color(255, 255, 0));
    g->DrawString(mSurvive ? " PAUSED " : "PAUSED ", 280, 200);
}

// Call order is stacking order: the field goes down first, then the result picture, then the
// curtains over both.
void PlayBoard::Draw(Kite::Graphics* g)
{
    // The exit dialog and the Survive help popup stand over the field, not the black screen.
    // LostFocus pauses Survive even with the popup open, so that case is tested here.
    if (mPhase == PHASE_PAUSED && !IsExitDialogUp() && !(mSurvive && mHelpPopup)) {
        DrawPaused(g);
        return;
    }
    const bool slingshot = !mStatisticsShown && !(mSurvive && mLevelEnded);
    FieldPainter(mField, mArt).DrawAll(g, slingshot);

    if (mLevelEnded) {
        // The counter serves directly as alpha: 0 leaves the picture invisible, 255 makes it
        // solid.
        g->SetColor(Kite::Color(255, 255, 255, mEndCounter));
        g->SetColorizeImages(true);
        if (mLevelWon)
            g->DrawImage(mArt.Get(ART_LEVELCOMPLETED), 101, 146);
        else
            g->DrawImage(mArt.Get(ART_GAMEOVER), 111, 184);
        // Left on, colorizing would tint the curtains below as well.
        g->SetColorizeImages(false);
    }
    if (mStatisticsShown) {
        Kite::Image* curtain = mArt.Get(ART_CURTAIN);
        // Each curtain is three copies side by side: with width 100 and x -300 they land at -300,
        // -200 and -100.
        const int w = curtain ? curtain->GetWidth() : 0;
        for (int i = 0; i < 3; ++i) {
            g->DrawImage(curtain, mLeftCurtainX + i * w, 0);
            g->DrawImage(curtain, mRightCurtainX + i * w, 0);
        }
    }
}

}  // namespace Garden
