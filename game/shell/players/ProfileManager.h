// The player profiles: the ordered list of player names kept in
// "data\profile.dat" and the progress record of the current player, kept in
// that player's ".pf" file. The application owns one manager for the whole
// run; the screens read the record by copy, hand it back by copy and ask for
// it to be saved. Main thread only; nothing here touches a window.
//
// "data\profile.dat", little-endian, no header:
//   0       int32    count of names
//   4 + 7i  char[7]  name i, zero-padded (a 7-character name has no zero)
//
// Files. Every write goes through a temporary file that replaces the old one
// only once it is complete. An operation reads each file at most once (two
// spellings of one name are one file) and its reads, writes and deletes
// share one HeldFileWait of about a second for files other programs hold.
//
//   a file is    when                                  what the game does
//   Missing      not there, or its name is no player   a player: missing (below)
//                name (IsPlayerName): never opened
//   Damaged      a player file under 36 bytes; a list  a player: missing; a list:
//                cut short, with a negative count or   its names before the damage
//                naming over kMaxListNames players      count (below)
//   Unreadable   there, but held by another program,   never dropped, deleted,
//                access denied, a folder in its place  rebuilt or written over;
//                                                      named in ReadProblems()
//
// What this run read or wrote is the truth while a file cannot be read, and
// a record the run keeps is put back over a file that is gone or damaged.
//
// The reading of the list file, the same at the start and at every later
// reading (a menu entry, a save, the user manager):
//   1. the file's names, each file once (a later spelling is dropped), and
//      only names a player can have;
//   2. a damaged file keeps the players whose files are there; a whole one
//      drops missing players in front of the first player whose file loads;
//   3. a missing or damaged file, or one that keeps nobody, takes the players
//      whose files are there and unlisted, a-z, up to kMaxPlayers in all.
// At the start the first player kept whose file loads becomes current and
// goes first. Once the game went on with a player (any call but the start's
// LoadList and its Retry), that player stays current: a later reading puts
// them first, and nothing else of the list in memory is merged in.
//
//   the list file          LoadList                 SaveList, AddUser, DeleteUser
//   Known: read or         read again (as above)    write the list when it holds
//   written in this run                             what the file lacks
//   Unread: never read     a stand-in from the      read the list first; while it
//   in this run            player files, the one    cannot be read nothing is
//                          written last first,      written, and adding or deleting
//                          then a-z; never written  is refused (NotRead), but for
//                          nor merged                the first player when nobody
//                                                   is listed
//
// Who is current changes only by the player's own calls: AddUser with
// SelectUser, SelectUser, DeleteUser, RemoveUser, LoadFirstRecord after a
// delete. A choice made while the list is unread waits for the list.
// kMaxPlayers limits what the player adds; a list the game went on with
// may name the current player beside kMaxPlayers others, and is written so.
//
//   the record     SaveCurrent                        a re-read that fails
//   Nobody         written under its own name where   -
//                  no player file lies; else refused
//   Player         written to that player's file      keeps it, put back over
//                                                     a missing or damaged file
//   StandIn        refused (blank, for a player       keeps it; a missing or
//                  whose file could not be read)      damaged file drops them
//   Gone           refused (the player was deleted)   -
//
// A save that is refused or fails is always told (IsSaveFailing,
// SaveProblem); what waits to be written (the list, the record, other
// players' records whose write failed) is tried again by SaveUnsaved, every
// LoadList and the next SaveCurrent or SaveList.
#pragma once

#include "core/FileRead.h"
#include "game/play/ProfileRecord.h"
#include "game/shell/players/FileProblem.h"
#include "game/shell/players/PlayerFolder.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Garden {

class ProfileManager
{
public:
    // The most players the player may have listed; NEW is refused beyond,
    // and a list made from the player files takes no more.
    static constexpr int kMaxPlayers = 6;
    // The most names a list file may hold; more make it damaged past them.
    static constexpr int kMaxListNames = 64;

