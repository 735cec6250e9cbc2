/*
 * Replaces a file by filling a temporary and renaming it over the target, and deletes files with
 * the same kind of result. On Windows the opening of the temporary, the rename and the delete run
 * through WithRetries, which draws its pauses from a HeldFileWait, and Failure then sorts the last
 * error into Held or Failed. Elsewhere each step is tried once, the wait is ignored and Held is
 * not reported. The temporary's name depends on the target alone, so two writers of one path would
 * share it.
 */
#include "core/FileReplace.h"

#include "core/FileRead.h"

#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace Kite {

std::string ReplacementTempPath(const std::string& path)
{
    return path + ".tmp";
}

namespace {

#ifdef _WIN32

// Runs step until it succeeds, fails for a reason that does not pass, or the
// pauses of wait are spent. 0 on success, else the last error.
template <class Step>
DWORD WithRetries(HeldFileWait& wait, Step step)
{
    for (;;) {
        if (step())
            return 0;
        // Read at once, before another system call can overwrite it. A pause is taken from the
        // budget only when the error may pass, so a lasting one ends the loop without spending
        // any.
        const DWORD error = GetLastError();
        if (!IsPassingFileError(error) || !wait.Take())
            return error;
        Sleep(kHeldFilePauseMs);
    }
}

// Whether another program holds path open in a way that keeps it from being
// replaced or deleted: an open for deletion is refused with a sharing error.
bool IsHeldByAnother(const std::string& path)
{
    // The probe shares everything, so it does not itself clash with the access others have; a
    // sharing error then means that an open handle refuses deletion.
    HANDLE probe = CreateFileA(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        return false;
    }
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// Access denied is ambiguous: a held target can cause it, but so can a folder or missing rights,
// so only then is path probed. The result keeps the original error, not the probe's.
FileWriteResult Failure(DWORD error, const std::string& path)
{
    FileWriteResult result;
    result.systemError = error;
    const bool sharing = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
    result.status = sharing || (error == ERROR_ACCESS_DENIED && IsHeldByAnother(path)) ? FileWriteStatus::Held
                                                                                       : FileWriteStatus::Failed;
    return result;
}

// Writes the bytes to a new temporary file and pushes them to the disk.
DWORD WriteTemporary(const std::string& temp, const void* data, std::size_t size, HeldFileWait& wait)
{
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD error = WithRetries(wait, [&] {
        // Share mode 0 keeps others out until the handle is closed, and CREATE_ALWAYS empties a
        // stale temporary.
        file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        return file != INVALID_HANDLE_VALUE;
    });
    if (error != 0)
        return error;
    const char* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (error == 0 && done < size) {
        // WriteFile takes a 32-bit count, so large data goes in pieces: 0xA0000000 bytes take
        // calls of 0x40000000, 0x40000000 and 0x20000000. A write that succeeds with no bytes
        // counts as an error, or the loop would not end.
        const DWORD ask = DWORD(size - done < 0x40000000u ? size - done : 0x40000000u);
        DWORD wrote = 0;
        if (!WriteFile(file, bytes + done, ask, &wrote, nullptr))
            error = GetLastError();
        else if (wrote == 0)
            error = ERROR_WRITE_FAULT;
        done += wrote;
    }
    if (error == 0 && !FlushFileBuffers(file))
        error = GetLastError();
    // Closed even after an error, since the open handle would block deleting the temporary; the
    // first error is the one kept.
    if (!CloseHandle(file) && error == 0)
        error = GetLastError();
    return error;
}

#endif

}  // namespace

#ifdef _WIN32

FileWriteResult ReplaceFileContent(const std::string& path, const void* data, std::size_t size, HeldFileWait* wait)
{
    HeldFileWait own;
    HeldFileWait& budget = wait != nullptr ? *wait : own;
    const std::string temp = ReplacementTempPath(path);
    DWORD error = WriteTemporary(temp, data, size, budget);
    if (error != 0) {
        DeleteFileA(temp.c_str());
        return Failure(error, temp);
    }
    // A reader that holds the target open without delete sharing makes the
    // replace fail for as long as it reads; such readers let go within moments.
    error = WithRetries(budget, [&] {
        return MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    });
    if (error != 0) {
        DeleteFileA(temp.c_str());
        return Failure(error, path);
    }
    FileWriteResult done;
    done.status = FileWriteStatus::Done;
    return done;
}

FileWriteResult DeleteFileWaiting(const std::string& path, HeldFileWait* wait)
{
    HeldFileWait own;
    const DWORD error = WithRetries(wait != nullptr ? *wait : own, [&] { return DeleteFileA(path.c_str()) != 0; });
    FileWriteResult result;
    if (error == 0)
        result.status = FileWriteStatus::Done;
    else if (IsMissingFileError(error))
        result.status = FileWriteStatus::Missing;
    else
        result = Failure(error, path);
    return result;
}

#else

namespace {

FileWriteResult ErrnoFailure(int error)
{
    FileWriteResult result;
    // A code of 0 would read as no error, so EIO replaces it. The status keeps its default,
    // Failed.
    result.systemError = (unsigned long)(error != 0 ? error : EIO);
    return result;
}

}  // namespace

FileWriteResult ReplaceFileContent(const std::string& path, const void* data, std::size_t size, HeldFileWait*)
{
    const std::string temp = ReplacementTempPath(path);
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file)
        return ErrnoFailure(errno);
    int error = 0;
    if (size != 0 && std::fwrite(data, 1, size, file) != size)
        error = errno;
    // fflush hands the C library's buffer to the system before fsync pushes it to the disk; the
    // other way round, fsync would miss buffered bytes. Both come before the rename, or a crash
    // could leave the target's name on incomplete data.
    if (error == 0 && (std::fflush(file) != 0 || fsync(fileno(file)) != 0))
        error = errno;
    if (std::fclose(file) != 0 && error == 0)
        error = errno;
    if (error == 0 && std::rename(temp.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        std::remove(temp.c_str());
        return ErrnoFailure(error);
    }
    FileWriteResult done;
    done.status = FileWriteStatus::Done;
    return done;
}

FileWriteResult DeleteFileWaiting(const std::string& path, HeldFileWait*)
{
    FileWriteResult result;
    if (std::remove(path.c_str()) == 0)
        result.status = FileWriteStatus::Done;
    else if (IsMissingFileError((unsigned long)errno))
        result.status = FileWriteStatus::Missing;
    else
        result = ErrnoFailure(errno);
    return result;
}

#endif

bool WriteFileReplacing(const std::string& path, const void* data, std::size_t size)
{
    return ReplaceFileContent(path, data, size).IsDone();
}

// A Held result is worded without its code, which may be access denied and would mislead.
std::string DescribeWriteFailure(const FileWriteResult& result)
{
    switch (result.status) {
    case FileWriteStatus::Held:
        return "another program is using it";
    case FileWriteStatus::Failed:
        return DescribeFileError(result.systemError);
    default:
        return std::string();
    }
}

}  // namespace Kite
