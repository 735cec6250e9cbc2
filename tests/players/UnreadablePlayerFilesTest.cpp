// The profile manager with player files that another program holds open
// without sharing (a real hold, which Wine enforces as Windows does), with a
// folder that takes no new files, and with a folder where a player's file
// should be. Each case runs what the game does while the obstacle stands,
// then again once it is gone (the player's Retry, a later menu entry or the
// next save), and checks the bytes of every file, the list, the current
// player and the record in memory at both points: nothing on disk is lost or
// written over, nothing in memory is lost, and the player's progress comes
// back whole.

#include "tests/support/PlayerFiles.h"

#include "game/shell/players/ProfileManager.h"
#include "tests/support/TestFiles.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

using namespace Garden;
using namespace PlayerFileTest;

namespace {

// Stands for "no such file" in a table of expected files.
const Bytes kGone = {'g', 'o', 'n', 'e'};

// Builds a record from a name, money and a zero-based level (4 is the level shown as 5). Both
// story fields get the same value, and fields not set here keep the defaults of ProfileRecord. The
// cases compare encoded bytes, so those defaults count too: a player just added is expected on
// disk as BytesOf(Record("Cy", 0, 0)).
ProfileRecord Record(const std::string& name, int money, int level)
{
    ProfileRecord r;
    r.SetName(name);
    r.money = money;
    r.storyLevel = level;
    r.storyReached = level;
    return r;
}

// The bytes expected in profile.dat for these names. The order is part of the bytes, and the cases
// rely on it: the first name that can be read is the player of the next start.
Bytes ListOf(const Names& names)
{
    return EncodeList(names);
}

// Mira: 1,900 money, level 5 reached; Bo: 500 money, level 3 reached.
const ProfileRecord kMira = Record("Mira", 1900, 4);
const ProfileRecord kBo = Record("Bo", 500, 2);

// Adds money to the record in memory, as a won level does before its save.
void Win(ProfileManager& pm, int money)
{
    // Works on a copy and hands it back with SetRecord; no save is asked for here. The level stays
    // as it was, which is why 500 won by Mira must give exactly Record("Mira", 2400, 4) on disk.
    ProfileRecord r = pm.GetRecord();
    r.money += money;
    pm.SetRecord(r);
}

// PutUp sets the obstacle up and TakeDown clears it, both going by the file names in
// Case::obstructed. With NONE that list is empty and both do nothing, so the two checks of such a
// case differ only by what act and again did.
enum Obstacle {
    NONE,          // nothing stands in the way (a file's own bytes are the case)
    HOLD,          // a handle without sharing, closed when the obstacle goes
    HOLD_BRIEFLY,  // the same, closed 200 ms after it was opened (inside the retries)
    NO_NEW_FILES,  // folders stand where every temporary file goes: the folder takes no new files
    FOLDER,        // a folder stands where the file should be (the file is put back when it goes)
};

// What the manager and the folder hold at one point of a case.
struct Expect
{
    // Compared as a whole with GetNames, so the order counts: in these cases the current player
    // stands first.
    Names names;
    // Compared with the name inside the record in memory. It is empty once the last player has
    // been deleted and nobody has been chosen.
    std::string current;
    // The money of the record in memory. It tells a record read from its file from a blank one:
    // Mira's file gives 1900, a blank record under her name gives 0.
    int money;
    // "file: reason" for each file the last read could not read.
    std::vector<std::string> problems;
    // IsSaveFailing, and the reason of the failing save.
    bool failing;
    // Looked at only when failing is true; otherwise the cases leave it empty.
    std::string saveReason;
    // The files whose bytes differ from those before the obstacle (kGone: deleted).
    Files changed;
};

// One scenario, run by Run in the order of its fields. Both Expect values are measured against the
// same snapshot, taken after before has run and ahead of the obstacle, not against each other. A
// file that act changed must therefore be listed again in after, and a file that again has brought
// back to its first bytes must be left out there.
struct Case
{
    // Goes into SCOPED_TRACE, so a failed check names its case.
    const char* what;
    Files folder;                                 // the folder at the start
    // What this writes belongs to the starting state: the snapshot is taken after it, so its
    // writes do not count as changes.
    std::function<void(ProfileManager&)> before;  // runs before the obstacle comes
    Obstacle obstacle;
    // Names relative to the folder, with their extension. While a HOLD or FOLDER stands, Check
    // leaves exactly these files out of the byte comparison.
    std::vector<std::string> obstructed;  // the files it stands in the way of
    // Gets the manager that before used, so it goes on with what that call loaded. Its return
    // value is compared with result, and most steps inside it carry expectations of their own.
    std::function<bool(ProfileManager&)> act;
    bool result;
    Expect during;
    // Runs on the same manager as act, after TakeDown, so records kept in memory while the
    // obstacle stood are still there to be written.
    std::function<bool(ProfileManager&)> again;  // runs once the obstacle is gone
    bool againResult;
    Expect after;
    // The file written last; every other one was written a day earlier, at
    // one moment.
    std::string newest = "";
};

// Fixture for the tables of cases below. Run drives each case; PutUp, Check and TakeDown share the
// three fields at the end, which must be back to a usable state before the next case, because one
// fixture object serves a whole table.
class UnreadablePlayerFiles : public FolderTest
{
protected:
    // Puts the obstacle up for each file of the case. The files must already be written, since
    // HOLD opens them and FOLDER reads them first. The function returns void because ASSERT_NE
    // needs that to leave it early, which keeps an invalid handle out of holds and away from the
    // releasing thread.
    void PutUp(const Case& c)
    {
        for (const std::string& file : c.obstructed) {
            // Plain concatenation, so folder has to end with its separator. Check relies on the
            // same when it cuts folder.size() characters off a problem's path.
            const std::string path = folder + file;
            switch (c.obstacle) {
            case HOLD:
            case HOLD_BRIEFLY: {
                HANDLE hold = TestSupport::HoldWithoutSharing(path);
                ASSERT_NE(INVALID_HANDLE_VALUE, hold) << file;
                if (c.obstacle == HOLD) {
                    // The handle now belongs to holds, and TakeDown closes it after the first
                    // check.
                    holds.push_back(hold);
                } else {
                    // Here the thread owns the handle and TakeDown never sees it. The lambda
                    // copies the handle, because the local variable is gone long before the 200 ms
                    // are over. Run joins the thread ahead of the first check, so the file can be
                    // read again by then.
                    releases.emplace_back([hold] {
                        Sleep(200);
                        CloseHandle(hold);
                    });
                }
                break;
            }
            case NO_NEW_FILES:
                // A file cannot be created under a name that a folder already has, so writing
                // "Mira.pf.tmp" fails while "Mira.pf" itself stays readable. That is why Check
                // compares these files even while the obstacle stands.
                std::filesystem::create_directory(path + ".tmp");
                break;
            case FOLDER:
                // The bytes must be saved before the file is removed, and the file must go before
                // a folder can take its name. TakeDown writes these bytes back.
                putBack[file] = ReadAll(path);
                std::filesystem::remove(path);
                std::filesystem::create_directory(path);
                break;
            case NONE:
                break;
            }
        }
    }

