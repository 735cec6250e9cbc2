#include "core/FileReplace.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

using namespace Kite;

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FileReplaceFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::remove(path);
        std::filesystem::remove(ReplacementTempPath(path));
        ASSERT_TRUE(WriteFileReplacing(path, "old", 3));
    }
    void TearDown() override
    {
        std::filesystem::remove(path);
        std::filesystem::remove(ReplacementTempPath(path));
    }

    const std::string path = "replace_target.dat";
};

}  // namespace

// Another program reading the file (a virus scanner, a backup, an indexer)
// holds it open without delete sharing, and the rename over it is refused
// for that moment. The write waits the reader out instead of losing the data.
TEST_F(FileReplaceFiles, WaitsOutABriefReader)
{
    std::ifstream reader(path, std::ios::binary);
    ASSERT_TRUE(reader.is_open());
    bool written = false;
    std::thread writer([&] { written = WriteFileReplacing(path, "new data", 8); });
    Sleep(150);
    reader.close();
    writer.join();
    EXPECT_TRUE(written);
    EXPECT_EQ("new data", ReadAll(path));
    EXPECT_FALSE(std::filesystem::exists(ReplacementTempPath(path)));
}

// A reader that never lets go: the write gives up, reports the failure and
// leaves the old content and no temporary behind.
TEST_F(FileReplaceFiles, GivesUpOnAReaderThatStays)
{
    std::ifstream reader(path, std::ios::binary);
    ASSERT_TRUE(reader.is_open());
    EXPECT_FALSE(WriteFileReplacing(path, "new data", 8));
    reader.close();
    EXPECT_EQ("old", ReadAll(path));
    EXPECT_FALSE(std::filesystem::exists(ReplacementTempPath(path)));
}

