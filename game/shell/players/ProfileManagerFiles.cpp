// ProfileManager: the files of one call, each read at most once and
// written through the folder with the call's one wait, what it could
// not read or write, the list file's bytes, and the names a player can have.
#include "game/shell/players/ProfileManager.h"

#include "core/ByteOrder.h"

#include <algorithm>

namespace Garden {

namespace {

const std::size_t kListNameBytes = 7;
// The list file is read up to the last name it may hold.
const std::size_t kMaxListBytes = 4 + kListNameBytes * ProfileManager::kMaxListNames;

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

std::string ProfileManager::FoldCase(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = FoldAsciiLetter(c);
    return out;
}

bool ProfileManager::IsPlayerName(const std::string& name)
{
    if (name.empty() || name.size() > std::size_t(ProfileRecord::kNameLength))
        return false;
    // What the name entry takes: no character a file name cannot hold, and
    // one case rule for every letter (a-z), as Windows folds them.
    for (const char c : name) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!letter && !(c >= '0' && c <= '9') && c != ' ' && c != '!')
            return false;
    }
    // A device answers to its name in any folder, with any extension, in any
    // case and with trailing spaces or dots: "aux .pf" opens the serial port.
    std::string stem = FoldCase(name);
    stem.erase(stem.find_last_not_of(' ') + 1);
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (stem == device)
            return false;
    const bool numbered = stem.size() == 4 && stem[3] >= '0' && stem[3] <= '9';
    return !(numbered && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0));
}

std::string ProfileManager::PlayerNameOf(const std::string& typed)
{
    const std::size_t from = typed.find_first_not_of(' ');
    return from == std::string::npos ? std::string() : typed.substr(from, typed.find_last_not_of(' ') + 1 - from);
}

void ProfileManager::Begin(Call call)
{
    mCall = call;
    if (call != Call::Saves)
        mReadProblems.clear();
    // Once the game goes on, the current player's place first is news for
    // a list file that names another first.
    State& s = mState;
    const std::string current = CurrentPlayer();
    if (call != Call::Load && s.start != Start::WentOn && s.list.file && !current.empty() &&
        (s.list.file->names.empty() || !SameNameIgnoringCase(s.list.file->names.front(), current)))
        ListChanged();
    if (call != Call::Load)
        s.start = Start::WentOn;
    mWait = Kite::HeldFileWait();
    mReads.clear();
    mBlocked.clear();
}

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

void ProfileManager::NoteWriteFailure(const std::string& path, const Kite::FileWriteResult& result)
{
    const auto blocked = mBlocked.find(FoldCase(path));
    mSaveProblem = {FileProblem::NotWritten, path,
                    blocked != mBlocked.end() ? blocked->second : Kite::DescribeWriteFailure(result)};
}

void ProfileManager::Refuse(FileProblem::Kind kind, const std::string& path, const std::string& reason)
{
    mState.record.save = Save::Failing;
    mSaveProblem = {kind, path, reason};
}

ProfileManager::Read ProfileManager::ParseList(const std::vector<std::uint8_t>& bytes)
{
    // Bytes after the names are not looked at; more names than a list holds
    // are damage.
    Read list;
    const std::int32_t count = bytes.size() < 4 ? -1 : Kite::GetLE32Signed(bytes.data());
    list.state = count < 0 || count > kMaxListNames ? RecordFileState::Damaged : RecordFileState::Loaded;
    const std::size_t fields = std::size_t(std::min<std::int32_t>(std::max(count, 0), kMaxListNames));
    for (std::size_t i = 0, at = 4; i < fields; ++i, at += kListNameBytes) {
        if (bytes.size() - at < kListNameBytes) {
            list.state = RecordFileState::Damaged;
            break;
        }
        if (bytes[at] != 0)
            list.names.push_back(NameFromField(reinterpret_cast<const char*>(&bytes[at]), kListNameBytes));
    }
    return list;
}

ProfileManager::Read ProfileManager::Parse(const std::string& key, const std::vector<std::uint8_t>& bytes) const
{
    if (key == FoldCase(ListPath()))
        return ParseList(bytes);
    Read read;
    read.state = read.record.Decode(bytes.data(), bytes.size()) ? RecordFileState::Loaded : RecordFileState::Damaged;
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
        read.reason = mBlocked[key] = Kite::DescribeReadFailure(result);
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
        mBlocked[key] = Kite::DescribeWriteFailure(result);
        return result;
    }
    mReads[key] = Parse(key, bytes);  // what a read would find
    return result;
}

Kite::FileWriteResult ProfileManager::WriteRecord(const std::string& name, const ProfileRecord& record)
{
    // A name that is no player's is never opened (a device answers to some).
    if (!IsPlayerName(name)) {
        mBlocked[FoldCase(PlayerPath(name))] = "its name cannot be a file name";
        return Kite::FileWriteResult();
    }
    const ProfileRecord::Bytes bytes = record.Encode();
    return WriteFile(PlayerPath(name), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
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

bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return FoldAsciiLetter(x) == FoldAsciiLetter(y); });
}

}  // namespace Garden
