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

#include "game/shell/ProfileManager.h"
#include "tests/support/TestFiles.h"

#include <windows.h>

#include <algorithm>
#include <functional>
#include <map>
#include <thread>

using namespace Garden;
using namespace PlayerFileTest;

namespace {

using Names = std::vector<std::string>;
using Files = std::map<std::string, Bytes>;

// Stands for "no such file" in a table of expected files.
const Bytes kGone = {'g', 'o', 'n', 'e'};

// Levels count from 0 here: the 4 given for Mira is the fifth level. The fields not set keep the
// defaults of a new ProfileRecord, so Record(name, 0, 0) also serves as the expected bytes of a
// player just added.
ProfileRecord Record(const std::string& name, int money, int level)
{
    ProfileRecord r;
    r.SetName(name);
    r.money = money;
    r.storyLevel = level;
    r.storyReached = level;
    return r;
}

// The expected list bytes come from the manager's own encoder, so these tests check which names
// are listed and in what order, not the layout of the file. The order matters: the first name is
// the player who becomes current on the next load.
Bytes ListOf(const Names& names)
{
    return ProfileManager::EncodeList(names);
}

// Mira: 1,900 money, level 5 reached; Bo: 500 money, level 3 reached.
const ProfileRecord kMira = Record("Mira", 1900, 4);
const ProfileRecord kBo = Record("Bo", 500, 2);

// Adds money to the record in memory, as a won level does before its save.
void Win(ProfileManager& pm, int money)
{
    // GetRecord and SetRecord touch memory only, so the player's file keeps its old bytes until a
    // save. For Mira, 1900 + 500 gives the 2400 that the cases look for in memory and, once a save
    // gets through, in Mira.pf.
    ProfileRecord r = pm.GetRecord();
    r.money += money;
    pm.SetRecord(r);
}

// PutUp makes the obstacle and TakeDown removes it, so a new kind needs a branch in both, and in
// Check too if its files cannot be read while it stands. HOLD_BRIEFLY has no branch in TakeDown
// because its threads close their own handles and Run joins them before the first check.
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
    // Compared in order. It can be empty while current still names someone: after the last player
    // is deleted, the record in memory remains that player's.
    Names names;
    std::string current;
    int money;
    // "file: reason" for each file the last read could not read.
    std::vector<std::string> problems;
    // IsSaveFailing, and the reason of the failing save.
    bool failing;
    // Compared only when failing is true; the cases that expect no failing save leave it empty.
    std::string saveReason;
    // The files whose bytes differ from those before the obstacle (kGone: deleted).
    Files changed;
};

// The tables fill this by position, so a field added or moved here shifts each row of both tests.
// A row reads as: starting folder, preparation, obstacle, action and its result, expected state,
// second action and its result, expected state again.
struct Case
{
    // Put into the trace of each failed check, which is how a failure in the shared loop is
    // matched to its row.
    const char* what;
    Files folder;                                 // the folder at the start
    // Whatever this writes belongs to the starting point, since Run takes the snapshot after it. A
    // list saved here is therefore not named in changed.
    std::function<void(ProfileManager&)> before;  // runs before the obstacle comes
    Obstacle obstacle;
    std::vector<std::string> obstructed;  // the files it stands in the way of
    // Several steps may be folded into one action; the returned bool is then the one answer the
    // row is about, and the other answers are checked inside the lambda.
    std::function<bool(ProfileManager&)> act;
    bool result;
    Expect during;
    std::function<bool(ProfileManager&)> again;  // runs once the obstacle is gone
    bool againResult;
    // Its changed files are measured from the same snapshot as those of during, not from the state
    // in between. A file written while the obstacle stood must be named in both, as Cy.pf is.
    Expect after;
};

