#include "game/shell/ProfileManager.h"

#include "core/FileReplace.h"

#include <algorithm>
#include <cstdio>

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

bool ProfileManager::LoadList()
{
    ClearList();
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
            ClearList();
            return false;
        }
        if (field[0] != 0)
            mNames.push_back(NameFromField(field, kListNameBytes));
    }
    std::fclose(file);
    return LoadFirstRecord();
}

bool ProfileManager::LoadFirstRecord()
{
    while (!mNames.empty()) {
        if (!mNames.front().empty() && mRecord.Load(PlayerPath(mNames.front())))
            break;
        mNames.erase(mNames.begin());
    }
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

bool ProfileManager::SaveCurrent()
{
    const std::string name = mNames.empty() ? mRecord.GetName() : mNames.front();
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
    if (!CreateUserFile(name))
        return false;
    mNames.push_back(name);
    return SaveList();
}

bool ProfileManager::CreateUserFile(const std::string& name)
{
    mRecord.Reset();
    mRecord.SetName(name);
    return mRecord.Save(PlayerPath(mRecord.GetName()));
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
    return mRecord.Load(PlayerPath(mNames.front()));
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
    auto found = std::find(mNames.begin(), mNames.end(), name);
    if (found != mNames.end())
        mNames.erase(found);
    return std::remove(PlayerPath(name).c_str()) == 0;
}

}  // namespace Garden
