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
    return mState.record.tie == Tie::Player || mState.record.tie == Tie::StandIn ? mState.record.owner : std::string();
}

void ProfileManager::SetRecord(const ProfileRecord& record)
{
    mState.record.value = record;
    if (mState.record.save == Save::Written)
        mState.record.save = Save::Waits;
}

bool ProfileManager::IsSaveFailing() const
{
    const State& s = mState;
    return s.list.save == Save::Failing || s.record.save == Save::Failing ||
           std::any_of(s.held.begin(), s.held.end(), [](const auto& h) { return h.second.save == Save::Failing; });
}

bool ProfileManager::HoldsRecordOf(const std::string& name) const
{
    const State& s = mState;
    return (s.record.tie == Tie::Player && SameNameIgnoringCase(s.record.owner, name)) ||
           s.held.count(FoldCase(name)) != 0;
}

void ProfileManager::ListChanged()
{
    if (mState.list.save == Save::Written)
        mState.list.save = Save::Waits;
}

void ProfileManager::MakeCurrent(const ProfileRecord& record, const std::string& name, Save save)
{
    State& s = mState;
    if (s.record.tie == Tie::Player && !SameNameIgnoringCase(s.record.owner, name))
        s.held[FoldCase(s.record.owner)] = {s.record.owner, s.record.value, s.record.save};
    s.held.erase(FoldCase(name));
    s.record.value = record;
    s.record.tie = Tie::Player;
    s.record.owner = name;
    s.record.save = save;
}

void ProfileManager::Write(const std::string& name, const ProfileRecord& record, Save& save)
{
    const Kite::FileWriteResult written = WriteRecord(name, record);
    save = written.IsDone() ? Save::Written : Save::Failing;
    if (!written.IsDone())
        NoteWriteFailure(PlayerPath(name), written);
}

RecordFileState ProfileManager::LoadRecordOf(const std::string& name)
{
    State& s = mState;
    if (name.empty())
        return RecordFileState::Missing;
    const bool current = s.record.tie == Tie::Player && SameNameIgnoringCase(s.record.owner, name);
    // A record that waits to be written is newer than its file.
    if (current && s.record.save != Save::Written)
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
        const ProfileRecord record = current ? s.record.value : held->second.record;
        Save save = Save::Written;
        if (IsGone(read.state))
            Write(name, record, save);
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
    const std::string chosen = keep && s.start != Start::Choosing ? CurrentPlayer() : std::string();
    if (!chosen.empty() && IsIn(s.list.names, chosen)) {
        const RecordFileState state = LoadRecordOf(*Find(s.list.names, chosen));
        if (state == RecordFileState::Loaded || state == RecordFileState::Unreadable)
            return;
    }
    std::vector<std::string> listed;
    std::string first;
    for (const std::string& name : s.list.names) {
        const RecordFileState state = first.empty() ? LoadRecordOf(name) : RecordFileState::Loaded;
        if (first.empty() && state == RecordFileState::Loaded)
            first = name;
        else if (!IsGone(state))
            listed.push_back(name);
    }
    if (!first.empty())
        listed.insert(listed.begin(), first);
    if (s.start == Start::WentOn && !listed.empty() &&
        (s.list.names.empty() || !SameNameIgnoringCase(s.list.names.front(), listed.front())))
        ListChanged();
    s.list.names.swap(listed);
    if (!first.empty())
        return;
    if (s.list.names.empty()) {
        // A stand-in ends with its player.
        if (s.record.tie == Tie::StandIn) {
            s.record.value = ProfileRecord();
            s.record.tie = Tie::Nobody;
        }
        return;
    }
    // Nobody loads, and the first listed player's file could not be read:
    // they stay current with a blank record that is never written, so that
    // their file stays as it is until it can be read.
    const std::string name = s.list.names.front();
    if (s.record.tie == Tie::StandIn && SameNameIgnoringCase(s.record.owner, name))
        return;
    ProfileRecord blank;
    blank.SetName(name);
    MakeCurrent(blank, name, Save::Written);
    s.record.tie = Tie::StandIn;
    s.record.unreadReason = ReadPlayer(name).reason;
}

