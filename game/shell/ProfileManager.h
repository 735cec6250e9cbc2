// The player profiles: the ordered list of player names kept in
// "data\profile.dat" and the progress record of the current player, kept in
// that player's ".pf" file. The first listed name is the current player, and
// the record in memory belongs to the first listed name (only between AddUser
// and the SelectUser of the new player that follows it is it the new
// player's). The application owns one manager for the whole run; the screens
// read the record by copy, hand it back by copy and ask for it to be saved.
// Main thread only.
//
// "data\profile.dat", little-endian, no header:
//   0       int32    count of names
//   4 + 7i  char[7]  name i, zero-padded (a 7-character name has no zero)
//
// Every write goes through a temporary file that replaces the old one only
// once it is complete, so an interrupted save leaves the previous file.
//
// Only a file that is missing, or whose bytes were read and are damaged,
// counts as damaged. A file that is there but cannot be read (another program
// holds it through the reader's retries, access is denied, a folder stands in
// its place) is never dropped, deleted, rebuilt over or written over; the
// operation that met it lists it in ReadProblems(), and the caller may ask
// the player and call it again. A save that fails keeps what it should have
// written in memory as the truth: no later load reads the older file over it,
// and every later SaveCurrent or SaveList tries again. Nothing here touches
// a window.
#pragma once

#include "game/play/ProfileRecord.h"
#include "game/shell/FileProblem.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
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

    // Reads the list, makes the first player whose file loads current (moved
    // to the front; missing or damaged files in front of it are dropped,
    // unreadable ones stay listed behind it) and saves that record back.
    // When the list file is missing or damaged (count unreadable or
    // negative, a name cut short), or lists nobody left, the players whose
    // files in the folder load or cannot be read come back into the list:
    // the names read before the damage first, then the others in the order
    // of their names (letters a-z without their case), up to kMaxPlayers in
    // all; a rebuilt list is saved. With no list file and no player file
    // nothing is written (a first start) and the result is false.
    //
    // Unreadable files: a list file that cannot be read keeps the list in
    // memory when it was read or written before in this run; otherwise the
    // list is rebuilt from the player files in memory only, and the file is
    // not written before it has been read (see SaveList). When every listed
    // player's file is unreadable, the first of them is current with a blank
    // record under their name that is never written (IsCurrentUnread); the
    // next LoadList reads the file again. Each such file is in ReadProblems().
    //
    // A list or a record that could not be saved is saved first; while that
    // still fails, the list in memory is kept instead of the file's, and a
    // player's unsaved record is kept instead of their file. True when
    // someone is listed.
    bool LoadList();
    // Makes the first listed player whose file loads current, as LoadList
    // does with a list in memory, saves that record, and returns whether the
    // list holds anyone. For the user manager after a deletion.
    bool LoadFirstRecord();
    // Writes the list to "profile.dat"; false when it could not be written
    // whole (the previous file then stays; IsSaveFailing and SaveProblem tell,
    // and the next SaveList or LoadList tries again). When the file could not
    // be read this run, it is read first: what it lists is kept, in its
    // order, with the current player moved to the front, the players added
    // since appended and those deleted since left out; while it still cannot
    // be read nothing is written and the result is false (NotReadYet).
    bool SaveList();
    // Writes the record to the current player's file (the record's own name
    // when the list is empty), and any other player's record that an earlier
    // save could not write. A record is only ever written to the file of the
    // player it was read from or made for; false, writing nothing, when that
    // player is someone else or was deleted, or when the current player's
    // file could not be read (the blank record stands in and is not theirs).
    // A record tied to no player (the constructor's default) is written only
    // where no player file lies (missing or damaged). A failed write leaves
    // the record in memory as the truth (IsSaveFailing, SaveProblem).
    bool SaveCurrent();
    // Tries again every save that failed: the list, the current record and
    // the records set aside. True when nothing is left unsaved.
    bool SaveUnsaved();
    // Refuses an empty name, one longer than 7 characters or one that a listed
    // name equals without regard to the case of a-z. Otherwise makes the new
    // player's record (now the record in memory; see CreateUserFile), appends
    // the name and saves the list. When the list cannot be written the name
    // and the record in memory go back to what they were and the result is
    // false; when it is only held back until the list file can be read, the
    // player stays added. The caller selects the new player next.
    bool AddUser(const std::string& name);
    // The record of a new player named name (7 characters at most): when the
    // player's file already loads, that record is taken as it is and the
    // file left alone, so that a player who fell off the list gets their
    // progress back; when it is missing or damaged a default record with that
    // name is written there. A file that cannot be read is left alone and
    // the result is false (ReadProblems). On success the record in memory is
    // that player's; on failure it is unchanged.
    bool CreateUserFile(const std::string& name);
    // Makes a listed player (exact name) the current one: loads its file
    // (or the record an earlier save could not write) and moves the name to
    // the front. Selecting the current player loads nothing (unless their
    // file could not be read before: IsCurrentUnread). False for an
    // unknown name, a name over 7 characters, an empty list, or a file that
    // cannot be read (missing, damaged, or unreadable: then in ReadProblems);
    // on failure nothing changes. The list is not saved.
    bool SelectUser(const std::string& name);
    // Deletes a listed player's file (exact name) and, when that worked,
    // takes the name off the list and saves the list; true then, also when
    // the list could not be written (it is kept unsaved and tried again:
    // IsSaveFailing). False for an unknown name, or when the file could not
    // be deleted (held, missing, denied): then nothing changes.
    bool DeleteUser(const std::string& name);
    // Deletes the file of name and, when that worked, takes the name off the
    // list (if listed); true when the file was deleted. A deleted player's
    // record in memory is never written again. Nothing changes on failure.
    bool RemoveUser(const std::string& name);
    // Takes the name off the list (if listed) and leaves its file where it
    // is; true when it was listed. For a player whose file is missing or
    // damaged.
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

    // The files that the last LoadList, LoadFirstRecord, SelectUser, AddUser
    // or CreateUserFile found there but could not read, each once.
    const std::vector<FileProblem>& ReadProblems() const { return mReadProblems; }
    // Something a save should have written is only in memory: the current
    // record, another player's record set aside when the current player
    // changed, or the list. Every SaveCurrent and SaveList tries again.
    bool HasUnsavedChanges() const { return mRecordUnsaved || !mSetAside.empty() || mListUnsaved; }
    // HasUnsavedChanges, or a save of the current player's blank stand-in
    // record was refused (IsCurrentUnread): the player's progress is not
    // reaching the disk.
    bool IsSaveFailing() const { return HasUnsavedChanges() || mStandInRefused; }
    // Why the last save that failed failed.
    const FileProblem& SaveProblem() const { return mSaveProblem; }
    // The current player's file could not be read: the record in memory is a
    // blank one under their name, never written.
    bool IsCurrentUnread() const { return mTie == Tie::Unread; }

    // The bytes of "profile.dat" for a list of names.
    static std::vector<std::uint8_t> EncodeList(const std::vector<std::string>& names);