    // Undoes PutUp between the two checks, so that again meets a folder without the obstacle. For
    // HOLD_BRIEFLY there is nothing left to do: the thread has closed its handle and Run has
    // joined it.
    void TakeDown(const Case& c)
    {
        for (HANDLE hold : holds)
            CloseHandle(hold);
        // The fixture lives on into the next case. Handles left here would be closed a second time
        // by the next TakeDown, when their values may already belong to something else.
        holds.clear();
        for (const std::string& file : c.obstructed) {
            if (c.obstacle == NO_NEW_FILES)
                std::filesystem::remove(folder + file + ".tmp");
            if (c.obstacle == FOLDER) {
                // The folder must still be there: nothing took it for a damaged file.
                EXPECT_TRUE(std::filesystem::is_directory(folder + file)) << file;
                // The folder has to go first, or the file could not be written under the same
                // name. The second check then finds the bytes from before the obstacle, unless the
                // case lists a change.
                std::filesystem::remove(folder + file);
                WriteAll(folder + file, putBack[file]);
            }
        }
    }

    // Compares the manager and the folder with one Expect. The files expected are those of start
    // with want.changed laid over them, so anything a case does not mention must still have its
    // first bytes. With obstructed set, files the test itself cannot read are left out; the second
    // call makes up for that.
    void Check(const ProfileManager& pm, const Expect& want, const Files& start, const Case& c, bool obstructed)
    {
        EXPECT_EQ(want.names, pm.GetNames());
        EXPECT_EQ(want.current, pm.GetRecord().GetName());
        EXPECT_EQ(want.money, pm.GetRecord().money);
        std::vector<std::string> problems;
        for (const FileProblem& problem : pm.ReadProblems()) {
            EXPECT_EQ(FileProblem::NotRead, problem.kind);
            // Cuts the folder off the path, which leaves the form the tables use, such as
            // "Mira.pf: another program is using it".
            problems.push_back(problem.path.substr(folder.size()) + ": " + problem.reason);
        }
        // The order in which the manager reports problems is not part of the expectation, so both
        // sides are sorted. Duplicates survive the sort, so a file reported twice fails the
        // comparison.
        std::sort(problems.begin(), problems.end());
        std::vector<std::string> wanted = want.problems;
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(wanted, problems);
        EXPECT_EQ(want.failing, pm.IsSaveFailing());
        if (want.failing) {
            EXPECT_EQ(want.saveReason, pm.SaveProblem().reason);
        }
        // Starts from the snapshot and applies the changes: kGone takes a file out, other bytes
        // replace a file or add a new one. For {"Bo.pf", kGone} with an empty list in
        // "profile.dat", Bo.pf must be missing and the list must hold no names.
        Files expected = start;
        for (const auto& file : want.changed) {
            if (file.second == kGone)
                expected.erase(file.first);
            else
                expected[file.first] = file.second;
        }
        Files now = Snapshot();
        // A held file cannot be read here either, and a folder is no file:
        // both are compared once the obstacle is gone.
        if (obstructed && (c.obstacle == HOLD || c.obstacle == FOLDER)) {
            // Taken out of both sides, so that it makes no difference whether Snapshot lists such
            // a file or not. A write that reached the file all the same shows at the second check,
            // which compares everything with the same start.
            for (const std::string& file : c.obstructed) {
                expected.erase(file);
                now.erase(file);
            }
        }
        EXPECT_EQ(expected, now);
    }

    // Each case from a fresh folder: the obstacle put up, act, checked, the
    // obstacle taken down, again, checked.
    void Run(const std::vector<Case>& cases);

