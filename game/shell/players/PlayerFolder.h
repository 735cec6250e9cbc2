// The folder of the player files ("data\" in the game) as the profile manager
// reads, writes, deletes and lists it. The game's is DiskFolder, on the disk
// through core/FileRead.h and core/FileReplace.h; the tests and the sequence
// fuzzer hand the manager a folder in memory that plays files held by other
// programs and Windows' rules for names. Every call that one operation of the
// manager makes gets that operation's one HeldFileWait, so that however many
// of its files are held it waits about a second in all. Nothing here touches
// a window.
#pragma once

#include "core/FileRead.h"
#include "core/FileReplace.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Garden {

class PlayerFolder
{
public:
    virtual ~PlayerFolder() = default;

    // At most cap bytes of the file at path, as Kite::ReadFileCapped reads
    // them: Missing also for a name that cannot be a file name, Held or
    // Failed for a file that is there but cannot be read now.
    virtual Kite::FileReadResult Read(const std::string& path, std::size_t cap, Kite::HeldFileWait& wait) = 0;
    // Replaces the whole content of path, as Kite::ReplaceFileContent does:
    // Done, or Held or Failed with the old file as it was. The disk's makes
    // the file's folder first when it is gone.
    virtual Kite::FileWriteResult Write(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                        Kite::HeldFileWait& wait) = 0;
    // Deletes path, as Kite::DeleteFileWaiting does: Done, Missing, or Held or
    // Failed with the file as it was.
    virtual Kite::FileWriteResult Delete(const std::string& path, Kite::HeldFileWait& wait) = 0;
    // What a folder holds: a name as the system spells it, and when it was
    // last written (a larger number is later; only the order counts).
    struct Entry
    {
        std::string name;
        std::int64_t written = 0;
    };
    // What folder (with its trailing separator) holds, files and folders
    // alike; only names of printable ASCII characters. Empty when it cannot
    // be listed.
    virtual std::vector<Entry> List(const std::string& folder) = 0;
};

// The folder on the disk. Any thread, one operation at a time per file.
class DiskFolder : public PlayerFolder
{
public:
    Kite::FileReadResult Read(const std::string& path, std::size_t cap, Kite::HeldFileWait& wait) override;
    Kite::FileWriteResult Write(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                Kite::HeldFileWait& wait) override;
    Kite::FileWriteResult Delete(const std::string& path, Kite::HeldFileWait& wait) override;
    std::vector<Entry> List(const std::string& folder) override;
};

}  // namespace Garden
