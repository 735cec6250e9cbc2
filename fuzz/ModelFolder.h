#pragma once
// A player folder in memory for the profile manager's sequence fuzzer. It
// plays what the disk does under Windows: names that differ only in the case
// of a-z are one file, a name that can be no file name (a control character,
// ? * : < > | ") is missing to readers and refused to writers, a file another
// program holds refuses every read, write and delete after the operation's
// pauses are spent, and a folder where a file should be is no file. Every
// access is checked against the rules the manager promises; a broken rule
// aborts with the rule's words, so that libFuzzer keeps the input.
#include "game/play/ProfileRecord.h"
#include "game/shell/players/PlayerFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Fuzz {

// Stops the run: the input broke a rule.
[[noreturn]] inline void Broken(const std::string& rule)
{
    std::fprintf(stderr, "broken rule: %s\n", rule.c_str());
    std::abort();
}

class ModelFolder : public Garden::PlayerFolder
{
public:
    using Bytes = std::vector<std::uint8_t>;

    struct Entry
    {
        Bytes bytes;
        bool held = false;    // another program holds it without sharing
        bool folder = false;  // a folder stands where the file should be
    };

    static constexpr const char* kFolder = "data\\";
    static constexpr int kMaxPlayers = 6;

    // ---- The folder, as the events of the fuzzer change it ----
    static std::string Key(const std::string& leaf)
    {
        std::string key = leaf;
        for (char& c : key)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        return key;
    }
    Entry* Find(const std::string& leaf)
    {
        const auto it = files.find(Key(leaf));
        return it == files.end() ? nullptr : &it->second;
    }
    std::map<std::string, Entry> files;  // by Key
    std::map<std::string, std::string> spelling;

    void Put(const std::string& leaf, const Bytes& bytes)
    {
        Entry& entry = files[Key(leaf)];
        entry.bytes = bytes;
        entry.folder = false;
        spelling[Key(leaf)] = leaf;
    }
    void Remove(const std::string& leaf)
    {
        files.erase(Key(leaf));
        spelling.erase(Key(leaf));
    }

    // ---- What the fuzzer tells of the step under way ----
    enum class Step {
        Other,
        Delete,  // a DeleteUser of deleting
    };
    void BeginStep(Step step, const std::string& deleting = std::string())
    {
        mStep = step;
        mDeleting = deleting;
        failedWrites = 0;
        listWrites = 0;
        Operation();
    }
    // A call of the manager's begins: its own reads and wait.
    void Operation()
    {
        mReads.clear();
        mWait = nullptr;
    }
    // A new run of the game: nothing of the list read yet.
    void Restart()
    {
        mListRead = false;
        mListNames = 0;
    }
    // No read of the list file in this run found it there and readable, or gone.
    bool ListUnread() const { return !mListRead; }
    int failedWrites = 0;  // in this step
    int listWrites = 0;    // the list written in this step

    // ---- PlayerFolder ----
    Kite::FileReadResult Read(const std::string& path, std::size_t cap, Kite::HeldFileWait& wait) override
    {
        const std::string leaf = Leaf(path, wait);
        if (!mReads.insert(Key(leaf)).second)
            Broken("a file is read twice in one operation: " + leaf);
        Kite::FileReadResult result;
        Entry* entry = NameIsFileName(leaf) ? Find(leaf) : nullptr;
        if (entry == nullptr) {
            result.status = Kite::FileReadStatus::Missing;
        } else if ((result.systemError = Obstacle(entry, wait)) != 0) {
            result.status = result.systemError == EBUSY ? Kite::FileReadStatus::Held : Kite::FileReadStatus::Failed;
        } else {
            result.status = Kite::FileReadStatus::Read;
            result.truncated = entry->bytes.size() > cap;
            result.bytes.assign(entry->bytes.begin(), entry->bytes.begin() + std::min(cap, entry->bytes.size()));
        }
        if (Key(leaf) == Key("profile.dat")) {
            if (!result.IsUnreadable())
                mListRead = true;
            if (result.IsRead())
                mListNames = std::max(mListNames, ListNames(entry->bytes));
        }
        if (std::getenv("PROFILE_SEQUENCE_TRACE") != nullptr)
            std::fprintf(stderr, "      read %s: %d\n", leaf.c_str(), int(result.status));
        return result;
    }

    Kite::FileWriteResult Write(const std::string& path, const Bytes& bytes, Kite::HeldFileWait& wait) override
    {
        const std::string leaf = Leaf(path, wait);
        Kite::FileWriteResult result;
        Entry* entry = Find(leaf);
        result.systemError = NameIsFileName(leaf) ? Obstacle(entry, wait) : ENAMETOOLONG;
        if (result.systemError == EBUSY)
            result.status = Kite::FileWriteStatus::Held;
        const bool refused = result.systemError != 0;
        if (std::getenv("PROFILE_SEQUENCE_TRACE") != nullptr)
            std::fprintf(stderr, "      write %s: %s\n", leaf.c_str(), refused ? "refused" : "done");
        if (refused) {
            ++failedWrites;
            return result;
        }
        if (Key(leaf) == Key("profile.dat")) {
            CheckListWrite(bytes);
            ++listWrites;
        } else {
            CheckRecordWrite(leaf, entry, bytes);
        }
        Put(entry != nullptr ? spelling[Key(leaf)] : leaf, bytes);
        result.status = Kite::FileWriteStatus::Done;
        return result;
    }

