// Paths and files as a test program under Wine sees them: a build path with
// backslashes, a path as Linux names it, the test's working folder, a file's
// text and its lines, a file held open as another program holds it.
#pragma once

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace TestSupport {

// The path with its forward slashes turned into backslashes (CMake hands build
// paths to the tests with forward slashes, "Z:/work/...").
inline std::string WinPath(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// A path on drive Z: as Linux names it ("Z:\work\x" is "/work/x"); any other
// path stays as it is.
inline std::string UnixPath(std::string path)
{
    if (path.compare(0, 2, "Z:") != 0 && path.compare(0, 2, "z:") != 0)
        return path;
    path.erase(0, 2);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

// The test's working folder (CTest runs each test program in build/tests/<name>),
// where it keeps its copies, logs and pictures.
inline std::string WorkFolder()
{
    char cwd[MAX_PATH];
    const DWORD n = GetCurrentDirectoryA(sizeof(cwd), cwd);
    return n > 0 && n < sizeof(cwd) ? std::string(cwd, n) : std::string(".");
}

// A file's whole content; "" when it is missing or cannot be read.
inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A file's lines without their ends ("\n" or "\r\n"); none when it cannot be read.
inline std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::istringstream in(ReadText(path));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Opens path for reading the way a scanner or a second copy of the game may,
// sharing only what share allows (0: nothing, so every other open, rename or
// delete fails while it is held). The handle, for the test to close; or
// INVALID_HANDLE_VALUE when the file could not be opened.
inline HANDLE HoldWithoutSharing(const std::string& path, DWORD share = 0)
{
    return CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace TestSupport
