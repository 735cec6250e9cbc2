#include "game/shell/players/ProfileManager.h"

#include <algorithm>

namespace Garden {

namespace {

bool IsListed(const std::vector<std::string>& names, const std::string& name)
{
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return SameNameIgnoringCase(n, name); });
}

void EraseName(std::vector<std::string>& names, const std::string& name)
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

bool ProfileManager::IsSaveFailing() const
{
    return WaitsToBeWritten() || mState.recordSave == Save::Waits;
}

bool ProfileManager::WaitsToBeWritten() const
{
    return mState.list == Save::Failing || mState.recordSave == Save::Failing || !mState.unwritten.empty();
}

void ProfileManager::MakeCurrent(const ProfileRecord& record, const std::string& name, Save save)
{
    State& s = mState;
    // The record of the player who stops being current: one whose write
    // failed waits to be written, any other is kept as what this run knows.
    if (s.tie == Tie::Player && s.owner != name) {
        if (s.recordSave == Save::Failing)
            s.unwritten[s.owner] = s.record;
        else
            s.kept[s.owner] = s.record;
    }
    s.kept.erase(name);
    s.record = record;
    s.tie = Tie::Player;
    s.owner = name;
    s.recordSave = save;
}

RecordFileState ProfileManager::LoadRecordOf(const std::string& name)
{
    State& s = mState;
    if (name.empty())
        return RecordFileState::Missing;
    const bool current = s.tie == Tie::Player && s.owner == name;
    // A record whose write failed is newer than its file.
    if (current && s.recordSave == Save::Failing)
        return RecordFileState::Loaded;
    const auto unwritten = s.unwritten.find(name);
    if (unwritten != s.unwritten.end()) {
        const ProfileRecord record = unwritten->second;
        s.unwritten.erase(unwritten);
        MakeCurrent(record, name, Save::Failing);
        return RecordFileState::Loaded;
    }
    const PlayerRead& read = ReadPlayer(name);
    if (read.result.IsLoaded()) {
        MakeCurrent(read.record, name, Save::Written);
        return RecordFileState::Loaded;
    }
    // What this run read or wrote of the player stands while their file
    // cannot be read, and is put back where it is gone or damaged.
    const bool unreadable = read.result.state == RecordFileState::Unreadable;
    const auto kept = s.kept.find(name);
    if (current || kept != s.kept.end()) {
        const ProfileRecord record = current ? s.record : kept->second;
        MakeCurrent(record, name, Save::Written);
        if (!unreadable) {
            const Kite::FileWriteResult written = WriteRecord(name, record);
            if (!written.IsDone()) {
                s.recordSave = Save::Failing;
                NoteWriteFailure(PlayerPath(name), written);
            }
        }
        return RecordFileState::Loaded;
    }
    if (unreadable)
        NoteReadProblem(PlayerPath(name), read.result.reason);
    return read.result.state;
}

ProfileManager::Presence ProfileManager::PresenceOf(const std::string& name)
{
    const State& s = mState;
    if (s.unwritten.count(name) != 0 || s.kept.count(name) != 0 ||
        (s.tie == Tie::Player && SameNameIgnoringCase(s.owner, name)))
        return Presence::Loads;
    const RecordLoadResult& result = ReadPlayer(name).result;
    if (result.IsLoaded())
        return Presence::Loads;
    if (result.state == RecordFileState::Unreadable) {
        NoteReadProblem(PlayerPath(name), result.reason);
        return Presence::Unreadable;
    }
    return Presence::Gone;
}

