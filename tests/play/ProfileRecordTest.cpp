#include "core/FileReplace.h"
#include "game/play/ProfileRecord.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

using namespace Garden;

namespace {

using ByteVec = std::vector<std::uint8_t>;

ByteVec ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return ByteVec(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const ByteVec& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void PutLE(ByteVec& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = std::uint8_t(v >> (8 * i));
}

// The bytes of a file written by hand from the record's layout: name "Anna",
// money 123456, Lake and Castle bought, Story level 14 of 20 reached, Survive
// garden 2 of 3, easy mode on; padding bytes deliberately nonzero.
ByteVec HandMadeFile()
{
    ByteVec b(40, 0);
    std::memcpy(b.data(), "Anna", 4);
    PutLE(b, 8, 123456);
    b[12] = 1;     // Lake
    b[14] = 1;     // Castle
    b[17] = 0xAA;  // padding
    b[19] = 0x55;
    PutLE(b, 20, 14);
    PutLE(b, 24, 2);
    PutLE(b, 28, 20);
    PutLE(b, 32, 3);
    b[36] = 1;
    b[38] = 0x77;  // padding
    return b;
}

void ExpectHandMadeFields(const ProfileRecord& r, int easy)
{
    EXPECT_EQ("Anna", r.GetName());
    EXPECT_EQ(123456, r.money);
    EXPECT_TRUE(r.IsGardenBought(GARDEN_LAKE));
    EXPECT_FALSE(r.IsGardenBought(GARDEN_FOREST));
    EXPECT_TRUE(r.IsGardenBought(GARDEN_CASTLE));
    EXPECT_FALSE(r.IsGardenBought(GARDEN_MOUNTAIN));
    EXPECT_FALSE(r.IsGardenBought(GARDEN_CITY));
    EXPECT_EQ(14, r.storyLevel);
    EXPECT_EQ(2, r.surviveGarden);
    EXPECT_EQ(20, r.storyReached);
    EXPECT_EQ(3, r.surviveReached);
    EXPECT_EQ(easy, r.easyMode);
}

// A record nobody would mistake for the defaults.
ProfileRecord Distinct()
{
    ProfileRecord r;
    r.SetName("Zed");
    r.money = 777;
    r.boughtCity = 1;
    r.storyLevel = 40;
    r.storyReached = 42;
    r.surviveGarden = 5;
    r.surviveReached = 5;
    return r;
}

class ProfileRecordFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = std::string("record_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        path = dir + "\\p.pf";
    }
    std::string dir;
    std::string path;
};

TEST(ProfileRecordTest, DefaultsAreNamePlayerAndZeros)
{
    ProfileRecord r = Distinct();
    r.easyMode = 1;
    r.Reset();
    ByteVec expected(40, 0);
    std::memcpy(expected.data(), "Player", 6);
    for (const ProfileRecord& rec : {ProfileRecord(), r}) {
        auto bytes = rec.Encode();
        EXPECT_EQ(expected, ByteVec(bytes.begin(), bytes.end()));
        EXPECT_EQ("Player", rec.GetName());
        for (int g = GARDEN_LAKE; g <= GARDEN_CITY; ++g)
            EXPECT_FALSE(rec.IsGardenBought(g)) << g;
        EXPECT_TRUE(rec.IsGardenBought(GARDEN_GRANNY));
    }
}

TEST(ProfileRecordTest, EncodePutsEveryFieldAtItsOffsetWithZeroPadding)
{
    ProfileRecord r;
    ASSERT_TRUE(r.Decode(HandMadeFile().data(), 40));
    ExpectHandMadeFields(r, 1);
    ByteVec expected = HandMadeFile();
    expected[17] = expected[19] = expected[38] = 0;  // padding is written as zeros
    auto bytes = r.Encode();
    EXPECT_EQ(expected, ByteVec(bytes.begin(), bytes.end()));

    // Negative money keeps its two's-complement bytes.
    r.money = -2;
    bytes = r.Encode();
    EXPECT_EQ(ByteVec({0xFE, 0xFF, 0xFF, 0xFF}), ByteVec(bytes.begin() + 8, bytes.begin() + 12));
}

TEST_F(ProfileRecordFiles, SaveThenLoadGivesBackEveryField)
{
    ProfileRecord saved = Distinct();
    saved.easyMode = 1;
    saved.boughtForest = 1;
    saved.money = 999999;
    ASSERT_TRUE(saved.Save(path));
    EXPECT_EQ(40u, std::filesystem::file_size(path));
    EXPECT_FALSE(std::filesystem::exists(Kite::ReplacementTempPath(path)));

    ProfileRecord loaded;
    ASSERT_TRUE(loaded.Load(path));
    auto a = saved.Encode(), b = loaded.Encode();
    EXPECT_EQ(ByteVec(a.begin(), a.end()), ByteVec(b.begin(), b.end()));
    EXPECT_EQ(0, std::memcmp(&saved, &loaded, sizeof(ProfileRecord)));
}

// File length decides the form: 40 and more the current one, 36..39 the older
// one without the easy byte, shorter ones are refused.
TEST_F(ProfileRecordFiles, FileLengthPicksTheForm)
{
    struct Case
    {
        std::size_t length;
        bool loads;
        int easy;
    } cases[] = {{40, true, 1}, {52, true, 1},  {39, true, 0},  {37, true, 0},
                 {36, true, 0}, {35, false, 0}, {20, false, 0}, {0, false, 0}};
    for (const Case& c : cases) {
        ByteVec file = HandMadeFile();
        file.resize(c.length, 0xEE);
        WriteAll(path, file);
        ProfileRecord r = Distinct();
        EXPECT_EQ(c.loads, r.Load(path)) << c.length;
        if (c.loads) {
            ExpectHandMadeFields(r, c.easy);
        } else {
            // A failed load leaves the record as it was, so that a later save
            // cannot put anything else over the player's file.
            auto got = r.Encode(), kept = Distinct().Encode();
            EXPECT_EQ(ByteVec(kept.begin(), kept.end()), ByteVec(got.begin(), got.end())) << c.length;
        }
    }
}

// Levels and gardens out of range (a damaged or edited file) are held on load
// inside the range that has level files: 0..42 and 0..5. Money is kept.
TEST_F(ProfileRecordFiles, PlacesOutOfRangeAreHeldOnLoad)
{
    struct Case
    {
        std::int32_t in[4], out[4];  // storyLevel, surviveGarden, storyReached, surviveReached
    } cases[] = {
        {{-1, -1, -1, -1}, {0, 0, 0, 0}},
        {{-2147483647 - 1, -7, -3, -2147483647 - 1}, {0, 0, 0, 0}},
        {{43, 6, 50, 2147483647}, {42, 5, 42, 5}},
        {{42, 5, 42, 5}, {42, 5, 42, 5}},
        {{7, 2, 3, 1}, {7, 2, 3, 1}},  // the order of level and reached is the map's to mend
    };
    for (const Case& c : cases) {
        for (std::size_t length : {std::size_t(40), std::size_t(36)}) {
            ByteVec file = HandMadeFile();
            PutLE(file, 8, 2147483647);
            for (int i = 0; i < 4; ++i)
                PutLE(file, 20 + 4 * i, std::uint32_t(c.in[i]));
            file.resize(length);
            WriteAll(path, file);
            ProfileRecord r;
            ASSERT_TRUE(r.Load(path));
            const std::int32_t got[4] = {r.storyLevel, r.surviveGarden, r.storyReached, r.surviveReached};
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(c.out[i], got[i]) << c.in[i] << " field " << i << " length " << length;
            EXPECT_EQ(2147483647, r.money);
        }
    }
}

TEST_F(ProfileRecordFiles, OldFormatReaderTakesOnlyTheFirst36Bytes)
{
    WriteAll(path, HandMadeFile());
    ProfileRecord r;
    ASSERT_TRUE(r.LoadOldFormat(path));
    ExpectHandMadeFields(r, 0);

    ByteVec shortFile = HandMadeFile();
    shortFile.resize(30);
    WriteAll(path, shortFile);
    ProfileRecord kept = Distinct();
    EXPECT_FALSE(kept.LoadOldFormat(path));
    EXPECT_EQ("Zed", kept.GetName());
    EXPECT_EQ(777, kept.money);
}

TEST_F(ProfileRecordFiles, MissingFileLeavesTheRecord)
{
    ProfileRecord r = Distinct();
    EXPECT_FALSE(r.Load(dir + "\\nobody.pf"));
    EXPECT_FALSE(r.LoadOldFormat(dir + "\\nobody.pf"));
    EXPECT_EQ("Zed", r.GetName());
    EXPECT_EQ(42, r.storyReached);
}

// What a read found, for the profile manager to tell a player who is not
// there (missing, damaged) from one whose file cannot be seen at the moment
// (another program holds it without sharing, or a folder stands in its
// place). Only a loaded file changes the record, and reading never changes
// a file.
TEST_F(ProfileRecordFiles, ALoadTellsMissingDamagedAndUnreadableApart)
{
    enum Setup {
        FILE_BYTES,
        NO_FILE,
        HELD,
        FOLDER
    };
    struct Case
    {
        const char* what;
        Setup setup;
        std::size_t length;
        RecordFileState state;
        const char* reason;
    } cases[] = {
        {"40 bytes", FILE_BYTES, 40, RecordFileState::Loaded, ""},
        {"36 bytes", FILE_BYTES, 36, RecordFileState::Loaded, ""},
        {"35 bytes", FILE_BYTES, 35, RecordFileState::Damaged, ""},
        {"empty", FILE_BYTES, 0, RecordFileState::Damaged, ""},
        {"no file", NO_FILE, 0, RecordFileState::Missing, ""},
        {"held by another program", HELD, 40, RecordFileState::Unreadable, "another program is using it"},
        {"a folder in its place", FOLDER, 0, RecordFileState::Unreadable, "it is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(path);
        ByteVec file = HandMadeFile();
        file.resize(c.length);
        if (c.setup == FILE_BYTES || c.setup == HELD)
            WriteAll(path, file);
        if (c.setup == FOLDER)
            std::filesystem::create_directory(path);
        HANDLE hold = c.setup == HELD ? TestSupport::HoldWithoutSharing(path) : INVALID_HANDLE_VALUE;
        ASSERT_EQ(c.setup == HELD, hold != INVALID_HANDLE_VALUE);
        ProfileRecord r = Distinct();
        const RecordLoadResult result = r.LoadFrom(path);
        if (hold != INVALID_HANDLE_VALUE)
            CloseHandle(hold);
        EXPECT_EQ(c.state, result.state);
        EXPECT_EQ(c.reason, result.reason);
        EXPECT_EQ(c.state == RecordFileState::Loaded, result.IsLoaded());
        if (result.IsLoaded()) {
            ExpectHandMadeFields(r, c.length >= 40 ? 1 : 0);
        } else {
            auto got = r.Encode(), kept = Distinct().Encode();
            EXPECT_EQ(ByteVec(kept.begin(), kept.end()), ByteVec(got.begin(), got.end()));
        }
        if (c.setup == FILE_BYTES || c.setup == HELD) {
            EXPECT_EQ(file, ReadAll(path));
        }
    }
}

TEST_F(ProfileRecordFiles, NamesAreCutToSevenCharacters)
{
    ProfileRecord r;
    r.SetName("Abcdefgh");
    EXPECT_EQ("Abcdefg", r.GetName());
    EXPECT_EQ(0, r.name[7]);
    r.SetName("Bo");
    EXPECT_EQ(ByteVec({'B', 'o', 0, 0, 0, 0, 0, 0}), ByteVec(r.name, r.name + 8));

    // A file whose name has no zero in its first 7 bytes, and one with
    // leftovers behind its zero: both come back clean.
    ByteVec file = HandMadeFile();
    std::memcpy(file.data(), "LONGNAME", 8);
    WriteAll(path, file);
    ASSERT_TRUE(r.Load(path));
    EXPECT_EQ(ByteVec({'L', 'O', 'N', 'G', 'N', 'A', 'M', 0}), ByteVec(r.name, r.name + 8));

    std::memcpy(file.data(), "Al\0junk!", 8);
    WriteAll(path, file);
    ASSERT_TRUE(r.Load(path));
    EXPECT_EQ(ByteVec({'A', 'l', 0, 0, 0, 0, 0, 0}), ByteVec(r.name, r.name + 8));
}

TEST_F(ProfileRecordFiles, FailedSaveKeepsTheOldFile)
{
    ASSERT_TRUE(Distinct().Save(path));
    const ByteVec before = ReadAll(path);

    // The temporary cannot be made (a folder stands in its place): the save
    // fails and the old file is untouched.
    std::filesystem::create_directory(Kite::ReplacementTempPath(path));
    ProfileRecord other;
    EXPECT_FALSE(other.Save(path));
    EXPECT_EQ(before, ReadAll(path));
    std::filesystem::remove(Kite::ReplacementTempPath(path));

    // A stale temporary left by an interrupted save does not get in the way.
    WriteAll(Kite::ReplacementTempPath(path), ByteVec(13, 0xCC));
    EXPECT_TRUE(other.Save(path));
    ProfileRecord loaded = Distinct();
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_EQ("Player", loaded.GetName());
    EXPECT_FALSE(std::filesystem::exists(Kite::ReplacementTempPath(path)));

    // No folder at all: false, nothing written.
    EXPECT_FALSE(other.Save(dir + "\\missing\\p.pf"));
}

TEST(ProfileRecordTest, StoryLevelsStandInGardenBlocks)
{
    const int first[] = {0, 6, 13, 21, 27, 35};
    const int last[] = {5, 12, 20, 26, 34, 42};
    for (int g = 0; g < GARDEN_COUNT; ++g) {
        EXPECT_EQ(first[g], FirstStoryLevel(g)) << g;
        EXPECT_EQ(last[g], LastStoryLevel(g)) << g;
        EXPECT_EQ(g, GardenOfStoryLevel(first[g])) << g;
        EXPECT_EQ(g, GardenOfStoryLevel(last[g])) << g;
    }
    EXPECT_EQ(43, FirstStoryLevel(6));
    EXPECT_EQ(0, GardenOfStoryLevel(-1));
    EXPECT_EQ(5, GardenOfStoryLevel(43));
}

TEST(ProfileRecordTest, BoughtFlagsFollowGardenOrder)
{
    ProfileRecord r;
    r.SetGardenBought(GARDEN_MOUNTAIN, true);
    r.SetGardenBought(GARDEN_GRANNY, false);  // ignored: Granny has no flag
    r.SetGardenBought(7, true);               // ignored
    auto bytes = r.Encode();
    EXPECT_EQ(ByteVec({0, 0, 0, 1, 0}), ByteVec(bytes.begin() + 12, bytes.begin() + 17));
    EXPECT_TRUE(r.IsGardenBought(GARDEN_GRANNY));
    EXPECT_FALSE(r.IsGardenBought(-1));
    r.SetGardenBought(GARDEN_MOUNTAIN, false);
    EXPECT_EQ(0, r.boughtMountain);
}

TEST(ProfileRecordTest, PlayerFileIsFolderNameAndExtension)
{
    EXPECT_EQ("data\\Player.pf", PlayerFilePath("data\\", "Player"));
    EXPECT_EQ("data\\mIxEd.pf", PlayerFilePath("data\\", "mIxEd"));
}

}  // namespace
