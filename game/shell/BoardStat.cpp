/*
 * Shows the result of a finished level and waits for OK. The constructor copies every figure once,
 * so later changes in the field never reach the screen, and it enters a won level in the score
 * table straight away. The OK button sits in the widget manager beside the screen, not inside it,
 * so the screen has to add and remove it itself. A click on OK takes the screen out first and
 * writes the answer to the phase last.
 */
#include "game/shell/BoardStat.h"

#include "core/Color.h"
#include "game/boards/BoardHost.h"
#include "game/boards/LevelArt.h"
#include "game/boards/PlayBoard.h"
#include "game/play/ProfileRecord.h"
#include "game/play/SoundIds.h"
#include "game/shell/players/ScoreTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetManager.h"

#include <cstdio>

namespace Garden {

namespace {

const Kite::Color kYellow(255, 255, 0);
const Kite::Color kButtonText(248, 255, 68);
const int kOkButtonX = 260, kOkButtonY = 365;

// The decorative crows: where each starts, where it would fly, its kind and
// its picture, in the order of the crow rows.
struct StatCrow
{
    int x, y, targetX, targetY, kind;
    ArtImage picture;
};
// Row order matters: Draw uses one index for the picture, the animated crow, its pair of counts
// and its baseline.
const StatCrow kCrows[4] = {
    {317, 137, 340, 155, CROW_ORDINARY, ART_BIRD},
    {317, 170, 340, 185, CROW_WHITE, ART_BIRDWHITE},
    {317, 205, 340, 215, CROW_BLACK, ART_BIRDBLACK},
    {306, 252, 340, 245, CROW_KAMIKAZE, ART_BIRDKAMIKADZE},
};

// Same order as the fruit pairs at the start of mStats.
const ArtImage kFruits[4] = {ART_APPLEANIM, ART_PEARANIM, ART_PLUMANIM, ART_ORANGEANIM};
const int kFruitCell = 2;
const int kFruitX = 170;
const int kFruitY[4] = {155, 188, 223, 258};
const int kCountY[4] = {175, 210, 245, 280};  // the counts' baselines
const int kFruitRowX = 200, kCrowRowX = 400;

void DrawCount(Kite::Graphics* g, int done, int appeared, int x, int y)
{
    // Two ints of at most 11 characters, " of " and the terminator need 27 bytes, so 48 cannot
    // overflow.
    char text[48];
    std::snprintf(text, sizeof text, "%d of %d", done, appeared);
    g->DrawString(text, x, y);
}

}  // namespace

// The overload chosen fixes the story flag, which IsStory reports; the scoring below does not use
// it.
BoardStat::BoardStat(BoardStory& board, int* phase, ScoreTable& scores) : BoardStat(board, true, phase, scores)
{}

BoardStat::BoardStat(BoardSurvive& board, int* phase, ScoreTable& scores) : BoardStat(board, false, phase, scores)
{}

BoardStat::BoardStat(PlayBoard& board, bool story, int* phase, ScoreTable& scores)
    : mBoard(board), mStory(story), mPhase(phase)
{
    GameField& field = board.GetField();
    BoardHost* host = board.GetHost();
    // Without a host the record keeps its default-constructed values, and the total and the score
    // name come from those.
    ProfileRecord record;
    if (host != nullptr)
        host->GetRecord(record);
    mLevelMoney = field.GetMoney();
    mTotalMoney = record.money;
    for (int i = 0; i < 4; i++) {
        const StatCrow& c = kCrows[i];
        mCrows[i].Init(c.x, c.y, c.targetX, c.targetY, c.kind);
        // A held crow flaps where it starts, so the target only fills Init's arguments.
        mCrows[i].SetHeld(true);
    }
    field.GetStats(mStats);
    // The result the board fixed when the level ended: a Survive field runs on
    // through the fade, and new fruit may meet the goals after the run was lost.
    mLevelWon = board.IsLevelWon();
    // A lost level leaves the score table and its file untouched.
    if (!mLevelWon)
        return;
    ScoreEntry entry;
    entry.SetName(record.GetName());
    entry.money = mLevelMoney;
    entry.level = field.GetLevel();
    // The table follows the field's mode, whichever board made the screen.
    scores.Add(entry, !field.IsSurviveMode());
    // A save that fails is not handled here: GameApp::UpdateWidgets calls TellOfFailingSaves after
    // the widgets' update.
    scores.Save();
}

BoardStat::~BoardStat()
{
    // Covers a screen deleted while its button is still in the manager, which would otherwise keep
    // a pointer to a freed widget.
    if (mOkButton && mOkButton->mParent != nullptr)
        mOkButton->mParent->RemoveWidget(mOkButton.get());
}

void BoardStat::AddedToManager(Kite::WidgetManager* manager)
{
    Widget::AddedToManager(manager);
    // Made on the first add only; adding the screen again reuses the same button.
    if (!mOkButton) {
        LevelArt& art = mBoard.GetArt();
        mOkButton.reset(new Kite::ButtonWidget(ID_OK, this));
        Kite::Image* normal = art.Get(ART_STAT_BUTTON);
        mOkButton->mButtonImage = normal;
        mOkButton->mOverImage = art.Get(ART_STAT_BUTTON_OVER);
        // The button takes its size from the picture; without one it is 0 by 0.
        mOkButton->Resize(kOkButtonX, kOkButtonY, normal != nullptr ? normal->GetWidth() : 0,
                          normal != nullptr ? normal->GetHeight() : 0);
        if (Kite::Font* font = art.GetFont(FONT_MENU))
            mOkButton->SetFont(font);
        mOkButton->SetColor(0, kButtonText);
        mOkButton->SetColor(1, kButtonText);
        mOkButton->mLabel = "OK";
    }
    manager->AddWidget(mOkButton.get());
}

void BoardStat::RemovedFromManager(Kite::WidgetManager* manager)
{
    Widget::RemovedFromManager(manager);
    // Taken out but not deleted, because the click that closes the screen may still be running
    // inside this button.
    if (mOkButton)
        manager->RemoveWidget(mOkButton.get());
    // Needs a living board, so GameApp's destructor retires this screen before the boards.
    manager->SetFocus(&mBoard);
}

void BoardStat::Update()
{
    Widget::Update();
    BoardHost* host = mBoard.GetHost();
    // Having no host counts as having the focus.
    if (host != nullptr && !host->HasFocus())
        return;
    for (Crow& crow : mCrows)
        crow.Update(mUpdateCnt);
    MarkDirty();
}

void BoardStat::GotFocus()
{
    Widget::GotFocus();
    // GameApp::GotFocus does not resume the music itself while a play board is current.
    if (BoardHost* host = mBoard.GetHost())
        host->ResumeAllMusic();
}

void BoardStat::LostFocus()
{}

void BoardStat::ButtonClicked(int id)
{
    BoardHost* host = mBoard.GetHost();
    if (host != nullptr)
        host->PlaySample(SOUND_PANEL_CLICK);
    if (id != ID_OK)
        return;
    // The object outlives its removal: GameApp deletes it at the start of a later update, so the
    // members may still be used below.
    if (mParent != nullptr)
        mParent->RemoveWidget(this);
    if (mPhase != nullptr)
        *mPhase = kAnswerClosed;
}

void BoardStat::Draw(Kite::Graphics* g)
{
    LevelArt& art = mBoard.GetArt();
    g->SetColor(Kite::Color::Black);
    g->FillRect(0, 440, 640, 480);
    if (Kite::Image* curtain = art.Get(ART_CURTAIN)) {
        // The closed curtains the board's slide-in left.
        const int w = curtain->GetWidth();
        for (int k = 0; k < 4; k++)
            g->DrawImage(curtain, -188 + k * w, 0);
        // The right half starts at 320, the middle of the 640-wide screen, and is drawn over
        // whatever the left copies cover there.
        for (int k = 0; k < 3; k++)
            g->DrawImage(curtain, 320 + k * w, 0);
    }
    if (Kite::Image* panel = art.Get(ART_STAT_LOW))
        g->DrawImage(panel, 70, 55);
    Kite::Font* font = art.GetFont(FONT_MENU);
    if (font != nullptr) {
        g->SetFont(font);
        g->SetColor(kYellow);
        g->DrawString("STATISTIC", 250, 137);
        // Black stays set for both columns of counts; the money lines switch back to yellow.
        g->SetColor(Kite::Color::Black);
    }
    for (int i = 0; i < 4; i++)
        if (Kite::Image* fruit = art.Get(kFruits[i]))
            g->DrawImageFrame(fruit, kFruitX, kFruitY[i], kFruitCell);
    // Each kind has two neighbouring entries, done then appeared: plums, i = 2, read entries 4 and
    // 5 and stand at baseline 245.
    if (font != nullptr)
        for (int i = 0; i < 4; i++)
            DrawCount(g, mStats[2 * i], mStats[2 * i + 1], kFruitRowX, kCountY[i]);
    for (int i = 0; i < 4; i++)
        if (Kite::Image* bird = art.Get(kCrows[i].picture))
            g->DrawImageFrame(bird, mCrows[i].x, mCrows[i].y, mCrows[i].frame);
    // Without a font the pictures are still drawn and only the text is left out.
    if (font == nullptr)
        return;
    // The same pairs, counted from STAT_CROW_HIT: the white crow, i = 1, reads offsets 2 and 3.
    for (int i = 0; i < 4; i++)
        DrawCount(g, mStats[STAT_CROW_HIT + 2 * i], mStats[STAT_CROW_HIT + 2 * i + 1], kCrowRowX, kCountY[i]);
    g->SetColor(kYellow);
    char text[64];
    std::snprintf(text, sizeof text, "Level Money : %d", GetShownLevelMoney());
    g->DrawString(text, 210, 320);
    std::snprintf(text, sizeof text, "Total Money : %d", mTotalMoney);
    g->DrawString(text, 210, 350);
}

}  // namespace Garden