void ProfileManager::ChooseCurrent()
{
    State& s = mState;
    // The player the game is playing stays the player. Only a stand-in whose
    // file has gone or been damaged since is dropped, as any such player.
    const std::string current = SettledPlayer();
    if (!current.empty() && !s.names.empty() && s.names.front() == current) {
        const RecordFileState state = LoadRecordOf(current);
        if (state == RecordFileState::Loaded || state == RecordFileState::Unreadable)
            return;
    }
    std::vector<std::string> listed;
    std::string chosen;
    for (const std::string& name : s.names) {
        if (!chosen.empty()) {
            listed.push_back(name);
            continue;
        }
        const RecordFileState state = LoadRecordOf(name);
        if (state == RecordFileState::Loaded)
            chosen = name;
        else if (state == RecordFileState::Unreadable)
            listed.push_back(name);
    }
    if (!chosen.empty())
        listed.insert(listed.begin(), chosen);
    // Once the game went on, a new player first is news for the list file.
    if (s.settled && s.listKnown && s.list != Save::Failing && !listed.empty() &&
        (s.names.empty() || s.names.front() != listed.front()))
        s.list = Save::Waits;
    s.names.swap(listed);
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
    MakeCurrent(blank, name, Save::Written);
    s.tie = Tie::StandIn;
    s.unreadReason = ReadPlayer(name).result.reason;
}

void ProfileManager::AddPlayersFromFiles(std::vector<std::string>& names, bool newestFirst)
{
    // Only names a player can have, then ".pf" (Windows ignores the case of
    // the extension); two that differ only in case are one player, the first
    // in order comes back.
    std::vector<PlayerFolder::Entry> found;
    for (const PlayerFolder::Entry& file : mFiles->List(mFolder)) {
        const std::string& leaf = file.name;
        if (leaf.size() < 4 || !SameNameIgnoringCase(leaf.substr(leaf.size() - 3), ".pf"))
            continue;
        const std::string name = leaf.substr(0, leaf.size() - 3);
        if (IsPlayerName(name) && !IsListed(names, name))
            found.push_back({name, file.written});
    }
    std::sort(found.begin(), found.end(), [](const PlayerFolder::Entry& a, const PlayerFolder::Entry& b) {
        const std::string fa = FoldCase(a.name), fb = FoldCase(b.name);
        return fa != fb ? fa < fb : a.name < b.name;
    });
    if (newestFirst && !found.empty()) {
        const auto newest = std::max_element(
            found.begin(), found.end(),
            [](const PlayerFolder::Entry& a, const PlayerFolder::Entry& b) { return a.written < b.written; });
        std::rotate(found.begin(), newest, newest + 1);
    }
    for (const PlayerFolder::Entry& file : found) {
        if (names.size() >= std::size_t(kMaxPlayers))
            break;
        // A file that cannot be read now may well hold a player: it is
        // listed rather than left to be forgotten (and named, unless this
        // run keeps the player's record).
        if (IsListed(names, file.name) || PresenceOf(file.name) == Presence::Gone)
            continue;
        names.push_back(file.name);
    }
}

std::vector<std::string> ProfileManager::ReadingOf(const ListRead& read)
{
    std::vector<std::string> names;
    for (const std::string& name : read.names)
        if (IsPlayerName(name) && !IsListed(names, name))
            names.push_back(name);
    if (read.state == ListFile::Damaged) {
        // Past the damage nothing is known of the names: only players whose
        // files are there stay.
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [&](const std::string& name) { return PresenceOf(name) == Presence::Gone; }),
                    names.end());
    } else {
        // Missing players in front of the first that loads are dropped, as
        // the start drops them before it makes that player current.
        std::vector<std::string> kept;
        bool loads = false;
        for (const std::string& name : names) {
            const Presence presence = loads ? Presence::Loads : PresenceOf(name);
            loads = presence == Presence::Loads;
            if (presence != Presence::Gone)
                kept.push_back(name);
        }
        names.swap(kept);
    }
    if (read.state != ListFile::Read || names.empty())
        AddPlayersFromFiles(names, false);
    return names;
}

