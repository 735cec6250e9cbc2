// The user manager over the menu with a real profile manager in a folder of
// its own: the list it shows, adding, deleting and choosing players, and the
// questions and messages it opens (answered here the way those dialogs
// answer: the name into the name text, the code into the answer field).

#include "PlayerFileSupport.h"
#include "ShellTestSupport.h"

#include "game/shell/ProfileDialog.h"
#include "game/shell/ProfileManager.h"
#include "game/shell/SimpleDialog.h"
#include "graphics/ImageFont.h"
#include "widgets/DialogButton.h"
#include "widgets/ListWidget.h"

#include <gtest/gtest.h>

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
    }
    void TearDown() override
    {
        if (dialog && dialog->mWidgetManager != nullptr)
            screen->mManager.RemoveWidget(dialog.get());
        dialog.reset();
        screen.reset();
    }
    void AddPlayers(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            ASSERT_TRUE(profiles->AddUser(name)) << name;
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
    AddPlayers({"Ann", "Bo"});
    PlayerFileTest::WriteAll(folder + "Bo.pf", PlayerFileTest::Bytes(10, 0));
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

}  // namespace
