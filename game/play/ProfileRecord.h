// A player's progress: name, money, the gardens bought and where the player
// stands in Story and Survive. The record is 40 bytes and its file form
// (the player's ".pf" file) is exactly those bytes, little-endian:
//
//   0  char[8] name (at most 7 characters, zero-terminated, zero-padded)
//   8  int32   money
//  12  uint8   bought flags of Lake, Forest, Castle, Mountain, City
//  17  3 bytes padding (written as zeros, ignored when read)
//  20  int32   storyLevel, surviveGarden, storyReached, surviveReached
//  36  uint8   easyMode
//  37  3 bytes padding
//
// Older files hold only the first 36 bytes (no easy byte). Granny, the first
// garden, is always owned and has no flag. The profile manager owns the live
// record; the screens take whole copies, change fields and hand them back.
// Nothing here touches a window: the code builds and runs anywhere.
#pragma once

#include "core/FileRead.h"
#include "core/FileReplace.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Garden {

// How a read of a player's file went. Only a Missing or a Damaged file may be
// taken as "no player here"; an Unreadable one holds a player that cannot be
// seen at this moment and must never be written over, dropped or replaced.
enum class RecordFileState {
    Loaded,      // a record was read (the current form, or the older 36-byte one)
    Missing,     // no such file (or no such folder)
    Damaged,     // the file was read and holds fewer than 36 bytes
    Unreadable,  // the file is there but could not be read: another program held it through the
                 // retries, access was denied, a folder stands in its place, or a read error
};

struct RecordLoadResult
{
    RecordFileState state = RecordFileState::Missing;
    // Why an Unreadable file could not be read, completing "... could not be
    // read because ..." (core/FileRead.h); empty otherwise.
    std::string reason;

    bool IsLoaded() const { return state == RecordFileState::Loaded; }
};

// Gardens in order; their Story levels stand in blocks of 6, 7, 8, 6, 8, 8.
enum {
    GARDEN_GRANNY = 0,
    GARDEN_LAKE = 1,
    GARDEN_FOREST = 2,
    GARDEN_CASTLE = 3,
    GARDEN_MOUNTAIN = 4,
    GARDEN_CITY = 5,
    GARDEN_COUNT = 6
};

// Story level indices run 0..42; the level file number is index + 1.
constexpr int STORY_LEVEL_COUNT = 43;

// The first Story level index of a garden (0, 6, 13, 21, 27, 35), and 43 for
// garden 6, one past the last. Gardens outside 0..6 are clamped.
int FirstStoryLevel(int garden);
// The last Story level index of a garden (5, 12, 20, 26, 34, 42).
int LastStoryLevel(int garden);
// The garden whose block holds a Story level index; indices below 0 give 0 and
// above 42 give 5.
int GardenOfStoryLevel(int levelIndex);

struct ProfileRecord
{
    static constexpr std::size_t kSize = 40;     // the record and the current file form
    static constexpr std::size_t kOldSize = 36;  // the older file form, without easyMode
    static constexpr int kNameLength = 7;        // characters a name keeps

    using Bytes = std::array<std::uint8_t, kSize>;

    char name[8];
    std::int32_t money;
    std::uint8_t boughtLake;
    std::uint8_t boughtForest;
    std::uint8_t boughtCastle;
    std::uint8_t boughtMountain;
    std::uint8_t boughtCity;
    std::uint8_t padding1[3];
    std::int32_t storyLevel;      // Story level to play next, 0..42
    std::int32_t surviveGarden;   // Survive garden to play next, 0..5
    std::int32_t storyReached;    // highest Story level open, 0..42
    std::int32_t surviveReached;  // highest Survive garden open, 0..5
    std::uint8_t easyMode;        // 0 normal, 1 easy
    std::uint8_t padding2[3];

    // The defaults: name "Player", every other field (and the padding) zero.
    ProfileRecord();
    void Reset();

    // Zeroes the name field and copies at most the first 7 characters of name.
    void SetName(const std::string& newName);
    // The characters before the first zero byte (at most 7 of them).
    std::string GetName() const;

    // Garden 1..5 has been bought; garden 0 (Granny) always counts as bought,
    // anything outside 0..5 as not bought.
    bool IsGardenBought(int garden) const;
    // Sets or clears the flag of garden 1..5; other gardens are ignored.
    void SetGardenBought(int garden, bool bought);

    // Holds storyLevel and storyReached in 0..42, surviveGarden and
    // surviveReached in 0..5. Money and the order of level and reached level
    // are left alone (the map keeps the level at or below the reached one).
    void ClampPlaces();

    // The 40 bytes of the file, padding written as zeros.
    Bytes Encode() const;
    // Reads a record from the bytes of a file: 40 or more bytes are the
    // current form (anything past 40 is ignored), 36 to 39 the older form with
    // easyMode 0. The name is cut to 7 characters, the rest of its field
    // zeroed. The Story level and reached level are held in 0..42 and the
    // Survive garden and reached garden in 0..5 (ClampPlaces), so a damaged
    // or edited file can never name a level that does not exist. Fewer than
    // 36 bytes: false and the record is unchanged.
    bool Decode(const std::uint8_t* data, std::size_t size);

    // Writes the 40 bytes to path through a temporary file that replaces the
    // old one only once it is complete on the disk (core/FileReplace.h, which
    // waits about a second for another program that holds the file). Done
    // when all 40 bytes were stored; on failure the old file is as it was and
    // the result says why.
    Kite::FileWriteResult SaveTo(const std::string& path) const;
    // SaveTo, reduced to whether it was written.
    bool Save(const std::string& path) const;
    // Reads path in the current form, falling back to the older one when it
    // holds 36 to 39 bytes. A file held by another program is read again,
    // the pauses taken from wait (when given; else about a second of its
    // own, core/FileRead.h), before it counts as Unreadable. Only a Loaded
    // result changes the record; otherwise it is left exactly as it was, so a
    // later Save cannot write defaults over a player's file.
    RecordLoadResult LoadFrom(const std::string& path, Kite::HeldFileWait* wait = nullptr);
    // The record of a read of a player's file (at least its first kSize
    // bytes), as LoadFrom takes it: only Loaded changes the record.
    RecordLoadResult TakeRead(const Kite::FileReadResult& read);
    // LoadFrom, reduced to whether a record was read.
    bool Load(const std::string& path);
    // Reads only the older 36-byte form from path (its first 36 bytes);
    // easyMode becomes 0. Failure leaves the record unchanged.
    bool LoadOldFormat(const std::string& path);
};

static_assert(sizeof(ProfileRecord) == ProfileRecord::kSize, "the record is its file form");

// The file of a player: folder + name + ".pf", the name exactly as given.
std::string PlayerFilePath(const std::string& folder, const std::string& name);

}  // namespace Garden
