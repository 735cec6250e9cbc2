// A file of the player's ("data\Player.pf", "data\profile.dat",
// "data\scores.dat") that could not be read, written or deleted, as the profile
// manager and the score table hand it to the application, which tells the
// player. Nothing here touches a window.
#pragma once

#include <string>

namespace Garden {

struct FileProblem
{
    enum Kind {
        NotRead,     // the file is there but could not be read
        NotWritten,  // a save could not write it
        NotReadYet,  // a save was held back: the file could not be read this run, and a file
                     // the game has not read is never written over
        NotDeleted,  // a delete could not remove it
        Changed,     // a save found that another program changed it since the game read it, and
                     // did not write over it: the next save writes the game's progress there
    };

    Kind kind = NotRead;
    std::string path;    // as the game names it, e.g. "data\Player.pf"
    std::string reason;  // completes "... because ...", e.g. "another program is using it"

    // The problem as the player reads it, one sentence naming the file:
    // "data\Mira.pf could not be saved because the disk is full."
    std::string Sentence() const;
};

}  // namespace Garden