    enum class AddResult {
        Added,       // the new player's record is in memory and the name listed
        BadName,     // not a name a player can have (IsPlayerName)
        Listed,      // a listed name equals it but for the case of a-z
        Full,        // kMaxPlayers are listed (a list file read in the call may have filled it)
        NotRead,     // a file it needs cannot be read (ReadProblems): the list while another
                     // player is listed, or a file of that name
        NotWritten,  // the player's file or the list could not be written (SaveProblem)
    };

    // folder: where the list and the player files live, with its trailing
    // separator ("data\" in the game); files: the folder's reader and
    // writer (the disk when not given; it must outlive the manager).
    explicit ProfileManager(const std::string& folder = "data\\");
    ProfileManager(const std::string& folder, PlayerFolder& files);

    // The main menu's load: tries again what waits to be written, reads the
    // list (see the tables above) and the current player's record, puts the
    // current player first and saves that record back. With no list file and
    // no player file nothing is written (a first start). True when someone
    // is listed.
    bool LoadList();
    // Makes the first listed player whose file loads current, as the start
    // does with the list in memory, saves that record, and returns whether
    // the list holds anyone. For the user manager after a deletion.
    bool LoadFirstRecord();
    // Writes the list to "profile.dat" when it holds what the file lacks;
    // true also when nothing waits. False when it could not be written or is
    // held back (a list file that cannot be read): the previous file stays,
    // and IsSaveFailing and SaveProblem tell.
    bool SaveList();
    // Writes the record to the current player's file, and any other player's
    // record that an earlier save could not write. False, writing nothing,
    // when the save is refused (a stand-in, a gone player's record, a default
    // record where a player file lies) or fails; the record in memory stays
    // as it is (IsSaveFailing, SaveProblem).
    bool SaveCurrent();
    // Tries again every save that failed or was held back, and writes a
    // choice that waits. True when nothing waits.
    bool SaveUnsaved();
    // A new player: the record of the file of that name when it loads, or
    // the one this run keeps for them (a player who fell off the list gets
    // their progress back); else a default record is written there, but
    // never over a file that cannot be read (NotRead). That record is then
    // the one in memory, the name is appended and the list saved; the caller
    // selects the new player next. On any result but Added the list and the
    // record are as they were before the call (a list file read meanwhile is
    // taken); a blank file it made for the new player is deleted again.
    AddResult AddUser(const std::string& name);
    // Makes a listed player (exact name) current: loads their file (or the
    // record this run keeps for them) and moves the name to the front, a
    // choice that waits to be written with the list. Selecting the current
    // player loads nothing, unless a blank stand-in is current: the file is
    // read then. False for an unknown name, a name over 7 characters, an
    // empty list, or a file that cannot be read (missing, damaged, or
    // unreadable: then in ReadProblems); on failure nothing changes.
    bool SelectUser(const std::string& name);
    // Deletes a listed player's file (exact name) and, when that worked,
    // takes the name off the list (the next player becomes current when it
    // was the current one) and saves the list; true then, also when the list
    // could not be written (it waits: IsSaveFailing). A list file not read
    // yet is read first. False, changing nothing, when it cannot be read
    // (ReadProblems), when the name is not listed (also once the list file
    // read in the call does not list it: GetNames tells), or when the file
    // could not be deleted (held, missing, denied; DeleteProblem says which
    // file and why).
    bool DeleteUser(const std::string& name);
    // Takes off the list a player whose file is missing or damaged (exact
    // name); the file is left as it is (nothing of a player's is in it, and a
    // new player of that name replaces it). When that player was current,
    // the next listed player whose file loads becomes current; an emptied
    // list leaves a record that is never written. False, changing nothing,
    // for an unknown name, a player whose record this run keeps, or a file
    // that loads or cannot be read (ReadProblems).
    bool RemoveUser(const std::string& name);

