#include "game/shell/ProfileManager.h"

#include "core/FileReplace.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace Garden {

namespace {

const std::size_t kListNameBytes = 7;

// The characters before the first zero of a name field of n bytes.
std::string NameFromField(const char* field, std::size_t n)
{
    std::size_t length = 0;
    while (length < n && field[length] != 0)
        ++length;
    return std::string(field, length);
}

char FoldAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

}  // namespace

bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAsciiLetter(a[i]) != FoldAsciiLetter(b[i]))
            return false;
    }
    return true;
}

ProfileManager::ProfileManager(const std::string& folder) : mFolder(folder)
{}

bool ProfileManager::ReadListFile()
{
    FILE* file = std::fopen(ListPath().c_str(), "rb");
    if (!file)
        return false;
    std::uint8_t countBytes[4];
    if (std::fread(countBytes, 1, 4, file) != 4) {
        std::fclose(file);
        return false;
    }
    const std::int32_t count = std::int32_t(std::uint32_t(countBytes[0]) | std::uint32_t(countBytes[1]) << 8 |
                                            std::uint32_t(countBytes[2]) << 16 | std::uint32_t(countBytes[3]) << 24);
    for (std::int32_t i = 0; i < count; ++i) {
        char field[kListNameBytes];
        if (std::fread(field, 1, kListNameBytes, file) != kListNameBytes) {
            std::fclose(file);
            return false;
        }
        if (field[0] != 0)
            mNames.push_back(NameFromField(field, kListNameBytes));
    }
    std::fclose(file);
    return count >= 0;
}

bool ProfileManager::LoadList()
{
    ClearList();
    const bool whole = ReadListFile();
    DropUnloadableFront();
    // A damaged list, or one naming nobody who can be loaded: the players
    // whose files are intact come back rather than being lost to a new list.
    bool recovered = false;
    if (!whole || mNames.empty()) {
        recovered = RecoverPlayers();
        DropUnloadableFront();
    }
    if (!whole && mNames.empty())
        return false;  // nothing to go on (as on a first start): nothing is written
    SaveCurrent();
    if (!mNames.empty() && (recovered || !whole))
        SaveList();
    return !mNames.empty();
}

void ProfileManager::DropUnloadableFront()
{
    while (!mNames.empty() && !LoadPlayer(mNames.front()))
        mNames.erase(mNames.begin());
}

bool ProfileManager::LoadPlayer(const std::string& name)
{
    if (name.empty())
        return false;
    ProfileRecord loaded;
    if (!loaded.Load(PlayerPath(name)))
        return false;
    mRecord = loaded;
    mRecordOwner = name;
    mOwnerDeleted = false;
    return true;
}

bool ProfileManager::HoldsPlayer(const std::string& name) const
{
    ProfileRecord probe;
    return !name.empty() && probe.Load(PlayerPath(name));
}

bool ProfileManager::RecoverPlayers()
{
    namespace fs = std::filesystem;
    std::vector<std::string> found;
    std::error_code error;
    const fs::path folder(mFolder.empty() ? std::string(".") : mFolder);
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // Only names a player can have: printable ASCII, 1 to 7 characters,
        // then ".pf" (Windows ignores the case of the extension). The native
        // form is read as it is, so that no name can fail to convert.
        const fs::path leaf = it->path().filename();
        std::string file;
        bool printable = true;
        for (const auto c : leaf.native()) {
            printable = printable && c >= 0x20 && c < 0x7F;
            file += char(c);
        }
        if (!printable || file.size() < 4 || file.size() > std::size_t(ProfileRecord::kNameLength) + 3)
            continue;
        if (!SameNameIgnoringCase(file.substr(file.size() - 3), ".pf"))
            continue;
        const std::string name = file.substr(0, file.size() - 3);
        const bool listed = std::any_of(mNames.begin(), mNames.end(),
                                        [&](const std::string& n) { return SameNameIgnoringCase(n, name); });
        if (!listed && HoldsPlayer(name))
            found.push_back(name);
    }
    std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
        const auto folded = [](const std::string& s) {
            std::string out = s;
            for (char& c : out)
                c = FoldAsciiLetter(c);
            return out;
        };
        const std::string fa = folded(a), fb = folded(b);
        return fa != fb ? fa < fb : a < b;
    });
    bool any = false;
    for (const std::string& name : found) {
        if (mNames.size() >= std::size_t(kMaxPlayers))
            break;
        // Two files whose names differ only in case are one player to the
        // name check: the first in order comes back.
        if (std::any_of(mNames.begin(), mNames.end(),
                        [&](const std::string& n) { return SameNameIgnoringCase(n, name); }))
            continue;
        mNames.push_back(name);
        any = true;
    }
    return any;
}

