// The user manager over the main menu: its box, list and buttons, and what NEW,
// DELETE and OK do to the player list.
#include "game/shell/ProfileDialog.h"

#include "game/shell/BoardMenu.h"
#include "game/shell/DialogLook.h"
#include "game/shell/FileProblemLook.h"
#include "game/shell/ScreenHost.h"
#include "game/shell/SimpleDialog.h"
#include "graphics/ImageFont.h"
#include "widgets/DialogButton.h"
#include "widgets/HostAccess.h"
#include "widgets/ListWidget.h"
#include "widgets/ScrollbarWidget.h"

#include <algorithm>

namespace Garden {

// The box and the places of its parts, in screen pixels.
namespace ProfileBox {
const int kX = 180, kY = 50, kWidth = 300, kHeight = 390;
const int kNewX = 210, kDeleteX = 340, kRowY = 320, kOkX = 275, kOkY = 370;
const int kListDx = 30, kListDy = 60, kListWidth = 240, kListHeight = 200, kScrollbarWidth = 17;
}  // namespace ProfileBox

namespace {

const int kMessageHeight = 160;
// A message with a second line that names a file and why.
const int kFileMessageHeight = 230;
const int kErrorSound = SOUND_ERROR;
// How often the forced entry's note looks at the file it names: half a
// second of updates.
const int kNoteLookUpdates = 50;

const int kListColors[6][3] = {
    {198, 149, 61},   // background
    {10, 0, 10},      // outline
    {248, 255, 68},   // text
    {255, 255, 255},  // text under the pointer
    {205, 166, 89},   // selection bar
    {72, 158, 20},    // selected text
};

}  // namespace

ProfileDialog::ProfileDialog(BoardMenu& owner, ProfileManager& profiles, const std::string& header,
                             const std::string& text)
    : Dialog(nullptr, nullptr, kDialogId, true, header, text, "", Kite::BUTTONS_NONE), mOwner(owner),
      mProfiles(profiles)
{
    mComponentImage = owner.GetPicture(PIC_DIALOG);
    Kite::Font* font = owner.GetMenuFont();
    ApplyDialogLook(*this, font, 30);
    Kite::Image* strip = owner.GetPicture(PIC_DIALOG_BUTTON);
    mNewButton = MakeDialogButton(strip, ID_NEW, this, "NEW", font);
    mDeleteButton = MakeDialogButton(strip, ID_DELETE, this, "DELETE", font);
    mOkButton = MakeDialogButton(strip, ID_OK, this, "OK", font);
}

ProfileDialog::~ProfileDialog()
{
    for (Kite::Widget* widget :
         {static_cast<Kite::Widget*>(mNewButton.get()), static_cast<Kite::Widget*>(mDeleteButton.get()),
          static_cast<Kite::Widget*>(mOkButton.get()), static_cast<Kite::Widget*>(mList.get()),
          static_cast<Kite::Widget*>(mScrollbar.get())})
        if (widget != nullptr && widget->mParent != nullptr)
            widget->mParent->RemoveWidget(widget);
}

Kite::DialogButton* ProfileDialog::GetButton(int id) const
{
    switch (id) {
    case ID_NEW:
        return mNewButton.get();
    case ID_DELETE:
        return mDeleteButton.get();
    case ID_OK:
        return mOkButton.get();
    default:
        return nullptr;
    }
}

void ProfileDialog::Resize(int, int, int, int)
{
    Dialog::Resize(ProfileBox::kX, ProfileBox::kY, ProfileBox::kWidth, ProfileBox::kHeight);
    PlaceDialogButton(*mNewButton, ProfileBox::kNewX, ProfileBox::kRowY);
    PlaceDialogButton(*mDeleteButton, ProfileBox::kDeleteX, ProfileBox::kRowY);
    PlaceDialogButton(*mOkButton, ProfileBox::kOkX, ProfileBox::kOkY);
    if (mList)
        mList->Move(ProfileBox::kX + ProfileBox::kListDx, ProfileBox::kY + ProfileBox::kListDy);
    if (mScrollbar && mList)
        mScrollbar->Move(mList->mX + mList->mWidth, mList->mY);
}

void ProfileDialog::AddedToManager(Kite::WidgetManager* manager)
{
    Dialog::AddedToManager(manager);
    manager->AddWidget(mNewButton.get());
    manager->AddWidget(mDeleteButton.get());
    manager->AddWidget(mOkButton.get());

    if (!mList) {
        mList.reset(new Kite::ListWidget(ID_LIST, mOwner.GetMenuFont(), this));
        mList->mDrawOutline = true;
        mList->SetColorsRGB(kListColors, 6);
        mScrollbar.reset(new Kite::ScrollbarWidget(ID_LIST, mList.get()));
        mList->mScrollbar = mScrollbar.get();
        mList->Resize(mX + ProfileBox::kListDx, mY + ProfileBox::kListDy, ProfileBox::kListWidth,
                      ProfileBox::kListHeight);
        mScrollbar->Resize(mList->mX + mList->mWidth, mList->mY, ProfileBox::kScrollbarWidth, mList->mHeight);
        mScrollbar->SetHideWhenFull(true);
    }
    manager->AddWidget(mList.get());
    manager->AddWidget(mScrollbar.get());

    if (mProfiles.GetUserCount() == 0 && AddPlayer("Player") == ProfileManager::AddResult::Added) {
        mOwner.GetHost().SaveCurrentRecord();
        mOwner.GetHost().SavePlayerList();
    }
    mList->RemoveAllLines();
    for (const std::string& name : mProfiles.GetNames())
        mList->AddLine(name, false);
    mSelection = -1;
    if (LineCount() > 0)
        Select(0);
    AskForNameWhileNobodyIsListed();
}

void ProfileDialog::RemovedFromManager(Kite::WidgetManager* manager)
{
    Dialog::RemovedFromManager(manager);
    manager->RemoveWidget(mNewButton.get());
    manager->RemoveWidget(mDeleteButton.get());
    manager->RemoveWidget(mOkButton.get());
    if (mList)
        manager->RemoveWidget(mList.get());
    if (mScrollbar)
        manager->RemoveWidget(mScrollbar.get());
}

int ProfileDialog::LineCount() const
{
    return mList ? mList->LineCount() : 0;
}

void ProfileDialog::Select(int index)
{
    mSelection = index;
    if (mList)
        mList->SetSelection(index);
}

void ProfileDialog::ShowError(const std::string& text, int height)
{
    mAsking = true;
    mOwner.GetHost().ShowMessage(mOwner, "Error", text, height, &mAnswer);
}

void ProfileDialog::AskForName(int mode)
{
    mAsking = true;
    mNameText.clear();
    // Only the entry that cannot be cancelled says which file stopped the
    // last name, while it still does.
    const std::string* note = nullptr;
    if (mode == SimpleDialog::MODE_FORCED_NAME) {
        mForcedEntryOpen = true;
        mNoteLookAt = mOwner.GetHost().GetUpdateCount() + kNoteLookUpdates;
        FollowAddProblem();
        note = &mNote;
    }
    mOwner.GetHost().OpenEntryDialog(mOwner, "Create New User", &mNameText, mode, &mAnswer, note);
}

void ProfileDialog::FollowAddProblem()
{
    if (!mAddProblem.path.empty() && !ProblemStillStands(mAddProblem))
        mAddProblem = FileProblem();
    mNote.clear();
    if (!mAddProblem.path.empty())
        mNote = mAddProblem.Sentence() + " Click CANCEL or Exit, or press Escape, to quit the game.";
}

void ProfileDialog::RefuseSeventhPlayer()
{
    ShowError("Only 6 Users Allowed", kMessageHeight);
    mOwner.GetHost().PlaySample(kErrorSound);
}

ProfileManager::AddResult ProfileDialog::AddPlayer(const std::string& name)
{
    using AddResult = ProfileManager::AddResult;
    const AddResult added = mOwner.GetHost().AddPlayer(name);
    mAddProblem = FileProblem();
    if (added == AddResult::NotWritten)
        mAddProblem = mProfiles.SaveProblem();
    else if (added == AddResult::NotRead && !mProfiles.ReadProblems().empty())
        mAddProblem = mProfiles.ReadProblems().front();
    return added;
}

void ProfileDialog::AskForNameWhileNobodyIsListed()
{
    if (mProfiles.GetUserCount() == 0 && !mAsking)
        AskForName(SimpleDialog::MODE_FORCED_NAME);
}

void ProfileDialog::MatchLines()
{
    if (!mList)
        return;
    std::vector<std::string> lines, names = mProfiles.GetNames();
    for (int i = 0; i < LineCount(); ++i)
        lines.push_back(mList->LineAt(i));
    const bool selected = mSelection >= 0 && mSelection < LineCount();
    const std::string selectedName = selected ? lines[std::size_t(mSelection)] : std::string();
    std::sort(lines.begin(), lines.end());
    std::sort(names.begin(), names.end());
    if (lines == names)
        return;
    mList->RemoveAllLines();
    int at = -1;
    for (const std::string& name : mProfiles.GetNames()) {
        // The selected player stays selected, however the list file spells them.
        if (selected && at < 0 && SameNameIgnoringCase(name, selectedName))
            at = LineCount();
        mList->AddLine(name, false);
    }
    mSelection = -1;
    if (LineCount() > 0)
        Select(at >= 0 ? at : 0);
}

void ProfileDialog::ListClicked(int id, int row, int)
{
    if (id != ID_LIST || !mList)
        return;
    mOwner.GetHost().PlaySample(kDialogClickSound);
    Select(row);
    mNameText = mList->LineAt(row);
}

void ProfileDialog::ButtonClicked(int id)
{
    Dialog::ButtonClicked(id);
    ScreenHost& host = mOwner.GetHost();
    switch (id) {
    case ID_NEW:
        if (mProfiles.GetUserCount() >= ProfileManager::kMaxPlayers) {
            RefuseSeventhPlayer();
        } else {
            host.PlaySample(kDialogClickSound);
            AskForName(SimpleDialog::MODE_NAME);
        }
        break;
    case ID_DELETE:
        host.PlaySample(kDialogClickSound);
        if (mSelection >= 0 && mSelection < LineCount()) {
            mNameText = mList->LineAt(mSelection);
            mAsking = true;
            host.OpenEntryDialog(mOwner, "Delete User", &mNameText, SimpleDialog::MODE_DELETE_QUESTION, &mAnswer,
                                 nullptr);
        }
        break;
    case ID_OK:
        host.PlaySample(kDialogClickSound);
        if (mSelection >= 0 && mSelection < LineCount())
            SelectLine(mList->LineAt(mSelection));
        host.SavePlayerList();
        // The one listed player was taken off: a player must be named first.
        if (mProfiles.GetUserCount() == 0) {
            MatchLines();
            AskForNameWhileNobodyIsListed();
            break;
        }
        if (Kite::WidgetHost* widgetHost = Kite::HostOf(this))
            widgetHost->KillDialog(mId);
        break;
    default:
        break;
    }
}

void ProfileDialog::SelectLine(const std::string& name)
{
    // A file that is there but cannot be read: the player may try again;
    // otherwise the player stays listed and the current one stays current.
    if (mOwner.GetHost().WithReadRetry([&] { return mProfiles.SelectUser(name); }) || !mProfiles.ReadProblems().empty())
        return;
    // A missing or damaged file takes the player off the list without a
    // word; the file itself goes only when the player asks (DELETE).
    mProfiles.RemoveUser(name);
}

void ProfileDialog::AddNamedUser()
{
    using AddResult = ProfileManager::AddResult;
    // A file that stopped it has been told by the host.
    switch (AddPlayer(mNameText)) {
    case AddResult::Added:
        mNameText = PlayerNameOf(mNameText);
        mList->AddLine(mNameText, false);
        Select(mList->FindLine(mNameText));
        break;
    case AddResult::Listed:
        ShowError("User Already Exist", kMessageHeight);
        break;
    case AddResult::Full:
        RefuseSeventhPlayer();
        break;
    case AddResult::BadName:
        ShowError("Invalid User Name", kMessageHeight);
        break;
    case AddResult::NotWritten:
    case AddResult::NotRead:
        break;
    }
    // A list file read meanwhile may list others.
    MatchLines();
}

void ProfileDialog::DeleteSelectedUser()
{
    ScreenHost& host = mOwner.GetHost();
    if (mSelection >= 0 && LineCount() > 0) {
        if (mSelection >= LineCount()) {
            ShowError("Can't Delete User", kMessageHeight);
            return;
        }
        const std::string name = mList->LineAt(mSelection);
        if (!host.DeletePlayer(name)) {
            // The lines follow a list file read meanwhile; then why nothing
            // was deleted: the player is not on the list the file holds, or
            // which file could not be deleted. A list that could not be read
            // has been told by the host.
            MatchLines();
            const std::vector<std::string>& names = mProfiles.GetNames();
            const FileProblem& problem = mProfiles.DeleteProblem();
            if (std::none_of(names.begin(), names.end(),
                             [&](const std::string& listed) { return SameNameIgnoringCase(listed, name); }))
                ShowError("Can't Delete User\n" + name + " is no longer on the player list.", kFileMessageHeight);
            else if (!problem.path.empty())
                ShowError("Can't Delete User\n" + problem.Sentence(), kFileMessageHeight);
            else if (mProfiles.ReadProblems().empty())
                ShowError("Can't Delete User", kMessageHeight);
            return;
        }
        mList->RemoveLine(mSelection);
    }
    mSelection--;
    if (LineCount() > 0) {
        Select(mSelection < 0 ? 0 : mSelection);
        host.WithReadRetry([&] {
            mProfiles.LoadFirstRecord();
            return mProfiles.ReadProblems().empty();
        });
    }
    MatchLines();
}

void ProfileDialog::Update()
{
    Dialog::Update();
    const int answer = mAnswer;
    if (answer == ANSWER_NONE) {
        // The forced entry's note follows the file it names: once another
        // program lets go, it no longer says the file is held.
        const int now = mOwner.GetHost().GetUpdateCount();
        if (mForcedEntryOpen && !mAddProblem.path.empty() && now >= mNoteLookAt) {
            mNoteLookAt = now + kNoteLookUpdates;
            FollowAddProblem();
        }
        return;
    }
    // Cleared first: the dialogs opened below answer into the same field.
    mAnswer = ANSWER_NONE;
    mAsking = false;
    mForcedEntryOpen = false;
    if (answer == ANSWER_ADD && mList) {
        AddNamedUser();
    } else if (answer == ANSWER_DELETE && mList) {
        DeleteSelectedUser();
    } else if (answer == ANSWER_LEAVE) {
        // The entry that cannot be cancelled left by its CANCEL, Escape or
        // the Exit sign: the menu's own question; its CANCEL asks for the
        // name again.
        mAsking = true;
        mOwner.GetHost().AskQuestion(mOwner, "EXIT", "Are You sure ?", &mAnswer);
        return;
    } else if (answer == ANSWER_QUIT) {
        mOwner.GetHost().Shutdown();
        return;
    }
    AskForNameWhileNobodyIsListed();
}

}  // namespace Garden
