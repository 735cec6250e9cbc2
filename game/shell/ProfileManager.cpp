#include "game/shell/ProfileManager.h"

#include "core/ByteOrder.h"
#include "core/FileReplace.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Garden {

namespace {

const std::size_t kListNameBytes = 7;
// The list file is read whole up to this size (about 150,000 names); a longer
// one is damaged.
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

void Unlist(std::vector<std::string>& names, const std::string& name)
{
    names.erase(
        std::remove_if(names.begin(), names.end(), [&](const std::string& n) { return SameNameIgnoringCase(n, name); }),
        names.end());
}

// Moves the first name equal to name (exactly) to the front; false when none is.
bool MoveToFront(std::vector<std::string>& names, const std::string& name)
{
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end())
        return false;
    std::rotate(names.begin(), found, found + 1);
    return true;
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

ProfileManager::Operation::Operation(ProfileManager& manager, Kind kind) : mManager(manager)
{
    if (mManager.mDepth++ > 0)
        return;
    if (kind == Reads)
        mManager.mReadProblems.clear();
    mManager.mWait = Kite::HeldFileWait();
    mManager.mListRead.reset();
    mManager.mPlayerReads.clear();
    mManager.mBlocked.clear();
}

ProfileManager::Operation::~Operation()
{
    --mManager.mDepth;
}

bool ProfileManager::IsSaveFailing() const
{
    return WaitsToBeWritten() || mState.refused;
}

bool ProfileManager::WaitsToBeWritten() const
{
    return mState.listUnsaved || mState.recordUnsaved || !mState.setAside.empty();
}

bool ProfileManager::HasChanges() const
{
    return !mState.added.empty() || !mState.deleted.empty() || !mState.chosen.empty();
}

void ProfileManager::NoteReadProblem(const std::string& path, const std::string& reason)
{
    for (const FileProblem& known : mReadProblems)
        if (known.path == path)
            return;
    mReadProblems.push_back({FileProblem::NotRead, path, reason});
}

void ProfileManager::NoteWriteFailure(const std::string& path, const Kite::FileWriteResult& result)
{
    const auto blocked = mBlocked.find(path);
    mSaveProblem = {FileProblem::NotWritten, path,
                    blocked != mBlocked.end() ? blocked->second : Kite::DescribeWriteFailure(result)};
}

void ProfileManager::Refuse(FileProblem::Kind kind, const std::string& path, const std::string& reason)
{
    mState.refused = true;
    mSaveProblem = {kind, path, reason};
}

const ProfileManager::ListRead& ProfileManager::ReadList()
{
    if (mListRead)
        return *mListRead;
    ListRead list;
    const Kite::FileReadResult read = Kite::ReadFileCapped(ListPath(), kMaxListBytes, &mWait);
    if (read.status == Kite::FileReadStatus::Missing) {
        list.state = ListFile::Missing;
    } else if (read.IsUnreadable()) {
        list.state = ListFile::Unread;
        list.reason = Kite::DescribeReadFailure(read);
        mBlocked[ListPath()] = list.reason;
    } else {
        const std::vector<std::uint8_t>& bytes = read.bytes;
        list.state = bytes.size() < 4 ? ListFile::Damaged : ListFile::Read;
        const std::int32_t count = bytes.size() < 4 ? 0 : Kite::GetLE32Signed(bytes.data());
        std::size_t at = 4;
        for (std::int32_t i = 0; i < count; ++i, at += kListNameBytes) {
            if (bytes.size() - at < kListNameBytes) {
                list.state = ListFile::Damaged;
                break;
            }
            if (bytes[at] != 0)
                list.names.push_back(NameFromField(reinterpret_cast<const char*>(&bytes[at]), kListNameBytes));
        }
        // A negative count, or more bytes than any list of names needs.
        if (count < 0 || read.truncated)
            list.state = ListFile::Damaged;
    }
    mListRead = list;
    return *mListRead;
}

const ProfileManager::PlayerRead& ProfileManager::ReadPlayer(const std::string& name)
{
    const std::string path = PlayerPath(name);
    const auto known = mPlayerReads.find(path);
    if (known != mPlayerReads.end())
        return known->second;
    PlayerRead read;
    read.result = read.record.LoadFrom(path, &mWait);
    if (read.result.state == RecordFileState::Unreadable)
        mBlocked[path] = read.result.reason;
    return mPlayerReads[path] = read;
}

Kite::FileWriteResult ProfileManager::WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    Kite::FileWriteResult result;
    if (mBlocked.count(path) != 0)
        return result;  // failed, with the reason the operation met before
    result = Kite::ReplaceFileContent(path, bytes.data(), bytes.size());
    if (result.IsDone()) {
        mPlayerReads.erase(path);
        if (path == ListPath())
            mListRead.reset();
    } else {
        mBlocked[path] = Kite::DescribeWriteFailure(result);
    }
    return result;
}

