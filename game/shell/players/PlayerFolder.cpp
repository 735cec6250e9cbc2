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
    return Kite::ReplaceFileContent(path, bytes.data(), bytes.size(), &wait);
}

Kite::FileWriteResult DiskFolder::Delete(const std::string& path, Kite::HeldFileWait& wait)
{
    return Kite::DeleteFileWaiting(path, &wait);
}

std::vector<std::string> DiskFolder::List(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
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
        if (printable)
            names.push_back(name);
    }
    return names;
}

}  // namespace Garden
