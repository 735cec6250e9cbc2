// A fresh copy of the game for a test that starts it: what a player's copy
// holds before its first start, in a folder of the test's own, so that the
// player files the game writes there start from nothing (or from what the
// test puts there) and never reach the build's own game folder.
#pragma once

#include "tests/support/TestFiles.h"

#include <filesystem>
#include <string>

namespace TestSupport {

// Copies into dir (emptied first) what a player's fresh copy of the game holds
// before its first start, taken from gameFolder (the built game's folder): the
// program and its libraries, the images, sounds and levels; no player files.
inline void MakeGameFolder(const std::string& gameFolder, const std::string& dir)
{
    namespace fs = std::filesystem;
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(fs::path(WinPath(gameFolder)))) {
        const std::string name = entry.path().filename().string();
        const std::string ext = entry.path().extension().string();
        if (name == "images" || name == "sound" || name == "levels")
            fs::copy(entry.path(), fs::path(dir) / name, fs::copy_options::recursive);
        else if (ext == ".exe" || ext == ".dll")
            fs::copy(entry.path(), fs::path(dir) / name);
    }
}

}  // namespace TestSupport