Kite::FileWriteResult ProfileManager::WriteRecord(const std::string& path, const ProfileRecord& record)
{
    const ProfileRecord::Bytes bytes = record.Encode();
    return WriteFile(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

void ProfileManager::Take(const ProfileRecord& record, const std::string& name, bool unsaved)
{
    State& s = mState;
    // The record of the player who stops being current: one whose save
    // failed is kept until it is written, any other as what this run knows.
    if (s.tie == Tie::Player && s.owner != name) {
        if (s.recordUnsaved)
            s.setAside[s.owner] = s.record;
        else
            s.known[s.owner] = s.record;
    }
    s.known.erase(name);
    s.record = record;
    s.tie = Tie::Player;
    s.owner = name;
    s.recordUnsaved = unsaved;
    s.refused = false;
}

RecordFileState ProfileManager::LoadPlayer(const std::string& name)
{
    State& s = mState;
    if (name.empty())
        return RecordFileState::Missing;
    const bool inMemory = s.tie == Tie::Player && s.owner == name;
    // A record whose save failed is newer than its file.
    if (inMemory && s.recordUnsaved)
        return RecordFileState::Loaded;
    const auto aside = s.setAside.find(name);
    if (aside != s.setAside.end()) {
        const ProfileRecord kept = aside->second;
        s.setAside.erase(aside);
        Take(kept, name, true);
        return RecordFileState::Loaded;
    }
    const PlayerRead& read = ReadPlayer(name);
    if (read.result.IsLoaded()) {
        Take(read.record, name, false);
        return RecordFileState::Loaded;
    }
    // What this run read or wrote stands while the file cannot be read.
    if (inMemory && read.result.state == RecordFileState::Unreadable)
        return RecordFileState::Loaded;
    const auto known = s.known.find(name);
    if (known != s.known.end() && read.result.state == RecordFileState::Unreadable) {
        Take(ProfileRecord(known->second), name, false);
        return RecordFileState::Loaded;
    }
    if (read.result.state == RecordFileState::Unreadable)
        NoteReadProblem(PlayerPath(name), read.result.reason);
    return read.result.state;
}

void ProfileManager::ChooseCurrent()
{
    State& s = mState;
    std::size_t at = 0;
    while (at < s.names.size()) {
        const RecordFileState state = LoadPlayer(s.names[at]);
        if (state == RecordFileState::Loaded) {
            MoveToFront(s.names, s.names[at]);
            return;
        }
        if (state == RecordFileState::Unreadable)
            ++at;
        else
            s.names.erase(s.names.begin() + std::ptrdiff_t(at));
    }
    if (s.names.empty())
        return;
    // Nobody loads, and the first listed player's file could not be read:
    // they stay current with a blank record that is never written, so that
    // their file stays as it is until it can be read.
    const std::string name = s.names.front();
    if (s.tie == Tie::StandIn && s.owner == name)
        return;
    ProfileRecord blank;
    blank.SetName(name);
    Take(blank, name, false);
    s.tie = Tie::StandIn;
    s.unreadReason = ReadPlayer(name).result.reason;
}

bool ProfileManager::RecoverPlayers()
{
    namespace fs = std::filesystem;
    State& s = mState;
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
        if (IsListed(s.names, name))
            continue;
        // A file that cannot be read now may well hold a player: it is
        // listed rather than left to be forgotten (and named, unless this
        // run holds the player's record).
        const PlayerRead& read = ReadPlayer(name);
        const bool unreadable = read.result.state == RecordFileState::Unreadable;
        const bool ours =
            (s.tie == Tie::Player && s.owner == name) || s.setAside.count(name) != 0 || s.known.count(name) != 0;
        if (unreadable && !ours)
            NoteReadProblem(PlayerPath(name), read.result.reason);
        if (unreadable || read.result.IsLoaded())
            found.push_back(name);
    }
    std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
        const auto folded = [](const std::string& text) {
            std::string out = text;
            for (char& c : out)
                c = FoldAsciiLetter(c);
            return out;
        };
        const std::string fa = folded(a), fb = folded(b);
        return fa != fb ? fa < fb : a < b;
    });
    bool any = false;
    for (const std::string& name : found) {
        if (s.names.size() >= std::size_t(kMaxPlayers))
            break;
        // Two files whose names differ only in case are one player to the
        // name check: the first in order comes back.
        if (IsListed(s.names, name))
            continue;
        s.names.push_back(name);
        any = true;
    }
    return any;
}

