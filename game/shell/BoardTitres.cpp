/*
 * Runs the opening page, the ending page and the credits roll as states of one widget. PLAY asks
 * the host for the map and leaves the state alone, while a click on the ending page starts the
 * roll, which Update moves until it asks for the menu. The index of the credits picture lives in
 * the menu board, not here.
 */
#include "game/shell/BoardTitres.h"

#include "game/shell/BoardMenu.h"
#include "game/shell/ScreenHost.h"
#include "graphics/Graphics.h"
#include "graphics/ImageFont.h"

namespace Garden {

namespace {

const int kPlayLeft = 450, kPlayRight = 576, kPlayTop = 415, kPlayBottom = 475;  // ends included
const int kPlayX = 468, kPlayY = 423;
const int kClosingX = 130;

}  // namespace

BoardTitres::BoardTitres(ScreenHost& host, BoardMenu& menu) : mHost(host), mMenu(menu)
{
    mMenu.mCreditsPicture = 0;
}

void BoardTitres::Start(bool fromMenu)
{
    mPlayHover = false;
    mPlayClicked = false;
    // The opening state is never set here; it comes from the member's initial value, so Start
    // expects a fresh board.
    if (!fromMenu)
        mState = STATE_ENDING;
}

bool BoardTitres::InPlayBox(int x, int y)
{
    return x >= kPlayLeft && x <= kPlayRight && y >= kPlayTop && y <= kPlayBottom;
}

void BoardTitres::Update()
{
    if (!mHost.HasFocus())
        return;
    Widget::Update();
    MarkDirty();
    if (mState != STATE_ROLL)
        return;
    // This counter belongs to the application, not the roll, so the first step and the first
    // picture change can come early.
    const int count = mHost.GetUpdateCount();
    if (count % 10 == 0)
        mRollOffset--;
    if (count % 1000 == 0 && mMenu.mCreditsPicture <= kLastCreditsPicture - 1)
        mMenu.mCreditsPicture++;
    // With the header's figures this holds at offset -670: 870 steps down from 200, or about 8700
    // updates.
    if (mRollOffset + kCreditsClosingDy <= -20) {
        // Leaving STATE_ROLL makes later updates return early, so the menu is asked for once.
        mState = STATE_FINISHED;
        mHost.BeginScreenTransition(Screens::OpeningPage, Screens::Menu);
    }
}

void BoardTitres::Draw(Kite::Graphics* g)
{
    switch (mState) {
    case STATE_OPENING:
        DrawPicture(g, mMenu.GetPicture(PIC_START), 0, 0);
        if (mPlayHover)
            DrawPicture(g, mMenu.GetPicture(PIC_PLAY), kPlayX, kPlayY);
        break;
    case STATE_ENDING:
        DrawPicture(g, mMenu.GetPicture(PIC_END), 0, 0);
        break;
    case STATE_ROLL: {
        DrawPicture(g, mMenu.GetPicture(PIC_BLACK), 0, 0);
        BoardMenu::DrawCreditsRoll(g, mMenu.GetMenuFont(), mRollOffset, kClosingX, "THE END");
        DrawPicture(g, mMenu.GetPicture(PIC_PAINT_TABLE), 335, 17);
        // An index outside the credits pictures falls back to the first, which keeps the cast
        // below in range.
        const int shown =
            mMenu.mCreditsPicture >= 0 && mMenu.mCreditsPicture <= kLastCreditsPicture ? mMenu.mCreditsPicture : 0;
        DrawPicture(g, mMenu.GetPicture(static_cast<MenuPicture>(PIC_CREDITS1 + shown)), 370, 60);
        break;
    }
    default:
        break;
    }
}

void BoardTitres::MouseMove(int x, int y)
{
    if (mState == STATE_OPENING)
        mPlayHover = InPlayBox(x, y);
}

void BoardTitres::MouseDown(int x, int y, int clickCount)
{
    Widget::MouseDown(x, y, clickCount);
    if (mState == STATE_OPENING)
        mPlayHover = InPlayBox(x, y);
}

void BoardTitres::MouseUpButton(int x, int y, int, int)
{
    if (mState == STATE_OPENING) {
        mPlayHover = InPlayBox(x, y);
        // Only the release position counts. The state stays STATE_OPENING after a click, so
        // mPlayClicked is what stops a second transition.
        if (!mPlayHover || mPlayClicked)
            return;
        mPlayClicked = true;
        mHost.PlaySample(Sounds::Click);
        mHost.BeginScreenTransition(Screens::OpeningPage, Screens::MapFromMenu);
    } else if (mState == STATE_ENDING) {
        mHost.PlaySample(Sounds::Click);
        mState = STATE_ROLL;
    }
}

}  // namespace Garden
