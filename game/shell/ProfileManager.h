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
    // The most players the user manager lists; a list rebuilt from the
    // player files takes no more.
    static const int kMaxPlayers = 6;

    // folder: where the list and the player files live, with its trailing
    // separator ("data\" in the game).
    explicit ProfileManager(const std::string& folder = "data\\");

    // Reads the list, then the first loadable player's record, and saves that
    // record back. When the list file is missing or damaged (count unreadable
    // or negative, a name cut short), or lists nobody whose file loads, the
    // players whose files in the folder load come back into the list: the
    // names read before the damage first, then the others in the order of
    // their names (letters a-z without their case), up to kMaxPlayers in
    // all; a rebuilt list is saved. True when the list holds someone. With
    // no list file and no loadable player file nothing is written (a first
    // start).
    bool LoadList();
    // Drops listed players from the front whose files cannot be read until one
    // loads, saves the current record, and returns whether the list holds
    // anyone.
    bool LoadFirstRecord();
    // Writes the list to "profile.dat"; false when it could not be written
    // whole (the previous file then stays).
    bool SaveList();
    // Writes the record to the current player's file (the record's own name
    // when the list is empty). A record is only ever written to the file of
    // the player it was read from or made for; false, writing nothing, when
    // that player is someone else or was deleted. A record tied to no player
    // (the constructor's default) is written only where no loadable player
    // file lies.
    bool SaveCurrent();
    // Refuses an empty name, one longer than 7 characters or one that a listed
    // name equals without regard to the case of a-z. Otherwise makes the new
    // player's record (now the record in memory; see CreateUserFile), appends
    // the name and saves the list. When the list cannot be saved the name
    // and the record in memory go back to what they were and the result is
    // false. The caller selects the new player next.
    bool AddUser(const std::string& name);
    // The record of a new player named name (7 characters at most): when the
    // player's file already loads, that record is taken as it is and the
    // file left alone, so that a player who fell off the list gets their
    // progress back; otherwise a default record with that name is written
    // there (replacing a file that does not load). On success the record in
    // memory is that player's; on failure it is unchanged.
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
    // the file was deleted. A record in memory of that player is never
    // written again.
    bool RemoveUser(const std::string& name);
    // Takes the name off the list (if listed) and leaves its file where it
    // is; true when it was listed. For a player whose file cannot be read.
    bool DropUser(const std::string& name);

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
    // Reads "profile.dat" into the list; false when the file is missing or
    // damaged, with the names read before the damage kept.
    bool ReadListFile();
    // Erases names from the front until one whose file loads (into the
    // record) stands there, or the list is empty.
    void DropUnloadableFront();
    // Loads a player's file into the record and ties the record to that
    // player; on failure nothing changes.
    bool LoadPlayer(const std::string& name);
    // Appends the players whose files load and who are not listed, in name
    // order, while the list holds fewer than kMaxPlayers; true when any came.
    bool RecoverPlayers();
    // Whether the record may be written to the file of the player name.
    bool MayWriteRecordTo(const std::string& name) const;
    // Whether name's file holds a record that loads.
    bool HoldsPlayer(const std::string& name) const;

    std::string mFolder;
    std::vector<std::string> mNames;
    ProfileRecord mRecord;
    // The player whose file the record was read from or made for; empty
    // while it is the constructor's default.
    std::string mRecordOwner;
    // The owner has been deleted: the record stays in memory unwritten.
    bool mOwnerDeleted = false;
};

// Equal when the letters a-z are taken without their case; any other
// character must match exactly.
bool SameNameIgnoringCase(const std::string& a, const std::string& b);

}  // namespace Garden
