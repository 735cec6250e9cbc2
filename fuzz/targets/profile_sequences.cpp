// The profile manager driven through sequences of the game's calls and of
// what other programs do to its folder (ProfileSequence.h: three bytes a
// step). The events before the first call make the folder the game finds at
// its start; RESTART is the next start of the game, a new manager on the same
// folder. The folder is a ModelFolder, which plays Windows' names and checks
// every read, write and delete: no path outside the folder (outside), no
// file opened under a device's name (device), one wait per call (wait), no
// file read twice in a call under any spelling (read-twice), no file deleted
// but the one the player deleted or one the call made itself (deleted), no
// list written before it was read in the run (unread-list), no player file
// written that is no record, nor a blank or older record over an intact one
// or over the newer one this run saved there (record).
//
// After each step:
// - current-stays: the current player changes only by the player's own calls
//   (adding, choosing, deleting, taking off), on a LoadList while no LoadList
//   read every file it needed and no other call came (the start and its
//   Retry), on any call with nobody current, or when a blank stand-in's file
//   is gone;
// - delete-listed: a DELETE that answered false left the name listed only
//   when the player's file is not there whole and readable, or a file it
//   needed could not be read;
// - current-first: the current player is the first listed;
// - held: the current player's record never goes back from what they won in
//   this run (but after their DELETE);
// - told: a save that fails or is refused is told (IsSaveFailing,
//   SaveProblem), and so is every write that failed;
// - saved: a save that answered true left the record, or the list, on the
//   disk;
// - one-file: no two listed names that are player names name one file.
//
// At each list the game writes, with the current player as it wrote:
// - kept: every name written was kept by the start's reading of a list file
//   read or written in this run (StartReading.h: a fresh start of the game on
//   the folder as it was then), or has a player file (one that loads or
//   cannot be read), or is the current player;
// - taken-off: every name of the list file as the game last read or wrote
//   it, and of the file it writes over, is written (under any spelling of its
//   file), unless the player deleted it or it was taken off as a missing
//   player (REMOVE), its file was missing or damaged then or since, or it is
//   no player's name;
// - count: at most 64 names are written, and those but the current player
//   number at most six, or as many as the starts' readings of the list files
//   read in this run kept together.
//
// At each exit (SaveUnsaved) that answered true:
// - held: every record the run saved is in its player's file and, with the
//   list file as the game last wrote it, that player is listed there; unless
//   another program changed that file or the list since the game last wrote
//   the list (the game has not looked since), or holds the file or put a
//   folder in its place (named to the player at each reading).
//
// At each start:
// - restart: with the list file as the game last wrote it (no other program
//   changed it since), the current player is the one who was current as it
//   was written (where the list written left that player off, the first
//   name written: a new player added but not yet chosen); when that
//   player's file does not load now, the player is told (PassedOver);
// - stand-in: with the list file held or a folder, the current player is the
//   one whose player file (of a player's name, listed) was written last, when
//   that file loads.
//
// PROFILE_SEQUENCE_RULES picks the rules checked (SequenceRules.h);
// PROFILE_SEQUENCE_TRACE=1 prints each step, the files it touched, and the
// list, the current player and the folder after it.
#include "fuzz/ModelFolder.h"
#include "fuzz/ProfileSequence.h"
#include "fuzz/SequenceRules.h"
#include "fuzz/StartReading.h"
#include "game/shell/players/ProfileManager.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <cstdio>
#include <cstdlib>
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

class Sequence
{
public:
    Sequence()
    {
        mFolder.currentPlayer = [this] { return mManager ? mManager->CurrentPlayer() : std::string(); };
    }

