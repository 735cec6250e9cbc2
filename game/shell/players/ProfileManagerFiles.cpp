// ProfileManager: the files of one call, each read at most once and written
// or deleted through the folder with the call's one wait, and what it could
// not read or write.
#include "game/shell/players/ProfileManager.h"

#include <algorithm>

namespace Garden {

void ProfileManager::NoteReadProblem(const std::string& path, const std::string& reason)
{
    // A save's reads are told by the save's own problem.
    if (mCall == Call::Saves)
        return;
    for (const FileProblem& known : mReadProblems)
        if (SameNameIgnoringCase(known.path, path))
            return;
    mReadProblems.push_back({FileProblem::NotRead, path, reason});
}

void ProfileManager::NoteWriteFailure(const std::string& path)
{
    mSaveProblem = mBlocked.at(FoldCase(path));
    if (mSaveProblem.kind == FileProblem::NotRead)
        mSaveProblem.kind = FileProblem::NotWritten;
}

bool ProfileManager::Refuse(Save& save, const FileProblem& why)
{
    save = Save::Failing;
    mBlocked[FoldCase(why.path)] = mSaveProblem = why;
    return false;
}

ProfileManager::Read ProfileManager::Parse(const std::string& key, const std::vector<std::uint8_t>& bytes) const
{
    Read read;
    if (key == FoldCase(ListPath())) {
        ListFile list = DecodeList(bytes);
        read.state = list.damaged ? RecordFileState::Damaged : RecordFileState::Loaded;
        read.names = std::move(list.names);
    } else {
        read.state =
            read.record.Decode(bytes.data(), bytes.size()) ? RecordFileState::Loaded : RecordFileState::Damaged;
    }
    return read;
}

const ProfileManager::Read& ProfileManager::ReadFile(const std::string& path, bool opens)
{
    const std::string key = FoldCase(path);
    const auto known = mReads.find(key);
    if (known != mReads.end())
        return known->second;
    const std::size_t cap = key == FoldCase(ListPath()) ? kMaxListBytes : ProfileRecord::kSize;
    const Kite::FileReadResult result = opens ? mFiles->Read(path, cap, mWait) : Kite::FileReadResult();
    Read read;
    if (result.IsUnreadable()) {
        read.state = RecordFileState::Unreadable;
        read.reason = Kite::DescribeReadFailure(result);
        mBlocked[key] = {FileProblem::NotRead, path, read.reason};
    } else if (result.IsRead()) {
        read = Parse(key, result.bytes);
    }
    return mReads[key] = read;
}

Kite::FileWriteResult ProfileManager::WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    Kite::FileWriteResult result;
    const std::string key = FoldCase(path);
    if (mBlocked.count(key) != 0)
        return result;  // failed, with the reason the call met before
    result = mFiles->Write(path, bytes, mWait);
    if (!result.IsDone()) {
        mBlocked[key] = {FileProblem::NotWritten, path, Kite::DescribeWriteFailure(result)};
        return result;
    }
    mReads[key] = Parse(key, bytes);  // what a read would find
    return result;
}

Kite::FileWriteResult ProfileManager::WriteRecord(const std::string& name, const ProfileRecord& record)
{
    // A name that is no player's is never opened (a device answers to some).
    if (!IsPlayerName(name)) {
        mBlocked[FoldCase(PlayerPath(name))] = {FileProblem::NotWritten, PlayerPath(name),
                                                "its name cannot be a file name"};
        return Kite::FileWriteResult();
    }
    const ProfileRecord::Bytes bytes = record.Encode();
    return WriteFile(PlayerPath(name), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

Kite::FileWriteResult ProfileManager::DeleteFile(const std::string& path)
{
    const Kite::FileWriteResult result = mFiles->Delete(path, mWait);
    if (result.IsDone() || result.status == Kite::FileWriteStatus::Missing)
        mReads[FoldCase(path)] = Read();
    return result;
}

}  // namespace Garden