void ProfileManager::AddPlayersFromFiles(std::vector<std::string>& names, bool newestFirst)
{
    // Only names a player can have, then ".pf" (Windows ignores the case of
    // the extension, and a folder holds one file of a name in any case).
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
        return FoldCase(a.name) < FoldCase(b.name);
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
        Write(name, record, save);
        if (!IsIn(s.list.names, name)) {
            s.list.names.push_back(name);
            ListChanged();
        }
    };
    if (s.record.tie == Tie::Player)
        keep(s.record.owner, s.record.value, s.record.save);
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
    // Steps 1 to 5 of the reading (head of ProfileManager.h).
    const auto loads = read.state == RecordFileState::Damaged
                           ? names.end()
                           : std::find_if(names.begin(), names.end(), [&](const std::string& name) {
                                 return FileOf(name) == RecordFileState::Loaded;
                             });
    names.erase(std::remove_if(names.begin(), loads, [&](const std::string& name) { return IsGone(FileOf(name)); }),
                loads);
    if (s.list.file && s.start != Start::Choosing) {
        std::vector<std::string> merged;
        for (const std::string& name : s.list.names)
            if (IsIn(names, name) ||
                (!IsIn(read.names, name) && (!IsIn(s.list.file->names, name) || !IsGone(FileOf(name)))))
                merged.push_back(name);
        for (const std::string& name : names)
            if (!IsIn(s.list.names, name) && !IsGone(FileOf(name)))
                merged.push_back(name);
        names.swap(merged);
    }
    if (read.state != RecordFileState::Loaded || (names.empty() && s.start == Start::Choosing))
        AddPlayersFromFiles(names, false);
    // Once a LoadList chose, the first player in memory stays first: the
    // current one, or the one before a player just added (SelectUser next).
    const std::string current = CurrentPlayer();
    if (s.start != Start::Choosing && (!s.list.names.empty() || !current.empty())) {
        const std::string first = current.empty() || IsIn(s.list.names, current) ? s.list.names.front() : current;
        Erase(names, first);
        names.insert(names.begin(), first);
    }
    const Save before = s.list.save;
    s.list.names = names;
    s.list.file = read;
    ListHeld();
    ChooseCurrent(true);
    // When the list Waits: see the head of ProfileManager.h.
    bool lacks = read.state != RecordFileState::Loaded ||
                 (before != Save::Written && !std::equal(s.list.names.begin(), s.list.names.end(), read.names.begin(),
                                                         read.names.end(), SameNameIgnoringCase)) ||
                 std::any_of(s.list.names.begin(), s.list.names.end(),
                             [&](const std::string& name) { return !IsIn(read.names, name); });
    if (s.start == Start::WentOn && !CurrentPlayer().empty())
        lacks = lacks || read.names.empty() || !SameNameIgnoringCase(read.names.front(), CurrentPlayer());
    s.list.save = !lacks ? Save::Written : before == Save::Failing ? Save::Failing : Save::Waits;
}

bool ProfileManager::ReadListAgain()
{
    const Read& read = ReadList();
    if (read.state != RecordFileState::Unreadable)
        AdoptList(read);
    else if (!mState.list.file)
        NoteReadProblem(ListPath(), read.reason);
    return read.state != RecordFileState::Unreadable || mState.list.file;
}

void ProfileManager::WriteBack()
{
    const State::Record& r = mState.record;
    if (r.tie == Tie::Nobody ||
        (r.tie == Tie::Player && (r.save == Save::Failing || mBlocked.count(FoldCase(PlayerPath(r.owner))) == 0)))
        SaveRecord();
}

bool ProfileManager::LoadList()
{
    Begin(Call::Load);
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
        if (!s.list.file && (choosing || s.list.names.empty())) {
            s.list.names.clear();
            AddPlayersFromFiles(s.list.names, true);
        }
        ListHeld();
        ChooseCurrent(true);
    } else {
        AdoptList(read);
    }
    // The player the game went on with last is told of when the start
    // cannot go on with them.
    const auto first = std::find_if(read.names.begin(), read.names.end(), IsPlayerName);
    const RecordFileState there = first != read.names.end() ? ReadPlayer(*first).state : RecordFileState::Loaded;
    if (choosing && IsGone(there) && !SameNameIgnoringCase(*first, CurrentPlayer()))
        mPassedOver = {FileProblem::NotRead, PlayerPath(*first),
                       there == RecordFileState::Missing ? "it is not there" : "it is damaged"};
    const bool listed = !s.list.names.empty();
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
    Begin(Call::Reads);
    ChooseCurrent(false);
    if (mState.list.names.empty())
        return false;
    WriteBack();
    return true;
}

void ProfileManager::SaveWaiting()
{
    State& s = mState;
    for (auto& held : s.held)
        if (held.second.save != Save::Written)
            Write(held.second.name, held.second.record, held.second.save);
    if (s.record.save != Save::Written)
        WriteCurrent();
    if (s.list.save != Save::Written)
        WriteList();
}

