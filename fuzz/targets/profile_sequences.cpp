// The profile manager driven through sequences of the game's calls and of
// what other programs do to its folder (ProfileSequence.h: three bytes a
// step). The events before the first call make the folder the game finds at
// its start. The folder
// is a ModelFolder, which checks every read, write and delete; after each
// call the manager's own promises are checked:
// - the current player changes only by the player's own calls (adding,
//   choosing, deleting, taking off), on a LoadList before the game went on
//   (the player's Retry) or with nobody current, or when a blank stand-in's
//   file is gone;
// - the current player is the first listed;
// - a save that fails or is refused is told (IsSaveFailing, SaveProblem), and
//   so is every write that failed;
// - a save that worked left the record, or the list, on the disk.
#include "fuzz/ModelFolder.h"
#include "fuzz/ProfileSequence.h"
#include "game/shell/players/ProfileManager.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Fuzz::Broken;
using Garden::ProfileManager;
using Bytes = Fuzz::ModelFolder::Bytes;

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

class Sequence
{
public:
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
    // A start of the game: a new manager, and the main menu coming up.
    void Start()
    {
        mManager.reset(new ProfileManager(Fuzz::ModelFolder::kFolder, mFolder));
        mFolder.Restart();
        mWentOn = false;
        Step(LOAD_LIST, 0, 0);
    }

