// The profile manager once the game went on, while other programs change
// the folder under it (real files, real holds): a record this run holds
// survives its file and the list being deleted, a later reading keeps the
// current player, one player is one file whatever the spelling, the list
// written is one the reader takes whole, a save takes the names another copy
// of the game listed, and what the list in memory holds reaches the file.

#include "tests/support/PlayerFiles.h"

#include "game/shell/players/ProfileManager.h"
#include "tests/support/TestFiles.h"

#include <windows.h>

#include <chrono>
#include <filesystem>

using namespace Garden;
using namespace PlayerFileTest;

namespace {

class LaterReadings : public FolderTest
{
protected:
    // Makes the file look written an hour before the others.
    void Age(const std::string& file)
    {
        const auto path = std::filesystem::path(folder + file);
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(1));
    }
    void MakeList(const Names& names) { WriteAll(folder + "profile.dat", EncodeList(names)); }
    Bytes ListBytes() { return ReadAll(folder + "profile.dat"); }
    // The money in a player's file; -1 when it holds no record.
    int Money(const std::string& name)
    {
        const Bytes b = ReadAll(folder + name + ".pf");
        ProfileRecord r;
        return r.Decode(b.data(), b.size()) ? r.money : -1;
    }
    // What the next start of the game lists.
    Names NextStart()
    {
        ProfileManager next(folder);
        next.LoadList();
        return next.GetNames();
    }
    void Win(ProfileManager& pm, int money)
    {
        ProfileRecord r = pm.GetRecord();
        r.money = money;
        pm.SetRecord(r);
    }
    void Remove(const std::string& file) { ASSERT_TRUE(std::filesystem::remove(folder + file)) << file; }
};

// Cy's progress of this run is written back with Cy listed, although another
// program deleted Cy's file and the list after the last save.
TEST_F(LaterReadings, ARecordThisRunHoldsIsPutBackWhenItsFileAndTheListAreDeleted)
{
    MakePlayer("Cy", 1);
    MakePlayer("Abe", 6);
    Age("Cy.pf");
    MakeList({"Abe", "Cy"});
    const HANDLE hold = TestSupport::HoldWithoutSharing(folder + "profile.dat");
    ASSERT_NE(hold, INVALID_HANDLE_VALUE);
    ProfileManager pm(folder);
    pm.LoadList();
    ASSERT_EQ("Abe", pm.CurrentPlayer());  // the file written last stands in for the list
    ASSERT_TRUE(pm.SelectUser("Cy"));
    Win(pm, 2);
    EXPECT_TRUE(pm.SaveCurrent());
    CloseHandle(hold);
    Remove("Cy.pf");
    Remove("profile.dat");

    ASSERT_TRUE(pm.SelectUser("Abe"));
    EXPECT_TRUE(pm.SaveList());
    EXPECT_TRUE(pm.SaveUnsaved());
    EXPECT_EQ(2, Money("Cy"));
    EXPECT_EQ(EncodeList({"Abe", "Cy"}), ListBytes());
    EXPECT_EQ(Names({"Abe", "Cy"}), NextStart());
}

// Only the start chooses: a later menu entry keeps A, whom the start chose,
// with A's record, though another program put B first.
TEST_F(LaterReadings, ALaterReadingKeepsTheCurrentPlayerWhateverOrderTheFileHas)
{
    MakePlayer("A", 10);
    MakePlayer("B", 20);
    MakeList({"A", "B"});
    ProfileManager pm(folder);
    ASSERT_TRUE(pm.LoadList());
    ASSERT_EQ("A", pm.CurrentPlayer());
    MakeList({"B", "A"});
    ASSERT_TRUE(pm.LoadList());
    EXPECT_EQ("A", pm.CurrentPlayer());
    EXPECT_EQ(10, pm.GetRecord().money);
    EXPECT_EQ(Names({"A", "B"}), pm.GetNames());
}

// The lines stand in from the files as "ann" while the list file says
// "Ann": deleting the line deletes that player, one file being one player.
TEST_F(LaterReadings, DeletingALineSpelledOtherwiseThanTheListFileDeletesThatPlayer)
{
    MakePlayer("ann", 3);
    MakePlayer("Bob", 4);
    Age("ann.pf");
    MakeList({"Ann", "Bob"});
    const HANDLE hold = TestSupport::HoldWithoutSharing(folder + "profile.dat");
    ASSERT_NE(hold, INVALID_HANDLE_VALUE);
    ProfileManager pm(folder);
    pm.LoadList();
    ASSERT_EQ(Names({"Bob", "ann"}), pm.GetNames());
    CloseHandle(hold);

    EXPECT_TRUE(pm.DeleteUser("ann"));
    EXPECT_FALSE(Exists("ann.pf"));
    EXPECT_EQ(Names({"Bob"}), pm.GetNames());
    EXPECT_EQ(EncodeList({"Bob"}), ListBytes());
}

