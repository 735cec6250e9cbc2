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
// is complete. A file that is there but cannot be read (another program holds
// it, access is denied) is never taken for a missing or damaged one: it is not
// written over before it has been read, and what this run added is put into
// it once it can be. A save that fails leaves the tables in memory as they
// are, to be saved at the next try. Nothing here touches a window.
#pragma once

#include "game/shell/FileProblem.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Garden {

// How a read of the score file went.
enum class ScoreFileState {
    Loaded,      // both tables were read
    Missing,     // no such file
    Damaged,     // read, but a count or an entry is cut short
    Unreadable,  // there, but it could not be read (held through the retries, access denied, ...)
};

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

    // Reads the file into emptied tables. Damaged when a count or an entry is
    // cut short: a short entry empties both tables; a missing Survive count
    // keeps the Story table read so far. Counts of 0 or less read nothing;
    // names are cut to 7 characters. A file held by another program is read
    // again for about a second before it counts as Unreadable; the tables are
    // then empty, and until the file has been read Save does not write over
    // it. ReadProblem() says why.
    ScoreFileState LoadFile();
    // LoadFile, reduced to whether both tables were read.
    bool Load();
    // Writes both tables; false when the file could not be written whole (the
    // previous file then stays, the tables in memory stay as they are and the
    // next Save tries again; SaveProblem() says why). After a load that found
    // the file unreadable, the file is read first: what it holds then takes
    // the place of the tables in memory, with every entry added since put
    // into it again (Add's rules); while it still cannot be read nothing is
    // written and the result is false.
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

    // Loads the tables. A missing or damaged file gets the three default
    // results in each table (to what a damaged file left) and is saved; the
    // result is the load's or the save's. An unreadable file gets the
    // defaults in memory only, is left as it is, and the result is false.
    bool LoadOrInstallDefaults();

    // Why the last load found the file unreadable (kind NotRead); empty path
    // when it did not.
    const FileProblem& ReadProblem() const { return mReadProblem; }
    // The last Save failed, or was held back, and the tables in memory are
    // not on the disk yet.
    bool IsUnsaved() const { return mUnsaved; }
    // Why the last Save failed (NotWritten or NotReadYet).
    const FileProblem& SaveProblem() const { return mSaveProblem; }
    const std::string& Path() const { return mPath; }

private:
    std::vector<ScoreEntry>& Table(bool story) { return story ? mStory : mSurvive; }
    const std::vector<ScoreEntry>& Table(bool story) const { return story ? mStory : mSurvive; }
    // Reads the file into the tables (emptied first); the reason of an
    // unreadable file goes to reason.
    ScoreFileState ReadTables(std::string& reason);

    std::string mPath;
    std::vector<ScoreEntry> mStory;
    std::vector<ScoreEntry> mSurvive;
    // The last load found the file unreadable, and it has been neither read
    // nor written since.
    bool mUnread = false;
    // Entries added while mUnread, in order, to be put into the file's tables
    // once they can be read.
    std::vector<std::pair<ScoreEntry, bool>> mAddedUnread;
    bool mUnsaved = false;
    FileProblem mReadProblem;
    FileProblem mSaveProblem;
};

// scores.LoadOrInstallDefaults().
bool LoadOrInstallDefaultScores(ScoreTable& scores);

}  // namespace Garden
