#include "core/FileReplace.h"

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
