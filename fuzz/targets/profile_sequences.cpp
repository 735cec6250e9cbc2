// The profile manager driven through sequences of the game's calls and of
// what other programs do to its folder (ProfileSequence.h: three bytes a
// step). The events before the first call make the folder the game finds at
// its start; RESTART is the next start of a copy of the game, a new manager
// on the same folder. A second copy of the game may run beside the first,
// its own manager on the same folder: each copy's writes are another
// writer's to the other, as a restore of a backup or another program's are.
// A menu coming up is the game's LoadPlayerList: LoadList, again while it
// reports files it could not read and the player answers Retry (after the
// program holding them let go, or not), then GoOn (the player's Cancel, or
// the reading done). The folder is a ModelFolder, which plays Windows' names
// and checks every read, write and delete: no path outside the folder
// (outside), no file opened under a device's name (device), one wait per call
// (wait), no file read twice in a call under any spelling (read-twice), no
// file deleted but the one the player deleted or one the call made itself
// where none or a damaged one was (deleted), no list written before it was read in the run (unread-list), no
// player file written that is no record, nor a blank record over an intact
// one, and of a player the copy holds the record it last took or wrote there,
// or once it won since, one no older than the win (record), and:
// - changed-file: no record is written over an intact player file that
//   another writer (another program, a backup put back, the other copy)
//   changed since this copy last saw it, unless the record written is what
//   the file holds. The copy sees a file when it writes it, when it reads it
//   under a record it has not changed since (it takes the file's record), and
//   when it reads it under a record it won since and finds it changed (the
//   save that meets it is refused, and the next save may write over it); so
//   a record the copy did not change is never written over a changed file,
//   and its won record only after one refusal. A missing or damaged file may
//   be written with a record the copy holds. A save that meets such a file
//   tells it (IsSaveFailing).
//
// After each step of a copy:
// - current-stays: the current player changes only by the player's own calls
//   (adding, choosing, deleting, taking off), at the start (its LoadList and
//   the LoadLists of the read box's Retry, before GoOn), on any call with
//   nobody current, or when a blank stand-in's file is gone; a later menu's
//   LoadList keeps the current player;
// - delete-listed: a DELETE that answered false left the name listed only
//   when the player's file was not there whole, readable and free to delete
//   before and after it, or a file it needed could not be read;
// - current-first: the current player is the first listed;
// - held: the current player's record never goes back from what they won or
//   the copy wrote for them in this run, while no other writer touched their
//   file since (but after their DELETE);
// - told: a save that fails or is refused is told (IsSaveFailing,
//   SaveProblem), and so is every write that failed and would have changed
//   its file (a failed write-back of what the file holds needs no telling,
//   nor the default record's once a player is current instead);
// - saved: a SaveCurrent that answered true left the record on the disk;
// - one-file: no two listed names that are player names name one file;
// - listed-file: every player file a call wrote is of a player the copy
//   lists when the call returns (the start writes no file for a player it
//   does not list);
// - typed-name: NEW takes what was typed without its leading and trailing
//   spaces: it refuses a name with nothing left (BadName), and a name it
//   answers Added or Listed for is listed, Added under that spelling.
//
// At each list a copy writes, with its current player as it wrote:
// - kept: every name written was kept by the start's reading of a list file
//   read or written in this run (StartReading.h: a fresh start of the game on
//   the folder as it was then), or has a player file (one that loads or
//   cannot be read), or is the current player;
// - taken-off: every name of the list file as the copy last read or wrote
//   it, and of the file it writes over, is written (under any spelling of its
//   file), unless the player deleted it or it was taken off as a missing
//   player (REMOVE), its file was missing or damaged then or since, or it is
//   no player's name;
// - count: at most 64 names are written, and those but the current player
//   number at most six, or as many as the starts' readings of the list files
//   read in this run kept together with the players who are there (a file
//   that loads or cannot be read: a list that stood in for the file keeps
//   them).
//
// After each save, NEW and DELETE of a copy:
// - list-on-disk: a SaveList or an exit (SaveUnsaved) that answered true
//   left the list the copy went on with on the disk: the file names every
//   name the copy lists (but names without a player file beyond the 64 it
//   holds), the copy's first name first, and every name it listed before
//   the save whose player file loads. So a list standing in for one that
//   could not be read is written once it can be, and the exit writes the
//   list where another program or copy put another player first. A SaveList
//   with nothing waiting need not look at a list another writer changed
//   since the copy last read or wrote it, and a list file the copy read or
//   wrote before that is held now or a folder is left as it is. A NEW or
//   DELETE that read the list file left it so too, whatever it answered,
//   where the file can be written.
//
// At each exit (SaveUnsaved) that answered true:
// - held: every record the copy saved is in its player's file and, with the
//   list file as the copy last wrote it, that player is listed there; unless
//   another writer changed that file or the list since the copy last wrote
//   the list (the copy has not looked since), or holds the file or put a
//   folder in its place (named to the player at each reading).
//
// At each start of a copy:
// - restart: with the list file as a copy of the game last wrote it (no
//   other program changed it since), the current player is the one who was
//   current as it was written (where the list written left that player off,
//   the first name written: a new player added but not yet chosen); the last
//   copy to write the list decides; when that player's file does not load
//   now, the player is told (PassedOver), also after a Retry;
// - stand-in: with the list file held or a folder, the current player is the
//   one whose player file (of a player's name, listed) was written last, when
//   that file loads.
// A start whose read box was answered Retry may go on with another player
// (the files let go in between).
//
// PROFILE_SEQUENCE_RULES picks the rules checked (SequenceRules.h);
// PROFILE_SEQUENCE_TRACE=1 prints each step, the files it touched, and the
// lists, the current players and the folder after it.
#include "fuzz/ModelFolder.h"
#include "fuzz/ProfileSequence.h"
#include "fuzz/SequenceRules.h"
#include "fuzz/StartReading.h"
#include "game/shell/players/ProfileManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Fuzz::Broken;
using Fuzz::ModelFolder;
using Fuzz::Rule;
using Garden::ProfileManager;
using AddResult = ProfileManager::AddResult;
using Bytes = ModelFolder::Bytes;
using PlayerFile = ModelFolder::PlayerFile;