void ProfileManager::AdoptList(const ListRead& read)
{
    State& s = mState;
    s.listKnown = true;
    s.names = ReadingOf(read);
    const std::string current = SettledPlayer();
    if (!current.empty()) {
        EraseName(s.names, current);
        s.names.insert(s.names.begin(), current);
    }
    ChooseCurrent();
    // Written back at once: a list rebuilt from damage, one the list in
    // memory has a name more than (players from the files), and one that does
    // not name the player the game went on with first. The player the start
    // chose behind others goes first once the game goes on with them; missing
    // players dropped from a whole list wait for the next change.
    bool lacks = read.state != ListFile::Read;
    for (const std::string& name : s.names)
        lacks = lacks || !IsListedExactly(read.names, name);
    if (!current.empty())
        lacks = lacks || read.names.empty() || read.names.front() != current;
    const bool reordered = !s.names.empty() && (read.names.empty() || read.names.front() != s.names.front());
    s.list = lacks ? Save::Waits : reordered ? Save::Reordered : Save::Written;
}

bool ProfileManager::ReadListFirst()
{
    if (mState.listKnown)
        return true;
    const ListRead& read = ReadList();
    if (read.state == ListFile::Unread) {
        NoteReadProblem(ListPath(), read.reason);
        return false;
    }
    AdoptList(read);
    return true;
}

void ProfileManager::WriteBack()
{
    const State& s = mState;
    if (s.tie == Tie::StandIn || s.tie == Tie::Gone)
        return;
    if (s.tie == Tie::Player && s.recordSave != Save::Failing && mBlocked.count(FoldCase(PlayerPath(s.owner))) != 0)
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
    if (read.state == ListFile::Unread) {
        NoteReadProblem(ListPath(), read.reason);
        // A list never read stands in from the player files, the one written
        // last first: made once, and again on a Retry before the game went on.
        if (!s.listKnown && (!s.settled || s.names.empty())) {
            s.names.clear();
            AddPlayersFromFiles(s.names, true);
        }
        ChooseCurrent();
    } else {
        AdoptList(read);
    }
    if (s.names.empty() && read.state != ListFile::Read)
        return false;  // nothing to go on (as on a first start): nothing is written
    WriteBack();
    if (s.listKnown && (s.list == Save::Waits || s.list == Save::Failing))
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
    // Nothing new for the file: nothing is written (the order the start chose
    // is new once the game went on).
    const auto nothingNew = [&] { return s.list == Save::Written || (s.list == Save::Reordered && !s.settled); };
    if (nothingNew())
        return true;
    // Read before anything is written over it; what it lists may leave
    // nothing to write.
    if (!ReadListFirst()) {
        s.list = Save::Failing;
        mSaveProblem = {FileProblem::NotReadYet, ListPath(), ReadList().reason};
        return false;
    }
    if (nothingNew())
        return true;
    const Kite::FileWriteResult written = WriteFile(ListPath(), EncodeList(s.names));
    if (!written.IsDone()) {
        s.list = Save::Failing;
        NoteWriteFailure(ListPath(), written);
        return false;
    }
    s.list = Save::Written;
    return true;
}

bool ProfileManager::SaveCurrent()
{
    Operation operation(*this, Operation::Saves);
    State& s = mState;
    bool others = true;
    for (auto it = s.unwritten.begin(); it != s.unwritten.end();) {
        const Kite::FileWriteResult written = WriteRecord(it->first, it->second);
        if (written.IsDone()) {
            s.kept[it->first] = it->second;
            it = s.unwritten.erase(it);
        } else {
            NoteWriteFailure(PlayerPath(it->first), written);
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
        if (!IsPlayerName(name)) {
            Refuse(FileProblem::NotWritten, PlayerPath(name), "its name cannot be a file name");
            return false;
        }
        const RecordFileState there = ReadPlayer(name).result.state;
        if (there == RecordFileState::Loaded || there == RecordFileState::Unreadable) {
            Refuse(FileProblem::NotWritten, PlayerPath(name), "it holds a player the game has not loaded");
            return false;
        }
        break;
    }
    case Tie::Player:
        break;
    }
    const Kite::FileWriteResult written = WriteRecord(name, s.record);
    if (!written.IsDone()) {
        s.recordSave = Save::Failing;
        NoteWriteFailure(PlayerPath(name), written);
        return false;
    }
    if (s.tie == Tie::Nobody)
        MakeCurrent(s.record, name, Save::Written);
    s.recordSave = Save::Written;
    return others;
}