    int GetUserCount() const { return int(mState.names.size()); }
    // Empties the list in memory; the record stays its player's.
    void ClearList() { mState.names.clear(); }
    // The names in list order; the first one is the current player (but
    // between AddUser and SelectUser).
    const std::vector<std::string>& GetNames() const { return mState.names; }
    // The player the record belongs to: the one the game is playing, also a
    // blank stand-in; empty before the first load and after the current
    // player was deleted.
    std::string CurrentPlayer() const;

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
    // an empty path for a name that is not listed or a list not read).
    const FileProblem& DeleteProblem() const { return mDeleteProblem; }
    // The player the list file names first when the start could not go on
    // with them, their file missing or damaged (kind NotRead, their file, why:
    // "it is not there", "it is damaged"); the game goes on with the player
    // CurrentPlayer() names. An empty path when the start went on with them;
    // set by the start's LoadList and its Retry only.
    const FileProblem& PassedOver() const { return mPassedOver; }
    // The current player's file could not be read: the record in memory is a
    // blank stand-in under their name, never written.
    bool IsCurrentUnread() const { return mState.tie == Tie::StandIn; }

    // Whether name can be a player's, as Windows names files: 1 to 7 of the
    // characters the name entry takes (A-Z, a-z, 0-9, space, "!"), and not
    // a device (the part before the first dot, with trailing spaces and dots
    // removed, is none of CON, PRN, AUX, NUL, COM0-9, LPT0-9, CONIN$,
    // CONOUT$ in any case).
    static bool IsPlayerName(const std::string& name);
    // The bytes of "profile.dat" for a list of names.
    static std::vector<std::uint8_t> EncodeList(const std::vector<std::string>& names);

private:
    // Whose the record in memory is.
    enum class Tie {
        Nobody,   // no player's: the default record before anyone is listed
        Player,   // the current player's, read or made in this run
        StandIn,  // blank, for a current player whose file could not be read
        Gone      // the current player was deleted
    };
    // Where a list or a record stands against its file.
    enum class Save {
        Written,    // the file holds it, or nothing of it need be written
        Reordered,  // the list: the start made a player current behind others (written
                    // once the game went on)
        Waits,      // the file lacks it: a change not written yet
        Failing     // its last write failed or was held back
    };

    // The text with a-z made A-Z: Windows tells file names apart without
    // their case, so two spellings of one name are one file (read once).
    static std::string FoldCase(const std::string& text);
    // Orders names as Windows tells files apart.
    struct FoldedLess
    {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    using Records = std::map<std::string, ProfileRecord, FoldedLess>;

    struct State
    {
        std::vector<std::string> names;
        // The list file was read (whole, missing or damaged) or written in
        // this run; until then the list in memory stands in for it.
        bool listKnown = false;
        Save list = Save::Written;

        ProfileRecord record;
        Tie tie = Tie::Nobody;
        std::string owner;         // the player the record belongs to (not Nobody)
        std::string unreadReason;  // StandIn: why the owner's file could not be read
        // Written: the owner's file holds the record; Failing: it is newer
        // than the file; Waits: its save was refused.
        Save recordSave = Save::Written;
        // The game went on with the current player: a call other than
        // LoadList came since a LoadList chose them.
        bool settled = false;

        // Records of players who are not current: those whose write failed
        // (tried again at every save), and the last the run read or wrote.
        Records unwritten;
        Records kept;
    };

    enum class ListFile {
        Read,
        Missing,
        Damaged,
        Unread
    };
    // One read of the list file.
    struct ListRead
    {
        ListFile state = ListFile::Missing;
        std::vector<std::string> names;  // those read (before any damage)
        std::string reason;              // Unread: why
    };
    // One read of a player's file.
    struct PlayerRead
    {
        RecordLoadResult result;
        ProfileRecord record;  // Loaded only
    };
    // Whether a player is there to be listed.
    enum class Presence {
        Loads,       // their file loads, or the run keeps their record
        Unreadable,  // their file is there but cannot be read now
        Gone         // missing or damaged, and the run keeps no record
    };

