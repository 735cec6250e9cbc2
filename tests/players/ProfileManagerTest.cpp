#include "tests/support/PlayerFiles.h"

#include "game/shell/players/ProfileManager.h"
#include "tests/support/TestFiles.h"

#include <map>

using namespace Garden;
using namespace PlayerFileTest;

namespace {

class ProfileManagerTest : public FolderTest
{
protected:
    void MakeList(const std::vector<std::string>& names)
    {
        Bytes b;
        AppendLE(b, std::int32_t(names.size()));
        for (const std::string& n : names)
            AppendName(b, n, 7);
        WriteAll(folder + "profile.dat", b);
    }
    std::vector<std::string> ListOnDisk()
    {
        Bytes b = ReadAll(folder + "profile.dat");
        std::vector<std::string> names;
        if (b.size() < 4)
            return names;
        std::int32_t count = LE(b, 0);
        EXPECT_EQ(std::size_t(4 + 7 * count), b.size());
        for (std::int32_t i = 0; i < count; ++i) {
            std::string n(reinterpret_cast<const char*>(&b[4 + 7 * i]), 7);
            names.push_back(n.substr(0, n.find('\0')));
        }
        return names;
    }
    using Names = std::vector<std::string>;
};

// The first start: no list, so the menu adds Player and saves both files.
TEST_F(ProfileManagerTest, FirstStartCreatesPlayer)
{
    ProfileManager pm(folder);
    EXPECT_FALSE(pm.LoadList());
    EXPECT_EQ(0, pm.GetUserCount());
    ASSERT_TRUE(Added(pm, "Player"));
    EXPECT_TRUE(pm.SaveCurrent());
    EXPECT_TRUE(pm.SaveList());

    Bytes expectedList;
    AppendLE(expectedList, 1);
    AppendName(expectedList, "Player", 7);
    EXPECT_EQ(expectedList, ReadAll(folder + "profile.dat"));

    Bytes expectedRecord(40, 0);
    std::memcpy(expectedRecord.data(), "Player", 6);
    EXPECT_EQ(expectedRecord, ReadAll(folder + "Player.pf"));
}

TEST_F(ProfileManagerTest, BrokenPlayersInFrontAreDroppedAndTheFirstGoodOneWrittenBack)
{
    // A's file is missing, B's loads, C's is too short but stands behind B.
    MakePlayer("B", 250);
    Bytes oldForm = ReadAll(folder + "B.pf");
    oldForm.resize(36);
    WriteAll(folder + "B.pf", oldForm);
    WriteAll(folder + "C.pf", Bytes(10, 1));
    MakeList({"A", "B", "C"});

    ProfileManager pm(folder);
    EXPECT_TRUE(pm.LoadList());
    EXPECT_EQ(Names({"B", "C"}), pm.GetNames());
    EXPECT_EQ(250, pm.GetRecord().money);
    // Written back in the current 40-byte form; the list file is not touched.
    EXPECT_EQ(40u, ReadAll(folder + "B.pf").size());
    EXPECT_EQ(Names({"A", "B", "C"}), ListOnDisk());
}

TEST_F(ProfileManagerTest, DamagedListFiles)
{
    MakePlayer("A", 5);
    struct Case
    {
        const char* what;
        Bytes bytes;
        bool loads;
        Names names;
    };
    Bytes cutShort;
    AppendLE(cutShort, 2);
    AppendName(cutShort, "A", 7);
    AppendName(cutShort, "B", 7);
    cutShort.pop_back();
    Bytes withEmpty;
    AppendLE(withEmpty, 2);
    AppendName(withEmpty, "", 7);
    AppendName(withEmpty, "A", 7);
    Bytes negative;
    AppendLE(negative, -4);
    AppendName(negative, "A", 7);
    Bytes longer;  // bytes past the count are ignored
    AppendLE(longer, 1);
    AppendName(longer, "A", 7);
    AppendName(longer, "Ghost", 7);
    Bytes onlyGhost;  // lists nobody whose file loads
    AppendLE(onlyGhost, 1);
    AppendName(onlyGhost, "Ghost", 7);
    // However the list is damaged, A's intact file brings A back.
    const Case cases[] = {
        {"empty file", Bytes(), true, {"A"}},        {"count cut", Bytes{1, 0}, true, {"A"}},
        {"name cut short", cutShort, true, {"A"}},   {"empty name skipped", withEmpty, true, {"A"}},
        {"negative count", negative, true, {"A"}},   {"trailing bytes", longer, true, {"A"}},
        {"nobody loadable", onlyGhost, true, {"A"}},
    };
    for (const Case& c : cases) {
        WriteAll(folder + "profile.dat", c.bytes);
        ProfileManager pm(folder);
        EXPECT_EQ(c.loads, pm.LoadList()) << c.what;
        EXPECT_EQ(c.names, pm.GetNames()) << c.what;
        EXPECT_EQ(5, pm.GetRecord().money) << c.what;
    }
    // Without any loadable player file nobody comes, and nothing is written:
    // the menu then makes Player as on a first start, so that no file stands
    // there that the list does not name.
    std::filesystem::remove(folder + "A.pf");
    for (const Case& c : cases) {
        std::filesystem::remove(folder + "Player.pf");
        WriteAll(folder + "profile.dat", c.bytes);
        ProfileManager pm(folder);
        EXPECT_FALSE(pm.LoadList()) << c.what;
        EXPECT_TRUE(pm.GetNames().empty()) << c.what;
        EXPECT_EQ(c.bytes, ReadAll(folder + "profile.dat")) << c.what;
        EXPECT_FALSE(Exists("Player.pf")) << c.what;
    }
}

// A damaged "data\" folder at the next start. Players Player (a new one) and
// Mira (1,900 money, four levels won), then one file damaged. Each case runs
// the menu's start, then the user manager's re-creation of Mira, then the
// deletion of Player, and checks the list, the current player and the bytes
// of every file after each step.
TEST_F(ProfileManagerTest, ADamagedFolderNeverCostsAPlayerTheirProgress)
{
    ProfileRecord mira;
    mira.SetName("Mira");
    mira.money = 1900;
    mira.storyLevel = 4;
    mira.storyReached = 4;
    const ProfileRecord::Bytes miraEncoded = mira.Encode();
    const Bytes miraFile(miraEncoded.begin(), miraEncoded.end());
    const ProfileRecord::Bytes playerEncoded = ProfileRecord().Encode();
    const Bytes playerFile(playerEncoded.begin(), playerEncoded.end());
    ProfileRecord blank;
    blank.SetName("Mira");
    const ProfileRecord::Bytes blankEncoded = blank.Encode();
    const Bytes blankMira(blankEncoded.begin(), blankEncoded.end());
    const Bytes bothListed = EncodeList({"Player", "Mira"});

    Bytes negativeMira = miraFile;  // every place below 0
    for (std::size_t at : {20u, 24u, 28u, 32u}) {
        negativeMira[at] = 0xF6;
        negativeMira[at + 1] = negativeMira[at + 2] = negativeMira[at + 3] = 0xFF;
    }
    Bytes negativeMiraClamped = miraFile;
    for (std::size_t at : {20u, 24u, 28u, 32u})
        negativeMiraClamped[at] = 0;
    Bytes richMira = miraFile;  // money at the int32 limit
    richMira[8] = richMira[9] = richMira[10] = 0xFF;
    richMira[11] = 0x7F;
    Bytes tooMany = bothListed;  // a count of 9 over two names
    tooMany[0] = 9;
    const Bytes shortMira(miraFile.begin(), miraFile.begin() + 20);
    const Bytes none = {'n', 'o', ' ', 'f', 'i', 'l', 'e'};  // stands for "no such file"

    using Files = std::map<std::string, Bytes>;
    struct Step
    {
        Names names;
        std::string current;
        int money;
        Files files;
    };
    struct Case
    {
        const char* what;
        Files damaged;  // the folder at the start ("none": no such file)
        Step start, recreate, remove;
    };
    const Case cases[] = {
        {"list cut to 5 bytes",
         {{"profile.dat", Bytes(bothListed.begin(), bothListed.begin() + 5)},
          {"Player.pf", playerFile},
          {"Mira.pf", miraFile}},
         {{"Mira", "Player"},
          "Mira",
          1900,
          {{"profile.dat", EncodeList({"Mira", "Player"})}, {"Player.pf", playerFile}, {"Mira.pf", miraFile}}},
         {{"Mira", "Player"},
          "Mira",
          1900,
          {{"profile.dat", EncodeList({"Mira", "Player"})}, {"Player.pf", playerFile}, {"Mira.pf", miraFile}}},
         {{"Mira"}, "Mira", 1900, {{"profile.dat", EncodeList({"Mira"})}, {"Player.pf", none}, {"Mira.pf", miraFile}}}},
        {"list empty",
         {{"profile.dat", Bytes()}, {"Player.pf", playerFile}, {"Mira.pf", miraFile}},
         {{"Mira", "Player"},
          "Mira",
          1900,
          {{"profile.dat", EncodeList({"Mira", "Player"})}, {"Player.pf", playerFile}, {"Mira.pf", miraFile}}},
         {{"Mira", "Player"},
          "Mira",
          1900,
          {{"profile.dat", EncodeList({"Mira", "Player"})}, {"Player.pf", playerFile}, {"Mira.pf", miraFile}}},
         {{"Mira"}, "Mira", 1900, {{"profile.dat", EncodeList({"Mira"})}, {"Player.pf", none}, {"Mira.pf", miraFile}}}},
        {"list missing",
         {{"profile.dat", none}, {"Player.pf", playerFile}, {"Mira.pf", miraFile}},
         {{"Mira", "Player"},
          "Mira",
          1900,
          {{"profile.dat", EncodeList({"Mira", "Player"})}, {"Player.pf", playerFile}, {"Mira.pf", miraFile}}},
         {{"Mira", "Player"},
          "Mira",
          1900,
          {{"profile.dat", EncodeList({"Mira", "Player"})}, {"Player.pf", playerFile}, {"Mira.pf", miraFile}}},
         {{"Mira"}, "Mira", 1900, {{"profile.dat", EncodeList({"Mira"})}, {"Player.pf", none}, {"Mira.pf", miraFile}}}},
        {"count too big: the names read keep their order",
         {{"profile.dat", tooMany}, {"Player.pf", playerFile}, {"Mira.pf", miraFile}},
         {{"Player", "Mira"},
          "Player",
          0,
          {{"profile.dat", bothListed}, {"Player.pf", playerFile}, {"Mira.pf", miraFile}}},
         {{"Player", "Mira"},
          "Player",
          0,
          {{"profile.dat", bothListed}, {"Player.pf", playerFile}, {"Mira.pf", miraFile}}},
         {{"Mira"}, "Mira", 1900, {{"profile.dat", EncodeList({"Mira"})}, {"Player.pf", none}, {"Mira.pf", miraFile}}}},
        {"Mira fell off the list: adding her again gives her progress back",
         {{"profile.dat", EncodeList({"Player"})}, {"Player.pf", playerFile}, {"Mira.pf", miraFile}},
         {{"Player"},
          "Player",
          0,
          {{"profile.dat", EncodeList({"Player"})}, {"Player.pf", playerFile}, {"Mira.pf", miraFile}}},
         {{"Mira", "Player"},
          "Mira",
          1900,
          {{"profile.dat", EncodeList({"Mira", "Player"})}, {"Player.pf", playerFile}, {"Mira.pf", miraFile}}},
         {{"Mira"}, "Mira", 1900, {{"profile.dat", EncodeList({"Mira"})}, {"Player.pf", none}, {"Mira.pf", miraFile}}}},
        {"Mira's file short and the list cut: her file stays until a new Mira replaces it",
         {{"profile.dat", Bytes(bothListed.begin(), bothListed.begin() + 5)},
          {"Player.pf", playerFile},
          {"Mira.pf", shortMira}},
         {{"Player"},
          "Player",
          0,
          {{"profile.dat", EncodeList({"Player"})}, {"Player.pf", playerFile}, {"Mira.pf", shortMira}}},
         {{"Mira", "Player"},
          "Mira",
          0,
          {{"profile.dat", EncodeList({"Mira", "Player"})}, {"Player.pf", playerFile}, {"Mira.pf", blankMira}}},
         {{"Mira"}, "Mira", 0, {{"profile.dat", EncodeList({"Mira"})}, {"Player.pf", none}, {"Mira.pf", blankMira}}}},
        {"Mira's file short behind Player: listed, not touched",
         {{"profile.dat", bothListed}, {"Player.pf", playerFile}, {"Mira.pf", shortMira}},
         {{"Player", "Mira"},
          "Player",
          0,
          {{"profile.dat", bothListed}, {"Player.pf", playerFile}, {"Mira.pf", shortMira}}},
         {{"Player", "Mira"},
          "Player",
          0,
          {{"profile.dat", bothListed}, {"Player.pf", playerFile}, {"Mira.pf", shortMira}}},
         // Nobody left who loads: nothing of the deleted player's stays in
         // memory, not even the name the menu shows; the list written names
         // nobody (Mira is a missing player), and Mira's file stays.
         {{}, "", 0, {{"profile.dat", EncodeList({})}, {"Player.pf", none}, {"Mira.pf", shortMira}}}},
        {"Mira's levels and gardens negative: held at the first on load",
         {{"profile.dat", EncodeList({"Mira", "Player"})}, {"Player.pf", playerFile}, {"Mira.pf", negativeMira}},
         {{"Mira", "Player"},
          "Mira",
          1900,
          {{"profile.dat", EncodeList({"Mira", "Player"})},
           {"Player.pf", playerFile},
           {"Mira.pf", negativeMiraClamped}}},
         {{"Mira", "Player"},
          "Mira",
          1900,
          {{"profile.dat", EncodeList({"Mira", "Player"})},
           {"Player.pf", playerFile},
           {"Mira.pf", negativeMiraClamped}}},
         {{"Mira"},
          "Mira",
          1900,
          {{"profile.dat", EncodeList({"Mira"})}, {"Player.pf", none}, {"Mira.pf", negativeMiraClamped}}}},
        {"Mira's money at the int32 limit: kept as it is",
         {{"profile.dat", EncodeList({"Mira", "Player"})}, {"Player.pf", playerFile}, {"Mira.pf", richMira}},
         {{"Mira", "Player"},
          "Mira",
          2147483647,
          {{"profile.dat", EncodeList({"Mira", "Player"})}, {"Player.pf", playerFile}, {"Mira.pf", richMira}}},
         {{"Mira", "Player"},
          "Mira",
          2147483647,
          {{"profile.dat", EncodeList({"Mira", "Player"})}, {"Player.pf", playerFile}, {"Mira.pf", richMira}}},
         {{"Mira"},
          "Mira",
          2147483647,
          {{"profile.dat", EncodeList({"Mira"})}, {"Player.pf", none}, {"Mira.pf", richMira}}}},
    };

    const auto check = [&](const ProfileManager& pm, const Step& want, const std::string& step) {
        EXPECT_EQ(want.names, pm.GetNames()) << step;
        EXPECT_EQ(want.current, pm.GetRecord().GetName()) << step;
        EXPECT_EQ(want.money, pm.GetRecord().money) << step;
        for (const auto& file : want.files) {
            EXPECT_EQ(file.second != none, Exists(file.first)) << step << ": " << file.first;
            if (file.second != none) {
                EXPECT_EQ(file.second, ReadAll(folder + file.first)) << step << ": " << file.first;
            }
        }
        // Nothing else appears in the folder.
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            (void)entry;
            ++count;
        }
        std::size_t present = 0;
        for (const auto& file : want.files)
            present += file.second == none ? 0 : 1;
        EXPECT_EQ(present, count) << step;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        for (const auto& file : c.damaged)
            if (file.second != none)
                WriteAll(folder + file.first, file.second);

        // The start, as the main menu makes it.
        ProfileManager pm(folder);
        if (!pm.LoadList()) {
            ASSERT_TRUE(Added(pm, "Player"));
            pm.SelectUser("Player");
            pm.SaveCurrent();
            pm.SaveList();
        }
        check(pm, c.start, "start");
        // The user manager: NEW "Mira" (then current at once), OK on her, and
        // the menu saving the current record.
        if (Added(pm, "Mira"))
            pm.SelectUser("Mira");
        pm.SaveList();
        pm.SaveCurrent();
        check(pm, c.recreate, "re-create");
        // DELETE "Player", then the current record reloaded and saved.
        pm.DeleteUser("Player");
        pm.LoadFirstRecord();
        pm.SaveCurrent();
        check(pm, c.remove, "delete");
    }
}

