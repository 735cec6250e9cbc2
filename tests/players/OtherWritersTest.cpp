// The profile manager while other programs write, read and hold its files
// (real files, real holds, as Windows enforces them under Wine): a player's
// file is written only over what the run last saw there, the list the run
// went on with is the list it saves, the start's choice stands once the
// player answered it, the last copy to quit decides the next start, a name
// is one a player can see, a folder removed is made again, and a refused
// call still saves what waits. Each case ends by comparing every file of the
// folder byte for byte.

#include "tests/support/PlayerFiles.h"

#include "game/shell/players/ProfileManager.h"
#include "tests/support/TestFiles.h"

#include <windows.h>

#include <chrono>
#include <filesystem>

using namespace Garden;
using namespace PlayerFileTest;

namespace {

class OtherWriters : public FolderTest
{
protected:
    void TearDown() override
    {
        for (HANDLE hold : holds)
            CloseHandle(hold);
    }
    void MakeList(const Names& names) { WriteAll(folder + "profile.dat", EncodeList(names)); }
    // Makes the file look written an hour before the others.
    void Age(const std::string& file)
    {
        const auto path = std::filesystem::path(folder + file);
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(1));
    }
    // Another program opens the file: a reader that shares reading (a virus
    // scanner, a backup client: the game reads it, but cannot replace or
    // delete it), or one that shares nothing.
    HANDLE Hold(const std::string& file, DWORD share)
    {
        const HANDLE hold = TestSupport::HoldWithoutSharing(folder + file, share);
        EXPECT_NE(INVALID_HANDLE_VALUE, hold) << file;
        holds.push_back(hold);
        return hold;
    }
    void LetGo(HANDLE hold)
    {
        CloseHandle(hold);
        holds.erase(std::find(holds.begin(), holds.end(), hold));
    }
    static void Win(ProfileManager& pm, int money)
    {
        ProfileRecord r = pm.GetRecord();
        r.money = money;
        pm.SetRecord(r);
    }
    // The game's start: the list read, and the player's Cancel on any read box.
    static void Start(ProfileManager& pm)
    {
        pm.LoadList();
        pm.GoOn();
    }
    // What the next start of the game goes on with.
    std::string NextStart()
    {
        ProfileManager next(folder);
        next.LoadList();
        return next.CurrentPlayer();
    }
    static Files Folder(const std::map<std::string, int>& players, const Names& list)
    {
        Files files = {{"profile.dat", EncodeList(list)}};
        for (const auto& player : players)
            files[player.first + ".pf"] = BytesOf(Record(player.first, player.second));
        return files;
    }

    std::vector<HANDLE> holds;
};

// A scanner read Bob's file while the player picked Bob, so the write-back
// of Bob's unchanged record failed; later another copy of the game saved
// Bob with 12. Ann's save writes Ann, and never Bob's old 7 over the 12.
TEST_F(OtherWriters, AnUnchangedRecordIsNeverWrittenOverANewerFile)
{
    MakePlayer("Ann", 5);
    MakePlayer("Bob", 7);
    MakeList({"Ann", "Bob"});
    ProfileManager pm(folder);
    Start(pm);
    const HANDLE scanner = Hold("Bob.pf", FILE_SHARE_READ);
    ASSERT_TRUE(pm.SelectUser("Bob"));
    pm.SaveList();
    ASSERT_TRUE(pm.LoadList());  // the menu: Bob's record is written back, and cannot be
    EXPECT_EQ(7, pm.GetRecord().money);
    EXPECT_FALSE(pm.IsSaveFailing()) << "an unchanged record whose file holds it loses nothing";
    ASSERT_TRUE(pm.SelectUser("Ann"));
    LetGo(scanner);
    MakePlayer("Bob", 12);
    Win(pm, 6);
    EXPECT_TRUE(pm.SaveCurrent());
    EXPECT_TRUE(pm.SaveUnsaved());
    EXPECT_EQ(Folder({{"Ann", 6}, {"Bob", 12}}, {"Ann", "Bob"}), Snapshot());
    // And Bob's record of this run gives way to the file's when Bob plays again.
    ASSERT_TRUE(pm.SelectUser("Bob"));
    EXPECT_EQ(12, pm.GetRecord().money);
}

// This run's own progress meets a file another copy wrote since: the first
// save does not write over it and says why; the next one writes the run's.
TEST_F(OtherWriters, ARecordThisRunChangedMeetsAFileAnotherCopyChanged)
{
    MakePlayer("Ann", 5);
    MakeList({"Ann"});
    ProfileManager pm(folder);
    Start(pm);
    Win(pm, 9);
    MakePlayer("Ann", 20);
    EXPECT_FALSE(pm.SaveCurrent());
    EXPECT_TRUE(pm.IsSaveFailing());
    EXPECT_EQ(FileProblem::Changed, pm.SaveProblem().kind);
    EXPECT_EQ(folder + "Ann.pf", pm.SaveProblem().path);
    EXPECT_EQ(Folder({{"Ann", 20}}, {"Ann"}), Snapshot());
    EXPECT_EQ(9, pm.GetRecord().money);
    EXPECT_TRUE(pm.SaveUnsaved());
    EXPECT_FALSE(pm.IsSaveFailing());
    EXPECT_EQ(Folder({{"Ann", 9}}, {"Ann"}), Snapshot());
}