bool ProfileManager::LoadFirstRecord()
{
    DropUnloadableFront();
    SaveCurrent();
    return !mNames.empty();
}

std::vector<std::uint8_t> ProfileManager::EncodeList(const std::vector<std::string>& names)
{
    std::vector<std::uint8_t> bytes(4 + kListNameBytes * names.size(), 0);
    const std::uint32_t count = std::uint32_t(names.size());
    for (int i = 0; i < 4; ++i)
        bytes[i] = std::uint8_t(count >> (8 * i));
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::size_t n = std::min(names[i].size(), kListNameBytes);
        std::copy(names[i].begin(), names[i].begin() + n, bytes.begin() + 4 + kListNameBytes * i);
    }
    return bytes;
}

bool ProfileManager::SaveList()
{
    const std::vector<std::uint8_t> bytes = EncodeList(mNames);
    return Kite::WriteFileReplacing(ListPath(), bytes.data(), bytes.size());
}

bool ProfileManager::MayWriteRecordTo(const std::string& name) const
{
    if (mOwnerDeleted || name.empty())
        return false;
    if (!mRecordOwner.empty())
        return mRecordOwner == name;
    // The default record belongs to nobody: it may start a player's file but
    // never replace one that holds a player.
    return !HoldsPlayer(name);
}

bool ProfileManager::SaveCurrent()
{
    const std::string name = mNames.empty() ? mRecord.GetName() : mNames.front();
    if (!MayWriteRecordTo(name))
        return false;
    return mRecord.Save(PlayerPath(name));
}

bool ProfileManager::AddUser(const std::string& name)
{
    if (name.empty() || name.size() > std::size_t(ProfileRecord::kNameLength))
        return false;
    for (const std::string& listed : mNames) {
        if (SameNameIgnoringCase(listed, name))
            return false;
    }
    const ProfileRecord previousRecord = mRecord;
    const std::string previousOwner = mRecordOwner;
    const bool previousDeleted = mOwnerDeleted;
    if (!CreateUserFile(name))
        return false;
    mNames.push_back(name);
    if (SaveList())
        return true;
    // Unlisted after all: the current player keeps the record in memory.
    mNames.pop_back();
    mRecord = previousRecord;
    mRecordOwner = previousOwner;
    mOwnerDeleted = previousDeleted;
    return false;
}

bool ProfileManager::CreateUserFile(const std::string& name)
{
    ProfileRecord made;
    made.SetName(name);
    const std::string fileName = made.GetName();
    if (LoadPlayer(fileName))
        return true;
    if (fileName.empty() || !made.Save(PlayerPath(fileName)))
        return false;
    mRecord = made;
    mRecordOwner = fileName;
    mOwnerDeleted = false;
    return true;
}

bool ProfileManager::SelectUser(const std::string& name)
{
    if (name.size() > std::size_t(ProfileRecord::kNameLength) || mNames.empty())
        return false;
    auto found = std::find(mNames.begin(), mNames.end(), name);
    if (found == mNames.end())
        return false;
    if (found == mNames.begin())
        return true;
    mNames.erase(found);
    mNames.insert(mNames.begin(), name);
    return LoadPlayer(mNames.front());
}

bool ProfileManager::DeleteUser(const std::string& name)
{
    if (name.size() > std::size_t(ProfileRecord::kNameLength))
        return false;
    if (std::find(mNames.begin(), mNames.end(), name) == mNames.end())
        return false;
    if (!RemoveUser(name))
        return false;
    return SaveList();
}

bool ProfileManager::RemoveUser(const std::string& name)
{
    DropUser(name);
    if (!mRecordOwner.empty() && mRecordOwner == name)
        mOwnerDeleted = true;
    return std::remove(PlayerPath(name).c_str()) == 0;
}

bool ProfileManager::DropUser(const std::string& name)
{
    auto found = std::find(mNames.begin(), mNames.end(), name);
    if (found == mNames.end())
        return false;
    mNames.erase(found);
    return true;
}

}  // namespace Garden