void ProfileManager::WriteBack()
{
    const State& s = mState;
    if (s.tie == Tie::StandIn || s.tie == Tie::Gone)
        return;
    if (s.tie == Tie::Player && !s.recordUnsaved && mBlocked.count(PlayerPath(s.owner)) != 0)
        return;
    SaveCurrent();
}

bool ProfileManager::LoadList()
{
    Operation operation(*this, Operation::Reads);
    State& s = mState;
    // What could not be written stays the truth in memory until it is.
    SaveUnsaved();

    bool rebuild = false;
    if (!(s.listUnsaved && s.list != ListFile::Unread)) {
        const ListRead& read = ReadList();
        switch (read.state) {
        case ListFile::Unread:
            NoteReadProblem(ListPath(), read.reason);
            // A list read or written in this run stands; a list never read is
            // made from the player files once, and stays for the run.
            if (s.list != ListFile::Read) {
                s.list = ListFile::Unread;
                rebuild = s.names.empty();
            }
            break;
        case ListFile::Read:
            // Any change the player made before is in it (SaveUnsaved above).
            s.names = read.names;
            s.list = ListFile::Read;
            break;
        case ListFile::Missing:
        case ListFile::Damaged:
            s.names = read.names;
            s.list = read.state;
            rebuild = true;
            break;
        }
        if (s.list != ListFile::Unread) {
            s.added.clear();
            s.deleted.clear();
            s.chosen.clear();
        }
    }
    ChooseCurrent();
    // A damaged or missing list, or one naming nobody left: the players whose
    // files are intact come back rather than being lost to a new list.
    bool recovered = false;
    if (rebuild || s.names.empty()) {
        recovered = RecoverPlayers();
        ChooseCurrent();
    }
    if (s.list != ListFile::Read && s.names.empty())
        return false;  // nothing to go on (as on a first start): nothing is written
    WriteBack();
    if (!s.names.empty() && (recovered || s.list != ListFile::Read) && s.list != ListFile::Unread)
        SaveList();
    return !s.names.empty();
}

