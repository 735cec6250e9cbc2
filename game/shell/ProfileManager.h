// The player profiles: the ordered list of player names kept in
// "data\profile.dat" and the progress record of the current player, kept in
// that player's ".pf" file. The first listed name is the current player. The
// application owns one manager for the whole run; the screens read the record
// by copy, hand it back by copy and ask for it to be saved. Main thread only;
// nothing here touches a window.
//
// "data\profile.dat", little-endian, no header:
//   0       int32    count of names
//   4 + 7i  char[7]  name i, zero-padded (a 7-character name has no zero)
//
// Every write goes through a temporary file that replaces the old one only
// once it is complete, so an interrupted save leaves the previous file.
//
// A file is Missing, Damaged (read, and cut short or longer than its reader's
// cap) or Unreadable (there, but another program holds it, access is denied, a
// folder stands in its place). What this run read or wrote is the truth until
// the player changes it; a file that cannot be read is never dropped, deleted,
// rebuilt over or written over. Each operation reads a file at most once, and
// the reads of one operation share one wait of about a second for files that
// other programs hold; the files it could not read are in ReadProblems(), and
// the caller may ask the player and call it again.
//
// The state is one piece (State): the list file's state, the list, what the
// record in memory belongs to, and what waits to be written. A rollback
// restores a copy of it. The rules:
//
// The list file   LoadList                 SaveList             AddUser, DeleteUser,
//                                                               SelectUser
// Read: read or   reads it again; when it  writes the list      change the list in memory;
// written in      cannot, the list in                           AddUser and DeleteUser
// this run        memory stays                                  save it
// Missing,        the names before the     writes the list      as Read
// Damaged (cut    damage, then the
// short, longer   players whose files
// than its cap)   load or cannot be read,
//                 a-z, six at most; saved
// Unread: there,  once it reads: as Read,  once it reads: its   change the list in memory
// not read this   the noted changes put    names with the       only, and note the change
// run (also       in; else the list in     noted changes, six   for the file (added,
// before the      memory stays; the first  at most (an added    deleted, chosen as
// first LoadList) time it is made from     name that does not   current; OK on the player
//                 the files as for a       fit is left out),    the game put first is no
//                 damaged one, and never   the first current;   choice)
//                 written                  else nothing is
//                                          written: false while
//                                          changes wait
//
// The record      SaveCurrent              a re-read that fails
// Nobody          written under its own    -
//                 name where no player
//                 file lies, then that
//                 player's; else refused
// Player: read    written to that          keeps it: nobody
// or made this    player's file only       becomes current who
// run                                      was not (a player read
//                                          before in this run
//                                          comes back as read)
// StandIn: blank  refused                  keeps it
// for an unread
// player
// Gone: deleted   refused                  -
// or taken off
//
// The record belongs to the first listed player (but between AddUser and
// the SelectUser of the new player). A save that is refused or fails is
// always told (IsSaveFailing, SaveProblem); what waits to be written (the
// list, the record, other players' records set aside when someone else
// became current) is tried again by SaveUnsaved, every LoadList and the next
// SaveCurrent or SaveList.
#pragma once

#include "core/FileRead.h"
#include "game/play/ProfileRecord.h"
#include "game/shell/FileProblem.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Garden {

class ProfileManager
{
public:
    // The most players the user manager lists; a list the game rebuilds or
    // merges takes no more.
    static const int kMaxPlayers = 6;

    // folder: where the list and the player files live, with its trailing
    // separator ("data\" in the game).
    explicit ProfileManager(const std::string& folder = "data\\");

