#include "core/ByteOrder.h"
#include "core/FileRead.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

using namespace Kite;

namespace {

class FileReadFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = folder + "\\" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    const std::string folder = "file_read_test";
};

std::string AsText(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST_F(FileReadFiles, ReadsWholeOrCappedAndTellsAMissingFile)
{
    const std::string path = Write("ten.bin", "0123456789");
    struct Case
    {
        std::size_t cap;
        const char* bytes;
        bool truncated;
    } cases[] = {{100, "0123456789", false}, {10, "0123456789", false}, {9, "012345678", true}, {0, "", true}};
    for (const Case& c : cases) {
        const FileReadResult read = ReadFileCapped(path, c.cap);
        EXPECT_EQ(FileReadStatus::Read, read.status) << c.cap;
        EXPECT_EQ(c.bytes, AsText(read.bytes)) << c.cap;
        EXPECT_EQ(c.truncated, read.truncated) << c.cap;
    }

    const FileReadResult empty = ReadFileCapped(Write("empty.bin", ""), 40);
    EXPECT_TRUE(empty.IsRead());
    EXPECT_TRUE(empty.bytes.empty());
    EXPECT_FALSE(empty.truncated);

    // A name that cannot be a file name names no file that could be held: a
    // damaged player list can hold any bytes as a name.
    for (const std::string& missing : {folder + "\\none.bin", folder + "\\no_folder\\none.bin", folder + "\\ab?c.pf",
                                       folder + "\\a\x01"
                                                "b.pf",
                                       folder + "\\" + std::string(300, 'n') + ".pf"}) {
        const FileReadResult read = ReadFileCapped(missing, 40);
        EXPECT_EQ(FileReadStatus::Missing, read.status) << missing;
        EXPECT_FALSE(read.IsUnreadable());
        EXPECT_EQ("", DescribeReadFailure(read));
    }
}

// A file larger than one read piece arrives whole and in order.
TEST_F(FileReadFiles, ReadsAcrossPieces)
{
    std::string big(200000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 + i / 251);
    const std::string path = Write("big.bin", big);
    EXPECT_EQ(big, AsText(ReadFileCapped(path, big.size()).bytes));
    const FileReadResult capped = ReadFileCapped(path, 70000);
    EXPECT_EQ(big.substr(0, 70000), AsText(capped.bytes));
    EXPECT_TRUE(capped.truncated);
}

TEST_F(FileReadFiles, AFolderIsThereButNotReadable)
{
    std::filesystem::create_directory(folder + "\\inner.pf");
    const FileReadResult read = ReadFileCapped(folder + "\\inner.pf", 40);
    EXPECT_EQ(FileReadStatus::Failed, read.status);
    EXPECT_TRUE(read.IsUnreadable());
    EXPECT_EQ("it is a folder", DescribeReadFailure(read));
}

// Held for a moment (within the retries): the read waits and gets the bytes.
TEST_F(FileReadFiles, WaitsOutABriefHold)
{
    const std::string path = Write("held.pf", "progress");
    HANDLE hold = TestSupport::HoldWithoutSharing(path);
    ASSERT_NE(INVALID_HANDLE_VALUE, hold);
    std::thread release([hold] {
        Sleep(300);
        CloseHandle(hold);
    });
    const FileReadResult read = ReadFileCapped(path, 40);
    release.join();
    EXPECT_EQ(FileReadStatus::Read, read.status);
    EXPECT_EQ("progress", AsText(read.bytes));
}

// Held all along: reported as held, never as missing or empty, and the file
// is as it was once it is let go.
TEST_F(FileReadFiles, AHoldThatStaysIsReportedAsHeld)
{
    const std::string path = Write("held.pf", "progress");
    HANDLE hold = TestSupport::HoldWithoutSharing(path);
    ASSERT_NE(INVALID_HANDLE_VALUE, hold);
    const FileReadResult read = ReadFileCapped(path, 40);
    CloseHandle(hold);
    EXPECT_EQ(FileReadStatus::Held, read.status);
    EXPECT_TRUE(read.IsUnreadable());
    EXPECT_EQ(static_cast<unsigned long>(ERROR_SHARING_VIOLATION), read.systemError);
    EXPECT_TRUE(read.bytes.empty());
    EXPECT_EQ("another program is using it", DescribeReadFailure(read));
    EXPECT_EQ("progress", AsText(ReadFileCapped(path, 40).bytes));
}

// The reads of one operation share one wait: the first held file spends it,
// every later held file is tried once and reported at once, and a file held
// only for a moment still comes through while the wait lasts.
TEST_F(FileReadFiles, HeldFilesShareOneWait)
{
    const std::string first = Write("first.pf", "one");
    const std::string second = Write("second.pf", "two");
    HANDLE holdFirst = TestSupport::HoldWithoutSharing(first);
    HANDLE holdSecond = TestSupport::HoldWithoutSharing(second);
    ASSERT_NE(INVALID_HANDLE_VALUE, holdFirst);
    ASSERT_NE(INVALID_HANDLE_VALUE, holdSecond);
    HeldFileWait wait;
    EXPECT_EQ(kHeldFileTries - 1, wait.PausesLeft());
    EXPECT_EQ(FileReadStatus::Held, ReadFileCapped(first, 40, &wait).status);
    EXPECT_EQ(0, wait.PausesLeft());
    EXPECT_EQ(FileReadStatus::Held, ReadFileCapped(second, 40, &wait).status);
    EXPECT_EQ(0, wait.PausesLeft());
    // A file that is not held costs nothing of a new wait.
    CloseHandle(holdFirst);
    HeldFileWait fresh;
    EXPECT_EQ("one", AsText(ReadFileCapped(first, 40, &fresh).bytes));
    EXPECT_EQ(kHeldFileTries - 1, fresh.PausesLeft());
    // Let go while the wait lasts: read, with pauses left over.
    std::thread release([holdSecond] {
        Sleep(200);
        CloseHandle(holdSecond);
    });
    const FileReadResult read = ReadFileCapped(second, 40, &fresh);
    release.join();
    EXPECT_EQ("two", AsText(read.bytes));
    EXPECT_GT(fresh.PausesLeft(), 0);
    EXPECT_LT(fresh.PausesLeft(), kHeldFileTries - 1);
}

TEST(ByteOrder, LittleEndianValuesRoundTrip)
{
    std::uint8_t bytes[6] = {};
    PutLE32(bytes + 1, 0x89ABCDEFu);
    PutLE16(bytes + 4, 0x1234);
    const std::uint8_t expected[6] = {0x00, 0xEF, 0xCD, 0xAB, 0x34, 0x12};
    EXPECT_EQ(0, std::memcmp(expected, bytes, 6));
    // PutLE16 after PutLE32 overwrote byte 4 (0x89): the 32-bit value reads
    // back with its top byte replaced.
    EXPECT_EQ(0x34ABCDEFu, GetLE32(bytes + 1));
    EXPECT_EQ(0x1234, GetLE16(bytes + 4));
    PutLE32(bytes, std::uint32_t(std::int32_t(-2)));
    EXPECT_EQ(-2, GetLE32Signed(bytes));
    EXPECT_EQ(0xFFFEu, GetLE16(bytes));
}