bool ProfileManager::LoadFirstRecord()
{
    Operation operation(*this, Operation::Reads);
    ChooseCurrent();
    if (mState.names.empty())
        return false;
    WriteBack();
    return true;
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

std::vector<std::string> ProfileManager::Merged(const std::vector<std::string>& onDisk) const
{
    const State& s = mState;
    std::vector<std::string> names;
    for (const std::string& name : onDisk)
        if (!IsListed(s.deleted, name))
            names.push_back(name);
    for (const std::string& name : s.added)
        if (!IsListed(names, name) && names.size() < std::size_t(kMaxPlayers))
            names.push_back(name);
    if (!s.chosen.empty())
        MoveToFront(names, s.chosen);
    return names;
}

bool ProfileManager::SaveList()
{
    Operation operation(*this, Operation::Saves);
    State& s = mState;
    if (s.list == ListFile::Unread) {
        // Nothing of the player's to put into it: nothing to write.
        if (!HasChanges()) {
            s.listUnsaved = false;
            return true;
        }
        // Read before anything is written over it.
        const ListRead& read = ReadList();
        if (read.state == ListFile::Unread) {
            s.listUnsaved = true;
            mSaveProblem = {FileProblem::NotReadYet, ListPath(), read.reason};
            return false;
        }
        if (read.state == ListFile::Read)
            s.names = Merged(read.names);
        s.list = read.state;
        s.added.clear();
        s.deleted.clear();
        s.chosen.clear();
        FollowFirst();
    }
    const Kite::FileWriteResult written = WriteFile(ListPath(), EncodeList(s.names));
    s.listUnsaved = !written.IsDone();
    if (s.listUnsaved) {
        NoteWriteFailure(ListPath(), written);
        return false;
    }
    s.list = ListFile::Read;
    return true;
}

bool ProfileManager::SaveCurrent()
{
    Operation operation(*this, Operation::Saves);
    State& s = mState;
    bool others = true;
    for (auto it = s.setAside.begin(); it != s.setAside.end();) {
        const std::string path = PlayerPath(it->first);
        const Kite::FileWriteResult written = WriteRecord(path, it->second);
        if (written.IsDone()) {
            it = s.setAside.erase(it);
        } else {
            NoteWriteFailure(path, written);
            others = false;
            ++it;
        }
    }
    std::string name = s.owner;
    switch (s.tie) {
    case Tie::StandIn:
        Refuse(FileProblem::NotReadYet, PlayerPath(s.owner), s.unreadReason);
        return false;
    case Tie::Gone:
        Refuse(FileProblem::NotWritten, PlayerPath(s.owner), "the player was deleted");
        return false;
    case Tie::Nobody: {
        // The default record belongs to nobody: it may start a player's file
        // but never replace one that holds a player or cannot be read.
        name = s.names.empty() ? s.record.GetName() : s.names.front();
        const RecordFileState there = name.empty() ? RecordFileState::Loaded : ReadPlayer(name).result.state;
        if (there == RecordFileState::Loaded || there == RecordFileState::Unreadable) {
            Refuse(FileProblem::NotWritten, PlayerPath(name), "it holds a player the game has not loaded");
            return false;
        }
        break;
    }
    case Tie::Player:
        break;
    }
    const std::string path = PlayerPath(name);
    const Kite::FileWriteResult written = WriteRecord(path, s.record);
    s.recordUnsaved = !written.IsDone();
    if (s.recordUnsaved) {
        NoteWriteFailure(path, written);
        return false;
    }
    if (s.tie == Tie::Nobody)
        Take(s.record, name, false);
    s.refused = false;
    return others;
}

bool ProfileManager::SaveUnsaved()
{
    Operation operation(*this, Operation::Saves);
    const State& s = mState;
    if (s.listUnsaved || (s.list == ListFile::Unread && HasChanges()))
        SaveList();
    if (s.recordUnsaved || !s.setAside.empty())
        SaveCurrent();
    return !WaitsToBeWritten();
}

bool ProfileManager::AddUser(const std::string& name)
{
    Operation operation(*this, Operation::Reads);
    State& s = mState;
    if (name.empty() || name.size() > std::size_t(ProfileRecord::kNameLength) || IsListed(s.names, name))
        return false;
    const State before = s;
    if (!CreateUserFile(name))
        return false;
    s.names.push_back(name);
    if (s.list == ListFile::Unread) {
        // The list file has not been read: the name waits for it.
        Unlist(s.deleted, name);
        s.added.push_back(name);
        return true;
    }
    if (SaveList())
        return true;
    // Unlisted after all: everything goes back to what it was.
    const FileProblem problem = mSaveProblem;
    mState = before;
    mSaveProblem = problem;
    return false;
}

bool ProfileManager::CreateUserFile(const std::string& name)
{
    Operation operation(*this, Operation::Reads);
    ProfileRecord made;
    made.SetName(name);
    const std::string fileName = made.GetName();
    if (fileName.empty())
        return false;
    const RecordFileState there = LoadPlayer(fileName);
    if (there == RecordFileState::Loaded)
        return true;
    if (there == RecordFileState::Unreadable)
        return false;
    const std::string path = PlayerPath(fileName);
    const Kite::FileWriteResult written = WriteRecord(path, made);
    if (!written.IsDone()) {
        NoteWriteFailure(path, written);
        return false;
    }
    Take(made, fileName, false);
    return true;
}

bool ProfileManager::SelectUser(const std::string& name)
{
    Operation operation(*this, Operation::Reads);
    State& s = mState;
    if (name.size() > std::size_t(ProfileRecord::kNameLength) || s.names.empty())
        return false;
    const auto found = std::find(s.names.begin(), s.names.end(), name);
    if (found == s.names.end())
        return false;
    const bool first = found == s.names.begin();
    // The current player loads nothing, unless a blank stand-in is current:
    // the file is read now. Nor does the player whose record is in memory
    // (one just added): the record is their file, or newer than it.
    if (first && s.tie != Tie::StandIn)
        return true;
    if (!(s.tie == Tie::Player && s.owner == name) && LoadPlayer(name) != RecordFileState::Loaded)
        return false;
    if (!first) {
        MoveToFront(s.names, name);
        if (s.list == ListFile::Unread)
            s.chosen = name;
    }
    return true;
}

void ProfileManager::TakeOff(const std::string& name)
{
    State& s = mState;
    const auto found = std::find(s.names.begin(), s.names.end(), name);
    if (found != s.names.end())
        s.names.erase(found);
    s.setAside.erase(name);
    s.known.erase(name);
    if (s.list == ListFile::Unread) {
        Unlist(s.added, name);
        s.deleted.push_back(name);
        if (s.chosen == name)
            s.chosen.clear();
    }
    if (s.tie != Tie::Nobody && s.owner == name) {
        s.tie = Tie::Gone;
        s.recordUnsaved = false;
        s.refused = false;
    }
}

void ProfileManager::FollowFirst()
{
    const State& s = mState;
    const bool follows =
        s.names.empty() || ((s.tie == Tie::Player || s.tie == Tie::StandIn) && s.owner == s.names.front());
    if (!follows)
        ChooseCurrent();
}

bool ProfileManager::DeleteUser(const std::string& name)
{
    Operation operation(*this, Operation::Reads);
    mDeleteProblem = FileProblem();
    mDeleteProblem.kind = FileProblem::NotDeleted;
    const std::vector<std::string>& names = mState.names;
    if (name.size() > std::size_t(ProfileRecord::kNameLength) ||
        std::find(names.begin(), names.end(), name) == names.end())
        return false;
    const std::string path = PlayerPath(name);
    const Kite::FileWriteResult deleted = Kite::DeleteFileWaiting(path);
    if (!deleted.IsDone()) {
        mDeleteProblem.path = path;
        mDeleteProblem.reason = deleted.status == Kite::FileWriteStatus::Missing ? std::string("it is not there")
                                                                                 : Kite::DescribeWriteFailure(deleted);
        return false;
    }
    mPlayerReads.erase(path);
    TakeOff(name);
    // The player is gone with the file; a list that cannot be written now
    // waits and is tried again like every failed save.
    SaveList();
    FollowFirst();
    return true;
}

bool ProfileManager::RemoveUser(const std::string& name)
{
    Operation operation(*this, Operation::Reads);
    const State& s = mState;
    if (std::find(s.names.begin(), s.names.end(), name) == s.names.end())
        return false;
    if ((s.tie == Tie::Player && s.owner == name) || s.setAside.count(name) != 0)
        return false;
    const RecordLoadResult& there = ReadPlayer(name).result;
    if (there.state == RecordFileState::Unreadable)
        NoteReadProblem(PlayerPath(name), there.reason);
    if (there.state == RecordFileState::Loaded || there.state == RecordFileState::Unreadable)
        return false;
    TakeOff(name);
    FollowFirst();
    return true;
}

}  // namespace Garden
