#include "PlayerFileSupport.h"

#include "game/shell/ProfileManager.h"

using namespace Garden;
using namespace PlayerFileTest;

namespace {

class ProfileManagerTest : public FolderTest
{
protected:
    // A player file with the given name and money (other fields default).
    void MakePlayer(const std::string& name, int money)
    {
        ProfileRecord r;
        r.SetName(name);
        r.money = money;
        ASSERT_TRUE(r.Save(folder + name + ".pf"));
    }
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
    ASSERT_TRUE(pm.AddUser("Player"));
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
    const Case cases[] = {
        {"empty file", Bytes(), false, {}},      {"count cut", Bytes{1, 0}, false, {}},
        {"name cut short", cutShort, false, {}}, {"empty name skipped", withEmpty, true, {"A"}},
        {"negative count", negative, false, {}}, {"trailing bytes", longer, true, {"A"}},
    };
    for (const Case& c : cases) {
        WriteAll(folder + "profile.dat", c.bytes);
        ProfileManager pm(folder);
        EXPECT_EQ(c.loads, pm.LoadList()) << c.what;
        EXPECT_EQ(c.names, pm.GetNames()) << c.what;
    }
}

TEST_F(ProfileManagerTest, AddUserRefusals)
{
    ProfileManager pm(folder);
    ASSERT_TRUE(pm.AddUser("Player"));
    struct Case
    {
        const char* name;
        bool accepted;
    } cases[] = {{"player", false}, {"PLAYER", false}, {"Player1", true}, {"Abcdefgh", false},
                 {"", false},       {"Abcdefg", true}, {"abcdefg", false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.accepted, pm.AddUser(c.name)) << c.name;
    EXPECT_EQ(Names({"Player", "Player1", "Abcdefg"}), pm.GetNames());
    EXPECT_EQ(pm.GetNames(), ListOnDisk());
    // Case folding is for a-z only.
    EXPECT_FALSE(SameNameIgnoringCase("\xC4x", "\xE4x"));
    EXPECT_TRUE(SameNameIgnoringCase("aZ9", "Az9"));
}

TEST_F(ProfileManagerTest, SevenCharacterNameHasNoTerminatorInTheList)
{
    ProfileManager pm(folder);
    ASSERT_TRUE(pm.AddUser("Abcdefg"));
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

    EXPECT_FALSE(pm.SelectUser("c"));  // exact names only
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

    // A listed player whose file is already gone: the name leaves the list in
    // memory, the call fails and the list file stays.
    ASSERT_TRUE(pm.AddUser("D"));
    std::filesystem::remove(folder + "D.pf");
    EXPECT_FALSE(pm.DeleteUser("D"));
    EXPECT_EQ(Names({"B"}), pm.GetNames());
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

    // With nobody listed, the record's own name picks the file.
    pm.ClearList();
    ASSERT_TRUE(pm.SaveCurrent());
    EXPECT_TRUE(Exists("Other.pf"));
}

TEST_F(ProfileManagerTest, EveryPlayerBrokenFallsBackToTheRecordsOwnFile)
{
    MakeList({"X", "Y"});
    ProfileManager pm(folder);
    EXPECT_FALSE(pm.LoadList());
    EXPECT_EQ(0, pm.GetUserCount());
    EXPECT_TRUE(Exists("Player.pf"));
}

}  // namespace
