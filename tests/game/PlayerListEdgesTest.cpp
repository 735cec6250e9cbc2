// The game application in this process through the player list's edges, on
// the disk with files another program holds, deletes, rewrites or spells
// otherwise: a record the run holds is never lost, the player the game went
// on with stays current, DELETE finds the player whatever the file's
// spelling, the list written is one the next start reads whole, a save
// keeps the names another copy of the game listed, and a start that cannot
// go on with the player the list names first says so. The message boxes are
// written down and answered with their defaults.
#include "game/shell/players/ProfileManager.h"
#include "tests/game/PlayerFileApp.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

using namespace Garden;
using namespace PlayerFileTest;
using PlayerFileApp::BoxApp;

namespace {

class PlayerListEdges : public PlayerFileApp::AppFolderTest
{
protected:
    PlayerListEdges() : AppFolderTest("player_list_edges") {}

    // The names of data\profile.dat as its bytes give them (the count and
    // each 7-byte name), whatever the game's reader makes of them.
    static std::vector<std::string> ListedNames()
    {
        const Bytes bytes = ReadAll("data\\profile.dat");
        std::vector<std::string> names;
        if (bytes.size() < 4)
            return names;
        const int count = int(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | unsigned(bytes[3]) << 24);
        for (int i = 0; i < count && 4 + 7 * std::size_t(i + 1) <= bytes.size(); ++i) {
            const char* at = reinterpret_cast<const char*>(bytes.data()) + 4 + 7 * i;
            names.push_back(std::string(at, strnlen(at, 7)));
        }
        return names;
    }
    // Every file of data\ is the one wanted, byte for byte, and no other is there.
    static void ExpectFolder(const std::map<std::string, Bytes>& want)
    {
        std::map<std::string, Bytes> found;
        for (const auto& entry : std::filesystem::directory_iterator("data"))
            found[entry.path().filename().string()] = ReadAll(entry.path().string());
        for (const auto& file : want) {
            const auto at = found.find(file.first);
            if (at == found.end())
                ADD_FAILURE() << file.first << " is missing";
            else
                EXPECT_TRUE(at->second == file.second) << file.first << " differs";
        }
        for (const auto& file : found)
            EXPECT_TRUE(want.count(file.first)) << file.first << " is left over";
    }
    // The money in a player's file; -1 when it does not load.
    static int MoneyIn(const std::string& file)
    {
        ProfileRecord record;
        return record.Load("data\\" + file) ? record.money : -1;
    }
    // What the next start reads: the names and who is current.
    static std::pair<std::vector<std::string>, std::string> NextStart()
    {
        ProfileManager next("data\\");
        next.LoadList();
        return {next.GetNames(), next.CurrentPlayer()};
    }
    // The user manager's OK on a line: the player made current, the list saved.
    static void ChooseInUserManager(BoxApp& app, const std::string& name)
    {
        EXPECT_TRUE(app.WithReadRetry([&] { return app.mProfileManager.SelectUser(name); })) << name;
        app.SavePlayerList();
    }
    // A won level: money added to the current record, saved as the play
    // screens save it.
    static void Win(BoxApp& app, int money)
    {
        ProfileRecord won = app.mProfileManager.GetRecord();
        won.money += money;
        app.SetRecord(won);
        app.SaveCurrentRecord();
    }
};

// Cy (money 1), then Abe (6, written last); the list [Abe, Cy] held from the
// start: the game goes on as Abe. Cy is chosen and wins (money 2, saved); the
// other program lets go, then deletes Cy.pf and the list; Abe is chosen. The
// run holds Cy's record: it is put back with Cy listed, without a word (the
// folder takes it), and the next start lists Cy with money 2.
TEST_F(PlayerListEdges, ARecordTheRunHoldsSurvivesItsFileAndTheListDeleted)
{
    Put({{"profile.dat", EncodeList({"Abe", "Cy"})},
         {"Cy.pf", BytesOf(Record("Cy", 1))},
         {"Abe.pf", BytesOf(Record("Abe", 6))}},
        "Abe.pf");
    Hold("profile.dat");
    BoxApp app;
    EXPECT_TRUE(app.LoadPlayerList());  // Cancel
    ASSERT_EQ("Abe", app.mProfileManager.CurrentPlayer());
    ChooseInUserManager(app, "Cy");
    Win(app, 1);
    ASSERT_EQ(2, MoneyIn("Cy.pf"));
    Release();
    std::remove("data\\Cy.pf");
    std::remove("data\\profile.dat");
    const std::size_t told = app.boxes.size();
    ChooseInUserManager(app, "Abe");
    EXPECT_TRUE(app.SavePlayerList());
    app.ShutdownHook();
    EXPECT_EQ(told, app.boxes.size());
    EXPECT_EQ(2, MoneyIn("Cy.pf"));
    const auto next = NextStart();
    EXPECT_EQ("Abe", next.second);
    EXPECT_EQ((std::vector<std::string>{"Abe", "Cy"}), next.first);
    ExpectFolder({{"profile.dat", EncodeList({"Abe", "Cy"})},
                  {"Abe.pf", BytesOf(Record("Abe", 6))},
                  {"Cy.pf", BytesOf(Record("Cy", 2))}});
}

// A, B and the list [A, B]: the game goes on as A. Another program writes
// [B, A]; the next menu entry reads the list and keeps A current with A's
// record, B listed, and writes A first again: the game went on with A.
TEST_F(PlayerListEdges, ALaterReadingKeepsTheCurrentPlayer)
{
    Put({{"profile.dat", EncodeList({"A", "B"})},
         {"A.pf", BytesOf(Record("A", 100))},
         {"B.pf", BytesOf(Record("B", 200))}});
    BoxApp app;
    ASSERT_TRUE(app.LoadPlayerList());
    ASSERT_EQ("A", app.mProfileManager.CurrentPlayer());
    WriteAll("data\\profile.dat", EncodeList({"B", "A"}));
    EXPECT_TRUE(app.LoadPlayerList());  // the menu again
    EXPECT_EQ("A", app.mProfileManager.CurrentPlayer());
    EXPECT_EQ(100, app.mProfileManager.GetRecord().money);
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), app.mProfileManager.GetNames());
    EXPECT_EQ(200, MoneyIn("B.pf"));
    EXPECT_TRUE(app.boxes.empty());
    // Both records stand.
    ExpectFolder({{"profile.dat", EncodeList({"A", "B"})},
                  {"A.pf", BytesOf(Record("A", 100))},
                  {"B.pf", BytesOf(Record("B", 200))}});
}

