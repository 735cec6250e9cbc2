// The two tables of best results, Story and Survive, kept in
// "data\scores.dat". The application owns one for the whole run; the
// statistics screen adds to it and the score screen sorts and saves it.
// Main thread only. Every operation on one table takes a flag: true selects
// Story, false Survive.
//
// "data\scores.dat", little-endian, no header:
//   int32 storyCount, storyCount entries, int32 surviveCount, surviveCount entries
// each entry 16 bytes: char[8] name (7 characters at most, zero-padded),
// int32 money, int32 level.
//
// Saves go through a temporary file that replaces the old one only once it
// is complete. Nothing here touches a window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Garden {

struct ScoreEntry
{
    char name[8] = {};
    std::int32_t money = 0;  // the sort key
    std::int32_t level = 0;  // the level number shown with the result

    // Zeroes the name and copies at most its first 7 characters.
    void SetName(const std::string& newName);
    // The characters before the first zero (at most 7).
    std::string GetName() const;
};

class ScoreTable
{
public:
    static constexpr int kFullTable = 5;

    explicit ScoreTable(const std::string& path = "data\\scores.dat");

    // Reads the file into emptied tables. False when it is missing, or a count
    // or an entry is cut short: a short entry empties both tables; a missing
    // Survive count keeps the Story table read so far. Counts of 0 or less
    // read nothing; names are cut to 7 characters.
    bool Load();
    // Writes both tables; false when the file could not be written whole (the
    // previous file then stays).
    bool Save();
    // A table under 5 entries takes the entry at its end, unsorted. A fuller
    // table is sorted and takes it in place of its last entry when the entry's
    // money is at least that entry's (then sorted again); otherwise false and
    // the table is unchanged.
    bool Add(const ScoreEntry& entry, bool story);
    // Orders one table by money, highest first; equal money keeps its order.
    void Sort(bool story);
    int GetCount(bool story) const;
    // Copies entry index into out; false for an index outside 0..count-1.
    bool GetEntry(int index, ScoreEntry& out, bool story) const;
    void Clear();

    // The bytes of the file for the two tables.
    std::vector<std::uint8_t> Encode() const;

private:
    std::vector<ScoreEntry>& Table(bool story) { return story ? mStory : mSurvive; }
    const std::vector<ScoreEntry>& Table(bool story) const { return story ? mStory : mSurvive; }

    std::string mPath;
    std::vector<ScoreEntry> mStory;
    std::vector<ScoreEntry> mSurvive;
};

// Loads the tables; when that fails, adds the three default results to each
// table and saves. Returns the load's or the save's result.
bool LoadOrInstallDefaultScores(ScoreTable& scores);

}  // namespace Garden
