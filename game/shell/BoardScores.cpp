/*
 * Shows the saved results of one game mode at a time and lets the player switch modes or go back.
 * Both tables are sorted up front, so Draw simply reads rows from the one that mShowingStory
 * selects, and switching only flips that flag and the button's label. The two buttons are owned
 * here but listed in the manager beside the screen, not inside it, so they have to be added and
 * removed along with it. Leaving happens in two steps: the click detaches the screen and writes
 * the answer, and the owner deletes the screen later.
 */
#include "game/shell/BoardScores.h"

#include "core/Color.h"
#include "game/play/SoundIds.h"
#include "game/shell/BoardMenu.h"
#include "game/shell/players/ScoreTable.h"
#include "game/shell/ScreenHost.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ImageFont.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetManager.h"

#include <cstdio>

namespace Garden {

// The screen's text colour and the places of its parts, in screen pixels.
namespace ScoresPage {
const Kite::Color kText(248, 255, 68);
const int kButtonsY = 360;
const int kMenuX = 115, kSwitchX = 420;
const int kHeadingX = 210, kHeadingY = 110;
const int kRowY = 160, kRowStep = 40;
const int kNameX = 120, kLevelX = 270, kMoneyX = 380;
// Rows whose baseline lies in the 480-pixel window show; the score table
// keeps one entry more than that.
const int kWindowHeight = 480;
// With these numbers the sum is (480 - 160) / 40 + 2 = 10. Rows 0 to 8 have baselines from 160 to
// 480, which makes nine on the screen, and the tenth would be at 520. Changing the row place or
// step therefore means changing kKeptEntries too.
static_assert(ScoreTable::kKeptEntries == (kWindowHeight - kRowY) / kRowStep + 2,
              "the score table keeps the rows the screen shows and one more");
}  // namespace ScoresPage

BoardScores::BoardScores(BoardMenu& owner, ScoreTable& scores, int* answer)
    : mOwner(owner), mScores(scores), mAnswer(answer)
{
    mScores.Sort(true);
    mScores.Sort(false);
}

BoardScores::~BoardScores()
{
    mScores.Save();
    // Buttons that are still attached must leave their parent before the unique_ptrs delete them.
    // After a normal close RemovedFromManager has already taken them out.
    for (Kite::ButtonWidget* button : {mMenuButton.get(), mSwitchButton.get()})
        if (button != nullptr && button->mParent != nullptr)
            button->mParent->RemoveWidget(button);
}

std::unique_ptr<Kite::ButtonWidget> BoardScores::MakeButton(int id, int x, const char* label)
{
    std::unique_ptr<Kite::ButtonWidget> button(new Kite::ButtonWidget(id, this));
    Kite::Image* normal = mOwner.GetPicture(PIC_BUTTON);
    button->mButtonImage = normal;
    button->mOverImage = mOwner.GetPicture(PIC_BUTTON_OVER);
    // Without the button picture the size falls back to 100 by 30, so the button can still be
    // clicked.
    button->Resize(x, ScoresPage::kButtonsY, normal != nullptr ? normal->GetWidth() : 100,
                   normal != nullptr ? normal->GetHeight() : 30);
    if (Kite::Font* font = mOwner.GetMenuFont())
        button->SetFont(font);
    button->mLabel = label;
    button->SetColor(0, ScoresPage::kText);
    button->SetColor(1, ScoresPage::kText);
    return button;
}

void BoardScores::AddedToManager(Kite::WidgetManager* manager)
{
    Widget::AddedToManager(manager);
    // The buttons are made once and reused if the screen is added again, so the switch button
    // keeps the label that ButtonClicked last gave it.
    if (!mMenuButton)
        mMenuButton = MakeButton(ID_MENU, ScoresPage::kMenuX, "MENU");
    if (!mSwitchButton)
        mSwitchButton = MakeButton(ID_SWITCH, ScoresPage::kSwitchX, mShowingStory ? "SURVIVE" : "STORY");
    manager->AddWidget(mMenuButton.get());
    manager->AddWidget(mSwitchButton.get());
}

void BoardScores::RemovedFromManager(Kite::WidgetManager* manager)
{
    Widget::RemovedFromManager(manager);
    manager->RemoveWidget(mMenuButton.get());
    manager->RemoveWidget(mSwitchButton.get());
}

void BoardScores::Update()
{
    Widget::Update();
    if (mOwner.GetHost().HasFocus())
        MarkDirty();
}

void BoardScores::Draw(Kite::Graphics* g)
{
    if (Kite::Image* background = mOwner.GetPicture(PIC_SCORES_BACKGROUND))
        g->DrawImage(background, 0, 0);
    Kite::Font* font = mOwner.GetMenuFont();
    // Without a font there is no text to draw, so only the background shows.
    if (font == nullptr)
        return;
    g->SetFont(font);
    g->SetColor(ScoresPage::kText);
    g->DrawString(mShowingStory ? "SCORES : Story Mode" : "SCORES : Survive Mode", ScoresPage::kHeadingX,
                  ScoresPage::kHeadingY);
    const int count = mScores.GetCount(mShowingStory);
    for (int i = 0; i < count; i++) {
        ScoreEntry entry;
        // The row's y comes from i, so an entry that cannot be read leaves a gap and the rows
        // below keep their places.
        if (!mScores.GetEntry(i, entry, mShowingStory))
            continue;
        const int y = ScoresPage::kRowY + ScoresPage::kRowStep * i;
        char text[64];
        g->DrawString(entry.GetName(), ScoresPage::kNameX, y);
        std::snprintf(text, sizeof text, "Level : %d", static_cast<int>(entry.level));
        g->DrawString(text, ScoresPage::kLevelX, y);
        std::snprintf(text, sizeof text, "Money : %d", static_cast<int>(entry.money));
        g->DrawString(text, ScoresPage::kMoneyX, y);
    }
}

void BoardScores::ButtonClicked(int id)
{
    mOwner.GetHost().PlaySample(SOUND_PANEL_CLICK);
    if (id == ID_MENU) {
        // Removal also takes out both buttons through RemovedFromManager, but deletes nothing, so
        // the members are still valid for the answer below. That answer, 1, has to stay equal to
        // MENU_ACTION_CLOSE_SCORES, on which the menu deletes the screen.
        if (mParent != nullptr)
            mParent->RemoveWidget(this);
        if (mAnswer != nullptr)
            *mAnswer = kAnswerClose;
    } else if (id == ID_SWITCH) {
        // The label names the table that the next click would show, so it is the opposite of the
        // heading.
        mShowingStory = !mShowingStory;
        if (mSwitchButton)
            mSwitchButton->mLabel = mShowingStory ? "SURVIVE" : "STORY";
        MarkDirty();
    }
}

}  // namespace Garden