using namespace ProfileSequence;

Bytes Record(const std::string& name, std::int32_t money)
{
    Garden::ProfileRecord record;
    record.SetName(name);
    record.money = money;
    const Garden::ProfileRecord::Bytes bytes = record.Encode();
    return Bytes(bytes.begin(), bytes.end());
}

Bytes Garbage(std::size_t size, std::uint32_t seed)
{
    Bytes bytes(size);
    for (std::uint8_t& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = std::uint8_t(seed >> 16);
    }
    return bytes;
}

std::string Shown(const std::string& name)
{
    return ModelFolder::Printable(name);
}

std::string Shown(const std::vector<std::string>& names)
{
    std::string text = "[";
    for (const std::string& name : names)
        text += (text.size() > 1 ? ", " : "") + Shown(name);
    return text + "]";
}

bool Names(const std::vector<std::string>& names, const std::string& name)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return ModelFolder::SameFile(n, name); });
}

// A name that may be a player's and names a file.
bool IsPlayer(const std::string& name)
{
    return Garden::IsPlayerName(name) && ModelFolder::IsFileName(name + ".pf");
}

// What was typed without its leading and trailing spaces.
std::string WithoutOuterSpaces(const std::string& typed)
{
    const std::size_t from = typed.find_first_not_of(' ');
    if (from == std::string::npos)
        return std::string();
    return typed.substr(from, typed.find_last_not_of(' ') + 1 - from);
}

class Sequence
{
public:
    Sequence()
    {
        mFolder.currentPlayer = [this](int copy) {
            return mCopies[copy].manager ? mCopies[copy].manager->CurrentPlayer() : std::string();
        };
    }

    void Run(const std::uint8_t* data, std::size_t size)
    {
        // The files there before the game starts, then the game's start: a
        // first call RESTART of the first copy is that start, its byte 2
        // answering the read box.
        std::size_t at = 0;
        for (; at + 3 <= size && data[at] % OP_COUNT >= HOLD; at += 3)
            Event(data[at] % OP_COUNT, data[at + 1], data[at + 2]);
        const bool restart = at + 3 <= size && data[at] % OP_COUNT == RESTART && CopyOf(data[at + 2]) == 0;
        Start(0, restart ? data[at + 2] : 0);
        at += restart ? 3 : 0;
        for (; at + 3 <= size; at += 3)
            Step(data[at], data[at + 1], data[at + 2]);
    }

private:
    // What a start must come to: the player the game goes on with.
    struct Expected
    {
        Rule rule;
        std::string player;
        std::string why;
    };

    // One start's reading of a list file the copy read or wrote in its run.
    struct Reading
    {
        bool read;  // read, not written
        Fuzz::StartReading start;
    };

    // A copy of the game on the folder.
    struct Copy
    {
        std::unique_ptr<ProfileManager> manager;  // none before the copy's first start
        bool choosing = false;                    // its start's menu is coming up (the LoadLists before GoOn)
        // The start's readings of the list files the copy read or wrote in its run.
        std::vector<Reading> readings;
        // The list file's names as the copy last read or wrote it, and (by
        // Key) those the copy may leave out of the next list it writes.
        std::vector<std::string> fileNames;
        std::set<std::string> mayGo;
        // Whether the copy read or wrote the list in its run, and the list
        // file's clock then (0: missing).
        bool listSeen = false;
        std::uint64_t listSeenAt = 0;
        // The folder's clock when the copy last wrote the list.
        std::uint64_t listWrittenAt = 0;
    };

    Copy& Acting() { return mCopies[mActing]; }
    ProfileManager& Manager() { return *mCopies[mActing].manager; }