    Kite::FileWriteResult Delete(const std::string& path, Kite::HeldFileWait& wait) override
    {
        const std::string leaf = Leaf(path, wait);
        if (mStep != Step::Delete || Key(leaf) != Key(mDeleting + ".pf"))
            Broken("a file is deleted that the player did not delete: " + leaf);
        Kite::FileWriteResult result;
        Entry* entry = NameIsFileName(leaf) ? Find(leaf) : nullptr;
        if (entry == nullptr) {
            result.status = Kite::FileWriteStatus::Missing;
        } else if ((result.systemError = Obstacle(entry, wait)) != 0) {
            result.status = result.systemError == EBUSY ? Kite::FileWriteStatus::Held : Kite::FileWriteStatus::Failed;
        } else {
            Remove(leaf);
            result.status = Kite::FileWriteStatus::Done;
        }
        return result;
    }

    std::vector<Garden::PlayerFolder::Entry> List(const std::string& folder) override
    {
        if (folder != kFolder)
            Broken("a folder listed that is not the player folder: " + folder);
        std::vector<Garden::PlayerFolder::Entry> entries;
        for (const auto& file : files)
            entries.push_back({spelling[file.first], 0});
        return entries;
    }

    // The names of a list file's bytes, as the file format has them: the
    // non-empty ones of its first min(count, 64) whole fields.
    static std::size_t ListNames(const Bytes& bytes)
    {
        if (bytes.size() < 4)
            return 0;
        const std::int32_t count = std::int32_t(std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                                                std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24);
        std::size_t names = 0;
        for (std::int32_t i = 0; i < count && i < 64 && 4 + 7 * std::size_t(i + 1) <= bytes.size(); ++i)
            names += bytes[4 + 7 * std::size_t(i)] != 0 ? 1 : 0;
        return names;
    }

private:
    // The leaf of a path in the player folder. Any other path, a device's
    // name, or another wait than the operation's, breaks a rule.
    std::string Leaf(const std::string& path, Kite::HeldFileWait& wait)
    {
        if (mWait != nullptr && mWait != &wait)
            Broken("an operation's files are given different waits: " + path);
        mWait = &wait;
        const std::string folder = kFolder;
        if (path.compare(0, folder.size(), folder) != 0)
            Broken("a path outside the player folder: " + path);
        const std::string leaf = path.substr(folder.size());
        if (leaf.find('\\') != std::string::npos || leaf.find('/') != std::string::npos)
            Broken("a path that leads out of the player folder: " + path);
        const std::string stem = Key(leaf.substr(0, leaf.find('.')));
        for (const char* device : {"CON", "PRN", "AUX", "NUL", "COM1", "LPT1"})
            if (stem == device)
                Broken("a device's name used as a file: " + path);
        return leaf;
    }

    // What stands in the way of opening entry: EBUSY, once the operation's
    // pauses are spent, for a file another program holds, EISDIR for a
    // folder, else 0.
    static unsigned long Obstacle(const Entry* entry, Kite::HeldFileWait& wait)
    {
        if (entry != nullptr && entry->held) {
            while (wait.Take()) {
            }
            return EBUSY;
        }
        return entry != nullptr && entry->folder ? EISDIR : 0;
    }

    static bool NameIsFileName(const std::string& leaf)
    {
        for (const char c : leaf)
            if (static_cast<unsigned char>(c) < 0x20 || std::string("*?:<>|\"").find(c) != std::string::npos)
                return false;
        return true;
    }

    void CheckListWrite(const Bytes& bytes)
    {
        if (!mListRead)
            Broken("the list file is written before it was read in this run");
        const std::size_t names = ListNames(bytes);
        if (names > std::max(std::size_t(kMaxPlayers), mListNames) + 1)
            Broken("a list of " + std::to_string(names) +
                   " names written where no list read in this run held as "
                   "many (at most " +
                   std::to_string(mListNames) + ")");
    }

    // No intact player file is written over by a blank record or by an older
    // one: the fuzzer's records only ever gain money.
    void CheckRecordWrite(const std::string& leaf, const Entry* entry, const Bytes& bytes)
    {
        Garden::ProfileRecord now, written;
        if (!written.Decode(bytes.data(), bytes.size()))
            Broken("a player file written that is no record: " + leaf);
        if (entry == nullptr || !now.Decode(entry->bytes.data(), entry->bytes.size()))
            return;
        Garden::ProfileRecord blank;
        blank.SetName(written.GetName());
        const bool isBlank = written.Encode() == blank.Encode();
        blank.SetName(now.GetName());
        if (isBlank && now.Encode() != blank.Encode())
            Broken("a blank record written over the intact file " + leaf);
        if (written.money < now.money)
            Broken("an older record (" + std::to_string(written.money) + ") written over the intact file " + leaf +
                   " (" + std::to_string(now.money) + ")");
    }

    Step mStep = Step::Other;
    std::string mDeleting;
    std::set<std::string> mReads;
    Kite::HeldFileWait* mWait = nullptr;
    bool mListRead = false;
    std::size_t mListNames = 0;  // the most names a list read in this run held
};

}  // namespace Fuzz
