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
// Names. Two names are one player when they are one file: equal but for the
// case of a-z (SameNameIgnoringCase), the one rule every call compares by.
//
// Files. Every write goes through a temporary file that replaces the old one
// only once it is complete. An operation reads each file at most once and
// its reads, writes and deletes share one HeldFileWait.
//
//   a read finds  when                                 what the game does
//   Loaded        a record, or a whole list            takes it
//   Missing       not there, or a name that is no      a player: gone; a list:
//                 player's (IsPlayerName): never opened  rebuilt (below)
//   Damaged       a player file under 36 bytes; a list a player: gone; a list:
//                 cut short, with a negative count or  its names before the
//                 naming over kMaxListNames players    damage, rebuilt (below)
//   Unreadable    there, but held by another program,  never dropped, deleted,
//                 access denied, a folder in its place rebuilt or written over;
//                                                      named in ReadProblems()
// A file is Unread while no read in this run found it Loaded, Missing or
// Damaged and the run has not written it.
//
// The reading of the list file, at the start and at every later LoadList,
// at every list save, and before the first change of who is listed:
//   1. the file's names, each file once, only names a player can have;
//   2. a Damaged file keeps the players who are there (their file Loaded or
//      Unreadable, or the run holds their record); a whole one drops gone
//      players in front of the first whose record loads;
//   3. this run's changes since the file it last read or wrote go on top:
//      players it added stay, players it took off or deleted stay off;
//   4. a Missing or Damaged file, or one that keeps nobody, takes the players
//      whose files are there and unlisted, a-z, up to kMaxPlayers in all;
//   5. every record the run holds (HoldsRecordOf) whose file is gone is put
//      back there and its player listed; where it cannot be written, the
//      record is Failing.
// Only the start's LoadList and its Retry (a LoadList while none has read
// every file it needed, and no other call came) choose who is current: the
// first player kept whose record loads, put first. Every later reading
// keeps the current player and their record, first, whatever order the
// file has. Who is current changes otherwise only by the player's own calls:
// AddUser with SelectUser, SelectUser, DeleteUser, RemoveUser,
// LoadFirstRecord after a delete; a blank StandIn ends with its player.
// While the list file is Unread, the list in memory stands in from the
// player files (the one written last first, then a-z); adding or deleting
// is refused then (NotRead), but for the first player when nobody is listed.
//
// Saves. The list, the current record and the records the run holds of other
// players each have one save state: Written (the file holds it), Waits (the
// file lacks it) or Failing (its last save failed or was refused: told by
// IsSaveFailing and SaveProblem). Every save of any kind, and every LoadList,
// writes what Waits or is Failing; SaveCurrent writes the record as well.
// The list Waits when the list in memory holds a name the file lacks, and,
// once the game went on (a call other than LoadList came), when the file
// does not name the current player first; missing players dropped from a
// whole file wait for the next change. A list written holds the current
// player and at most kMaxListNames names: names without a file give way
// first. A save that answered true left what it saved on the disk.
//
//   the record (Tie)  SaveCurrent                       a reading
//   Nobody            written under its own name where  -
//                     no player file lies (and then
//                     listed); else refused
//   Player            written to that player's file     keeps it, put back
//                                                       over a gone file
//   StandIn           refused (blank, for a player      a gone file drops
//                     whose file is Unread)             them
//   Gone              refused (the player was deleted)  -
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
    // The most players the player may add: NEW is refused beyond, and a
    // list made from the player files takes no more. A list the game went on
    // with may hold seven: the current player beside six others that another
    // copy of the game listed, or that this run adds back (step 5 above).
    static constexpr int kMaxPlayers = 6;
    // The most names a list file may hold; more make it damaged past them.
    static constexpr int kMaxListNames = 64;

    enum class AddResult {
        Added,       // the new player's record is in memory and the name listed
        BadName,     // not a name a player can have (IsPlayerName)
        Listed,      // a listed name is the same player (SameNameIgnoringCase)
        Full,        // kMaxPlayers are listed (a list file read in the call may have filled it)
        NotRead,     // a file it needs is Unreadable (ReadProblems): the list while another
                     // player is listed, or a file of that name
        NotWritten,  // the player's file or the list could not be written (SaveProblem)
    };

    // folder: where the list and the player files live, with its trailing
    // separator ("data\" in the game); files: the folder's reader and
    // writer (the disk when not given; it must outlive the manager).
    explicit ProfileManager(const std::string& folder = "data\\");
    ProfileManager(const std::string& folder, PlayerFolder& files);

    // The main menu's load: writes what waits, reads the list (see above) and
    // the current player's record, puts the current player first and saves
    // that record back. With no list file and no player file nothing is
    // written (a first start). True when someone is listed.
    bool LoadList();
    // Makes the first listed player whose record loads current, as the start
    // does with the list in memory, saves that record, and returns whether
    // the list holds anyone. For the user manager after a deletion.
    bool LoadFirstRecord();
    // Writes what waits; true when the list is Written. False when it could
    // not be written or is held back (a list file Unread that cannot be
    // read): the previous file stays, and IsSaveFailing and SaveProblem tell.
    bool SaveList();
    // Writes the record to the current player's file, and what else waits.
    // False when the record or another player's record is not written: the
    // save is refused (a stand-in, a gone player's record, a default record
    // where a player file lies) or fails; the record in memory stays as it
    // is (IsSaveFailing, SaveProblem).
    bool SaveCurrent();
    // Writes what waits. True when nothing waits or fails any more.
    bool SaveUnsaved();
    // A new player: the record of the file of that name when it loads, or
    // the one this run holds for them (a player who fell off the list gets
    // their progress back); else a default record is written there, but
    // never over an Unreadable file (NotRead). That record is then the one in
    // memory, the name is appended and the list saved; the caller selects
    // the new player next. On any result but Added the list and the record
    // are as they were before the call (a list file read first is taken),
    // and a default record the call wrote is deleted again.
    AddResult AddUser(const std::string& name);
    // Makes a listed player current: loads their file (or the record this
    // run holds for them) and moves the name to the front, a choice that
    // waits to be written with the list. Selecting the current player loads
    // nothing, unless a blank stand-in is current: the file is read then.
    // False for an unknown name, a name over 7 characters, an empty list, or
    // a file that is not Loaded (Unreadable ones in ReadProblems); on failure
    // nothing changes.
    bool SelectUser(const std::string& name);
    // Deletes a listed player's file and, when that worked, takes the name
    // off the list (the next player becomes current when it was the current
    // one) and saves the list; true then, also when the list could not be
    // written (it is Failing). A list file Unread is read first. False,
    // changing nothing, when it cannot be read (ReadProblems), when the name
    // is not listed (also once the list file read in the call does not list
    // it: GetNames tells), or when the file could not be deleted (held,
    // missing, denied; DeleteProblem says which file and why).
    bool DeleteUser(const std::string& name);
    // Takes off the list a player whose file is missing or damaged; the file
    // is left as it is (nothing of a player's is in it, and a new player of
    // that name replaces it). When that player was current, the next listed
    // player whose record loads becomes current; an emptied list leaves a
    // record that is never written. False, changing nothing, for an unknown
    // name, a player whose record this run holds, or a file that loads or is
    // Unreadable (ReadProblems).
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
    // Replaces the record in memory; written by the next save.
    void SetRecord(const ProfileRecord& record);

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
    // The current player's file is Unread (it could not be read): the record
    // in memory is a blank stand-in under their name, never written.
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
    // Where the list, the record or another player's record stands against
    // its file, as the score table's IsUnsaved tells Failing.
    enum class Save {
        Written,  // the file holds it
        Waits,    // the file lacks it: the next save of any kind writes it
        Failing   // its last save failed or was refused (IsSaveFailing); every save tries again
    };
    // Whose the record in memory is.
    enum class Tie {
        Nobody,   // no player's: the default record before anyone is listed
        Player,   // the current player's, read or made in this run
        StandIn,  // blank, for a current player whose file is Unread
        Gone      // the current player was deleted
    };
    // How far the run is from its start: only Choosing lets LoadList choose.
    enum class Start {
        Choosing,  // no LoadList read every file it needed yet, and no other call came
        Chosen,    // a LoadList did: later ones keep the current player
        WentOn     // a call other than LoadList came: the current player goes first on the file
    };

    // One read of a file: the list file's names, or a player's record.
    struct Read
    {
        RecordFileState state = RecordFileState::Missing;  // a whole list is Loaded
        std::string reason;                                // Unreadable: why
        std::vector<std::string> names;                    // the list's, before any damage
        ProfileRecord record;                              // a player's, Loaded only
    };
    // A record of a player who is not current, the last this run read or
    // wrote of them.
    struct Held
    {
        std::string name;
        ProfileRecord record;
        Save save = Save::Written;
    };

    struct State
    {
        // The list: its names (the first the current player's but between
        // AddUser and SelectUser), the file as this run last read or wrote it
        // (none while it is Unread), and whether it waits to be written.
        std::vector<std::string> names;
        std::optional<Read> file;
        Save listSave = Save::Written;

        // The record: whose, and whether it waits to be written.
        ProfileRecord record;
        Tie tie = Tie::Nobody;
        std::string owner;         // the player the record belongs to (not Nobody)
        std::string unreadReason;  // StandIn: why the owner's file is Unread
        Save recordSave = Save::Written;

        Start start = Start::Choosing;
        // The records of other players that this run holds, by FoldCase.
        std::map<std::string, Held> held;
    };

    // Marks one public operation for as long as it lives; the outermost one
    // starts afresh: no reads, a full wait, and (but for a save) no read
    // problems. Any operation but LoadList is the game going on.
    class Operation
    {
    public:
        enum Kind {
            Load,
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

    // The text with a-z made A-Z: Windows tells file names apart so, and two
    // spellings of one name are one file.
    static std::string FoldCase(const std::string& text);
    // The names of a list file's bytes, and whether they are damaged.
    static Read ParseList(const std::vector<std::uint8_t>& bytes);
    // The reads of this operation, each file read once.
    const Read& ReadList();
    const Read& ReadPlayer(const std::string& name);
    // Writes that keep those reads true. A file that could not be read or
    // written in this operation is not tried again in it; a name that is no
    // player's is never opened.
    Kite::FileWriteResult WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
    Kite::FileWriteResult WriteRecord(const std::string& name, const ProfileRecord& record);

    // Whether the run holds name's record: the current player's or a held one.
    bool HoldsRecordOf(const std::string& name) const;
    // The list in memory changed: it waits to be written (unless it fails).
    void ListChanged();
    // The current player once a LoadList chose them; empty before.
    std::string ChosenPlayer() const;
    // Makes name's record the one in memory: the current one when it is
    // newer than the file, a held one that failed to be written, the file
    // when it loads, or a held one when the file is not Loaded (put back
    // there when it is gone or damaged). Else the record stays as it was.
    RecordFileState LoadRecordOf(const std::string& name);
    // The record of name in memory from now on; the one it replaces is held.
    void MakeCurrent(const ProfileRecord& record, const std::string& name, Save save);
    // Writes a held record back over a file that is gone or damaged (save
    // becomes Failing when it cannot be); true when the file holds a record.
    bool PutBack(const std::string& name, const ProfileRecord& record, Save& save);
    // Every record the run holds is put back where its file is gone or
    // damaged, and its player listed.
    void ListHeld();
    // What a reading finds of name's file, without loading it: Loaded also
    // when the run holds their record; Unreadable is noted.
    RecordFileState FileOf(const std::string& name);
    // Keeps the chosen player current where listed (when keep), or walks the
    // list from the front until a player loads and moves them to the front.
    void ChooseCurrent(bool keep);
    // Appends to names the players whose files are there and who are not in
    // it, a-z (the one written last first, when newestFirst), while names
    // holds fewer than kMaxPlayers.
    void AddPlayersFromFiles(std::vector<std::string>& names, bool newestFirst);
    // The list file's reading becomes the list (see the head of this file),
    // with this run's changes since the file it last read or wrote on top,
    // the chosen player first and every held player put back and listed.
    void AdoptList(const Read& read);
    // A list file not read in this run is read and adopted. False while it
    // cannot be read (noted).
    bool ReadListFirst();
    // Writes what waits: held records, the current record, the list.
    void SaveWaiting();
    bool WriteList();
    bool WriteCurrent();
    // Saves the current record after a load, unless there is nothing new to
    // write (a stand-in, or its file could not be read in this operation).
    void WriteBack();
    // Takes name off the list; the record of that player is Gone.
    void Unlist(const std::string& name);
    // When the record is not the first listed player's: ChooseCurrent.
    void FollowFirstListed();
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
    std::map<std::string, Read> mReads;
    std::map<std::string, std::string> mBlocked;  // why it could not be read or written
};

// Whether two names are one player's file: equal when the letters a-z are
// taken without their case; any other character must match exactly. Every
// comparison of two player names goes through it.
bool SameNameIgnoringCase(const std::string& a, const std::string& b);

}  // namespace Garden
