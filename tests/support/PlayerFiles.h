// Files for the player-file tests: a fresh folder per test under the test's
// working folder, whole-file reads and writes of raw bytes, a player
// record's bytes, and a player added as the user manager adds one.
#pragma once

#include "game/play/ProfileRecord.h"
#include "game/shell/players/ProfileManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace PlayerFileTest {

using Bytes = std::vector<std::uint8_t>;
// A player list's names, in its order.
using Names = std::vector<std::string>;
// A folder's files by name, each with its bytes.
using Files = std::map<std::string, Bytes>;

// The whole file; empty when it is missing or cannot be read.
inline Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the whole file over what was there; a write that fails (the file
// held, the folder missing) fails the test.
inline void WriteAll(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    ASSERT_TRUE(out.good()) << "could not write " << path;
}

// A record's bytes as its file holds them.
inline Bytes BytesOf(const Garden::ProfileRecord& r)
{
    const Garden::ProfileRecord::Bytes b = r.Encode();
    return Bytes(b.begin(), b.end());
}

// AddUser, reduced to whether the player was added.
inline bool Added(Garden::ProfileManager& pm, const std::string& name)
{
    return pm.AddUser(name) == Garden::ProfileManager::AddResult::Added;
}

inline void AppendLE(Bytes& b, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
}

inline void AppendName(Bytes& b, const std::string& name, std::size_t field)
{
    for (std::size_t i = 0; i < field; ++i)
        b.push_back(i < name.size() ? std::uint8_t(name[i]) : 0);
}

inline std::int32_t LE(const Bytes& b, std::size_t at)
{
    return std::int32_t(std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
                        std::uint32_t(b[at + 3]) << 24);
}

// The folder the test program started in. Other suites of the program move the
// working folder into the game's content, which the tests must never write to.
inline const std::string gStartFolder = std::filesystem::current_path().string();

// A test whose files live in a folder of its own under the start folder, emptied
// before it starts; folder ends with a backslash, as the game's "data\" does.
// A player's record with this name and money, every other field as a new
// player has it.
inline Garden::ProfileRecord Record(const std::string& name, int money)
{
    Garden::ProfileRecord r;
    r.SetName(name);
    r.money = money;
    return r;
}

class FolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = gStartFolder + "\\files_" + ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() +
              "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        folder = dir + "\\";
    }
    bool Exists(const std::string& file) const { return std::filesystem::exists(folder + file); }
    // Every file of the folder with its bytes (folders left out).
    Files Snapshot() const
    {
        Files files;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.is_regular_file())
                files[entry.path().filename().string()] = ReadAll(entry.path().string());
        return files;
    }
    // The player's file, <name>.pf, holding Record(name, money).
    void MakePlayer(const std::string& name, int money)
    {
        ASSERT_TRUE(Record(name, money).Save(folder + name + ".pf"));
    }

    std::string dir;
    std::string folder;
};

}  // namespace PlayerFileTest