    // Marks one public operation for as long as it lives; the outermost one
    // starts afresh: no reads, a full wait, and (but for a save) no read
    // problems.
    class Operation
    {
    public:
        enum Kind {
            Load,  // LoadList: the game has not gone on yet when it is the first call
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

    // The names of a list file's bytes, and whether they are damaged.
    static ListRead ParseList(const std::vector<std::uint8_t>& bytes);
    // The reads of this operation, each file read once.
    const ListRead& ReadList();
    const PlayerRead& ReadPlayer(const std::string& name);
    // Writes that keep those reads true. A file that could not be read or
    // written in this operation is not tried again in it; a name that is no
    // player's is never opened.
    Kite::FileWriteResult WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
    Kite::FileWriteResult WriteRecord(const std::string& name, const ProfileRecord& record);

    // Makes name's record the one in memory: a record of name whose write
    // failed, the current one when it is name's and unsaved, the file when it
    // loads, or the one this run keeps for name when the file cannot be read,
    // is gone or damaged (put back there then). On anything but Loaded the
    // record stays as it was.
    RecordFileState LoadRecordOf(const std::string& name);
    // The record of name in memory from now on; the one it replaces is kept
    // (or waits to be written, when its write failed).
    void MakeCurrent(const ProfileRecord& record, const std::string& name, Save save);
    // Whether name is there to be listed, without loading anything.
    Presence PresenceOf(const std::string& name);
    // The current player once the game went on with them; empty before.
    std::string SettledPlayer() const;
    // Keeps the settled player current, or walks the list from the front
    // until a player loads and moves that player to the front; see LoadList.
    void ChooseCurrent();
    // Appends to names the players whose files are there and who are not in it, a-z
    // (the one whose file was written last first, when newestFirst), while
    // names holds fewer than kMaxPlayers.
    void AddPlayersFromFiles(std::vector<std::string>& names, bool newestFirst);
    // The reading of the list file (see the head of this file): the names
    // kept of it.
    std::vector<std::string> ReadingOf(const ListRead& read);
    // The list file's reading becomes the list, the current player first.
    void AdoptList(const ListRead& read);
    // For a change of who is listed: a list file not read in this run is read
    // and adopted first. False while it cannot be read (noted).
    bool ReadListFirst();
    // Saves the current record after a load, unless there is nothing new to
    // write (a stand-in, or its file could not be read in this operation).
    void WriteBack();
    // Takes name off the list; the record of that player is Gone.
    void Unlist(const std::string& name);
    // When the record is not the first listed player's: ChooseCurrent.
    void FollowFirstListed();
    bool WaitsToBeWritten() const;
    void Refuse(FileProblem::Kind kind, const std::string& path, const std::string& reason);
    void NoteReadProblem(const std::string& path, const std::string& reason);
    void NoteWriteFailure(const std::string& path, const Kite::FileWriteResult& result);

    std::string mFolder;
    std::unique_ptr<PlayerFolder> mOwnFiles;
    PlayerFolder* mFiles;
    State mState;
    // Reports of the last operation.
    std::vector<FileProblem> mReadProblems;
    FileProblem mSaveProblem;
    FileProblem mDeleteProblem;
    FileProblem mPassedOver;
    // The running operation; its files are keyed by FoldCase.
    int mDepth = 0;
    Operation::Kind mKind = Operation::Reads;
    Kite::HeldFileWait mWait;
    std::optional<ListRead> mListRead;
    std::map<std::string, PlayerRead> mPlayerReads;
    std::map<std::string, std::string> mBlocked;  // why it could not be read or written
};

// Equal when the letters a-z are taken without their case; any other
// character must match exactly.
bool SameNameIgnoringCase(const std::string& a, const std::string& b);

}  // namespace Garden
