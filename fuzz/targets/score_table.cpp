// The score table (data\scores.dat): both tables' counts and entries. A file longer
// than the cap never reads, and a table never holds more than it keeps. A table that
// reads is written again and must read back the same.
#include "fuzz/FuzzSupport.h"
#include "game/shell/players/ScoreTable.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Fuzz::WriteScratch("scores.dat", data, size);
    Garden::ScoreTable table(path);
    if (table.Load()) {
        if (size > Garden::kMaxScoreFileBytes)
            std::abort();
        for (bool story : {true, false}) {
            if (table.GetCount(story) > Garden::ScoreTable::kKeptEntries)
                std::abort();
            Garden::ScoreEntry entry;
            for (int i = 0; i < table.GetCount(story); ++i)
                table.GetEntry(i, entry, story);
            table.Sort(story);
        }
        const std::vector<uint8_t> bytes = table.Encode();
        Fuzz::WriteScratch("scores.dat", bytes.data(), bytes.size());
        Garden::ScoreTable back(path);
        if (!back.Load() || back.Encode() != bytes)
            std::abort();
    }
    Fuzz::RemoveScratch("scores.dat");
    return 0;
}
