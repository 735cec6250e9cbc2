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
// A table keeps at most kKeptEntries entries: of a file holding more, its
// best are kept, so neither a load nor an Add costs more than a few dozen
// comparisons, whatever the file announces.
//
// Saves go through a temporary file that replaces the old one only once it
// is complete. A save with nothing new to write (the file holds the tables
// already, or nothing was added since the file could not be read) writes
// nothing and is no failure. A file that is there but cannot be read (another
// program holds it, access is denied) is never taken for a missing or damaged
// one: it is not written over before it has been read, and what this run
// added is put into it once it can be. A save that fails leaves the tables in
// memory as they are, to be saved at the next try. Nothing here touches a
// window.
#pragma once

#include "game/shell/players/FileProblem.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Garden {

// How a read of the score file went.
enum class ScoreFileState {
    Loaded,      // both tables were read
    Missing,     // no such file
    Damaged,     // read, but a count or an entry is cut short, or the file is longer than kMaxScoreFileBytes
    Unreadable,  // there, but it could not be read (held through the retries, access denied, ...)
};

// A longer score file is damaged. The fuzz build takes a small cap, so that
// its short inputs reach it.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr std::size_t kMaxScoreFileBytes = 512;
#else
constexpr std::size_t kMaxScoreFileBytes = std::size_t(1) << 24;
#endif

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
    // The most entries a table holds. The score screen shows nine rows (40
    // pixels apart from y 160 in the 480-pixel window); the tenth keeps the
    // ninth row as it would be with every entry of the file kept when a later
    // result ties it (Add compares against the last entry, and equal money
    // replaces it).
    static constexpr int kKeptEntries = 10;

    explicit ScoreTable(const std::string& path = "data\\scores.dat");

    // Reads the file into emptied tables. Damaged when a count or an entry is
    // cut short: a short entry empties both tables; a missing Survive count
    // keeps the Story table read so far. A file longer than kMaxScoreFileBytes
    // is damaged and leaves both tables empty. Counts of 0 or less read
    // nothing; names are cut to 7 characters. A table of up to kKeptEntries
    // entries is kept in the file's order; of a longer one the kKeptEntries
    // with the most money are kept, in Sort's order (the file's order among
    // equal money), and the rest is passed over. A file held by another
    // program is read again for about a second before it counts as
    // Unreadable; the tables are then empty, and until the file has been read
    // Save does not write over it. ReadProblem() says why.
    ScoreFileState LoadFile();
    // LoadFile, reduced to whether both tables were read.
    bool Load();
    // Writes both tables; false when the file could not be written whole (the
    // previous file then stays, the tables in memory stay as they are and the
    // next Save tries again; SaveProblem() says why). Nothing is written and
    // the result is true when the file holds the tables' bytes already, as
    // this run last read or wrote it. After a load that found the file
    // unreadable: with nothing added since, nothing is read or written and the
    // result is true (the tables in memory stand in for the file and never go
    // into it); otherwise the file is read first: what it holds then takes the
    // place of the tables in memory, with every entry added since put into it
    // again (Add's rules); while it still cannot be read nothing is written
    // and the result is false.
    bool Save();
    // A table under 5 entries takes the entry at its end, unsorted. A fuller
    // table is sorted and takes it in place of its last entry when the entry's
    // money is at least that entry's (then sorted again); otherwise false and
    // the table is unchanged. No table grows past 5 entries this way.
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

private:
    std::vector<ScoreEntry>& Table(bool story) { return story ? mStory : mSurvive; }
    const std::vector<ScoreEntry>& Table(bool story) const { return story ? mStory : mSurvive; }
    // Reads the file into the tables (emptied first); the reason of an
    // unreadable file goes to reason. Sets mOnDisk when the file is Loaded and
    // holds exactly the tables' bytes, else empties it.
    ScoreFileState ReadTables(std::string& reason);
    // Moves the entry at index up past the entries with less money before it.
    static void RaiseInPlace(std::vector<ScoreEntry>& table, std::size_t index);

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
    // What this run knows the file to hold, byte for byte (as read, or as the
    // last good save wrote it); empty when that is not known (missing,
    // damaged, not read, or holding bytes other than the tables').
    std::vector<std::uint8_t> mOnDisk;
    FileProblem mReadProblem;
    FileProblem mSaveProblem;
};

// scores.LoadOrInstallDefaults().
bool LoadOrInstallDefaultScores(ScoreTable& scores);

}  // namespace Garden
