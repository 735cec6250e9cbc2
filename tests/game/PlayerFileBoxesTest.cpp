// The game application in this process, in a folder of its own, with player
// files that another program holds: what its message boxes say, and its
// Retry loops (the player list at the menu, a player added, the score tables
// at the start, the saves at the exit) answered with Retry, once while the
// file is still held and once after the other program let go. The boxes are
// answered here instead of being shown.
#include "game/shell/players/ProfileManager.h"
#include "game/shell/players/ScoreTable.h"
#include "tests/game/PlayerFileApp.h"

using namespace Garden;
using namespace PlayerFileTest;
using PlayerFileApp::BoxApp;

namespace {

const char* const kRetryLine =
    "\n\nChoose Retry to read it again (after closing the program that uses it), or Cancel to go on ";

class PlayerFileBoxes : public PlayerFileApp::AppFolderTest
{
protected:
    PlayerFileBoxes() : AppFolderTest("player_file_boxes") {}
};

// The list [Player, Mira] held at the menu: Retry after the other program let
// go reads it, and Player is current as the list says; Retry while it is
// still held asks again, and Cancel goes on as Mira, as the box says. Nothing
// is written over anything.
TEST_F(PlayerFileBoxes, TheListHeldAtTheMenuRetry)
{
    const std::map<std::string, Bytes> start = {{"profile.dat", EncodeList({"Player", "Mira"})},
                                                {"Player.pf", BytesOf(Record("Player", 250))},
                                                {"Mira.pf", BytesOf(Record("Mira", 1900))}};
    const std::string box = "[Cannot Read File] data\\profile.dat could not be read because another program is using "
                            "it." +
                            std::string(kRetryLine) + "as Mira. Nothing is written over it.";
    const struct
    {
        const char* what;
        int releaseAtBox;  // Retry at every box before it; at this one the hold goes first
        std::vector<std::string> names;
    } cases[] = {
        {"retry once let go", 1, {"Player", "Mira"}},
        {"retry while held, then let go and retry", 2, {"Player", "Mira"}},
        {"retry while held, then cancel", 0, {"Mira", "Player"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Put(start);
        Hold("profile.dat");
        BoxApp app;
        app.retry = [&](int n) {
            if (n == c.releaseAtBox)
                Release();
            return c.releaseAtBox == 0 ? n == 1 : n <= c.releaseAtBox;
        };
        EXPECT_TRUE(app.LoadPlayerList());
        Release();
        const int shown = c.releaseAtBox == 0 ? 2 : c.releaseAtBox;
        EXPECT_EQ(std::vector<std::string>(std::size_t(shown), box), app.boxes);
        EXPECT_EQ(c.names, app.mProfileManager.GetNames());
        EXPECT_EQ(c.names[0], app.mProfileManager.GetRecord().GetName());
        EXPECT_EQ(start, Files());
    }
}

// A held player's file at the menu: Cancel goes on with the player the box
// names.
TEST_F(PlayerFileBoxes, TheReadBoxNamesThePlayerTheGameGoesOnWith)
{
    const struct
    {
        const char* what;
        std::vector<std::string> listed;
        std::string current;
        std::string goOn;
    } cases[] = {
        {"the next player", {"Mira", "Bo"}, "Bo", "as Bo"},
        {"the only player", {"Mira"}, "Mira", "as Mira, with a blank record that is not saved"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all("data");
        std::filesystem::create_directory("data");
        Put({{"profile.dat", EncodeList(c.listed)},
             {"Mira.pf", BytesOf(Record("Mira", 1900))},
             {"Bo.pf", BytesOf(Record("Bo", 500))}});
        Hold("Mira.pf");
        BoxApp app;
        EXPECT_TRUE(app.LoadPlayerList());
        Release();
        EXPECT_EQ(std::vector<std::string>{"[Cannot Read File] data\\Mira.pf could not be read because another "
                                           "program is using it." +
                                           std::string(kRetryLine) + c.goOn + ". Nothing is written over it."},
                  app.boxes);
        EXPECT_EQ(c.current, app.mProfileManager.GetRecord().GetName());
    }
}

// A player named again whose file another program holds: Retry once it let
// go brings the player back with their progress.
TEST_F(PlayerFileBoxes, APlayerAddedWhileTheirFileIsHeldRetry)
{
    Put({{"profile.dat", EncodeList({"Bo"})},
         {"Bo.pf", BytesOf(Record("Bo", 500))},
         {"Mira.pf", BytesOf(Record("Mira", 1900))}});
    BoxApp app;
    ASSERT_TRUE(app.LoadPlayerList());
    Hold("Mira.pf");
    app.retry = [&](int) {
        Release();
        return true;
    };
    app.AddPlayer("Mira");
    EXPECT_EQ(std::vector<std::string>{"[Cannot Read File] data\\Mira.pf could not be read because another program "
                                       "is using it.\n\nChoose Retry to read it again (after closing the program "
                                       "that uses it), or Cancel, and Mira is not added. Nothing is written over it."},
              app.boxes);
    EXPECT_EQ((std::vector<std::string>{"Mira", "Bo"}), app.mProfileManager.GetNames());
    EXPECT_EQ(1900, app.mProfileManager.GetRecord().money);
    EXPECT_EQ(BytesOf(Record("Mira", 1900)), ReadAll("data\\Mira.pf"));
    EXPECT_EQ(EncodeList({"Bo", "Mira"}), ReadAll("data\\profile.dat"));
}

// The list held at the start names six others than the player the game went
// on with: once it reads, that player goes first beside the six; choosing
// another of them keeps every name, and the next start is the chosen one's.
TEST_F(PlayerFileBoxes, AFullListTakesThePlayerTheGameWentOnWithAndLosesNobody)
{
    const std::vector<std::string> listed = {"B", "C", "D", "E", "F", "H"};
    std::map<std::string, Bytes> start = {{"profile.dat", EncodeList(listed)}};
    for (const char* name : {"A", "B", "C", "D", "E", "F", "H"})
        start[std::string(name) + ".pf"] = BytesOf(Record(name, 100));
    Put(start);
    Hold("profile.dat");
    BoxApp app;
    EXPECT_TRUE(app.LoadPlayerList());  // Cancel: six files a-z stand in, A to F
    EXPECT_EQ("A", app.mProfileManager.CurrentPlayer());
    ProfileRecord won = Record("A", 600);
    app.SetRecord(won);
    EXPECT_TRUE(app.SaveCurrentRecord());  // the game goes on as A, who wins; the list cannot be saved
    Release();
    EXPECT_TRUE(app.LoadPlayerList());
    ASSERT_EQ(2u, app.boxes.size());
    EXPECT_EQ(0u, app.boxes[0].find("[Cannot Read File] data\\profile.dat"));
    EXPECT_EQ(0u, app.boxes[1].find("[Cannot Save] data\\profile.dat is not saved"));
    const std::vector<std::string> seven = {"A", "B", "C", "D", "E", "F", "H"};
    EXPECT_EQ(seven, app.mProfileManager.GetNames());
    EXPECT_EQ(EncodeList(seven), ReadAll("data\\profile.dat"));

    // The user manager's OK on H.
    EXPECT_TRUE(app.mProfileManager.SelectUser("H"));
    EXPECT_TRUE(app.SavePlayerList());
    EXPECT_EQ(EncodeList({"H", "A", "B", "C", "D", "E", "F"}), ReadAll("data\\profile.dat"));
    EXPECT_EQ(BytesOf(won), ReadAll("data\\A.pf"));
    EXPECT_EQ(2u, app.boxes.size());

    ProfileManager next("data\\");
    EXPECT_TRUE(next.LoadList());
    EXPECT_EQ("H", next.CurrentPlayer());
    EXPECT_EQ(7, next.GetUserCount());
}

// The list held at the start: the game goes on with the player whose file
// was written last, the one who played last, not the first a-z.
TEST_F(PlayerFileBoxes, TheListHeldAtTheStartGoesOnWithThePlayerWhoPlayedLast)
{
    Put({{"profile.dat", EncodeList({"Mira", "Ann"})},
         {"Ann.pf", BytesOf(Record("Ann", 100))},
         {"Mira.pf", BytesOf(Record("Mira", 1900))}},
        "Mira.pf");
    Hold("profile.dat");
    BoxApp app;
    EXPECT_TRUE(app.LoadPlayerList());  // Cancel
    EXPECT_EQ("Mira", app.mProfileManager.CurrentPlayer());
    EXPECT_EQ(1900, app.mProfileManager.GetRecord().money);
    EXPECT_EQ((std::vector<std::string>{"Mira", "Ann"}), app.mProfileManager.GetNames());
}

// A player can be added or deleted only once the list is read: the box that
// names the list says what Cancel does to that NEW or DELETE (not the player
// the game goes on with), and after Cancel nothing was done.
TEST_F(PlayerFileBoxes, AddingOrDeletingWhileTheListIsHeldSaysWhatCancelDoes)
{
    Put({{"profile.dat", EncodeList({"Mira", "Ann"})},
         {"Ann.pf", BytesOf(Record("Ann", 100))},
         {"Mira.pf", BytesOf(Record("Mira", 1900))}});
    const std::map<std::string, Bytes> before = Files();
    Hold("profile.dat");
    BoxApp app;
    EXPECT_TRUE(app.LoadPlayerList());  // Cancel
    app.boxes.clear();
    EXPECT_EQ(ProfileManager::AddResult::NotRead, app.AddPlayer("Kai"));
    EXPECT_FALSE(app.DeletePlayer("Ann"));
    const std::string held = "[Cannot Read File] data\\profile.dat could not be read because another program is "
                             "using it.\n\nChoose Retry to read it again (after closing the program that uses it), "
                             "or Cancel, and ";
    EXPECT_EQ((std::vector<std::string>{held + "Kai is not added. Nothing is written over it.",
                                        held + "Ann is not deleted. Nothing is written over it."}),
              app.boxes);
    // OK in the user manager on the line already first: the list the game
    // went on with cannot be saved, and the save says so.
    EXPECT_TRUE(app.mProfileManager.SelectUser(app.mProfileManager.GetNames().front()));
    EXPECT_FALSE(app.SavePlayerList());
    ASSERT_EQ(3u, app.boxes.size());
    EXPECT_EQ(0u, app.boxes[2].find("[Cannot Save] data\\profile.dat is not saved"));
    Release();
    EXPECT_EQ(before, Files());
}

// NEW refused because the list, read at the start, is held when the new
// player is to be put on it: the player is told, and the blank file made for
// the new player is gone again; every file is as it was. The list held
// without sharing, and held for reading only (it reads, but cannot be
// replaced).
TEST_F(PlayerFileBoxes, ANewPlayerRefusedForAHeldListLeavesNoFileBehind)
{
    for (const DWORD share : {DWORD(0), DWORD(FILE_SHARE_READ)}) {
        SCOPED_TRACE(share);
        std::filesystem::remove_all("data");
        std::filesystem::create_directory("data");
        Put({{"profile.dat", EncodeList({"Ann"})}, {"Ann.pf", BytesOf(Record("Ann", 100))}});
        BoxApp app;
        ASSERT_TRUE(app.LoadPlayerList());
        const std::map<std::string, Bytes> before = Files();
        Hold("profile.dat", share);
        EXPECT_NE(ProfileManager::AddResult::Added, app.AddPlayer("Kai"));
        Release();
        ASSERT_FALSE(app.boxes.empty());
        EXPECT_NE(std::string::npos, app.boxes.back().find("data\\profile.dat")) << app.boxes.back();
        EXPECT_EQ(before, Files());
        EXPECT_EQ(std::vector<std::string>{"Ann"}, app.mProfileManager.GetNames());
        EXPECT_EQ("Ann", app.mProfileManager.CurrentPlayer());
        // Once let go the same name is added.
        EXPECT_EQ(ProfileManager::AddResult::Added, app.AddPlayer("Kai"));
        EXPECT_EQ(EncodeList({"Ann", "Kai"}), ReadAll("data\\profile.dat"));
    }
}

// The score tables held at the start: Retry once let go reads them.
TEST_F(PlayerFileBoxes, TheScoreTablesHeldAtTheStartRetry)
{
    {
        ScoreTable scores("data\\scores.dat");
        ScoreEntry entry;
        entry.SetName("Mira");
        entry.money = 4321;
        entry.level = 7;
        scores.Add(entry, true);
        ASSERT_TRUE(scores.Save());
    }
    const Bytes before = ReadAll("data\\scores.dat");
    Hold("scores.dat");
    BoxApp app;
    app.retry = [&](int n) {
        if (n == 2)
            Release();
        return true;
    };
    EXPECT_TRUE(app.LoadScores());
    const std::string box = "[Cannot Read File] data\\scores.dat could not be read because another program is using "
                            "it." +
                            std::string(kRetryLine) + "without it. Nothing is written over it.";
    EXPECT_EQ(std::vector<std::string>(2, box), app.boxes);
    ASSERT_EQ(1, app.mScoreTable.GetCount(true));
    ScoreEntry read;
    ASSERT_TRUE(app.mScoreTable.GetEntry(0, read, true));
    EXPECT_EQ("Mira", read.GetName());
    EXPECT_EQ(4321, read.money);
    EXPECT_EQ(before, ReadAll("data\\scores.dat"));
}

// At the exit a save still fails: the player is asked, and Retry once the
// other program let go saves. A player's record held at its save; the list
// held from the start with a player chosen meanwhile.
TEST_F(PlayerFileBoxes, SavesThatFailAtTheExitRetry)
{
    const std::string keeps = "\n\nThe game keeps what it could not save and tries again at the next save and when "
                              "you quit.";
    const std::string exitLine = "\nChoose Retry to try again, or Cancel to quit without saving.";
    {
        SCOPED_TRACE("a record");
        Put({{"profile.dat", EncodeList({"Mira"})}, {"Mira.pf", BytesOf(Record("Mira", 1900))}});
        BoxApp app;
        ASSERT_TRUE(app.LoadPlayerList());
        ProfileRecord won = app.mProfileManager.GetRecord();
        won.money += 500;
        app.SetRecord(won);
        Hold("Mira.pf");
        EXPECT_FALSE(app.SaveCurrentRecord());
        app.retry = [&](int n) {
            if (n == 3)
                Release();
            return true;
        };
        app.ShutdownHook();
        const std::string sentence = "data\\Mira.pf could not be saved because another program is using it.";
        EXPECT_EQ((std::vector<std::string>{"[Cannot Save] " + sentence + keeps,
                                            "[Cannot Save] " + sentence + "\n" + exitLine,
                                            "[Cannot Save] " + sentence + "\n" + exitLine}),
                  app.boxes);
        EXPECT_EQ(BytesOf(Record("Mira", 2400)), ReadAll("data\\Mira.pf"));
        EXPECT_FALSE(app.mProfileManager.IsSaveFailing());
    }
    {
        SCOPED_TRACE("the list");
        std::filesystem::remove_all("data");
        std::filesystem::create_directory("data");
        Put({{"profile.dat", EncodeList({"Bo", "Ann"})},
             {"Bo.pf", BytesOf(Record("Bo", 500))},
             {"Ann.pf", BytesOf(Record("Ann", 10))},
             {"Cy.pf", BytesOf(Record("Cy", 0))}});
        Hold("profile.dat");
        BoxApp app;
        EXPECT_TRUE(app.LoadPlayerList());  // Cancel: Ann, Bo, Cy, from their files
        EXPECT_TRUE(app.mProfileManager.SelectUser("Cy"));
        EXPECT_FALSE(app.SavePlayerList());
        app.retry = [&](int n) {
            if (n == 4)
                Release();
            return true;
        };
        app.ShutdownHook();
        const std::string sentence = "data\\profile.dat is not saved: the game could not read it (another program "
                                     "is using it) and does not write over a file it has not read.";
        ASSERT_EQ(4u, app.boxes.size());
        EXPECT_EQ(0u, app.boxes[0].find("[Cannot Read File] data\\profile.dat could not be read"));
        EXPECT_EQ("[Cannot Save] " + sentence + keeps, app.boxes[1]);
        EXPECT_EQ("[Cannot Save] " + sentence + "\n" + exitLine, app.boxes[2]);
        EXPECT_EQ(app.boxes[2], app.boxes[3]);
        // The file's own list with the player's change: Cy chosen, put first.
        EXPECT_EQ(EncodeList({"Cy", "Bo", "Ann"}), ReadAll("data\\profile.dat"));
        EXPECT_EQ(BytesOf(Record("Bo", 500)), ReadAll("data\\Bo.pf"));
        EXPECT_EQ(BytesOf(Record("Ann", 10)), ReadAll("data\\Ann.pf"));
        EXPECT_EQ(BytesOf(Record("Cy", 0)), ReadAll("data\\Cy.pf"));
    }
}

}  // namespace