// The list held from the start to the exit: the game goes on with bob,
// whose file was written last, and every save says the list is not written;
// once the hold is gone the exit writes it, bob first, and the next start
// plays bob.
TEST_F(OtherWriters, AStandInListWaitsUntilItCanBeWritten)
{
    MakePlayer("Hal", 1);
    MakePlayer("Ivy", 2);
    MakePlayer("bob", 3);
    MakeList({"Hal", "Ivy", "bob"});
    Age("Hal.pf");
    Age("Ivy.pf");
    Age("profile.dat");
    const HANDLE other = Hold("profile.dat", 0);
    ProfileManager pm(folder);
    Start(pm);
    ASSERT_EQ("bob", pm.CurrentPlayer());
    Win(pm, 30);
    EXPECT_TRUE(pm.SaveCurrent());
    EXPECT_TRUE(pm.IsSaveFailing());
    EXPECT_FALSE(pm.SaveList());
    EXPECT_EQ(folder + "profile.dat", pm.SaveProblem().path);
    EXPECT_FALSE(pm.SaveUnsaved());
    EXPECT_EQ(folder + "profile.dat", pm.SaveProblem().path);
    LetGo(other);
    EXPECT_EQ(EncodeList({"Hal", "Ivy", "bob"}), ReadAll(folder + "profile.dat"));
    EXPECT_TRUE(pm.SaveUnsaved());
    EXPECT_EQ(Folder({{"Hal", 1}, {"Ivy", 2}, {"bob", 30}}, {"bob", "Hal", "Ivy"}), Snapshot());
    EXPECT_EQ("bob", NextStart());
}

// Pam's file held at the start; the player answers Cancel and plays as
// Quin. Once the hold is gone the next menu entry keeps Quin.
TEST_F(OtherWriters, TheStartsChoiceEndsWhenThePlayerAnswersIt)
{
    MakePlayer("Pam", 4);
    MakePlayer("Quin", 8);
    MakeList({"Pam", "Quin"});
    const HANDLE other = Hold("Pam.pf", 0);
    ProfileManager pm(folder);
    ASSERT_TRUE(pm.LoadList());
    ASSERT_EQ(1u, pm.ReadProblems().size());
    ASSERT_EQ("Quin", pm.CurrentPlayer());
    pm.GoOn();
    LetGo(other);
    ASSERT_TRUE(pm.LoadList());
    EXPECT_EQ("Quin", pm.CurrentPlayer());
    EXPECT_EQ(8, pm.GetRecord().money);
    EXPECT_EQ(Names({"Quin", "Pam"}), pm.GetNames());
    EXPECT_EQ(Folder({{"Pam", 4}, {"Quin", 8}}, {"Quin", "Pam"}), Snapshot());
    EXPECT_EQ("Quin", NextStart());
}

// The Retry of the start's read box reads and chooses again, and the note of
// the player it could not go on with stays, though the damaged list the
// start wrote again no longer names them.
TEST_F(OtherWriters, TheStartsRetryKeepsTellingWhomItPassedOver)
{
    MakePlayer("Quin", 8);
    MakePlayer("Ray", 9);
    Bytes list = EncodeList({"Pam", "Quin", "Ray"});
    list[0] = 4;  // a fourth name is cut off
    WriteAll(folder + "profile.dat", list);
    const HANDLE other = Hold("Quin.pf", 0);
    ProfileManager pm(folder);
    ASSERT_TRUE(pm.LoadList());
    ASSERT_EQ(folder + "Pam.pf", pm.PassedOver().path);
    ASSERT_EQ("Ray", pm.CurrentPlayer());
    LetGo(other);
    ASSERT_TRUE(pm.LoadList());  // Retry
    EXPECT_EQ("Ray", pm.CurrentPlayer());
    EXPECT_EQ(EncodeList({"Ray", "Quin"}), ReadAll(folder + "profile.dat"));
    EXPECT_EQ(folder + "Pam.pf", pm.PassedOver().path);
    EXPECT_EQ(FileProblem::NotRead, pm.PassedOver().kind);
}

