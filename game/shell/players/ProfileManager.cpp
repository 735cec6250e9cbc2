#include "game/shell/players/ProfileManager.h"

#include <algorithm>

namespace Garden {

namespace {

template <typename Names>
auto Find(Names& names, const std::string& name)
{
    return std::find_if(names.begin(), names.end(),
                        [&](const std::string& n) { return SameNameIgnoringCase(n, name); });
}

bool IsIn(const std::vector<std::string>& names, const std::string& name)
{
    return Find(names, name) != names.end();
}

void Erase(std::vector<std::string>& names, const std::string& name)
{
    names.erase(
        std::remove_if(names.begin(), names.end(), [&](const std::string& n) { return SameNameIgnoringCase(n, name); }),
        names.end());
}

bool IsGone(RecordFileState state)
{
    return state == RecordFileState::Missing || state == RecordFileState::Damaged;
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

std::string ProfileManager::ChosenPlayer() const
{
    return mState.start != Start::Choosing ? CurrentPlayer() : std::string();
}

void ProfileManager::SetRecord(const ProfileRecord& record)
{
    mState.record = record;
    if (mState.recordSave == Save::Written)
        mState.recordSave = Save::Waits;
}

bool ProfileManager::IsSaveFailing() const
{
    const State& s = mState;
    return s.listSave == Save::Failing || s.recordSave == Save::Failing ||
           std::any_of(s.held.begin(), s.held.end(), [](const auto& h) { return h.second.save == Save::Failing; });
}

bool ProfileManager::HoldsRecordOf(const std::string& name) const
{
    const State& s = mState;
    return (s.tie == Tie::Player && SameNameIgnoringCase(s.owner, name)) || s.held.count(FoldCase(name)) != 0;
}

void ProfileManager::ListChanged()
{
    if (mState.listSave == Save::Written)
        mState.listSave = Save::Waits;
}

void ProfileManager::MakeCurrent(const ProfileRecord& record, const std::string& name, Save save)
{
    State& s = mState;
    if (s.tie == Tie::Player && !SameNameIgnoringCase(s.owner, name))
        s.held[FoldCase(s.owner)] = {s.owner, s.record, s.recordSave};
    s.held.erase(FoldCase(name));
    s.record = record;
    s.tie = Tie::Player;
    s.owner = name;
    s.recordSave = save;
}

bool ProfileManager::PutBack(const std::string& name, const ProfileRecord& record, Save& save)
{
    const RecordFileState there = ReadPlayer(name).state;
    if (!IsGone(there))
        return there == RecordFileState::Loaded;
    const Kite::FileWriteResult written = WriteRecord(name, record);
    if (!written.IsDone()) {
        save = Save::Failing;
        NoteWriteFailure(PlayerPath(name), written);
        return false;
    }
    save = Save::Written;
    return true;
}

RecordFileState ProfileManager::LoadRecordOf(const std::string& name)
{
    State& s = mState;
    if (name.empty())
        return RecordFileState::Missing;
    const bool current = s.tie == Tie::Player && SameNameIgnoringCase(s.owner, name);
    // A record that waits to be written is newer than its file.
    if (current && s.recordSave != Save::Written)
        return RecordFileState::Loaded;
    const auto held = s.held.find(FoldCase(name));
    if (held != s.held.end() && held->second.save != Save::Written) {
        const Held taken = held->second;
        MakeCurrent(taken.record, name, taken.save);
        return RecordFileState::Loaded;
    }
    const Read& read = ReadPlayer(name);
    if (read.state == RecordFileState::Loaded) {
        MakeCurrent(read.record, name, Save::Written);
        return RecordFileState::Loaded;
    }
    // What this run read or wrote of the player stands while their file
    // cannot be read, and is put back where it is gone or damaged.
    if (current || held != s.held.end()) {
        const ProfileRecord record = current ? s.record : held->second.record;
        Save save = Save::Written;
        PutBack(name, record, save);
        MakeCurrent(record, name, save);
        return RecordFileState::Loaded;
    }
    if (read.state == RecordFileState::Unreadable)
        NoteReadProblem(PlayerPath(name), read.reason);
    return read.state;
}

RecordFileState ProfileManager::FileOf(const std::string& name)
{
    if (HoldsRecordOf(name))
        return RecordFileState::Loaded;
    const Read& read = ReadPlayer(name);
    if (read.state == RecordFileState::Unreadable)
        NoteReadProblem(PlayerPath(name), read.reason);
    return read.state;
}

void ProfileManager::ChooseCurrent(bool keep)
{
    State& s = mState;
    // The player a LoadList chose stays the player. Only a stand-in whose
    // file has gone or been damaged since is dropped, as any such player.
    const std::string chosen = keep ? ChosenPlayer() : std::string();
    if (!chosen.empty() && IsIn(s.names, chosen)) {
        const RecordFileState state = LoadRecordOf(*Find(s.names, chosen));
        if (state == RecordFileState::Loaded || state == RecordFileState::Unreadable)
            return;
    }
    std::vector<std::string> listed;
    std::string first;
    for (const std::string& name : s.names) {
        if (!first.empty()) {
            listed.push_back(name);
            continue;
        }
        const RecordFileState state = LoadRecordOf(name);
        if (state == RecordFileState::Loaded)
            first = name;
        else if (state == RecordFileState::Unreadable)
            listed.push_back(name);
    }
    if (!first.empty())
        listed.insert(listed.begin(), first);
    if (s.start == Start::WentOn && !listed.empty() &&
        (s.names.empty() || !SameNameIgnoringCase(s.names.front(), listed.front())))
        ListChanged();
    s.names.swap(listed);
    if (!first.empty())
        return;
    if (s.names.empty()) {
        // A stand-in ends with its player.
        if (s.tie == Tie::StandIn) {
            s.record = ProfileRecord();
            s.tie = Tie::Nobody;
        }
        return;
    }
    // Nobody loads, and the first listed player's file could not be read:
    // they stay current with a blank record that is never written, so that
    // their file stays as it is until it can be read.
    const std::string name = s.names.front();
    if (s.tie == Tie::StandIn && SameNameIgnoringCase(s.owner, name))
        return;
    ProfileRecord blank;
    blank.SetName(name);
    MakeCurrent(blank, name, Save::Written);
    s.tie = Tie::StandIn;
    s.unreadReason = ReadPlayer(name).reason;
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
        if (IsPlayerName(name) && !IsIn(names, name))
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
        // listed rather than left to be forgotten (and named).
        if (!IsIn(names, file.name) && !IsGone(FileOf(file.name)))
            names.push_back(file.name);
    }
}

void ProfileManager::ListHeld()
{
    State& s = mState;
    const auto keep = [&](const std::string& name, const ProfileRecord& record, Save& save) {
        if (!IsGone(ReadPlayer(name).state))
            return;
        PutBack(name, record, save);
        if (!IsIn(s.names, name)) {
            s.names.push_back(name);
            ListChanged();
        }
    };
    if (s.tie == Tie::Player)
        keep(s.owner, s.record, s.recordSave);
    for (auto& held : s.held)
        keep(held.second.name, held.second.record, held.second.save);
}

void ProfileManager::AdoptList(const Read& read)
{
    State& s = mState;
    std::vector<std::string> names;
    for (const std::string& name : read.names)
        if (IsPlayerName(name) && !IsIn(names, name))
            names.push_back(name);
    if (read.state == RecordFileState::Damaged) {
        // Past the damage nothing is known of the names: only players whose
        // files are there stay.
        names.erase(
            std::remove_if(names.begin(), names.end(), [&](const std::string& name) { return IsGone(FileOf(name)); }),
            names.end());
    } else {
        // Missing players in front of the first that loads are dropped, as
        // the start drops them before it makes that player current.
        const auto loads = std::find_if(names.begin(), names.end(), [&](const std::string& name) {
            return FileOf(name) == RecordFileState::Loaded;
        });
        names.erase(std::remove_if(names.begin(), loads, [&](const std::string& name) { return IsGone(FileOf(name)); }),
                    loads);
    }
    // This run's changes since it last read or wrote the file go on top:
    // the list in memory keeps its order and the players it added; what
    // another program added, or a player who is there again, comes behind;
    // what it took off stays only while that player's file is there.
    if (s.file && s.start != Start::Choosing) {
        std::vector<std::string> merged;
        for (const std::string& name : s.names)
            if (IsIn(names, name) || (!IsIn(read.names, name) && (!IsIn(s.file->names, name) || !IsGone(FileOf(name)))))
                merged.push_back(name);
        for (const std::string& name : names)
            if (!IsIn(s.names, name) && !(IsIn(s.file->names, name) && IsGone(FileOf(name))))
                merged.push_back(name);
        names.swap(merged);
    }
    if (read.state != RecordFileState::Loaded || (names.empty() && !s.file))
        AddPlayersFromFiles(names, false);
    // Once a LoadList chose, the first player in memory stays first: the
    // current one, or the one before a player just added (SelectUser next).
    const std::string current = CurrentPlayer();
    if (s.start != Start::Choosing && (!s.names.empty() || !current.empty())) {
        const std::string first = current.empty() || IsIn(s.names, current) ? s.names.front() : current;
        Erase(names, first);
        names.insert(names.begin(), first);
    }
    const Save before = s.listSave;
    s.names = names;
    s.file = read;
    ListHeld();
    ChooseCurrent(true);
    // Written back at once: a list rebuilt from damage, or one that lacks a
    // name of the list in memory or (once the game went on) does not name
    // the current player first. Missing players dropped from a whole list
    // wait for the next change.
    // A change of this run's that waits is written unless the file holds
    // just these names.
    bool lacks = read.state != RecordFileState::Loaded ||
                 (before != Save::Written && !std::equal(s.names.begin(), s.names.end(), read.names.begin(),
                                                         read.names.end(), SameNameIgnoringCase));
    for (const std::string& name : s.names)
        lacks = lacks || !IsIn(read.names, name);
    if (s.start == Start::WentOn && !CurrentPlayer().empty())
        lacks = lacks || read.names.empty() || !SameNameIgnoringCase(read.names.front(), CurrentPlayer());
    s.listSave = !lacks ? Save::Written : before == Save::Failing ? Save::Failing : Save::Waits;
}

bool ProfileManager::ReadListFirst()
{
    if (mState.file)
        return true;
    const Read& read = ReadList();
    if (read.state == RecordFileState::Unreadable) {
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
    const bool choosing = s.start == Start::Choosing;
    if (choosing)
        mPassedOver = FileProblem();
    // What could not be written stays the truth in memory until it is.
    SaveWaiting();
    const Read& read = ReadList();
    if (read.state == RecordFileState::Unreadable) {
        NoteReadProblem(ListPath(), read.reason);
        // A list never read stands in from the player files, the one written
        // last first: made once, and again on a Retry before a LoadList chose.
        if (!s.file && (choosing || s.names.empty())) {
            s.names.clear();
            AddPlayersFromFiles(s.names, true);
        }
        ListHeld();
        ChooseCurrent(true);
    } else {
        AdoptList(read);
    }
    // The player the game went on with last is told of when the start
    // cannot go on with them.
    const auto first = std::find_if(read.names.begin(), read.names.end(), IsPlayerName);
    if (choosing && first != read.names.end() && !SameNameIgnoringCase(*first, CurrentPlayer()) &&
        IsGone(ReadPlayer(*first).state))
        mPassedOver = {FileProblem::NotRead, PlayerPath(*first),
                       ReadPlayer(*first).state == RecordFileState::Missing ? "it is not there" : "it is damaged"};
    const bool listed = !s.names.empty();
    if (!listed && read.state != RecordFileState::Loaded)
        return false;  // nothing to go on (as on a first start): nothing is written
    WriteBack();
    SaveWaiting();
    if (choosing && mReadProblems.empty())
        s.start = Start::Chosen;
    return listed;
}

bool ProfileManager::LoadFirstRecord()
{
    Operation operation(*this, Operation::Reads);
    ChooseCurrent(false);
    if (mState.names.empty())
        return false;
    WriteBack();
    return true;
}

void ProfileManager::SaveWaiting()
{
    State& s = mState;
    for (auto& held : s.held) {
        Held& h = held.second;
        if (h.save == Save::Written)
            continue;
        const Kite::FileWriteResult written = WriteRecord(h.name, h.record);
        h.save = written.IsDone() ? Save::Written : Save::Failing;
        if (!written.IsDone())
            NoteWriteFailure(PlayerPath(h.name), written);
    }
    if (s.recordSave != Save::Written)
        WriteCurrent();
    if (s.listSave != Save::Written)
        WriteList();
}

bool ProfileManager::WriteList()
{
    State& s = mState;
    // Read before anything is written over it: a file never read in this
    // run is not written over while it cannot be read, and what another
    // program wrote since is taken, with this run's changes on top.
    const Read& read = ReadList();
    if (read.state == RecordFileState::Unreadable && !s.file) {
        s.listSave = Save::Failing;
        mSaveProblem = {FileProblem::NotReadYet, ListPath(), read.reason};
        return false;
    }
    if (read.state != RecordFileState::Unreadable)
        AdoptList(read);
    else
        ListHeld();
    if (s.listSave == Save::Written)
        return true;
    // The current player is listed, and the list holds what the reader takes
    // whole: names without a file give way first.
    const std::string current = CurrentPlayer();
    if (!current.empty() && !IsIn(s.names, current))
        s.names.insert(s.names.begin(), current);
    while (s.names.size() > std::size_t(kMaxListNames)) {
        auto drop = std::prev(s.names.end());
        for (auto it = drop; it != s.names.begin(); --it)
            if (IsGone(FileOf(*it))) {
                drop = it;
                break;
            }
        s.names.erase(drop);
    }
    const Kite::FileWriteResult written = WriteFile(ListPath(), EncodeList(s.names));
    if (!written.IsDone()) {
        s.listSave = Save::Failing;
        NoteWriteFailure(ListPath(), written);
        return false;
    }
    s.file = ReadList();
    s.listSave = Save::Written;
    return true;
}

bool ProfileManager::WriteCurrent()
{
    State& s = mState;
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
        const RecordFileState there = ReadPlayer(name).state;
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
    // A player made current by a save is listed (the start's save leaves
    // the list to the menu, which adds that player).
    if (s.tie == Tie::Nobody && mKind != Operation::Load) {
        MakeCurrent(s.record, name, Save::Written);
        if (!IsIn(s.names, name)) {
            s.names.insert(s.names.begin(), name);
            ListChanged();
        }
    }
    s.recordSave = Save::Written;
    return true;
}

bool ProfileManager::SaveList()
{
    Operation operation(*this, Operation::Saves);
    SaveWaiting();
    return mState.listSave == Save::Written;
}

bool ProfileManager::SaveCurrent()
{
    Operation operation(*this, Operation::Saves);
    State& s = mState;
    if (s.recordSave == Save::Written)
        s.recordSave = Save::Waits;
    SaveWaiting();
    return s.recordSave == Save::Written &&
           std::all_of(s.held.begin(), s.held.end(), [](const auto& h) { return h.second.save == Save::Written; });
}

bool ProfileManager::SaveUnsaved()
{
    Operation operation(*this, Operation::Saves);
    SaveWaiting();
    return !IsSaveFailing();
}

ProfileManager::AddResult ProfileManager::AddUser(const std::string& name)
{
    Operation operation(*this, Operation::Reads);
    State& s = mState;
    if (!IsPlayerName(name))
        return AddResult::BadName;
    if (IsIn(s.names, name))
        return AddResult::Listed;
    // Who is listed changes only on the file's own list. With nobody listed
    // the new player is the one the game goes on with, put on the list file
    // once it can be read.
    if (!s.names.empty() && !ReadListFirst())
        return AddResult::NotRead;
    if (IsIn(s.names, name))
        return AddResult::Listed;
    if (s.names.size() >= std::size_t(kMaxPlayers))
        return AddResult::Full;
    const State before = s;
    const RecordFileState there = LoadRecordOf(name);
    if (there == RecordFileState::Unreadable)
        return AddResult::NotRead;
    const bool made = there != RecordFileState::Loaded;
    if (made) {
        ProfileRecord blank;
        blank.SetName(name);
        const Kite::FileWriteResult written = WriteRecord(name, blank);
        if (!written.IsDone()) {
            NoteWriteFailure(PlayerPath(name), written);
            return AddResult::NotWritten;
        }
        MakeCurrent(blank, name, Save::Written);
    }
    // A record put back over a gone file that could not be written, or a
    // list that could not be: the player is not added after all, and leaves
    // no file of theirs behind.
    if (s.recordSave != Save::Failing) {
        s.names.push_back(name);
        ListChanged();
        // A list not read yet is tried now, so that a failure is told.
        if (!s.file) {
            WriteList();
            return AddResult::Added;
        }
        if (WriteList())
            return AddResult::Added;
    }
    mState = before;
    if (made) {
        mFiles->Delete(PlayerPath(name), mWait);
        mReads.erase(FoldCase(PlayerPath(name)));
    }
    return AddResult::NotWritten;
}

bool ProfileManager::SelectUser(const std::string& name)
{
    Operation operation(*this, Operation::Reads);
    State& s = mState;
    const auto listed = Find(s.names, name);
    if (name.size() > std::size_t(ProfileRecord::kNameLength) || listed == s.names.end())
        return false;
    const std::string spelled = *listed;
    // The current player loads nothing, nor does the player whose record is
    // in memory (one just added): the record is their file, or newer than
    // it. A blank stand-in reads the file now.
    const bool current = s.tie == Tie::Player && SameNameIgnoringCase(s.owner, spelled);
    if (!current && LoadRecordOf(spelled) != RecordFileState::Loaded)
        return false;
    if (!SameNameIgnoringCase(s.names.front(), spelled)) {
        Erase(s.names, spelled);
        s.names.insert(s.names.begin(), spelled);
        ListChanged();
    }
    return true;
}

void ProfileManager::Unlist(const std::string& name)
{
    State& s = mState;
    Erase(s.names, name);
    s.held.erase(FoldCase(name));
    ListChanged();
    if (s.tie != Tie::Nobody && SameNameIgnoringCase(s.owner, name)) {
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
    if (!s.names.empty() && !SameNameIgnoringCase(CurrentPlayer(), s.names.front()))
        ChooseCurrent(false);
}

bool ProfileManager::DeleteUser(const std::string& name)
{
    Operation operation(*this, Operation::Reads);
    mDeleteProblem = FileProblem();
    mDeleteProblem.kind = FileProblem::NotDeleted;
    if (name.size() > std::size_t(ProfileRecord::kNameLength) || !IsIn(mState.names, name) || !ReadListFirst() ||
        !IsIn(mState.names, name))
        return false;
    // One file, one player, whatever spelling the list file has.
    const std::string spelled = *Find(mState.names, name);
    const std::string path = PlayerPath(spelled);
    Kite::FileWriteResult deleted;
    deleted.status = Kite::FileWriteStatus::Missing;
    if (IsPlayerName(spelled))
        deleted = mFiles->Delete(path, mWait);
    if (!deleted.IsDone()) {
        mDeleteProblem.path = path;
        mDeleteProblem.reason = deleted.status == Kite::FileWriteStatus::Missing ? std::string("it is not there")
                                                                                 : Kite::DescribeWriteFailure(deleted);
        return false;
    }
    mReads[FoldCase(path)] = Read();
    Unlist(spelled);
    FollowFirstListed();
    // The player is gone with the file, the next one current and first; a
    // list that cannot be written now waits and is tried again like every
    // failed save.
    SaveWaiting();
    return true;
}

bool ProfileManager::RemoveUser(const std::string& name)
{
    Operation operation(*this, Operation::Reads);
    const auto listed = Find(mState.names, name);
    if (listed == mState.names.end() || HoldsRecordOf(name))
        return false;
    const std::string spelled = *listed;
    const Read& there = ReadPlayer(spelled);
    if (there.state == RecordFileState::Unreadable)
        NoteReadProblem(PlayerPath(spelled), there.reason);
    if (!IsGone(there.state))
        return false;
    Unlist(spelled);
    FollowFirstListed();
    return true;
}

}  // namespace Garden
