#pragma once
// The names a start of the game keeps of a folder: a fresh manager's LoadList
// on a copy of the folder as it was, run the first time the names are asked
// for. The sequence fuzzer takes it as the one true reading of a list file,
// against which what the game writes later in the run is checked. A player
// whose record the run holds loads for the run whatever became of the file
// (it is put back, or taken while the file cannot be read): the copy holds
// that record as a plain file in its place.
#include "fuzz/ModelFolder.h"
#include "game/shell/players/ProfileManager.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Fuzz {

class StartReading
{
public:
    StartReading(std::shared_ptr<const ModelFolder::Content> folder,
                 std::shared_ptr<const ModelFolder::Records> records)
        : mFolder(std::move(folder)), mRecords(std::move(records))
    {}

    const std::vector<std::string>& Names()
    {
        if (!mNames) {
            ModelFolder::Content content = *mFolder;
            for (const auto& held : *mRecords) {
                const std::string leaf = held.second.name + ".pf";
                if (!ModelFolder::IsFileName(leaf) ||
                    ModelFolder::PlayerIn(content, held.second.name) == ModelFolder::PlayerFile::Loads)
                    continue;
                ModelFolder::File& file = content.files[ModelFolder::Key(leaf)];
                if (file.name.empty() || file.folder)
                    file.name = leaf;
                file.bytes = std::make_shared<const ModelFolder::Bytes>(held.second.record);
                file.held = false;
                file.folder = false;
            }
            ModelFolder copy(content);
            copy.Restart();
            copy.BeginStep(ModelFolder::Step::Other);
            Garden::ProfileManager manager(ModelFolder::kFolder, copy);
            manager.LoadList();
            mNames = manager.GetNames();
        }
        return *mNames;
    }

private:
    std::shared_ptr<const ModelFolder::Content> mFolder;
    std::shared_ptr<const ModelFolder::Records> mRecords;
    std::optional<std::vector<std::string>> mNames;
};

}  // namespace Fuzz