// Why a write failed, for the player's message: the target held all along,
// a folder standing where the temporary file goes (a folder the program may
// not write into gives the same refusal), and a folder that is not there. In
// each case the old content stays and no temporary is left.
TEST_F(FileReplaceFiles, AFailedWriteSaysWhy)
{
    enum Obstacle {
        HELD,
        FOLDER_AS_TEMPORARY,
        NO_FOLDER
    };
    struct Case
    {
        const char* what;
        Obstacle obstacle;
        FileWriteStatus status;
        const char* reason;
    } cases[] = {
        {"held", HELD, FileWriteStatus::Held, "another program is using it"},
        {"folder in the temporary's place", FOLDER_AS_TEMPORARY, FileWriteStatus::Failed, "access to it is denied"},
        {"no folder", NO_FOLDER, FileWriteStatus::Failed, "its folder is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string target = c.obstacle == NO_FOLDER ? "no_such_folder\\target.dat" : path;
        HANDLE hold = c.obstacle == HELD ? TestSupport::HoldWithoutSharing(path) : INVALID_HANDLE_VALUE;
        if (c.obstacle == FOLDER_AS_TEMPORARY)
            std::filesystem::create_directory(ReplacementTempPath(path));
        const FileWriteResult result = ReplaceFileContent(target, "new data", 8);
        if (hold != INVALID_HANDLE_VALUE)
            CloseHandle(hold);
        EXPECT_EQ(c.status, result.status);
        EXPECT_FALSE(result.IsDone());
        EXPECT_EQ(c.reason, DescribeWriteFailure(result));
        EXPECT_EQ("old", ReadAll(path));
        if (c.obstacle == FOLDER_AS_TEMPORARY)
            EXPECT_TRUE(std::filesystem::is_directory(ReplacementTempPath(path)));
        else
            EXPECT_FALSE(std::filesystem::exists(ReplacementTempPath(path)));
        std::filesystem::remove_all(ReplacementTempPath(path));
    }
    // Without the obstacle the same write goes through.
    const FileWriteResult done = ReplaceFileContent(path, "new data", 8);
    EXPECT_TRUE(done.IsDone());
    EXPECT_EQ("", DescribeWriteFailure(done));
    EXPECT_EQ("new data", ReadAll(path));
}

// A delete waits out a brief hold as a write does; a hold that stays leaves
// the file as it was and says so; a file that is not there is told apart.
TEST_F(FileReplaceFiles, DeletesWaitForAHoldAndSayWhatHappened)
{
    struct Case
    {
        const char* what;
        bool exists;
        int holdMs;  // -1: no hold; 0: held all along; else let go after this long
        FileWriteStatus status;
    } cases[] = {
        {"free", true, -1, FileWriteStatus::Done},
        {"held for a moment", true, 200, FileWriteStatus::Done},
        {"held all along", true, 0, FileWriteStatus::Held},
        {"not there", false, -1, FileWriteStatus::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path);
        if (c.exists) {
            ASSERT_TRUE(WriteFileReplacing(path, "old", 3));
        }
        HANDLE hold = c.holdMs >= 0 ? TestSupport::HoldWithoutSharing(path) : INVALID_HANDLE_VALUE;
        std::thread release;
        if (c.holdMs > 0)
            release = std::thread([hold, &c] {
                Sleep(DWORD(c.holdMs));
                CloseHandle(hold);
            });
        const FileWriteResult result = DeleteFileWaiting(path);
        if (release.joinable())
            release.join();
        else if (hold != INVALID_HANDLE_VALUE)
            CloseHandle(hold);
        EXPECT_EQ(c.status, result.status);
        EXPECT_EQ(c.status == FileWriteStatus::Held, std::filesystem::exists(path));
        if (c.status == FileWriteStatus::Held) {
            EXPECT_EQ("another program is using it", DescribeWriteFailure(result));
            EXPECT_EQ("old", ReadAll(path));
        }
    }
}

// The writes and deletes of one operation share its wait with its reads:
// however many of its files are held, it waits about a second in all before
// the player hears of them, and a file held only for a moment is still
// waited out while the budget lasts.
TEST_F(FileReplaceFiles, WritesAndDeletesTakeTheirPausesFromTheOperationsWait)
{
    const std::string second = "replace_second.dat";
    ASSERT_TRUE(WriteFileReplacing(second, "two", 3));
    HANDLE holdFirst = TestSupport::HoldWithoutSharing(path);
    HANDLE holdSecond = TestSupport::HoldWithoutSharing(second);
    ASSERT_NE(INVALID_HANDLE_VALUE, holdFirst);
    ASSERT_NE(INVALID_HANDLE_VALUE, holdSecond);

    HeldFileWait wait;
    EXPECT_EQ(FileWriteStatus::Held, ReplaceFileContent(path, "new", 3, &wait).status);
    EXPECT_EQ(0, wait.PausesLeft());
    // Spent: the next held file is tried once and told at once.
    EXPECT_EQ(FileWriteStatus::Held, ReplaceFileContent(second, "new", 3, &wait).status);
    EXPECT_EQ(FileWriteStatus::Held, DeleteFileWaiting(second, &wait).status);
    EXPECT_EQ(0, wait.PausesLeft());
    CloseHandle(holdFirst);
    CloseHandle(holdSecond);
    EXPECT_EQ("old", ReadAll(path));
    EXPECT_EQ("two", ReadAll(second));

    // A fresh wait is spent only as long as the hold lasts.
    HANDLE brief = TestSupport::HoldWithoutSharing(path);
    std::thread release([brief] {
        Sleep(200);
        CloseHandle(brief);
    });
    HeldFileWait fresh;
    EXPECT_EQ(FileWriteStatus::Done, ReplaceFileContent(path, "new", 3, &fresh).status);
    release.join();
    EXPECT_LT(0, fresh.PausesLeft());
    EXPECT_LT(fresh.PausesLeft(), kHeldFileTries - 1);
    EXPECT_EQ("new", ReadAll(path));
    std::filesystem::remove(second);
}

// A name that cannot be a file name: a delete finds nothing there, and a write
// says why in words.
TEST_F(FileReplaceFiles, ANameThatCannotBeAFileName)
{
    for (const std::string& name : {std::string("ab?c.pf"),
                                    std::string("a\x01"
                                                "b.pf"),
                                    std::string(300, 'n')}) {
        SCOPED_TRACE(name.size());
        EXPECT_EQ(FileWriteStatus::Missing, DeleteFileWaiting(name).status);
        const FileWriteResult written = ReplaceFileContent(name, "new", 3);
        EXPECT_EQ(FileWriteStatus::Failed, written.status);
        EXPECT_EQ("its name cannot be a file name", DescribeWriteFailure(written));
    }
}
