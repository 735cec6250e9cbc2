#pragma once
// A player folder in memory for the profile manager's sequence fuzzer. It
// plays what the disk does under Windows:
// - names are told apart without their case, as Windows folds it for the
//   game's code page (1252): a-z with A-Z, and beyond ASCII the letters that
//   have another case there (é with É, š with Š, ÿ with Ÿ, ...);
// - a device answers to its name in any folder and with any extension: the
//   part of the leaf before its first dot, without trailing spaces, in any
//   case ("AUX .pf", "nul.x.pf", "com1.pf"); opening one reaches the device
//   (a read of the serial port never returns), so it breaks a rule;
// - a name that can be no file name (a control character, ? * : < > | ")
//   is missing to readers and refused to writers;
// - a file another program holds refuses every read, write and delete after
//   the operation's pauses are spent, and a folder where a file should be is
//   no file;
// - the listing gives each name with the folder's clock at its last write
//   (larger is later), and only names of printable ASCII, as the game's disk
//   folder does.
// Every access is checked against the rules the manager promises of single
// accesses (SequenceRules.h); what the game does to the list file (reads,
// writes, a player's file deleted) is kept in order, with a copy of the
// folder, for the fuzzer's rules on the list.
#include "fuzz/SequenceRules.h"
#include "game/play/ProfileRecord.h"
#include "game/shell/players/PlayerFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace Fuzz {

class ModelFolder : public Garden::PlayerFolder
{
public:
    using Bytes = std::vector<std::uint8_t>;

    static constexpr const char* kFolder = "data\\";
    static constexpr const char* kListFile = "profile.dat";

    // A file, or a folder standing where a file should be.
    struct File
    {
        std::string name;  // as the system spells it
        std::shared_ptr<const Bytes> bytes = std::make_shared<const Bytes>();
        std::uint64_t written = 0;  // the folder's clock at its last write
        bool held = false;          // another program holds it without sharing
        bool folder = false;
        const Bytes& Data() const { return *bytes; }
    };
    // What the folder holds, by Key. A copy is cheap: the bytes are shared.
    struct Content
    {
        std::map<std::string, File> files;
        std::uint64_t clock = 0;  // counts the writes
    };

    // What a read of a player's file would find.
    enum class PlayerFile {
        Missing,  // no file, or a name that can be no file
        Loads,
        Damaged,
        Unreadable,  // held, or a folder
    };

    // The player records the game read or wrote in this run, by Key of the
    // player's name: the game holds them (and puts them back where their file
    // has gone or been damaged, or takes them while it cannot be read).
    struct Held
    {
        std::string name;
        Bytes record;
    };
    using Records = std::map<std::string, Held>;

    // What the game did that the rules on the list follow.
    struct ListEvent
    {
        enum Kind {
            Read,     // the list file read (or found missing)
            Written,  // the list file written
            Deleted,  // a player's file deleted by the player's DELETE
        };
        Kind kind = Read;
        std::vector<std::string> names;          // Read, Written: the list's names; Deleted: the player
        std::vector<std::string> replaced;       // Written: the names of the file written over
        std::string current;                     // Written: the manager's current player as it wrote
        std::shared_ptr<const Content> folder;   // Read: as read; Written: just after
        std::shared_ptr<const Records> records;  // Read, Written: those the game held then
    };

    ModelFolder() = default;
    // A folder that holds content, for a fresh start of the game on it; it
    // keeps no list events.
    explicit ModelFolder(const Content& content) : mContent(content), mKeepsEvents(false) {}