// At most six players come back, the first six in the order of their names;
// files that are no player's (other names, other endings, too long a name,
// too short a record) stay where they are and out of the list.
TEST_F(ProfileManagerTest, AListRebuiltFromTheFilesTakesSixInNameOrder)
{
    for (const char* name : {"zoe", "Bea", "al", "Cid", "dan", "Eve", "Fay", "Gus"})
        MakePlayer(name, 10);
    MakePlayer("Eleanor", 10);
    WriteAll(folder + "Ab.pf", Bytes(12, 1));
    WriteAll(folder + "Aa.txt", Bytes(40, 0));
    WriteAll(folder + "Alexandra.pf", Bytes(40, 0));
    ProfileManager pm(folder);
    ASSERT_TRUE(pm.LoadList());
    EXPECT_EQ(Names({"al", "Bea", "Cid", "dan", "Eleanor", "Eve"}), pm.GetNames());
    EXPECT_EQ(pm.GetNames(), ListOnDisk());
    EXPECT_EQ("al", pm.GetRecord().GetName());
    EXPECT_EQ(Bytes(12, 1), ReadAll(folder + "Ab.pf"));
}

// A name is refused when a listed one equals it but for the case of a-z, and
// when no player can have it: empty, over seven characters, a character the
// name entry does not take (one Windows refuses in a name, a letter beyond
// a-z), or a device by Windows' rule (the part before a dot, trailing spaces
// removed, in any case), which would read and write the device instead of a
// file.
TEST_F(ProfileManagerTest, AddUserRefusals)
{
    using R = ProfileManager::AddResult;
    ProfileManager pm(folder);
    EXPECT_FALSE(pm.LoadList());
    ASSERT_TRUE(Added(pm, "Player"));
    struct Case
    {
        const char* name;
        R result;
    } cases[] = {{"player", R::Listed},
                 {"PLAYER", R::Listed},
                 {"Player1", R::Added},
                 {"Abcdefgh", R::BadName},
                 {"", R::BadName},
                 {"Abcdefg", R::Added},
                 {"abcdefg", R::Listed},
                 {"ab?c", R::BadName},
                 {"a\x01"
                  "b",
                  R::BadName},
                 {"a/b", R::BadName},
                 {"a.b", R::BadName},
                 {"a_b", R::BadName},
                 {"\xE9", R::BadName},
                 {"Z\xC9", R::BadName},
                 {"CON", R::BadName},
                 {"nul", R::BadName},
                 {"Com1", R::BadName},
                 {"LPT9", R::BadName},
                 {"COM0", R::BadName},
                 {"lpt0", R::BadName},
                 {"AUX ", R::BadName},
                 {"com1  ", R::BadName},
                 {"Con ", R::BadName},
                 {"Conan", R::Added},
                 {"COM10", R::Added},
                 {"Bo! 2", R::Added},
                 {"AUXx", R::Full}};
    for (const Case& c : cases)
        EXPECT_EQ(c.result, pm.AddUser(c.name)) << c.name;
    EXPECT_EQ(Names({"Player", "Player1", "Abcdefg", "Conan", "COM10", "Bo! 2"}), pm.GetNames());
    EXPECT_EQ(pm.GetNames(), ListOnDisk());
    // Case folding is for a-z only.
    EXPECT_FALSE(SameNameIgnoringCase("\xC4x", "\xE4x"));
    EXPECT_TRUE(SameNameIgnoringCase("aZ9", "Az9"));
}

