#pragma once
// Shared by the fuzz targets: most of the game's readers take a path, so each input is
// written to a scratch file of this process first. The files live in one folder per
// process under $TMPDIR (or /tmp), removed when the process ends normally.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Fuzz {

// The scratch folder of this process, with a trailing slash; made on first use.
inline const std::string& ScratchDir()
{
    static const std::string dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string d = std::string(tmp && *tmp ? tmp : "/tmp") + "/vellamor-fuzz-" + std::to_string(getpid());
        mkdir(d.c_str(), 0700);
        return d + "/";
    }();
    // Removes the (by then empty) folder at a normal exit.
    static const struct Cleaner
    {
        ~Cleaner() { rmdir(dir.c_str()); }
    } cleaner;
    return dir;
}

// Writes the bytes to ScratchDir() + name (replacing the file) and returns that path.
inline std::string WriteScratch(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = ScratchDir() + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();  // the fuzzer cannot go on without its scratch folder
    if (size && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    return path;
}

// Removes ScratchDir() + name when it is there.
inline void RemoveScratch(const std::string& name)
{
    std::remove((ScratchDir() + name).c_str());
}

}  // namespace Fuzz
