#include "core/FileReplace.h"

#include "core/FileRead.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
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

// Pushes the C runtime's buffer and then the system's cache to the disk.
bool FlushToDisk(FILE* file)
{
    if (std::fflush(file) != 0)
        return false;
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

bool RenameOver(const std::string& from, const std::string& to)
{
#ifdef _WIN32
    // A reader that holds the target open without delete sharing (a virus
    // scanner, a backup, an indexer, another program looking at the file)
    // makes the replace fail with a sharing or access error for as long as
    // it reads. Such readers let go within moments, so the rename is tried
    // again for about a second before the write counts as failed.
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = GetLastError();
        const bool held =
            error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION;
        if (!held || attempt >= kHeldFileTries)
            return false;
        Sleep(kHeldFilePauseMs);
    }
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

}  // namespace

bool WriteFileReplacing(const std::string& path, const void* data, std::size_t size)
{
    const std::string temp = ReplacementTempPath(path);
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file)
        return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
    ok = ok && FlushToDisk(file);
    ok = std::fclose(file) == 0 && ok;
    ok = ok && RenameOver(temp, path);
    if (!ok)
        std::remove(temp.c_str());
    return ok;
}

}  // namespace Kite