    // Open handles of the HOLD case in progress, owned here from PutUp until TakeDown closes them.
    std::vector<HANDLE> holds;
    // Threads that close the brief holds. They must be joined before the vector is cleared or
    // destroyed, since destroying a joinable std::thread ends the program.
    std::vector<std::thread> releases;
    // File name to the bytes a FOLDER obstacle displaced, written by PutUp and read by TakeDown.
    // An old entry does no harm, as PutUp sets the entry again before each use.
    std::map<std::string, Bytes> putBack;
};

TEST_F(UnreadablePlayerFiles, NothingIsLostOrWrittenOverWhileAFileCannotBeReadOrWritten)
{
    const Files both = {{"profile.dat", ListOf({"Mira", "Bo"})}, {"Mira.pf", BytesOf(kMira)}, {"Bo.pf", BytesOf(kBo)}};
    const auto loadList = [](ProfileManager& pm) { return pm.LoadList(); };
    // Run calls before in every case, and calling an empty std::function would throw, so a case
    // with nothing to prepare passes this.
    const auto nothing = [](ProfileManager&) {};
    const ProfileRecord mira2400 = Record("Mira", 2400, 4);
    // The reason the manager gives for a held file. The cases expect the same words from a failed
    // read, a failed save and a failed delete.
    const char* held = "another program is using it";
    const Bytes miraListed = ListOf({"Mira"});
    // The first five bytes of the list: the four-byte count, which says one name, and only the
    // first of the seven bytes of Mira's entry. No whole name is left, so she can come back only
    // through her own file.
    const Files miraOnlyCut = {{"profile.dat", Bytes(miraListed.begin(), miraListed.begin() + 5)},
                               {"Mira.pf", BytesOf(kMira)}};
    // Mira's file is there but the list does not name her, which is the state in which her name
    // can be added again.
    Files boListed = both;
    boListed["profile.dat"] = ListOf({"Bo"});

    // The entries are filled by position. A Case reads: what, folder, before, obstacle,
    // obstructed, act, result, during, again, againResult, after. An Expect reads: names, current,
    // money, problems, failing, saveReason, changed. The field newest is left to its default.
    const std::vector<Case> cases = {
        {"a player's file held at the menu: the next player is current, Mira stays listed; read again before "
         "the game went on, Mira is current",
         both,
         nothing,
         HOLD,
         {"Mira.pf"},
         loadList,
         true,
         {{"Bo", "Mira"}, "Bo", 500, {std::string("Mira.pf: ") + held}, false, "", {}},
         loadList,
         true,
         {{"Mira", "Bo"}, "Mira", 1900, {}, false, "", {}}},

        {"a player's file held at the menu: once the game went on as the next player, that player goes first "
         "on the list file at the next save and stays the player when Mira's file can be read; Mira stays listed",
         both,
         nothing,
         HOLD,
         {"Mira.pf"},
         [](ProfileManager& pm) { return pm.LoadList() && pm.SaveCurrent(); },
         true,
         {{"Bo", "Mira"},
          "Bo",
          500,
          {std::string("Mira.pf: ") + held},
          false,
          "",
          {{"profile.dat", ListOf({"Bo", "Mira"})}}},
         loadList,
         true,
         {{"Bo", "Mira"}, "Bo", 500, {}, false, "", {{"profile.dat", ListOf({"Bo", "Mira"})}}}},

        {"the only player's file held at the menu: a blank stand-in that is never written",
         {{"profile.dat", ListOf({"Mira"})}, {"Mira.pf", BytesOf(kMira)}},
         nothing,
         HOLD,
         {"Mira.pf"},
         [](ProfileManager& pm) {
             // The expected 500 is 0 + 500: the win landed on a blank record, not on Mira's 1900.
             // The save must fail and leave her file alone, and after the next load the record is
             // the 1900 of her file, without the 500.
             pm.LoadList();
             Win(pm, 500);
             return pm.SaveCurrent();
         },
         false,
         {{"Mira"}, "Mira", 500, {std::string("Mira.pf: ") + held}, true, held, {}},
         loadList,
         true,
         {{"Mira"}, "Mira", 1900, {}, false, "", {}}},

        {"the only player's file held at the menu: choosing the player again reads it",
         {{"profile.dat", ListOf({"Mira"})}, {"Mira.pf", BytesOf(kMira)}},
         nothing,
         HOLD,
         {"Mira.pf"},
         [](ProfileManager& pm) { return pm.LoadList() && !pm.SelectUser("Mira"); },
         true,
         {{"Mira"}, "Mira", 0, {std::string("Mira.pf: ") + held}, false, "", {}},
         [](ProfileManager& pm) { return pm.SelectUser("Mira"); },
         true,
         {{"Mira"}, "Mira", 1900, {}, false, "", {}}},

        {"the list held at the start: rebuilt from the files in memory only; read again before the game went on, "
         "its first player is current",
         both,
         nothing,
         HOLD,
         {"profile.dat"},
         loadList,
         true,
         {{"Bo", "Mira"}, "Bo", 500, {std::string("profile.dat: ") + held}, false, "", {}},
         loadList,
         true,
         {{"Mira", "Bo"}, "Mira", 1900, {}, false, "", {}}},

        {"the list held at the start: once the game went on as the player it named, the saves say the list is not "
         "written; that player stays the player when the list can be read, and goes first on the file, so that the "
         "next start is theirs",
         both,
         nothing,
         HOLD,
         {"profile.dat"},
         [](ProfileManager& pm) { return pm.LoadList() && pm.SaveCurrent(); },
         true,
         {{"Bo", "Mira"}, "Bo", 500, {std::string("profile.dat: ") + held}, true, held, {}},
         loadList,
         true,
         {{"Bo", "Mira"}, "Bo", 500, {}, false, "", {{"profile.dat", ListOf({"Bo", "Mira"})}}}},

        {"the list held at a later menu entry: the list of this run stands",
         both,
         [](ProfileManager& pm) {
             // Makes Bo the player and writes the list, so the snapshot already holds [Bo, Mira]
             // in profile.dat. This is why the case expects no changed file at either check.
             pm.LoadList();
             pm.SelectUser("Bo");
             pm.SaveList();
         },
         HOLD,
         {"profile.dat"},
         loadList,
         true,
         {{"Bo", "Mira"}, "Bo", 500, {std::string("profile.dat: ") + held}, false, "", {}},
         loadList,
         true,
         {{"Bo", "Mira"}, "Bo", 500, {}, false, "", {}}},

        {"the list held: nobody is added until it can be read, then the new player joins the file's own list",
         both,
         nothing,
         HOLD,
         {"profile.dat"},
         [](ProfileManager& pm) {
             // The result of LoadList is not looked at here; what counts is the refusal. Cy gets
             // neither a file nor a line in the list while the list on disk is unknown, so changed
             // stays empty.
             pm.LoadList();
             return pm.AddUser("Cy") == ProfileManager::AddResult::NotRead;
         },
         true,
         {{"Bo", "Mira"}, "Bo", 500, {std::string("profile.dat: ") + held}, false, "", {}},
         [](ProfileManager& pm) { return Added(pm, "Cy") && pm.SelectUser("Cy") && pm.SaveList(); },
         true,
         {{"Cy", "Bo", "Mira"},
          "Cy",
          0,
          {},
          false,
          "",
          {{"Cy.pf", BytesOf(Record("Cy", 0, 0))}, {"profile.dat", ListOf({"Cy", "Bo", "Mira"})}}}},

        {"a name added again while its file is held: no blank record over it",
         boListed,
         loadList,
         HOLD,
         {"Mira.pf"},
         [](ProfileManager& pm) { return Added(pm, "Mira"); },
         false,
         {{"Bo"}, "Bo", 500, {std::string("Mira.pf: ") + held}, false, "", {}},
         [](ProfileManager& pm) { return Added(pm, "Mira") && pm.SelectUser("Mira"); },
         true,
         {{"Mira", "Bo"}, "Mira", 1900, {}, false, "", {{"profile.dat", ListOf({"Bo", "Mira"})}}}},

        {"a damaged list and the only player's file held: the player stays listed (NEW reads the list, and names "
         "the held file)",
         miraOnlyCut,
         nothing,
         HOLD,
         {"Mira.pf"},
         [](ProfileManager& pm) { return pm.LoadList() && !Added(pm, "Mira"); },
         true,
         {{"Mira"}, "Mira", 0, {std::string("Mira.pf: ") + held}, false, "", {{"profile.dat", ListOf({"Mira"})}}},
         loadList,
         true,
         {{"Mira"}, "Mira", 1900, {}, false, "", {{"profile.dat", ListOf({"Mira"})}}}},

        {"the current player's file held: the delete changes nothing and later saves work",
         both,
         loadList,
         HOLD,
         {"Mira.pf"},
         [](ProfileManager& pm) {
             // Kept in a variable because the steps after the delete must not hide its result. The
             // failed delete is reported through DeleteProblem alone; the failing save expected
             // afterwards comes from SaveCurrent, which meets the same held file with 1900 + 500 =
             // 2400 in memory.
             const bool deleted = pm.DeleteUser("Mira");
             EXPECT_EQ(FileProblem::NotDeleted, pm.DeleteProblem().kind);
             EXPECT_EQ("another program is using it", pm.DeleteProblem().reason);
             Win(pm, 500);
             pm.SaveCurrent();
             return deleted;
         },
         false,
         {{"Mira", "Bo"}, "Mira", 2400, {}, true, held, {}},
         [](ProfileManager& pm) { return pm.SaveCurrent(); },
         true,
         {{"Mira", "Bo"}, "Mira", 2400, {}, false, "", {{"Mira.pf", BytesOf(mira2400)}}}},

        {"a save while the file is held for a moment waits it out",
         both,
         loadList,
         HOLD_BRIEFLY,
         {"Mira.pf"},
         [](ProfileManager& pm) {
             // The hold began just before this call and ends after 200 ms, so SaveCurrent has to
             // keep trying until then and still return true. The load that follows finds 2400 in
             // the file.
             Win(pm, 500);
             return pm.SaveCurrent();
         },
         true,
         {{"Mira", "Bo"}, "Mira", 2400, {}, false, "", {{"Mira.pf", BytesOf(mira2400)}}},
         loadList,
         true,
         {{"Mira", "Bo"}, "Mira", 2400, {}, false, "", {{"Mira.pf", BytesOf(mira2400)}}}},

        {"a save while the file is held long: the next menu entry keeps the unsaved record",
         both,
         loadList,
         HOLD,
         {"Mira.pf"},
         [](ProfileManager& pm) {
             // LoadList comes after the failed save on purpose: it must not put the 1900 on disk
             // over the 2400 in memory. No read problem is expected for Mira's held file either,
             // and once the hold is gone the same call writes the 2400.
             Win(pm, 500);
             const bool saved = pm.SaveCurrent();
             pm.LoadList();
             return saved;
         },
         false,
         {{"Mira", "Bo"}, "Mira", 2400, {}, true, held, {}},
         loadList,
         true,
         {{"Mira", "Bo"}, "Mira", 2400, {}, false, "", {{"Mira.pf", BytesOf(mira2400)}}}},

        {"a save while the file is held long, then another player chosen: the record is set aside, the choice "
         "saved with the next save",
         both,
         loadList,
         HOLD,
         {"Mira.pf"},
         [](ProfileManager& pm) {
             // The second SaveCurrent writes the list, which is not held, yet returns false
             // because Mira's record still waits. Choosing her again must bring back 2400 from
             // memory. That also puts her first on the list, which gives profile.dat its first
             // bytes again, so only Mira.pf is listed as changed at the end.
             Win(pm, 500);
             pm.SaveCurrent();
             EXPECT_TRUE(pm.SelectUser("Bo"));
             return pm.SaveCurrent();
         },
         false,
         {{"Bo", "Mira"}, "Bo", 500, {}, true, held, {{"profile.dat", ListOf({"Bo", "Mira"})}}},
         [](ProfileManager& pm) { return pm.SelectUser("Mira") && pm.SaveCurrent(); },
         true,
         {{"Mira", "Bo"}, "Mira", 2400, {}, false, "", {{"Mira.pf", BytesOf(mira2400)}}}},

        {"a folder that takes no new files: every save fails and is made at the next menu entry",
         both,
         loadList,
         NO_NEW_FILES,
         {"Mira.pf", "Bo.pf", "profile.dat"},
         [](ProfileManager& pm) {
             // The steps leave two things unwritten, Mira's 2400 and the new order of the list.
             // Bo's record was not changed, so his file is not among those the later load writes.
             // The result of the case is that of SaveList; the other calls are checked on the
             // spot.
             Win(pm, 500);
             EXPECT_FALSE(pm.SaveCurrent());
             EXPECT_TRUE(pm.SelectUser("Bo"));
             const bool listSaved = pm.SaveList();
             EXPECT_FALSE(pm.SaveCurrent());
             return listSaved;
         },
         false,
         {{"Bo", "Mira"}, "Bo", 500, {}, true, "access to it is denied", {}},
         loadList,
         true,
         {{"Bo", "Mira"},
          "Bo",
          500,
          {},
          false,
          "",
          {{"Mira.pf", BytesOf(mira2400)}, {"profile.dat", ListOf({"Bo", "Mira"})}}}},

        {"a folder where the current player's file should be: never dropped or replaced",
         both,
         nothing,
         FOLDER,
         {"Mira.pf"},
         loadList,
         true,
         {{"Bo", "Mira"}, "Bo", 500, {"Mira.pf: it is a folder"}, false, "", {}},
         loadList,
         true,
         {{"Mira", "Bo"}, "Mira", 1900, {}, false, "", {}}},
    };

    Run(cases);
}

// The state the manager keeps while files cannot be read: a list the game
// has not read is never written but with the player's own changes, and never
// with more than six names; the record in memory is the player's own; no save
// is refused without a word; each held file is named once; a list file longer
// than its reader takes is damaged.
TEST_F(UnreadablePlayerFiles, TheListAndTheRecordStayThePlayersOwn)
{
    const auto loadList = [](ProfileManager& pm) { return pm.LoadList(); };
    const auto nothing = [](ProfileManager&) {};
    const char* held = "another program is using it";
    const ProfileRecord player = Record("Player", 250, 1);
    const ProfileRecord nell = Record("Nell", 300, 2);
    const ProfileRecord mira2400 = Record("Mira", 2400, 4);
    const Files both = {{"profile.dat", ListOf({"Mira", "Bo"})}, {"Mira.pf", BytesOf(kMira)}, {"Bo.pf", BytesOf(kBo)}};

    // Six listed players and nine files: Ann, Bea and Cat have files but are not on the list. Nell
    // is left out of the loop because she needs money of her own, 300 instead of 10, to show that
    // the right record was read.
    Files nine = {{"profile.dat", ListOf({"Mira", "Nell", "Olga", "Pia", "Rosa", "Tess"})}};
    for (const char* name : {"Ann", "Bea", "Cat", "Mira", "Olga", "Pia", "Rosa", "Tess"})
        nine[std::string(name) + ".pf"] = BytesOf(Record(name, 10, 0));
    nine["Nell.pf"] = BytesOf(nell);

    // E and F are listed without a file, and G has a file without being listed. This parts a list
    // made from the files (A, B, C, D, G) from the one on disk (A to F).
    Files sixListedFourThereAndG = {{"profile.dat", ListOf({"A", "B", "C", "D", "E", "F"})}};
    for (const char* name : {"A", "B", "C", "D"})
        sixListedFourThereAndG[std::string(name) + ".pf"] = BytesOf(Record(name, 20, 0));
    sixListedFourThereAndG["G.pf"] = BytesOf(Record("G", 40, 0));

    // Three values grow together here: the files of the folder, the names to hold and the problem
    // expected for each, seven in all with the list itself.
    Files sixHeld = {{"profile.dat", ListOf({"A", "B", "C", "D", "E", "F"})}};
    std::vector<std::string> sixHeldFiles = {"profile.dat"};
    std::vector<std::string> sixHeldProblems = {std::string("profile.dat: ") + held};
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) {
        sixHeld[std::string(name) + ".pf"] = BytesOf(Record(name, 30, 0));
        sixHeldFiles.push_back(std::string(name) + ".pf");
        sixHeldProblems.push_back(std::string(name) + ".pf: " + held);
    }

