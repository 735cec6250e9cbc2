// The score table screen over the main menu: the Story or the Survive table
// (one at a time, the best result first), a button that switches to the other
// table and "MENU", which takes the screen out of the manager and writes 1
// into the menu's pending action (the menu then deletes it). Both tables are
// sorted when the screen is made and the score file is saved when it is
// deleted, so the file always holds them sorted (ScoreTable::Save writes
// nothing when the file holds them so already, or when nothing was added
// since the file could not be read).
#pragma once

#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"

#include <memory>

namespace Kite {
class ButtonWidget;
}

namespace Garden {

class BoardMenu;
class ScoreTable;

class BoardScores : public Kite::Widget, public Kite::ButtonListener
{
public:
    enum {
        ID_MENU = 1,
        ID_SWITCH = 2
    };
    // What "MENU" writes into the answer integer.
    static const int kAnswerClose = 1;

    // owner lends pictures, font and sounds; scores is the application's
    // table pair; both outlive the screen. answer may be null.
    BoardScores(BoardMenu& owner, ScoreTable& scores, int* answer);
    // Saves the score file (see ScoreTable::Save: a failure stays in the
    // table for the application to tell), then takes the buttons out of the
    // manager.
    ~BoardScores() override;

    // Adds "MENU" at (115, 360) and the switch button at (420, 360), sized
    // like "images/button_1".
    void AddedToManager(Kite::WidgetManager* manager) override;
    void RemovedFromManager(Kite::WidgetManager* manager) override;
    // Redrawn every update while the application has the focus.
    void Update() override;
    void Draw(Kite::Graphics* g) override;
    void ButtonClicked(int id) override;

    bool IsShowingStory() const { return mShowingStory; }
    Kite::ButtonWidget* GetMenuButton() const { return mMenuButton.get(); }
    Kite::ButtonWidget* GetSwitchButton() const { return mSwitchButton.get(); }

private:
    std::unique_ptr<Kite::ButtonWidget> MakeButton(int id, int x, const char* label);

    BoardMenu& mOwner;
    ScoreTable& mScores;
    int* mAnswer;
    std::unique_ptr<Kite::ButtonWidget> mMenuButton;
    std::unique_ptr<Kite::ButtonWidget> mSwitchButton;
    bool mShowingStory = true;
};

}  // namespace Garden
