/*
 * Reads a file into memory up to a cap and sorts the outcome into read, missing, held or failed.
 * ReadFileCapped repeats ReadOnce, which has one form for Windows and one for other systems, for
 * as long as the error is a passing one and the wait budget lasts. IsMissingFileError and
 * IsPassingFileError make those two decisions from the system's error code. The same code is kept
 * in the result, so that the describing functions can word it afterwards.
 */
#include "core/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace Kite {

namespace {

// Reads in pieces of this size, so that a large cap costs no memory the file
// does not fill.
const std::size_t kReadPiece = 65536;

#ifdef _WIN32

// One attempt. Sets status Read, Missing or Failed; systemError on failure.
void ReadOnce(const std::string& path, std::size_t cap, FileReadResult& result)
{
    // ReadFileCapped passes the same object to each attempt, so the status and error code of the
    // one before must not linger.
    result = FileReadResult();
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        result.status = IsMissingFileError(error) ? FileReadStatus::Missing : FileReadStatus::Failed;
        result.systemError = IsMissingFileError(error) ? 0 : error;
        return;
    }
    // Found out before opening, because CreateFileA reports a folder as access denied, which would
    // be retried and then described wrongly.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        result.status = FileReadStatus::Failed;
        result.systemError = ERROR_DIRECTORY;
        return;
    }
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // The file can disappear between the attribute query and the open, so the missing test is
        // made again here.
        const DWORD error = GetLastError();
        result.status = IsMissingFileError(error) ? FileReadStatus::Missing : FileReadStatus::Failed;
        result.systemError = IsMissingFileError(error) ? 0 : error;
        return;
    }
    LARGE_INTEGER size;
    // Only a hint that saves reallocations: the loop below reads until the data ends, whatever
    // size was reported.
    if (GetFileSizeEx(file, &size) && size.QuadPart >= 0)
        result.bytes.reserve(std::size_t(std::min<unsigned long long>(size.QuadPart, cap)));
    // One byte past the cap tells whether the file goes on.
    const std::size_t want = cap + 1;
    // With cap 0 this is a single byte, enough to tell an empty file from one that goes on.
    std::vector<std::uint8_t> piece(std::min(want, kReadPiece));
    std::size_t total = 0;
    while (total < want) {
        const DWORD ask = DWORD(std::min(want - total, piece.size()));
        DWORD got = 0;
        if (!ReadFile(file, piece.data(), ask, &got, nullptr)) {
            // Fetched before CloseHandle, which may change the last error. The bytes read so far
            // are dropped so that part of a file is not taken for its content.
            result.systemError = GetLastError();
            result.status = FileReadStatus::Failed;
            result.bytes.clear();
            CloseHandle(file);
            return;
        }
        if (got == 0)
            break;
        // Keeps the extra byte out of the result. With cap 100000 a larger file may give 65536
        // bytes and then 34465, of which 34464 are kept; total is then 100001 and truncated is
        // set. The inner min stops the unsigned subtraction from wrapping.
        const std::size_t keep = std::min<std::size_t>(got, cap - std::min(cap, total));
        result.bytes.insert(result.bytes.end(), piece.begin(), piece.begin() + keep);
        total += got;
    }
    CloseHandle(file);
    result.truncated = total > cap;
    result.status = FileReadStatus::Read;
}

#else

void ReadOnce(const std::string& path, std::size_t cap, FileReadResult& result)
{
    result = FileReadResult();
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        const int error = errno;
        const bool missing = IsMissingFileError((unsigned long)error);
        result.status = missing ? FileReadStatus::Missing : FileReadStatus::Failed;
        result.systemError = missing ? 0 : (unsigned long)error;
        return;
    }
    // Some systems let fopen open a folder for reading and fail only at the read, so it is ruled
    // out first.
    if (S_ISDIR(info.st_mode)) {
        result.status = FileReadStatus::Failed;
        result.systemError = EISDIR;
        return;
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        const int error = errno;
        const bool missing = IsMissingFileError((unsigned long)error);
        result.status = missing ? FileReadStatus::Missing : FileReadStatus::Failed;
        result.systemError = missing ? 0 : (unsigned long)error;
        return;
    }
    const std::size_t want = cap + 1;
    std::vector<std::uint8_t> piece(std::min(want, kReadPiece));
    std::size_t total = 0;
    while (total < want) {
        const std::size_t got = std::fread(piece.data(), 1, std::min(want - total, piece.size()), file);
        if (got == 0)
            break;
        const std::size_t keep = std::min(got, cap - std::min(cap, total));
        result.bytes.insert(result.bytes.end(), piece.begin(), piece.begin() + keep);
        total += got;
    }
    // fread gives a short count both at the end of the file and on an error; only ferror tells
    // them apart.
    if (std::ferror(file)) {
        // errno is read before fclose can change it, and EIO stands in when it is 0, so that a
        // failed read carries a nonzero code.
        result.systemError = errno ? (unsigned long)errno : (unsigned long)EIO;
        result.status = FileReadStatus::Failed;
        result.bytes.clear();
        std::fclose(file);
        return;
    }
    std::fclose(file);
    result.truncated = total > cap;
    result.status = FileReadStatus::Read;
}

