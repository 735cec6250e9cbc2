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

bool SameRecord(const ProfileRecord& a, const ProfileRecord& b)
{
    return a.Encode() == b.Encode();
}

}  // namespace

ProfileManager::ProfileManager(const std::string& folder)
    : mFolder(folder), mOwnFiles(new DiskFolder), mFiles(mOwnFiles.get())
{}

ProfileManager::ProfileManager(const std::string& folder, PlayerFolder& files) : mFolder(folder), mFiles(&files)
{}

void ProfileManager::Begin(Call call)
{
    mCall = call;
    if (call != Call::Saves)
        mReadProblems.clear();
    if (call != Call::Load)
        EndChoosing();
    mWait = Kite::HeldFileWait();
    mReads.clear();
    mBlocked.clear();
}

void ProfileManager::EndChoosing()
{
    // The current player's place first is news for a list file that names
    // another first.
    State& s = mState;
    if (s.choosing && s.list.file && !CurrentPlayer().empty() &&
        (s.list.file->names.empty() || !IsCurrent(s.list.file->names.front())))
        ListChanged();
    s.choosing = false;
}

ProfileManager::Held* ProfileManager::Current()
{
    return mState.tie == Tie::Player ? HeldOf(mState.current) : nullptr;
}

const ProfileManager::Held* ProfileManager::Current() const
{
    const auto held = mState.records.find(FoldCase(mState.current));
    return mState.tie == Tie::Player && held != mState.records.end() ? &held->second : nullptr;
}

ProfileManager::Held* ProfileManager::HeldOf(const std::string& name)
{
    const auto held = mState.records.find(FoldCase(name));
    return held != mState.records.end() ? &held->second : nullptr;
}

std::string ProfileManager::CurrentPlayer() const
{
    return mState.tie == Tie::Player || mState.tie == Tie::StandIn ? mState.current : std::string();
}

void ProfileManager::SetRecord(const ProfileRecord& record)
{
    Held* current = Current();
    ProfileRecord& value = current != nullptr ? current->value : mState.blank;
    Save& save = current != nullptr ? current->save : mState.blankSave;
    if (SameRecord(value, record))
        return;
    value = record;
    if (save == Save::Written)
        save = Save::Waits;
}

bool ProfileManager::RecordFailing() const
{
    const State& s = mState;
    return s.blankSave == Save::Failing || std::any_of(s.records.begin(), s.records.end(),
                                                       [](const auto& r) { return r.second.save == Save::Failing; });
}

void ProfileManager::MakeCurrent(Held& held, const std::string& name)
{
    held.name = name;
    mState.tie = Tie::Player;
    mState.current = name;
    mState.blankSave = Save::Written;
}

RecordFileState ProfileManager::LoadRecordOf(const std::string& name)
{
    if (name.empty())
        return RecordFileState::Missing;
    Held* held = HeldOf(name);
    // A record this run changed is newer than its file: what the file holds
    // meets it at its save.
    if (held != nullptr && held->Changed()) {
        MakeCurrent(*held, name);
        return RecordFileState::Loaded;
    }
    const Read& read = ReadPlayer(name);
    if (read.state == RecordFileState::Loaded) {
        if (held == nullptr)
            held = &(mState.records[FoldCase(name)] = {name, read.record, read.record, Save::Written});
        TakeNewer(*held, read);
        MakeCurrent(*held, name);
        return RecordFileState::Loaded;
    }
    // What this run read or wrote of the player stands while their file
    // cannot be read, and is put back where it is gone or damaged.
    if (held != nullptr) {
        if (IsGone(read.state))
            SaveHeld(*held);
        MakeCurrent(*held, name);
        return RecordFileState::Loaded;
    }
    if (read.state == RecordFileState::Unreadable)
        NoteReadProblem(PlayerPath(name), read.reason);
    return read.state;
}

RecordFileState ProfileManager::FileOf(const std::string& name)
{
    if (HeldOf(name) != nullptr)
        return RecordFileState::Loaded;
    const Read& read = ReadPlayer(name);
    if (read.state == RecordFileState::Unreadable)
        NoteReadProblem(PlayerPath(name), read.reason);
    return read.state;
}

