/*
 * Joins path and reason, both inserted unchanged, around wording picked by kind, so reason must
 * come without a full stop.
 */
#include "game/shell/players/FileProblem.h"

namespace Garden {

std::string FileProblem::Sentence() const
{
    switch (kind) {
    case NotRead:
        return path + " could not be read because " + reason + ".";
    case NotReadYet:
        return path + " is not saved: the game could not read it (" + reason +
               ") and does not write over a file it has not read.";
    case NotDeleted:
        return path + " could not be deleted because " + reason + ".";
    case Changed:
        return path + " was not saved because " + reason + ".";
    // Falls to the last return, which also gives any value outside the enum a sentence.
    case NotWritten:
        break;
    }
    return path + " could not be saved because " + reason + ".";
}

}  // namespace Garden