private:
    // What the record in memory belongs to.
    enum class Tie {
        None,     // the constructor's default: nobody's
        Owner,    // read from or made for mRecordOwner, written only to that player's file
        Unread,   // a blank stand-in for mRecordOwner, whose file could not be read; never written
        Deleted,  // mRecordOwner was deleted; never written
    };
    enum class ListFileState {
        Read,
        Missing,
        Damaged,
        Unreadable
    };

    // Reads "profile.dat" into names (the names read before any damage).
    ListFileState ReadListFile(std::vector<std::string>& names, std::string& reason) const;
    // Walks the list from the front until a player loads and moves that
    // player to the front. Missing and damaged files on the way are dropped;
    // unreadable ones stay. When nobody loads, the first unreadable player
    // stands in (Tie::Unread).
    void ChooseCurrent();
    // Makes name's record the one in memory: a record set aside for name,
    // or the current one when it is name's and unsaved, or its file. On
    // anything but Loaded the record stays as it was; an unreadable file is
    // noted in ReadProblems.
    RecordLoadResult LoadPlayer(const std::string& name);
    // Before the record in memory is replaced by another player's: an unsaved
    // record is set aside to be written by later saves.
    void SetAsideUnsaved();
    // Appends the players whose files load, or cannot be read, and who are
    // not listed, in name order, while the list holds fewer than kMaxPlayers;
    // true when any came.
    bool RecoverPlayers();
    // Reads name's file into a scratch record: what is there. An unreadable
    // file is noted in ReadProblems.
    RecordFileState ProbePlayer(const std::string& name);
    // Writes the records set aside; false when any still fails.
    bool WriteSetAside();
    void NoteReadProblem(const std::string& path, const std::string& reason);
    void NoteWriteFailure(const std::string& path, const Kite::FileWriteResult& result);

    std::string mFolder;
    std::vector<std::string> mNames;
    ProfileRecord mRecord;
    Tie mTie = Tie::None;
    std::string mRecordOwner;
    // Why the stand-in's file could not be read.
    std::string mUnreadReason;
    // The record in memory (Tie::Owner, or Tie::None) holds what its last
    // save could not write.
    bool mRecordUnsaved = false;
    // Records of players who are no longer current, whose saves failed.
    std::map<std::string, ProfileRecord> mSetAside;
    // A save of the stand-in record was refused since it stood in.
    bool mStandInRefused = false;
    // The list in memory holds what its last save could not write.
    bool mListUnsaved = false;
    // The list file has been read (or found missing or damaged) or written
    // in this run.
    bool mListKnown = false;
    // The list file could not be read and has been neither read nor written
    // since: the list in memory was rebuilt from the player files.
    bool mListUnread = false;
    // Players deleted while mListUnread, left out when the file is read.
    std::set<std::string> mRemovedUnread;
    std::vector<FileProblem> mReadProblems;
    FileProblem mSaveProblem;
};

// Equal when the letters a-z are taken without their case; any other
// character must match exactly.
bool SameNameIgnoringCase(const std::string& a, const std::string& b);

}  // namespace Garden
