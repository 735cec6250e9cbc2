// The player profiles: the ordered list of player names kept in
// "data\profile.dat" and the progress record of the current player, kept in
// that player's ".pf" file. The first listed name is the current player. The
// application owns one manager for the whole run; the screens read the record
// by copy, hand it back by copy and ask for it to be saved. Main thread only.
//
// "data\profile.dat", little-endian, no header:
//   0       int32    count of names
//   4 + 7i  char[7]  name i, zero-padded (a 7-character name has no zero)
//
// Every write goes through a temporary file that replaces the old one only
// once it is complete, so an interrupted save leaves the previous file.
// Nothing here touches a window.
#pragma once

#include "game/play/ProfileRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Garden {

class ProfileManager
{
public:
    // folder: where the list and the player files live, with its trailing
    // separator ("data\" in the game).
    explicit ProfileManager(const std::string& folder = "data\\");

    // Reads the list, then the first loadable player's record. False when the
    // file is missing, its count cannot be read, a name is cut short (the
    // whole list is dropped) or no listed player could be loaded.
    bool LoadList();
    // Drops listed players from the front whose files cannot be read until one
    // loads, saves the current record, and returns whether the list holds
    // anyone.
    bool LoadFirstRecord();
    // Writes the list to "profile.dat"; false when it could not be written
    // whole (the previous file then stays).
    bool SaveList();
    // Writes the record to the current player's file (the record's own name
    // when the list is empty), whatever name the record holds.
    bool SaveCurrent();
    // Refuses an empty name, one longer than 7 characters or one that a listed
    // name equals without regard to the case of a-z. Otherwise makes the new
    // player's default record (now the record in memory) and file, appends
    // the name and saves the list. The caller selects the new player next,
    // with no SaveCurrent between.
    bool AddUser(const std::string& name);
    // Resets the record, names it (7 characters at most) and writes its file.
    bool CreateUserFile(const std::string& name);
    // Makes a listed player (exact name) the current one: moves the name to the
    // front and loads its file. Selecting the current player loads nothing.
    // False for an unknown name, a name over 7 characters, an empty list, or
    // a file that cannot be read (then the record stays as it was, while the
    // name already stands in front). The list is not saved.
    bool SelectUser(const std::string& name);
    // Removes a listed player (exact name) and its file, then saves the list.
    // False for an unknown name, or when the file could not be deleted (the
    // name is gone from the list in memory then, the list file unchanged).
    bool DeleteUser(const std::string& name);
    // Takes the name off the list (if listed) and deletes its file; true when
    // the file was deleted.
    bool RemoveUser(const std::string& name);

    int GetUserCount() const { return int(mNames.size()); }
    void ClearList() { mNames.clear(); }
    // The names in list order; the first one is the current player.
    const std::vector<std::string>& GetNames() const { return mNames; }

    // A copy of the current record.
    ProfileRecord GetRecord() const { return mRecord; }
    // Replaces the record in memory; written by a later SaveCurrent.
    void SetRecord(const ProfileRecord& record) { mRecord = record; }

    std::string ListPath() const { return mFolder + "profile.dat"; }
    std::string PlayerPath(const std::string& name) const { return PlayerFilePath(mFolder, name); }

    // The bytes of "profile.dat" for a list of names.
    static std::vector<std::uint8_t> EncodeList(const std::vector<std::string>& names);

private:
    std::string mFolder;
    std::vector<std::string> mNames;
    ProfileRecord mRecord;
};

// Equal when the letters a-z are taken without their case; any other
// character must match exactly.
bool SameNameIgnoringCase(const std::string& a, const std::string& b);

}  // namespace Garden
