#include "game/shell/players/ProfileManager.h"

#include <algorithm>

namespace Garden {

namespace {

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

bool IsListedExactly(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

ProfileManager::ProfileManager(const std::string& folder)
    : mFolder(folder), mOwnFiles(new DiskFolder), mFiles(mOwnFiles.get())
{}

ProfileManager::ProfileManager(const std::string& folder, PlayerFolder& files) : mFolder(folder), mFiles(&files)
{}

std::string ProfileManager::CurrentPlayer() const
{
    return mState.tie == Tie::Player || mState.tie == Tie::StandIn ? mState.owner : std::string();
}

std::string ProfileManager::SettledPlayer() const
{
    return mState.settled ? CurrentPlayer() : std::string();
}

std::string ProfileManager::UnlistedPlayer() const
{
    const State& s = mState;
    const std::size_t room = std::max(std::size_t(kMaxPlayers), s.fileCount);
    return s.listKnown && s.names.size() > room && s.names.front() == CurrentPlayer() ? s.names.front() : std::string();
}

bool ProfileManager::IsSaveFailing() const
{
    return WaitsToBeWritten() || mState.refused;
}

bool ProfileManager::WaitsToBeWritten() const
{
    return mState.listUnsaved || mState.recordUnsaved || !mState.setAside.empty();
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
    const bool current = s.tie == Tie::Player && s.owner == name;
    // A record whose save failed is newer than its file.
    if (current && s.recordUnsaved)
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
    // What this run read or wrote of the player stands while their file
    // cannot be read, and is put back where it is gone or damaged.
    const bool unreadable = read.result.state == RecordFileState::Unreadable;
    const auto known = s.known.find(name);
    if (current || known != s.known.end()) {
        const ProfileRecord held = current ? s.record : known->second;
        Take(held, name, false);
        if (!unreadable) {
            const Kite::FileWriteResult written = WriteRecord(PlayerPath(name), held);
            s.recordUnsaved = !written.IsDone();
            if (s.recordUnsaved)
                NoteWriteFailure(PlayerPath(name), written);
        }
        return RecordFileState::Loaded;
    }
    if (unreadable)
        NoteReadProblem(PlayerPath(name), read.result.reason);
    return read.result.state;
}

void ProfileManager::ChooseCurrent()
{
    State& s = mState;
    // The player the game is playing stays the player. Only a stand-in whose
    // file has gone or been damaged since is dropped, as any such player.
    const std::string current = SettledPlayer();
    if (!current.empty() && !s.names.empty() && s.names.front() == current) {
        const RecordFileState state = LoadPlayer(current);
        if (state == RecordFileState::Loaded || state == RecordFileState::Unreadable)
            return;
    }
    std::vector<std::string> kept;
    std::string chosen;
    for (const std::string& name : s.names) {
        if (!chosen.empty()) {
            kept.push_back(name);
            continue;
        }
        const RecordFileState state = LoadPlayer(name);
        if (state == RecordFileState::Loaded)
            chosen = name;
        else if (state == RecordFileState::Unreadable)
            kept.push_back(name);
    }
    if (!chosen.empty())
        kept.insert(kept.begin(), chosen);
    s.names.swap(kept);
    if (!chosen.empty() || s.names.empty())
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
    State& s = mState;
    // Only names a player can have, then ".pf" (Windows ignores the case of
    // the extension); two that differ only in case are one player, the first
    // in order comes back.
    std::vector<std::string> found;
    for (const std::string& file : mFiles->List(mFolder)) {
        if (file.size() < 4 || !SameNameIgnoringCase(file.substr(file.size() - 3), ".pf"))
            continue;
        const std::string name = file.substr(0, file.size() - 3);
        if (IsPlayerName(name) && !IsListed(s.names, name))
            found.push_back(name);
    }
    std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
        const std::string fa = FoldCase(a), fb = FoldCase(b);
        return fa != fb ? fa < fb : a < b;
    });
    bool any = false;
    for (const std::string& name : found) {
        if (s.names.size() >= std::size_t(kMaxPlayers))
            break;
        if (IsListed(s.names, name))
            continue;
        // A file that cannot be read now may well hold a player: it is
        // listed rather than left to be forgotten (and named, unless this
        // run holds the player's record).
        const PlayerRead& read = ReadPlayer(name);
        if (read.result.state == RecordFileState::Unreadable) {
            if (s.setAside.count(name) == 0 && s.known.count(name) == 0)
                NoteReadProblem(PlayerPath(name), read.result.reason);
        } else if (!read.result.IsLoaded()) {
            continue;
        }
        s.names.push_back(name);
        any = true;
    }
    return any;
}

void ProfileManager::Settle(bool rebuild)
{
    State& s = mState;
    ChooseCurrent();
    if ((rebuild || s.names.empty()) && RecoverPlayers()) {
        s.listChanged = s.listChanged || s.listKnown;
        ChooseCurrent();
    }
}

void ProfileManager::TakeList(const ListRead& read)
{
    State& s = mState;
    s.listKnown = true;
    s.names.clear();
    for (const std::string& name : read.names)
        if (!IsListed(s.names, name))
            s.names.push_back(name);
    s.fileCount = read.names.size();
    if (read.state != ListFile::Read)
        s.listChanged = true;
    const std::string current = SettledPlayer();
    if (current.empty())
        return;
    if (!IsListed(s.names, current))
        s.listChanged = true;
    Unlist(s.names, current);
    s.names.insert(s.names.begin(), current);
}

bool ProfileManager::KnowList()
{
    if (mState.listKnown)
        return true;
    const ListRead& read = ReadList();
    if (read.state == ListFile::Unread) {
        NoteReadProblem(ListPath(), read.reason);
        return false;
    }
    TakeList(read);
    Settle(read.state != ListFile::Read);
    return true;
}

std::vector<std::string> ProfileManager::ListToWrite() const
{
    std::vector<std::string> names = mState.names;
    if (!UnlistedPlayer().empty())
        names.erase(names.begin());
    return names;
}

void ProfileManager::WriteBack()
{
    const State& s = mState;
    if (s.tie == Tie::StandIn || s.tie == Tie::Gone)
        return;
    if (s.tie == Tie::Player && !s.recordUnsaved && mBlocked.count(FoldCase(PlayerPath(s.owner))) != 0)
        return;
    SaveCurrent();
}

bool ProfileManager::LoadList()
{
    Operation operation(*this, Operation::Load);
    State& s = mState;
    // What could not be written stays the truth in memory until it is.
    SaveUnsaved();
    const ListRead& read = ReadList();
    const ListFile state = read.state;
    if (state == ListFile::Unread) {
        NoteReadProblem(ListPath(), read.reason);
        // A list never read is made from the player files once, and stays;
        // made again when the game has not gone on with it.
        if (!s.listKnown && !s.settled)
            s.names.clear();
        Settle(!s.listKnown && s.names.empty());
    } else if (state == ListFile::Read || !s.listKnown) {
        TakeList(read);
        Settle(state != ListFile::Read);
    } else {
        // A list this run knows, gone or damaged since: written again.
        s.listChanged = true;
        Settle(false);
    }
    if (s.names.empty() && state != ListFile::Read)
        return false;  // nothing to go on (as on a first start): nothing is written
    WriteBack();
    if (s.listKnown && s.listChanged)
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

bool ProfileManager::SaveList()
{
    Operation operation(*this, Operation::Saves);
    State& s = mState;
    if (!s.listKnown) {
        // Nothing of the player's to put into it: nothing to write.
        if (!s.listChanged) {
            s.listUnsaved = false;
            return true;
        }
        // Read before anything is written over it.
        if (!KnowList()) {
            s.listUnsaved = true;
            mSaveProblem = {FileProblem::NotReadYet, ListPath(), ReadList().reason};
            return false;
        }
    }
    const std::vector<std::string> names = ListToWrite();
    const Kite::FileWriteResult written = WriteFile(ListPath(), EncodeList(names));
    s.listUnsaved = !written.IsDone();
    if (s.listUnsaved) {
        NoteWriteFailure(ListPath(), written);
        return false;
    }
    s.fileCount = names.size();
    s.listChanged = false;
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
            s.known[it->first] = it->second;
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
    if (s.listUnsaved || s.listChanged)
        SaveList();
    if (s.recordUnsaved || !s.setAside.empty())
        SaveCurrent();
    return !WaitsToBeWritten();
}

ProfileManager::AddResult ProfileManager::AddUser(const std::string& name)
{
    Operation operation(*this, Operation::Reads);
    State& s = mState;
    if (!IsPlayerName(name))
        return AddResult::BadName;
    if (IsListed(s.names, name))
        return AddResult::Listed;
    // Who is listed changes only on the file's own list. With nobody listed
    // the new player is the one the game goes on with, put on the list file
    // once it can be read.
    if (!s.names.empty() && !KnowList())
        return AddResult::NotRead;
    if (IsListed(s.names, name))
        return AddResult::Listed;
    if (s.names.size() >= std::size_t(kMaxPlayers))
        return AddResult::Full;
    const State before = s;
    const RecordFileState there = LoadPlayer(name);
    if (there == RecordFileState::Unreadable)
        return AddResult::NotRead;
    if (there != RecordFileState::Loaded) {
        ProfileRecord made;
        made.SetName(name);
        const Kite::FileWriteResult written = WriteRecord(PlayerPath(name), made);
        if (!written.IsDone()) {
            NoteWriteFailure(PlayerPath(name), written);
            return AddResult::NotWritten;
        }
        Take(made, name, false);
    } else if (s.recordUnsaved) {
        // A record put back over a gone file that could not be written.
        const FileProblem problem = mSaveProblem;
        mState = before;
        mSaveProblem = problem;
        return AddResult::NotWritten;
    }
    s.names.push_back(name);
    s.listChanged = true;
    if (!s.listKnown || SaveList())
        return AddResult::Added;
    // Unlisted after all: everything goes back to what it was.
    const FileProblem problem = mSaveProblem;
    mState = before;
    mSaveProblem = problem;
    return AddResult::NotWritten;
}

bool ProfileManager::SelectUser(const std::string& name)
{
    Operation operation(*this, Operation::Reads);
    State& s = mState;
    if (name.size() > std::size_t(ProfileRecord::kNameLength) || !IsListedExactly(s.names, name))
        return false;
    const bool current = s.tie == Tie::Player && s.owner == name;
    // The current player loads nothing, nor does the player whose record is
    // in memory (one just added): the record is their file, or newer than
    // it. A blank stand-in reads the file now.
    if (!current && LoadPlayer(name) != RecordFileState::Loaded)
        return false;
    if (s.names.front() != name) {
        MoveToFront(s.names, name);
        s.listChanged = true;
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
    if (s.listKnown)
        s.listChanged = true;
    if (s.tie != Tie::Nobody && s.owner == name) {
        s.tie = Tie::Gone;
        s.recordUnsaved = false;
        s.refused = false;
    }
}

void ProfileManager::FollowFirst()
{
    const State& s = mState;
    if (!s.names.empty() && CurrentPlayer() != s.names.front())
        ChooseCurrent();
}

bool ProfileManager::DeleteUser(const std::string& name)
{
    Operation operation(*this, Operation::Reads);
    mDeleteProblem = FileProblem();
    mDeleteProblem.kind = FileProblem::NotDeleted;
    if (name.size() > std::size_t(ProfileRecord::kNameLength) || !IsListedExactly(mState.names, name) || !KnowList() ||
        !IsListedExactly(mState.names, name))
        return false;
    const std::string path = PlayerPath(name);
    Kite::FileWriteResult deleted;
    deleted.status = Kite::FileWriteStatus::Missing;
    if (IsPlayerName(name))
        deleted = mFiles->Delete(path, mWait);
    if (!deleted.IsDone()) {
        mDeleteProblem.path = path;
        mDeleteProblem.reason = deleted.status == Kite::FileWriteStatus::Missing ? std::string("it is not there")
                                                                                 : Kite::DescribeWriteFailure(deleted);
        return false;
    }
    mPlayerReads[FoldCase(path)] = PlayerRead();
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
    if (!IsListedExactly(s.names, name))
        return false;
    if ((s.tie == Tie::Player && s.owner == name) || s.setAside.count(name) != 0 || s.known.count(name) != 0)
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
