#include "sound/SharedLibrary.h"

#include <cstdlib>

#include "sound/SoundHost.h"

namespace Kite {

void MusicLibraryFatal(const char* text)
{
    SoundMessageBox(nullptr, text, "Error", MB_ICONERROR);
    std::exit(0);
}

}  // namespace Kite
