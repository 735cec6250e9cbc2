// The player profiles: the ordered list of player names kept in
// "data\profile.dat" (PlayerNames.h) and the progress record of each player,
// kept in that player's ".pf" file. The application owns one manager for the
// whole run; the screens read the current player's record by copy, hand it
// back by copy and ask for it to be saved. Main thread only; nothing here
// touches a window. Two names are one player when they are one file
// (SameNameIgnoringCase); a name no player can have names no file.
//
// Files. Every write goes through a temporary file that replaces the old one
// only once it is complete, in a folder made again when it is gone. A public
// call reads each file at most once, does not try again a file it could not
// read or write, and its reads, writes and deletes share one HeldFileWait. A
// read finds:
//   Loaded      a record, or a whole list               the game takes it
//   Missing     not there                               a player is gone; a
//                                                       list is rebuilt (4.)
//   Damaged     a player file under 36 bytes; a list    a player is gone; a
//               cut short, with a negative count or     list keeps its names
//               naming over kMaxListNames players       before the damage (2.)
//   Unreadable  there, but held by another program,     never dropped, deleted,
//               access denied, a folder in its place    rebuilt or written over;
//                                                       told (ReadProblems)
//
// What the run saw. The manager holds every player record it read or wrote in
// this run, each with what its file held when the run last took the record
// from it or wrote it there, and the list file as it last read or wrote it
// (the list is Unread until then). A record is written over its file only
// when the file still holds what the run saw, when the file is gone (the
// record is put back), or when this run changed the record since. Where
// another program wrote the file since, a record the run did not change
// gives way to the file's; a record the run changed is not written by the
// save that finds it (FileProblem::Changed, the player is told) but by the
// next one, the run having seen that file now.
//
// Reading the list file (every LoadList, list save, NEW, DELETE and exit):
//   1. the file's names, each file once, only names a player can have;
//   2. Damaged: the players who are there (a file Loaded or Unreadable, or a
//      record the run holds); whole: gone players in front of the first
//      whose record loads are dropped;
//   3. once the start chose, the list in memory keeps its order; a name of
//      it the file lacks stays while its player is there or when the run
//      listed it since it saw the file; the file's other players come behind
//      (all of its names behind a list that stood in for it);
//   4. Missing, Damaged, or nobody kept at the start: the players whose
//      files are there, a-z, up to kMaxPlayers in all;
//   5. every record the run holds whose file is gone is put back and its
//      player listed; where it cannot be, it is Failing, listed once back.
// The start (LoadList until it read every file it needed, and LoadList again
// for the start's read box's Retry) chooses who is current: the first player
// kept whose record loads, put first. GoOn (that box's Cancel) or any other
// call ends the choosing; later readings keep the current player, first. Who
// is current changes otherwise only by the player's calls (AddUser with
// SelectUser, SelectUser, DeleteUser, RemoveUser, LoadFirstRecord), and a
// StandIn ends with its player. While the list file is Unread the list stands
// in from the player files (the one written last first, then a-z) and waits
// to be written; while it cannot be read NEW (but a first player's) and
// DELETE are NotRead.
//
// Saving. The list and each record the run holds have one Save: Written (the
// file holds it), Waits (the file lacks it) or Failing (its last save failed
// or was refused: IsSaveFailing, SaveProblem). Every call but SelectUser and
// RemoveUser writes what Waits or Fails, also when it is refused. The list
// Waits when it holds a name the file lacks, after this run's own change, and,
// once the start chose, when the file names another player first. A list
// written names the current player and at most kMaxListNames: names without a
// file give way first. What SaveCurrent does with the record in memory
// depends on whose it is (Tie).
#pragma once