    // A start of a copy: a new manager, and the main menu coming up, its
    // read box answered by b.
    void Start(int copy, std::uint8_t b)
    {
        mActing = copy;
        mFolder.Act(copy);
        const std::optional<Expected> expected = ExpectedAtStart();
        // The player the game last wrote the list with, when their file is
        // gone now: the start tells the player it cannot go on with them.
        const ModelFolder::File* list = mFolder.Find(ModelFolder::kListFile);
        const PlayerFile last = mFolder.Player(mLastWriter);
        std::optional<std::string> passedOver;
        if (list != nullptr && !list->held && !list->folder && mListWrittenAt != 0 && list->written == mListWrittenAt &&
            IsPlayer(mLastWriter) && (last == PlayerFile::Missing || last == PlayerFile::Damaged))
            passedOver = mLastWriter;
        Copy& c = mCopies[copy];
        c.manager.reset(new ProfileManager(ModelFolder::kFolder, mFolder));
        mFolder.Restart();
        c.readings.clear();
        c.listSeen = false;
        c.choosing = true;
        Step(LOAD_LIST, 0, std::uint8_t((b & 0x3F) | (copy != 0 ? kSecondCopy : 0)));
        const std::string now = Manager().CurrentPlayer();
        if (expected && !mRetried && !ModelFolder::SameFile(now, expected->player))
            Broken(expected->rule, "the start goes on with " + Shown(now) + ", not " + Shown(expected->player) + " (" +
                                       expected->why + ")");
        if (passedOver && !ModelFolder::SameFile(now, *passedOver) && Manager().PassedOver().path.empty())
            Broken(Rule::Restart, "the start goes on with " + Shown(now) + ", not " + Shown(*passedOver) +
                                      " whose file is gone, without a word");
    }

    std::optional<Expected> ExpectedAtStart()
    {
        const ModelFolder::File* list = mFolder.Find(ModelFolder::kListFile);
        if (list != nullptr && (list->held || list->folder)) {
            // The list cannot be read: the player who played last is the one
            // whose file was written last (when another program wrote a
            // damaged file or put a folder there later, nobody is).
            const ModelFolder::File* newest = nullptr;
            std::string newestName;
            for (const auto& entry : mFolder.Files().files) {
                const std::string& leaf = entry.second.name;
                if (!ModelFolder::IsPlayerLeaf(leaf))
                    continue;
                const std::string name = leaf.substr(0, leaf.size() - 3);
                const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
                if (!ascii || !IsPlayer(name))
                    continue;
                if (newest == nullptr || entry.second.written > newest->written) {
                    newest = &entry.second;
                    newestName = name;
                }
            }
            if (newest != nullptr && mFolder.Player(newestName) == PlayerFile::Loads)
                return Expected{Rule::StandIn, newestName, "the list cannot be read; that file was written last"};
            return std::nullopt;
        }
        if (list != nullptr && mListWrittenAt != 0 && list->written == mListWrittenAt && !mLastWriter.empty() &&
            mFolder.Player(mLastWriter) == PlayerFile::Loads)
            return Expected{Rule::Restart, mLastWriter, "the current player when the game last wrote the list"};
        return std::nullopt;
    }

    void Step(std::uint8_t op, std::uint8_t a, std::uint8_t b)
    {
        op = std::uint8_t(op % OP_COUNT);
        if (op >= HOLD) {
            Trace("step", op, a, b);
            mFolder.Act(ModelFolder::kOther);
            Event(op, a, b);
            Trace("after", op, a, b);
            return;
        }
        const int copy = CopyOf(b);
        // A copy's first step starts it; RESTART is its next start.
        if (op == RESTART)
            Trace("step", op, a, b);
        if (!mCopies[copy].manager || op == RESTART) {
            Start(copy, op == LOAD_LIST || op == RESTART ? b : 0);
            if (op == LOAD_LIST || op == RESTART)
                return;
        }
        Trace("step", op, a, b);
        mActing = copy;
        mFolder.Act(copy);
        Copy& c = Acting();
        const std::string before = Manager().CurrentPlayer();
        const bool standIn = Manager().IsCurrentUnread();
        const bool choosing = c.choosing;
        bool chosen = false;  // the player's own call may change who is current
        bool told = false;    // a failed write is told by the call's own answer
        const std::string name = Name(a);
        mFolder.BeginStep(ModelFolder::Step::Other);
        switch (op) {
        case LOAD_LIST:
            told = MenuComesUp(b, chosen);
            break;
        case ADD:
            if (Manager().GetUserCount() < ProfileManager::kMaxPlayers)
                told = Add(Typed(a, b)) == AddResult::NotWritten;
            chosen = true;
            break;
        case CHOOSE:
            if (!Do([&](ProfileManager& pm) { return pm.SelectUser(name); }) && Manager().ReadProblems().empty())
                Remove(name);
            chosen = true;
            SaveList();
            break;
        case DELETE: {
            mFolder.BeginStep(ModelFolder::Step::Delete, name);
            const bool listed = Names(Manager().GetNames(), name) && name.size() <= 7;
            const bool there = mFolder.Player(name) == PlayerFile::Loads;
            const bool deleted = Do([&](ProfileManager& pm) { return pm.DeleteUser(name); });
            if (mListReadInCall && ListFree())
                CheckListOnDisk("DELETE", false);
            const ModelFolder::File* file = mFolder.Find(name + ".pf");
            if (deleted) {
                Do([](ProfileManager& pm) { return pm.LoadFirstRecord(); });
            } else if (listed && there && Names(Manager().GetNames(), name) && Manager().ReadProblems().empty() &&
                       mFolder.Player(name) == PlayerFile::Loads && file != nullptr && !file->shared) {
                Broken(Rule::DeleteListed, "DELETE of the listed " + Shown(name) + " deleted nothing, its file there");
            }
            chosen = true;
            break;
        }
        case WIN:
            if (!Manager().CurrentPlayer().empty() && !Manager().IsCurrentUnread()) {
                Garden::ProfileRecord record = Manager().GetRecord();
                record.money = ++mVersion;
                Manager().SetRecord(record);
                mFolder.Won(Manager().CurrentPlayer(), record.money);
            }
            SaveCurrent();
            break;
        case SAVE_LIST:
            SaveList();
            break;
        case SAVE_UNSAVED:
            Exit();
            break;
        case REMOVE:
            Remove(name);
            chosen = true;
            break;
        default:
            break;
        }
        Trace("after", op, a, b);
        const ProfileManager& after = Manager();
        const std::string now = after.CurrentPlayer();
        // The start and its Retry may choose anyone; any reading or save may
        // make a player current when nobody is (the only player was deleted).
        const bool retry = (op == LOAD_LIST && choosing) || before.empty();
        if (!ModelFolder::SameFile(now, before) && !chosen && !retry && !standIn)
            Broken(Rule::CurrentStays, "the current player changed from " + Shown(before) + " to " + Shown(now) +
                                           " without the player's call");
        const std::optional<std::int32_t> progress = mFolder.Progress(now);
        if (!now.empty() && !after.IsCurrentUnread() && progress && after.GetRecord().money < *progress)
            Broken(Rule::Held, Shown(now) + "'s record went back from " + std::to_string(*progress) + " to " +
                                   std::to_string(after.GetRecord().money));
        const std::vector<std::string>& names = after.GetNames();
        if (!now.empty() && !names.empty() && !ModelFolder::SameFile(names.front(), now))
            Broken(Rule::CurrentFirst, "the current player " + Shown(now) + " is not listed first: " + Shown(names));
        CheckTold(told, before);
        for (std::size_t i = 0; i < names.size(); ++i)
            for (std::size_t j = i + 1; j < names.size(); ++j)
                if (ModelFolder::SameFile(names[i], names[j]) && IsPlayer(names[i]) && IsPlayer(names[j]))
                    Broken(Rule::OneFile,
                           "two listed players, " + Shown(names[i]) + " and " + Shown(names[j]) + ", have one file");
    }

