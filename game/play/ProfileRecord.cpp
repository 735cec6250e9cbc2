/*
 * Keeps a player's record consistent while it moves between memory and its file. Encode and Decode
 * are the two ends of one byte layout, so their offsets have to change together. Both file readers
 * end in Decode, which fills and clamps a separate record and copies it over this one only on
 * success; SaveTo writes what Encode gives. The garden functions work from one table of block
 * starts.
 */
#include "game/play/ProfileRecord.h"

#include "core/ByteOrder.h"
#include "core/FileRead.h"
#include "core/FileReplace.h"

#include <cstring>

namespace Garden {

namespace {

// Entry g is where garden g starts and entry g + 1 where it ends, so the extra last entry closes
// garden 5: 43 - 35 = 8 levels.
const int kGardenFirstLevel[GARDEN_COUNT + 1] = {0, 6, 13, 21, 27, 35, STORY_LEVEL_COUNT};

}  // namespace

int FirstStoryLevel(int garden)
{
    if (garden < 0)
        garden = 0;
    if (garden > GARDEN_COUNT)
        garden = GARDEN_COUNT;
    return kGardenFirstLevel[garden];
}

int LastStoryLevel(int garden)
{
    if (garden < 0)
        garden = 0;
    // Held to 5 rather than 6, since the next garden's entry is read as well. Garden 1 gives 13 -
    // 1 = 12.
    if (garden >= GARDEN_COUNT)
        garden = GARDEN_COUNT - 1;
    return kGardenFirstLevel[garden + 1] - 1;
}

int GardenOfStoryLevel(int levelIndex)
{
    int garden = 0;
    // Level 20 passes the starts 6 and 13 but not 21, which gives garden 2. The first condition
    // ends the search at garden 5, so the closing 43 is never compared.
    while (garden + 1 < GARDEN_COUNT && levelIndex >= kGardenFirstLevel[garden + 1])
        ++garden;
    return garden;
}

ProfileRecord::ProfileRecord()
{
    Reset();
}

void ProfileRecord::Reset()
{
    // Clearing raw memory also zeroes the padding, and is allowed only while the record holds
    // plain data: no strings, no virtual methods.
    std::memset(this, 0, sizeof(*this));
    std::memcpy(name, "Player", 7);
}

void ProfileRecord::SetName(const std::string& newName)
{
    // Clearing first removes the tail of a longer old name and leaves byte 7 zero, as at most 7
    // characters are copied.
    std::memset(name, 0, sizeof(name));
    std::size_t n = newName.size() < std::size_t(kNameLength) ? newName.size() : std::size_t(kNameLength);
    std::memcpy(name, newName.data(), n);
}

std::string ProfileRecord::GetName() const
{
    std::size_t n = 0;
    while (n < std::size_t(kNameLength) && name[n] != 0)
        ++n;
    return std::string(name, n);
}

bool ProfileRecord::IsGardenBought(int garden) const
{
    switch (garden) {
    case GARDEN_GRANNY:
        return true;
    case GARDEN_LAKE:
        return boughtLake != 0;
    case GARDEN_FOREST:
        return boughtForest != 0;
    case GARDEN_CASTLE:
        return boughtCastle != 0;
    case GARDEN_MOUNTAIN:
        return boughtMountain != 0;
    case GARDEN_CITY:
        return boughtCity != 0;
    default:
        return false;
    }
}

void ProfileRecord::SetGardenBought(int garden, bool bought)
{
    // Indexed by garden. Slot 0 is null because Granny has no flag, so the range check below must
    // keep starting at 1.
    std::uint8_t* flags[GARDEN_COUNT] = {nullptr,       &boughtLake,     &boughtForest,
                                         &boughtCastle, &boughtMountain, &boughtCity};
    if (garden >= 1 && garden < GARDEN_COUNT)
        *flags[garden] = bought ? 1 : 0;
}

void ProfileRecord::ClampPlaces()
{
    const auto hold = [](std::int32_t& value, std::int32_t high) {
        if (value < 0)
            value = 0;
        else if (value > high)
            value = high;
    };
    hold(storyLevel, STORY_LEVEL_COUNT - 1);
    hold(storyReached, STORY_LEVEL_COUNT - 1);
    hold(surviveGarden, GARDEN_COUNT - 1);
    hold(surviveReached, GARDEN_COUNT - 1);
}

ProfileRecord::Bytes ProfileRecord::Encode() const
{
    Bytes out{};
    // The name's characters up to its first zero (at most 7), the rest of
    // the field zero: byte 7 is always the terminating zero.
    const std::string shown = GetName();
    std::memcpy(out.data(), shown.data(), shown.size());
    Kite::PutLE32(&out[8], std::uint32_t(money));
    out[12] = boughtLake;
    out[13] = boughtForest;
    out[14] = boughtCastle;
    out[15] = boughtMountain;
    out[16] = boughtCity;
    Kite::PutLE32(&out[20], std::uint32_t(storyLevel));
    Kite::PutLE32(&out[24], std::uint32_t(surviveGarden));
    Kite::PutLE32(&out[28], std::uint32_t(storyReached));
    Kite::PutLE32(&out[32], std::uint32_t(surviveReached));
    out[36] = easyMode;
    return out;
}

bool ProfileRecord::Decode(const std::uint8_t* data, std::size_t size)
{
    // The fields read below end at byte 35, so this check covers them all except easyMode, which
    // has its own.
    if (size < kOldSize)
        return false;
    ProfileRecord read;
    // The constructor put "Player" here; without clearing, a stored name "Al" would come out as
    // "Alayer".
    std::memset(read.name, 0, sizeof(read.name));
    for (int i = 0; i < kNameLength && data[i] != 0; ++i)
        read.name[i] = static_cast<char>(data[i]);
    read.money = Kite::GetLE32Signed(data + 8);
    read.boughtLake = data[12];
    read.boughtForest = data[13];
    read.boughtCastle = data[14];
    read.boughtMountain = data[15];
    read.boughtCity = data[16];
    read.storyLevel = Kite::GetLE32Signed(data + 20);
    read.surviveGarden = Kite::GetLE32Signed(data + 24);
    read.storyReached = Kite::GetLE32Signed(data + 28);
    read.surviveReached = Kite::GetLE32Signed(data + 32);
    read.easyMode = size >= kSize ? data[36] : 0;
    read.ClampPlaces();
    *this = read;
    return true;
}

Kite::FileWriteResult ProfileRecord::SaveTo(const std::string& path) const
{
    const Bytes bytes = Encode();
    return Kite::ReplaceFileContent(path, bytes.data(), bytes.size());
}

bool ProfileRecord::Save(const std::string& path) const
{
    return SaveTo(path).IsDone();
}

RecordLoadResult ProfileRecord::LoadFrom(const std::string& path, Kite::HeldFileWait* wait)
{
    return TakeRead(Kite::ReadFileCapped(path, kSize, wait));
}

RecordLoadResult ProfileRecord::TakeRead(const Kite::FileReadResult& read)
{
    RecordLoadResult result;
    switch (read.status) {
    case Kite::FileReadStatus::Read:
        // 40 bytes or more: the current form; 36 to 39: the older one.
        result.state =
            Decode(read.bytes.data(), read.bytes.size()) ? RecordFileState::Loaded : RecordFileState::Damaged;
        break;
    case Kite::FileReadStatus::Missing:
        result.state = RecordFileState::Missing;
        break;
    case Kite::FileReadStatus::Held:
    case Kite::FileReadStatus::Failed:
        result.state = RecordFileState::Unreadable;
        result.reason = Kite::DescribeReadFailure(read);
        break;
    }
    return result;
}

bool ProfileRecord::Load(const std::string& path)
{
    return LoadFrom(path).IsLoaded();
}

bool ProfileRecord::LoadOldFormat(const std::string& path)
{
    // The cap makes Decode see at most 36 bytes, so even a 40-byte file gives easyMode 0.
    const Kite::FileReadResult read = Kite::ReadFileCapped(path, kOldSize);
    return read.IsRead() && Decode(read.bytes.data(), read.bytes.size());
}

std::string PlayerFilePath(const std::string& folder, const std::string& name)
{
    // Nothing is put between folder and name, so folder has to bring its own separator.
    return folder + name + ".pf";
}

}  // namespace Garden