// ann.pf, Bob.pf written last, the list [Ann, Bob] held at the start: the
// lines stand in from the files, [Bob, ann]. Let go; DELETE "ann" deletes
// Ann's file (one file, one player) and takes her off the list file, whose
// spelling differs.
TEST_F(PlayerListEdges, DeleteFindsThePlayerWhateverTheListsSpelling)
{
    Put({{"profile.dat", EncodeList({"Ann", "Bob"})},
         {"ann.pf", BytesOf(Record("ann", 100))},
         {"Bob.pf", BytesOf(Record("Bob", 200))}},
        "Bob.pf");
    Hold("profile.dat");
    BoxApp app;
    EXPECT_TRUE(app.LoadPlayerList());  // Cancel
    ASSERT_EQ((std::vector<std::string>{"Bob", "ann"}), app.mProfileManager.GetNames());
    Release();
    app.boxes.clear();
    EXPECT_TRUE(app.DeletePlayer("ann"));
    EXPECT_TRUE(app.boxes.empty());
    EXPECT_FALSE(std::filesystem::exists("data\\ann.pf"));
    EXPECT_EQ(200, MoneyIn("Bob.pf"));
    const auto names = app.mProfileManager.GetNames();
    EXPECT_EQ(std::vector<std::string>{"Bob"}, names);
    EXPECT_EQ(std::vector<std::string>{"Bob"}, ListedNames());
    EXPECT_EQ(std::vector<std::string>{"Bob"}, NextStart().first);
    ExpectFolder({{"profile.dat", EncodeList({"Bob"})}, {"Bob.pf", BytesOf(Record("Bob", 200))}});
}

// A whole list of kMaxListNames names (Mira, 62 names without files, Zoe)
// held at the start: the game goes on with Bob, written last, who wins. Let
// go: the list written holds at most kMaxListNames names, Bob first beside
// every player with a file (a name without a file gave way), and the next
// start reads it whole.
TEST_F(PlayerListEdges, TheListWrittenIsOneTheReaderTakesWhole)
{
    std::vector<std::string> listed = {"Mira"};
    for (int i = 0; i < kMaxListNames - 2; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "N%02d", i);
        listed.push_back(name);
    }
    listed.push_back("Zoe");
    ASSERT_EQ(std::size_t(kMaxListNames), listed.size());
    Put({{"profile.dat", EncodeList(listed)},
         {"Mira.pf", BytesOf(Record("Mira", 10))},
         {"Zoe.pf", BytesOf(Record("Zoe", 20))},
         {"Bob.pf", BytesOf(Record("Bob", 30))}},
        "Bob.pf");
    Hold("profile.dat");
    BoxApp app;
    EXPECT_TRUE(app.LoadPlayerList());  // Cancel
    ASSERT_EQ("Bob", app.mProfileManager.CurrentPlayer());
    Win(app, 500);
    Release();
    app.LoadPlayerList();  // the menu again
    app.ShutdownHook();
    const std::vector<std::string> written = ListedNames();
    EXPECT_LE(written.size(), std::size_t(kMaxListNames));
    ASSERT_FALSE(written.empty());
    EXPECT_EQ("Bob", written.front());
    for (const char* player : {"Mira", "Zoe"})
        EXPECT_NE(written.end(), std::find(written.begin(), written.end(), player)) << player;
    const auto next = NextStart();
    EXPECT_EQ("Bob", next.second);
    EXPECT_EQ(written, next.first);
    EXPECT_EQ(530, MoneyIn("Bob.pf"));
}