bool ProfileManager::WriteList()
{
    State& s = mState;
    // Read before anything is written over it: a file never read in this
    // run is not written over while it cannot be read, and what another
    // program wrote since is taken, with this run's changes on top.
    const Read& read = ReadList();
    if (read.state == RecordFileState::Unreadable && !s.list.file) {
        s.list.save = Save::Failing;
        mSaveProblem = {FileProblem::NotReadYet, ListPath(), read.reason};
        return false;
    }
    if (read.state != RecordFileState::Unreadable)
        AdoptList(read);
    else
        ListHeld();
    if (s.list.save == Save::Written)
        return true;
    // The current player is listed, and the list holds what the reader takes
    // whole: names without a file give way first.
    const std::string current = CurrentPlayer();
    if (!current.empty() && !IsIn(s.list.names, current))
        s.list.names.insert(s.list.names.begin(), current);
    while (s.list.names.size() > std::size_t(kMaxListNames)) {
        const auto fileless = std::find_if(s.list.names.rbegin(), std::prev(s.list.names.rend()),
                                           [&](const std::string& name) { return IsGone(FileOf(name)); });
        s.list.names.erase(
            std::prev((fileless != std::prev(s.list.names.rend()) ? fileless : s.list.names.rbegin()).base()));
    }
    const Kite::FileWriteResult written = WriteFile(ListPath(), EncodeList(s.list.names));
    if (!written.IsDone()) {
        s.list.save = Save::Failing;
        NoteWriteFailure(ListPath(), written);
        return false;
    }
    s.list.file = ReadList();
    s.list.save = Save::Written;
    return true;
}

bool ProfileManager::WriteCurrent()
{
    State& s = mState;
    std::string name = s.record.owner;
    switch (s.record.tie) {
    case Tie::StandIn:
        Refuse(FileProblem::NotReadYet, PlayerPath(s.record.owner), s.record.unreadReason);
        return false;
    case Tie::Gone:
        Refuse(FileProblem::NotWritten, PlayerPath(s.record.owner), "the player was deleted");
        return false;
    case Tie::Nobody: {
        // The default record belongs to nobody: it may start a player's file
        // but never replace one that holds a player or cannot be read.
        name = s.list.names.empty() ? s.record.value.GetName() : s.list.names.front();
        if (IsPlayerName(name) && IsGone(ReadPlayer(name).state))
            break;
        Refuse(FileProblem::NotWritten, PlayerPath(name),
               IsPlayerName(name) ? "it holds a player the game has not loaded" : "its name cannot be a file name");
        return false;
    }
    case Tie::Player:
        break;
    }
    const Kite::FileWriteResult written = WriteRecord(name, s.record.value);
    if (!written.IsDone()) {
        s.record.save = Save::Failing;
        NoteWriteFailure(PlayerPath(name), written);
        return false;
    }
    // A player made current by a save is listed (the start's save leaves
    // the list to the menu, which adds that player).
    if (s.record.tie == Tie::Nobody && mCall != Call::Load) {
        MakeCurrent(s.record.value, name, Save::Written);
        if (!IsIn(s.list.names, name)) {
            s.list.names.insert(s.list.names.begin(), name);
            ListChanged();
        }
    }
    s.record.save = Save::Written;
    return true;
}

bool ProfileManager::SaveList()
{
    Begin(Call::Saves);
    SaveWaiting();
    return mState.list.save == Save::Written;
}

bool ProfileManager::SaveCurrent()
{
    Begin(Call::Saves);
    return SaveRecord();
}

bool ProfileManager::SaveRecord()
{
    State& s = mState;
    // A blank record's save is refused: the list's reading goes first, so
    // that the refusal is of the record current when the save ends.
    if ((s.record.tie == Tie::StandIn || s.record.tie == Tie::Gone) && s.list.save != Save::Written)
        WriteList();
    if (s.record.save == Save::Written)
        s.record.save = Save::Waits;
    SaveWaiting();
    return s.record.save == Save::Written &&
           std::all_of(s.held.begin(), s.held.end(), [](const auto& h) { return h.second.save == Save::Written; });
}

bool ProfileManager::SaveUnsaved()
{
    Begin(Call::Saves);
    SaveWaiting();
    return !IsSaveFailing();
}

