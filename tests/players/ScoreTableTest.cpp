#include "tests/support/PlayerFiles.h"

#include "game/shell/players/ScoreTable.h"
#include "tests/support/TestFiles.h"

#include <windows.h>

#include <filesystem>
#include <functional>
#include <map>

using namespace Garden;
using namespace PlayerFileTest;

namespace {

ScoreEntry Entry(const std::string& name, int money, int level = 0)
{
    ScoreEntry e;
    e.SetName(name);
    e.money = money;
    e.level = level;
    return e;
}

std::vector<int> Monies(const ScoreTable& t, bool story)
{
    std::vector<int> out;
    ScoreEntry e;
    for (int i = 0; t.GetEntry(i, e, story); ++i)
        out.push_back(e.money);
    return out;
}

Bytes FileOf(const std::vector<std::pair<std::string, int>>& story,
             const std::vector<std::pair<std::string, int>>& survive)
{
    Bytes b;
    for (const auto* table : {&story, &survive}) {
        AppendLE(b, std::int32_t(table->size()));
        for (const auto& e : *table) {
            AppendName(b, e.first, 8);
            AppendLE(b, e.second);
            AppendLE(b, 7);
        }
    }
    return b;
}

class ScoreTableTest : public FolderTest
{
protected:
    std::string Path() const { return folder + "scores.dat"; }
    // Every file of the test's folder with its bytes.
    std::map<std::string, Bytes> Files() const
    {
        std::map<std::string, Bytes> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.is_regular_file())
                files[entry.path().filename().string()] = ReadAll(entry.path().string());
        return files;
    }
};

TEST_F(ScoreTableTest, MissingFileInstallsTheDefaults)
{
    ScoreTable scores(Path());
    EXPECT_TRUE(LoadOrInstallDefaultScores(scores));
    Bytes file = ReadAll(Path());
    ASSERT_EQ(104u, file.size());
    EXPECT_EQ(3, LE(file, 0));
    EXPECT_EQ(3, LE(file, 52));
    const int storyMoney[] = {1500, 1300, 1000}, surviveMoney[] = {1300, 1000, 700}, level[] = {3, 2, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(storyMoney[i], LE(file, 4 + 16 * i + 8));
        EXPECT_EQ(level[i], LE(file, 4 + 16 * i + 12));
        EXPECT_EQ(surviveMoney[i], LE(file, 56 + 16 * i + 8));
        EXPECT_EQ(level[i], LE(file, 56 + 16 * i + 12));
        // One name per row, the same in both tables, zero-terminated within 8 bytes.
        EXPECT_TRUE(std::equal(file.begin() + 4 + 16 * i, file.begin() + 12 + 16 * i, file.begin() + 56 + 16 * i));
        EXPECT_NE(0, file[4 + 16 * i]);
        EXPECT_EQ(0, file[4 + 16 * i + 7]);
    }
    // A good file is taken as it is and not rewritten.
    WriteAll(Path(), FileOf({{"Ann", 5}}, {}));
    ScoreTable again(Path());
    EXPECT_TRUE(LoadOrInstallDefaultScores(again));
    EXPECT_EQ(std::vector<int>({5}), Monies(again, true));
    EXPECT_EQ(FileOf({{"Ann", 5}}, {}), ReadAll(Path()));
}

TEST_F(ScoreTableTest, RoundTripIsByteForByte)
{
    Bytes original = FileOf({{"Ann", 900}, {"Abcdefg", -3}, {"Bo", 0x7fffffff}}, {{"Cy", 1}});
    WriteAll(Path(), original);
    ScoreTable scores(Path());
    ASSERT_TRUE(scores.Load());
    EXPECT_EQ(3, scores.GetCount(true));
    EXPECT_EQ(1, scores.GetCount(false));
    ScoreEntry e;
    ASSERT_TRUE(scores.GetEntry(1, e, true));
    EXPECT_EQ("Abcdefg", e.GetName());
    EXPECT_EQ(7, e.level);
    // What a save would write is what was read.
    EXPECT_EQ(original, scores.Encode());
}

