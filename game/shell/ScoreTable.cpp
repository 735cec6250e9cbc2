/*
 * Turns the score file into two in-memory tables and back, and ranks new results within a table.
 * Load and Encode both handle Story before Survive and must stay in step, or saved files would
 * read back wrongly. Add relies on Sort to bring the least money to the end of a full table before
 * it compares. When a load fails, LoadOrInstallDefaultScores feeds default rows through Add and
 * then saves.
 */
#include "game/shell/ScoreTable.h"

#include "core/FileReplace.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace Garden {

namespace {

const std::size_t kEntryBytes = 16;

std::int32_t GetInt32(const std::uint8_t* p)
{
    // Each byte is widened to unsigned before its shift, so a top byte of 128 or more cannot
    // overflow a signed int. Bytes 44, 1, 0, 0 give 44 + 256 = 300.
    return static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                     std::uint32_t(p[3]) << 24);
}

void AppendInt32(std::vector<std::uint8_t>& out, std::int32_t value)
{
    const std::uint32_t v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

bool ReadInt32(FILE* file, std::int32_t& value)
{
    std::uint8_t bytes[4];
    if (std::fread(bytes, 1, 4, file) != 4)
        return false;
    value = GetInt32(bytes);
    return true;
}

bool ReadEntry(FILE* file, ScoreEntry& entry)
{
    std::uint8_t bytes[kEntryBytes];
    if (std::fread(bytes, 1, kEntryBytes, file) != kEntryBytes)
        return false;
    std::memcpy(entry.name, bytes, 8);
    // The file may hold eight nonzero characters, so the last is forced to zero to end the name.
    entry.name[7] = 0;
    entry.money = GetInt32(bytes + 8);
    entry.level = GetInt32(bytes + 12);
    return true;
}

void AppendTable(std::vector<std::uint8_t>& out, const std::vector<ScoreEntry>& table)
{
    AppendInt32(out, std::int32_t(table.size()));
    for (const ScoreEntry& entry : table) {
        const std::string name = entry.GetName();
        char field[8] = {};
        // GetName gives at most 7 characters, so the copy fits and the last byte of the field
        // stays zero.
        std::memcpy(field, name.data(), name.size());
        out.insert(out.end(), field, field + 8);
        AppendInt32(out, entry.money);
        AppendInt32(out, entry.level);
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

bool ScoreTable::Load()
{
    Clear();
    FILE* file = std::fopen(mPath.c_str(), "rb");
    if (!file)
        return false;
    for (bool story : {true, false}) {
        std::int32_t count = 0;
        if (!ReadInt32(file, count)) {
            std::fclose(file);
            return false;
        }
        // Entries are appended as they are read, with nothing reserved from count, so a count
        // larger than the file ends at the first short read.
        for (std::int32_t i = 0; i < count; ++i) {
            ScoreEntry entry;
            if (!ReadEntry(file, entry)) {
                std::fclose(file);
                Clear();
                return false;
            }
            Table(story).push_back(entry);
        }
    }
    std::fclose(file);
    return true;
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
    const std::vector<std::uint8_t> bytes = Encode();
    return Kite::WriteFileReplacing(mPath, bytes.data(), bytes.size());
}

bool ScoreTable::Add(const ScoreEntry& entry, bool story)
{
    std::vector<ScoreEntry>& table = Table(story);
    if (table.size() < std::size_t(kFullTable)) {
        table.push_back(entry);
        return true;
    }
    Sort(story);
    // With 600 as the lowest money, a new 600 replaces that row and 599 is refused. The sort has
    // already run, so even a refusal can change the order of the rows.
    if (table.back().money > entry.money)
        return false;
    table.back() = entry;
    Sort(story);
    return true;
}

void ScoreTable::Sort(bool story)
{
    // A stable ordering, highest money first: an entry moves up only past
    // entries with strictly less money.
    std::vector<ScoreEntry>& table = Table(story);
    // Insertion sort: the rows before i are already in order. 700, 1300, 1000 becomes 1300, 700,
    // 1000 and then 1300, 1000, 700.
    for (std::size_t i = 1; i < table.size(); ++i) {
        for (std::size_t j = i; j > 0 && table[j].money > table[j - 1].money; --j)
            std::swap(table[j], table[j - 1]);
    }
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

bool LoadOrInstallDefaultScores(ScoreTable& scores)
{
    if (scores.Load())
        return true;
    struct Row
    {
        const char* name;
        int storyMoney;
        int surviveMoney;
        int level;
    };
    const Row rows[] = {{"Tilda", 1500, 1300, 3}, {"Granny", 1300, 1000, 2}, {"Robin", 1000, 700, 1}};
    // Each row serves both tables, with the same name and level but different money. The rows run
    // from high to low, so empty tables end up ordered without a sort.
    for (const Row& row : rows) {
        ScoreEntry entry;
        entry.SetName(row.name);
        entry.level = row.level;
        entry.money = row.storyMoney;
        scores.Add(entry, true);
        entry.money = row.surviveMoney;
        scores.Add(entry, false);
    }
    return scores.Save();
}

}  // namespace Garden
