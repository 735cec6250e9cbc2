/*
 * Handles the main menu's mouse input, its popups and its work per update. The mouse handlers note
 * the pointer and go through HandleMouse, which finds the sign under it and, on a release over an
 * item, sets mBusy and calls Activate. Popups are handed the address of mPendingAction, and Update
 * acts on the code found there, so their answers are carried out later and not inside their own
 * click handlers. ClearPending is the common way back to a menu that takes clicks. The score table
 * is owned here while the manager only lists it, so it has to leave the manager before it is
 * deleted.
 */
#include "game/shell/BoardMenu.h"

#include "game/play/ProfileRecord.h"
#include "game/shell/ScreenHost.h"
#include "widgets/WidgetManager.h"

namespace Garden {

namespace {

// Hit rectangles of the items, both ends included.
struct ItemArea
{
    int item;
    int left, top, right, bottom;
};

// The column of five items, tried top to bottom.
const ItemArea kColumn[] = {
    {ITEM_STORY, 249, 156, 358, 203},   {ITEM_SURVIVE, 249, 214, 358, 259}, {ITEM_OPTIONS, 249, 270, 358, 306},
    {ITEM_CREDITS, 249, 315, 358, 355}, {ITEM_SCORES, 249, 361, 358, 400},
};
const ItemArea kExitArea = {ITEM_EXIT, kExitSign.left, kExitSign.top, kExitSign.right, kExitSign.bottom};
// These bounds must span the left and right edges of the kColumn rows. HandleMouse tests them
// first, so any part of a row outside them could not be hit.
const int kColumnLeft = 249, kColumnRight = 358;

bool Inside(const ItemArea& a, int x, int y)
{
    return x >= a.left && x <= a.right && y >= a.top && y <= a.bottom;
}

// The player's name and icon, top left.
bool InNameArea(int x, int y)
{
    return x >= 0 && x <= 222 && y >= 1 && y <= 78;
}

const int kCreditsStartOffset = 200;
const int kCreditsEndOffset = -670;  // offset + 650 <= -20

}  // namespace

BoardMenu::BoardMenu(ScreenHost& host) : mHost(host)
{}

BoardMenu::~BoardMenu()
{
    // The score table draws with this board's pictures: it goes first.
    CloseScoreTable();
}

void BoardMenu::AddedToManager(Kite::WidgetManager* manager)
{
    Widget::AddedToManager(manager);
    if (GetMenuFont() == nullptr)
        return;
    // AddPlayer runs only when LoadPlayerList returns false, and the two saves only when a player
    // really was added, so a list that loaded is not rewritten here.
    if (!mHost.LoadPlayerList() && mHost.AddPlayer("Player") == ProfileManager::AddResult::Added) {
        mHost.SaveCurrentRecord();
        mHost.SavePlayerList();
    }
    // Story and Survive start a transition with mBusy set and no popup to answer. The flag is
    // cleared here, when the board is next added to a manager.
    mBusy = false;
}

void BoardMenu::HandleMouse(int x, int y, int phase)
{
    if (mBusy)
        return;
    // Clearing first means a miss leaves nothing lit. mProfilePressed may keep an old value, which
    // does no harm: DrawMenu reads it only with mProfileHover set, and the name branch below sets
    // both together.
    mProfileHover = false;
    mHoverItem = ITEM_NONE;
    mPressedItem = ITEM_NONE;

    if (InNameArea(x, y)) {
        mProfileHover = phase != 2;
        mProfilePressed = phase == 1;
        if (phase == 2) {
            mHost.PlaySample(Sounds::Click);
            OpenUserManager();
        }
        return;
    }

    int item = ITEM_NONE;
    // The Exit sign starts at x 530, beyond the column's right edge at 358, so one point cannot
    // match both. The rows have gaps: (300, 208) lies between Story, ending at 203, and Survive,
    // starting at 214, and hits nothing.
    if (x >= kColumnLeft && x <= kColumnRight) {
        for (const ItemArea& area : kColumn)
            if (Inside(area, x, y)) {
                item = area.item;
                break;
            }
    } else if (Inside(kExitArea, x, y)) {
        item = ITEM_EXIT;
    }
    if (item == ITEM_NONE)
        return;

    mHoverItem = item;
    // A drag arrives as phase 0, so moving with the button held drops the pressed look while the
    // item stays lit.
    mPressedItem = phase == 1 ? item : ITEM_NONE;
    if (phase == 2) {
        // Set before Activate, which may clear it again: when there is no score table to show,
        // OpenScoreTable calls ClearPending. Setting it afterwards would leave the menu frozen.
        mBusy = true;
        mHost.PlaySample(Sounds::Click);
        Activate(item);
    }
}

void BoardMenu::Activate(int item)
{
    switch (item) {
    case ITEM_STORY: {
        mHost.SetMapMode(MapModes::Story);
        ProfileRecord record;
        mHost.GetRecord(record);
        mHost.BeginScreenTransition(Screens::Menu,
                                    record.storyReached == 0 ? Screens::OpeningPage : Screens::MapFromMenu);
        break;
    }
    case ITEM_SURVIVE:
        mHost.SetMapMode(MapModes::Survive);
        mHost.BeginScreenTransition(Screens::Menu, Screens::MapFromMenu);
        break;
    case ITEM_OPTIONS:
        mHost.OpenOptions(*this);
        break;
    case ITEM_CREDITS:
        // All three start afresh, so a scroll that was cut short by a click does not resume where
        // it stopped.
        mCreditsOffset = kCreditsStartOffset;
        mCreditsPicture = 0;
        mCreditsTick = 0;
        mPendingAction = MENU_ACTION_CREDITS;
        break;
    case ITEM_SCORES:
        OpenScoreTable();
        break;
    case ITEM_EXIT:
        mHost.AskQuestion(*this, "EXIT", "Are You sure ?", &mPendingAction);
        break;
    }
}

void BoardMenu::OpenUserManager()
{
    mHost.OpenUserManager(*this);
}

void BoardMenu::OpenScoreTable()
{
    // An earlier table must leave its parent first, since the reset below would delete a widget
    // that is still listed there.
    CloseScoreTable();
    mScoreTablePopup.reset(mHost.CreateScoreTable(*this, &mPendingAction));
    if (!mScoreTablePopup || mWidgetManager == nullptr) {
        // Nothing to show: the menu takes clicks again at once.
        mScoreTablePopup.reset();
        ClearPending();
        return;
    }
    mScoreTablePopup->Resize(0, 0, 640, 480);
    mWidgetManager->AddWidget(mScoreTablePopup.get());
    mWidgetManager->SetFocus(mScoreTablePopup.get());
}

void BoardMenu::CloseScoreTable()
{
    if (!mScoreTablePopup)
        return;
    // The parent may already be null, because the table's MENU button takes the screen out of the
    // manager before it writes its answer.
    if (mScoreTablePopup->mParent != nullptr)
        mScoreTablePopup->mParent->RemoveWidget(mScoreTablePopup.get());
    mScoreTablePopup.reset();
}

void BoardMenu::ClearPending()
{
    mPendingAction = MENU_ACTION_NONE;
    // Must come before FollowPointer: HandleMouse returns at once while mBusy is set, and the old
    // sign would stay lit.
    mBusy = false;
    FollowPointer();
}

void BoardMenu::FollowPointer()
{
    if (mIsOver) {
        HandleMouse(mPointerX, mPointerY, 0);
        return;
    }
    mHoverItem = ITEM_NONE;
    mPressedItem = ITEM_NONE;
    mProfileHover = false;
    mProfilePressed = false;
}

void BoardMenu::CreditsStep()
{
    mCreditsTick++;
    // The way from offset 200 to -670 is 870 pixels, or 8700 updates. The picture index reaches 6
    // at update 6000 and stays there for the remaining 2700.
    if (mCreditsTick % 10 == 0)
        mCreditsOffset--;
    if (mCreditsTick % 1000 == 0 && mCreditsPicture < kLastCreditsPicture)
        mCreditsPicture++;
    if (mCreditsOffset <= kCreditsEndOffset)
        ClearPending();
}

void BoardMenu::Update()
{
    Widget::Update();
    if (!mHost.HasFocus())
        return;

    const int tick = mHost.GetUpdateCount();
    mSun.Update(tick);
    // mSkyA's period times both copies, which keeps them 640 pixels apart. When one reaches -640
    // the other is at 0, so the jump to 640 puts the first right behind it.
    if (tick % mSkyA.period == 0) {
        for (SkyCopy* sky : {&mSkyA, &mSkyB}) {
            sky->x--;
            if (sky->x <= -640)
                sky->x = 640;
        }
    }

    switch (mPendingAction) {
    case MENU_ACTION_CLOSE_SCORES:
        // The table is deleted here and not in its click handler, because the button being clicked
        // belongs to it.
        CloseScoreTable();
        ClearPending();
        break;
    case MENU_ACTION_DONE:
    case MENU_ACTION_DECLINED:
        ClearPending();
        break;
    case MENU_ACTION_CREDITS:
        CreditsStep();
        break;
    case MENU_ACTION_QUIT:
        // Cleared first so that the shutdown is asked for once and not again on a later update.
        mPendingAction = MENU_ACTION_NONE;
        mHost.Shutdown();
        return;
    case MENU_ACTION_USER_MANAGER:
        mPendingAction = MENU_ACTION_NONE;
        OpenUserManager();
        break;
    default:
        break;
    }
    MarkDirty();
}

void BoardMenu::MouseMove(int x, int y)
{
    NotePointer(x, y);
    HandleMouse(x, y, 0);
}

void BoardMenu::MouseDrag(int x, int y)
{
    NotePointer(x, y);
    HandleMouse(x, y, 0);
}

void BoardMenu::MouseLeave()
{
    Widget::MouseLeave();
    // An item under way keeps its sign lit under its popup.
    if (!mBusy)
        FollowPointer();
}

void BoardMenu::MouseDown(int x, int y, int clickCount)
{
    NotePointer(x, y);
    Widget::MouseDown(x, y, clickCount);
    HandleMouse(x, y, 1);
}

void BoardMenu::MouseUp(int x, int y, int clickCount)
{
    NotePointer(x, y);
    Widget::MouseUp(x, y, clickCount);
    // Tested before HandleMouse, which would ignore the click because mBusy is still set from
    // starting the credits. The release that starts them gets past this test, as the code is not
    // yet set at that moment.
    if (mPendingAction == MENU_ACTION_CREDITS) {
        // Any click ends the credits scroll.
        mHost.PlaySample(Sounds::Click);
        ClearPending();
        return;
    }
    HandleMouse(x, y, 2);
}

}  // namespace Garden