bool ProfileManager::SaveUnsaved()
{
    Operation operation(*this, Operation::Saves);
    const State& s = mState;
    if (s.list != Save::Written)
        SaveList();
    if (s.recordSave == Save::Failing || !s.unwritten.empty())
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
    if (!s.names.empty() && !ReadListFirst())
        return AddResult::NotRead;
    if (IsListed(s.names, name))
        return AddResult::Listed;
    if (s.names.size() >= std::size_t(kMaxPlayers))
        return AddResult::Full;
    const State before = s;
    const RecordFileState there = LoadRecordOf(name);
    if (there == RecordFileState::Unreadable)
        return AddResult::NotRead;
    const bool blank = there != RecordFileState::Loaded;
    if (blank) {
        ProfileRecord made;
        made.SetName(name);
        const Kite::FileWriteResult written = WriteRecord(name, made);
        if (!written.IsDone()) {
            NoteWriteFailure(PlayerPath(name), written);
            return AddResult::NotWritten;
        }
        MakeCurrent(made, name, Save::Written);
    }
    // A record put back over a gone file that could not be written, or a
    // list that could not be: the player is not added after all.
    if (s.recordSave != Save::Failing) {
        s.names.push_back(name);
        s.list = Save::Waits;
        if (!s.listKnown || SaveList())
            return AddResult::Added;
    }
    mState = before;
    // The blank file made here holds nothing of anyone's: it goes again.
    if (blank && mFiles->Delete(PlayerPath(name), mWait).IsDone())
        mPlayerReads[FoldCase(PlayerPath(name))] = PlayerRead();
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
    if (!current && LoadRecordOf(name) != RecordFileState::Loaded)
        return false;
    if (s.names.front() != name) {
        MoveToFront(s.names, name);
        s.list = s.list == Save::Failing ? Save::Failing : Save::Waits;
    }
    return true;
}

void ProfileManager::Unlist(const std::string& name)
{
    State& s = mState;
    const auto found = std::find(s.names.begin(), s.names.end(), name);
    if (found != s.names.end())
        s.names.erase(found);
    s.unwritten.erase(name);
    s.kept.erase(name);
    if (s.listKnown && s.list != Save::Failing)
        s.list = Save::Waits;
    if (s.tie != Tie::Nobody && s.owner == name) {
        // Nothing of the deleted player's stays in memory, not even the name
        // the menu shows.
        s.record = ProfileRecord();
        s.record.SetName("");
        s.tie = Tie::Gone;
        s.recordSave = Save::Written;
    }
}

void ProfileManager::FollowFirstListed()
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
    if (name.size() > std::size_t(ProfileRecord::kNameLength) || !IsListedExactly(mState.names, name) ||
        !ReadListFirst() || !IsListedExactly(mState.names, name))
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
    Unlist(name);
    FollowFirstListed();
    // The player is gone with the file, the next one current and first; a
    // list that cannot be written now waits and is tried again like every
    // failed save.
    SaveList();
    return true;
}

bool ProfileManager::RemoveUser(const std::string& name)
{
    Operation operation(*this, Operation::Reads);
    const State& s = mState;
    if (!IsListedExactly(s.names, name))
        return false;
    if ((s.tie == Tie::Player && s.owner == name) || s.unwritten.count(name) != 0 || s.kept.count(name) != 0)
        return false;
    const RecordLoadResult& there = ReadPlayer(name).result;
    if (there.state == RecordFileState::Unreadable)
        NoteReadProblem(PlayerPath(name), there.reason);
    if (there.state == RecordFileState::Loaded || there.state == RecordFileState::Unreadable)
        return false;
    Unlist(name);
    FollowFirstListed();
    return true;
}

}  // namespace Garden
