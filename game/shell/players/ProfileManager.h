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
// Two names are one player when they are one file (SameNameIgnoringCase),
// the one rule every call compares names by. Every write goes through a
// temporary file that replaces the old one only once it is complete; a call
// reads each file at most once, and its reads, writes and deletes share one
// HeldFileWait.
//
//   a read finds  when                                   the game
//   Loaded        a record, or a whole list              takes it
//   Missing       not there, or a name that is no        a player is gone; a
//                 player's (IsPlayerName): never opened  list is rebuilt (4.)
//   Damaged       a player file under 36 bytes; a list   a player is gone; a
//                 cut short, with a negative count or    list keeps its names
//                 naming over kMaxListNames players      before the damage (2.)
//   Unreadable    there, but held by another program,    never drops, deletes,
//                 access denied, a folder in its place   rebuilds or writes
//                                                        over it; ReadProblems
// A file is Unread until this run reads it (not Unreadable) or writes it.
//
// The reading of the list file (every LoadList, list save, NEW and DELETE):
//   1. the file's names, each file once, only names a player can have;
//   2. Damaged: the players who are there (a file Loaded or Unreadable, or a
//      record the run holds); whole: gone players in front of the first
//      whose record loads are dropped;
//   3. once a LoadList chose, the list in memory keeps its order and the
//      names this run added; players another program added, or who are
//      there again, come behind; a name another program took off stays
//      while that player is there;
//   4. Missing, Damaged, or nobody kept at the start: the players whose
//      files are there, a-z, up to kMaxPlayers in all;
//   5. every record the run holds (HoldsRecordOf) whose file is gone is put
//      back and its player listed; where it cannot be, it is Failing.
// Only the start's LoadList and its Retry (no LoadList read every file it
// needed yet, and no other call came) choose who is current: the first player
// kept whose record loads, put first. Later readings keep the current player,
// first. Who is current changes otherwise only by the player's calls (AddUser
// with SelectUser, SelectUser, DeleteUser, RemoveUser, LoadFirstRecord), and
// a StandIn ends with its player. While the list file is Unread the list
// stands in from the player files (the one written last first, then a-z);
// while it cannot be read, NEW (but a first player's) and DELETE are NotRead.
//
// The list, the record and the other records the run holds each have one
// Save: Written (the file holds it), Waits (the file lacks it) or Failing
// (its last save failed or was refused: IsSaveFailing, SaveProblem). Every
// save and every LoadList writes what Waits or Fails. The list Waits when it
// holds a name the file lacks, after this run's own change, and, once the
// game went on (a call other than LoadList), when the file names another
// player first; gone players dropped from a whole file wait. A list written
// names the current player and at most kMaxListNames: names without a file
// give way first.
//
//   the record (Tie)  SaveCurrent                          a reading
//   Nobody            written under its name where no      -
//                     player file lies (then listed, but
//                     by a LoadList); else refused
//   Player            written to that player's file        keeps it, put back
//   StandIn           refused (blank; their file Unread)   a gone file ends it
//   Gone              refused (the player was deleted)     -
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
    // Makes the first listed player whose record loads current and saves
    // that record; true when someone is listed. The user manager's, after a
    // deletion.
    bool LoadFirstRecord();
    // Writes what waits; true when the list is Written. False when it could
    // not be written or is held back (a list file Unread that cannot be
    // read): the previous file stays, and IsSaveFailing and SaveProblem tell.
    bool SaveList();
    // Writes the record to the current player's file, and what else waits.
    // False when a record is not written: refused (a stand-in, a gone
    // player's record, a default record where a player file lies) or failed;
    // the record in memory stays (IsSaveFailing, SaveProblem).
    bool SaveCurrent();
    // Writes what waits. True when nothing waits or fails any more.
    bool SaveUnsaved();
    // A new player named PlayerNameOf(typed): the record of the file of that
    // name when it loads, or
    // the one this run holds (a player who fell off the list gets their
    // progress back); else a default record is written there, never over an
    // Unreadable file (NotRead). That record is then in memory, the name
    // appended and the list saved; the caller selects the new player next.
    // On any other result the list and the record are as before (a list file
    // read first is taken), and a file the call made is deleted again.
    AddResult AddUser(const std::string& typed);
    // Makes a listed player current: loads their file (or the record this
    // run holds) and moves the name to the front; the list then Waits. The
    // current player loads nothing, but for a stand-in, whose file is read.
    // False, changing nothing, for an unknown name, a name over 7 characters,
    // or a file not Loaded (Unreadable ones in ReadProblems).
    bool SelectUser(const std::string& name);
    // Deletes a listed player's file and, when that worked, takes the name
    // off the list (the next player current when it was the current one) and
    // saves the list; true then, also when the list is Failing. The list file
    // is read first. False, changing nothing, when it cannot be read
    // (ReadProblems), the name is not listed (also once the list file read
    // in the call does not list it), or the file could not be deleted
    // (DeleteProblem says which file and why).
    bool DeleteUser(const std::string& name);
    // Takes off the list a player whose file is gone; the file is left as it
    // is (a new player of that name replaces it). When that player was
    // current, the next listed player whose record loads is current. False,
    // changing nothing, for an unknown name, a player whose record this run
    // holds, or a file Loaded or Unreadable (ReadProblems).
    bool RemoveUser(const std::string& name);
    // The player answered the start's read box with Cancel, going on with
    // the player it named: the start's choosing ends, and later readings keep
    // that player. Only LoadList again (the box's Retry) before it chooses.
    void GoOn();

    int GetUserCount() const { return int(mState.list.names.size()); }
    // Empties the list in memory; the record stays its player's.
    void ClearList() { mState.list.names.clear(); }
    // The names in list order; the first one is the current player (but
    // between AddUser and SelectUser).
    const std::vector<std::string>& GetNames() const { return mState.list.names; }
    // The player the record belongs to: the one the game is playing, also a
    // blank stand-in; empty before the first load and after the current
    // player was deleted.
    std::string CurrentPlayer() const;

    // A copy of the current record.
    ProfileRecord GetRecord() const { return mState.record.value; }
    // Replaces the record in memory; written by the next save.
    void SetRecord(const ProfileRecord& record);

    // The files that the last call (but for SaveList, SaveCurrent and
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
    bool IsCurrentUnread() const { return mState.record.tie == Tie::StandIn; }

    // Whether name can be a player's, as Windows names files: 1 to 7 of the
    // characters the name entry takes (A-Z, a-z, 0-9, space, "!"), and not
    // a device (the part before the first dot, with trailing spaces and dots
    // removed, is none of CON, PRN, AUX, NUL, COM0-9, LPT0-9, CONIN$,
    // CONOUT$ in any case).
    static bool IsPlayerName(const std::string& name);
    // The name NEW takes for what the player typed: without its leading and
    // trailing spaces, which no player can see on a line or a sign.
    static std::string PlayerNameOf(const std::string& typed);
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
    struct Held
    {
        std::string name;
        ProfileRecord record;
        Save save = Save::Written;
    };

    struct State
    {
        // The list: its names (the first the current player's but between
        // AddUser and SelectUser), its file as this run last read or wrote
        // it (none while Unread), and whether it waits to be written.
        struct List
        {
            std::vector<std::string> names;
            std::optional<Read> file;
            Save save = Save::Written;
        } list;
        // The record: whose, and whether it waits to be written.
        struct Record
        {
            ProfileRecord value;
            Tie tie = Tie::Nobody;
            std::string owner;         // the player it belongs to (not Nobody)
            std::string unreadReason;  // StandIn: why the owner's file is Unread
            Save save = Save::Written;
        } record;
        Start start = Start::Choosing;
        // The records this run holds of players who are not current, by
        // FoldCase: the last it read or wrote of each.
        std::map<std::string, Held> held;
    };

    // A public call starts afresh: no reads, a full wait, and (but for a
    // save) no read problems. Any call but LoadList is the game going on.
    enum class Call {
        Load,
        Reads,
        Saves
    };
    void Begin(Call call);

    std::string ListPath() const { return mFolder + "profile.dat"; }
    std::string PlayerPath(const std::string& name) const { return PlayerFilePath(mFolder, name); }

    // The text with a-z made A-Z: Windows tells file names apart so, and two
    // spellings of one name are one file.
    static std::string FoldCase(const std::string& text);
    // The names of a list file's bytes, and whether they are damaged.
    static Read ParseList(const std::vector<std::uint8_t>& bytes);
    // What a read of the file at path (key: FoldCase of it) finds.
    Read Parse(const std::string& key, const std::vector<std::uint8_t>& bytes) const;
    // The reads of this call, each file read once; a name that can be no
    // player's (one a damaged list holds) names no file and is never opened.
    const Read& ReadFile(const std::string& path, bool opens);
    const Read& ReadList() { return ReadFile(ListPath(), true); }
    const Read& ReadPlayer(const std::string& name) { return ReadFile(PlayerPath(name), IsPlayerName(name)); }
    // Writes that keep those reads true. A file that could not be read or
    // written in this call is not tried again in it; a name that is no
    // player's is never opened.
    Kite::FileWriteResult WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
    Kite::FileWriteResult WriteRecord(const std::string& name, const ProfileRecord& record);

    // Whether the run holds name's record: the current player's or a held one.
    bool HoldsRecordOf(const std::string& name) const;
    // The list in memory changed: it waits to be written (unless it fails).
    void ListChanged();
    // Makes name's record the one in memory: the current or a held one not
    // Written, the file when it loads, or a held one (put back over a gone
    // file). Else the record stays as it was.
    RecordFileState LoadRecordOf(const std::string& name);
    // The record of name in memory from now on; the one it replaces is held.
    void MakeCurrent(const ProfileRecord& record, const std::string& name, Save save);
    // Writes name's record; save becomes Written, or Failing (noted).
    void Write(const std::string& name, const ProfileRecord& record, Save& save);
    // Every record the run holds is put back where its file is gone or
    // damaged, and its player listed.
    void ListHeld();
    // What a reading finds of name's file, without loading it: Loaded also
    // when the run holds their record; Unreadable is noted.
    RecordFileState FileOf(const std::string& name);
    // Keeps the chosen player current where listed (when keep), or walks the
    // list from the front until a player loads and moves them to the front.
    void ChooseCurrent(bool keep);
    // Appends the players whose files are there and unlisted, a-z (the one
    // written last first, when newestFirst), up to kMaxPlayers names.
    void AddPlayersFromFiles(std::vector<std::string>& names, bool newestFirst);
    // The list file's reading (steps 1 to 5 above) becomes the list.
    void AdoptList(const Read& read);
    // The list file is read and adopted. False while it is Unread and cannot
    // be read (noted).
    bool ReadListAgain();
    // Writes what waits: held records, the current record, the list.
    void SaveWaiting();
    bool WriteList();
    bool WriteCurrent();
    // Saves the current record after a load, unless there is nothing new to
    // write (a stand-in, or its file could not be read in this call).
    void WriteBack();
    // SaveCurrent within a call.
    bool SaveRecord();
    // Takes name off the list; the record of that player is Gone, and the
    // first listed player whose record loads is current.
    void Unlist(const std::string& name);
    void Refuse(FileProblem::Kind kind, const std::string& path, const std::string& reason);
    void NoteReadProblem(const std::string& path, const std::string& reason);
    void NoteWriteFailure(const std::string& path, const Kite::FileWriteResult& result);

    std::string mFolder;
    std::unique_ptr<PlayerFolder> mOwnFiles;
    PlayerFolder* mFiles;
    State mState;
    // Reports of the last call.
    std::vector<FileProblem> mReadProblems;
    FileProblem mSaveProblem;
    FileProblem mDeleteProblem;
    FileProblem mPassedOver;
    // The running call; its files are keyed by FoldCase.
    Call mCall = Call::Reads;
    Kite::HeldFileWait mWait;
    std::map<std::string, Read> mReads;
    std::map<std::string, std::string> mBlocked;  // why it could not be read or written
};

// Whether two names are one player's file: equal when the letters a-z are
// taken without their case; any other character must match exactly. Every
// comparison of two player names goes through it.
bool SameNameIgnoringCase(const std::string& a, const std::string& b);

}  // namespace Garden