    // The game's LoadPlayerList, and "Player" added when nobody is listed.
    // True when a failed write was told by NEW's answer.
    bool MenuComesUp(std::uint8_t b, bool& chosen)
    {
        const std::string before = Manager().CurrentPlayer();
        bool listed = false;
        mRetried = false;
        for (int n = 0;; ++n) {
            listed = Do([](ProfileManager& pm) { return pm.LoadList(); });
            const std::vector<Garden::FileProblem> problems = Manager().ReadProblems();
            const Answer answer = AnswerOf(b, n);
            if (problems.empty() || answer == Answer::Cancel)
                break;
            // The box told what failed; the player answers Retry.
            CheckTold(false, before);
            mFolder.failedWrites = 0;
            mFolder.failedBlanks = 0;
            mRetried = true;
            if (answer == Answer::RetryAfterClose)
                LetGo(problems);
            Trace(answer == Answer::RetryAfterClose ? "retry once the files are let go" : "retry", LOAD_LIST, 0, b);
        }
        Do([](ProfileManager& pm) {
            pm.GoOn();
            return true;
        });
        Acting().choosing = false;
        if (listed)
            return false;
        // The menu's first player.
        CheckTold(false, before);
        mFolder.BeginStep(ModelFolder::Step::Other);
        const AddResult added = Add("Player");
        chosen = true;
        if (added == AddResult::Added) {
            SaveCurrent();
            SaveList();
        }
        return added == AddResult::NotWritten;
    }

    // The programs holding the files the read box named let go of them.
    void LetGo(const std::vector<Garden::FileProblem>& problems)
    {
        mFolder.Act(ModelFolder::kOther);
        const std::string folder = ModelFolder::kFolder;
        for (const Garden::FileProblem& problem : problems) {
            ModelFolder::File* file = problem.path.compare(0, folder.size(), folder) == 0
                                          ? mFolder.Find(problem.path.substr(folder.size()))
                                          : nullptr;
            if (file != nullptr && file->held) {
                file->held = false;
                mFolder.Touch(file->name);
            }
        }
        mFolder.Act(mActing);
    }

    // A write that failed and would have changed its file is told; but the
    // default record's, once the step that began with nobody current ends
    // with a player (the record is nobody's any more).
    void CheckTold(bool told, const std::string& before)
    {
        const bool givenUp = before.empty() && !Manager().CurrentPlayer().empty();
        const int failed = mFolder.failedWrites - (givenUp ? mFolder.failedBlanks : 0);
        if (failed > 0 && !told && !Manager().IsSaveFailing())
            Broken(Rule::Told, "a write failed and nothing tells it");
    }