// One fixture object serves all the rows of a test, so whatever a row leaves in the members below
// must be emptied before the next row starts. The folder's path is held both as dir, for the
// filesystem calls, and as folder, a plain prefix put before file names.
class UnreadablePlayerFiles : public FolderTest
{
protected:
    // Folders are passed over, so the ones PutUp creates never show up as a difference. The key is
    // the bare file name, the same form the tables use.
    Files Snapshot() const
    {
        Files files;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.is_regular_file())
                files[entry.path().filename().string()] = ReadAll(entry.path().string());
        return files;
    }

    // Works through the obstructed files one by one, so one row can block several files, such as
    // the list and six players. It must run after the snapshot: with FOLDER the real file is gone
    // from the disk from here until TakeDown.
    void PutUp(const Case& c)
    {
        for (const std::string& file : c.obstructed) {
            const std::string path = folder + file;
            switch (c.obstacle) {
            case HOLD:
            case HOLD_BRIEFLY: {
                HANDLE hold = TestSupport::HoldWithoutSharing(path);
                ASSERT_NE(INVALID_HANDLE_VALUE, hold) << file;
                if (c.obstacle == HOLD) {
                    // Stays open through act and the first check; TakeDown closes it.
                    holds.push_back(hold);
                } else {
                    // The handle is captured by value because the local variable is gone long
                    // before the thread wakes. Run must join these threads before it clears the
                    // vector, since destroying a joinable std::thread ends the program.
                    releases.emplace_back([hold] {
                        Sleep(200);
                        CloseHandle(hold);
                    });
                }
                break;
            }
            case NO_NEW_FILES:
                // A save goes through a temporary file named after its target with .tmp added. A
                // folder already bearing that name makes its creation fail, while the target
                // itself can still be read and deleted.
                std::filesystem::create_directory(path + ".tmp");
                break;
            case FOLDER:
                // The bytes are kept before the file is removed, and the file is removed before
                // the folder is created, as the two cannot share a name. TakeDown writes these
                // bytes back.
                putBack[file] = ReadAll(path);
                std::filesystem::remove(path);
                std::filesystem::create_directory(path);
                break;
            case NONE:
                break;
            }
        }
    }

    // Undoes PutUp before the second action runs, so that action meets an ordinary folder again.
    // Only the obstacle is removed; files the manager wrote meanwhile stay for the second check.
    void TakeDown(const Case& c)
    {
        for (HANDLE hold : holds)
            CloseHandle(hold);
        // Without this the next row's TakeDown would close the same handle values again, which by
        // then may belong to something else.
        holds.clear();
        for (const std::string& file : c.obstructed) {
            // remove takes a directory only when it is empty, so this also depends on nothing
            // having been put inside the folder.
            if (c.obstacle == NO_NEW_FILES)
                std::filesystem::remove(folder + file + ".tmp");
            if (c.obstacle == FOLDER) {
                // The folder must still be there: nothing took it for a damaged file.
                EXPECT_TRUE(std::filesystem::is_directory(folder + file)) << file;
                std::filesystem::remove(folder + file);
                // The original bytes return unchanged, so the second check can compare this file
                // with the snapshot like the others.
                WriteAll(folder + file, putBack[file]);
            }
        }
    }

    // Compares memory first, then the disk. start is the snapshot from before the obstacle in both
    // calls; obstructed tells whether the obstacle still stands, and so whether some files must be
    // left out of the comparison.
    void Check(const ProfileManager& pm, const Expect& want, const Files& start, const Case& c, bool obstructed)
    {
        EXPECT_EQ(want.names, pm.GetNames());
        EXPECT_EQ(want.current, pm.GetRecord().GetName());
        EXPECT_EQ(want.money, pm.GetRecord().money);
        std::vector<std::string> problems;
        // Each problem is cut down to "file: reason" by removing the folder prefix. A file
        // reported twice gives two entries and fails the comparison, which is how the rule that
        // each held file is named once is kept.
        for (const FileProblem& problem : pm.ReadProblems()) {
            EXPECT_EQ(FileProblem::NotRead, problem.kind);
            problems.push_back(problem.path.substr(folder.size()) + ": " + problem.reason);
        }
        // Both sides are sorted, so a row does not depend on the order in which the manager met
        // the files.
        std::sort(problems.begin(), problems.end());
        std::vector<std::string> wanted = want.problems;
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(wanted, problems);
        EXPECT_EQ(want.failing, pm.IsSaveFailing());
        if (want.failing) {
            EXPECT_EQ(want.saveReason, pm.SaveProblem().reason);
        }
        // Begins with every file as it was and applies only the named changes. A file that a row
        // does not mention must therefore keep its exact bytes, with nothing to write in the table
        // for it.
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
            for (const std::string& file : c.obstructed) {
                expected.erase(file);
                now.erase(file);
            }
        }
        // The whole maps are compared, so an extra file, such as a temporary one left behind,
        // fails the case as surely as a changed one.
        EXPECT_EQ(expected, now);
    }

    // Each case from a fresh folder: the obstacle put up, act, checked, the
    // obstacle taken down, again, checked.
    void Run(const std::vector<Case>& cases);

    // Open handles of the HOLD files of the current row; filled by PutUp, closed and emptied by
    // TakeDown.
    std::vector<HANDLE> holds;
    // One thread for each briefly held file, joined and emptied by Run right after the first
    // action.
    std::vector<std::thread> releases;
    // Original bytes of the files that FOLDER replaced, by file name. Entries are overwritten when
    // a later row blocks the same file.
    std::map<std::string, Bytes> putBack;
};