// A whole list of 64 names, 62 of them without files, and the game going on
// with Bob (whose file was written last) while it was held: the list written
// holds 64 names, Bob first, and the next start reads it whole.
TEST_F(LaterReadings, TheListWrittenIsOneTheReaderTakesWhole)
{
    MakePlayer("Mira", 1);
    MakePlayer("Zoe", 2);
    MakePlayer("Bob", 3);
    Age("Mira.pf");
    Age("Zoe.pf");
    Names full = {"Mira"};
    for (int i = 0; i < kMaxListNames - 2; ++i)
        full.push_back("N" + std::to_string(i));
    full.push_back("Zoe");
    MakeList(full);
    const HANDLE hold = TestSupport::HoldWithoutSharing(folder + "profile.dat");
    ASSERT_NE(hold, INVALID_HANDLE_VALUE);
    ProfileManager pm(folder);
    pm.LoadList();
    ASSERT_EQ("Bob", pm.CurrentPlayer());
    Win(pm, 30);
    pm.SaveCurrent();
    CloseHandle(hold);
    EXPECT_TRUE(pm.LoadList());  // the next menu entry
    EXPECT_TRUE(pm.SaveUnsaved());

    const Bytes written = ListBytes();
    ASSERT_GE(written.size(), 4u);
    EXPECT_EQ(kMaxListNames, LE(written, 0));
    const Names next = NextStart();
    ASSERT_FALSE(next.empty());
    EXPECT_EQ("Bob", next.front());
    EXPECT_EQ("Mira", next[1]);
    EXPECT_EQ("Zoe", next.back());  // a name without a file gave way
}

