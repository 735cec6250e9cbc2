// The file-system helpers of core/Common.h, on the Windows API; the string and path
// helpers beside them stay free of it in Common.cpp.
#include "core/Common.h"

#include <windows.h>

namespace Kite {

// A folder can only be created inside an existing one, so prefixes are made from left to right:
// a\b\c gives a, then a\b, then the whole path after the loop.
void MkDir(const std::string& path)
{
    for (size_t pos = path.find('\\'); pos != std::string::npos; pos = path.find('\\', pos + 1))
        CreateDirectoryA(path.substr(0, pos).c_str(), nullptr);
    CreateDirectoryA(path.c_str(), nullptr);
}

bool Deltree(const std::string& path)
{
    // An empty path would stay empty in AddTrailingSlash, and the search would then match the
    // current folder's own files.
    if (path.size() < 2)
        return false;
    std::string dir = AddTrailingSlash(path, true);

    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((dir + "*.*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return false;

    // Each deletion stands to the left of "&& ok", so it still runs after an earlier one has
    // failed.
    bool ok = true;
    do {
        std::string name = entry.cFileName;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (name != "." && name != "..")
                ok = Deltree(dir + name) && ok;
        } else
            ok = (DeleteFileA((dir + name).c_str()) != 0) && ok;
    } while (FindNextFileA(find, &entry));
    // An open search handle can keep the folder from being removed, so it is closed first.
    FindClose(find);

    return (RemoveDirectoryA(RemoveTrailingSlash(dir).c_str()) != 0) && ok;
}

uint32_t GetFileDate(const std::string& fileName)
{
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA(fileName.c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    FindClose(find);
    // FILETIME holds 100 ns units in two 32-bit halves; ten million units make one second.
    uint64_t t =
        (static_cast<uint64_t>(entry.ftLastWriteTime.dwHighDateTime) << 32) | entry.ftLastWriteTime.dwLowDateTime;
    const uint64_t epoch = 116444736000000000ull;  // 1970-01-01 in 100 ns units since 1601
    if (t < epoch)
        return 0;
    return static_cast<uint32_t>((t - epoch) / 10000000ull);
}

}  // namespace Kite