    // A third player beside Mira and Bo, so that two unsaved records can be set aside while a
    // third is current.
    Files three = both;
    three["profile.dat"] = ListOf({"Mira", "Bo", "Cy"});
    three["Cy.pf"] = BytesOf(Record("Cy", 300, 1));

    // The list of Mira alone with 1 MiB of zeros after it.
    Bytes trailing = ListOf({"Mira"});
    // The size given is the whole length, 1,048,577 bytes, filled up with zeros. The count still
    // says one name, so the rest is not part of the list. Bo.pf lies in the folder unlisted: were
    // the list taken as damaged, Bo would come back from his file, and the case expects Mira
    // alone.
    trailing.resize((std::size_t(1) << 20) + 1, 0);
    const Files miraTrailing = {{"profile.dat", trailing}, {"Mira.pf", BytesOf(kMira)}, {"Bo.pf", BytesOf(kBo)}};
    // A damaged disk's 1 MiB: a count of 149,796 names and random bytes for them.
    Bytes garbage(std::size_t(1) << 20);
    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    for (std::uint8_t& b : garbage) {
        // Unsigned arithmetic wraps modulo 2^32 by definition. The byte is taken from bits 16 to
        // 23, because the low bits of such a generator repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        b = std::uint8_t(seed >> 16);
    }
    // (1,048,576 - 4) / 7 is 149,796 with no remainder, so the count agrees exactly with the
    // length of the file. A check of one against the other alone would let this list pass.
    const std::int32_t garbageCount = std::int32_t((garbage.size() - 4) / 7);
    // Written after the random fill, over the first four bytes, lowest byte first: 149,796 is
    // 0x00024924 and becomes 24 49 02 00.
    for (int i = 0; i < 4; ++i)
        garbage[std::size_t(i)] = std::uint8_t(std::uint32_t(garbageCount) >> (8 * i));
    const Files garbageList = {{"profile.dat", garbage}, {"Mira.pf", BytesOf(kMira)}, {"Bo.pf", BytesOf(kBo)}};
    // The same count with names of a-z after it: names a player can have,
    // of players who are not there.
    Bytes lettered = garbage;
    // Turns each seven-byte entry into one to seven letters followed by zeros. Step 0 has already
    // made the first byte a letter when the later steps test the length, so that letter decides
    // it: 'b' is 98, 98 % 7 is 0, one letter stays; 'c' gives two and 'a' all seven. The loop
    // starts at 4 to keep the count.
    for (std::size_t at = 4; at + 7 <= lettered.size(); at += 7)
        for (std::size_t i = 0; i < 7; ++i)
            lettered[at + i] = i < std::size_t(1 + lettered[at] % 7) ? std::uint8_t('a' + lettered[at + i] % 26) : 0;
    // Names a damaged list may hold that no player can have: no file name,
    // one that leads out of the folder to a player's file there, devices by
    // Windows' rule (a trailing space or a dot after the name), letters the
    // name entry cannot type in both their cases.
    const std::string up = "..\\Bo";
    // Mira stands in the middle, so names have to be dropped both before and after her. In "\x01q"
    // the escape ends by itself, as q is no hexadecimal digit.
    const Files badNames = {{"profile.dat", ListOf({up, "ab?c", "COM1 ", "Mira", "\x01q", "ab*c", "AUX.x", "nul ",
                                                    "\xE9", "\xC9", "lpt1 "})},
                            {"Mira.pf", BytesOf(kMira)}};