    // The main menu's load: tries again what waits to be written, reads the
    // list (see the table above) and makes the first listed player whose
    // file loads current, moved to the front (missing or damaged files in
    // front of it are dropped, unreadable ones stay listed behind it; when
    // nobody loads, the first unreadable one stands in), then saves that
    // record back. With no list file and no player file nothing is written
    // (a first start). True when someone is listed.
    bool LoadList();
    // Makes the first listed player whose file loads current, as LoadList
    // does with the list in memory, saves that record, and returns whether
    // the list holds anyone. For the user manager after a deletion.
    bool LoadFirstRecord();
    // Writes the list to "profile.dat" (Unread: see the table). False when
    // it could not be written whole or is held back: the previous file then
    // stays, and IsSaveFailing and SaveProblem tell.
    bool SaveList();
    // Writes the record to the file of the player it belongs to (see Tie),
    // and any other player's record that an earlier save could not write.
    // False, writing nothing, when the save is refused (a stand-in, a gone
    // player's record, a default record where a player file lies) or fails;
    // the record in memory stays as it is (IsSaveFailing, SaveProblem).
    bool SaveCurrent();
    // Tries again every save that failed or was held back: the list, the
    // current record and the records set aside. True when nothing waits.
    bool SaveUnsaved();
    // Refuses an empty name, one longer than 7 characters or one that a
    // listed name equals without regard to the case of a-z. Otherwise makes
    // the new player's record (now the record in memory; see CreateUserFile),
    // appends the name and saves the list. When the list cannot be written
    // the whole state goes back to what it was and the result is false;
    // while the list file is Unread the name only waits for it (true). The
    // caller selects the new player next.
    bool AddUser(const std::string& name);
    // The record of a new player named name (7 characters at most): when the
    // player's file already loads, that record is taken as it is and the
    // file left alone, so that a player who fell off the list gets their
    // progress back; when it is missing or damaged a default record with that
    // name is written there. A file that cannot be read is left alone and
    // the result is false (ReadProblems). On success the record in memory is
    // that player's; on failure it is unchanged.
    bool CreateUserFile(const std::string& name);
    // Makes a listed player (exact name) current: loads their file (or the
    // record this run holds for them) and moves the name to the front, a
    // choice of the player's. Selecting the current player loads nothing,
    // unless a blank stand-in is current: the file is read then. False for an
    // unknown name, a name over 7 characters, an empty list, or a file that
    // cannot be read (missing, damaged, or unreadable: then in ReadProblems);
    // on failure nothing changes. The list is not saved.
    bool SelectUser(const std::string& name);
    // Deletes a listed player's file (exact name) and, when that worked,
    // takes the name off the list (the next player becomes current when it
    // was the current one) and saves the list; true then, also when the list
    // could not be written (it waits: IsSaveFailing). False for an unknown
    // name, or when the file could not be deleted (held, missing, denied;
    // DeleteProblem says which file and why): then nothing changes.
    bool DeleteUser(const std::string& name);
    // Takes off the list a player whose file is missing or damaged (exact
    // name); the file is left as it is (nothing of a player's is in it, and a
    // new player of that name replaces it). When that player was current, the
    // next listed player whose file loads becomes current; an emptied list
    // leaves a record that is never written. False, changing nothing, for an
    // unknown name, a player whose record this run holds, or a file that
    // loads or cannot be read (ReadProblems).
    bool RemoveUser(const std::string& name);

    int GetUserCount() const { return int(mState.names.size()); }
    // Empties the list in memory; the record stays its player's.
    void ClearList() { mState.names.clear(); }
    // The names in list order; the first one is the current player.
    const std::vector<std::string>& GetNames() const { return mState.names; }

    // A copy of the current record.
    ProfileRecord GetRecord() const { return mState.record; }
    // Replaces the record in memory; written by a later SaveCurrent.
    void SetRecord(const ProfileRecord& record) { mState.record = record; }

    // The files that the last operation (but for SaveList, SaveCurrent and
    // SaveUnsaved) found there but could not read, each once.
    const std::vector<FileProblem>& ReadProblems() const { return mReadProblems; }
    // A save failed or was refused and nothing has been saved in its place
    // since: the player's progress is not reaching the disk.
    bool IsSaveFailing() const;
    // Why the last save that failed or was refused did not write.
    const FileProblem& SaveProblem() const { return mSaveProblem; }
    // Why the last DeleteUser that failed deleted nothing (the file and why;
    // an empty path for a name that is not listed).
    const FileProblem& DeleteProblem() const { return mDeleteProblem; }
    // The current player's file could not be read: the record in memory is a
    // blank stand-in under their name, never written.
    bool IsCurrentUnread() const { return mState.tie == Tie::StandIn; }

    // The bytes of "profile.dat" for a list of names.
    static std::vector<std::uint8_t> EncodeList(const std::vector<std::string>& names);

private:
    enum class ListFile {
        Read,
        Missing,
        Damaged,
        Unread
    };
    enum class Tie {
        Nobody,
        Player,
        StandIn,
        Gone
    };

