/*
 * Looks up entry points and turns a missing required one into an error box followed by process
 * exit.
 */
#include "sound/SharedLibrary.h"

#include <cstdio>
#include <cstdlib>

#include "sound/SoundHost.h"

namespace Kite {

void MusicLibraryFatal(const char* text)
{
    SoundMessageBox(nullptr, text, "Error", MB_ICONERROR);
    std::exit(0);
}

void* FindEntryPoint(HMODULE module, const char* name, const char* missingFormat, bool required)
{
    void* entry = reinterpret_cast<void*>(GetProcAddress(module, name));
    if (!entry && required) {
        // snprintf cuts a longer message to 255 characters plus the terminator.
        char text[256];
        std::snprintf(text, sizeof(text), missingFormat, name);
        MusicLibraryFatal(text);
    }
    return entry;
}

}  // namespace Kite
