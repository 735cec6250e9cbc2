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

// The Exit sign's hit rectangle on the menu, both ends included. A name entry
// that cannot be cancelled answers to it too, as a way out of the game.
struct SignArea
{
    int left, top, right, bottom;
};
const SignArea kExitSign = {530, 406, 612, 451};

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
    int x;             // left end of the text
    int dy;            // below the scroll offset
    int r, g, b;       // the line's colour
    const char* text;  // the line
};
// The ten lines in drawing order (kCreditsClosingDy's line comes after them).
extern const CreditsLine kCreditsRoll[10];
const int kCreditsClosingDy = 650;  // the closing line's dy, in green (0, 255, 0)
// The credits pictures beside the roll: PIC_CREDITS1 + 0..6, one more each 1000 updates.
const int kLastCreditsPicture = 6;

// Contents: life and loading | widget overrides | what the screens over the menu draw
// with | fields | private steps. Everything runs on the main thread except LoadImages.
class BoardMenu : public Kite::Widget
{
public:
    // An empty menu (no pictures until LoadImages) answering to host, with the two sky
    // copies side by side at y 30.
    explicit BoardMenu(ScreenHost& host);
    // Takes the score table out of the manager and deletes it when it is open (it draws
    // with this board's pictures), then the pictures and fonts go with mArt.
    ~BoardMenu() override;

    // Loading thread, before the board is shown: parks the sun and loads the
    // shared pictures, the fonts and the game's sounds (MenuArt::Load). False
    // after a failure, which was reported through the host.
    bool LoadImages();

    // Makes sure there is a player once the pictures are there: when loading the player
    // list leaves nobody listed (a first start, or a missing, damaged or unreadable list
    // with no player file to recover), adds "Player" and saves the record and the list.
    // Clears mBusy.
    // Nothing beyond the base before LoadImages has made the menu font.
    void AddedToManager(Kite::WidgetManager* manager) override;
    // Sun, sky and the pending action, then marks the board dirty. Only the widget's own
    // count moves while the application has no focus; the update that quits ends
    // without the mark.
    void Update() override;
    // The menu (background, sun, sky, menu picture, the player's name while no action
    // is pending, the six buttons and the highlight of the hovered or pressed item), or
    // the credits scroll while it runs.
    void Draw(Kite::Graphics* g) override;
    // Hover (HandleMouse phase 0); a drag counts as a move.
    void MouseMove(int x, int y) override;
    void MouseDrag(int x, int y) override;
    // The pointer went to another widget or out of the window: no sign is lit any more,
    // unless an item is under way (mBusy), whose sign stays lit under its popup.
    void MouseLeave() override;
    // Press (phase 1); any mouse button.
    void MouseDown(int x, int y, int clickCount) override;
    // Release (phase 2), which activates the item under the pointer; during the credits
    // scroll a click stops it instead.
    void MouseUp(int x, int y, int clickCount) override;

    // The menu's hit testing: phase 0 move, 1 press, 2 release (board coordinates).
    // Nothing while mBusy. A release on the player's name opens the user manager; on an
    // item it sets mBusy, plays the click and acts: Story and Survive ask for the map
    // (Story with a new player: the opening page), Options, Scores and Exit open their
    // popups, Credits starts the scroll. Elsewhere only the hover and press state is
    // cleared.
    void HandleMouse(int x, int y, int phase);

    // ---- What the screens and dialogs over the menu draw with ----
    // The picture, or null before LoadImages (or after a failed one).
    Kite::Image* GetPicture(MenuPicture picture) const { return mArt.Get(picture); }
    // The menu font, or null before LoadImages.
    Kite::ImageFont* GetMenuFont() const { return mArt.GetMenuFont(); }
    // The whole set of pictures and fonts.
    const MenuArt& GetArt() const { return mArt; }
    // The shell the menu answers to.
    ScreenHost& GetHost() const { return mHost; }
    // Where popups given the menu write their answers.
    int* GetPendingActionTarget() { return &mPendingAction; }

    // Draws the credits roll at the scroll offset with the closing line.
    static void DrawCreditsRoll(Kite::Graphics* g, Kite::Font* font, int offset, int closingX, const char* closingText);

    // ---- Fields ----
    MenuArt mArt;  // the shared pictures and the menu font (owned)
    // Index 0..kLastCreditsPicture of the credits picture shown beside the
    // credits; the credits screen shares it.
    int mCreditsPicture = 0;
    int mPendingAction = MENU_ACTION_NONE;           // MenuAction, written by the popups; acted on in Update
    bool mBusy = false;                              // an item's popup or action is under way: mouse input is ignored
    int mHoverItem = ITEM_NONE;                      // the item under the pointer
    int mPressedItem = ITEM_NONE;                    // the item held down
    std::unique_ptr<Kite::Widget> mScoreTablePopup;  // the open score table, or null
    bool mProfileHover = false;                      // the pointer is over the player's name
    bool mProfilePressed = false;                    // the button is held down over it
    DriftingSprite mSun;                             // parked top right; only its frame moves
    // One copy of the sky strip: its place, and the updates per one-pixel step left.
    struct SkyCopy
    {
        int x, y, period;
    };
    // Two copies 640 pixels apart, each jumping to x 640 once it reaches -640.
    SkyCopy mSkyA = {0, 30, 12};
    SkyCopy mSkyB = {640, 30, 12};
    // The credits scroll: its offset and its own update count (the
    // application's update count is left alone).
    int mCreditsOffset = 0;
    int mCreditsTick = 0;
    // Where the pointer was last seen over the board (board coordinates; -1, -1 before).
    // Every pointer handler notes it, also while mBusy freezes the signs, so that they
    // catch up with the pointer once the menu takes clicks again (FollowPointer).
    int mPointerX = -1;
    int mPointerY = -1;

private:
    void OpenUserManager();
    // A new score table from the host, full screen with the focus; when the host has
    // none (or the menu is in no manager), the menu takes clicks again at once.
    void OpenScoreTable();
    void CloseScoreTable();
    void Activate(int item);
    // One update of the scroll: a pixel every 10, a new picture every 1000 (up to the
    // seventh); ends at offset -670.
    void CreditsStep();
    // No pending action; the menu takes clicks again and its signs follow the pointer
    // (FollowPointer).
    void ClearPending();
    // The lit sign becomes the one under the pointer: the item at the last noted place
    // while the pointer is over the board (the manager's over flag), else none.
    void FollowPointer();
    void NotePointer(int x, int y)
    {
        mPointerX = x;
        mPointerY = y;
    }
    void DrawCredits(Kite::Graphics* g);
    void DrawMenu(Kite::Graphics* g);

    ScreenHost& mHost;  // the shell; outlives the board
};

}  // namespace Garden