    // ---- Names as Windows takes them ----
    static char FoldByte(char c)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))
            return char(u - 0x20);
        switch (u) {
        case 0x9A:  // š
        case 0x9C:  // œ
        case 0x9E:  // ž
            return char(u - 0x10);
        case 0xFF:  // ÿ
            return char(0x9F);
        default:
            return c;
        }
    }
    static std::string Key(const std::string& leaf)
    {
        std::string key = leaf;
        for (char& c : key)
            c = FoldByte(c);
        return key;
    }
    static bool SameFile(const std::string& a, const std::string& b) { return Key(a) == Key(b); }
    // The devices: CON, PRN, AUX, NUL, COM0-9 and LPT0-9 (also with the
    // superscript digits ¹ ² ³), CONIN$ and CONOUT$.
    static bool IsDevice(const std::string& leaf)
    {
        std::string stem = Key(leaf.substr(0, leaf.find('.')));
        while (!stem.empty() && (stem.back() == ' ' || stem.back() == '.'))
            stem.pop_back();
        for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
            if (stem == device)
                return true;
        if (stem.size() != 4 || (stem.compare(0, 3, "COM") != 0 && stem.compare(0, 3, "LPT") != 0))
            return false;
        const unsigned char digit = static_cast<unsigned char>(stem[3]);
        return (digit >= '0' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
    }
    // A leaf that can name a file of the folder: a file name, no device.
    static bool IsFileName(const std::string& leaf)
    {
        if (leaf.empty() || IsDevice(leaf))
            return false;
        for (const char c : leaf)
            if (static_cast<unsigned char>(c) < 0x20 || std::string("*?:<>|\"\\/").find(c) != std::string::npos)
                return false;
        return true;
    }
    // The names of a list file's bytes, as the file format has them: the
    // non-empty ones of its first min(count, 64) whole fields.
    static std::vector<std::string> ListNames(const Bytes& bytes)
    {
        std::vector<std::string> names;
        if (bytes.size() < 4)
            return names;
        const std::int32_t count = std::int32_t(std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                                                std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24);
        for (std::int32_t i = 0; i < count && i < 64 && 4 + 7 * std::size_t(i + 1) <= bytes.size(); ++i) {
            const char* field = reinterpret_cast<const char*>(&bytes[4 + 7 * std::size_t(i)]);
            std::size_t length = 0;
            while (length < 7 && field[length] != 0)
                ++length;
            if (length > 0)
                names.emplace_back(field, length);
        }
        return names;
    }
    // What a read of name's player file would find in content.
    static PlayerFile PlayerIn(const Content& content, const std::string& name)
    {
        const std::string leaf = name + ".pf";
        const auto found = content.files.find(Key(leaf));
        if (!IsFileName(leaf) || found == content.files.end())
            return PlayerFile::Missing;
        const File& file = found->second;
        if (file.held || file.folder)
            return PlayerFile::Unreadable;
        Garden::ProfileRecord record;
        return record.Decode(file.Data().data(), file.Data().size()) ? PlayerFile::Loads : PlayerFile::Damaged;
    }

    // ---- The folder, as the events of the fuzzer change it ----
    const Content& Files() const { return mContent; }
    PlayerFile Player(const std::string& name) const { return PlayerIn(mContent, name); }
    File* Find(const std::string& leaf)
    {
        const auto it = mContent.files.find(Key(leaf));
        return it == mContent.files.end() ? nullptr : &it->second;
    }
    // Writes bytes to leaf, a file after it (a file there keeps its spelling).
    void Put(const std::string& leaf, const Bytes& bytes)
    {
        File& file = mContent.files[Key(leaf)];
        if (file.name.empty() || file.folder)
            file.name = leaf;
        file.bytes = std::make_shared<const Bytes>(bytes);
        file.folder = false;
        file.written = ++mContent.clock;
    }
    void PutFolder(const std::string& leaf)
    {
        Put(leaf, Bytes());
        Find(leaf)->folder = true;
    }
    void Cut(File& file, std::size_t size)
    {
        const Bytes& bytes = file.Data();
        file.bytes = std::make_shared<const Bytes>(bytes.begin(), bytes.begin() + std::min(size, bytes.size()));
        file.written = ++mContent.clock;
    }
    void Remove(const std::string& leaf) { mContent.files.erase(Key(leaf)); }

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
        Operation();
    }
    // A call of the manager's begins: its own reads and wait.
    void Operation()
    {
        mReads.clear();
        mMade.clear();
        mWait = nullptr;
    }
    // A new run of the game: nothing of the list read yet, no record held.
    void Restart()
    {
        mListRead = false;
        mRecords.clear();
        mSaved.clear();
    }
    // The game let go of name's record (a player taken off as missing).
    void Forget(const std::string& name)
    {
        mRecords.erase(Key(name));
        mSaved.erase(Key(name));
    }
    // The last record the game wrote to each player's file in this run where
    // it wrote one the file did not hold, by Key of the name, and the
    // folder's clock then; a file the game deleted is no longer the game's.
    struct Saved
    {
        std::string name;
        Bytes record;
        std::uint64_t written = 0;
    };
    const std::map<std::string, Saved>& SavedRecords() const { return mSaved; }
    // No read of the list file in this run found it there and readable, or gone.
    bool ListUnread() const { return !mListRead; }
    int failedWrites = 0;  // in this step
    // The manager's current player, asked as the list is written.
    std::function<std::string()> currentPlayer;
    // The list events since the last call, in order.
    std::vector<ListEvent> TakeListEvents()
    {
        std::vector<ListEvent> events;
        events.swap(mEvents);
        return events;
    }

    // ---- PlayerFolder ----
    Kite::FileReadResult Read(const std::string& path, std::size_t cap, Kite::HeldFileWait& wait) override
    {
        const std::string leaf = Leaf(path, wait);
        if (!mReads.insert(Key(leaf)).second)
            Broken(Rule::ReadTwice, "a file is read twice in one operation: " + Printable(leaf));
        Kite::FileReadResult result;
        File* file = IsFileName(leaf) ? Find(leaf) : nullptr;
        if (file == nullptr) {
            result.status = Kite::FileReadStatus::Missing;
        } else if ((result.systemError = Obstacle(file, wait)) != 0) {
            result.status = result.systemError == EBUSY ? Kite::FileReadStatus::Held : Kite::FileReadStatus::Failed;
        } else {
            const Bytes& bytes = file->Data();
            result.status = Kite::FileReadStatus::Read;
            result.truncated = bytes.size() > cap;
            result.bytes.assign(bytes.begin(), bytes.begin() + std::ptrdiff_t(std::min(cap, bytes.size())));
        }
        if (Key(leaf) == Key(kListFile) && !result.IsUnreadable()) {
            mListRead = true;
            Keep(ListEvent::Read, ListNames(result.bytes), std::string());
        }
        if (result.IsRead())
            Hold(leaf, result.bytes);
        if (TracingAccesses())
            std::fprintf(stderr, "      read %s: %d%s\n", Printable(leaf).c_str(), int(result.status),
                         Key(leaf) == Key(kListFile) && result.IsRead() ? ListShown(result.bytes).c_str() : "");
        return result;
    }

    Kite::FileWriteResult Write(const std::string& path, const Bytes& bytes, Kite::HeldFileWait& wait) override
    {
        const std::string leaf = Leaf(path, wait);
        Kite::FileWriteResult result;
        File* file = IsFileName(leaf) ? Find(leaf) : nullptr;
        result.systemError = IsFileName(leaf) ? Obstacle(file, wait) : ENAMETOOLONG;
        if (result.systemError == EBUSY)
            result.status = Kite::FileWriteStatus::Held;
        const bool refused = result.systemError != 0;
        if (TracingAccesses())
            std::fprintf(stderr, "      write %s: %s\n", Printable(leaf).c_str(), refused ? "refused" : "done");
        if (refused) {
            ++failedWrites;
            return result;
        }
        const bool list = Key(leaf) == Key(kListFile);
        if (list && !mListRead)
            Broken(Rule::UnreadList, "the list file is written before it was read in this run");
        const std::uint32_t count = bytes.size() < 4
                                        ? 0
                                        : std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                                              std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24;
        if (list && count > 64)
            Broken(Rule::Count, "a list of " + std::to_string(count) + " names written, more than its reader takes");
        if (!list)
            CheckRecordWrite(leaf, file, bytes);
        const std::vector<std::string> replaced =
            list && file != nullptr && !file->folder ? ListNames(file->Data()) : std::vector<std::string>();
        if (!list && file == nullptr)
            mMade.insert(Key(leaf));
        Put(leaf, bytes);
        // Progress: a record the file did not hold (a record written back
        // as it was read is none).
        const bool progress = file == nullptr || file->folder || file->Data() != bytes;
        if (!list && (progress || mSaved.count(Key(leaf.substr(0, leaf.size() - 3))) != 0)) {
            const std::string name = leaf.substr(0, leaf.size() - 3);
            mSaved[Key(name)] = {name, bytes, mContent.clock};
        }
        Hold(leaf, bytes);
        if (list) {
            Keep(ListEvent::Written, ListNames(bytes), currentPlayer ? currentPlayer() : std::string());
            if (mKeepsEvents)
                mEvents.back().replaced = replaced;
        }
        result.status = Kite::FileWriteStatus::Done;
        return result;
    }

    Kite::FileWriteResult Delete(const std::string& path, Kite::HeldFileWait& wait) override
    {
        const std::string leaf = Leaf(path, wait);
        // A call may take back a file it made itself (a new player refused).
        const bool made = mMade.count(Key(leaf)) != 0;
        if (!made && (mStep != Step::Delete || Key(leaf) != Key(mDeleting + ".pf")))
            Broken(Rule::Deleted, "a file is deleted that the player did not delete: " + Printable(leaf));
        Kite::FileWriteResult result;
        File* file = IsFileName(leaf) ? Find(leaf) : nullptr;
        if (file == nullptr) {
            result.status = Kite::FileWriteStatus::Missing;
        } else if ((result.systemError = Obstacle(file, wait)) != 0) {
            result.status = result.systemError == EBUSY ? Kite::FileWriteStatus::Held : Kite::FileWriteStatus::Failed;
        } else {
            Remove(leaf);
            const std::string name = leaf.substr(0, leaf.size() - 3);
            mRecords.erase(Key(name));
            mSaved.erase(Key(name));
            result.status = Kite::FileWriteStatus::Done;
            if (!made)
                Keep(ListEvent::Deleted, {mDeleting}, std::string());
        }
        return result;
    }

    // The folder interface lists names, or names with their write times:
    // this folder serves either.
    using Listing = decltype(std::declval<Garden::PlayerFolder&>().List(std::string()));
    Listing List(const std::string& folder) override
    {
        if (folder != kFolder)
            Broken(Rule::Outside, "a folder listed that is not the player folder: " + folder);
        Listing listing;
        for (const auto& entry : mContent.files) {
            const std::string& name = entry.second.name;
            if (std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
                listing.push_back(Listed<typename Listing::value_type>(name, entry.second.written));
        }
        return listing;
    }

    // A name as the trace and the rules' words show it: bytes outside
    // printable ASCII as \xHH.
    static std::string Printable(const std::string& text)
    {
        std::string out;
        for (const char c : text) {
            const unsigned char u = static_cast<unsigned char>(c);
            if (u >= 0x20 && u < 0x7F) {
                out += c;
            } else {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", u);
                out += hex;
            }
        }
        return out;
    }
    // A list's bytes as the trace shows them: the count, the bytes, the names.
    static std::string ListShown(const Bytes& bytes)
    {
        const std::vector<std::string> names = ListNames(bytes);
        const std::int32_t count = bytes.size() < 4
                                       ? -1
                                       : std::int32_t(std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                                                      std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24);
        std::string text = " (count " + std::to_string(count) + ", " + std::to_string(bytes.size()) + " bytes:";
        for (const std::string& name : names)
            text += " " + Printable(name);
        return text + ")";
    }
    static bool Tracing()
    {
        static const bool trace = std::getenv("PROFILE_SEQUENCE_TRACE") != nullptr;
        return trace;
    }
    // Tracing this folder's accesses: not those of a copy.
    bool TracingAccesses() const { return mKeepsEvents && Tracing(); }

private:
    template <typename Item>
    static Item Listed(const std::string& name, std::uint64_t written)
    {
        if constexpr (std::is_same_v<Item, std::string>) {
            (void)written;
            return name;
        } else {
            Item item;
            item.name = name;
            item.written = written;
            return item;
        }
    }

    void Keep(ListEvent::Kind kind, std::vector<std::string> names, std::string current)
    {
        if (!mKeepsEvents)
            return;
        ListEvent event;
        event.kind = kind;
        event.names = std::move(names);
        event.current = std::move(current);
        if (kind != ListEvent::Deleted) {
            event.folder = std::make_shared<const Content>(mContent);
            event.records = std::make_shared<const Records>(mRecords);
        }
        mEvents.push_back(std::move(event));
    }

    // A player file read or written whole: the game holds that record.
    void Hold(const std::string& leaf, const Bytes& bytes)
    {
        const std::string key = Key(leaf);
        if (key.size() <= 3 || key.compare(key.size() - 3, 3, ".PF") != 0)
            return;
        Garden::ProfileRecord record;
        if (record.Decode(bytes.data(), bytes.size())) {
            const std::string name = leaf.substr(0, leaf.size() - 3);
            mRecords[Key(name)] = {name, bytes};
        }
    }

    // The leaf of a path in the player folder. Any other path, a device's
    // name, or another wait than the operation's, breaks a rule.
    std::string Leaf(const std::string& path, Kite::HeldFileWait& wait)
    {
        if (mWait != nullptr && mWait != &wait)
            Broken(Rule::Wait, "an operation's files are given different waits: " + Printable(path));
        mWait = &wait;
        const std::string folder = kFolder;
        const bool inFolder = path.compare(0, folder.size(), folder) == 0;
        if (!inFolder)
            Broken(Rule::Outside, "a path outside the player folder: " + Printable(path));
        const std::string leaf = inFolder ? path.substr(folder.size()) : path;
        if (leaf.find('\\') != std::string::npos || leaf.find('/') != std::string::npos)
            Broken(Rule::Outside, "a path that leads out of the player folder: " + Printable(path));
        if (IsDevice(leaf))
            Broken(Rule::Device, "a device's name opened as a file: " + Printable(path));
        return leaf;
    }

    // What stands in the way of opening file: EBUSY, once the operation's
    // pauses are spent, for a file another program holds, EISDIR for a
    // folder, else 0.
    static unsigned long Obstacle(const File* file, Kite::HeldFileWait& wait)
    {
        if (file != nullptr && file->held) {
            wait.Spend();
            return EBUSY;
        }
        return file != nullptr && file->folder ? EISDIR : 0;
    }

    // No intact player file is written over by a blank record or by an older
    // one: the fuzzer's records only ever gain money.
    void CheckRecordWrite(const std::string& leaf, const File* file, const Bytes& bytes) const
    {
        Garden::ProfileRecord now, written, saved;
        if (!written.Decode(bytes.data(), bytes.size()))
            Broken(Rule::Record, "a player file written that is no record: " + Printable(leaf));
        // Where the file is gone or damaged, the record this run saved there
        // last stands for it.
        const auto last = mSaved.find(Key(leaf.substr(0, leaf.size() - 3)));
        if (last != mSaved.end() && saved.Decode(last->second.record.data(), last->second.record.size()) &&
            written.money < saved.money)
            Broken(Rule::Record, "an older record (" + std::to_string(written.money) + ") written to " +
                                     Printable(leaf) + " where this run saved " + std::to_string(saved.money));
        if (file == nullptr || file->folder || !now.Decode(file->Data().data(), file->Data().size()))
            return;
        Garden::ProfileRecord blank;
        blank.SetName(written.GetName());
        const bool isBlank = written.Encode() == blank.Encode();
        blank.SetName(now.GetName());
        if (isBlank && now.Encode() != blank.Encode())
            Broken(Rule::Record, "a blank record written over the intact file " + Printable(leaf));
        if (written.money < now.money)
            Broken(Rule::Record, "an older record (" + std::to_string(written.money) +
                                     ") written over the intact file " + Printable(leaf) + " (" +
                                     std::to_string(now.money) + ")");
    }

    Content mContent;
    Records mRecords;
    bool mKeepsEvents = true;
    std::vector<ListEvent> mEvents;
    Step mStep = Step::Other;
    std::string mDeleting;
    std::set<std::string> mReads;
    std::set<std::string> mMade;  // player files this call wrote where none was
    std::map<std::string, Saved> mSaved;
    Kite::HeldFileWait* mWait = nullptr;
    bool mListRead = false;
};

}  // namespace Fuzz
