// The user manager over the menu with a real profile manager in a folder of
// its own: the list it shows, adding, deleting and choosing players, and the
// questions and messages it opens (answered here the way those dialogs
// answer: the name into the name text, the code into the answer field).

#include "tests/support/PlayerFiles.h"
#include "ShellTestSupport.h"

#include "game/shell/ProfileDialog.h"
#include "game/shell/players/ProfileManager.h"
#include "game/shell/SimpleDialog.h"
#include "graphics/ImageFont.h"
#include "tests/support/TestFiles.h"
#include "widgets/DialogButton.h"
#include "widgets/ListWidget.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>

using Garden::ProfileDialog;
using Garden::ProfileManager;

namespace {

class UserManager : public PlayerFileTest::FolderTest
{
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        menu = ShellTest::LoadedMenu(app);
        screen.reset(new ShellTest::GameScreen(app));
        screen->mManager.AddWidget(menu.get());
        screen->mHost.mOnKillDialog = [this](int id) {
            killed.push_back(id);
            screen->mManager.RemoveWidget(dialog.get());
            return true;
        };
        profiles.reset(new ProfileManager(folder));
        // The dialog's saves go through the host, which saves this manager.
        app.mProfiles = profiles.get();
    }
    void TearDown() override
    {
        Release();
        if (dialog && dialog->mWidgetManager != nullptr)
            screen->mManager.RemoveWidget(dialog.get());
        dialog.reset();
        screen.reset();
    }
    void AddPlayers(const std::vector<std::string>& names)
    {
        profiles->LoadList();  // the menu's load, before anyone is added
        for (const std::string& name : names)
            ASSERT_TRUE(PlayerFileTest::Added(*profiles, name)) << name;
        ASSERT_TRUE(profiles->LoadFirstRecord());  // the first player's record, as at start-up
    }
    void Open()
    {
        dialog.reset(new ProfileDialog(*menu, *profiles, "User Manager", ""));
        dialog->Resize(0, 0, 10, 10);
        screen->mManager.AddWidget(dialog.get());
        app.TakeSounds();
        app.mOpened.clear();
    }
    void Press(int id)
    {
        Kite::Widget* b = dialog->GetButton(id);
        screen->Click(b->mX + b->mWidth / 2, b->mY + b->mHeight / 2);
    }
    void ClickLine(int row)
    {
        Kite::ListWidget* list = dialog->GetList();
        const int ih = menu->GetMenuFont()->GetHeight();
        screen->Click(list->mX + 20, list->mY + 4 + row * ih + ih / 2);
    }
    // Answers the last opened dialog as it would, then lets the manager act.
    void Answer(int code, const std::string& name = "")
    {
        const ShellTest::OpenedPopup opened = app.LastOpened();
        ASSERT_NE(opened.answer, nullptr);
        if (opened.textTarget != nullptr && !name.empty())
            *opened.textTarget = name;
        *opened.answer = code;
        screen->Tick();
    }
    std::vector<std::string> Lines()
    {
        std::vector<std::string> out;
        for (int i = 0; i < dialog->GetList()->LineCount(); i++)
            out.push_back(dialog->GetList()->LineAt(i));
        return out;
    }

    // Opens a player's file the way another program may: without sharing.
    void Hold(const std::string& file)
    {
        hold = TestSupport::HoldWithoutSharing(folder + file);
        ASSERT_NE(hold, INVALID_HANDLE_VALUE) << file;
    }
    void Release()
    {
        if (hold != INVALID_HANDLE_VALUE)
            CloseHandle(hold);
        hold = INVALID_HANDLE_VALUE;
    }
    // A player's file with the given money.
    void Save(const std::string& name, int money)
    {
        Garden::ProfileRecord record;
        record.SetName(name);
        record.money = money;
        ASSERT_TRUE(record.Save(folder + name + ".pf"));
    }

    HANDLE hold = INVALID_HANDLE_VALUE;
    ShellTest::FakeApp app;
    std::unique_ptr<Garden::BoardMenu> menu;
    std::unique_ptr<ShellTest::GameScreen> screen;
    std::unique_ptr<ProfileManager> profiles;
    std::unique_ptr<ProfileDialog> dialog;
    std::vector<int> killed;
};