// A whole, empty list: the start writes no file it does not list, so a NEW
// refused while the list is held leaves nothing that a later reading takes
// for another player's file.
TEST_F(OtherWriters, TheStartWritesNoFileItDoesNotList)
{
    MakeList({});
    ProfileManager pm(folder);
    EXPECT_FALSE(pm.LoadList());
    EXPECT_EQ(Folder({}, {}), Snapshot());
    const HANDLE other = Hold("profile.dat", 0);
    EXPECT_EQ(ProfileManager::AddResult::NotWritten, pm.AddUser("Player"));
    EXPECT_FALSE(Exists("Player.pf"));
    LetGo(other);
    EXPECT_FALSE(pm.LoadList());
    EXPECT_FALSE(pm.IsSaveFailing()) << pm.SaveProblem().Sentence();
    ASSERT_TRUE(Added(pm, "Player"));
    ASSERT_TRUE(pm.SelectUser("Player"));
    EXPECT_TRUE(pm.SaveCurrent());
    EXPECT_TRUE(pm.SaveList());
    EXPECT_EQ(Folder({{"Player", 0}}, {"Player"}), Snapshot());
}

// Another copy put Bob first while this run played Ann: the exit writes Ann
// first again, and the next start plays Ann.
TEST_F(OtherWriters, TheLastCopyToQuitDecidesTheNextStart)
{
    MakePlayer("Ann", 5);
    MakePlayer("Bob", 7);
    MakeList({"Ann", "Bob"});
    ProfileManager pm(folder);
    Start(pm);
    Win(pm, 6);
    ASSERT_TRUE(pm.SaveCurrent());
    MakeList({"Bob", "Ann"});
    EXPECT_TRUE(pm.SaveUnsaved());
    EXPECT_EQ(Folder({{"Ann", 6}, {"Bob", 7}}, {"Ann", "Bob"}), Snapshot());
    EXPECT_EQ("Ann", NextStart());
}

// NEW takes a typed name without its outer spaces; a name that trims to
// nothing is no name, and one that trims and folds to a listed one is that
// player. A name with spaces in a list written before is read as it is.
TEST_F(OtherWriters, ANameIsOneAPlayerCanSee)
{
    MakePlayer("nell", 1);
    MakeList({"nell"});
    ProfileManager pm(folder);
    Start(pm);
    using R = ProfileManager::AddResult;
    const struct
    {
        const char* typed;
        R result;
    } rows[] = {
        {"Nell ", R::Listed}, {" NELL", R::Listed}, {"   ", R::BadName}, {"", R::BadName}, {"  Ola  ", R::Added}};
    for (const auto& row : rows)
        EXPECT_EQ(row.result, pm.AddUser(row.typed)) << '"' << row.typed << '"';
    ASSERT_TRUE(pm.SelectUser("Ola"));
    EXPECT_TRUE(pm.SaveList());
    EXPECT_EQ(Names({"Ola", "nell"}), pm.GetNames());
    EXPECT_EQ(Folder({{"nell", 1}, {"Ola", 0}}, {"Ola", "nell"}), Snapshot());

    MakePlayer("Eve ", 2);
    MakeList({"Eve ", "nell"});
    ProfileManager before(folder);
    Start(before);
    EXPECT_EQ("Eve ", before.CurrentPlayer());
    EXPECT_EQ(2, before.GetRecord().money);
}

// The data folder removed while the game runs is made again by the next
// save, with every file the run holds.
TEST_F(OtherWriters, AFolderRemovedIsMadeAgain)
{
    MakePlayer("Ann", 5);
    MakeList({"Ann"});
    ProfileManager pm(folder);
    Start(pm);
    std::filesystem::remove_all(dir);
    Win(pm, 8);
    EXPECT_TRUE(pm.SaveCurrent());
    EXPECT_FALSE(pm.IsSaveFailing());
    EXPECT_TRUE(pm.SaveUnsaved());
    EXPECT_EQ(Folder({{"Ann", 8}}, {"Ann"}), Snapshot());
}

// A NEW refused (another copy listed the name) and a DELETE refused (its
// file held) still write the list they read, which another copy changed: a
// kill right after them leaves the player the game went on with first on it.
TEST_F(OtherWriters, ARefusedCallStillSavesWhatWaits)
{
    MakePlayer("Ann", 5);
    MakePlayer("Bob", 7);
    MakePlayer("Cy", 3);
    MakeList({"Ann", "Bob"});
    ProfileManager pm(folder);
    Start(pm);
    MakeList({"Bob", "Ann", "Cy"});
    EXPECT_EQ(ProfileManager::AddResult::Listed, pm.AddUser("cy"));
    EXPECT_EQ(Folder({{"Ann", 5}, {"Bob", 7}, {"Cy", 3}}, {"Ann", "Bob", "Cy"}), Snapshot());
    EXPECT_EQ("Ann", NextStart());

    MakeList({"Cy", "Ann", "Bob"});
    const HANDLE other = Hold("Bob.pf", 0);
    EXPECT_FALSE(pm.DeleteUser("Bob"));
    LetGo(other);
    EXPECT_EQ(Folder({{"Ann", 5}, {"Bob", 7}, {"Cy", 3}}, {"Ann", "Bob", "Cy"}), Snapshot());
    EXPECT_EQ("Ann", NextStart());
}

}  // namespace