// Player.pf (money 5) and the list [player]: the game goes on as "player"
// with 5. Another program deletes Player.pf and the list; at the next menu
// entry the run's record of that player comes back, never a blank record
// written over it. With the list spelled [Player] the same.
TEST_F(PlayerListEdges, NoBlankRecordOverAPlayerThroughTheCaseOfAName)
{
    for (const char* spelling : {"player", "Player"}) {
        SCOPED_TRACE(spelling);
        std::filesystem::remove_all("data");
        std::filesystem::create_directory("data");
        Put({{"profile.dat", EncodeList({spelling})}, {"Player.pf", BytesOf(Record("Player", 5))}});
        BoxApp app;
        ASSERT_TRUE(app.LoadPlayerList());
        ASSERT_EQ(5, app.mProfileManager.GetRecord().money);
        std::remove("data\\Player.pf");
        std::remove("data\\profile.dat");
        // The menu's entry, as the menu does it.
        if (!app.LoadPlayerList() && app.AddPlayer("Player") == ProfileManager::AddResult::Added) {
            app.SaveCurrentRecord();
            app.SavePlayerList();
        }
        app.ShutdownHook();
        EXPECT_EQ(5, MoneyIn("Player.pf"));
        EXPECT_EQ(5, app.mProfileManager.GetRecord().money);
        const auto next = NextStart();
        ASSERT_EQ(1u, next.first.size());
        EXPECT_TRUE(SameNameIgnoringCase("Player", next.first[0])) << next.first[0];
    }
}

// [Ann, Bea] read at the start; a second copy of the game adds Cy (the list
// [Ann, Bea, Cy] and Cy.pf); OK on Bea in the user manager writes the list
// with Bea first and Cy still on it.
TEST_F(PlayerListEdges, ASaveKeepsTheNamesAnotherCopyListed)
{
    Put({{"profile.dat", EncodeList({"Ann", "Bea"})},
         {"Ann.pf", BytesOf(Record("Ann", 1))},
         {"Bea.pf", BytesOf(Record("Bea", 2))}});
    BoxApp app;
    ASSERT_TRUE(app.LoadPlayerList());
    WriteAll("data\\Cy.pf", BytesOf(Record("Cy", 3)));
    WriteAll("data\\profile.dat", EncodeList({"Ann", "Bea", "Cy"}));
    ChooseInUserManager(app, "Bea");
    EXPECT_EQ((std::vector<std::string>{"Bea", "Ann", "Cy"}), ListedNames());
    EXPECT_EQ(3, MoneyIn("Cy.pf"));
    EXPECT_TRUE(app.boxes.empty());
    ExpectFolder({{"profile.dat", EncodeList({"Bea", "Ann", "Cy"})},
                  {"Ann.pf", BytesOf(Record("Ann", 1))},
                  {"Bea.pf", BytesOf(Record("Bea", 2))},
                  {"Cy.pf", BytesOf(Record("Cy", 3))}});
}

// The list [Mira, Bo] with Mira's file gone or damaged: the start goes on as
// Bo and says so, once, naming Mira's file; the next menu entry says nothing.
TEST_F(PlayerListEdges, TheStartSaysWhenItCannotGoOnWithTheFirstListedPlayer)
{
    const struct
    {
        const char* what;
        std::map<std::string, Bytes> files;
    } cases[] = {
        {"gone", {{"Bo.pf", BytesOf(Record("Bo", 500))}}},
        {"damaged", {{"Bo.pf", BytesOf(Record("Bo", 500))}, {"Mira.pf", Bytes(10, 7)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all("data");
        std::filesystem::create_directory("data");
        std::map<std::string, Bytes> files = c.files;
        files["profile.dat"] = EncodeList({"Mira", "Bo"});
        Put(files);
        BoxApp app;
        EXPECT_TRUE(app.LoadPlayerList());
        EXPECT_EQ("Bo", app.mProfileManager.CurrentPlayer());
        ASSERT_EQ(1u, app.boxes.size());
        const std::string& box = app.boxes[0];
        EXPECT_EQ(0u, box.find("[Cannot Read File] data\\Mira.pf could not be read because ")) << box;
        const std::string goesOn = "\n\nThe game goes on as Bo.";
        EXPECT_TRUE(box.size() > goesOn.size() && box.compare(box.size() - goesOn.size(), goesOn.size(), goesOn) == 0)
            << box;
        EXPECT_TRUE(app.LoadPlayerList());  // the menu again
        EXPECT_EQ(1u, app.boxes.size());
    }
}

}  // namespace
