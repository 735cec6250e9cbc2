#include "game/shell/ProfileManager.h"

#include "core/ByteOrder.h"
#include "core/FileRead.h"
#include "core/FileReplace.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Garden {

namespace {

const std::size_t kListNameBytes = 7;
// The list file is read whole up to this size (about 150,000 names); a longer
// one reads as cut short.
const std::size_t kMaxListBytes = std::size_t(1) << 20;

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

bool IsListed(const std::vector<std::string>& names, const std::string& name)
{
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return SameNameIgnoringCase(n, name); });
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

void ProfileManager::NoteReadProblem(const std::string& path, const std::string& reason)
{
    for (const FileProblem& known : mReadProblems)
        if (known.path == path)
            return;
    mReadProblems.push_back({FileProblem::NotRead, path, reason});
}

void ProfileManager::NoteWriteFailure(const std::string& path, const Kite::FileWriteResult& result)
{
    mSaveProblem = {FileProblem::NotWritten, path, Kite::DescribeWriteFailure(result)};
}

ProfileManager::ListFileState ProfileManager::ReadListFile(std::vector<std::string>& names, std::string& reason) const
{
    names.clear();
    const Kite::FileReadResult read = Kite::ReadFileCapped(ListPath(), kMaxListBytes);
    if (read.status == Kite::FileReadStatus::Missing)
        return ListFileState::Missing;
    if (read.IsUnreadable()) {
        reason = Kite::DescribeReadFailure(read);
        return ListFileState::Unreadable;
    }
    const std::vector<std::uint8_t>& bytes = read.bytes;
    if (bytes.size() < 4)
        return ListFileState::Damaged;
    const std::int32_t count = Kite::GetLE32Signed(bytes.data());
    std::size_t at = 4;
    for (std::int32_t i = 0; i < count; ++i, at += kListNameBytes) {
        if (bytes.size() - at < kListNameBytes)
            return ListFileState::Damaged;
        if (bytes[at] != 0)
            names.push_back(NameFromField(reinterpret_cast<const char*>(&bytes[at]), kListNameBytes));
    }
    return count >= 0 ? ListFileState::Read : ListFileState::Damaged;
}

bool ProfileManager::LoadList()
{
    mReadProblems.clear();
    // What could not be written stays the truth in memory until it is.
    SaveUnsaved();

    std::vector<std::string> names;
    std::string reason;
    ListFileState state = ListFileState::Read;
    if (mListUnsaved) {
        names = mNames;
    } else {
        state = ReadListFile(names, reason);
        if (state == ListFileState::Unreadable) {
            NoteReadProblem(ListPath(), reason);
            if (mListKnown) {
                // What this run read or wrote last stands.
                names = mNames;
                state = ListFileState::Read;
            } else {
                mListUnread = true;
            }
        } else {
            mListKnown = true;
            mListUnread = false;
            mRemovedUnread.clear();
        }
    }
    const bool whole = state == ListFileState::Read;
    mNames = names;
    ChooseCurrent();
    // A damaged or unreadable list, or one naming nobody left: the players
    // whose files are intact come back rather than being lost to a new list.
    bool recovered = false;
    if (!whole || mNames.empty()) {
        recovered = RecoverPlayers();
        ChooseCurrent();
    }
    if (!whole && mNames.empty())
        return false;  // nothing to go on (as on a first start): nothing is written
    if (mTie != Tie::Unread)
        SaveCurrent();
    // A list rebuilt over a damaged or missing file is saved; one rebuilt
    // because the file could not be read waits until it has been read.
    if (!mNames.empty() && (recovered || !whole) && !mListUnread)
        SaveList();
    return !mNames.empty();
}

void ProfileManager::ChooseCurrent()
{
    std::size_t at = 0;
    while (at < mNames.size()) {
        const RecordFileState state = LoadPlayer(mNames[at]).state;
        if (state == RecordFileState::Loaded) {
            std::rotate(mNames.begin(), mNames.begin() + std::ptrdiff_t(at), mNames.begin() + std::ptrdiff_t(at) + 1);
            return;
        }
        if (state == RecordFileState::Unreadable)
            ++at;
        else
            mNames.erase(mNames.begin() + std::ptrdiff_t(at));
    }
    if (mNames.empty())
        return;
    // Nobody loads, and the first listed player's file could not be read:
    // they stay current with a blank record that is never written, so that
    // their file stays as it is until it can be read.
    const std::string& name = mNames.front();
    if (mTie == Tie::Unread && mRecordOwner == name)
        return;
    SetAsideUnsaved();
    mRecord.Reset();
    mRecord.SetName(name);
    mTie = Tie::Unread;
    mRecordOwner = name;
    mStandInRefused = false;
    for (const FileProblem& problem : mReadProblems)
        if (problem.path == PlayerPath(name))
            mUnreadReason = problem.reason;
}

void ProfileManager::SetAsideUnsaved()
{
    if (mTie == Tie::Owner && mRecordUnsaved)
        mSetAside[mRecordOwner] = mRecord;
    mRecordUnsaved = false;
}

