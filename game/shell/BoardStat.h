// The level statistics screen a play board puts up once its level has ended
// and its curtains have closed: fruits picked and crows hit of each kind out
// of those that appeared, the level's money (0 when the level was lost) and
// the player's total money, over the closed curtains. Won or lost is the
// result the board fixed when the level ended. A won level adds one
// entry to the Story or the Survive score table (the field's mode decides)
// and saves the score file. Its "OK" button takes the screen out of the
// manager, gives the focus back to the board and writes 100 into the board's
// phase. The screen never deletes itself: its opener does, once it is out.
//
// Everything runs on the main thread. The board, its art and its host
// outlive the screen.
#pragma once

#include "game/play/Creatures.h"
#include "game/play/GameField.h"
#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"

#include <memory>

namespace Kite {
class ButtonWidget;
}

namespace Garden {

class BoardStory;
class BoardSurvive;
class PlayBoard;
class ScoreTable;

class BoardStat : public Kite::Widget, public Kite::ButtonListener
{
public:
    // The OK button's id and what it writes into the board's phase.
    static constexpr int ID_OK = 1;
    static constexpr int kAnswerClosed = 100;

    // Copies the field's statistics, the level money, the player's money and
    // the board's result; on a level the board has won adds the score entry
    // to scores and saves them. phase may be null.
    BoardStat(BoardStory& board, int* phase, ScoreTable& scores);
    BoardStat(BoardSurvive& board, int* phase, ScoreTable& scores);
    // Takes the OK button out of its manager and deletes it.
    ~BoardStat() override;

    // Adds the OK button at (260, 365) as a top-level widget.
    void AddedToManager(Kite::WidgetManager* manager) override;
    // Takes the OK button out and gives the focus back to the board.
    void RemovedFromManager(Kite::WidgetManager* manager) override;
    // The crows flap and the screen is redrawn only while the application
    // has the focus.
    void Update() override;
    void Draw(Kite::Graphics* g) override;
    // Resumes the paused music.
    void GotFocus() override;
    // Keeps the screen as it is.
    void LostFocus() override;
    // Any id clicks; the OK button's closes the screen.
    void ButtonClicked(int id) override;

    bool IsStory() const { return mStory; }
    int GetStat(int index) const { return mStats[index]; }
    int GetLevelMoney() const { return mLevelMoney; }
    // Whether the board had the level won when it ended (taken at construction).
    bool IsLevelWon() const { return mLevelWon; }
    // The "Level Money" line: the level's money when won, else 0.
    int GetShownLevelMoney() const { return mLevelWon ? mLevelMoney : 0; }
    int GetTotalMoney() const { return mTotalMoney; }
    const Crow& GetCrow(int index) const { return mCrows[index]; }
    Kite::ButtonWidget* GetOkButton() const { return mOkButton.get(); }

private:
    BoardStat(PlayBoard& board, bool story, int* phase, ScoreTable& scores);

    PlayBoard& mBoard;
    bool mStory;
    int* mPhase;
    std::unique_ptr<Kite::ButtonWidget> mOkButton;
    // Ordinary, white, black and kamikaze, flapping in place.
    Crow mCrows[4];
    int mStats[STAT_COUNT] = {};
    int mLevelMoney = 0;
    int mTotalMoney = 0;
    bool mLevelWon = false;
};

}  // namespace Garden
