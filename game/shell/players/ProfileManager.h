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
// A file is Missing (also a name that cannot be a file name), Damaged (a
// player file under 36 bytes; a list cut short, with a negative count or
// naming more than kMaxListNames players, whose names before the damage
// count) or Unreadable (there, but another program holds it, access is
// denied, a folder stands in its place). What this run read or wrote is the
// truth: a file that cannot be read is never dropped, deleted, rebuilt over
// or written over, and a record this run holds is put back where its file
// has gone or been damaged. Each operation reads a file at most once (names
// that differ only in the case of a-z are one file), and its reads, writes
// and deletes share one wait of about a second for files that other programs
// hold; the files it could not read are in ReadProblems(), and the caller may
// ask the player and call it again.
//
// The player the game is playing stays the player. A LoadList makes the first
// listed player whose file loads current; once any other call has been made
// (the game went on: a save, the user manager), only the player's own calls
// (AddUser with SelectUser, SelectUser, DeleteUser, RemoveUser and
// LoadFirstRecord after a delete) change who is current, and a LoadList
// keeps them. A LoadList right after a LoadList reads everything again as
// the first did (the player's Retry). A list file read once the game went on
// is taken with the current player moved to its front, or put there when it
// did not name them; that change is written at once, and a choice when the
// list is next written.
//
// The list file     LoadList                   SaveList           AddUser, DeleteUser
// Known: read or    the file's names taken     writes the list    change the list and
// written in this   (current first); damaged   (see Full)         save it
// run               or gone since: the list
//                   in memory stands and is
//                   written again
// Missing, Damaged  the names before the       as Known           as Known
// when first read   damage (current first),
//                   then the players whose
//                   files load or cannot be
//                   read, a-z, to six; written
// Unread: there,    made from the player       nothing written    read the list first:
// never read in     files as a damaged one,    while no choice    while it cannot be
// this run          never written; made again  waits; else read   read they refuse
//                   on a Retry before the      first (then as     (NotRead), but for
//                   game went on, else it      Known), or held    the first player when
//                   stands                     back and told      nobody is listed
//
// SelectUser chooses among the list in memory whatever the list file's state;
// the choice waits to be written with the list.
//
// Full: the list in memory holds the current player and every name of the
// file (however many it held). Where that is more than six and more than the
// file held, the current player is left out of the list written and named by
// UnlistedPlayer() until a place frees; nobody else is ever taken off.
//
// The record        SaveCurrent                a re-read that fails
// Nobody            written under its own      -
//                   name where no player
//                   file lies, then that
//                   player's; else refused
// Player: read or   written to that            keeps it (put back
// made this run     player's file only         over a missing or
//                                              damaged file; so is
//                                              the last record of any
//                                              player this run held)
// StandIn: blank    refused                    keeps it; a missing or
// for an unread                                damaged file drops the
// player                                       player
// Gone: deleted     refused                    -
//
// The record belongs to the current player (CurrentPlayer), who is listed
// first but between AddUser and the SelectUser of the new player. A save that
// is refused or fails is always told (IsSaveFailing, SaveProblem); what waits
// to be written (the list, the record, other players' records set aside when
// someone else became current) is tried again by SaveUnsaved, every LoadList
// and the next SaveCurrent or SaveList.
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
    // The most players the user manager lists; a list the game rebuilds
    // takes no more.
    static constexpr int kMaxPlayers = 6;
    // The most names a list file may hold; more make it damaged past them
    // (the game writes six).
    static constexpr int kMaxListNames = 64;

    enum class AddResult {
        Added,       // the new player's record is in memory and the name listed
        BadName,     // empty, over 7 characters, or no file name (a character such as ? or a
                     // control character, a device name such as CON)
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
    // list (see the tables above) and makes the player current: the current
    // one when there is one, else the first listed whose file loads, moved to
    // the front (missing or damaged files in front of it are dropped,
    // unreadable ones stay listed behind it; when nobody loads, the first
    // unreadable one stands in). Then saves that record back. With no list
    // file and no player file nothing is written (a first start). True when
    // someone is listed.
    bool LoadList();
    // Makes the first listed player whose file loads current, as LoadList
    // does with the list in memory, saves that record, and returns whether
    // the list holds anyone. For the user manager after a deletion.
    bool LoadFirstRecord();
    // Writes the list to "profile.dat" (see the tables). False when it could
    // not be written whole or is held back: the previous file then stays, and
    // IsSaveFailing and SaveProblem tell.
    bool SaveList();
    // Writes the record to the current player's file, and any other player's
    // record that an earlier save could not write. False, writing nothing,
    // when the save is refused (a stand-in, a gone player's record, a default
    // record where a player file lies) or fails; the record in memory stays
    // as it is (IsSaveFailing, SaveProblem).
    bool SaveCurrent();
    // Tries again every save that failed or was held back, and writes a
    // choice that waits: the list, the current record and the records set
    // aside. True when nothing waits.
    bool SaveUnsaved();
    // A new player: the record of the file of that name when it loads, or
    // the one this run holds for them (a player who fell off the list gets
    // their progress back); else a default record is written there, but
    // never over a file that cannot be read (NotRead). That record is then the one in memory, the name is appended and
    // the list saved; the caller selects the new player next. On any result
    // but Added the list and the record are as they were before the call
    // (a list file read meanwhile is taken, see the tables), though a new
    // player's file written before the list failed stays.
    AddResult AddUser(const std::string& name);
    // Makes a listed player (exact name) current: loads their file (or the
    // record this run holds for them) and moves the name to the front, a
    // choice that waits to be written with the list. Selecting the current
    // player loads nothing, unless a blank stand-in is current: the file is
    // read then. False for an unknown name, a name over 7 characters, an
    // empty list, or a file that cannot be read (missing, damaged, or
    // unreadable: then in ReadProblems); on failure nothing changes.
    bool SelectUser(const std::string& name);
    // Deletes a listed player's file (exact name) and, when that worked,
    // takes the name off the list (the next player becomes current when it
    // was the current one) and saves the list; true then, also when the list
    // could not be written (it waits: IsSaveFailing). False for an unknown
    // name, a list file not read yet that cannot be read (ReadProblems), or
    // when the file could not be deleted (held, missing, denied;
    // DeleteProblem says which file and why): then nothing changes.
    bool DeleteUser(const std::string& name);
    // Takes off the list a player whose file is missing or damaged (exact
    // name); the file is left as it is (nothing of a player's is in it, and a
    // new player of that name replaces it). When that player was current,
    // the next listed player whose file loads becomes current; an emptied
    // list leaves a record that is never written. False, changing nothing,
    // for an unknown name, a player whose record this run holds, or a file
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
    // The current player when the list file has no room for them (see Full):
    // the list written leaves them out. Empty otherwise.
    std::string UnlistedPlayer() const;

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
    // The current player's file could not be read: the record in memory is a
    // blank stand-in under their name, never written.
    bool IsCurrentUnread() const { return mState.tie == Tie::StandIn; }

    // Whether name can be a player's: 1 to 7 characters that make a file
    // name (no control character, none of \ / : * ? " < > |, not a device
    // name such as CON, NUL, COM1 or LPT1).
    static bool IsPlayerName(const std::string& name);
    // The bytes of "profile.dat" for a list of names.
    static std::vector<std::uint8_t> EncodeList(const std::vector<std::string>& names);

private:
    enum class Tie {
        Nobody,
        Player,
        StandIn,
        Gone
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
        // The list file was read (whole, missing or damaged) or written in
        // this run; until then the list in memory stands in for it.
        bool listKnown = false;
        std::vector<std::string> names;
        // The names the list file held when last read or written.
        std::size_t fileCount = 0;
        // The list in memory holds a change the file must get: a choice, a
        // player put on it, a rebuilt or damaged list.
        bool listChanged = false;

        ProfileRecord record;
        Tie tie = Tie::Nobody;
        // The game went on with the current player: a call other than
        // LoadList came since a LoadList chose them.
        bool settled = false;
        std::string owner;         // the player the record belongs to (not Nobody)
        std::string unreadReason;  // StandIn: why the owner's file could not be read

        // What failed to be written or was held back, to be tried again.
        bool listUnsaved = false;
        bool recordUnsaved = false;
        Records setAside;      // other players' records
        bool refused = false;  // a save of this record was refused
        // The last record this run read or wrote of players not current.
        Records known;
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
    // Writes and deletes that keep those reads true. A file that could not
    // be read or written in this operation is not tried again in it.
    Kite::FileWriteResult WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
    Kite::FileWriteResult WriteRecord(const std::string& path, const ProfileRecord& record);

    // Makes name's record the one in memory: a record set aside for name, the
    // current one when it is name's and unsaved, the file when it loads, or
    // the one this run holds for name when the file cannot be read, is gone
    // or damaged (put back there then). On anything but Loaded the record
    // stays as it was.
    RecordFileState LoadPlayer(const std::string& name);
    // The record of name in memory from now on.
    void Take(const ProfileRecord& record, const std::string& name, bool unsaved);
    // The current player once the game went on with them; empty before.
    std::string SettledPlayer() const;
    // Keeps the settled player current, or walks the list from the front
    // until a player loads and moves that player to the front; see LoadList.
    void ChooseCurrent();
    // ChooseCurrent, then, when rebuild or nobody is left, the players whose
    // files load or cannot be read and who are not listed, a-z, while the
    // list holds fewer than kMaxPlayers.
    void Settle(bool rebuild);
    bool RecoverPlayers();
    // The list file's names become the list (a name whose file another one
    // already names is dropped), the current player at the front.
    void TakeList(const ListRead& read);
    // For a change of who is listed: a list file not read in this run is read
    // and taken first. False while it cannot be read (noted).
    bool KnowList();
    // The names written: the list, but for an unlisted current player.
    std::vector<std::string> ListToWrite() const;
    // Saves the current record after a load, unless there is nothing new to
    // write (a stand-in, or its file could not be read in this operation).
    void WriteBack();
    // Takes name off the list; the record of that player is Gone.
    void TakeOff(const std::string& name);
    // When the record is not the first listed player's: ChooseCurrent.
    void FollowFirst();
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