    // PROFILE_SEQUENCE_TRACE=1 prints each step, and the lists, the current
    // players and the folder after it.
    void Trace(const char* when, std::uint8_t op, std::uint8_t a, std::uint8_t b)
    {
        if (!ModelFolder::Tracing())
            return;
        static const char* const ops[] = {"LoadList",    "Add",     "Choose",  "Delete", "Win",     "SaveList",
                                          "SaveUnsaved", "Remove",  "Restart", "Hold",   "Folder",  "Erase",
                                          "Cut",         "Garbage", "Appear",  "List",   "Restore", "Lock"};
        static_assert(sizeof(ops) / sizeof(ops[0]) == OP_COUNT, "a name for each step");
        const std::string what = std::string(when);
        if (what == "step") {
            const bool call = op < HOLD;
            std::fprintf(stderr, "%s%s name %s file %s b %d\n", call && CopyOf(b) != 0 ? "copy 2: " : "", ops[op],
                         Shown(op == ADD ? "\"" + Typed(a, b) + "\"" : Name(a)).c_str(), Shown(File(a)).c_str(), b);
            return;
        }
        if (what != "after") {
            std::fprintf(stderr, "   %s\n", when);
            return;
        }
        std::string text;
        for (int copy = 0; copy < ModelFolder::kCopies; ++copy) {
            const ProfileManager* pm = mCopies[copy].manager.get();
            if (pm == nullptr)
                continue;
            text += std::string(copy == 0 ? "   list:" : "\n   copy 2's list:");
            for (const std::string& n : pm->GetNames())
                text += " " + Shown(n);
            text += " | current " + Shown(pm->CurrentPlayer()) + (pm->IsCurrentUnread() ? " (stand-in)" : "") +
                    " money " + std::to_string(pm->GetRecord().money);
        }
        text += "\n   folder:";
        for (const auto& entry : mFolder.Files().files) {
            const ModelFolder::File& file = entry.second;
            const std::optional<std::int32_t> money = ModelFolder::MoneyOf(file.Data());
            text += " " + Shown(file.name) + (file.held ? "(held)" : "") + (file.shared ? "(locked)" : "") +
                    (file.folder ? "(folder)" : "") +
                    (money && entry.first != "PROFILE.DAT" ? "=" + std::to_string(*money)
                                                           : "/" + std::to_string(file.Data().size())) +
                    "@" + std::to_string(file.written);
        }
        std::fprintf(stderr, "%s\n", text.c_str());
    }

    // One call of the acting copy's manager: the folder starts the call's
    // reads, and what the call did to the list and to player files is
    // checked when it returns.
    template <typename Call>
    auto Do(Call call) -> decltype(call(std::declval<ProfileManager&>()))
    {
        Copy& c = Acting();
        mFolder.Act(mActing);
        mFolder.Operation();
        // A name of the list file whose player file is missing or damaged as
        // the call begins may be dropped by it.
        for (const std::string& name : c.fileNames) {
            const PlayerFile file = mFolder.Player(name);
            if (file == PlayerFile::Missing || file == PlayerFile::Damaged)
                c.mayGo.insert(ModelFolder::Key(name));
        }
        const auto result = call(*c.manager);
        mMetChange = mFolder.EndOperation();
        mListReadInCall = false;
        for (const ModelFolder::ListEvent& event : mFolder.TakeListEvents())
            Follow(event);
        const std::vector<std::string>& names = c.manager->GetNames();
        for (const std::string& written : mFolder.WrittenPlayers())
            if (mFolder.Find(written + ".pf") != nullptr && !Names(names, written))
                Broken(Rule::ListedFile, "a call wrote " + Shown(written) + ".pf and does not list " + Shown(written) +
                                             ": " + Shown(names));
        return result;
    }

    // What the acting copy did to the list file, in order.
    void Follow(const ModelFolder::ListEvent& event)
    {
        Copy& c = Acting();
        switch (event.kind) {
        case ModelFolder::ListEvent::Deleted:
            c.mayGo.insert(ModelFolder::Key(event.names.front()));
            return;
        case ModelFolder::ListEvent::Written:
            CheckWritten(event);
            NoteWriter(event);
            break;
        case ModelFolder::ListEvent::Read:
            mListReadInCall = true;
            break;
        }
        c.fileNames = event.names;
        const auto list = event.folder->files.find(ModelFolder::Key(ModelFolder::kListFile));
        c.listSeen = true;
        c.listSeenAt = list != event.folder->files.end() ? list->second.written : 0;
        c.mayGo.clear();
        for (const std::string& name : c.fileNames) {
            const PlayerFile file = ModelFolder::PlayerIn(*event.folder, name);
            if (file == PlayerFile::Missing || file == PlayerFile::Damaged)
                c.mayGo.insert(ModelFolder::Key(name));
        }
        c.readings.push_back(
            {event.kind == ModelFolder::ListEvent::Read, Fuzz::StartReading(event.folder, event.records)});
    }

