// The profile list (data\profile.dat): the names, then the first player's file, in a
// scratch folder that holds one good player file named "Ann".
#include "fuzz/FuzzSupport.h"
#include "game/shell/players/ProfileManager.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<uint8_t> annFile = [] {
        Garden::ProfileRecord record;
        record.SetName("Ann");
        const Garden::ProfileRecord::Bytes bytes = record.Encode();
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }();
    Fuzz::WriteScratch("Ann.pf", annFile.data(), annFile.size());
    Fuzz::WriteScratch("profile.dat", data, size);
    Garden::ProfileManager manager(Fuzz::ScratchDir());
    if (manager.LoadList()) {
        for (const std::string& name : manager.GetNames())
            (void)Garden::SameNameIgnoringCase(name, "ann");
        (void)manager.GetRecord().GetName();
    }
    // Loading rewrites the list and the chosen player's file; leave nothing else behind.
    for (const std::string& name : manager.GetNames())
        if (name != "Ann")
            Fuzz::RemoveScratch(name + ".pf");
    Fuzz::RemoveScratch("Ann.pf");
    // A list that names nobody loadable saves the default record under its name.
    Fuzz::RemoveScratch("Player.pf");
    Fuzz::RemoveScratch("profile.dat");
    Fuzz::RemoveScratch("profile.dat.tmp");
    return 0;
}
