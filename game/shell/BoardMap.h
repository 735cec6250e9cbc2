// The garden map, between the menu and play: the six gardens on one picture,
// as the Story map (43 level points; buy the next garden there) or the Survive
// map (one point per garden, open once the garden is bought). The player picks
// the level or garden that PLAY starts; MENU goes back to the menu. The map
// works on its own copy of the player's record and hands it back when a garden
// is bought and when the player leaves. It draws with the menu board's pictures
// and font and opens its messages over the menu board.
#pragma once

#include "game/play/Effects.h"
#include "game/play/ProfileRecord.h"
#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"

#include <map>
#include <memory>

namespace Kite {
class ButtonWidget;
}

namespace Garden {

class BoardMenu;
class ScreenHost;

// Gardens by number as the map hovers them (0 none); garden index = number - 1.
enum MapGarden {
    MAP_NO_GARDEN = 0,
    MAP_GRANNY = 1,
    MAP_LAKE = 2,
    MAP_FOREST = 3,
    MAP_CASTLE = 4,
    MAP_MOUNTAIN = 5,
    MAP_CITY = 6
};

// Codes in the map's pending action (1..5: a garden message for garden index 1..5).
enum MapAction {
    MAP_ACTION_NONE = 0,
    MAP_ACTION_BUY = 100,           // the buy question's OK
    MAP_ACTION_MESSAGE_READ = 101,  // a message's OK
    MAP_ACTION_SWITCH_EASY = 330,   // the easy-mode question's OK
    MAP_ACTION_ASK_EASY = 333,      // the easy-mode question is open
    MAP_ACTION_DECLINED = 777       // a question's CANCEL
};

struct MapPoint
{
    enum {
        LOCKED = 0,
        OPEN = 1,
        SELECTED = 2
    };
    int x = 0, y = 0;  // the point picture's top-left corner
    int state = LOCKED;
};

class BoardMap : public Kite::Widget, public Kite::ButtonListener
{
public:
    enum {
        MENU_BUTTON_ID = 1,
        PLAY_BUTTON_ID = 2
    };

    // Takes a copy of the player's record; a Story map until Init says otherwise.
    BoardMap(ScreenHost& host, BoardMenu& menu);
    ~BoardMap() override;

    // Loading thread, before the map is shown: the animations, the points of
    // this form with their states from the record, and the garden message.
    void Init(bool storyMode);

    // Makes the MENU and PLAY buttons and may ask the easy-mode question.
    void AddedToManager(Kite::WidgetManager* manager) override;
    // Takes the buttons out of the manager too.
    void RemovedFromManager(Kite::WidgetManager* manager) override;
    // Animations and the pending action; nothing while the application has no focus.
    void Update() override;
    void Draw(Kite::Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUpButton(int x, int y, int button, int clickCount) override;
    void ButtonClicked(int id) override;

    // A click on a garden of the Story map; true when it handled the click.
    bool CheckBuyGarden();
    // A click on a garden of the Survive map; true when it handled the click.
    bool CheckGardenLock();
    void SelectStoryLevel(int x, int y);
    void SelectSurviveGarden(int x, int y);
    // Moves the selection to the highest reached Story point.
    void KeepSelection();
    void UpdateLastOpenPoint();

    // The garden under a point of the screen (MapGarden), 0 for none.
    static int GardenAt(int x, int y);
    // The point lies on the easy-mode button.
    static bool OnEasyButton(int x, int y);

    LoopAnim mShipAnim;
    LoopAnim mShip2Anim;
    LoopAnim mOctopusAnim;
    int mPendingAction = MAP_ACTION_NONE;
    int mLastOpenPoint = 0;  // points above it are not drawn
    int mHoveredGarden = MAP_NO_GARDEN;
    bool mEasyButtonHover = false;
    std::unique_ptr<Kite::ButtonWidget> mMenuButton;
    std::unique_ptr<Kite::ButtonWidget> mPlayButton;
    std::map<int, MapPoint> mPoints;  // by point index
    ProfileRecord mRecord;            // the map's copy of the player's record
    bool mStoryMap = true;

private:
    void ActOnPendingAction();
    void Buy();
    void SetStoryPointStates();
    void ShowMessage(const std::string& header, const std::string& text, int height);
    void AskQuestion(const std::string& header, const std::string& text);
    std::unique_ptr<Kite::ButtonWidget> MakeButton(int id, int x, const char* label);
    int Reached() const { return mStoryMap ? mRecord.storyReached : mRecord.surviveReached; }
    void DrawGardenLabel(Kite::Graphics* g);

    ScreenHost& mHost;
    BoardMenu& mMenu;
};

}  // namespace Garden