    const std::vector<Case> cases = {
        {"[Player, Mira], the list held from the start: the game goes on as Mira; OK on her cannot save the list; "
         "the hold let go, the exit writes Mira first, and the next start is Mira's",
         {{"profile.dat", ListOf({"Player", "Mira"})}, {"Player.pf", BytesOf(player)}, {"Mira.pf", BytesOf(kMira)}},
         nothing,
         HOLD,
         {"profile.dat"},
         [](ProfileManager& pm) {
             // The problem is counted right after the load because the case expects none once
             // SelectUser has succeeded. The files in order of name put Mira ahead of Player, the
             // reverse of the list on disk, so the order in memory really has to be written later.
             const bool listed = pm.LoadList();
             EXPECT_EQ(1u, pm.ReadProblems().size());
             // OK in the user manager on the line the game put first is no choice.
             EXPECT_TRUE(pm.SelectUser("Mira"));
             return listed && pm.SaveList();
         },
         false,
         {{"Mira", "Player"}, "Mira", 1900, {}, true, held, {}},
         [this](ProfileManager& pm) {
             // The save must come before the second manager is made: next reads the folder as a
             // new start would and sees only what is on disk. Its 1900 shows that Mira's own file
             // was read.
             const bool saved = pm.SaveUnsaved();
             ProfileManager next(folder);
             EXPECT_TRUE(next.LoadList());
             EXPECT_EQ("Mira", next.GetRecord().GetName());
             EXPECT_EQ(1900, next.GetRecord().money);
             return saved;
         },
         true,
         {{"Mira", "Player"}, "Mira", 1900, {}, false, "", {{"profile.dat", ListOf({"Mira", "Player"})}}}},

        {"six listed and three more files, the list held: the files a-z stand in; once the file is read the player's "
         "choice goes first on the file's six, and the other players who stood in follow",
         nine,
         nothing,
         HOLD,
         {"profile.dat"},
         [](ProfileManager& pm) {
             // Nine files, but the list made from them stops at six, so Pia, Rosa and Tess are
             // missing until the file can be read. Afterwards the list has nine names: Nell, the
             // other five of the file in their order, then Ann, Bea and Cat.
             EXPECT_TRUE(pm.LoadList());
             EXPECT_EQ(Names({"Ann", "Bea", "Cat", "Mira", "Nell", "Olga"}), pm.GetNames());
             EXPECT_TRUE(pm.SelectUser("Nell"));
             return pm.SaveList();
         },
         false,
         {{"Nell", "Ann", "Bea", "Cat", "Mira", "Olga"}, "Nell", 300, {}, true, held, {}},
         [](ProfileManager& pm) { return pm.SaveList(); },
         true,
         {{"Nell", "Mira", "Olga", "Pia", "Rosa", "Tess", "Ann", "Bea", "Cat"},
          "Nell",
          300,
          {},
          false,
          "",
          {{"profile.dat", ListOf({"Nell", "Mira", "Olga", "Pia", "Rosa", "Tess", "Ann", "Bea", "Cat"})}}}},

        {"six listed, four files and an unlisted one, the list held: the player chosen meanwhile who is not on "
         "the file's six stays current and goes first on it, beside the six: nobody listed is taken off",
         sixListedFourThereAndG,
         nothing,
         HOLD,
         {"profile.dat"},
         [](ProfileManager& pm) {
             // E and F have no files and so are missing from the names while the list is held.
             // They return with the list on disk, which makes seven names with G; a later save
             // must not drop them.
             EXPECT_TRUE(pm.LoadList());
             EXPECT_EQ(ProfileManager::AddResult::NotRead, pm.AddUser("H"));
             EXPECT_TRUE(pm.SelectUser("G"));
             return pm.SaveList();
         },
         false,
         {{"G", "A", "B", "C", "D"}, "G", 40, {}, true, held, {}},
         [](ProfileManager& pm) {
             const bool saved = pm.SaveList();
             EXPECT_TRUE(pm.SaveCurrent());
             return saved;
         },
         true,
         {{"G", "A", "B", "C", "D", "E", "F"},
          "G",
          40,
          {},
          false,
          "",
          {{"profile.dat", ListOf({"G", "A", "B", "C", "D", "E", "F"})}}}},

        {"the list still held at the exit: a choice made meanwhile is not written, and the save says why",
         both,
         nothing,
         HOLD,
         {"profile.dat"},
         [](ProfileManager& pm) {
             // The kind of problem is NotReadYet, while its reason still tells of the other
             // program. The second half of the case does nothing on purpose: it lets Check read
             // the list file, which must have its first bytes, and shows that the save goes on
             // counting as failed until another is made.
             pm.LoadList();
             EXPECT_TRUE(pm.SelectUser("Mira"));
             const bool saved = pm.SaveUnsaved();
             EXPECT_EQ(FileProblem::NotReadYet, pm.SaveProblem().kind);
             return saved;
         },
         false,
         {{"Mira", "Bo"}, "Mira", 1900, {}, true, held, {}},
         [](ProfileManager&) { return true; },
         true,
         {{"Mira", "Bo"}, "Mira", 1900, {}, true, held, {}}},

        {"Mira read in this run, her file held at the next menu entry: she stays current with her record",
         both,
         loadList,
         HOLD,
         {"Mira.pf"},
         loadList,
         true,
         {{"Mira", "Bo"}, "Mira", 1900, {}, false, "", {}},
         loadList,
         true,
         {{"Mira", "Bo"}, "Mira", 1900, {}, false, "", {}}},

        {"the only player, read in this run, held at the next menu entry: her play is kept and saved once let go",
         {{"profile.dat", ListOf({"Mira"})}, {"Mira.pf", BytesOf(kMira)}},
         loadList,
         HOLD,
         {"Mira.pf"},
         [](ProfileManager& pm) {
             // Mira was loaded before the hold, so this load keeps her 1900 and the win makes
             // 2400. Had her file never been read, the record would be blank and the same win
             // would give 500.
             EXPECT_TRUE(pm.LoadList());
             Win(pm, 500);
             return pm.SaveCurrent();
         },
         false,
         {{"Mira"}, "Mira", 2400, {}, true, held, {}},
         [](ProfileManager& pm) { return pm.SaveUnsaved(); },
         true,
         {{"Mira"}, "Mira", 2400, {}, false, "", {{"Mira.pf", BytesOf(mira2400)}}}},

        {"the last player deleted and a new name the folder refuses: a save of the deleted player's record is "
         "refused and said",
         {{"profile.dat", ListOf({"Bo"})}, {"Bo.pf", BytesOf(kBo)}},
         loadList,
         NO_NEW_FILES,
         {"Dee.pf"},
         [](ProfileManager& pm) {
             // Only Dee's temporary file is blocked, so the delete and the empty list still reach
             // the disk. The 500 expected in memory is 0 + 500, not Bo's 500 plus the win: his
             // record is gone, and the save must not bring his file back.
             EXPECT_TRUE(pm.DeleteUser("Bo"));
             EXPECT_FALSE(Added(pm, "Dee"));
             Win(pm, 500);
             return pm.SaveCurrent();
         },
         false,
         {{}, "", 500, {}, true, "the player was deleted", {{"Bo.pf", kGone}, {"profile.dat", ListOf({})}}},
         [](ProfileManager& pm) { return Added(pm, "Dee") && pm.SelectUser("Dee") && pm.SaveCurrent(); },
         true,
         {{"Dee"},
          "Dee",
          0,
          {},
          false,
          "",
          {{"Bo.pf", kGone}, {"profile.dat", ListOf({"Dee"})}, {"Dee.pf", BytesOf(Record("Dee", 0, 0))}}}},

        {"a stand-in whose file is damaged when chosen again: taken off, the file left, and the next player "
         "current with their own record",
         both,
         nothing,
         HOLD,
         {"Mira.pf", "Bo.pf"},
         loadList,
         true,
         {{"Mira", "Bo"}, "Mira", 0, {std::string("Mira.pf: ") + held, std::string("Bo.pf: ") + held}, false, "", {}},
         [this](ProfileManager& pm) {
             // The hold is over by now, so the test can write ten bytes that are no record.
             // SelectUser has to fail first, and only then is RemoveUser asked to take the name
             // off. The damaged file keeps its ten bytes, and Bo's record is now read from his own
             // file.
             WriteAll(folder + "Mira.pf", Bytes(10, 7));
             return !pm.SelectUser("Mira") && pm.RemoveUser("Mira");
         },
         true,
         {{"Bo"}, "Bo", 500, {}, false, "", {{"Mira.pf", Bytes(10, 7)}}}},

        {"the list and six player files held: each named once, the first stands in",
         sixHeld,
         nothing,
         HOLD,
         sixHeldFiles,
         loadList,
         true,
         {{"A", "B", "C", "D", "E", "F"}, "A", 0, sixHeldProblems, false, "", {}},
         loadList,
         true,
         {{"A", "B", "C", "D", "E", "F"}, "A", 30, {}, false, "", {}}},

        {"the list, the current record and two records set aside all held at a menu entry: nothing is lost, "
         "and everything is written once let go",
         three,
         [](ProfileManager& pm) {
             // Each player is chosen once so that all three records have been read before the
             // hold; otherwise the choices in act would find files they cannot open. The list
             // written at the end belongs to the snapshot.
             pm.LoadList();
             pm.SelectUser("Bo");
             pm.SelectUser("Cy");
             pm.SelectUser("Mira");
             pm.SaveList();
         },
         HOLD,
         {"profile.dat", "Mira.pf", "Bo.pf", "Cy.pf"},
         [](ProfileManager& pm) {
             // The win goes to the player who is current before the choice: Mira gets 1900 + 500
             // and Bo is chosen, Bo gets 500 + 500 and Cy is chosen. The win after the loop makes
             // Cy's 300 into 800. Two records are then set aside and one is current, all unsaved.
             for (const char* name : {"Bo", "Cy"}) {
                 Win(pm, 500);
                 EXPECT_FALSE(pm.SaveCurrent());
                 EXPECT_TRUE(pm.SelectUser(name));
             }
             Win(pm, 500);
             return pm.LoadList();
         },
         true,
         {{"Cy", "Bo", "Mira"}, "Cy", 800, {std::string("profile.dat: ") + held}, true, held, {}},
         [](ProfileManager& pm) { return pm.SaveUnsaved(); },
         true,
         {{"Cy", "Bo", "Mira"},
          "Cy",
          800,
          {std::string("profile.dat: ") + held},  // a save leaves the last load's problems
          false,
          "",
          {{"Mira.pf", BytesOf(mira2400)},
           {"Bo.pf", BytesOf(Record("Bo", 1000, 2))},
           {"Cy.pf", BytesOf(Record("Cy", 800, 1))},
           {"profile.dat", ListOf({"Cy", "Bo", "Mira"})}}}},

        {"a list with 1 MiB after its names is read as it is",
         miraTrailing,
         nothing,
         NONE,
         {},
         loadList,
         true,
         {{"Mira"}, "Mira", 1900, {}, false, "", {}},
         loadList,
         true,
         {{"Mira"}, "Mira", 1900, {}, false, "", {}}},

        {"a 1 MiB garbage list is damaged past its first 64 names: they name nobody, the players' files come "
         "back and are written",
         garbageList,
         nothing,
         NONE,
         {},
         loadList,
         true,
         {{"Bo", "Mira"}, "Bo", 500, {}, false, "", {{"profile.dat", ListOf({"Bo", "Mira"})}}},
         loadList,
         true,
         {{"Bo", "Mira"}, "Bo", 500, {}, false, "", {{"profile.dat", ListOf({"Bo", "Mira"})}}}},

        {"listed names no player can have are dropped wherever they stand and never opened (the file keeps them "
         "until the game goes on with Mira, who then goes first, as the refused calls that follow the start write): "
         "devices with a trailing space or a dot, no file names, letters the entry cannot type, a way out of the "
         "folder",
         badNames,
         [&](ProfileManager&) { WriteAll(gStartFolder + "\\Bo.pf", BytesOf(kBo)); },
         NONE,
         {},
         [&](ProfileManager& pm) {
             // The order matters: after the load, each refused call is given names no player can
             // have, and then the file outside the folder is read to show that none of them
             // reached it. The empty path in DeleteProblem tells that the delete was turned down
             // without naming a file.
             const bool listed = pm.LoadList();
             EXPECT_FALSE(pm.SelectUser("\x01q"));
             EXPECT_FALSE(pm.DeleteUser("ab*c"));
             EXPECT_EQ("", pm.DeleteProblem().path);
             for (const char* name : {"ab?c", "AUX ", "COM1 ", "nul ", "Lpt9", "com0", "\xE9", "a.b"})
                 EXPECT_EQ(ProfileManager::AddResult::BadName, pm.AddUser(name)) << name;
             EXPECT_EQ(BytesOf(kBo), ReadAll(gStartFolder + "\\Bo.pf"));
             return listed;
         },
         true,
         {{"Mira"}, "Mira", 1900, {}, false, "", {{"profile.dat", ListOf({"Mira"})}}},
         [&](ProfileManager& pm) {
             // Bo.pf in the start folder was put there by before. Run empties only the test's own
             // folder, so the case has to remove this file itself.
             const bool saved = pm.SaveList();
             std::filesystem::remove(gStartFolder + "\\Bo.pf");
             return saved;
         },
         true,
         {{"Mira"}, "Mira", 1900, {}, false, "", {{"profile.dat", ListOf({"Mira"})}}}},

        {"1 MiB of garbage held from the start, Player chosen meanwhile: once it reads, Player goes first and "
         "only the players whose files are there follow; the next start is Player's",
         {{"profile.dat", garbage}, {"Player.pf", BytesOf(player)}, {"Mira.pf", BytesOf(kMira)}},
         nothing,
         HOLD,
         {"profile.dat"},
         [](ProfileManager& pm) {
             // The garbage cannot be looked at yet, so the choice is made on a list built from the
             // two files, and the save of that list fails.
             EXPECT_TRUE(pm.LoadList());
             EXPECT_TRUE(pm.SelectUser("Player"));
             return pm.SaveList();
         },
         false,
         {{"Player", "Mira"}, "Player", 250, {}, true, held, {}},
         [this](ProfileManager& pm) {
             // LoadList alone must write the repaired list here; no save is called before the
             // second manager reads the folder.
             const bool listed = pm.LoadList();
             ProfileManager next(folder);
             EXPECT_TRUE(next.LoadList());
             EXPECT_EQ("Player", next.CurrentPlayer());
             return listed;
         },
         true,
         {{"Player", "Mira"}, "Player", 250, {}, false, "", {{"profile.dat", ListOf({"Player", "Mira"})}}}},

        {"a count of 149,796 and a-z names held from the start, Player chosen meanwhile: the names of nobody's "
         "files are not kept",
         {{"profile.dat", lettered}, {"Player.pf", BytesOf(player)}, {"Mira.pf", BytesOf(kMira)}},
         nothing,
         HOLD,
         {"profile.dat"},
         [](ProfileManager& pm) {
             // No save is tried while the list is held, so no save counts as failing at the first
             // check. The names in the file pass as names, and only the missing files tell that
             // they are nobody's.
             EXPECT_TRUE(pm.LoadList());
             return pm.SelectUser("Player");
         },
         true,
         {{"Player", "Mira"}, "Player", 250, {}, false, "", {}},
         [](ProfileManager& pm) { return pm.SaveList(); },
         true,
         {{"Player", "Mira"}, "Player", 250, {}, false, "", {{"profile.dat", ListOf({"Player", "Mira"})}}}},
    };
    Run(cases);
}