ProfileManager::AddResult ProfileManager::AddUser(const std::string& typed)
{
    Begin(Call::Reads);
    const std::string name = PlayerNameOf(typed);
    State& s = mState;
    if (!IsPlayerName(name))
        return AddResult::BadName;
    // Who is listed changes only on the file's own list. With nobody listed
    // the new player is the one the game goes on with, put on the list file
    // once it can be read.
    if (!IsIn(s.list.names, name) && !s.list.names.empty() && !ReadListAgain())
        return AddResult::NotRead;
    if (IsIn(s.list.names, name))
        return AddResult::Listed;
    if (s.list.names.size() >= std::size_t(kMaxPlayers))
        return AddResult::Full;
    const State before = s;
    const RecordFileState there = LoadRecordOf(name);
    if (there == RecordFileState::Unreadable)
        return AddResult::NotRead;
    const bool made = there == RecordFileState::Missing;
    if (there != RecordFileState::Loaded) {
        ProfileRecord blank;
        blank.SetName(name);
        Save save = Save::Written;
        Write(name, blank, save);
        if (save == Save::Failing)
            return AddResult::NotWritten;
        MakeCurrent(blank, name, save);
    }
    // A record put back over a gone file that could not be written, or a
    // list that could not be: the player is not added after all, and leaves
    // no file of theirs behind.
    if (s.record.save != Save::Failing) {
        s.list.names.push_back(name);
        ListChanged();
        // A list file still Unread is tried now, so that a failure is told.
        if (WriteList() || !s.list.file)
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
    Begin(Call::Reads);
    State& s = mState;
    const auto listed = Find(s.list.names, name);
    if (name.size() > std::size_t(ProfileRecord::kNameLength) || listed == s.list.names.end())
        return false;
    const std::string spelled = *listed;
    // The current player loads nothing, nor does the player whose record is
    // in memory (one just added): the record is their file, or newer than
    // it. A blank stand-in reads the file now.
    const bool current = s.record.tie == Tie::Player && SameNameIgnoringCase(s.record.owner, spelled);
    if (!current && LoadRecordOf(spelled) != RecordFileState::Loaded)
        return false;
    if (!SameNameIgnoringCase(s.list.names.front(), spelled)) {
        Erase(s.list.names, spelled);
        s.list.names.insert(s.list.names.begin(), spelled);
        ListChanged();
    }
    return true;
}

void ProfileManager::Unlist(const std::string& name)
{
    State& s = mState;
    Erase(s.list.names, name);
    s.held.erase(FoldCase(name));
    ListChanged();
    if (s.record.tie != Tie::Nobody && SameNameIgnoringCase(s.record.owner, name)) {
        // Nothing of the deleted player's stays in memory, not even the name
        // the menu shows.
        s.record.value = ProfileRecord();
        s.record.value.SetName("");
        s.record.tie = Tie::Gone;
        s.record.save = Save::Written;
    }
    // The next listed player whose record loads follows a current one.
    if (!s.list.names.empty() && !SameNameIgnoringCase(CurrentPlayer(), s.list.names.front()))
        ChooseCurrent(false);
}

bool ProfileManager::DeleteUser(const std::string& name)
{
    Begin(Call::Reads);
    mDeleteProblem = {FileProblem::NotDeleted, "", ""};
    if (name.size() > std::size_t(ProfileRecord::kNameLength) || !IsIn(mState.list.names, name) || !ReadListAgain() ||
        !IsIn(mState.list.names, name))
        return false;
    // One file, one player, whatever spelling the list file has.
    const std::string spelled = *Find(mState.list.names, name);
    const std::string path = PlayerPath(spelled);
    const Kite::FileWriteResult deleted = mFiles->Delete(path, mWait);
    if (!deleted.IsDone()) {
        mDeleteProblem.path = path;
        mDeleteProblem.reason = deleted.status == Kite::FileWriteStatus::Missing ? std::string("it is not there")
                                                                                 : Kite::DescribeWriteFailure(deleted);
        return false;
    }
    mReads[FoldCase(path)] = Read();
    Unlist(spelled);
    // The player is gone with the file, the next one current and first; a
    // list that cannot be written now is Failing, tried again at every
    // save.
    SaveWaiting();
    return true;
}

void ProfileManager::GoOn()
{
    Begin(Call::Reads);
}

bool ProfileManager::RemoveUser(const std::string& name)
{
    Begin(Call::Reads);
    const auto listed = Find(mState.list.names, name);
    if (listed == mState.list.names.end() || HoldsRecordOf(name))
        return false;
    const std::string spelled = *listed;
    if (!IsGone(FileOf(spelled)))
        return false;
    Unlist(spelled);
    return true;
}

}  // namespace Garden