TEST_F(ProfileManagerTest, SevenCharacterNameHasNoTerminatorInTheList)
{
    ProfileManager pm(folder);
    EXPECT_FALSE(pm.LoadList());
    ASSERT_TRUE(Added(pm, "Abcdefg"));
    Bytes expected;
    AppendLE(expected, 1);
    AppendName(expected, "Abcdefg", 7);
    EXPECT_EQ(expected, ReadAll(folder + "profile.dat"));
    ProfileManager again(folder);
    EXPECT_TRUE(again.LoadList());
    EXPECT_EQ(Names({"Abcdefg"}), again.GetNames());
    EXPECT_EQ("Abcdefg", again.GetRecord().GetName());
}

TEST_F(ProfileManagerTest, SelectMovesToFrontAndLoads)
{
    MakePlayer("B", 20);
    MakePlayer("C", 30);
    MakeList({"B", "C"});
    ProfileManager pm(folder);
    ASSERT_TRUE(pm.LoadList());

    // Selecting the current player does not reload: a change in memory stays.
    ProfileRecord r = pm.GetRecord();
    r.money = 21;
    pm.SetRecord(r);
    EXPECT_TRUE(pm.SelectUser("B"));
    EXPECT_EQ(21, pm.GetRecord().money);

    EXPECT_TRUE(pm.SelectUser("C"));
    EXPECT_EQ(Names({"C", "B"}), pm.GetNames());
    EXPECT_EQ(30, pm.GetRecord().money);
    EXPECT_EQ(Names({"B", "C"}), ListOnDisk());  // not saved by the switch

    // Two spellings of a name are one file, so one player: the list keeps
    // its own. B's change not written yet comes back with B.
    EXPECT_TRUE(pm.SelectUser("b"));
    EXPECT_EQ(Names({"B", "C"}), pm.GetNames());
    EXPECT_EQ(21, pm.GetRecord().money);
    EXPECT_FALSE(pm.SelectUser("Nobody"));
    EXPECT_FALSE(pm.SelectUser("Abcdefgh"));
}

