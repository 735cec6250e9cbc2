#include "game/shell/players/PlayerFolder.h"

#include <filesystem>
#include <system_error>

namespace Garden {

Kite::FileReadResult DiskFolder::Read(const std::string& path, std::size_t cap, Kite::HeldFileWait& wait)
{
    return Kite::ReadFileCapped(path, cap, &wait);
}

Kite::FileWriteResult DiskFolder::Write(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                        Kite::HeldFileWait& wait)
{
    Kite::FileWriteResult result = Kite::ReplaceFileContent(path, bytes.data(), bytes.size(), &wait);
    // A folder removed while the game runs is made again, as the first start
    // makes it; a file standing where it should be stays and fails the write.
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder = fs::path(path).parent_path();
    if (!result.IsDone() && !folder.empty() && !fs::exists(folder, error) && fs::create_directories(folder, error))
        result = Kite::ReplaceFileContent(path, bytes.data(), bytes.size(), &wait);
    return result;
}

Kite::FileWriteResult DiskFolder::Delete(const std::string& path, Kite::HeldFileWait& wait)
{
    return Kite::DeleteFileWaiting(path, &wait);
}

std::vector<PlayerFolder::Entry> DiskFolder::List(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<Entry> entries;
    std::error_code error;
    const fs::path where(folder.empty() ? std::string(".") : folder);
    for (fs::directory_iterator it(where, error), end; !error && it != end; it.increment(error)) {
        // The native form is taken as it is, so that no name can fail to
        // convert; a name with anything but printable ASCII is left out.
        const fs::path leaf = it->path().filename();
        std::string name;
        bool printable = true;
        for (const auto c : leaf.native()) {
            printable = printable && c >= 0x20 && c < 0x7F;
            name += char(c);
        }
        if (!printable)
            continue;
        std::error_code timeError;
        const fs::file_time_type written = it->last_write_time(timeError);
        entries.push_back({name, timeError ? 0 : std::int64_t(written.time_since_epoch().count())});
    }
    return entries;
}

}  // namespace Garden