    void Step(std::uint8_t op, std::uint8_t a, std::uint8_t b)
    {
        Trace("step", op, a, b);
        if (op % OP_COUNT >= HOLD) {
            Event(op % OP_COUNT, a, b);
            return;
        }
        ProfileManager& pm = *mManager;
        const std::string before = pm.CurrentPlayer();
        const bool standIn = pm.IsCurrentUnread();
        const bool wentOn = mWentOn;
        bool chosen = false;  // the player's own call may change who is current
        bool told = false;    // a failed write is told by the call's own answer
        const std::string name = Name(a);
        mFolder.BeginStep(Fuzz::ModelFolder::Step::Other);
        switch (op % OP_COUNT) {
        case LOAD_LIST:
            if (!Call(pm, true).LoadList()) {
                // The menu's first player; a LoadList is not the game going on.
                mFolder.BeginStep(Fuzz::ModelFolder::Step::Other);
                told = Add("Player");
                chosen = true;
                SaveCurrent();
                SaveList();
            }
            break;
        case ADD:
            if (pm.GetUserCount() < ProfileManager::kMaxPlayers)
                told = Add(name);
            chosen = true;
            break;
        case CHOOSE:
            if (!Call(pm).SelectUser(name) && pm.ReadProblems().empty())
                Call(pm).RemoveUser(name);
            chosen = true;
            SaveList();
            break;
        case DELETE:
            mFolder.BeginStep(Fuzz::ModelFolder::Step::Delete, name);
            if (Call(pm).DeleteUser(name))
                Call(pm).LoadFirstRecord();
            chosen = true;
            break;
        case WIN:
            if (!pm.CurrentPlayer().empty() && !pm.IsCurrentUnread()) {
                Garden::ProfileRecord record = pm.GetRecord();
                record.money = ++mVersion;
                pm.SetRecord(record);
            }
            SaveCurrent();
            break;
        case SAVE_LIST:
            SaveList();
            break;
        case SAVE_UNSAVED:
            if (!Call(pm).SaveUnsaved())
                ExpectTold("SaveUnsaved");
            break;
        case REMOVE:
            Call(pm).RemoveUser(name);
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
        // A load may choose anyone before the game went on, or when nobody is
        // current (the only player was deleted).
        const bool retry = op % OP_COUNT == LOAD_LIST && (!wentOn || before.empty());
        if (now != before && !chosen && !retry && !standIn)
            Broken("the current player changed from " + before + " to " + now + " without the player's call");
        if (!now.empty() && !after.GetNames().empty() && after.GetNames().front() != now)
            Broken("the current player " + now + " is not listed first");
        if (mFolder.failedWrites > 0 && !told && !after.IsSaveFailing())
            Broken("a write failed and nothing tells it");
    }

    // PROFILE_SEQUENCE_TRACE=1 prints each step, and the list, the current
    // player and the folder after it.
    void Trace(const char* when, std::uint8_t op, std::uint8_t a, std::uint8_t b)
    {
        static const bool trace = std::getenv("PROFILE_SEQUENCE_TRACE") != nullptr;
        if (!trace)
            return;
        static const char* const ops[] = {"LoadList",    "Add",     "Choose",  "Delete", "Win",    "SaveList",
                                          "SaveUnsaved", "Remove",  "Restart", "Hold",   "Folder", "Erase",
                                          "Cut",         "Garbage", "Appear",  "List"};
        if (std::string(when) == "step") {
            std::fprintf(stderr, "%s name %s file %s b %d\n", ops[op % OP_COUNT], Name(a).c_str(), File(a).c_str(), b);
            return;
        }
        std::string text = "   list:";
        for (const std::string& n : mManager->GetNames())
            text += " " + n;
        text += " | current " + mManager->CurrentPlayer() + (mManager->IsCurrentUnread() ? " (stand-in)" : "") +
                " money " + std::to_string(mManager->GetRecord().money) + " | folder:";
        for (const auto& file : mFolder.files) {
            Garden::ProfileRecord record;
            const bool loads = record.Decode(file.second.bytes.data(), file.second.bytes.size());
            text += " " + mFolder.spelling[file.first] + (file.second.held ? "(held)" : "") +
                    (file.second.folder ? "(folder)" : "") +
                    (loads && file.first != "PROFILE.DAT" ? "=" + std::to_string(record.money)
                                                          : "/" + std::to_string(file.second.bytes.size()));
        }
        std::fprintf(stderr, "%s\n", text.c_str());
    }

    // The manager, for one call of it: the folder starts the call's reads.
    // Any call but a LoadList is the game going on.
    ProfileManager& Call(ProfileManager& pm, bool load = false)
    {
        mFolder.Operation();
        mWentOn = mWentOn || !load;
        return pm;
    }

    // The user manager's NEW: the new player is chosen at once. True when a
    // failed write was told by the answer.
    bool Add(const std::string& name)
    {
        const ProfileManager::AddResult added = Call(*mManager).AddUser(name);
        if (added == ProfileManager::AddResult::Added)
            Call(*mManager).SelectUser(name);
        return added == ProfileManager::AddResult::NotWritten;
    }

    void SaveCurrent()
    {
        ProfileManager& pm = *mManager;
        if (!Call(pm).SaveCurrent()) {
            ExpectTold("SaveCurrent");
            return;
        }
        // Written: the current player's file holds the record.
        const Fuzz::ModelFolder::Entry* file = mFolder.Find(pm.CurrentPlayer() + ".pf");
        const Garden::ProfileRecord::Bytes record = pm.GetRecord().Encode();
        if (file == nullptr || file->bytes != Bytes(record.begin(), record.end()))
            Broken("SaveCurrent answered true and " + pm.CurrentPlayer() + ".pf does not hold the record");
    }

    void SaveList()
    {
        ProfileManager& pm = *mManager;
        if (!Call(pm).SaveList()) {
            ExpectTold("SaveList");
            return;
        }
        const Fuzz::ModelFolder::Entry* file = mFolder.Find("profile.dat");
        // What the call wrote is the list; a list with nothing new for the
        // file (or one never read in this run) is not written at all.
        if (mFolder.listWrites > 0 && (file == nullptr || file->bytes != ProfileManager::EncodeList(pm.GetNames())))
            Broken("SaveList answered true and profile.dat does not hold the list");
    }

    void ExpectTold(const char* call)
    {
        if (!mManager->IsSaveFailing() || mManager->SaveProblem().path.empty())
            Broken(std::string(call) + " answered false and nothing tells why");
    }

    void Event(int op, std::uint8_t a, std::uint8_t b)
    {
        const std::string file = File(a);
        Fuzz::ModelFolder::Entry* entry = mFolder.Find(file);
        switch (op) {
        case HOLD:
            if (entry != nullptr)
                entry->held = !entry->held;
            break;
        case FOLDER:
            if (entry == nullptr) {
                mFolder.Put(file, Bytes());
                mFolder.Find(file)->folder = true;
            } else if (entry->folder && !entry->held) {
                mFolder.Remove(file);
            }
            break;
        case ERASE:
            if (entry != nullptr && !entry->held && !entry->folder)
                mFolder.Remove(file);
            break;
        case CUT:
            if (entry != nullptr && !entry->held && !entry->folder)
                entry->bytes.resize(std::min<std::size_t>(entry->bytes.size(), b % 48));
            break;
        case GARBAGE:
            if (entry == nullptr || (!entry->held && !entry->folder)) {
                // A list of up to 1 MiB; a player's file shorter than a record.
                const bool list = file == "profile.dat";
                const std::size_t size = list ? (b & 1 ? std::size_t(b) << 12 : b) : b % 36;
                mFolder.Put(file, Garbage(size, a * 256u + b));
            }
            break;
        case APPEAR: {
            // Only for a player the game does not list: a file of a listed
            // player written by another program is two writers of one file.
            const std::string name = file.substr(0, file.size() - 3);
            bool listed = false;
            for (const std::string& n : mManager ? mManager->GetNames() : std::vector<std::string>())
                listed = listed || Garden::SameNameIgnoringCase(n, name);
            if (entry == nullptr && file != "profile.dat" && !listed)
                mFolder.Put(file, Record(name, ++mVersion));
            break;
        }
        case LIST:
            if (entry == nullptr || (!entry->held && !entry->folder)) {
                std::vector<std::string> names;
                for (int i = 0; i < 8; ++i)
                    if (b & (1 << i))
                        names.push_back(Name(std::uint8_t(a + i)));
                mFolder.Put("profile.dat", ProfileManager::EncodeList(names));
            }
            break;
        default:
            break;
        }
    }

    Fuzz::ModelFolder mFolder;
    std::unique_ptr<ProfileManager> mManager;
    std::int32_t mVersion = 0;
    bool mWentOn = false;  // a call other than LoadList came since the start
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Sequence sequence;
    sequence.Run(data, size);
    return 0;
}