RecordLoadResult ProfileManager::LoadPlayer(const std::string& name)
{
    RecordLoadResult result;
    if (name.empty())
        return result;
    result.state = RecordFileState::Loaded;
    // A record whose save failed is newer than its file.
    if (mTie == Tie::Owner && mRecordOwner == name && mRecordUnsaved)
        return result;
    const auto aside = mSetAside.find(name);
    if (aside != mSetAside.end()) {
        const ProfileRecord kept = aside->second;
        mSetAside.erase(aside);
        SetAsideUnsaved();
        mRecord = kept;
        mTie = Tie::Owner;
        mRecordOwner = name;
        mRecordUnsaved = true;
        mStandInRefused = false;
        return result;
    }
    ProfileRecord loaded;
    result = loaded.LoadFrom(PlayerPath(name));
    if (result.state == RecordFileState::Unreadable)
        NoteReadProblem(PlayerPath(name), result.reason);
    if (!result.IsLoaded())
        return result;
    SetAsideUnsaved();
    mRecord = loaded;
    mTie = Tie::Owner;
    mRecordOwner = name;
    mStandInRefused = false;
    return result;
}

RecordFileState ProfileManager::ProbePlayer(const std::string& name)
{
    if (name.empty())
        return RecordFileState::Missing;
    if (mSetAside.count(name) != 0 || (mTie == Tie::Owner && mRecordOwner == name && mRecordUnsaved))
        return RecordFileState::Loaded;
    ProfileRecord probe;
    const RecordLoadResult result = probe.LoadFrom(PlayerPath(name));
    if (result.state == RecordFileState::Unreadable)
        NoteReadProblem(PlayerPath(name), result.reason);
    return result.state;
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
        if (IsListed(mNames, name))
            continue;
        // A file that cannot be read now may well hold a player: it is
        // listed rather than left to be forgotten.
        const RecordFileState state = ProbePlayer(name);
        if (state == RecordFileState::Loaded || state == RecordFileState::Unreadable)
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
        if (IsListed(mNames, name))
            continue;
        mNames.push_back(name);
        any = true;
    }
    return any;
}

bool ProfileManager::LoadFirstRecord()
{
    mReadProblems.clear();
    ChooseCurrent();
    if (mTie != Tie::Unread)
        SaveCurrent();
    return !mNames.empty();
}