TEST_F(ScoreTableTest, DamagedFiles)
{
    Bytes good = FileOf({{"A", 3}, {"B", 2}}, {{"C", 1}});
    Bytes storyCut(good.begin(), good.begin() + 20);
    Bytes surviveCountMissing(good.begin(), good.begin() + 36);
    Bytes surviveCut(good.begin(), good.end() - 1);
    Bytes longer = good;
    longer.insert(longer.end(), 9, 0xAB);
    Bytes garbageCount = FileOf({}, {});
    garbageCount[0] = 0xFF;  // 255 story entries announced, none there
    struct Case
    {
        const char* what;
        Bytes bytes;
        bool loads;
        std::vector<int> story, survive;
    } cases[] = {
        {"empty", Bytes(), false, {}, {}},
        {"story entry cut", storyCut, false, {}, {}},
        {"survive count missing: story stays", surviveCountMissing, false, {3, 2}, {}},
        {"survive entry cut", surviveCut, false, {}, {}},
        {"trailing bytes", longer, true, {3, 2}, {1}},
        {"count past the end", garbageCount, false, {}, {}},
    };
    for (const Case& c : cases) {
        WriteAll(Path(), c.bytes);
        ScoreTable scores(Path());
        scores.Add(Entry("Old", 1), true);  // Load starts from empty tables
        EXPECT_EQ(c.loads, scores.Load()) << c.what;
        EXPECT_EQ(c.story, Monies(scores, true)) << c.what;
        EXPECT_EQ(c.survive, Monies(scores, false)) << c.what;
    }
}