    void CheckWritten(const ModelFolder::ListEvent& written)
    {
        Copy& c = Acting();
        const std::vector<std::string>& names = written.names;
        const std::string& current = written.current;
        const std::string list = Shown(names) + " written (current " + Shown(current) + ")";
        for (const std::string& name : names) {
            const PlayerFile file = ModelFolder::PlayerIn(*written.folder, name);
            if (ModelFolder::SameFile(name, current) || file == PlayerFile::Loads || file == PlayerFile::Unreadable ||
                KeptByAStart(name))
                continue;
            Broken(Rule::Kept, list + ": " + Shown(name) +
                                   " has no player file, is not current, and no start's reading of a list this run "
                                   "read or wrote keeps it");
        }
        std::vector<std::string> before = c.fileNames;
        before.insert(before.end(), written.replaced.begin(), written.replaced.end());
        for (const std::string& name : before) {
            if (Names(names, name) || c.mayGo.count(ModelFolder::Key(name)) != 0 || !IsPlayer(name))
                continue;
            const PlayerFile file = ModelFolder::PlayerIn(*written.folder, name);
            if (file == PlayerFile::Missing || file == PlayerFile::Damaged)
                continue;
            Broken(Rule::TakenOff, list + ": " + Shown(name) + " of the list file " + Shown(before) +
                                       " is taken off, and nobody deleted it");
        }
        const std::size_t others = std::size_t(std::count_if(
            names.begin(), names.end(), [&](const std::string& n) { return !ModelFolder::SameFile(n, current); }));
        if (others <= std::size_t(ProfileManager::kMaxPlayers))
            return;
        std::vector<std::string> kept;
        for (Reading& reading : c.readings)
            if (reading.read)
                for (const std::string& name : reading.start.Names())
                    if (!Names(kept, name))
                        kept.push_back(name);
        // Players who are there (a list that stood in for the file keeps them).
        for (const std::string& name : names) {
            const PlayerFile file = ModelFolder::PlayerIn(*written.folder, name);
            if ((file == PlayerFile::Loads || file == PlayerFile::Unreadable) && !Names(kept, name))
                kept.push_back(name);
        }
        const std::size_t room = std::max(std::size_t(ProfileManager::kMaxPlayers), kept.size());
        if (others > room)
            Broken(Rule::Count, list + ": " + std::to_string(others) + " names besides the current player " +
                                    Shown(current) +
                                    ", where the starts' readings of the lists read in this run "
                                    "and the players who are there make " +
                                    std::to_string(room));
    }

    // The player the next start goes on with when nothing changes the list:
    // the last copy to write it decides.
    void NoteWriter(const ModelFolder::ListEvent& written)
    {
        const std::vector<std::string>& names = written.names;
        const std::string& current = written.current;
        const bool leftOff = !current.empty() && !Names(names, current);
        const bool first = !names.empty() && ModelFolder::SameFile(names.front(), current);
        mLastWriter = leftOff || first ? current : names.empty() ? std::string() : names.front();
        mListWrittenAt = written.folder->files.at(ModelFolder::Key(ModelFolder::kListFile)).written;
        Acting().listWrittenAt = mListWrittenAt;
    }

    bool KeptByAStart(const std::string& name)
    {
        for (Reading& reading : Acting().readings)
            if (Names(reading.start.Names(), name))
                return true;
        return false;
    }

    // The user manager's NEW of what was typed: the new player is chosen at
    // once, under the name the game takes of it.
    AddResult Add(const std::string& typed)
    {
        const std::string name = WithoutOuterSpaces(typed);
        const AddResult added = Do([&](ProfileManager& pm) { return pm.AddUser(typed); });
        const std::vector<std::string>& names = Manager().GetNames();
        const std::string words = "NEW of \"" + Shown(typed) + "\" answered " + std::to_string(int(added));
        if (name.empty() && added != AddResult::BadName)
            Broken(Rule::TypedName, words + ", with nothing but spaces typed");
        if ((added == AddResult::Added || added == AddResult::Listed) && !Names(names, name))
            Broken(Rule::TypedName, words + " and the list " + Shown(names) + " does not name " + Shown(name));
        if (added == AddResult::Added && std::find(names.begin(), names.end(), name) == names.end())
            Broken(Rule::TypedName, words + " and the list " + Shown(names) + " does not spell " + Shown(name));
        if (mListReadInCall && ListFree())
            CheckListOnDisk("NEW", false);
        if (added == AddResult::Added)
            Do([&](ProfileManager& pm) { return pm.SelectUser(Garden::PlayerNameOf(typed)); });
        return added;
    }

    // A player taken off as missing.
    void Remove(const std::string& name)
    {
        if (Do([&](ProfileManager& pm) { return pm.RemoveUser(name); })) {
            Acting().mayGo.insert(ModelFolder::Key(name));
            mFolder.Forget(name);
        }
    }

    void SaveCurrent()
    {
        const bool saved = Do([](ProfileManager& pm) { return pm.SaveCurrent(); });
        CheckMet();
        if (!saved) {
            ExpectTold("SaveCurrent");
            return;
        }
        // Written: the current player's file holds the record.
        const ProfileManager& pm = Manager();
        const ModelFolder::File* file = mFolder.Find(pm.CurrentPlayer() + ".pf");
        const Garden::ProfileRecord::Bytes record = pm.GetRecord().Encode();
        if (file == nullptr || file->Data() != Bytes(record.begin(), record.end()))
            Broken(Rule::Saved,
                   "SaveCurrent answered true and " + Shown(pm.CurrentPlayer()) + ".pf does not hold the record");
    }