TEST_F(UserManager, OpeningWithNobodyCreatesPlayerAndSelectsIt)
{
    Open();
    EXPECT_EQ(Lines(), std::vector<std::string>{"Player"});
    EXPECT_EQ(dialog->GetSelection(), 0);
    EXPECT_EQ(dialog->GetList()->mSelectIdx, 0);
    EXPECT_TRUE(Exists("Player.pf"));
    ProfileManager reread(folder);
    EXPECT_TRUE(reread.LoadList());
    EXPECT_EQ(reread.GetNames(), std::vector<std::string>{"Player"});
}

TEST_F(UserManager, StandsAtItsPlaceWithTheListAndButtons)
{
    AddPlayers({"Ann", "Bo"});
    Open();
    auto place = [](const Kite::Widget* w) { return std::vector<int>{w->mX, w->mY, w->mWidth, w->mHeight}; };
    EXPECT_EQ(place(dialog.get()), (std::vector<int>{180, 50, 300, 390}));
    EXPECT_EQ(place(dialog->GetButton(ProfileDialog::ID_NEW)), (std::vector<int>{210, 320, 110, 33}));
    EXPECT_EQ(place(dialog->GetButton(ProfileDialog::ID_DELETE)), (std::vector<int>{340, 320, 110, 33}));
    EXPECT_EQ(place(dialog->GetButton(ProfileDialog::ID_OK)), (std::vector<int>{275, 370, 110, 33}));
    EXPECT_EQ(place(dialog->GetList()), (std::vector<int>{210, 110, 240, 200}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Ann", "Bo"}));
    screen->DrawAll();
    EXPECT_EQ(ShellTest::CompareWithReference(*screen, "user_manager"), "");
}

TEST_F(UserManager, NewAsksForANameAndTheNewPlayerIsCurrentAtOnce)
{
    AddPlayers({"Ann", "Bo"});
    Open();
    Press(ProfileDialog::ID_NEW);
    EXPECT_EQ(app.TakeSounds(), std::vector<int>{2});
    EXPECT_EQ(app.LastOpened().kind, "entry");
    EXPECT_EQ(app.LastOpened().header, "Create New User");
    EXPECT_EQ(app.LastOpened().mode, Garden::SimpleDialog::MODE_NAME);
    Answer(1, "Cleo");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Ann", "Bo", "Cleo"}));
    EXPECT_EQ(dialog->GetSelection(), 2);
    EXPECT_EQ(profiles->GetNames().front(), "Cleo");
    EXPECT_EQ(profiles->GetRecord().GetName(), "Cleo");

    // The same name in other letters is refused.
    Press(ProfileDialog::ID_NEW);
    Answer(1, "cLEO");
    EXPECT_EQ(app.LastOpened().kind, "message");
    EXPECT_EQ(app.LastOpened().header, "Error");
    EXPECT_EQ(app.LastOpened().text, "User Already Exist");
    EXPECT_EQ(app.LastOpened().height, 160);
    EXPECT_EQ(Lines().size(), 3u);
    // A name that can be no file name is refused for what it is.
    for (const char* name : {"Who?", "con"}) {
        Press(ProfileDialog::ID_NEW);
        Answer(1, name);
        EXPECT_EQ(app.LastOpened().kind, "message") << name;
        EXPECT_EQ(app.LastOpened().text, "Invalid User Name") << name;
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "con.pf"));
    // A message's OK or a CANCEL changes nothing.
    Answer(101);
    Answer(777);
    EXPECT_EQ(Lines().size(), 3u);
}

TEST_F(UserManager, WithSixPlayersNewShowsTheLimitWithTheErrorSound)
{
    AddPlayers({"A1", "A2", "A3", "A4", "A5", "A6"});
    Open();
    Press(ProfileDialog::ID_NEW);
    EXPECT_EQ(app.TakeSounds(), std::vector<int>{1});
    EXPECT_EQ(app.LastOpened().kind, "message");
    EXPECT_EQ(app.LastOpened().text, "Only 6 Users Allowed");
    EXPECT_EQ(profiles->GetUserCount(), 6);
}

TEST_F(UserManager, DeletingALineSelectsTheOneAboveOrKeepsTheFirst)
{
    const struct
    {
        int line;
        std::vector<std::string> left;
        int selected;
    } cases[] = {
        {2, {"Ann", "Bo", "Di"}, 1},
        {1, {"Ann", "Cy", "Di"}, 0},
        {0, {"Bo", "Cy", "Di"}, 0},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        AddPlayers({"Ann", "Bo", "Cy", "Di"});
        Open();
        ClickLine(c.line);
        EXPECT_EQ(app.TakeSounds(), std::vector<int>{2}) << c.line;
        EXPECT_EQ(dialog->GetSelection(), c.line);
        const std::string name = Lines()[c.line];
        Press(ProfileDialog::ID_DELETE);
        EXPECT_EQ(app.LastOpened().kind, "entry");
        EXPECT_EQ(app.LastOpened().header, "Delete User");
        EXPECT_EQ(app.LastOpened().mode, Garden::SimpleDialog::MODE_DELETE_QUESTION);
        EXPECT_EQ(*app.LastOpened().textTarget, name);
        Answer(3);
        EXPECT_EQ(Lines(), c.left) << c.line;
        EXPECT_EQ(dialog->GetSelection(), c.selected) << c.line;
        EXPECT_FALSE(Exists(name + ".pf")) << c.line;
    }
}

TEST_F(UserManager, DeletingTheOnlyPlayerForcesANewName)
{
    AddPlayers({"Ann"});
    Open();
    Press(ProfileDialog::ID_DELETE);
    Answer(3);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(app.LastOpened().header, "Create New User");
    EXPECT_EQ(app.LastOpened().mode, Garden::SimpleDialog::MODE_FORCED_NAME);
    // DELETE with nothing selected only clicks.
    app.mOpened.clear();
    app.TakeSounds();
    Press(ProfileDialog::ID_DELETE);
    EXPECT_EQ(app.TakeSounds(), std::vector<int>{2});
    EXPECT_TRUE(app.mOpened.empty());
}

TEST_F(UserManager, OkMakesTheSelectedPlayerCurrentAndSavesTheList)
{
    AddPlayers({"Ann", "Bo", "Cy"});
    Open();
    ClickLine(2);
    Press(ProfileDialog::ID_OK);
    EXPECT_EQ(killed, std::vector<int>{7});
    EXPECT_EQ(profiles->GetRecord().GetName(), "Cy");
    ProfileManager reread(folder);
    EXPECT_TRUE(reread.LoadList());
    EXPECT_EQ(reread.GetNames(), (std::vector<std::string>{"Cy", "Ann", "Bo"}));
}

TEST_F(UserManager, OkOnAPlayerWhoseFileIsBrokenRemovesThatPlayerButNotTheFile)
{
    Garden::ProfileRecord ann;
    ann.SetName("Ann");
    PlayerFileTest::WriteAll(folder + "Ann.pf", PlayerFileTest::BytesOf(ann));
    PlayerFileTest::WriteAll(folder + "Bo.pf", PlayerFileTest::Bytes(10, 0));
    PlayerFileTest::WriteAll(folder + "profile.dat", Garden::EncodeList({"Ann", "Bo"}));
    ASSERT_TRUE(profiles->LoadList());
    Open();
    ClickLine(1);
    Press(ProfileDialog::ID_OK);
    EXPECT_EQ(profiles->GetRecord().GetName(), "Ann");
    EXPECT_TRUE(app.mOpened.empty());  // without a word
    EXPECT_EQ(PlayerFileTest::ReadAll(folder + "Bo.pf"), PlayerFileTest::Bytes(10, 0));
    ProfileManager reread(folder);
    EXPECT_TRUE(reread.LoadList());
    EXPECT_EQ(reread.GetNames(), std::vector<std::string>{"Ann"});
}

// A player whose record this run holds (made in it) and whose file was
// damaged since: OK makes them current with that record, put back.
TEST_F(UserManager, OkOnAPlayerThisRunHoldsPutsTheirDamagedFileBack)
{
    AddPlayers({"Ann", "Bo"});
    const PlayerFileTest::Bytes bo = PlayerFileTest::ReadAll(folder + "Bo.pf");
    ASSERT_EQ(Garden::ProfileRecord::kSize, bo.size());
    PlayerFileTest::WriteAll(folder + "Bo.pf", PlayerFileTest::Bytes(10, 0));
    Open();
    ClickLine(1);
    Press(ProfileDialog::ID_OK);
    EXPECT_EQ(profiles->GetRecord().GetName(), "Bo");
    EXPECT_TRUE(app.mOpened.empty());
    EXPECT_EQ(bo, PlayerFileTest::ReadAll(folder + "Bo.pf"));
    EXPECT_EQ(Garden::EncodeList({"Bo", "Ann"}), PlayerFileTest::ReadAll(folder + "profile.dat"));
}

// Create "Bo", click another line, click "Bo", DELETE, OK: Bo goes, the
// plate keeps the first listed player, the line above Bo is selected and OK
// makes it current. No player's file changes on the way, even after the
// menu saves the current record.
TEST_F(UserManager, DeletingANewCurrentPlayerWritesNoRecordIntoAnotherPlayersFile)
{
    for (const std::vector<std::string>& players :
         {std::vector<std::string>{"Mira", "Player"}, std::vector<std::string>{"Player", "Mira"}}) {
        SCOPED_TRACE(players[0] + " first");
        TearDown();
        SetUp();
        AddPlayers(players);
        // Mira with 1,900 money and four levels won.
        Garden::ProfileRecord mira;
        mira.SetName("Mira");
        mira.money = 1900;
        mira.storyLevel = 4;
        mira.storyReached = 4;
        ASSERT_TRUE(mira.Save(folder + "Mira.pf"));
        ASSERT_TRUE(profiles->LoadFirstRecord());
        const PlayerFileTest::Bytes miraBefore = PlayerFileTest::ReadAll(folder + "Mira.pf");
        const PlayerFileTest::Bytes playerBefore = PlayerFileTest::ReadAll(folder + "Player.pf");

        Open();
        Press(ProfileDialog::ID_NEW);
        Answer(1, "Bo");
        ASSERT_EQ(Lines(), (std::vector<std::string>{players[0], players[1], "Bo"}));
        EXPECT_EQ(profiles->GetRecord().GetName(), "Bo");
        ClickLine(1);
        ClickLine(2);
        Press(ProfileDialog::ID_DELETE);
        EXPECT_EQ(*app.LastOpened().textTarget, "Bo");
        Answer(3);
        EXPECT_EQ(Lines(), players);
        EXPECT_FALSE(Exists("Bo.pf"));
        // The line above Bo is selected; the current player is the first
        // listed one again, with their own record.
        EXPECT_EQ(dialog->GetSelection(), 1);
        EXPECT_EQ(profiles->GetRecord().GetName(), players[0]);
        EXPECT_EQ(profiles->GetRecord().money, players[0] == "Mira" ? 1900 : 0);
        Press(ProfileDialog::ID_OK);
        EXPECT_EQ(profiles->GetNames(), (std::vector<std::string>{players[1], players[0]}));
        EXPECT_EQ(profiles->GetRecord().GetName(), players[1]);
        EXPECT_EQ(profiles->GetRecord().money, players[1] == "Mira" ? 1900 : 0);
        // The menu saves the current record when it comes back.
        EXPECT_TRUE(profiles->SaveCurrent());
        EXPECT_EQ(PlayerFileTest::ReadAll(folder + "Mira.pf"), miraBefore);
        EXPECT_EQ(PlayerFileTest::ReadAll(folder + "Player.pf"), playerBefore);
        EXPECT_FALSE(Exists("Bo.pf"));
    }
}

// Another program holds the current player's file: DELETE fails with "Can't
// Delete User" and changes nothing, neither in the dialog nor in the manager.
// OK on either line then makes that line's player current with their own
// record, and the next saves (the held file's once it is let go) store it.
TEST_F(UserManager, AFailedDeleteChangesNothingAndLaterSavesWork)
{
    const struct
    {
        int line;
        std::vector<std::string> names;  // after OK
        int money;                       // the current player's, after a won level (+500)
    } cases[] = {{0, {"Bo", "Mira"}, 1000}, {1, {"Mira", "Bo"}, 2400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TearDown();
        SetUp();
        AddPlayers({"Bo", "Mira"});
        Save("Bo", 500);
        Save("Mira", 1900);
        ASSERT_TRUE(profiles->LoadFirstRecord());
        const PlayerFileTest::Bytes boBefore = PlayerFileTest::ReadAll(folder + "Bo.pf");
        const PlayerFileTest::Bytes miraBefore = PlayerFileTest::ReadAll(folder + "Mira.pf");
        Open();
        Hold("Bo.pf");

        Press(ProfileDialog::ID_DELETE);
        ASSERT_EQ(*app.LastOpened().textTarget, "Bo");
        Answer(3);
        EXPECT_EQ(app.LastOpened().kind, "message");
        EXPECT_EQ(app.LastOpened().text,
                  "Can't Delete User\n" + folder + "Bo.pf could not be deleted because another program is using it.");
        EXPECT_EQ(app.LastOpened().height, 230);
        EXPECT_EQ(Lines(), (std::vector<std::string>{"Bo", "Mira"}));
        EXPECT_EQ(profiles->GetNames(), (std::vector<std::string>{"Bo", "Mira"}));
        EXPECT_EQ(profiles->GetRecord().GetName(), "Bo");
        EXPECT_EQ(profiles->GetRecord().money, 500);
        Answer(101);

        ClickLine(c.line);
        Press(ProfileDialog::ID_OK);
        EXPECT_EQ(profiles->GetNames(), c.names);
        EXPECT_EQ(profiles->GetRecord().GetName(), c.names[0]);
        // A won level, saved through the host as the play screens do.
        Garden::ProfileRecord won = profiles->GetRecord();
        won.money += 500;
        profiles->SetRecord(won);
        const bool saved = app.SaveCurrentRecord();
        EXPECT_EQ(saved, c.names[0] != "Bo");
        Release();
        if (!saved) {
            EXPECT_EQ(PlayerFileTest::ReadAll(folder + "Bo.pf"), boBefore);
        }
        EXPECT_TRUE(app.SaveCurrentRecord());
        EXPECT_FALSE(profiles->IsSaveFailing());
        Garden::ProfileRecord onDisk;
        ASSERT_TRUE(onDisk.Load(folder + c.names[0] + ".pf"));
        EXPECT_EQ(onDisk.money, c.money);
        EXPECT_EQ(PlayerFileTest::ReadAll(folder + c.names[1] + ".pf"), c.names[1] == "Bo" ? boBefore : miraBefore);
        ProfileManager reread(folder);
        EXPECT_TRUE(reread.LoadList());
        EXPECT_EQ(reread.GetNames(), c.names);
    }
}

// A player whose file another program holds, chosen with OK or named again
// with NEW: the host names the file with Retry and Cancel. Cancel leaves
// everything as it was (no "User Already Exist", nobody dropped, nothing
// written over); Retry after the other program let go makes the player
// current with their own record.
TEST_F(UserManager, AHeldFileIsOfferedToBeReadAgain)
{
    const struct
    {
        const char* what;
        bool viaNew;  // NEW "Mira" (her file unlisted) instead of OK on her line
        bool retry;
        std::vector<std::string> names;
        std::string current;
        int money;
    } cases[] = {
        {"OK, cancel", false, false, {"Ann", "Mira"}, "Ann", 0},
        {"OK, retry", false, true, {"Mira", "Ann"}, "Mira", 1900},
        {"NEW, cancel", true, false, {"Ann"}, "Ann", 0},
        {"NEW, retry", true, true, {"Mira", "Ann"}, "Mira", 1900},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Mira's file has not been read in this run (a record this run read
        // would stand for it while it is held).
        if (c.viaNew) {
            AddPlayers({"Ann"});
            Save("Mira", 1900);
        } else {
            Save("Mira", 1900);
            Save("Ann", 0);
            PlayerFileTest::WriteAll(folder + "profile.dat", Garden::EncodeList({"Ann", "Mira"}));
            ASSERT_TRUE(profiles->LoadList());
        }
        const PlayerFileTest::Bytes miraBefore = PlayerFileTest::ReadAll(folder + "Mira.pf");
        Open();
        Hold("Mira.pf");
        app.mAskedToReadAgain.clear();
        app.mOnAskToReadAgain = [&](const std::vector<Garden::FileProblem>&) {
            if (c.retry)
                Release();
            return c.retry;
        };
        if (c.viaNew) {
            Press(ProfileDialog::ID_NEW);
            Answer(1, "Mira");
        } else {
            ClickLine(1);
            Press(ProfileDialog::ID_OK);
        }
        ASSERT_EQ(app.mAskedToReadAgain.size(), 1u);
        ASSERT_EQ(app.mAskedToReadAgain[0].size(), 1u);
        EXPECT_EQ(app.mAskedToReadAgain[0][0].path, folder + "Mira.pf");
        EXPECT_EQ(app.mAskedToReadAgain[0][0].reason, "another program is using it");
        EXPECT_NE(app.LastOpened().text, "User Already Exist");
        EXPECT_EQ(profiles->GetNames(), c.names);
        EXPECT_EQ(profiles->GetRecord().GetName(), c.current);
        EXPECT_EQ(profiles->GetRecord().money, c.money);
        Release();
        EXPECT_EQ(PlayerFileTest::ReadAll(folder + "Mira.pf"), miraBefore);
    }
}

// The last player deleted: the name entry that cannot be cancelled comes
// back after every name that cannot be added (a file another program holds,
// Cancel on the question; a folder that takes no new file) until a player is
// added, saying which file stopped the last name; the player is told of each
// file that could not be written. Its CANCEL, Escape and the menu's Exit sign
// (answer 778) ask the menu's quit question: CANCEL asks for the name again,
// OK quits. Meanwhile the deleted player's record is saved nowhere, a save of
// it is refused aloud, and the menu names nobody.
TEST_F(UserManager, WhileNobodyIsListedANewNameIsAskedForUntilAPlayerIsAdded)
{
    AddPlayers({"Bo"});
    Save("Mira", 1900);
    const PlayerFileTest::Bytes miraBefore = PlayerFileTest::ReadAll(folder + "Mira.pf");
    Open();
    const auto forcedEntries = [&] {
        int n = 0;
        for (const ShellTest::OpenedPopup& opened : app.mOpened)
            n += opened.kind == "entry" && opened.mode == Garden::SimpleDialog::MODE_FORCED_NAME ? 1 : 0;
        return n;
    };
    Press(ProfileDialog::ID_DELETE);
    Answer(3);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(forcedEntries(), 1);
    EXPECT_EQ(app.LastOpened().Note(), "");
    EXPECT_EQ(profiles->GetRecord().GetName(), "");
    EXPECT_FALSE(app.SaveCurrentRecord());
    EXPECT_TRUE(profiles->IsSaveFailing());

    Hold("Mira.pf");
    Answer(1, "Mira");
    Release();
    ASSERT_EQ(app.mAskedToReadAgain.size(), 1u);
    EXPECT_EQ(app.mAskedToReadAgain[0][0].path, folder + "Mira.pf");
    EXPECT_TRUE(app.mToldNotAdded.empty());
    EXPECT_EQ(forcedEntries(), 2);
    EXPECT_EQ(app.LastOpened().Note(), folder + "Mira.pf could not be read because another program is using it. Click "
                                                "CANCEL or Exit, or press Escape, to quit the game.");
    EXPECT_TRUE(profiles->GetNames().empty());

    std::filesystem::create_directory(folder + "Cy.pf.tmp");
    Answer(1, "Cy");
    std::filesystem::remove(folder + "Cy.pf.tmp");
    ASSERT_EQ(app.mToldNotAdded.size(), 1u);
    EXPECT_EQ(app.mToldNotAdded[0].path, folder + "Cy.pf");
    EXPECT_EQ(forcedEntries(), 3);
    EXPECT_EQ(0u, app.LastOpened().Note().find(folder + "Cy.pf could not be saved because "));
    EXPECT_TRUE(killed.empty());

    // The way out, declined: the name is asked for again.
    Answer(Garden::SimpleDialog::ANSWER_LEAVE);
    EXPECT_EQ(app.LastOpened().kind, "question");
    EXPECT_EQ(app.LastOpened().header, "EXIT");
    EXPECT_EQ(app.LastOpened().text, "Are You sure ?");
    Answer(Garden::SimpleDialog::ANSWER_CANCEL);
    EXPECT_EQ(forcedEntries(), 4);
    EXPECT_EQ(app.mShutdowns, 0);

    Answer(1, "Dee");
    EXPECT_EQ(forcedEntries(), 4);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Dee"});
    EXPECT_EQ(profiles->GetNames(), std::vector<std::string>{"Dee"});
    EXPECT_EQ(profiles->GetRecord().GetName(), "Dee");
    EXPECT_TRUE(app.SaveCurrentRecord());
    EXPECT_FALSE(profiles->IsSaveFailing());
    EXPECT_EQ(PlayerFileTest::ReadAll(folder + "Mira.pf"), miraBefore);
    EXPECT_FALSE(Exists("Bo.pf"));
}

// The forced name entry's way out taken: the quit question's OK ends the game.
TEST_F(UserManager, TheForcedNameEntrysWayOutQuitsTheGame)
{
    AddPlayers({"Bo"});
    Open();
    Press(ProfileDialog::ID_DELETE);
    Answer(3);
    ASSERT_EQ(app.LastOpened().mode, Garden::SimpleDialog::MODE_FORCED_NAME);
    Answer(Garden::SimpleDialog::ANSWER_LEAVE);
    ASSERT_EQ(app.LastOpened().header, "EXIT");
    Answer(Garden::SimpleDialog::ANSWER_OK);
    EXPECT_EQ(app.mShutdowns, 1);
}

// DELETE on a line of the list that stood in while the list file was held:
// once the file reads, the list the game went on with keeps that player
// beside the file's own, and DELETE deletes them.
TEST_F(UserManager, DeletingALineOfTheListThatStoodInDeletesThatPlayer)
{
    Save("Ann", 100);
    Save("Bea", 200);
    Save("Mira", 1900);
    PlayerFileTest::WriteAll(folder + "profile.dat", Garden::EncodeList({"Mira"}));
    // Ann played last: she stands in first.
    const auto earlier = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    for (const char* file : {"Bea.pf", "Mira.pf"})
        std::filesystem::last_write_time(folder + file, earlier);
    Hold("profile.dat");
    ASSERT_TRUE(profiles->LoadList());
    Release();
    Open();
    ASSERT_EQ(Lines(), (std::vector<std::string>{"Ann", "Bea", "Mira"}));
    ClickLine(1);
    Press(ProfileDialog::ID_DELETE);
    Answer(3);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Ann", "Mira"}));
    EXPECT_FALSE(Exists("Bea.pf"));
    EXPECT_EQ(PlayerFileTest::ReadAll(folder + "profile.dat"), Garden::EncodeList({"Ann", "Mira"}));
}

// A line spelled otherwise than the list file (the lines stood in from the
// player files while the list was held): a DELETE that fails for the
// player's held file says so; the player is still on the list, whatever its
// spelling.
TEST_F(UserManager, AFailedDeleteOfALineSpelledOtherwiseNamesTheHeldFile)
{
    Save("ann", 100);
    Save("Bob", 200);
    PlayerFileTest::WriteAll(folder + "profile.dat", Garden::EncodeList({"Ann", "Bob"}));
    // Bob played last: he stands in first.
    std::filesystem::last_write_time(folder + "ann.pf",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
    Hold("profile.dat");
    ASSERT_TRUE(profiles->LoadList());
    Release();
    Open();
    ASSERT_EQ(Lines(), (std::vector<std::string>{"Bob", "ann"}));
    Hold("ann.pf");
    ClickLine(1);
    Press(ProfileDialog::ID_DELETE);
    Answer(3);
    Release();
    // The file by either spelling: Windows tells no case apart.
    const std::string told = app.LastOpened().text;
    const std::string expected =
        "Can't Delete User\n" + folder + "ann.pf could not be deleted because another program is using it.";
    EXPECT_TRUE(told.size() == expected.size() &&
                std::equal(told.begin(), told.end(), expected.begin(),
                           [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
        << told;
    EXPECT_TRUE(Exists("ann.pf"));
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_TRUE(Garden::SameNameIgnoringCase(Lines()[dialog->GetSelection()], "ann"));
}

// The only player stood in for while their file was held, and the file is
// damaged by the time OK chooses them: they are taken off (the file stays),
// and the user manager stays open to ask for a new name.
TEST_F(UserManager, OkOnTheOnlyPlayerWhoseFileTurnsOutDamagedAsksForANewName)
{
    Save("Mira", 1900);
    PlayerFileTest::WriteAll(folder + "profile.dat", Garden::EncodeList({"Mira"}));
    Hold("Mira.pf");
    ASSERT_TRUE(profiles->LoadList());
    Release();
    ASSERT_TRUE(profiles->IsCurrentUnread());
    PlayerFileTest::WriteAll(folder + "Mira.pf", PlayerFileTest::Bytes(10, 7));
    Open();
    ASSERT_EQ(Lines(), std::vector<std::string>{"Mira"});
    Press(ProfileDialog::ID_OK);
    EXPECT_TRUE(killed.empty());
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(app.LastOpened().kind, "entry");
    EXPECT_EQ(app.LastOpened().mode, Garden::SimpleDialog::MODE_FORCED_NAME);
    EXPECT_FALSE(profiles->IsCurrentUnread());

    Answer(1, "Ann");
    EXPECT_EQ(Lines(), std::vector<std::string>{"Ann"});
    Press(ProfileDialog::ID_OK);
    EXPECT_EQ(killed, std::vector<int>{7});
    EXPECT_EQ(profiles->GetRecord().GetName(), "Ann");
    EXPECT_EQ(PlayerFileTest::ReadAll(folder + "Mira.pf"), PlayerFileTest::Bytes(10, 7));
    ProfileManager reread(folder);
    EXPECT_TRUE(reread.LoadList());
    EXPECT_EQ(reread.GetNames(), std::vector<std::string>{"Ann"});
}

// A new name whose player list cannot be written (another program holds it):
// the host tells which file and why, not "User Already Exist", and the list
// and the current player stay as they were.
TEST_F(UserManager, ANewPlayerWhoseListCannotBeWrittenIsToldNotAdded)
{
    AddPlayers({"Ann"});
    Open();
    const PlayerFileTest::Bytes listBefore = PlayerFileTest::ReadAll(folder + "profile.dat");
    Hold("profile.dat");
    Press(ProfileDialog::ID_NEW);
    Answer(1, "Bo");
    Release();
    ASSERT_EQ(app.mToldNotAdded.size(), 1u);
    EXPECT_EQ(app.mToldNotAdded[0].path, folder + "profile.dat");
    EXPECT_EQ(app.mToldNotAdded[0].reason, "another program is using it");
    EXPECT_NE(app.LastOpened().text, "User Already Exist");
    EXPECT_EQ(Lines(), std::vector<std::string>{"Ann"});
    EXPECT_EQ(profiles->GetNames(), std::vector<std::string>{"Ann"});
    EXPECT_EQ(profiles->GetRecord().GetName(), "Ann");
    EXPECT_EQ(PlayerFileTest::ReadAll(folder + "profile.dat"), listBefore);
}

// The forced entry's note follows the file it names: while another program
// still holds it, the note stays (with a look every half second); once it
// lets go, the note is gone, without a new try. A player's file held against
// reading (the name's own file), and the list held against being replaced
// though it can be read (a new player's list save); the new player's blank
// file is not left behind.
TEST_F(UserManager, TheForcedEntrysNoteFollowsTheHeldFile)
{
    const struct
    {
        const char* what;
        std::string file;  // held
        DWORD share;       // what the holder shares
        std::string name;  // the name tried
        std::string note;  // the note while held
    } cases[] = {
        {"a player's file held", "Mira.pf", 0, "Mira",
         "Mira.pf could not be read because another program is using it."},
        {"the list held for reading only", "profile.dat", FILE_SHARE_READ, "Kai",
         "profile.dat could not be saved because another program is using it."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        AddPlayers({"Bo"});
        Save("Mira", 1900);
        Open();
        Press(ProfileDialog::ID_DELETE);
        Answer(3);
        ASSERT_EQ(app.LastOpened().mode, Garden::SimpleDialog::MODE_FORCED_NAME);
        hold = TestSupport::HoldWithoutSharing(folder + c.file, c.share);
        ASSERT_NE(hold, INVALID_HANDLE_VALUE);
        Answer(1, c.name);
        ASSERT_EQ(app.LastOpened().mode, Garden::SimpleDialog::MODE_FORCED_NAME);
        const std::string held = folder + c.note + " Click CANCEL or Exit, or press Escape, to quit the game.";
        EXPECT_EQ(app.LastOpened().Note(), held);
        screen->Tick(120);
        EXPECT_EQ(app.LastOpened().Note(), held);
        Release();
        screen->Tick(60);
        EXPECT_EQ(app.LastOpened().Note(), "");
        EXPECT_TRUE(profiles->GetNames().empty());
        EXPECT_FALSE(Exists("Kai.pf"));
        // The next try adds the player.
        Answer(1, c.name);
        EXPECT_EQ(Lines(), std::vector<std::string>{c.name});
    }
}

// The forced entry left by its way out and brought back by the quit
// question's CANCEL says nothing of a file that no longer stands in the way.
TEST_F(UserManager, TheForcedEntryBackFromTheQuitQuestionLooksAtTheFileAgain)
{
    AddPlayers({"Bo"});
    Save("Mira", 1900);
    Open();
    Press(ProfileDialog::ID_DELETE);
    Answer(3);
    Hold("Mira.pf");
    Answer(1, "Mira");
    EXPECT_NE(app.LastOpened().Note(), "");
    Answer(Garden::SimpleDialog::ANSWER_LEAVE);
    ASSERT_EQ(app.LastOpened().header, "EXIT");
    Release();
    Answer(Garden::SimpleDialog::ANSWER_CANCEL);
    ASSERT_EQ(app.LastOpened().mode, Garden::SimpleDialog::MODE_FORCED_NAME);
    EXPECT_EQ(app.LastOpened().Note(), "");
}

}  // namespace