// A file longer than the cap is damaged whatever its first bytes say (all
// zeros would read as two empty tables), and is treated as any damaged file:
// the defaults go in and are written over it. A file of exactly the cap still
// loads. The zeros are added by growing the file, which costs no writing.
TEST_F(ScoreTableTest, AFileLongerThanTheCapIsDamaged)
{
    const std::uintmax_t cap = kMaxScoreFileBytes;
    const Bytes good = FileOf({{"A", 3}}, {{"C", 1}});
    const struct
    {
        const char* what;
        Bytes start;
        std::uintmax_t size;
        bool loads;
    } cases[] = {
        {"zeros, one byte past the cap", Bytes(), cap + 1, false},
        {"two tables, then zeros up to the cap", good, cap, true},
        {"two tables, then zeros one byte past the cap", good, cap + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(Path(), c.start);
        std::filesystem::resize_file(Path(), c.size);
        ScoreTable scores(Path());
        EXPECT_EQ(c.loads ? ScoreFileState::Loaded : ScoreFileState::Damaged, scores.LoadFile());
        EXPECT_EQ(c.loads ? std::vector<int>({3}) : std::vector<int>(), Monies(scores, true));
        EXPECT_EQ(c.loads ? std::vector<int>({1}) : std::vector<int>(), Monies(scores, false));
        if (!c.loads) {
            EXPECT_TRUE(LoadOrInstallDefaultScores(scores));
            EXPECT_EQ(std::vector<int>({1500, 1300, 1000}), Monies(scores, true));
            EXPECT_EQ(std::vector<int>({1300, 1000, 700}), Monies(scores, false));
            EXPECT_EQ(104u, std::filesystem::file_size(Path()));
            ScoreTable back(Path());
            EXPECT_TRUE(back.Load());
            EXPECT_EQ(std::vector<int>({1500, 1300, 1000}), Monies(back, true));
        }
    }
}

// The screen shows nine rows; a table keeps those and one more, the best of
// the file in sorted order (equal money in the file's order, so an entry that
// ties the tenth but comes after it is passed over). A table of ten keeps the
// file's order. The next save writes back only what was kept.
TEST_F(ScoreTableTest, OnlyTheBestTenEntriesOfALongTableAreKept)
{
    const std::vector<std::pair<std::string, int>> story = {{"A", 10}, {"B", 50}, {"C", 30},  {"D", 90}, {"E", 30},
                                                            {"F", 70}, {"G", 40}, {"H", 30},  {"I", 80}, {"J", 20},
                                                            {"K", 60}, {"L", 30}, {"M", 100}, {"N", 5}};
    const std::vector<std::pair<std::string, int>> survive = {{"a", 3}, {"b", 9}, {"c", 1}, {"d", 7}, {"e", 5},
                                                              {"f", 2}, {"g", 8}, {"h", 6}, {"i", 4}, {"j", 0}};
    WriteAll(Path(), FileOf(story, survive));
    ScoreTable scores(Path());
    ASSERT_TRUE(scores.Load());
    std::string names;
    ScoreEntry e;
    for (int i = 0; scores.GetEntry(i, e, true); ++i)
        names += e.GetName();
    EXPECT_EQ("MDIFKBGCEH", names);
    EXPECT_EQ(std::vector<int>({3, 9, 1, 7, 5, 2, 8, 6, 4, 0}), Monies(scores, false));
    EXPECT_TRUE(scores.Save());
    const std::vector<std::pair<std::string, int>> kept = {{"M", 100}, {"D", 90}, {"I", 80}, {"F", 70}, {"K", 60},
                                                           {"B", 50},  {"G", 40}, {"C", 30}, {"E", 30}, {"H", 30}};
    EXPECT_EQ(FileOf(kept, survive), ReadAll(Path()));
    // A result under the tenth stays out; one equal to it takes its place.
    EXPECT_FALSE(scores.Add(Entry("low", 29), true));
    EXPECT_TRUE(scores.Add(Entry("tie", 30), true));
    ASSERT_TRUE(scores.GetEntry(9, e, true));
    EXPECT_EQ("tie", e.GetName());
    EXPECT_EQ(10, scores.GetCount(true));
}

TEST_F(ScoreTableTest, DefaultsJoinAStoryTableKeptFromADamagedFile)
{
    Bytes good = FileOf({{"A", 1400}, {"B", 50}, {"C", 1200}, {"D", 10}}, {});
    WriteAll(Path(), Bytes(good.begin(), good.begin() + 4 + 64));
    ScoreTable scores(Path());
    EXPECT_TRUE(LoadOrInstallDefaultScores(scores));
    // The fifth entry is appended; the next two go through the full-table rule.
    EXPECT_EQ(std::vector<int>({1500, 1400, 1300, 1200, 1000}), Monies(scores, true));
    EXPECT_EQ(std::vector<int>({1300, 1000, 700}), Monies(scores, false));
}

TEST_F(ScoreTableTest, NamesFromTheFileAreCutToSeven)
{
    Bytes file = FileOf({{"", 10}}, {});
    std::memcpy(&file[4], "EIGHTCHR", 8);
    WriteAll(Path(), file);
    ScoreTable scores(Path());
    ASSERT_TRUE(scores.Load());
    ScoreEntry e;
    ASSERT_TRUE(scores.GetEntry(0, e, true));
    EXPECT_EQ("EIGHTCH", e.GetName());
    EXPECT_EQ(0, e.name[7]);
}

// Another program holds the score file without sharing all through the start.
// The file is never written over while it has not been read: the defaults
// are shown instead, saves are held back, and once the file can be read the
// results of this run join what it holds. Choosing to read again after the
// hold ends gets the file's tables exactly.
TEST_F(ScoreTableTest, AFileThatCannotBeReadIsNeverWrittenOver)
{
    const Bytes file = FileOf({{"Ann", 2000}}, {{"Bo", 900}});
    for (bool readAgain : {false, true}) {
        SCOPED_TRACE(readAgain ? "read again after the hold" : "saved after the hold");
        WriteAll(Path(), file);
        HANDLE hold = TestSupport::HoldWithoutSharing(Path());
        ASSERT_NE(INVALID_HANDLE_VALUE, hold);
        ScoreTable scores(Path());
        EXPECT_FALSE(LoadOrInstallDefaultScores(scores));
        EXPECT_EQ(FileProblem::NotRead, scores.ReadProblem().kind);
        EXPECT_EQ(Path(), scores.ReadProblem().path);
        EXPECT_EQ("another program is using it", scores.ReadProblem().reason);
        EXPECT_EQ(std::vector<int>({1500, 1300, 1000}), Monies(scores, true));
        EXPECT_EQ(std::vector<int>({1300, 1000, 700}), Monies(scores, false));
        // Shown and sorted (the score screen), nothing added: nothing to save
        // is no failed save.
        scores.Sort(true);
        scores.Sort(false);
        EXPECT_TRUE(scores.Save());
        EXPECT_FALSE(scores.IsUnsaved());
        EXPECT_EQ("", scores.SaveProblem().path);
        EXPECT_TRUE(scores.Add(Entry("Cy", 1700, 7), true));
        EXPECT_FALSE(scores.Save());
        EXPECT_TRUE(scores.IsUnsaved());
        EXPECT_EQ(FileProblem::NotReadYet, scores.SaveProblem().kind);
        CloseHandle(hold);
        EXPECT_EQ((std::map<std::string, Bytes>{{"scores.dat", file}}), Files());

        if (readAgain) {
            EXPECT_TRUE(LoadOrInstallDefaultScores(scores));
            EXPECT_EQ("", scores.ReadProblem().path);
            EXPECT_EQ(std::vector<int>({2000}), Monies(scores, true));
            EXPECT_EQ(std::vector<int>({900}), Monies(scores, false));
            EXPECT_TRUE(scores.Save());
            EXPECT_EQ(file, ReadAll(Path()));
        } else {
            EXPECT_TRUE(scores.Save());
            EXPECT_FALSE(scores.IsUnsaved());
            EXPECT_EQ(FileOf({{"Ann", 2000}, {"Cy", 1700}}, {{"Bo", 900}}), ReadAll(Path()));
            EXPECT_EQ(std::vector<int>({2000, 1700}), Monies(scores, true));
        }
    }
}

// A save that cannot write (here a folder stands where the temporary file
// goes, as in a folder the program may not write into) keeps the tables in
// memory, says why, and the next save writes them.
TEST_F(ScoreTableTest, ASaveThatFailsKeepsTheTablesForTheNextOne)
{
    std::filesystem::create_directory(Path() + ".tmp");
    ScoreTable scores(Path());
    EXPECT_FALSE(LoadOrInstallDefaultScores(scores));
    EXPECT_TRUE(scores.IsUnsaved());
    EXPECT_EQ(FileProblem::NotWritten, scores.SaveProblem().kind);
    EXPECT_EQ("access to it is denied", scores.SaveProblem().reason);
    EXPECT_FALSE(Exists("scores.dat"));
    EXPECT_TRUE(scores.Add(Entry("Cy", 1700, 7), false));
    std::filesystem::remove(Path() + ".tmp");
    EXPECT_TRUE(scores.Save());
    EXPECT_FALSE(scores.IsUnsaved());
    const Bytes saved = ReadAll(Path());
    ASSERT_EQ(4u + 3 * 16 + 4 + 4 * 16, saved.size());
    EXPECT_EQ(3, LE(saved, 0));
    EXPECT_EQ(4, LE(saved, 52));
    EXPECT_EQ(1700, LE(saved, 56 + 3 * 16 + 8));
}

// A save writes only what the file does not hold yet. Here the folder takes
// no new file, so any write would fail: a save with nothing new succeeds and
// leaves no failure to tell, while a real change is still refused and told.
TEST_F(ScoreTableTest, NothingToSaveIsNoFailedSave)
{
    const Bytes sorted = FileOf({{"A", 900}, {"B", 800}, {"C", 700}, {"D", 600}, {"E", 500}}, {{"F", 5}, {"G", 1}});
    const Bytes unsorted = FileOf({{"A", 1}, {"B", 2}}, {});
    const struct
    {
        const char* what;
        Bytes file;
        std::function<void(ScoreTable&)> change;
        bool changed;
    } cases[] = {
        {"sorted tables sorted again", sorted,
         [](ScoreTable& t) {
             t.Sort(true);
             t.Sort(false);
         },
         false},
        {"a result that stays out of a full table", sorted, [](ScoreTable& t) { t.Add(Entry("low", 400), true); },
         false},
        {"tables sorted into another order", unsorted, [](ScoreTable& t) { t.Sort(true); }, true},
        {"a result added", sorted, [](ScoreTable& t) { t.Add(Entry("new", 1000), false); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(Path(), c.file);
        ScoreTable scores(Path());
        ASSERT_TRUE(scores.Load());
        std::filesystem::create_directory(Path() + ".tmp");
        c.change(scores);
        EXPECT_EQ(!c.changed, scores.Save());
        EXPECT_EQ(c.changed, scores.IsUnsaved());
        EXPECT_EQ(c.changed ? Path() : "", scores.SaveProblem().path);
        std::filesystem::remove(Path() + ".tmp");
        EXPECT_EQ((std::map<std::string, Bytes>{{"scores.dat", c.file}}), Files());
        // Once the folder takes files again the change is written, and the
        // save after that has nothing left to write.
        EXPECT_TRUE(scores.Save());
        EXPECT_EQ(scores.Encode(), ReadAll(Path()));
        std::filesystem::create_directory(Path() + ".tmp");
        EXPECT_TRUE(scores.Save());
        std::filesystem::remove(Path() + ".tmp");
    }
}

TEST(ScoreTableRules, AddToAFullTable)
{
    ScoreTable scores("unused");
    for (int money : {1000, 1500, 800, 1300, 900})
        EXPECT_TRUE(scores.Add(Entry("x", money), true));
    // Under five entries nothing was sorted.
    EXPECT_EQ(std::vector<int>({1000, 1500, 800, 1300, 900}), Monies(scores, true));
    EXPECT_FALSE(scores.Add(Entry("low", 700), true));
    EXPECT_EQ(std::vector<int>({1500, 1300, 1000, 900, 800}), Monies(scores, true));
    // Equal money replaces the last entry.
    EXPECT_TRUE(scores.Add(Entry("tie", 800, 9), true));
    ScoreEntry e;
    ASSERT_TRUE(scores.GetEntry(4, e, true));
    EXPECT_EQ("tie", e.GetName());
    EXPECT_EQ(9, e.level);
    EXPECT_TRUE(scores.Add(Entry("top", 2000), true));
    EXPECT_EQ(std::vector<int>({2000, 1500, 1300, 1000, 900}), Monies(scores, true));
    EXPECT_EQ(0, scores.GetCount(false));  // the other table is untouched
    EXPECT_FALSE(scores.GetEntry(5, e, true));
    EXPECT_FALSE(scores.GetEntry(-1, e, true));
}

TEST_F(ScoreTableTest, SevenEntriesFromAFileStaySeven)
{
    WriteAll(Path(), FileOf({{"a", 10}, {"b", 70}, {"c", 30}, {"d", 60}, {"e", 20}, {"f", 50}, {"g", 40}}, {}));
    ScoreTable scores(Path());
    ASSERT_TRUE(scores.Load());
    EXPECT_FALSE(scores.Add(Entry("n", 5), true));
    EXPECT_TRUE(scores.Add(Entry("n", 15), true));
    EXPECT_EQ(std::vector<int>({70, 60, 50, 40, 30, 20, 15}), Monies(scores, true));
}

TEST(ScoreTableRules, SortIsStableAndSigned)
{
    ScoreTable scores("unused");
    const char* names[] = {"a", "b", "c", "d", "e"};
    const int monies[] = {5, -1, 5, 9, -1};
    for (int i = 0; i < 5; ++i)
        scores.Add(Entry(names[i], monies[i]), false);
    scores.Sort(false);
    std::string order;
    ScoreEntry e;
    for (int i = 0; scores.GetEntry(i, e, false); ++i)
        order += e.GetName();
    EXPECT_EQ("dacbe", order);
}

}  // namespace