    void Run(const std::uint8_t* data, std::size_t size)
    {
        // The files there before the game starts, then the game's start.
        std::size_t at = 0;
        for (; at + 3 <= size && data[at] % OP_COUNT >= HOLD; at += 3)
            Event(data[at] % OP_COUNT, data[at + 1], data[at + 2]);
        Start();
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

    // One start's reading of a list file the game read or wrote in this run.
    struct Reading
    {
        bool read;  // read, not written
        Fuzz::StartReading start;
    };

    // A start of the game: a new manager, and the main menu coming up.
    void Start()
    {
        const std::optional<Expected> expected = ExpectedAtStart();
        // The player the game last wrote the list with, when their file is
        // gone now: the start tells the player it cannot go on with them.
        const ModelFolder::File* list = mFolder.Find(ModelFolder::kListFile);
        const PlayerFile last = mFolder.Player(mLastWriter);
        std::optional<std::string> passedOver;
        if (list != nullptr && !list->held && !list->folder && mListWrittenAt != 0 && list->written == mListWrittenAt &&
            IsPlayer(mLastWriter) && (last == PlayerFile::Missing || last == PlayerFile::Damaged))
            passedOver = mLastWriter;
        mManager.reset(new ProfileManager(ModelFolder::kFolder, mFolder));
        mFolder.Restart();
        mReadings.clear();
        mWon.clear();
        mWentOn = false;
        mChoosing = true;
        Step(LOAD_LIST, 0, 0);
        const std::string now = mManager->CurrentPlayer();
        if (expected && !ModelFolder::SameFile(now, expected->player))
            Broken(expected->rule, "the start goes on with " + Shown(now) + ", not " + Shown(expected->player) + " (" +
                                       expected->why + ")");
        if (passedOver && !ModelFolder::SameFile(now, *passedOver) && mManager->PassedOver().path.empty())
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
                if (leaf.size() < 3 || ModelFolder::Key(leaf.substr(leaf.size() - 3)) != ".PF")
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
        Trace("step", op, a, b);
        if (op % OP_COUNT >= HOLD) {
            Event(op % OP_COUNT, a, b);
            Trace("after", op, a, b);
            return;
        }
        const std::string before = mManager->CurrentPlayer();
        const bool standIn = mManager->IsCurrentUnread();
        const bool choosing = mChoosing;
        bool chosen = false;  // the player's own call may change who is current
        bool told = false;    // a failed write is told by the call's own answer
        const std::string name = Name(a);
        mFolder.BeginStep(ModelFolder::Step::Other);
        switch (op % OP_COUNT) {
        case LOAD_LIST:
            if (!Do([](ProfileManager& pm) { return pm.LoadList(); }, true)) {
                // The menu's first player; a LoadList is not the game going on.
                mFolder.BeginStep(ModelFolder::Step::Other);
                told = Add("Player");
                chosen = true;
                SaveCurrent();
                SaveList();
            }
            break;
        case ADD:
            if (mManager->GetUserCount() < ProfileManager::kMaxPlayers)
                told = Add(name);
            chosen = true;
            break;
        case CHOOSE:
            if (!Do([&](ProfileManager& pm) { return pm.SelectUser(name); }) && mManager->ReadProblems().empty())
                Remove(name);
            chosen = true;
            SaveList();
            break;
        case DELETE: {
            mFolder.BeginStep(ModelFolder::Step::Delete, name);
            const bool listed = Names(mManager->GetNames(), name) && name.size() <= 7;
            if (Do([&](ProfileManager& pm) { return pm.DeleteUser(name); })) {
                mWon.erase(ModelFolder::Key(name));
                Do([](ProfileManager& pm) { return pm.LoadFirstRecord(); });
            } else if (listed && Names(mManager->GetNames(), name) && mManager->ReadProblems().empty() &&
                       mFolder.Player(name) == PlayerFile::Loads)
                Broken(Rule::DeleteListed, "DELETE of the listed " + Shown(name) + " deleted nothing, its file there");
            chosen = true;
            break;
        }
        case WIN:
            if (!mManager->CurrentPlayer().empty() && !mManager->IsCurrentUnread()) {
                Garden::ProfileRecord record = mManager->GetRecord();
                record.money = ++mVersion;
                mManager->SetRecord(record);
                mWon[ModelFolder::Key(mManager->CurrentPlayer())] = record.money;
            }
            SaveCurrent();
            break;
        case SAVE_LIST:
            SaveList();
            break;
        case SAVE_UNSAVED:
            if (!Do([](ProfileManager& pm) { return pm.SaveUnsaved(); }))
                ExpectTold("SaveUnsaved");
            else
                CheckHeld();
            break;
        case REMOVE:
            Remove(name);
            chosen = true;
            break;
        case RESTART:
            Start();
            return;
        default:
            break;
        }
        Trace("after", op, a, b);
        const ProfileManager& after = *mManager;
        const std::string now = after.CurrentPlayer();
        // The start and its Retry may choose anyone; any reading or save may
        // make a player current when nobody is (the only player was deleted).
        const bool retry = (op % OP_COUNT == LOAD_LIST && choosing) || before.empty();
        if (!ModelFolder::SameFile(now, before) && !chosen && !retry && !standIn)
            Broken(Rule::CurrentStays, "the current player changed from " + Shown(before) + " to " + Shown(now) +
                                           " without the player's call");
        const auto won = mWon.find(ModelFolder::Key(now));
        if (!after.IsCurrentUnread() && won != mWon.end() && after.GetRecord().money < won->second)
            Broken(Rule::Held, Shown(now) + "'s record went back from " + std::to_string(won->second) + " to " +
                                   std::to_string(after.GetRecord().money));
        const std::vector<std::string>& names = after.GetNames();
        if (!now.empty() && !names.empty() && !ModelFolder::SameFile(names.front(), now))
            Broken(Rule::CurrentFirst, "the current player " + Shown(now) + " is not listed first: " + Shown(names));
        if (mFolder.failedWrites > 0 && !told && !after.IsSaveFailing())
            Broken(Rule::Told, "a write failed and nothing tells it");
        for (std::size_t i = 0; i < names.size(); ++i)
            for (std::size_t j = i + 1; j < names.size(); ++j)
                if (ModelFolder::SameFile(names[i], names[j]) && IsPlayer(names[i]) && IsPlayer(names[j]))
                    Broken(Rule::OneFile,
                           "two listed players, " + Shown(names[i]) + " and " + Shown(names[j]) + ", have one file");
    }

    // PROFILE_SEQUENCE_TRACE=1 prints each step, and the list, the current
    // player and the folder after it.
    void Trace(const char* when, std::uint8_t op, std::uint8_t a, std::uint8_t b)
    {
        if (!ModelFolder::Tracing())
            return;
        static const char* const ops[] = {"LoadList",    "Add",     "Choose",  "Delete", "Win",    "SaveList",
                                          "SaveUnsaved", "Remove",  "Restart", "Hold",   "Folder", "Erase",
                                          "Cut",         "Garbage", "Appear",  "List"};
        if (std::string(when) == "step") {
            std::fprintf(stderr, "%s name %s file %s b %d\n", ops[op % OP_COUNT], Shown(Name(a)).c_str(),
                         Shown(File(a)).c_str(), b);
            return;
        }
        std::string text = "   list:";
        if (mManager) {
            for (const std::string& n : mManager->GetNames())
                text += " " + Shown(n);
            text += " | current " + Shown(mManager->CurrentPlayer()) +
                    (mManager->IsCurrentUnread() ? " (stand-in)" : "") + " money " +
                    std::to_string(mManager->GetRecord().money);
        }
        text += " | folder:";
        for (const auto& entry : mFolder.Files().files) {
            const ModelFolder::File& file = entry.second;
            Garden::ProfileRecord record;
            const bool loads = record.Decode(file.Data().data(), file.Data().size());
            text += " " + Shown(file.name) + (file.held ? "(held)" : "") + (file.folder ? "(folder)" : "") +
                    (loads && entry.first != "PROFILE.DAT" ? "=" + std::to_string(record.money)
                                                           : "/" + std::to_string(file.Data().size())) +
                    "@" + std::to_string(file.written);
        }
        std::fprintf(stderr, "%s\n", text.c_str());
    }

    // One call of the manager: the folder starts the call's reads, and what
    // the call did to the list is checked when it returns. Any call but a
    // LoadList is the game going on.
    template <typename Call>
    auto Do(Call call, bool load = false) -> decltype(call(std::declval<ProfileManager&>()))
    {
        mFolder.Operation();
        mWentOn = mWentOn || !load;
        // A name of the list file whose player file is missing or damaged as
        // the call begins may be dropped by it.
        for (const std::string& name : mFileNames) {
            const PlayerFile file = mFolder.Player(name);
            if (file == PlayerFile::Missing || file == PlayerFile::Damaged)
                mMayGo.insert(ModelFolder::Key(name));
        }
        const auto result = call(*mManager);
        for (const ModelFolder::ListEvent& event : mFolder.TakeListEvents())
            Follow(event);
        // The start's choice is over once a LoadList read every file it
        // needed, or another call came.
        mChoosing = mChoosing && load && !mManager->ReadProblems().empty();
        return result;
    }

    // What the game did to the list file, in order.
    void Follow(const ModelFolder::ListEvent& event)
    {
        switch (event.kind) {
        case ModelFolder::ListEvent::Deleted:
            mMayGo.insert(ModelFolder::Key(event.names.front()));
            return;
        case ModelFolder::ListEvent::Written:
            CheckWritten(event);
            NoteWriter(event);
            break;
        case ModelFolder::ListEvent::Read:
            break;
        }
        mFileNames = event.names;
        const auto list = event.folder->files.find(ModelFolder::Key(ModelFolder::kListFile));
        mListSeenAt = list != event.folder->files.end() ? list->second.written : 0;
        mMayGo.clear();
        for (const std::string& name : mFileNames) {
            const PlayerFile file = ModelFolder::PlayerIn(*event.folder, name);
            if (file == PlayerFile::Missing || file == PlayerFile::Damaged)
                mMayGo.insert(ModelFolder::Key(name));
        }
        mReadings.push_back(
            {event.kind == ModelFolder::ListEvent::Read, Fuzz::StartReading(event.folder, event.records)});
    }

    void CheckWritten(const ModelFolder::ListEvent& written)
    {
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
        std::vector<std::string> before = mFileNames;
        before.insert(before.end(), written.replaced.begin(), written.replaced.end());
        for (const std::string& name : before) {
            if (Names(names, name) || mMayGo.count(ModelFolder::Key(name)) != 0 || !IsPlayer(name))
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
        for (Reading& reading : mReadings)
            if (reading.read)
                for (const std::string& name : reading.start.Names())
                    if (!Names(kept, name))
                        kept.push_back(name);
        const std::size_t room = std::max(std::size_t(ProfileManager::kMaxPlayers), kept.size());
        if (others > room)
            Broken(Rule::Count, list + ": " + std::to_string(others) + " names besides the current player " +
                                    Shown(current) +
                                    ", where the starts' readings of the lists read in this run "
                                    "kept " +
                                    std::to_string(room));
    }

    // The player the next start goes on with when nothing changes the list.
    void NoteWriter(const ModelFolder::ListEvent& written)
    {
        const std::vector<std::string>& names = written.names;
        const std::string& current = written.current;
        const bool leftOff = !current.empty() && !Names(names, current);
        const bool first = !names.empty() && ModelFolder::SameFile(names.front(), current);
        mLastWriter = leftOff || first ? current : names.empty() ? std::string() : names.front();
        mListWrittenAt = written.folder->files.at(ModelFolder::Key(ModelFolder::kListFile)).written;
    }

    bool KeptByAStart(const std::string& name)
    {
        for (Reading& reading : mReadings)
            if (Names(reading.start.Names(), name))
                return true;
        return false;
    }

    // The user manager's NEW: the new player is chosen at once. True when a
    // failed write was told by the answer.
    bool Add(const std::string& name)
    {
        const ProfileManager::AddResult added = Do([&](ProfileManager& pm) { return pm.AddUser(name); });
        if (added == ProfileManager::AddResult::Added)
            Do([&](ProfileManager& pm) { return pm.SelectUser(name); });
        return added == ProfileManager::AddResult::NotWritten;
    }

    // A player taken off as missing.
    void Remove(const std::string& name)
    {
        if (Do([&](ProfileManager& pm) { return pm.RemoveUser(name); })) {
            mMayGo.insert(ModelFolder::Key(name));
            mFolder.Forget(name);
        }
    }

    void SaveCurrent()
    {
        if (!Do([](ProfileManager& pm) { return pm.SaveCurrent(); })) {
            ExpectTold("SaveCurrent");
            return;
        }
        // Written: the current player's file holds the record.
        const ProfileManager& pm = *mManager;
        const ModelFolder::File* file = mFolder.Find(pm.CurrentPlayer() + ".pf");
        const Garden::ProfileRecord::Bytes record = pm.GetRecord().Encode();
        if (file == nullptr || file->Data() != Bytes(record.begin(), record.end()))
            Broken(Rule::Saved,
                   "SaveCurrent answered true and " + Shown(pm.CurrentPlayer()) + ".pf does not hold the record");
    }

    void SaveList()
    {
        if (!Do([](ProfileManager& pm) { return pm.SaveList(); })) {
            ExpectTold("SaveList");
            return;
        }
        // The file lacks nothing of the list: every name in memory is on it
        // and, once the game went on, the current player first. Missing
        // players dropped from it may stay there until the list changes. A
        // list never read in this run, or changed by another program since
        // the game read or wrote it, is left as it is.
        const ModelFolder::File* file = mFolder.Find(ModelFolder::kListFile);
        if (mFolder.ListUnread() || (file != nullptr ? file->written : 0) != mListSeenAt)
            return;
        const std::vector<std::string>& names = mManager->GetNames();
        const std::string current = mManager->CurrentPlayer();
        const std::vector<std::string> onFile = file != nullptr ? mFileNames : std::vector<std::string>();
        for (const std::string& name : names)
            if (!Names(onFile, name))
                Broken(Rule::Saved, "SaveList answered true and profile.dat " + Shown(onFile) + " lacks " +
                                        Shown(name) + " of the list " + Shown(names));
        if (mWentOn && !current.empty() && (onFile.empty() || !ModelFolder::SameFile(onFile.front(), current)))
            Broken(Rule::Saved, "SaveList answered true and profile.dat " + Shown(onFile) +
                                    " does not name the current player " + Shown(current) + " first");
    }

    void ExpectTold(const char* call)
    {
        if (!mManager->IsSaveFailing() || mManager->SaveProblem().path.empty())
            Broken(Rule::Told, std::string(call) + " answered false and nothing tells why");
    }

    void Event(int op, std::uint8_t a, std::uint8_t b)
    {
        const std::string file = File(a);
        const bool list = file == ModelFolder::kListFile;
        ModelFolder::File* there = mFolder.Find(file);
        const bool free = there == nullptr || (!there->held && !there->folder);
        // What another program did is after everything the game wrote so far.
        Touch(file);
        if ((op == ERASE && b % 4 >= 1) || op == LIST)
            Touch(ModelFolder::kListFile);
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
            // Only for a player the game does not list: a file of a listed
            // player written by another program is two writers of one file.
            const std::string name = file.substr(0, file.size() - 3);
            const bool listed = mManager && Names(mManager->GetNames(), name);
            if (there == nullptr && !list && !listed)
                mFolder.Put(file, Record(name, ++mVersion));
            break;
        }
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

    void Touch(const std::string& leaf) { mTouched[ModelFolder::Key(leaf)] = mFolder.Files().clock; }
    // Whether another program changed leaf since the folder's clock stood at
    // written (or at the same moment).
    bool TouchedSince(const std::string& leaf, std::uint64_t written) const
    {
        const auto touched = mTouched.find(ModelFolder::Key(leaf));
        return touched != mTouched.end() && touched->second >= written;
    }

    // The exit answered true: every record the run saved is its player's
    // file's and, with the list as the game last wrote it, listed there.
    void CheckHeld()
    {
        if (mListWrittenAt == 0 || TouchedSince(ModelFolder::kListFile, mListWrittenAt))
            return;
        const ModelFolder::File* list = mFolder.Find(ModelFolder::kListFile);
        const std::vector<std::string> listed =
            list != nullptr ? ModelFolder::ListNames(list->Data()) : std::vector<std::string>();
        for (const auto& entry : mFolder.SavedRecords()) {
            const ModelFolder::Saved& saved = entry.second;
            const std::string leaf = saved.name + ".pf";
            if (TouchedSince(leaf, mListWrittenAt))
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
                                       " does not hold the record this run saved there last");
            if (list != nullptr && list->written == mListWrittenAt && !Names(listed, saved.name))
                Broken(Rule::Held, "the exit answered true and the list the game wrote last " + Shown(listed) +
                                       " does not name " + Shown(saved.name) + ", whose record this run saved");
        }
    }

    bool ListFree()
    {
        const ModelFolder::File* list = mFolder.Find(ModelFolder::kListFile);
        return list == nullptr || (!list->held && !list->folder);
    }

    ModelFolder mFolder;
    std::unique_ptr<ProfileManager> mManager;
    std::int32_t mVersion = 0;
    bool mWentOn = false;    // a call other than LoadList came since the start
    bool mChoosing = false;  // no LoadList read every file it needed yet, and no other call came
    // The money each player last won in this run, by Key: their record never goes back in it.
    std::map<std::string, std::int32_t> mWon;
    // The folder's clock when another program last changed each file, by Key.
    std::map<std::string, std::uint64_t> mTouched;

    // The start's readings of the list files the game read or wrote in this run.
    std::vector<Reading> mReadings;
    // The list file's names as the game last read or wrote it, and (by Key)
    // those the game may leave out of the next list it writes.
    std::vector<std::string> mFileNames;
    std::set<std::string> mMayGo;
    // The player the next start goes on with, and the folder's clock when the
    // game last wrote the list.
    std::string mLastWriter;
    std::uint64_t mListWrittenAt = 0;
    // The list file's clock when the game last read or wrote it (0: missing).
    std::uint64_t mListSeenAt = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Sequence sequence;
    sequence.Run(data, size);
    return 0;
}