    void SaveList()
    {
        const std::vector<std::string> before = Manager().GetNames();
        const bool saved = Do([](ProfileManager& pm) { return pm.SaveList(); });
        CheckMet();
        if (!saved)
            ExpectTold("SaveList");
        else
            CheckListOnDisk("SaveList", true, before);
    }

    // The exit.
    void Exit()
    {
        const std::vector<std::string> before = Manager().GetNames();
        const bool saved = Do([](ProfileManager& pm) { return pm.SaveUnsaved(); });
        CheckMet();
        if (!saved) {
            ExpectTold("SaveUnsaved");
            return;
        }
        CheckListOnDisk("the exit", false, before);
        CheckHeld();
    }

    // A save that found a player file another writer changed under the
    // copy's won record did not write over it: it tells.
    void CheckMet()
    {
        if (mMetChange && !Manager().IsSaveFailing())
            Broken(Rule::ChangedFile, "a save met a player file another writer changed under the copy's won record, "
                                      "and nothing tells it");
    }

    // The list the acting copy goes on with is on the disk: every name it
    // lists (but names without a player file beyond what 64 names hold), its
    // first name first, and every name it listed before the call whose
    // player file loads. With looked, a list another writer changed since
    // the copy last read or wrote it is left out of it.
    void CheckListOnDisk(const char* call, bool looked, const std::vector<std::string>& before = {})
    {
        const Copy& c = Acting();
        const ModelFolder::File* file = mFolder.Find(ModelFolder::kListFile);
        if (looked && c.listSeen && (file != nullptr ? file->written : 0) != c.listSeenAt)
            return;
        // A list file the copy read or wrote before that another program
        // holds now, or put a folder in place of, can be neither seen nor
        // written: it is named at the next reading. One the copy never read
        // is the stand-in's, which waits to be written.
        if (c.listSeen && file != nullptr && (file->held || file->folder))
            return;
        const std::vector<std::string>& names = Manager().GetNames();
        if (names.empty())
            return;
        const std::vector<std::string> onFile =
            file != nullptr && !file->folder ? ModelFolder::ListNames(file->Data()) : std::vector<std::string>();
        const std::string words = std::string(call) + " left profile.dat " + Shown(onFile) + " for the list " +
                                  Shown(names) + " it went on with";
        for (const std::string& name : names) {
            const PlayerFile there = mFolder.Player(name);
            const bool fileless = there == PlayerFile::Missing || there == PlayerFile::Damaged;
            if (!Names(onFile, name) && !(onFile.size() >= std::size_t(Garden::kMaxListNames) && fileless))
                Broken(Rule::ListOnDisk, words + ": it lacks " + Shown(name));
        }
        if (onFile.empty() || !ModelFolder::SameFile(onFile.front(), names.front()))
            Broken(Rule::ListOnDisk, words + ": it does not name " + Shown(names.front()) + " first");
        for (const std::string& name : before)
            if (!Names(onFile, name) && mFolder.Player(name) == PlayerFile::Loads)
                Broken(Rule::ListOnDisk, words + ": it drops " + Shown(name) +
                                             ", listed before the call, whose file "
                                             "is there");
    }

    void ExpectTold(const char* call)
    {
        if (!Manager().IsSaveFailing() || Manager().SaveProblem().path.empty())
            Broken(Rule::Told, std::string(call) + " answered false and nothing tells why");
    }

    // What another program does, between the game's calls.
    void Event(int op, std::uint8_t a, std::uint8_t b)
    {
        const std::string file = File(a);
        const bool list = file == ModelFolder::kListFile;
        ModelFolder::File* there = mFolder.Find(file);
        const bool free = there == nullptr || (!there->held && !there->shared && !there->folder);
        // What another program did is after everything the game wrote so far.
        mFolder.Touch(file);
        if ((op == ERASE && b % 4 >= 1) || op == LIST)
            mFolder.Touch(ModelFolder::kListFile);
        if (op == ERASE && b % 4 >= 2) {
            ListRewritten(b % 4 == 3);
            return;
        }
        // Another program can make no file under a name that can be no file.
        if (op != LIST && !ModelFolder::IsFileName(file))
            return;
        switch (op) {
        case HOLD:
            if (there != nullptr)
                there->held = !there->held;
            break;
        case LOCK:
            if (there != nullptr && !there->folder)
                there->shared = !there->shared;
            break;
        case FOLDER:
            if (there == nullptr)
                mFolder.PutFolder(file);
            else if (there->folder && !there->held)
                mFolder.Remove(file);
            break;
        case ERASE:
            if (there != nullptr && free)
                mFolder.Remove(file);
            if (b % 4 == 1 && ListFree())
                mFolder.Remove(ModelFolder::kListFile);
            break;
        case CUT:
            if (there != nullptr && free)
                mFolder.Cut(*there, b % 48);
            break;
        case GARBAGE:
            if (free) {
                // A list of up to 1 MiB; a player's file shorter than a record.
                const std::size_t size = list ? (b & 1 ? std::size_t(b) << 12 : b) : b % 36;
                mFolder.Put(file, Garbage(size, a * 256u + b));
            }
            break;
        case APPEAR: {
            // Only for a player no copy lists: a listed player's file written
            // by another program is a backup put back (RESTORE).
            const std::string name = file.substr(0, file.size() - 3);
            bool listed = false;
            for (const Copy& c : mCopies)
                listed = listed || (c.manager && Names(c.manager->GetNames(), name));
            if (there == nullptr && !list && !listed)
                mFolder.Put(file, Record(name, ++mVersion));
            break;
        }
        case RESTORE:
            if (!list && free)
                mFolder.Put(file, Backup(file, b));
            break;
        case LIST:
            if (ListFree()) {
                std::vector<std::string> names;
                for (int i = 0; i < 8; ++i)
                    if (b & (1 << i))
                        names.push_back(Name(std::uint8_t(a + i)));
                // A whole list of 64: two names of the game's, 62 without files between.
                if (b == 0 && a % 2 == 1) {
                    names.push_back(Name(a));
                    for (int i = 0; i < Garden::kMaxListNames - 2; ++i)
                        names.push_back("N" + std::to_string(i));
                    names.push_back(Name(std::uint8_t(a + 1)));
                }
                mFolder.Put(ModelFolder::kListFile, Garden::EncodeList(names));
            }
            break;
        default:
            break;
        }
    }

