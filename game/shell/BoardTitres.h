// The pages that frame the Story: the opening page before a new player's
// first garden map (its PLAY box opens the map), and after the last Story
// level the ending page, whose click starts the credits roll ending in
// "THE END"; when the roll is over the menu comes back. Draws with the menu
// board's pictures and font.
#pragma once

#include "widgets/Widget.h"

namespace Garden {

class BoardMenu;
class ScreenHost;

class BoardTitres : public Kite::Widget
{
public:
    enum {
        STATE_OPENING = 0,
        STATE_ENDING = 1,
        STATE_ROLL = 2,
        STATE_FINISHED = 5
    };
    // The roll's offset at the start: its first line stands at y 210.
    static const int kRollStart = 200;
    // The menu is asked for when the offset reaches this ("THE END" at y -20).
    static const int kRollEnd = -670;

    // The opening page; the roll offset at its start and the menu's credits
    // picture back to the first. host and menu outlive the board.
    BoardTitres(ScreenHost& host, BoardMenu& menu);

    // Loading thread, before the board is shown: the opening page when
    // fromMenu, else the ending page.
    void Start(bool fromMenu);

    // Nothing while the application has no focus. The roll moves up one pixel
    // every 10 application updates and changes the picture every 1000 (up to
    // the seventh); at its end the menu is asked for.
    void Update() override;
    void Draw(Kite::Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    // Any button: PLAY on the opening page (once), the roll on the ending page.
    void MouseUpButton(int x, int y, int button, int clickCount) override;

    int GetState() const { return mState; }
    int GetRollOffset() const { return mRollOffset; }
    bool IsPlayHovered() const { return mPlayHover; }

private:
    static bool InPlayBox(int x, int y);

    ScreenHost& mHost;
    BoardMenu& mMenu;
    int mState = STATE_OPENING;
    bool mPlayHover = false;
    bool mPlayClicked = false;
    int mRollOffset = kRollStart;
};

}  // namespace Garden
