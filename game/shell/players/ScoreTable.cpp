#include "game/shell/players/ScoreTable.h"

#include "core/ByteOrder.h"
#include "core/FileRead.h"
#include "core/FileReplace.h"

#include <cstring>
#include <utility>

namespace Garden {

namespace {

const std::size_t kEntryBytes = 16;

// Reads the file's bytes in order; a read past the end fails.
class ByteReader
{
public:
    explicit ByteReader(const std::vector<std::uint8_t>& bytes) : mBytes(bytes) {}
    bool Int32(std::int32_t& value)
    {
        if (mBytes.size() - mAt < 4)
            return false;
        value = Kite::GetLE32Signed(&mBytes[mAt]);
        mAt += 4;
        return true;
    }
    bool Entry(ScoreEntry& entry)
    {
        if (mBytes.size() - mAt < kEntryBytes)
            return false;
        std::memcpy(entry.name, &mBytes[mAt], 8);
        entry.name[7] = 0;
        entry.money = Kite::GetLE32Signed(&mBytes[mAt + 8]);
        entry.level = Kite::GetLE32Signed(&mBytes[mAt + 12]);
        mAt += kEntryBytes;
        return true;
    }

private:
    const std::vector<std::uint8_t>& mBytes;
    std::size_t mAt = 0;
};

void AppendTable(std::vector<std::uint8_t>& out, const std::vector<ScoreEntry>& table)
{
    Kite::AppendLE32(out, std::uint32_t(table.size()));
    for (const ScoreEntry& entry : table) {
        const std::string name = entry.GetName();
        char field[8] = {};
        std::memcpy(field, name.data(), name.size());
        out.insert(out.end(), field, field + 8);
        Kite::AppendLE32(out, std::uint32_t(entry.money));
        Kite::AppendLE32(out, std::uint32_t(entry.level));
    }
}

}  // namespace

void ScoreEntry::SetName(const std::string& newName)
{
    std::memset(name, 0, sizeof(name));
    std::memcpy(name, newName.data(), newName.size() < 7 ? newName.size() : 7);
}

std::string ScoreEntry::GetName() const
{
    std::size_t n = 0;
    while (n < 7 && name[n] != 0)
        ++n;
    return std::string(name, n);
}

ScoreTable::ScoreTable(const std::string& path) : mPath(path)
{}

ScoreFileState ScoreTable::ReadTables(std::string& reason)
{
    Clear();
    mOnDisk.clear();
    const Kite::FileReadResult read = Kite::ReadFileCapped(mPath, kMaxScoreFileBytes);
    if (read.status == Kite::FileReadStatus::Missing)
        return ScoreFileState::Missing;
    if (read.IsUnreadable()) {
        reason = Kite::DescribeReadFailure(read);
        return ScoreFileState::Unreadable;
    }
    // Only the file's first bytes were read: whatever they say, the file is
    // not one the game wrote.
    if (read.truncated)
        return ScoreFileState::Damaged;
    ByteReader in(read.bytes);
    for (bool story : {true, false}) {
        std::int32_t count = 0;
        if (!in.Int32(count))
            return ScoreFileState::Damaged;
        std::vector<ScoreEntry>& table = Table(story);
        bool sorted = false;
        for (std::int32_t i = 0; i < count; ++i) {
            ScoreEntry entry;
            if (!in.Entry(entry)) {
                Clear();
                return ScoreFileState::Damaged;
            }
            if (table.size() < std::size_t(kKeptEntries)) {
                table.push_back(entry);
                continue;
            }
            // A full table keeps the best entries in Sort's order: a later
            // entry passes only entries with less money, so one that ties
            // the last is passed over, as a stable sort puts it after it.
            if (!sorted) {
                Sort(story);
                sorted = true;
            }
            if (entry.money > table.back().money) {
                table.back() = entry;
                RaiseInPlace(table, table.size() - 1);
            }
        }
    }
    if (Encode() == read.bytes)
        mOnDisk = read.bytes;
    return ScoreFileState::Loaded;
}

ScoreFileState ScoreTable::LoadFile()
{
    std::string reason;
    const ScoreFileState state = ReadTables(reason);
    mReadProblem = FileProblem();
    mAddedUnread.clear();
    // What is in memory now came from the file (or from nothing): there is
    // no failed save left to repeat.
    mUnsaved = false;
    mUnread = state == ScoreFileState::Unreadable;
    if (mUnread)
        mReadProblem = {FileProblem::NotRead, mPath, reason};
    return state;
}

bool ScoreTable::Load()
{
    return LoadFile() == ScoreFileState::Loaded;
}

std::vector<std::uint8_t> ScoreTable::Encode() const
{
    std::vector<std::uint8_t> out;
    AppendTable(out, mStory);
    AppendTable(out, mSurvive);
    return out;
}

bool ScoreTable::Save()
{
    if (mUnread && mAddedUnread.empty()) {
        // The tables in memory stand in for a file this run could not read
        // and are never put into it; nothing of this run waits to join it.
        mUnsaved = false;
        mSaveProblem = FileProblem();
        return true;
    }
    if (mUnread) {
        // The file could not be read when the tables were loaded: it is read
        // now, before anything is written over it, and this run's results
        // join what it holds. A missing or damaged file leaves the tables as
        // they are.
        std::vector<ScoreEntry> story = mStory, survive = mSurvive;
        std::string reason;
        const ScoreFileState state = ReadTables(reason);
        if (state == ScoreFileState::Unreadable) {
            mStory.swap(story);
            mSurvive.swap(survive);
            mUnsaved = true;
            mSaveProblem = {FileProblem::NotReadYet, mPath, reason};
            return false;
        }
        mUnread = false;
        if (state == ScoreFileState::Loaded) {
            for (const auto& added : mAddedUnread)
                Add(added.first, added.second);
        } else {
            mStory.swap(story);
            mSurvive.swap(survive);
        }
        mAddedUnread.clear();
    }
    const std::vector<std::uint8_t> bytes = Encode();
    if (bytes == mOnDisk) {
        mUnsaved = false;
        mSaveProblem = FileProblem();
        return true;
    }
    const Kite::FileWriteResult written = Kite::ReplaceFileContent(mPath, bytes.data(), bytes.size());
    mUnsaved = !written.IsDone();
    // A failed write leaves the previous file, so what mOnDisk says stays true.
    if (!mUnsaved)
        mOnDisk = bytes;
    mSaveProblem =
        mUnsaved ? FileProblem{FileProblem::NotWritten, mPath, Kite::DescribeWriteFailure(written)} : FileProblem();
    return !mUnsaved;
}

bool ScoreTable::Add(const ScoreEntry& entry, bool story)
{
    if (mUnread)
        mAddedUnread.emplace_back(entry, story);
    std::vector<ScoreEntry>& table = Table(story);
    if (table.size() < std::size_t(kFullTable)) {
        table.push_back(entry);
        return true;
    }
    Sort(story);
    if (table.back().money > entry.money)
        return false;
    table.back() = entry;
    RaiseInPlace(table, table.size() - 1);
    return true;
}

void ScoreTable::RaiseInPlace(std::vector<ScoreEntry>& table, std::size_t index)
{
    for (std::size_t j = index; j > 0 && table[j].money > table[j - 1].money; --j)
        std::swap(table[j], table[j - 1]);
}

void ScoreTable::Sort(bool story)
{
    // A stable ordering, highest money first: an entry moves up only past
    // entries with strictly less money. A table holds at most kKeptEntries,
    // and one that is sorted already costs a single pass.
    std::vector<ScoreEntry>& table = Table(story);
    for (std::size_t i = 1; i < table.size(); ++i)
        RaiseInPlace(table, i);
}

int ScoreTable::GetCount(bool story) const
{
    return int(Table(story).size());
}

bool ScoreTable::GetEntry(int index, ScoreEntry& out, bool story) const
{
    const std::vector<ScoreEntry>& table = Table(story);
    if (index < 0 || std::size_t(index) >= table.size())
        return false;
    out = table[std::size_t(index)];
    return true;
}

void ScoreTable::Clear()
{
    mStory.clear();
    mSurvive.clear();
}

bool ScoreTable::LoadOrInstallDefaults()
{
    const ScoreFileState state = LoadFile();
    if (state == ScoreFileState::Loaded)
        return true;
    struct Row
    {
        const char* name;
        int storyMoney;
        int surviveMoney;
        int level;
    };
    const Row rows[] = {{"Tilda", 1500, 1300, 3}, {"Granny", 1300, 1000, 2}, {"Robin", 1000, 700, 1}};
    for (const Row& row : rows) {
        ScoreEntry entry;
        entry.SetName(row.name);
        entry.level = row.level;
        entry.money = row.storyMoney;
        Add(entry, true);
        entry.money = row.surviveMoney;
        Add(entry, false);
    }
    if (state == ScoreFileState::Unreadable) {
        // Shown until the file can be read; never put into it.
        mAddedUnread.clear();
        return false;
    }
    return Save();
}

bool LoadOrInstallDefaultScores(ScoreTable& scores)
{
    return scores.LoadOrInstallDefaults();
}

}  // namespace Garden