    // The record a backup puts back in leaf: a newer one (b even), or one the
    // file held before, other than what it holds now where there is one.
    Bytes Backup(const std::string& leaf, std::uint8_t b)
    {
        const std::vector<std::shared_ptr<const Bytes>>& history = mFolder.History(leaf);
        const ModelFolder::File* there = mFolder.Find(leaf);
        if (b % 2 == 1 && !history.empty()) {
            for (std::size_t i = 0; i < history.size(); ++i) {
                const Bytes& old = *history[(b / 2 + i) % history.size()];
                if (there == nullptr || there->Data() != old)
                    return old;
            }
            return *history.front();
        }
        return Record(leaf.substr(0, leaf.size() - 3), ++mVersion);
    }

    // Another program writes the list again: its names in the reverse
    // order, or its lines with a-z and A-Z swapped.
    void ListRewritten(bool otherCase)
    {
        const ModelFolder::File* file = mFolder.Find(ModelFolder::kListFile);
        if (file == nullptr || !ListFree())
            return;
        std::vector<std::string> names = ModelFolder::ListNames(file->Data());
        if (!otherCase)
            std::reverse(names.begin(), names.end());
        for (std::string& name : names)
            for (char& c : name)
                if (otherCase && std::isalpha(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80)
                    c = char(c ^ 0x20);
        mFolder.Put(ModelFolder::kListFile, Garden::EncodeList(names));
    }

    // The exit answered true: every record the copy saved is its player's
    // file's and, with the list as the copy last wrote it, listed there.
    void CheckHeld()
    {
        const std::uint64_t listWritten = Acting().listWrittenAt;
        if (listWritten == 0 || mFolder.TouchedSince(ModelFolder::kListFile, listWritten))
            return;
        const ModelFolder::File* list = mFolder.Find(ModelFolder::kListFile);
        const std::vector<std::string> listed =
            list != nullptr ? ModelFolder::ListNames(list->Data()) : std::vector<std::string>();
        for (const auto& entry : mFolder.SavedRecords()) {
            const ModelFolder::Saved& saved = entry.second;
            const std::string leaf = saved.name + ".pf";
            if (mFolder.TouchedSince(leaf, listWritten))
                continue;
            // The record, in whichever form the file holds it.
            // A file another program holds or put a folder in place of is
            // named to the player at every reading, never written over.
            const ModelFolder::File* file = mFolder.Find(leaf);
            if (file != nullptr && (file->held || file->folder))
                continue;
            Garden::ProfileRecord there, record;
            record.Decode(saved.record.data(), saved.record.size());
            if (file == nullptr || file->folder || !there.Decode(file->Data().data(), file->Data().size()) ||
                there.Encode() != record.Encode())
                Broken(Rule::Held, "the exit answered true and " + Shown(leaf) +
                                       " does not hold the record this copy saved there last");
            if (list != nullptr && list->written == listWritten && !Names(listed, saved.name))
                Broken(Rule::Held, "the exit answered true and the list the copy wrote last " + Shown(listed) +
                                       " does not name " + Shown(saved.name) + ", whose record this copy saved");
        }
    }

    bool ListFree()
    {
        const ModelFolder::File* list = mFolder.Find(ModelFolder::kListFile);
        return list == nullptr || (!list->held && !list->shared && !list->folder);
    }

    ModelFolder mFolder;
    Copy mCopies[ModelFolder::kCopies];
    int mActing = 0;  // the copy whose call runs, or ran last
    std::int32_t mVersion = 0;
    // Of the last call: it found a player file changed under a won record;
    // it read the list file.
    bool mMetChange = false;
    bool mListReadInCall = false;
    // The last menu's read box was answered Retry.
    bool mRetried = false;
    // The player the next start goes on with, and the folder's clock when a
    // copy of the game last wrote the list.
    std::string mLastWriter;
    std::uint64_t mListWrittenAt = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Sequence sequence;
    sequence.Run(data, size);
    return 0;
}