std::vector<std::uint8_t> ProfileManager::EncodeList(const std::vector<std::string>& names)
{
    std::vector<std::uint8_t> bytes(4 + kListNameBytes * names.size(), 0);
    Kite::PutLE32(bytes.data(), std::uint32_t(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::size_t n = std::min(names[i].size(), kListNameBytes);
        std::copy(names[i].begin(), names[i].begin() + std::ptrdiff_t(n),
                  bytes.begin() + std::ptrdiff_t(4 + kListNameBytes * i));
    }
    return bytes;
}

bool ProfileManager::SaveList()
{
    if (mListUnread) {
        // The file could not be read when the list was loaded: it is read
        // before anything is written over it, and what it lists is kept.
        std::vector<std::string> onDisk;
        std::string reason;
        const ListFileState state = ReadListFile(onDisk, reason);
        if (state == ListFileState::Unreadable) {
            mListUnsaved = true;
            mSaveProblem = {FileProblem::NotReadYet, ListPath(), reason};
            return false;
        }
        if (state == ListFileState::Read) {
            std::vector<std::string> merged;
            if (!mNames.empty())
                merged.push_back(mNames.front());
            for (const std::string& name : onDisk)
                if (!IsListed(merged, name) && mRemovedUnread.count(name) == 0)
                    merged.push_back(name);
            for (const std::string& name : mNames)
                if (!IsListed(merged, name))
                    merged.push_back(name);
            mNames = merged;
        }
        mListUnread = false;
        mListKnown = true;
        mRemovedUnread.clear();
    }
    const std::vector<std::uint8_t> bytes = EncodeList(mNames);
    const Kite::FileWriteResult written = Kite::ReplaceFileContent(ListPath(), bytes.data(), bytes.size());
    mListUnsaved = !written.IsDone();
    if (mListUnsaved) {
        NoteWriteFailure(ListPath(), written);
        return false;
    }
    mListKnown = true;
    return true;
}

bool ProfileManager::WriteSetAside()
{
    bool all = true;
    for (auto it = mSetAside.begin(); it != mSetAside.end();) {
        const std::string path = PlayerPath(it->first);
        const Kite::FileWriteResult written = it->second.SaveTo(path);
        if (written.IsDone()) {
            it = mSetAside.erase(it);
        } else {
            NoteWriteFailure(path, written);
            all = false;
            ++it;
        }
    }
    return all;
}

bool ProfileManager::SaveCurrent()
{
    const bool others = WriteSetAside();
    const std::string name = mNames.empty() ? mRecord.GetName() : mNames.front();
    const std::string path = PlayerPath(name);
    switch (mTie) {
    case Tie::Deleted:
        return false;
    case Tie::Unread:
        mStandInRefused = true;
        mSaveProblem = {FileProblem::NotReadYet, path, mUnreadReason};
        return false;
    case Tie::Owner:
        if (mRecordOwner != name)
            return false;
        break;
    case Tie::None: {
        // The default record belongs to nobody: it may start a player's file
        // but never replace one that holds a player or cannot be read.
        const RecordFileState there = ProbePlayer(name);
        if (name.empty() || there == RecordFileState::Loaded || there == RecordFileState::Unreadable)
            return false;
        break;
    }
    }
    const Kite::FileWriteResult written = mRecord.SaveTo(path);
    mRecordUnsaved = !written.IsDone();
    if (!written.IsDone()) {
        NoteWriteFailure(path, written);
        return false;
    }
    return others;
}

bool ProfileManager::SaveUnsaved()
{
    if (mListUnsaved)
        SaveList();
    if (mRecordUnsaved || !mSetAside.empty())
        SaveCurrent();
    return !HasUnsavedChanges();
}

bool ProfileManager::AddUser(const std::string& name)
{
    mReadProblems.clear();
    if (name.empty() || name.size() > std::size_t(ProfileRecord::kNameLength))
        return false;
    if (IsListed(mNames, name))
        return false;
    const ProfileRecord previousRecord = mRecord;
    const Tie previousTie = mTie;
    const std::string previousOwner = mRecordOwner;
    const bool previousUnsaved = mRecordUnsaved;
    const bool previousStandInRefused = mStandInRefused;
    const std::map<std::string, ProfileRecord> previousAside = mSetAside;
    const bool previousListUnsaved = mListUnsaved;
    if (!CreateUserFile(name))
        return false;
    mNames.push_back(name);
    if (SaveList() || mSaveProblem.kind == FileProblem::NotReadYet)
        return true;
    // Unlisted after all: the current player keeps the record in memory. The
    // name goes from wherever it stands (a list read back before the write
    // may have put it among the names on disk); the rest of the list stays.
    mNames.erase(std::remove(mNames.begin(), mNames.end(), name), mNames.end());
    mRecord = previousRecord;
    mTie = previousTie;
    mRecordOwner = previousOwner;
    mRecordUnsaved = previousUnsaved;
    mStandInRefused = previousStandInRefused;
    mSetAside = previousAside;
    mListUnsaved = previousListUnsaved;
    return false;
}

bool ProfileManager::CreateUserFile(const std::string& name)
{
    ProfileRecord made;
    made.SetName(name);
    const std::string fileName = made.GetName();
    if (fileName.empty())
        return false;
    const RecordFileState there = LoadPlayer(fileName).state;
    if (there == RecordFileState::Loaded)
        return true;
    if (there == RecordFileState::Unreadable)
        return false;
    const std::string path = PlayerPath(fileName);
    const Kite::FileWriteResult written = made.SaveTo(path);
    if (!written.IsDone()) {
        NoteWriteFailure(path, written);
        return false;
    }
    SetAsideUnsaved();
    mRecord = made;
    mTie = Tie::Owner;
    mRecordOwner = fileName;
    mStandInRefused = false;
    return true;
}

bool ProfileManager::SelectUser(const std::string& name)
{
    mReadProblems.clear();
    if (name.size() > std::size_t(ProfileRecord::kNameLength) || mNames.empty())
        return false;
    const auto found = std::find(mNames.begin(), mNames.end(), name);
    if (found == mNames.end())
        return false;
    // The current player loads nothing, unless their file could not be read
    // before: it is read now. Nor does the player whose record is in memory
    // (one just added): the record is their file, or newer than it.
    if (found == mNames.begin() && !(mTie == Tie::Unread && mRecordOwner == name))
        return true;
    if (mTie == Tie::Owner && mRecordOwner == name) {
        std::rotate(mNames.begin(), found, found + 1);
        return true;
    }
    if (!LoadPlayer(name).IsLoaded())
        return false;
    std::rotate(mNames.begin(), found, found + 1);
    return true;
}

bool ProfileManager::DeleteUser(const std::string& name)
{
    if (name.size() > std::size_t(ProfileRecord::kNameLength))
        return false;
    if (std::find(mNames.begin(), mNames.end(), name) == mNames.end())
        return false;
    if (!RemoveUser(name))
        return false;
    // The player is gone with the file; a list that cannot be written now is
    // kept unsaved and tried again like every failed save.
    SaveList();
    return true;
}

bool ProfileManager::RemoveUser(const std::string& name)
{
    if (!Kite::DeleteFileWaiting(PlayerPath(name)).IsDone())
        return false;
    DropUser(name);
    mSetAside.erase(name);
    if (mListUnread)
        mRemovedUnread.insert(name);
    if (mTie != Tie::None && mRecordOwner == name) {
        mTie = Tie::Deleted;
        mRecordUnsaved = false;
        mStandInRefused = false;
    }
    return true;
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