#include "core/FileRead.h"
#include "game/play/ProfileRecord.h"
#include "game/shell/players/FileProblem.h"
#include "game/shell/players/PlayerFolder.h"
#include "game/shell/players/PlayerNames.h"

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
    // with may hold more: players another copy of the game listed, or that a
    // list standing in for the file held, come beside its own (steps 3, 5).
    static constexpr int kMaxPlayers = 6;

    enum class AddResult {
        Added,       // the new player's record is in memory and the name listed
        BadName,     // not a name a player can have (IsPlayerName), once trimmed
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
    // the current player's record, puts the current player first and writes
    // that record back. With no list file and no player file nothing is
    // written (a first start). True when someone is listed.
    bool LoadList();
    // Makes the first listed player whose record loads current and writes
    // that record back; true when someone is listed. The user manager's,
    // after a deletion.
    bool LoadFirstRecord();
    // The player answered the start's read box with Cancel, going on with
    // the player it named: the choosing ends (later readings keep that
    // player), and what waits is written.
    void GoOn();
    // Writes what waits; true when the list is Written. False when it could
    // not be written or is held back (the list file Unread and unreadable):
    // the previous file stays, and IsSaveFailing and SaveProblem tell.
    bool SaveList();
    // Writes the record to the current player's file, and what else waits.
    // False when a record is not written: refused (a stand-in, a gone
    // player's record, a default record where a player file lies, a file
    // another program changed since the run saw it) or failed; the record in
    // memory stays (IsSaveFailing, SaveProblem).
    bool SaveCurrent();
    // The exit's save: writes what waits, and reads the list file again to
    // write it where it names another player first or lacks the run's names,
    // so that the last copy of the game to quit decides the next start. True
    // when nothing waits or fails any more.
    bool SaveUnsaved();
    // A new player named PlayerNameOf(typed), once the list file is read: the
    // record of the file of that name when it loads, or the one this run
    // holds (a player who fell off the list gets their progress back); else a
    // default record is written there, never over an Unreadable file
    // (NotRead). That record is then in memory, the name appended and the list
    // saved; the caller selects the new player next. On any other result the
    // list and the record are as before (the list file read is taken), and a
    // file the call wrote is deleted again.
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

    // The number of listed players, which the user manager holds to six.
    int GetUserCount() const { return int(mState.list.names.size()); }
    // For the tests: empties the list in memory; the record stays its player's.
    void ClearList() { mState.list.names.clear(); }
    // The names in list order; the first one is the current player (but
    // between AddUser and SelectUser).
    const std::vector<std::string>& GetNames() const { return mState.list.names; }
    // The player the record belongs to: the one the game is playing, also a
    // blank stand-in; empty before the first load and after the current
    // player was deleted.
    std::string CurrentPlayer() const;

    // A copy of the current record.
    ProfileRecord GetRecord() const { return Current() != nullptr ? Current()->value : mState.blank; }
    // Replaces the record in memory; a change is written by the next save.
    void SetRecord(const ProfileRecord& record);

    // The files that the last call (but for SaveList, SaveCurrent and
    // SaveUnsaved) found there but could not read, each once.
    const std::vector<FileProblem>& ReadProblems() const { return mReadProblems; }
    // A save failed or was refused and nothing has been saved in its place
    // since: the player's progress is not reaching the disk.
    bool IsSaveFailing() const { return mState.list.save == Save::Failing || RecordFailing(); }
    // Why the last save that failed or was refused did not write.
    const FileProblem& SaveProblem() const { return mSaveProblem; }
    // Why the last DeleteUser that failed deleted nothing (the file and why;
    // an empty path for a name that is not listed or a list not read).
    const FileProblem& DeleteProblem() const { return mDeleteProblem; }
    // The player the list file names first when the start could not go on
    // with them, their file missing or damaged (kind NotRead, their file, why:
    // "it is not there", "it is damaged"); the game goes on with the player
    // CurrentPlayer() names. Set by the start and its Retry, and kept until
    // that player is current again; an empty path when the start went on
    // with them.
    const FileProblem& PassedOver() const { return mPassedOver; }
    // The current player's file is Unread (it could not be read): the record
    // in memory is a blank stand-in under their name, never written.
    bool IsCurrentUnread() const { return mState.tie == Tie::StandIn; }

private:
    // Where the list or a record stands against its file, as the score
    // table's IsUnsaved tells Failing.
    enum class Save {
        Written,  // the file holds it
        Waits,    // the file lacks it: the next save of any kind writes it
        Failing   // its last save failed or was refused (IsSaveFailing); every save tries again
    };
    // Whose the record in memory is, and what SaveCurrent does with it.
    enum class Tie {
        Nobody,   // the default record before anyone is listed: written under its name where no player
                  // file lies, that player then listed and current; else refused
        Player,   // the current player's, one the run holds: written to their file (and put back)
        StandIn,  // blank, for a current player whose file is Unread: refused; their file gone ends it
        Gone      // the current player was deleted: refused
    };

    // One read of a file: the list file's names, or a player's record.
    struct Read
    {
        RecordFileState state = RecordFileState::Missing;  // a whole list is Loaded
        std::string reason;                                // Unreadable: why
        std::vector<std::string> names;                    // the list's, before any damage
        ProfileRecord record;                              // a player's, Loaded only
    };
    // A player's record the run holds.
    struct Held
    {
        std::string name;  // as the list spells it
        ProfileRecord value;
        ProfileRecord seen;  // what the file held when the run last took or wrote it
        Save save = Save::Written;
        // This run changed the record since it last saw its file.
        bool Changed() const { return value.Encode() != seen.Encode(); }
    };

    struct State
    {
        // The list: its names (the first the current player's but between
        // AddUser and SelectUser), its file as this run last read or wrote it
        // (none while Unread), and whether it waits to be written.
        struct List
        {
            std::vector<std::string> names;
            std::optional<Read> file;
            Save save = Save::Written;
        } list;
        // Every player record the run read or wrote, by FoldCase of the name.
        std::map<std::string, Held> records;
        Tie tie = Tie::Nobody;
        std::string current;  // Player, StandIn, Gone: the player's name
        ProfileRecord blank;  // the record in memory but for a Player
        Save blankSave = Save::Written;
        std::string unreadReason;  // StandIn: why their file is Unread
        bool choosing = true;      // the start has not chosen yet
    };

    // A public call starts afresh: no reads, a full wait, and (but for a
    // save) no read problems. Any call but LoadList ends the choosing.
    enum class Call {
        Load,
        Reads,
        Saves
    };
    void Begin(Call call);
    // The start chose, or the game went on without it: from now on readings
    // keep the current player, first.
    void EndChoosing();

    // ---- The files of one call (ProfileManagerFiles.cpp) ----
    std::string ListPath() const { return mFolder + "profile.dat"; }
    std::string PlayerPath(const std::string& name) const { return PlayerFilePath(mFolder, name); }
    // What a read of the file at path (key: FoldCase of it) finds.
    Read Parse(const std::string& key, const std::vector<std::uint8_t>& bytes) const;
    // Each file is read once a call; a name that can be no player's (one a
    // damaged list holds) names no file and is never opened.
    const Read& ReadFile(const std::string& path, bool opens);
    const Read& ReadList() { return ReadFile(ListPath(), true); }
    const Read& ReadPlayer(const std::string& name) { return ReadFile(PlayerPath(name), IsPlayerName(name)); }
    // Writes and a delete that keep those reads true. A file that could not
    // be read or written in this call fails at once; a failure is noted for
    // NoteWriteFailure.
    Kite::FileWriteResult WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
    Kite::FileWriteResult WriteRecord(const std::string& name, const ProfileRecord& record);
    Kite::FileWriteResult DeleteFile(const std::string& path);
    void NoteReadProblem(const std::string& path, const std::string& reason);
    // The save problem: why this call could not write path.
    void NoteWriteFailure(const std::string& path);
    // A save refused: save is Failing, and why is the save problem and
    // what this call meets at that file from now on; false.
    bool Refuse(Save& save, const FileProblem& why);

    // ---- The records ----
    // A record in memory or held waits for a save that failed or was refused.
    bool RecordFailing() const;
    // The current player's record; none but for a Player.
    Held* Current();
    const Held* Current() const;
    // Whether name is the current player (also a stand-in's).
    bool IsCurrent(const std::string& name) const
    {
        return !name.empty() && SameNameIgnoringCase(CurrentPlayer(), name);
    }
    Held* HeldOf(const std::string& name);
    // name's record, held from now on, is the one in memory.
    void MakeCurrent(Held& held, const std::string& name);
    // Makes name's record the one in memory: one the run changed, else the
    // file's when it loads, else one the run holds (put back over a gone
    // file). Else the record stays as it was.
    RecordFileState LoadRecordOf(const std::string& name);
    // What a reading finds of name's file, without loading it: Loaded also
    // when the run holds their record; Unreadable is noted.
    RecordFileState FileOf(const std::string& name);

    // ---- The list ----
    // The list in memory changed: it waits to be written (unless it fails).
    void ListChanged();
    // Appends the players whose files are there and unlisted, a-z (the one
    // written last first, when newestFirst), up to kMaxPlayers names.
    void AddPlayersFromFiles(std::vector<std::string>& names, bool newestFirst);
    // Steps 1 to 4 of the reading of the list file, with the first player in
    // memory kept first once the start chose.
    std::vector<std::string> NamesKept(const Read& read);
    // Every record the run holds is put back where its file is gone, and
    // its player listed (step 5).
    void ListHeld();
    // Keeps the current player current where listed (when keep, once the
    // start chose), or walks the list from the front until a player loads
    // and moves them to the front.
    void ChooseCurrent(bool keep);
    // The list file's reading becomes the list, and whether it waits.
    void AdoptList(const Read& read);
    // The list file is read and adopted. False while it is Unread and cannot
    // be read (noted).
    bool ReadListAgain();
    // Takes name off the list; the record of that player is Gone, and the
    // first listed player whose record loads is current.
    void Unlist(const std::string& name);

    // ---- The saves: each writes by the rules of what the run saw ----
    // A record the run did not change gives way to what another program
    // wrote to its file since, and one the file holds is Written.
    void TakeNewer(Held& held, const Read& read);
    // One record to its file; true when the file holds it now.
    bool SaveHeld(Held& held);
    // The record in memory that is no player's (Nobody, StandIn, Gone).
    bool SaveBlank();
    // The list file, read and adopted first, written when the list waits.
    bool SaveListFile();
    // SaveCurrent within a call.
    bool SaveRecord();
    // Everything that waits or fails: the records, then the list.
    void SaveWaiting();

    // ---- The calls that change the list: AddUser's and DeleteUser's work ----
    AddResult Add(const std::string& name);
    bool Delete(const std::string& name);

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
    std::map<std::string, FileProblem> mBlocked;  // why it could not be read or written
};

}  // namespace Garden