// The start went on as "player" (the list's spelling of Player.pf); another
// program then deletes the file, and the list or rewrites it in the other
// case: the menu's next load puts the run's record back, and the menu's
// first player "Player" is that player, never a blank record over them.
TEST_F(LaterReadings, TheCaseOfANameNeverPutsABlankRecordOverAPlayer)
{
    struct Case
    {
        const char* what;
        bool listDeleted;  // else written again as [Player]
        bool wentOn;       // a save came between the start and the deletion
    };
    const Case cases[] = {
        {"list deleted, next menu entry", true, false},
        {"list deleted, after a save", true, true},
        {"list in the other case, next menu entry", false, false},
        {"list in the other case, after a save", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        MakePlayer("Player", 5);
        MakeList({"player"});
        ProfileManager pm(folder);
        ASSERT_TRUE(pm.LoadList());
        ASSERT_EQ(5, pm.GetRecord().money);
        if (c.wentOn) {
            EXPECT_TRUE(pm.SaveCurrent());
        }
        Remove("Player.pf");
        if (c.listDeleted)
            Remove("profile.dat");
        else
            MakeList({"Player"});
        // The main menu: nobody listed makes the first player.
        if (!pm.LoadList() && pm.AddUser("Player") == ProfileManager::AddResult::Added) {
            pm.SelectUser("Player");
            pm.SaveCurrent();
            pm.SaveList();
        }
        EXPECT_EQ(5, pm.GetRecord().money);
        EXPECT_EQ(5, Money("Player"));
        EXPECT_EQ(1, pm.GetUserCount());
        // The list in memory emptied and the file gone again: the first
        // player "Player" is still the current "player", with the record.
        pm.ClearList();
        Remove("Player.pf");
        EXPECT_EQ(ProfileManager::AddResult::Added, pm.AddUser("Player"));
        EXPECT_EQ(5, pm.GetRecord().money);
        EXPECT_EQ(5, Money("Player"));
    }
}

// A second copy of the game listed Cy after this run read [Ann, Bea]: OK on
// Bea writes Bea first and keeps Cy.
TEST_F(LaterReadings, ASaveKeepsTheNamesAnotherCopyListed)
{
    MakePlayer("Ann", 1);
    MakePlayer("Bea", 2);
    MakeList({"Ann", "Bea"});
    ProfileManager pm(folder);
    ASSERT_TRUE(pm.LoadList());
    MakePlayer("Cy", 3);
    MakeList({"Ann", "Bea", "Cy"});
    ASSERT_TRUE(pm.SelectUser("Bea"));
    EXPECT_TRUE(pm.SaveList());
    EXPECT_EQ(EncodeList({"Bea", "Ann", "Cy"}), ListBytes());
    EXPECT_EQ(Names({"Bea", "Ann", "Cy"}), pm.GetNames());
}

// What the list in memory holds reaches the file at the next save of any
// kind; a save that makes a player current lists them; a stand-in ends with
// its player's file; the start says whom it could not go on with.
TEST_F(LaterReadings, TheListInMemoryReachesTheFileAndNamesTheCurrentPlayer)
{
    {
        SCOPED_TRACE("the start's choice behind a damaged player, then a level's save");
        MakePlayer("B", 2);
        WriteAll(folder + "A.pf", Bytes(10, 0));
        MakeList({"A", "B"});
        ProfileManager pm(folder);
        ASSERT_TRUE(pm.LoadList());
        ASSERT_EQ("B", pm.CurrentPlayer());
        EXPECT_EQ(folder + "A.pf", pm.PassedOver().path);
        EXPECT_EQ("it is damaged", pm.PassedOver().reason);
        EXPECT_EQ(EncodeList({"A", "B"}), ListBytes());  // the start writes nothing yet
        Win(pm, 3);
        EXPECT_TRUE(pm.SaveCurrent());
        EXPECT_EQ(EncodeList({"B"}), ListBytes());
    }
    {
        SCOPED_TRACE("the player the game went on with is gone at the start");
        std::filesystem::remove(folder + "A.pf");
        MakeList({"A", "B"});
        ProfileManager pm(folder);
        ASSERT_TRUE(pm.LoadList());
        EXPECT_EQ("B", pm.CurrentPlayer());
        EXPECT_EQ(FileProblem::NotRead, pm.PassedOver().kind);
        EXPECT_EQ(folder + "A.pf", pm.PassedOver().path);
        EXPECT_EQ("it is not there", pm.PassedOver().reason);
        MakeList({"B"});
        ProfileManager again(folder);
        ASSERT_TRUE(again.LoadList());
        EXPECT_EQ("", again.PassedOver().path);
    }
    {
        SCOPED_TRACE("nobody listed, a level's save, the exit");
        Remove("B.pf");
        MakeList({});
        ProfileManager pm(folder);
        Win(pm, 4);
        EXPECT_TRUE(pm.SaveCurrent());
        EXPECT_EQ("Player", pm.CurrentPlayer());
        EXPECT_EQ(Names({"Player"}), pm.GetNames());
        EXPECT_TRUE(pm.SaveUnsaved());
        EXPECT_EQ(EncodeList({"Player"}), ListBytes());
        EXPECT_EQ(4, Money("Player"));
    }
    {
        SCOPED_TRACE("a stand-in whose file is deleted");
        std::filesystem::remove(folder + "Player.pf");
        MakePlayer("Mira", 7);
        MakeList({"Mira"});
        const HANDLE hold = TestSupport::HoldWithoutSharing(folder + "Mira.pf");
        ASSERT_NE(hold, INVALID_HANDLE_VALUE);
        ProfileManager pm(folder);
        pm.LoadList();
        ASSERT_TRUE(pm.IsCurrentUnread());
        CloseHandle(hold);
        Remove("Mira.pf");
        EXPECT_FALSE(pm.LoadList());
        EXPECT_EQ("", pm.CurrentPlayer());
        EXPECT_FALSE(pm.IsCurrentUnread());
    }
}

// NEW refused because the list, read before, is held now: the new player's
// blank file is gone again.
TEST_F(LaterReadings, ARefusedNewPlayerLeavesNoFile)
{
    MakePlayer("Ann", 1);
    MakeList({"Ann"});
    ProfileManager pm(folder);
    ASSERT_TRUE(pm.LoadList());
    const HANDLE hold = TestSupport::HoldWithoutSharing(folder + "profile.dat");
    ASSERT_NE(hold, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ProfileManager::AddResult::NotWritten, pm.AddUser("Kai"));
    CloseHandle(hold);
    EXPECT_FALSE(Exists("Kai.pf"));
    EXPECT_EQ(Names({"Ann"}), pm.GetNames());
    EXPECT_EQ("Ann", pm.CurrentPlayer());
}

}  // namespace
