// Whether a file that stopped the player's last change still stands in the
// way, told by one look that does not wait: for the user manager's note,
// which must not go on saying that a file is held once it is let go.
#pragma once

#include "game/shell/players/FileProblem.h"

namespace Garden {

// Looks at problem.path once, without waiting, and answers whether the
// problem still stands; a file that still cannot be read gets the reason it
// has now. A file that could not be read (or whose save was held back for
// that) stands until it reads or is gone; one that another program held at a
// save or a delete, until no program holds it against being replaced or
// deleted. Any other failure of a save or a delete (a full disk, a folder
// that takes no file) cannot be seen without writing: it stands.
bool ProblemStillStands(FileProblem& problem);

}  // namespace Garden