// Most rows show the same pattern: memory adapts to what can be read, while the disk keeps the
// player's order. In the first row Mira.pf is held, so LoadList makes Bo current with 500 and puts
// Mira behind him, but profile.dat still says Mira, Bo. Loading again after the release therefore
// brings back Mira with 1900.
TEST_F(UnreadablePlayerFiles, NothingIsLostOrWrittenOverWhileAFileCannotBeReadOrWritten)
{
    const Files both = {{"profile.dat", ListOf({"Mira", "Bo"})}, {"Mira.pf", BytesOf(kMira)}, {"Bo.pf", BytesOf(kBo)}};
    const auto loadList = [](ProfileManager& pm) { return pm.LoadList(); };
    const auto nothing = [](ProfileManager&) {};
    const ProfileRecord mira2400 = Record("Mira", 2400, 4);
    const char* held = "another program is using it";
    const Bytes miraListed = ListOf({"Mira"});
    // The encoded list is cut to its first five bytes, so it counts as damaged rather than
    // unreadable. A damaged list is rebuilt and written at once, which is why its row expects
    // profile.dat to change even while Mira.pf is held.
    const Files miraOnlyCut = {{"profile.dat", Bytes(miraListed.begin(), miraListed.begin() + 5)},
                               {"Mira.pf", BytesOf(kMira)}};
    Files boListed = both;
    // Mira.pf exists but is not listed, as for a player taken off earlier. Adding her again must
    // pick up her 1900 and not start a blank record. The file then lists Bo, Mira while memory has
    // Mira, Bo: the add writes the list, and choosing her afterwards moves her in memory only.
    boListed["profile.dat"] = ListOf({"Bo"});

    const std::vector<Case> cases = {
        {"a player's file held at the menu: the next player is current, Mira stays listed",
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

        {"the only player's file held at the menu: a blank stand-in that is never written",
         {{"profile.dat", ListOf({"Mira"})}, {"Mira.pf", BytesOf(kMira)}},
         nothing,
         HOLD,
         {"Mira.pf"},
         [](ProfileManager& pm) {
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

        {"the list held at the start: rebuilt from the files in memory only",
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

        {"the list held at a later menu entry: the list of this run stands",
         both,
         [](ProfileManager& pm) {
             // Leaves Bo, Mira both in memory and on disk before the hold begins. When the list
             // cannot be read again, this order must stand; a rebuild from the files would look
             // the same, but here it comes from the run itself and matches the file afterwards.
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

        {"the list held: a player added meanwhile joins it once it can be read",
         both,
         nothing,
         HOLD,
         {"profile.dat"},
         [](ProfileManager& pm) {
             // The rebuilt list is Bo, Mira, and adding and choosing Cy makes it Cy, Bo, Mira.
             // Cy.pf is written straight away, but SaveList must fail because the real list is
             // still unknown. Once readable, the file gives Mira, Bo and Cy goes in front: Cy,
             // Mira, Bo, with the file's own order kept for the others.
             pm.LoadList();
             EXPECT_TRUE(pm.AddUser("Cy"));
             EXPECT_TRUE(pm.SelectUser("Cy"));
             return pm.SaveList();
         },
         false,
         {{"Cy", "Bo", "Mira"}, "Cy", 0, {}, true, held, {{"Cy.pf", BytesOf(Record("Cy", 0, 0))}}},
         [](ProfileManager& pm) { return pm.SaveList(); },
         true,
         {{"Cy", "Mira", "Bo"},
          "Cy",
          0,
          {},
          false,
          "",
          {{"Cy.pf", BytesOf(Record("Cy", 0, 0))}, {"profile.dat", ListOf({"Cy", "Mira", "Bo"})}}}},

        {"a name added again while its file is held: no blank record over it",
         boListed,
         loadList,
         HOLD,
         {"Mira.pf"},
         [](ProfileManager& pm) { return pm.AddUser("Mira"); },
         false,
         {{"Bo"}, "Bo", 500, {std::string("Mira.pf: ") + held}, false, "", {}},
         [](ProfileManager& pm) { return pm.AddUser("Mira") && pm.SelectUser("Mira"); },
         true,
         {{"Mira", "Bo"}, "Mira", 1900, {}, false, "", {{"profile.dat", ListOf({"Bo", "Mira"})}}}},

        {"a damaged list and the only player's file held: the player stays listed",
         miraOnlyCut,
         nothing,
         HOLD,
         {"Mira.pf"},
         [](ProfileManager& pm) { return pm.LoadList() && !pm.AddUser("Mira"); },
         true,
         {{"Mira"}, "Mira", 0, {}, false, "", {{"profile.dat", ListOf({"Mira"})}}},
         loadList,
         true,
         {{"Mira"}, "Mira", 1900, {}, false, "", {{"profile.dat", ListOf({"Mira"})}}}},

        {"the current player's file held: the delete changes nothing and later saves work",
         both,
         loadList,
         HOLD,
         {"Mira.pf"},
         [](ProfileManager& pm) {
             // A delete that fails must leave the player fully alive: listed, current and still
             // allowed to save. The win and the failed save that follow check this, and the later
             // SaveCurrent writes the 2400.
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
             // The save starts while the handle is open and has to succeed within this one call,
             // with no failure reported. The reload afterwards must read 2400 from the file.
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
             // LoadList must not replace the unsaved 2400 by the 1900 in the file. The next load,
             // with the file free, also writes the waiting record, so Mira.pf changes although the
             // second action never calls a save itself.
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

        {"a save while the file is held long, then another player chosen: the record is set aside",
         both,
         loadList,
         HOLD,
         {"Mira.pf"},
         [](ProfileManager& pm) {
             // Choosing Bo works although Mira's 2400 is not on disk yet; her record waits in the
             // manager. SaveCurrent still returns false with Bo current, because her save is
             // outstanding. Choosing her again must bring back 2400 from memory and not 1900 from
             // the file.
             Win(pm, 500);
             pm.SaveCurrent();
             EXPECT_TRUE(pm.SelectUser("Bo"));
             return pm.SaveCurrent();
         },
         false,
         {{"Bo", "Mira"}, "Bo", 500, {}, true, held, {}},
         [](ProfileManager& pm) { return pm.SelectUser("Mira") && pm.SaveCurrent(); },
         true,
         {{"Mira", "Bo"}, "Mira", 2400, {}, false, "", {{"Mira.pf", BytesOf(mira2400)}}}},

        {"a folder that takes no new files: every save fails and is made at the next menu entry",
         both,
         loadList,
         NO_NEW_FILES,
         {"Mira.pf", "Bo.pf", "profile.dat"},
         [](ProfileManager& pm) {
             // Mira's record and the list both fail to save here, and the next LoadList writes
             // both. Bo.pf is not among the changes since his record still holds the 500 that is
             // on disk.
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

    // Six names are listed, but there are nine player files: Ann, Bea and Cat have files without
    // being listed. The list is thus full, and a rebuild from the files alone would pick a
    // different six.
    Files nine = {{"profile.dat", ListOf({"Mira", "Nell", "Olga", "Pia", "Rosa", "Tess"})}};
    for (const char* name : {"Ann", "Bea", "Cat", "Mira", "Olga", "Pia", "Rosa", "Tess"})
        nine[std::string(name) + ".pf"] = BytesOf(Record(name, 10, 0));
    // Nell has her own amount, 300 against 10 for the others, so a record mixed up with another
    // player's would show.
    nine["Nell.pf"] = BytesOf(nell);

    // E and F are listed without a file. The row checks that they keep their places and are not
    // dropped to make room for a newly added player.
    Files sixListedFourThere = {{"profile.dat", ListOf({"A", "B", "C", "D", "E", "F"})}};
    for (const char* name : {"A", "B", "C", "D"})
        sixListedFourThere[std::string(name) + ".pf"] = BytesOf(Record(name, 20, 0));

    // The list and all six players are blocked together, which gives seven expected problems. The
    // file names and the problem texts are built in the same loop as the folder, so the three stay
    // in step.
    Files sixHeld = {{"profile.dat", ListOf({"A", "B", "C", "D", "E", "F"})}};
    std::vector<std::string> sixHeldFiles = {"profile.dat"};
    std::vector<std::string> sixHeldProblems = {std::string("profile.dat: ") + held};
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) {
        sixHeld[std::string(name) + ".pf"] = BytesOf(Record(name, 30, 0));
        sixHeldFiles.push_back(std::string(name) + ".pf");
        sixHeldProblems.push_back(std::string(name) + ".pf: " + held);
    }

    // The list of Mira alone, made longer with zeros: to the reader's cap, and one byte past it.
    Bytes atCap = ListOf({"Mira"});
    // The cap is 1 << 20, that is 1,048,576 bytes. At this size the list must be read as Mira
    // alone, although Bo.pf exists. One byte more makes it damaged, so the names found in it are
    // followed by the other player files, giving Mira, Bo.
    atCap.resize(std::size_t(1) << 20, 0);
    Bytes pastCap = atCap;
    pastCap.push_back(0);
    const Files miraAtCap = {{"profile.dat", atCap}, {"Mira.pf", BytesOf(kMira)}, {"Bo.pf", BytesOf(kBo)}};
    const Files miraPastCap = {{"profile.dat", pastCap}, {"Mira.pf", BytesOf(kMira)}, {"Bo.pf", BytesOf(kBo)}};

    const std::vector<Case> cases = {
        {"[Player, Mira], the list held from the start: the game goes on as Mira; OK on her, the hold let go "
         "and the exit write nothing, and the next start is Player's",
         {{"profile.dat", ListOf({"Player", "Mira"})}, {"Player.pf", BytesOf(player)}, {"Mira.pf", BytesOf(kMira)}},
         nothing,
         HOLD,
         {"profile.dat"},
         [](ProfileManager& pm) {
             // From the files alone the order is Mira, Player, so the game put Mira first, not the
             // player. Choosing the name that is already first changes nothing, so SaveList has
             // nothing to write and returns true even though the list is held.
             const bool listed = pm.LoadList();
             EXPECT_EQ(1u, pm.ReadProblems().size());
             // OK in the user manager on the line the game put first is no choice.
             EXPECT_TRUE(pm.SelectUser("Mira"));
             return listed && pm.SaveList();
         },
         true,
         {{"Mira", "Player"}, "Mira", 1900, {}, false, "", {}},
         [this](ProfileManager& pm) {
             // The hold is gone by now, so a wrong order could reach the disk here. A second
             // manager on the same folder knows only the files and must still start with Player
             // and 250 money.
             const bool saved = pm.SaveUnsaved();
             ProfileManager next(folder);
             EXPECT_TRUE(next.LoadList());
             EXPECT_EQ("Player", next.GetRecord().GetName());
             EXPECT_EQ(250, next.GetRecord().money);
             return saved;
         },
         true,
         {{"Mira", "Player"}, "Mira", 1900, {}, false, "", {}}},

        {"six listed and three more files, the list held: the files a-z stand in; the player's choice goes into "
         "the file's own six names once it is read",
         nine,
         nothing,
         HOLD,
         {"profile.dat"},
         [](ProfileManager& pm) {
             // Only six of the nine files fit, taken by name, so Pia, Rosa and Tess are missing
             // although they are listed. After the release the file's own six return with Nell
             // moved to the front, and Ann, Bea and Cat drop out again.
             EXPECT_TRUE(pm.LoadList());
             EXPECT_EQ(Names({"Ann", "Bea", "Cat", "Mira", "Nell", "Olga"}), pm.GetNames());
             EXPECT_TRUE(pm.SelectUser("Nell"));
             return pm.SaveList();
         },
         false,
         {{"Nell", "Ann", "Bea", "Cat", "Mira", "Olga"}, "Nell", 300, {}, true, held, {}},
         [](ProfileManager& pm) { return pm.SaveList(); },
         true,
         {{"Nell", "Mira", "Olga", "Pia", "Rosa", "Tess"},
          "Nell",
          300,
          {},
          false,
          "",
          {{"profile.dat", ListOf({"Nell", "Mira", "Olga", "Pia", "Rosa", "Tess"})}}}},

        {"six listed, four files, the list held: a player added meanwhile who does not fit once it is read is "
         "left out, never a listed one",
         sixListedFourThere,
         nothing,
         HOLD,
         {"profile.dat"},
         [](ProfileManager& pm) {
             // Four files leave room for G in memory, but the real list already has six names.
             // When it is read, G has no place, so A becomes current with 20 and profile.dat stays
             // untouched. G.pf remains on disk, so the added player's record is not lost.
             EXPECT_TRUE(pm.LoadList());
             EXPECT_TRUE(pm.AddUser("G"));
             EXPECT_TRUE(pm.SelectUser("G"));
             return pm.SaveList();
         },
         false,
         {{"G", "A", "B", "C", "D"}, "G", 0, {}, true, held, {{"G.pf", BytesOf(Record("G", 0, 0))}}},
         [](ProfileManager& pm) { return pm.SaveList(); },
         true,
         {{"A", "B", "C", "D", "E", "F"}, "A", 20, {}, false, "", {{"G.pf", BytesOf(Record("G", 0, 0))}}}},

        {"the list still held at the exit: not written; the added player waits, and the save says why",
         both,
         nothing,
         HOLD,
         {"profile.dat"},
         [](ProfileManager& pm) {
             // SaveUnsaved stands for the exit. The kind NotReadYet says that the list was not
             // written because it has not been read, which is different from a failed write. The
             // second action does nothing on purpose: the release alone must not change the state
             // or the files.
             pm.LoadList();
             EXPECT_TRUE(pm.AddUser("Cy"));
             EXPECT_TRUE(pm.SelectUser("Cy"));
             const bool saved = pm.SaveUnsaved();
             EXPECT_EQ(FileProblem::NotReadYet, pm.SaveProblem().kind);
             return saved;
         },
         false,
         {{"Cy", "Bo", "Mira"}, "Cy", 0, {}, true, held, {{"Cy.pf", BytesOf(Record("Cy", 0, 0))}}},
         [](ProfileManager&) { return true; },
         true,
         {{"Cy", "Bo", "Mira"}, "Cy", 0, {}, true, held, {{"Cy.pf", BytesOf(Record("Cy", 0, 0))}}}},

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
             // Only Dee.pf is blocked, so deleting Bo still removes Bo.pf and writes an empty
             // list. With Dee refused, the record in memory is still Bo's, and the win makes it
             // 1000. Saving it would bring the deleted file back, so SaveCurrent must fail with
             // its own reason.
             EXPECT_TRUE(pm.DeleteUser("Bo"));
             EXPECT_FALSE(pm.AddUser("Dee"));
             Win(pm, 500);
             return pm.SaveCurrent();
         },
         false,
         {{}, "Bo", 1000, {}, true, "the player was deleted", {{"Bo.pf", kGone}, {"profile.dat", ListOf({})}}},
         [](ProfileManager& pm) { return pm.AddUser("Dee") && pm.SelectUser("Dee") && pm.SaveCurrent(); },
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
             // The file is damaged after the hold has ended, so choosing her now meets bytes that
             // can be read but are no record. SelectUser fails, and RemoveUser takes her off the
             // list in memory while leaving the file and profile.dat as they are. Bo's record must
             // then be read from his file, giving 500 and not a blank one.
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

        {"a list one byte longer than its reader takes is damaged: its names, then the players' files, written",
         miraPastCap,
         nothing,
         NONE,
         {},
         loadList,
         true,
         {{"Mira", "Bo"}, "Mira", 1900, {}, false, "", {{"profile.dat", ListOf({"Mira", "Bo"})}}},
         loadList,
         true,
         {{"Mira", "Bo"}, "Mira", 1900, {}, false, "", {{"profile.dat", ListOf({"Mira", "Bo"})}}}},

        {"a list as long as its reader takes is read as it is",
         miraAtCap,
         nothing,
         NONE,
         {},
         loadList,
         true,
         {{"Mira"}, "Mira", 1900, {}, false, "", {}},
         loadList,
         true,
         {{"Mira"}, "Mira", 1900, {}, false, "", {}}},
    };
    Run(cases);
}

void UnreadablePlayerFiles::Run(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied before every row, so files from an earlier row cannot appear in a rebuilt list
        // or in the snapshot.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        for (const auto& file : c.folder)
            WriteAll(folder + file.first, file.second);
        // A new manager for each row, so no record waiting to be saved and no remembered list
        // passes from one row to the next. Both actions use this same one, since what it remembers
        // between them is what is tested.
        ProfileManager pm(folder);
        c.before(pm);
        // Taken between the preparation and the obstacle: later, held files could not be read and
        // replaced ones would be missing.
        const Files start = Snapshot();
        PutUp(c);
        EXPECT_EQ(c.result, c.act(pm));
        // Waits until the short holds have ended before Check reads the files; otherwise the
        // snapshot could meet a file that is still held.
        for (std::thread& release : releases)
            release.join();
        releases.clear();
        {
            SCOPED_TRACE("while the obstacle stands");
            Check(pm, c.during, start, c, true);
        }
        TakeDown(c);
        EXPECT_EQ(c.againResult, c.again(pm));
        {
            SCOPED_TRACE("once it is gone");
            Check(pm, c.after, start, c, false);
        }
    }
}

}  // namespace