#endif

}  // namespace

bool IsMissingFileError(unsigned long systemError)
{
#ifdef _WIN32
    // A name that cannot be a file name ("ab?c", a control character, one too
    // long) names no file that could be there: missing, never held.
    return systemError == ERROR_FILE_NOT_FOUND || systemError == ERROR_PATH_NOT_FOUND ||
           systemError == ERROR_INVALID_DRIVE || systemError == ERROR_BAD_NETPATH ||
           systemError == ERROR_INVALID_NAME || systemError == ERROR_BAD_PATHNAME ||
           systemError == ERROR_FILENAME_EXCED_RANGE;
#else
    // ENOTDIR means that a part of the path used as a folder is something else, so no such file
    // can exist.
    return systemError == ENOENT || systemError == ENOTDIR || systemError == ENAMETOOLONG;
#endif
}

bool IsPassingFileError(unsigned long systemError)
{
#ifdef _WIN32
    return systemError == ERROR_SHARING_VIOLATION || systemError == ERROR_LOCK_VIOLATION ||
           systemError == ERROR_ACCESS_DENIED;
#else
    (void)systemError;
    return false;
#endif
}

FileReadResult ReadFileCapped(const std::string& path, std::size_t cap, HeldFileWait* wait)
{
    FileReadResult result;
    HeldFileWait own;
    // A caller's budget is used up across several reads; without one, this call gets a full budget
    // of its own.
    HeldFileWait& budget = wait != nullptr ? *wait : own;
    for (;;) {
        ReadOnce(path, cap, result);
        // Success and a missing file are both final, so neither costs a pause.
        if (result.status != FileReadStatus::Failed)
            return result;
#ifdef _WIN32
        if (!IsPassingFileError(result.systemError))
            return result;
        // A new budget holds 19 pauses of 50 ms, which makes up to 20 attempts and about 950 ms of
        // waiting.
        if (!budget.Take()) {
            // Denied access may also be a lasting lack of rights, so it stays Failed with its
            // code; only a sharing or lock violation is reported as Held.
            if (result.systemError != ERROR_ACCESS_DENIED)
                result.status = FileReadStatus::Held;
            return result;
        }
        Sleep(kHeldFilePauseMs);
#else
        (void)budget;
        return result;
#endif
    }
}

std::string DescribeReadFailure(const FileReadResult& result)
{
    // Read and Missing have nothing to explain, and systemError is 0 for them.
    if (!result.IsUnreadable())
        return std::string();
    if (result.status == FileReadStatus::Held)
        return "another program is using it";
    return DescribeFileError(result.systemError);
}

std::string DescribeFileError(unsigned long systemError)
{
#ifdef _WIN32
    switch (systemError) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return "access to it is denied";
    case ERROR_DIRECTORY:
        return "it is a folder";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "the disk is full";
    case ERROR_PATH_NOT_FOUND:
        return "its folder is missing";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return "another program is using it";
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
        return "its name cannot be a file name";
    default:
        break;
    }
#else
    switch (systemError) {
    case EACCES:
    case EPERM:
    case EROFS:
        return "access to it is denied";
    case EISDIR:
        return "it is a folder";
    case ENOSPC:
        return "the disk is full";
    // ReadFileCapped turns these codes into Missing with code 0, so this wording serves callers
    // that pass in a code directly, such as from a write into a folder that is not there.
    case ENOENT:
    case ENOTDIR:
        return "its folder is missing";
    case ENAMETOOLONG:
        return "its name cannot be a file name";
    default:
        break;
    }
#endif
    // Codes without wording of their own keep their number; EIO, which is 5 on Linux, gives "the
    // system reported error 5".
    return "the system reported error " + std::to_string(systemError);
}

}  // namespace Kite