// The list file cannot be read when the game starts, and the player plays on
// with a list made from the player files. Once it can be read, the player the
// game is playing stays the player and goes first on the file's own list; a
// damaged one keeps the names before the damage.
TEST_F(UnreadablePlayerFiles, OnceTheListCanBeReadThePlayerTheGameIsPlayingStaysThePlayer)
{
    const auto nothing = [](ProfileManager&) {};
    const char* held = "another program is using it";
    // Ann and Bea have files but are not listed. In a list made from the files Ann comes first, so
    // the game starts as somebody the real list does not name.
    Files mira = {{"profile.dat", ListOf({"Mira", "Nell"})}};
    for (const char* name : {"Ann", "Bea", "Mira", "Nell"})
        mira[std::string(name) + ".pf"] = BytesOf(Record(name, 100, 1));
    // Bea's 100 plus the 500 won in chooseBeaAndWin.
    const ProfileRecord bea600 = Record("Bea", 600, 1);

    Files cut = {{"profile.dat", ListOf({"Mira", "Nell", "Olga"})}};
    // Four bytes of count, two whole entries of seven and three bytes of the next make 21: Mira
    // and Nell can be read, and Olga is cut after "Olg" although the count says three. With eight
    // files in the folder, the six names taken from them end at Fay, so Mira and Nell can return
    // only through this list.
    cut["profile.dat"].resize(4 + 7 * 2 + 3);
    for (const char* name : {"Ann", "Bea", "Cat", "Dee", "Eve", "Fay", "Mira", "Nell"})
        cut[std::string(name) + ".pf"] = BytesOf(Record(name, 100, 1));

    // The user manager's OK on Bea, a won level and its save.
    const auto chooseBeaAndWin = [](ProfileManager& pm) {
        // SaveList fails because the list is held, and its result is kept as the result of the
        // case. SaveCurrent must return true all the same: Bea's own file is free, and her win may
        // not wait for the list.
        EXPECT_TRUE(pm.LoadList());
        EXPECT_EQ("Ann", pm.CurrentPlayer());
        EXPECT_TRUE(pm.SelectUser("Bea"));
        const bool listSaved = pm.SaveList();
        Win(pm, 500);
        EXPECT_TRUE(pm.SaveCurrent());
        return listSaved;
    };
    const std::vector<Case> cases = {
        {"[Mira, Nell] held from the start; the game goes on as Ann, Bea is chosen and wins; let go, the next "
         "menu entry keeps Bea and writes her first on the file's list, Ann who stood in behind",
         mira,
         nothing,
         HOLD,
         {"profile.dat"},
         chooseBeaAndWin,
         false,
         {{"Bea", "Ann", "Mira", "Nell"}, "Bea", 600, {}, true, held, {{"Bea.pf", BytesOf(bea600)}}},
         [this](ProfileManager& pm) {
             // The load is expected to write the merged list itself, since the second manager
             // reads the folder right after it and must start as Bea with 600.
             const bool listed = pm.LoadList();
             ProfileManager next(folder);
             EXPECT_TRUE(next.LoadList());
             EXPECT_EQ("Bea", next.CurrentPlayer());
             EXPECT_EQ(600, next.GetRecord().money);
             return listed;
         },
         true,
         {{"Bea", "Mira", "Nell", "Ann"},
          "Bea",
          600,
          {},
          false,
          "",
          {{"Bea.pf", BytesOf(bea600)}, {"profile.dat", ListOf({"Bea", "Mira", "Nell", "Ann"})}}}},

        {"a list cut short, held from the start; once read its names before the damage follow the chosen player, "
         "then the players' files a-z that stood in",
         cut,
         nothing,
         HOLD,
         {"profile.dat"},
         chooseBeaAndWin,
         false,
         {{"Bea", "Ann", "Cat", "Dee", "Eve", "Fay"}, "Bea", 600, {}, true, held, {{"Bea.pf", BytesOf(bea600)}}},
         [](ProfileManager& pm) { return pm.SaveUnsaved(); },
         true,
         {{"Bea", "Mira", "Nell", "Ann", "Cat", "Dee", "Eve", "Fay"},
          "Bea",
          600,
          {},
          false,
          "",
          {{"Bea.pf", BytesOf(bea600)},
           {"profile.dat", ListOf({"Bea", "Mira", "Nell", "Ann", "Cat", "Dee", "Eve", "Fay"})}}}},
    };
    Run(cases);
}