// A player whose file went bad: the switch fails, and after the caller drops
// that player, saving the current record must not put anything but the
// previous player's own record into the previous player's file.
TEST_F(ProfileManagerTest, FailedSwitchNeverOverwritesAnotherPlayer)
{
    MakePlayer("B", 20);
    MakePlayer("C", 30);
    MakeList({"B", "C"});
    ProfileManager pm(folder);
    ASSERT_TRUE(pm.LoadList());
    WriteAll(folder + "C.pf", Bytes(12, 0));

    EXPECT_FALSE(pm.SelectUser("C"));
    pm.RemoveUser("C");
    EXPECT_EQ(Names({"B"}), pm.GetNames());
    ASSERT_TRUE(pm.SaveCurrent());
    ProfileRecord b;
    ASSERT_TRUE(b.Load(folder + "B.pf"));
    EXPECT_EQ("B", b.GetName());
    EXPECT_EQ(20, b.money);
}

TEST_F(ProfileManagerTest, DeleteUser)
{
    MakePlayer("B", 20);
    MakePlayer("C", 30);
    MakeList({"B", "C"});
    ProfileManager pm(folder);
    ASSERT_TRUE(pm.LoadList());

    EXPECT_FALSE(pm.DeleteUser("Nobody"));
    EXPECT_TRUE(pm.DeleteUser("C"));
    EXPECT_FALSE(Exists("C.pf"));
    EXPECT_EQ(Names({"B"}), ListOnDisk());

    // A listed player whose file is already gone (and whose record this run
    // does not hold, which a reading would put back): the delete fails and
    // changes nothing, neither the list in memory nor the list file (the user
    // manager keeps the line and says "Can't Delete User").
    MakePlayer("D", 40);
    MakeList({"B", "D"});
    ASSERT_TRUE(pm.LoadList());
    std::filesystem::remove(folder + "D.pf");
    EXPECT_FALSE(pm.DeleteUser("D"));
    EXPECT_EQ(Names({"B", "D"}), pm.GetNames());
    EXPECT_EQ(Names({"B", "D"}), ListOnDisk());
    EXPECT_EQ(FileProblem::NotDeleted, pm.DeleteProblem().kind);
    EXPECT_EQ(folder + "D.pf", pm.DeleteProblem().path);
    EXPECT_EQ("it is not there", pm.DeleteProblem().reason);

    // The list held by another program while a player is deleted: the player
    // is gone with the file, and the list is written once it can be.
    MakePlayer("E", 50);
    ASSERT_TRUE(Added(pm, "E"));
    const HANDLE hold = TestSupport::HoldWithoutSharing(folder + "profile.dat");
    ASSERT_NE(hold, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(pm.DeleteUser("E"));
    CloseHandle(hold);
    EXPECT_FALSE(Exists("E.pf"));
    EXPECT_EQ(Names({"B", "D"}), pm.GetNames());
    EXPECT_TRUE(pm.IsSaveFailing());
    EXPECT_EQ(Names({"B", "D", "E"}), ListOnDisk());
    EXPECT_TRUE(pm.SaveUnsaved());
    EXPECT_EQ(Names({"B", "D"}), ListOnDisk());
}

TEST_F(ProfileManagerTest, SaveCurrentWritesTheListedPlayersFileWhateverTheRecordsName)
{
    MakePlayer("B", 20);
    MakeList({"B"});
    ProfileManager pm(folder);
    ASSERT_TRUE(pm.LoadList());
    ProfileRecord r = pm.GetRecord();
    r.SetName("Other");
    r.money = 99;
    pm.SetRecord(r);
    ASSERT_TRUE(pm.SaveCurrent());
    EXPECT_FALSE(Exists("Other.pf"));
    ProfileRecord b;
    ASSERT_TRUE(b.Load(folder + "B.pf"));
    EXPECT_EQ(99, b.money);

    // With nobody listed the record is still B's: it goes into B's file and
    // never into the file its name would give.
    pm.ClearList();
    r.money = 98;
    pm.SetRecord(r);
    EXPECT_TRUE(pm.SaveCurrent());
    EXPECT_FALSE(Exists("Other.pf"));
    ASSERT_TRUE(b.Load(folder + "B.pf"));
    EXPECT_EQ(98, b.money);
}

// A new player whose name cannot reach the list: the current player keeps
// their record, and the next save writes only that record into their file.
TEST_F(ProfileManagerTest, AnAddThatCannotSaveTheListLeavesTheCurrentPlayer)
{
    MakePlayer("B", 20);
    MakeList({"B"});
    ProfileManager pm(folder);
    ASSERT_TRUE(pm.LoadList());
    const Bytes before = ReadAll(folder + "B.pf");
    // The list file cannot be replaced while a folder stands in its place.
    std::filesystem::remove(folder + "profile.dat");
    std::filesystem::create_directory(folder + "profile.dat");
    EXPECT_FALSE(Added(pm, "New"));
    EXPECT_EQ(Names({"B"}), pm.GetNames());
    EXPECT_EQ("B", pm.GetRecord().GetName());
    EXPECT_EQ(20, pm.GetRecord().money);
    EXPECT_TRUE(pm.SaveCurrent());
    EXPECT_EQ(before, ReadAll(folder + "B.pf"));
}

// Every listed player gone: nobody is listed and no file is written, not
// even the default record's; the menu's first player makes it.
TEST_F(ProfileManagerTest, EveryPlayerBrokenLeavesNobodyAndWritesNothing)
{
    MakeList({"X", "Y"});
    ProfileManager pm(folder);
    EXPECT_FALSE(pm.LoadList());
    EXPECT_EQ(0, pm.GetUserCount());
    EXPECT_FALSE(Exists("Player.pf"));
    EXPECT_EQ(EncodeList({"X", "Y"}), ReadAll(folder + "profile.dat"));
}

}  // namespace
