// The game application in the test's own process, working in a folder of
// its own with a "data\" folder of player files that the test writes and
// holds as another program does. Its message boxes are written down and
// answered here instead of being shown.
#pragma once

#include "game/shell/GameApp.h"
#include "tests/support/PlayerFiles.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace PlayerFileApp {

using Garden::ProfileRecord;
using PlayerFileTest::Bytes;

// Every box is written down as "[title] text"; a Retry or Cancel box is
// answered by retry (Cancel when it is not set), every other box with OK.
class BoxApp : public Garden::GameApp
{
public:
    int MsgBox(const std::string& text, const std::string& title, int flags) override
    {
        boxes.push_back("[" + title + "] " + text);
        if ((flags & MB_TYPEMASK) != MB_RETRYCANCEL)
            return IDOK;
        return retry && retry(int(boxes.size())) ? IDRETRY : IDCANCEL;
    }

    std::vector<std::string> boxes;
    // Given the number of boxes shown so far; true answers Retry.
    std::function<bool(int)> retry;
};

// A test whose working folder is a fresh folder (named by the test program's
// fixture) holding "data\", and one file held at a time.
class AppFolderTest : public ::testing::Test
{
protected:
    explicit AppFolderTest(const char* folderName) : name(folderName) {}

    // The application works in a folder of its own ("data\" under it).
    void SetUp() override
    {
        home = std::filesystem::current_path();
        const std::filesystem::path dir = home / name;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
        std::filesystem::current_path(dir);
    }
    void TearDown() override
    {
        Release();
        std::filesystem::current_path(home);
    }

    // Writes the files, all at one moment a day ago but newest, an hour later.
    void Put(const std::map<std::string, Bytes>& files, const std::string& newest = "")
    {
        const auto earlier = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
        for (const auto& file : files) {
            PlayerFileTest::WriteAll("data\\" + file.first, file.second);
            std::filesystem::last_write_time("data\\" + file.first,
                                             file.first == newest ? earlier + std::chrono::hours(1) : earlier);
        }
    }
    // Every file of data\ and its bytes.
    std::map<std::string, Bytes> Files() const
    {
        std::map<std::string, Bytes> files;
        for (const auto& entry : std::filesystem::directory_iterator("data"))
            files[entry.path().filename().string()] = PlayerFileTest::ReadAll(entry.path().string());
        return files;
    }
    // Holds data\file open as another program may, sharing share (none by
    // default: the game can neither read nor replace it).
    void Hold(const std::string& file, DWORD share = 0)
    {
        hold = TestSupport::HoldWithoutSharing("data\\" + file, share);
        ASSERT_NE(INVALID_HANDLE_VALUE, hold) << file;
    }
    void Release()
    {
        if (hold != INVALID_HANDLE_VALUE)
            CloseHandle(hold);
        hold = INVALID_HANDLE_VALUE;
    }

    const char* name;
    std::filesystem::path home;
    HANDLE hold = INVALID_HANDLE_VALUE;
};

}  // namespace PlayerFileApp
