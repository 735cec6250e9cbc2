// The main menu: the menu picture under a scrolling sky and a resting sun, the
// current player's name (a click opens the user manager) and six items: Story,
// Survive, Options, Credits, Scores and Exit. Credits scrolls the credits over
// the menu. The board owns the game's shared interface pictures and the menu
// font (MenuArt), which the map, the credits, the score table and the dialogs
// shown over it draw with, so it outlives all of them.
#pragma once

#include "game/play/Effects.h"
#include "game/shell/MenuArt.h"
#include "widgets/Widget.h"

#include <memory>

namespace Kite {
class Font;
class ImageFont;
}  // namespace Kite

namespace Garden {

class ScreenHost;

// Menu items; the numbers are the item ids.
enum MenuItem {
    ITEM_NONE = 0,
    ITEM_EXIT = 2,
    ITEM_STORY = 3,
    ITEM_SURVIVE = 4,
    ITEM_OPTIONS = 5,
    ITEM_CREDITS = 6,
    ITEM_SCORES = 7
};

// Codes in the menu's pending action, written by its popups (and by the
// Credits item for the scroll) and acted on in Update.
enum MenuAction {
    MENU_ACTION_NONE = 0,
    MENU_ACTION_CLOSE_SCORES = 1,    // the score table wants to close
    MENU_ACTION_DONE = 2,            // a popup closed
    MENU_ACTION_CREDITS = 66,        // the credits scroll runs
    MENU_ACTION_QUIT = 100,          // the exit question's OK
    MENU_ACTION_USER_MANAGER = 101,  // show the user manager again
    MENU_ACTION_DECLINED = 777       // the options closed, or a question's CANCEL
};

// The credits roll: its lines, drawn by the menu's scroll and by the credits
// screen, each at (x, offset + dy) in the menu font.
struct CreditsLine
{
    int x;
    int dy;
    int r, g, b;
    const char* text;
};
extern const CreditsLine kCreditsRoll[10];
const int kCreditsClosingDy = 650;  // the closing line's dy, in green (0, 255, 0)

class BoardMenu : public Kite::Widget
{
public:
    explicit BoardMenu(ScreenHost& host);
    // Deletes the pictures and fonts, then takes the score table out of the
    // manager and deletes it when it is open.
    ~BoardMenu() override;

    // Loading thread, before the board is shown: parks the sun and loads the
    // shared pictures, the fonts and the game's sounds (MenuArt::Load). False
    // after a failure, which was reported through the host.
    bool LoadImages();

    // Makes sure there is a player once the pictures are there.
    void AddedToManager(Kite::WidgetManager* manager) override;
    // Sun, sky, and the pending action; nothing while the application has no focus.
    void Update() override;
    void Draw(Kite::Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;

    // The menu's hit testing: phase 0 move, 1 press, 2 release (board coordinates).
    void HandleMouse(int x, int y, int phase);

    // ---- What the screens and dialogs over the menu draw with ----
    Kite::Image* GetPicture(MenuPicture picture) const { return mArt.Get(picture); }
    Kite::ImageFont* GetMenuFont() const { return mArt.GetMenuFont(); }
    const MenuArt& GetArt() const { return mArt; }
    ScreenHost& GetHost() const { return mHost; }
    // Where popups given the menu write their answers.
    int* GetPendingActionTarget() { return &mPendingAction; }

    // Draws the credits roll at the scroll offset with the closing line.
    static void DrawCreditsRoll(Kite::Graphics* g, Kite::Font* font, int offset, int closingX, const char* closingText);

    MenuArt mArt;
    // Index 0..6 of the credits picture shown beside the credits; the credits
    // screen shares it.
    int mCreditsPicture = 0;
    int mPendingAction = MENU_ACTION_NONE;
    bool mBusy = false;  // an item's popup or action is under way: mouse input is ignored
    int mHoverItem = ITEM_NONE;
    int mPressedItem = ITEM_NONE;
    std::unique_ptr<Kite::Widget> mScoreTablePopup;  // the open score table, or null
    bool mProfileHover = false;
    bool mProfilePressed = false;
    DriftingSprite mSun;
    struct SkyCopy
    {
        int x, y, period;
    };
    SkyCopy mSkyA = {0, 30, 12};
    SkyCopy mSkyB = {640, 30, 12};
    // The credits scroll: its offset and its own update count (the
    // application's update count is left alone).
    int mCreditsOffset = 0;
    int mCreditsTick = 0;

private:
    void OpenUserManager();
    void OpenScoreTable();
    void CloseScoreTable();
    void Activate(int item);
    void CreditsStep();
    void ClearPending();
    void DrawCredits(Kite::Graphics* g);
    void DrawMenu(Kite::Graphics* g);

    ScreenHost& mHost;
};

}  // namespace Garden