void ProfileManager::ListChanged()
{
    if (mState.list.save == Save::Written)
        mState.list.save = Save::Waits;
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

std::vector<std::string> ProfileManager::NamesKept(const Read& read)
{
    State& s = mState;
    std::vector<std::string> names;
    for (const std::string& name : read.names)
        if (IsPlayerName(name) && !IsIn(names, name))
            names.push_back(name);
    const auto loads = read.state == RecordFileState::Damaged
                           ? names.end()
                           : std::find_if(names.begin(), names.end(), [&](const std::string& name) {
                                 return FileOf(name) == RecordFileState::Loaded;
                             });
    names.erase(std::remove_if(names.begin(), loads, [&](const std::string& name) { return IsGone(FileOf(name)); }),
                loads);
    if (!s.choosing) {
        // The list in memory first, with the file's new players behind; a
        // list that stood in for the file comes behind the file's names.
        const bool seen = bool(s.list.file);
        std::vector<std::string> merged = seen ? std::vector<std::string>() : names;
        for (const std::string& name : s.list.names)
            if (!IsIn(merged, name) &&
                (IsIn(names, name) ||
                 (!IsIn(read.names, name) && (!IsGone(FileOf(name)) || (seen && !IsIn(s.list.file->names, name))))))
                merged.push_back(name);
        for (const std::string& name : names)
            if (!IsIn(merged, name) && !IsGone(FileOf(name)))
                merged.push_back(name);
        names.swap(merged);
    }
    if (read.state != RecordFileState::Loaded || (names.empty() && s.choosing))
        AddPlayersFromFiles(names, false);
    // The first player in memory stays first: the current one, or the one
    // before a player just added (SelectUser next).
    const std::string current = CurrentPlayer();
    if (!s.choosing && (!s.list.names.empty() || !current.empty())) {
        const std::string first = current.empty() || IsIn(s.list.names, current) ? s.list.names.front() : current;
        Erase(names, first);
        names.insert(names.begin(), first);
    }
    return names;
}

void ProfileManager::ListHeld()
{
    State& s = mState;
    for (auto& entry : s.records) {
        Held& held = entry.second;
        const Read& read = ReadPlayer(held.name);
        TakeNewer(held, read);
        // Listed once the record is back in its file; until then it is Failing.
        if (IsGone(read.state) && SaveHeld(held) && !IsIn(s.list.names, held.name)) {
            s.list.names.push_back(held.name);
            ListChanged();
        }
    }
}

void ProfileManager::ChooseCurrent(bool keep)
{
    State& s = mState;
    // The player the start chose stays the player. Only a stand-in whose
    // file has gone or been damaged since is dropped, as any such player.
    const std::string chosen = keep && !s.choosing ? CurrentPlayer() : std::string();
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
    if (!s.choosing && !listed.empty() &&
        (s.list.names.empty() || !SameNameIgnoringCase(s.list.names.front(), listed.front())))
        ListChanged();
    s.list.names.swap(listed);
    if (!first.empty())
        return;
    if (s.list.names.empty()) {
        // A stand-in ends with its player.
        if (s.tie == Tie::StandIn) {
            s.blank = ProfileRecord();
            s.blankSave = Save::Written;
            s.tie = Tie::Nobody;
        }
        return;
    }
    // Nobody loads, and the first listed player's file could not be read:
    // they stay current with a blank record that is never written, so that
    // their file stays as it is until it can be read.
    const std::string name = s.list.names.front();
    if (IsCurrentUnread() && IsCurrent(name))
        return;
    s.tie = Tie::StandIn;
    s.current = name;
    s.blank = ProfileRecord();
    s.blank.SetName(name);
    s.blankSave = Save::Written;
    s.unreadReason = ReadPlayer(name).reason;
}

void ProfileManager::AdoptList(const Read& read)
{
    State& s = mState;
    const Save before = s.list.save;
    s.list.names = NamesKept(read);
    s.list.file = read;
    ListHeld();
    ChooseCurrent(true);
    // The file lacks the list: it is damaged or missing, it lacks a name, its
    // order is not the one this run changed the list to, or, once the start
    // chose, it names another player first.
    const std::vector<std::string>& names = s.list.names;
    const std::string current = CurrentPlayer();
    const bool lacks =
        read.state != RecordFileState::Loaded ||
        std::any_of(names.begin(), names.end(), [&](const std::string& name) { return !IsIn(read.names, name); }) ||
        (before != Save::Written &&
         !std::equal(names.begin(), names.end(), read.names.begin(), read.names.end(), SameNameIgnoringCase)) ||
        (!s.choosing && !current.empty() && (read.names.empty() || !SameNameIgnoringCase(read.names.front(), current)));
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

void ProfileManager::Unlist(const std::string& name)
{
    State& s = mState;
    Erase(s.list.names, name);
    ListChanged();
    if (IsCurrent(name)) {
        // Nothing of the deleted player's stays in memory, not even the name
        // the menu shows.
        s.tie = Tie::Gone;
        s.blank = ProfileRecord();
        s.blank.SetName("");
        s.blankSave = Save::Written;
    }
    s.records.erase(FoldCase(name));
    // The next listed player whose record loads follows a current one.
    if (!s.list.names.empty() && !IsCurrent(s.list.names.front()))
        ChooseCurrent(false);
}

void ProfileManager::TakeNewer(Held& held, const Read& read)
{
    if (read.state == RecordFileState::Loaded && (!held.Changed() || SameRecord(read.record, held.value))) {
        held.value = held.seen = read.record;
        held.save = Save::Written;
    }
}

bool ProfileManager::SaveHeld(Held& held)
{
    const std::string path = PlayerPath(held.name);
    const Read& read = ReadPlayer(held.name);
    TakeNewer(held, read);
    const bool changed = held.Changed();
    if (read.state == RecordFileState::Loaded && !SameRecord(read.record, held.seen)) {
        // Another program wrote the file since the run saw it, and the run
        // changed the record: the next save writes it, the player told.
        held.seen = read.record;
        return Refuse(held.save, {FileProblem::Changed, path, "another program changed it since the game read it"});
    }
    const Kite::FileWriteResult written = WriteRecord(held.name, held.value);
    if (written.IsDone()) {
        held.seen = held.value;
        held.save = Save::Written;
        return true;
    }
    // A file that still holds the record loses nothing by a failed write.
    if (!changed && !IsGone(read.state))
        return true;
    held.save = Save::Failing;
    NoteWriteFailure(path);
    return false;
}

bool ProfileManager::SaveBlank()
{
    State& s = mState;
    if (s.tie == Tie::StandIn)
        return Refuse(s.blankSave, {FileProblem::NotReadYet, PlayerPath(s.current), s.unreadReason});
    if (s.tie == Tie::Gone)
        return Refuse(s.blankSave, {FileProblem::NotWritten, PlayerPath(s.current), "the player was deleted"});
    // The default record belongs to nobody: it may start a player's file but
    // never replace one that holds a player or cannot be read.
    const std::string name = s.list.names.empty() ? s.blank.GetName() : s.list.names.front();
    if (!IsPlayerName(name) || !IsGone(ReadPlayer(name).state))
        return Refuse(s.blankSave, {FileProblem::NotWritten, PlayerPath(name),
                                    IsPlayerName(name) ? "it holds a player the game has not loaded"
                                                       : "its name cannot be a file name"});
    Held written{name, s.blank, s.blank, Save::Waits};
    if (!SaveHeld(written)) {
        s.blankSave = Save::Failing;
        return false;
    }
    // Whoever's file it starts is that player, current and listed.
    MakeCurrent(s.records[FoldCase(name)] = written, name);
    s.blankSave = Save::Written;
    if (!IsIn(s.list.names, name)) {
        s.list.names.insert(s.list.names.begin(), name);
        ListChanged();
    }
    return true;
}

bool ProfileManager::SaveListFile()
{
    State& s = mState;
    // Read before anything is written over it: a file never read in this
    // run is not written over while it cannot be read (a save says so; a
    // reading has named it), and what another program wrote since is taken,
    // with this run's changes on top.
    const Read& read = ReadList();
    if (read.state == RecordFileState::Unreadable && !s.list.file) {
        if (mCall == Call::Saves) {
            s.list.save = Save::Failing;
            mSaveProblem = {FileProblem::NotReadYet, ListPath(), read.reason};
        }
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
    for (auto at = s.list.names.end();
         s.list.names.size() > std::size_t(kMaxListNames) && --at != s.list.names.begin();)
        if (IsGone(FileOf(*at)))
            at = s.list.names.erase(at);
    s.list.names.resize(std::min(s.list.names.size(), std::size_t(kMaxListNames)));
    if (!WriteFile(ListPath(), EncodeList(s.list.names)).IsDone()) {
        s.list.save = Save::Failing;
        NoteWriteFailure(ListPath());
        return false;
    }
    s.list.file = ReadList();
    s.list.save = Save::Written;
    return true;
}

bool ProfileManager::SaveRecord()
{
    State& s = mState;
    // A blank record's save is refused: the list's reading goes first, so
    // that the refusal is of the record current when the save ends.
    if ((s.tie == Tie::StandIn || s.tie == Tie::Gone) && s.list.save != Save::Written)
        SaveListFile();
    if (Held* current = Current())
        SaveHeld(*current);
    else if (s.blankSave == Save::Written)
        s.blankSave = Save::Waits;
    SaveWaiting();
    return !RecordFailing();
}

void ProfileManager::SaveWaiting()
{
    State& s = mState;
    for (auto& entry : s.records)
        if (entry.second.save != Save::Written)
            SaveHeld(entry.second);
    if (s.blankSave != Save::Written)
        SaveBlank();
    if (s.list.save != Save::Written)
        SaveListFile();
}

bool ProfileManager::LoadList()
{
    Begin(Call::Load);
    State& s = mState;
    const bool choosing = s.choosing;
    // What could not be written stays the truth in memory until it is.
    SaveWaiting();
    const Read& read = ReadList();
    if (read.state == RecordFileState::Unreadable) {
        NoteReadProblem(ListPath(), read.reason);
        // A list never read stands in from the player files, the one written
        // last first: made by the start and its Retry, and waiting to be
        // written.
        if (!s.list.file && (choosing || s.list.names.empty())) {
            s.list.names.clear();
            AddPlayersFromFiles(s.list.names, true);
            if (!s.list.names.empty())
                ListChanged();
        }
        ListHeld();
        ChooseCurrent(true);
    } else {
        AdoptList(read);
    }
    // The player the list file names first, when the start cannot go on with
    // them, is told of until they are current again.
    const auto first = std::find_if(read.names.begin(), read.names.end(), IsPlayerName);
    const RecordFileState there = first != read.names.end() ? ReadPlayer(*first).state : RecordFileState::Loaded;
    if (choosing && IsGone(there) && !IsCurrent(*first))
        mPassedOver = {FileProblem::NotRead, PlayerPath(*first),
                       there == RecordFileState::Missing ? "it is not there" : "it is damaged"};
    else if (SameNameIgnoringCase(mPassedOver.path, PlayerPath(CurrentPlayer())))
        mPassedOver = FileProblem();
    const bool listed = !s.list.names.empty();
    if (!listed && read.state != RecordFileState::Loaded)
        return false;  // nothing to go on (as on a first start): nothing is written
    if (Held* current = Current())
        SaveHeld(*current);
    SaveWaiting();
    if (mReadProblems.empty())
        EndChoosing();
    return listed;
}

bool ProfileManager::LoadFirstRecord()
{
    Begin(Call::Reads);
    ChooseCurrent(false);
    if (Held* current = Current())
        SaveHeld(*current);
    SaveWaiting();
    return !mState.list.names.empty();
}

void ProfileManager::GoOn()
{
    Begin(Call::Reads);
    SaveWaiting();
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

bool ProfileManager::SaveUnsaved()
{
    Begin(Call::Saves);
    SaveWaiting();
    if (mState.list.save == Save::Written && mState.list.file)
        SaveListFile();
    return !IsSaveFailing();
}

ProfileManager::AddResult ProfileManager::AddUser(const std::string& typed)
{
    Begin(Call::Reads);
    const AddResult added = Add(PlayerNameOf(typed));
    // What a refused call read and must write (a list another program
    // changed) is written all the same; the answer's problem stays the one
    // the player is told.
    const FileProblem problem = mSaveProblem;
    if (added != AddResult::Added)
        SaveWaiting();
    if (added == AddResult::NotWritten)
        mSaveProblem = problem;
    return added;
}

ProfileManager::AddResult ProfileManager::Add(const std::string& name)
{
    State& s = mState;
    if (!IsPlayerName(name))
        return AddResult::BadName;
    // Who is listed is the file's own list. With nobody listed the new player
    // is the one the game goes on with, put on the list file once it can be
    // read.
    if (!s.list.names.empty() && !ReadListAgain())
        return AddResult::NotRead;
    if (IsIn(s.list.names, name))
        return AddResult::Listed;
    if (s.list.names.size() >= std::size_t(kMaxPlayers))
        return AddResult::Full;
    const State before = s;
    const RecordFileState there = LoadRecordOf(name);
    if (there == RecordFileState::Unreadable)
        return AddResult::NotRead;
    bool wrote = false;
    if (there != RecordFileState::Loaded) {
        ProfileRecord blank;
        blank.SetName(name);
        Held& held = s.records[FoldCase(name)] = {name, blank, blank, Save::Waits};
        wrote = SaveHeld(held);
        MakeCurrent(held, name);
    }
    // A record that could not be written (a new one, or one put back over a
    // gone file), or a list that could not be: the player is not added after
    // all, and leaves no file of theirs behind.
    if (Current()->save != Save::Failing) {
        s.list.names.push_back(name);
        ListChanged();
        // A list file still Unread is tried now, so that a failure is told.
        if (SaveListFile() || !s.list.file)
            return AddResult::Added;
    }
    mState = before;
    if (wrote)
        DeleteFile(PlayerPath(name));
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
    if (!(IsCurrent(spelled) && Current() != nullptr) && LoadRecordOf(spelled) != RecordFileState::Loaded)
        return false;
    if (!SameNameIgnoringCase(s.list.names.front(), spelled)) {
        Erase(s.list.names, spelled);
        s.list.names.insert(s.list.names.begin(), spelled);
        ListChanged();
    }
    return true;
}

bool ProfileManager::DeleteUser(const std::string& name)
{
    Begin(Call::Reads);
    mDeleteProblem = {FileProblem::NotDeleted, "", ""};
    const bool deleted = Delete(name);
    // The player is gone with the file, the next one current and first; a
    // list that cannot be written now is Failing, tried again at every
    // save. A refused DELETE writes what it read and must write all the same.
    SaveWaiting();
    return deleted;
}

bool ProfileManager::Delete(const std::string& name)
{
    if (name.size() > std::size_t(ProfileRecord::kNameLength) || !IsIn(mState.list.names, name) || !ReadListAgain() ||
        !IsIn(mState.list.names, name))
        return false;
    // One file, one player, whatever spelling the list file has.
    const std::string spelled = *Find(mState.list.names, name);
    const std::string path = PlayerPath(spelled);
    const Kite::FileWriteResult deleted = DeleteFile(path);
    if (!deleted.IsDone()) {
        mDeleteProblem.path = path;
        mDeleteProblem.reason = deleted.status == Kite::FileWriteStatus::Missing ? std::string("it is not there")
                                                                                 : Kite::DescribeWriteFailure(deleted);
        return false;
    }
    Unlist(spelled);
    return true;
}

bool ProfileManager::RemoveUser(const std::string& name)
{
    Begin(Call::Reads);
    // A player whose record the run holds loads for the run: never gone.
    const auto listed = Find(mState.list.names, name);
    if (listed == mState.list.names.end() || !IsGone(FileOf(*listed)))
        return false;
    Unlist(std::string(*listed));
    return true;
}

}  // namespace Garden
