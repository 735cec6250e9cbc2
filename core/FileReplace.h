// Whole-file writes that never leave a truncated file behind, and deletes.
// The bytes go to a temporary file beside the target (same folder, so the
// rename stays on one volume), are flushed to the disk, and the temporary is
// then renamed over the target in one step. A crash, a kill or a full disk at
// any moment leaves either the old file or the new one; at worst a stale
// temporary remains, which the next write replaces. When another program
// holds the target (or the temporary) open, the write and the delete are
// retried for about a second (FileRead.h's kHeldFileTries) before they count
// as failed, so a virus scanner or a backup client that looks at the file for
// a moment costs nothing. An operation that reads and writes several files
// hands all of them one HeldFileWait, so that however many are held it waits
// about a second in all.
#pragma once

#include "core/FileRead.h"

#include <cstddef>
#include <string>

namespace Kite {

enum class FileWriteStatus {
    Done,     // written (or deleted)
    Missing,  // a delete found no such file (or a name that cannot be a file name); a write never
              // reports it
    Held,     // another program held the file open all along the retries
    Failed,   // any other failure: access denied, a folder in the way, a full disk, a missing folder
};

struct FileWriteResult
{
    FileWriteStatus status = FileWriteStatus::Failed;
    // The system's error code of a Held or Failed result (GetLastError on
    // Windows, errno elsewhere); 0 otherwise.
    unsigned long systemError = 0;

    bool IsDone() const { return status == FileWriteStatus::Done; }
};

// The temporary file a write of path goes through: path + ".tmp".
std::string ReplacementTempPath(const std::string& path);

// Writes size bytes as the whole new content of path, through the temporary
// file. Done only when every byte reached the disk and the rename succeeded;
// on failure the old file (if any) is untouched and the temporary is removed.
// While another program holds the target open it is tried again, each pause
// taken from wait (when given; else about a second of its own); once the
// budget is spent the try just made decides. Blocks the calling thread for
// those pauses. Safe on any thread; two writers of the same path must not run
// at once.
FileWriteResult ReplaceFileContent(const std::string& path, const void* data, std::size_t size,
                                   HeldFileWait* wait = nullptr);

// ReplaceFileContent, reduced to whether it was written.
bool WriteFileReplacing(const std::string& path, const void* data, std::size_t size);

// Deletes path: Done when it is gone, Missing when there was no such file (or
// its name cannot be a file name), Held or Failed (the file stays as it was)
// otherwise. While another program holds the file it waits as
// ReplaceFileContent does, the pauses taken from wait when given. Safe on any
// thread.
FileWriteResult DeleteFileWaiting(const std::string& path, HeldFileWait* wait = nullptr);

// Why a Held or Failed write or delete failed, in words for the player,
// completing "... could not be written because ...": "another program is
// using it", "access to it is denied", "the disk is full", ... Empty for Done
// and Missing.
std::string DescribeWriteFailure(const FileWriteResult& result);

}  // namespace Kite
