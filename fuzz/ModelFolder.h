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
// - a file another program holds without sharing refuses every read, write
//   and delete after the operation's pauses are spent; one a reader holds
//   sharing reading only (a virus scanner, a backup client) is read, but
//   refuses to be replaced or deleted after those pauses; a folder where a
//   file should be is no file;
// - the listing gives each name with the folder's clock at its last write
//   (larger is later), and only names of printable ASCII, as the game's disk
//   folder does.
// Two copies of the game may use the folder, one at a time (Act names the
// one whose call runs); to each, the other's writes are another writer's.
// Every access is checked against the rules the manager promises of single
// accesses (SequenceRules.h); what each copy does to the list file (reads,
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
#include <optional>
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
    // Who acts on the folder: copy 0 or 1 of the game, or another program.
    static constexpr int kCopies = 2;
    static constexpr int kOther = kCopies;

    // A file, or a folder standing where a file should be.
    struct File
    {
        std::string name;  // as the system spells it
        std::shared_ptr<const Bytes> bytes = std::make_shared<const Bytes>();
        std::uint64_t written = 0;  // the folder's clock at its last write
        bool held = false;          // another program holds it without sharing
        bool shared = false;        // a reader holds it sharing reading only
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
        Unreadable,  // held without sharing, or a folder
    };

    // The player records a copy read or wrote in its run, by Key of the
    // player's name: the game holds them (and puts them back where their file
    // has gone or been damaged, or takes them while it cannot be read).
    struct Held
    {
        std::string name;
        Bytes record;
    };
    using Records = std::map<std::string, Held>;

    // What a copy did that the rules on the list follow.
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
        std::shared_ptr<const Records> records;  // Read, Written: those the copy held then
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
    // Whether a leaf is a player's file (".pf" in any case).
    static bool IsPlayerLeaf(const std::string& leaf)
    {
        return leaf.size() > 3 && Key(leaf.substr(leaf.size() - 3)) == ".PF";
    }
    // The money of a record's bytes, none when they are no record.
    static std::optional<std::int32_t> MoneyOf(const Bytes& bytes)
    {
        Garden::ProfileRecord record;
        return record.Decode(bytes.data(), bytes.size()) ? std::optional<std::int32_t>(record.money) : std::nullopt;
    }

    // Whether two files hold one record, in whichever form (an older file's
    // 36 bytes, padding that is not zero).
    static bool SameRecord(const Bytes& a, const Bytes& b)
    {
        Garden::ProfileRecord x, y;
        return x.Decode(a.data(), a.size()) && y.Decode(b.data(), b.size()) && x.Encode() == y.Encode();
    }

    // Whether bytes are a blank record: a default one under some name.
    static bool IsBlank(const Bytes& bytes)
    {
        Garden::ProfileRecord record, blank;
        if (!record.Decode(bytes.data(), bytes.size()))
            return false;
        blank.SetName(record.GetName());
        return record.Encode() == blank.Encode();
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
        if (MoneyOf(bytes))
            mHistory[Key(leaf)].push_back(file.bytes);
        Touch(leaf);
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
        Touch(file.name);
    }
    void Remove(const std::string& leaf)
    {
        mContent.files.erase(Key(leaf));
        Touch(leaf);
    }
    // The records leaf held, in the order they were written, by anyone.
    const std::vector<std::shared_ptr<const Bytes>>& History(const std::string& leaf) { return mHistory[Key(leaf)]; }
    // Another writer than each copy but the one acting changed leaf now (or
    // held or let go of it).
    void Touch(const std::string& leaf)
    {
        for (int copy = 0; copy < kCopies; ++copy)
            if (copy != mActor)
                mRuns[copy].touched[Key(leaf)] = mContent.clock;
    }
    // Whether another writer than the acting copy changed leaf since the
    // folder's clock stood at written (or at the same moment).
    bool TouchedSince(const std::string& leaf, std::uint64_t written) const
    {
        const auto& touched = mRuns[Acting()].touched;
        const auto it = touched.find(Key(leaf));
        return it != touched.end() && it->second >= written;
    }

    // ---- What the fuzzer tells of the step under way ----
    // Who acts from now on: a copy of the game (its calls) or kOther.
    void Act(int who) { mActor = who; }
    int Actor() const { return mActor; }
    enum class Step {
        Other,
        Delete,  // a DeleteUser of deleting
    };
    void BeginStep(Step step, const std::string& deleting = std::string())
    {
        mStep = step;
        mDeleting = deleting;
        failedWrites = 0;
        failedBlanks = 0;
        Operation();
    }
    // A call of the manager's begins: its own reads and wait.
    void Operation()
    {
        mReads.clear();
        mMade.clear();
        mWrote.clear();
        mWait = nullptr;
        Run& run = mRuns[Acting()];
        run.sighted.clear();
        run.met.clear();
    }
    // The call ended: what it read of player files the copy has seen from
    // now on. True when it found a file another writer changed under a
    // record the copy won since it last saw that file.
    bool EndOperation()
    {
        Run& run = mRuns[Acting()];
        for (const auto& sighted : run.sighted)
            run.seen[sighted.first] = sighted.second;
        run.sighted.clear();
        // A record read of a player the copy held nothing of is the copy's
        // only when that player is current now (a reading also looks at
        // files it does not take).
        const std::string current = currentPlayer ? Key(currentPlayer(Acting())) : std::string();
        const auto looked = run.looked.find(current);
        if (looked != run.looked.end() && run.changed.count(current) == 0)
            run.mine[current] = {looked->second, *MoneyOf(*looked->second)};
        run.looked.clear();
        const bool met = !run.met.empty();
        run.met.clear();
        return met;
    }
    // A new run of the acting copy: nothing of the list read yet, no record
    // held or seen.
    void Restart()
    {
        Run& run = mRuns[Acting()];
        const std::map<std::string, std::uint64_t> touched = run.touched;
        run = Run();
        run.touched = touched;
    }
    // The acting copy let go of name's record (a player taken off as missing).
    void Forget(const std::string& name) { ForgetPlayer(mRuns[Acting()], Key(name)); }
    // The acting copy's current player name won: their record is the copy's
    // own, changed since it last saw their file, with that money.
    void Won(const std::string& name, std::int32_t money)
    {
        Run& run = mRuns[Acting()];
        run.changed.insert(Key(name));
        run.mine[Key(name)] = {nullptr, money};
        run.progress[Key(name)] = {money, mContent.clock + 1};
    }
    // The money the acting copy last won or wrote for name, while no other
    // writer touched their file since: the copy's own progress, which its
    // record of them never goes back from. None where another writer came
    // between (the copy may take their record, older or newer).
    std::optional<std::int32_t> Progress(const std::string& name) const
    {
        const auto& progress = mRuns[Acting()].progress;
        const auto it = progress.find(Key(name));
        if (it == progress.end() || TouchedSince(name + ".pf", it->second.second))
            return std::nullopt;
        return it->second.first;
    }
    // The last record the acting copy wrote to each player's file in this
    // run where it wrote one the file did not hold, or took since from that
    // file, by Key of the name, and the folder's clock then; a file the copy
    // deleted is no longer the copy's.
    struct Saved
    {
        std::string name;
        Bytes record;
        std::uint64_t written = 0;
    };
    const std::map<std::string, Saved>& SavedRecords() const { return mRuns[Acting()].saved; }
    // The players whose files the running call (or the last one) wrote, as
    // it spelled them.
    const std::vector<std::string>& WrittenPlayers() const { return mWrote; }
    // Writes in this step that failed and would have changed the file, and
    // those of them that were of a blank record.
    int failedWrites = 0;
    int failedBlanks = 0;
    // The current player of a copy's manager, asked as the list is written.
    std::function<std::string(int copy)> currentPlayer;
    // The acting copy's list events since the last call, in order.
    std::vector<ListEvent> TakeListEvents()
    {
        std::vector<ListEvent> events;
        events.swap(mRuns[Acting()].events);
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
        } else if ((result.systemError = Obstacle(file, wait, true)) != 0) {
            result.status = result.systemError == EBUSY ? Kite::FileReadStatus::Held : Kite::FileReadStatus::Failed;
        } else {
            const Bytes& bytes = file->Data();
            result.status = Kite::FileReadStatus::Read;
            result.truncated = bytes.size() > cap;
            result.bytes.assign(bytes.begin(), bytes.begin() + std::ptrdiff_t(std::min(cap, bytes.size())));
        }
        Run& run = mRuns[Acting()];
        if (Key(leaf) == Key(kListFile) && !result.IsUnreadable()) {
            run.listRead = true;
            Keep(ListEvent::Read, ListNames(result.bytes), std::string());
        }
        if (result.IsRead()) {
            Hold(leaf, result.bytes);
            if (IsPlayerLeaf(leaf))
                Sight(run, leaf, file->bytes);
        }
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
        result.systemError = IsFileName(leaf) ? Obstacle(file, wait, false) : ENAMETOOLONG;
        if (result.systemError == EBUSY)
            result.status = Kite::FileWriteStatus::Held;
        const bool refused = result.systemError != 0;
        if (TracingAccesses())
            std::fprintf(stderr, "      write %s: %s\n", Printable(leaf).c_str(), refused ? "refused" : "done");
        // A write of what the file holds changes nothing when it fails.
        const bool news =
            file == nullptr || file->folder || (file->Data() != bytes && !SameRecord(file->Data(), bytes));
        if (refused) {
            failedWrites += news ? 1 : 0;
            failedBlanks += news && IsBlank(bytes) ? 1 : 0;
            return result;
        }
        Run& run = mRuns[Acting()];
        const bool list = Key(leaf) == Key(kListFile);
        if (list && !run.listRead)
            Broken(Rule::UnreadList, "the list file is written before it was read in this run");
        const std::uint32_t count = bytes.size() < 4
                                        ? 0
                                        : std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                                              std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24;
        if (list && count > 64)
            Broken(Rule::Count, "a list of " + std::to_string(count) + " names written, more than its reader takes");
        if (!list) {
            CheckChangedFile(run, leaf, file, bytes);
            CheckRecordWrite(run, leaf, file, bytes);
        }
        const std::vector<std::string> replaced =
            list && file != nullptr && !file->folder ? ListNames(file->Data()) : std::vector<std::string>();
        Garden::ProfileRecord was;
        if (!list && (file == nullptr || (!file->folder && !was.Decode(file->Data().data(), file->Data().size()))))
            mMade.insert(Key(leaf));
        Put(leaf, bytes);
        if (!list) {
            // Progress: a record the file did not hold (a record written back
            // as it was read is none).
            const std::string name = leaf.substr(0, leaf.size() - 3);
            mWrote.push_back(name);
            if (news || run.saved.count(Key(name)) != 0)
                run.saved[Key(name)] = {name, bytes, mContent.clock};
            run.seen[Key(name)] = Find(leaf)->bytes;
            run.sighted.erase(Key(name));
            run.met.erase(Key(name));
            run.changed.erase(Key(name));
            if (const auto money = MoneyOf(bytes)) {
                run.mine[Key(name)] = {Find(leaf)->bytes, *money};
                run.progress[Key(name)] = {*money, mContent.clock + 1};
            }
            run.looked.erase(Key(name));
        }
        Hold(leaf, bytes);
        if (list) {
            Keep(ListEvent::Written, ListNames(bytes), currentPlayer ? currentPlayer(Acting()) : std::string());
            if (mKeepsEvents)
                run.events.back().replaced = replaced;
        }
        result.status = Kite::FileWriteStatus::Done;
        return result;
    }

    Kite::FileWriteResult Delete(const std::string& path, Kite::HeldFileWait& wait) override
    {
        const std::string leaf = Leaf(path, wait);
        // A call may take back a file it made itself (a new player refused),
        // also over a damaged file that held no player.
        const bool made = mMade.count(Key(leaf)) != 0;
        if (!made && (mStep != Step::Delete || Key(leaf) != Key(mDeleting + ".pf")))
            Broken(Rule::Deleted, "a file is deleted that the player did not delete: " + Printable(leaf));
        Kite::FileWriteResult result;
        File* file = IsFileName(leaf) ? Find(leaf) : nullptr;
        if (file == nullptr) {
            result.status = Kite::FileWriteStatus::Missing;
        } else if ((result.systemError = Obstacle(file, wait, false)) != 0) {
            result.status = result.systemError == EBUSY ? Kite::FileWriteStatus::Held : Kite::FileWriteStatus::Failed;
        } else {
            Remove(leaf);
            ForgetPlayer(mRuns[Acting()], Key(leaf.substr(0, leaf.size() - 3)));
            result.status = Kite::FileWriteStatus::Done;
            if (!made)
                Keep(ListEvent::Deleted, {mDeleting}, std::string());
        }
        if (TracingAccesses())
            std::fprintf(stderr, "      delete %s: %d\n", Printable(leaf).c_str(), int(result.status));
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
    // What one copy of the game has done in its run, and what it has seen.
    struct Run
    {
        bool listRead = false;  // a read of the list file found it there and readable, or gone
        Records records;
        std::map<std::string, Saved> saved;
        std::vector<ListEvent> events;
        // By Key of the player's name: the file's bytes as the copy last saw
        // them (read under a record it had not changed, written, or found
        // changed under one it had), and this call's sightings, seen once it
        // returns.
        std::map<std::string, std::shared_ptr<const Bytes>> seen, sighted;
        std::set<std::string> changed;  // records the copy won since it last wrote their file
        std::set<std::string> met;      // this call found their file changed under such a record
        // By Key of the player's name: the copy's record of them as the
        // fuzzer knows it (what it last wrote or took from their file, or
        // only the money it last won), and records read this call of players
        // it held nothing of.
        struct Mine
        {
            std::shared_ptr<const Bytes> record;  // none after a win
            std::int32_t money = 0;
        };
        std::map<std::string, Mine> mine;
        std::map<std::string, std::shared_ptr<const Bytes>> looked;
        // By Key of the player's name: the money the copy last won or wrote,
        // with the folder's clock a change by another writer would stand at
        // from then.
        std::map<std::string, std::pair<std::int32_t, std::uint64_t>> progress;
        // By Key of the leaf: the folder's clock when another writer last
        // changed it; kept across the copy's restarts.
        std::map<std::string, std::uint64_t> touched;
    };

    int Acting() const { return mActor < kCopies ? mActor : 0; }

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
        Run& run = mRuns[Acting()];
        ListEvent event;
        event.kind = kind;
        event.names = std::move(names);
        event.current = std::move(current);
        if (kind != ListEvent::Deleted) {
            event.folder = std::make_shared<const Content>(mContent);
            event.records = std::make_shared<const Records>(run.records);
        }
        run.events.push_back(std::move(event));
    }

    // A player file read or written whole: the copy holds that record.
    void Hold(const std::string& leaf, const Bytes& bytes)
    {
        if (!IsPlayerLeaf(leaf))
            return;
        Garden::ProfileRecord record;
        if (record.Decode(bytes.data(), bytes.size())) {
            const std::string name = leaf.substr(0, leaf.size() - 3);
            mRuns[Acting()].records[Key(name)] = {name, bytes};
        }
    }

    // A player's file read whole: under a record the copy has not changed
    // since it last saw the file, the copy takes what it holds; under one it
    // has, a file that changed since is met (the save must not write over it
    // yet). A damaged file is neither.
    static void Sight(Run& run, const std::string& leaf, const std::shared_ptr<const Bytes>& bytes)
    {
        const std::string player = Key(leaf.substr(0, leaf.size() - 3));
        const std::optional<std::int32_t> money = MoneyOf(*bytes);
        if (!money)
            return;
        if (run.changed.count(player) == 0) {
            run.sighted[player] = bytes;
            if (run.mine.count(player) != 0)
                run.mine[player] = {bytes, *money};
            else
                run.looked[player] = bytes;
            const auto saved = run.saved.find(player);
            if (saved != run.saved.end())
                saved->second.record = *bytes;
            return;
        }
        const auto seen = run.seen.find(player);
        if (seen == run.seen.end() || !SameRecord(*seen->second, *bytes)) {
            run.sighted[player] = bytes;
            run.met.insert(player);
        }
    }

    static void ForgetPlayer(Run& run, const std::string& player)
    {
        run.records.erase(player);
        run.saved.erase(player);
        run.seen.erase(player);
        run.sighted.erase(player);
        run.changed.erase(player);
        run.met.erase(player);
        run.mine.erase(player);
        run.looked.erase(player);
        run.progress.erase(player);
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

    // What stands in the way of opening file to read it or to replace or
    // delete it: EBUSY, once the operation's pauses are spent, for a file
    // another program holds (a reader that shares reading only lets it be
    // read), EISDIR for a folder, else 0.
    static unsigned long Obstacle(const File* file, Kite::HeldFileWait& wait, bool reading)
    {
        if (file != nullptr && (file->held || (file->shared && !reading))) {
            wait.Spend();
            return EBUSY;
        }
        return file != nullptr && file->folder ? EISDIR : 0;
    }

    // No intact player file that another writer changed since the copy last
    // saw it is written over with another record; a missing or damaged one
    // may be.
    static void CheckChangedFile(const Run& run, const std::string& leaf, const File* file, const Bytes& bytes)
    {
        if (file == nullptr || file->folder || !MoneyOf(file->Data()) || SameRecord(file->Data(), bytes))
            return;
        const std::string player = Key(leaf.substr(0, leaf.size() - 3));
        const auto seen = run.seen.find(player);
        if (seen != run.seen.end() && SameRecord(*seen->second, file->Data()))
            return;
        const bool won = run.changed.count(player) != 0;
        Broken(Rule::ChangedFile, "a record (" + std::to_string(MoneyOf(bytes).value_or(-1)) + ") written over " +
                                      Printable(leaf) + " (" + std::to_string(*MoneyOf(file->Data())) +
                                      "), which another writer changed since this copy " +
                                      (seen == run.seen.end() ? "started without seeing it" : "last saw it") +
                                      (won ? "; the copy's own won record must be refused first"
                                           : "; the copy had not changed that record and must take the file's"));
    }

    // No intact player file is written over by a blank record; the record
    // written of a player the copy holds is the one it last took or wrote
    // there, or, once it won since, one with the money won or more (the
    // fuzzer's records only ever gain money).
    static void CheckRecordWrite(const Run& run, const std::string& leaf, const File* file, const Bytes& bytes)
    {
        Garden::ProfileRecord now, written;
        if (!written.Decode(bytes.data(), bytes.size()))
            Broken(Rule::Record, "a player file written that is no record: " + Printable(leaf));
        const std::string player = Key(leaf.substr(0, leaf.size() - 3));
        const auto mine = run.mine.find(player);
        if (mine != run.mine.end() && written.money < mine->second.money)
            Broken(Rule::Record, "an older record (" + std::to_string(written.money) + ") written to " +
                                     Printable(leaf) + " where this copy's record holds " +
                                     std::to_string(mine->second.money));
        if (mine != run.mine.end() && run.changed.count(player) == 0 && mine->second.record &&
            !SameRecord(*mine->second.record, bytes))
            Broken(Rule::Record, "a record (" + std::to_string(written.money) + ") written to " + Printable(leaf) +
                                     " other than the one this copy last took or wrote there (" +
                                     std::to_string(mine->second.money) + "), and the copy won nothing since");
        if (file == nullptr || file->folder || !now.Decode(file->Data().data(), file->Data().size()))
            return;
        if (IsBlank(bytes) && !IsBlank(file->Data()))
            Broken(Rule::Record, "a blank record written over the intact file " + Printable(leaf));
    }

    Content mContent;
    std::map<std::string, std::vector<std::shared_ptr<const Bytes>>> mHistory;
    Run mRuns[kCopies];
    int mActor = 0;
    bool mKeepsEvents = true;
    Step mStep = Step::Other;
    std::string mDeleting;
    std::set<std::string> mReads;
    std::set<std::string> mMade;  // player files this call wrote where none was, or over a damaged one
    std::vector<std::string> mWrote;
    Kite::HeldFileWait* mWait = nullptr;
};

}  // namespace Fuzz