// Plays each case from start to end with one manager: files written, before, snapshot, obstacle,
// act, check, obstacle gone, again, check. The manager is made inside the loop, so nothing it
// remembers reaches the next case.
void UnreadablePlayerFiles::Run(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        // Files get one common time, so their dates cannot decide the order of players unless a
        // case sets newest; that file is then an hour later, 23 hours back from now.
        const auto earlier = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
        for (const auto& file : c.folder) {
            WriteAll(folder + file.first, file.second);
            std::filesystem::last_write_time(folder + file.first,
                                             file.first == c.newest ? earlier + std::chrono::hours(1) : earlier);
        }
        // Made only after the files are there, and used for both halves of the case. A second
        // manager would lose the unsaved records that many cases are about.
        ProfileManager pm(folder);
        c.before(pm);
        // Taken after before and ahead of PutUp: later, a held file could not be read, and the
        // snapshot would lack the very bytes the second check needs.
        const Files start = Snapshot();
        PutUp(c);
        EXPECT_EQ(c.result, c.act(pm));
        // Waits until the brief holds are closed. Check does not leave those files out of its
        // comparison, so they must be readable by now.
        for (std::thread& release : releases)
            release.join();
        // A joined thread cannot be joined again, so the vector must be empty before the next
        // case.
        releases.clear();
        {
            SCOPED_TRACE("while the obstacle stands");
            Check(pm, c.during, start, c, true);
        }
        // Stands between the two checks: the first sees the state under the obstacle, and again
        // must find the folder free.
        TakeDown(c);
        EXPECT_EQ(c.againResult, c.again(pm));
        {
            SCOPED_TRACE("once it is gone");
            Check(pm, c.after, start, c, false);
        }
    }
}

}  // namespace