    struct State
    {
        ListFile list = ListFile::Unread;
        std::vector<std::string> names;
        // Unread only: the player's changes since, put into the file's list
        // once it reads.
        std::vector<std::string> added;
        std::vector<std::string> deleted;
        std::string chosen;

        ProfileRecord record;
        Tie tie = Tie::Nobody;
        std::string owner;         // the player the record belongs to (not Nobody)
        std::string unreadReason;  // StandIn: why the owner's file could not be read

        // What waits to be written.
        bool listUnsaved = false;
        bool recordUnsaved = false;
        std::map<std::string, ProfileRecord> setAside;  // other players' records
        bool refused = false;                           // a save of this record was refused
        // The last record this run read or wrote of players not current,
        // taken while their files cannot be read.
        std::map<std::string, ProfileRecord> known;
    };

    // One read of the list file.
    struct ListRead
    {
        ListFile state = ListFile::Missing;  // Unread: there but not readable
        std::vector<std::string> names;      // those read (before any damage)
        std::string reason;                  // Unread: why
    };
    // One read of a player's file.
    struct PlayerRead
    {
        RecordLoadResult result;
        ProfileRecord record;  // Loaded only
    };

    // Marks one public operation for as long as it lives; the outermost one
    // starts afresh: no reads, a full wait, and (but for a save) no read
    // problems.
    class Operation
    {
    public:
        enum Kind {
            Reads,
            Saves
        };
        Operation(ProfileManager& manager, Kind kind);
        ~Operation();
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;

    private:
        ProfileManager& mManager;
    };

    std::string ListPath() const { return mFolder + "profile.dat"; }
    std::string PlayerPath(const std::string& name) const { return PlayerFilePath(mFolder, name); }

    // The reads of this operation, each file read once.
    const ListRead& ReadList();
    const PlayerRead& ReadPlayer(const std::string& name);
    // Writes and deletes that keep those reads true. A file that could not
    // be read or written in this operation is not tried again in it.
    Kite::FileWriteResult WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
    Kite::FileWriteResult WriteRecord(const std::string& path, const ProfileRecord& record);

    // Makes name's record the one in memory: a record set aside for name, the
    // current one when it is name's and unsaved (or its file cannot be read
    // now), or its file. On anything but Loaded the record stays as it was.
    RecordFileState LoadPlayer(const std::string& name);
    // The record of name in memory from now on.
    void Take(const ProfileRecord& record, const std::string& name, bool unsaved);
    // Walks the list from the front until a player loads and moves that
    // player to the front; see LoadList.
    void ChooseCurrent();
    // Appends the players whose files load, or cannot be read, and who are
    // not listed, in name order, while the list holds fewer than kMaxPlayers;
    // true when any came.
    bool RecoverPlayers();
    // Saves the current record after a load, unless there is nothing new to
    // write (a stand-in, or its file could not be read in this operation).
    void WriteBack();
    // Takes name off the list (and off the changes noted for an unread list
    // file); the record of that player is Gone.
    void TakeOff(const std::string& name);
    // When the record is not the first listed player's: the first one whose
    // file loads becomes current (ChooseCurrent).
    void FollowFirst();
    // The file's names with the player's changes put in.
    std::vector<std::string> Merged(const std::vector<std::string>& onDisk) const;
    bool HasChanges() const;
    bool WaitsToBeWritten() const;
    void Refuse(FileProblem::Kind kind, const std::string& path, const std::string& reason);
    void NoteReadProblem(const std::string& path, const std::string& reason);
    void NoteWriteFailure(const std::string& path, const Kite::FileWriteResult& result);

    std::string mFolder;
    State mState;
    // Reports of the last operation.
    std::vector<FileProblem> mReadProblems;
    FileProblem mSaveProblem;
    FileProblem mDeleteProblem;
    // The running operation.
    int mDepth = 0;
    Kite::HeldFileWait mWait;
    std::optional<ListRead> mListRead;
    std::map<std::string, PlayerRead> mPlayerReads;
    std::map<std::string, std::string> mBlocked;  // path -> why it could not be read or written
};

// Equal when the letters a-z are taken without their case; any other
// character must match exactly.
bool SameNameIgnoringCase(const std::string& a, const std::string& b);

}  // namespace Garden
