// Whole-file reads that tell a file that is not there from one that is there
// but cannot be read at this moment. On Windows another program (a virus
// scanner, a backup or sync client, a second copy of this program) may hold a
// file open without sharing for a moment; such a file is not damaged and must
// never be treated as missing or empty. A read of a held file is tried again
// for about a second, as the replacing write of FileReplace.h waits for a
// reader, before it reports the file as held. The file is opened with full
// sharing, so the read itself never stands in another program's way.
// Safe on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kite {

// How long a read or a replacing write waits for another program to let go
// of a file: this many tries, this far apart (about a second in all).
constexpr int kHeldFileTries = 20;
constexpr int kHeldFilePauseMs = 50;

// Whether a system error code (GetLastError) is one that another program's
// open handle causes and that goes away when it lets go: a sharing or lock
// violation, or access denied (replacing or deleting a file that a reader
// holds without delete sharing gives it, and a file whose deletion is pending
// gives it for a moment). Such failures are the ones retried.
// Always false off Windows.
bool IsPassingFileError(unsigned long systemError);

// Whether a system error code of an open, a read or a delete means that no
// such file is there: not found, its folder missing, or a name that cannot be
// a file name at all (on Windows "ab?c", a control character, a name too
// long), which names no file another program could hold.
bool IsMissingFileError(unsigned long systemError);

enum class FileReadStatus {
    Read,     // the bytes were read (at most the cap; see FileReadResult::truncated)
    Missing,  // no such file, its folder is missing, or its name cannot be a file name
    Held,     // there, but another program held it open without sharing all along the retries
    Failed,   // there, but it could not be opened or read for another reason (access denied, a
              // folder of that name, a read error)
};

struct FileReadResult
{
    FileReadStatus status = FileReadStatus::Missing;
    // The bytes read: the whole file, or its first cap bytes. Empty unless
    // the status is Read.
    std::vector<std::uint8_t> bytes;
    // The file holds more than the cap; bytes has the first cap of them.
    bool truncated = false;
    // The system's error code of a Held or Failed read (GetLastError on
    // Windows, errno elsewhere); 0 otherwise.
    unsigned long systemError = 0;

    bool IsRead() const { return status == FileReadStatus::Read; }
    // There but not readable now: Held or Failed. Such a file must be left
    // as it is and never written over as if it were missing or damaged.
    bool IsUnreadable() const { return status == FileReadStatus::Held || status == FileReadStatus::Failed; }
};

// The waiting that the reads, writes and deletes making up one operation may
// spend, in all, on files that other programs hold: one budget of pauses
// (kHeldFileTries - 1 of kHeldFilePauseMs, about a second) shared by every
// read (ReadFileCapped) and every replace and delete given it
// (ReplaceFileContent, DeleteFileWaiting in core/FileReplace.h), so that many
// held files cost no more than one before the player hears of them. One
// thread at a time.
class HeldFileWait
{
public:
    // Takes one pause from the budget; false when it is spent.
    bool Take()
    {
        if (mPauses <= 0)
            return false;
        --mPauses;
        return true;
    }
    // Takes every pause left: the next read or write tries once, without waiting.
    void Spend() { mPauses = 0; }
    // The pauses not yet taken: kHeldFileTries - 1 for a new wait, 0 once spent.
    int PausesLeft() const { return mPauses; }

private:
    int mPauses = kHeldFileTries - 1;
};

// Reads at most cap bytes of path (cap 0 reads nothing but still tells
// whether the file is there and can be opened). While another program holds
// the file it is tried again, each pause taken from wait (when given; else
// from a budget of its own, about a second); once the budget is spent the
// try just made decides. Blocks the calling thread for those pauses.
FileReadResult ReadFileCapped(const std::string& path, std::size_t cap, HeldFileWait* wait = nullptr);

// Why a Held or Failed read failed, in words for the player, completing
// "... could not be read because ...": "another program is using it",
// "access to it is denied", "it is a folder", "the system reported error N".
// Empty for Read and Missing.
std::string DescribeReadFailure(const FileReadResult& result);

// A system error code of a file operation (GetLastError on Windows, errno
// elsewhere) in the same words: "access to it is denied", "it is a folder",
// "the disk is full", "its folder is missing", "its name cannot be a file
// name", else "the system reported error N". Shared by the readers and the writers so the player meets one
// wording.
std::string DescribeFileError(unsigned long systemError);

}  // namespace Kite
