/*
 * Fills a table of function pointers from bass.dll and shares it between users through one counted
 * holder. CreateInstance is the factory handed to that holder, and which optional entry points it
 * finds decides whether callers use the 1.x or 2.x argument lists.
 */
#include "sound/BassLibrary.h"

#include "sound/SharedLibrary.h"

namespace Kite {

namespace {

SharedLibrary<BassLibrary> gShared;

// T is deduced from the slot, so the pointer is cast to the type the field declares. Slots
// declared void* have a signature that depends on the version and must be cast again by the
// caller.
template <typename T>
void Take(T& slot, HMODULE module, const char* name, bool required = true)
{
    slot = reinterpret_cast<T>(FindEntryPoint(module, name, "%s function not found in bass.dll", required));
}

// Loads the library and looks its entry points up in order; none when the
// library does not load.
BassLibrary* CreateInstance()
{
    // A failed load returns null, and the message for that case is passed along in
    // AcquireBassLibrary.
    HMODULE module = LoadLibraryA("bass.dll");
    if (!module)
        return nullptr;
    BassLibrary* lib = new BassLibrary;
    lib->module = module;
    Take(lib->BASS_Init, module, "BASS_Init");
    Take(lib->BASS_Free, module, "BASS_Free");
    Take(lib->BASS_Stop, module, "BASS_Stop");
    Take(lib->BASS_Start, module, "BASS_Start");
    // Either volume function is enough, so both lookups are optional and the test after them
    // rejects a library that has neither.
    Take(lib->BASS_SetGlobalVolumes, module, "BASS_SetGlobalVolumes", false);
    Take(lib->BASS_SetVolume, module, "BASS_SetVolume", false);
    if (!lib->BASS_SetGlobalVolumes && !lib->BASS_SetVolume)
        MusicLibraryFatal("Neither BASS_SetGlobalVolumes or BASS_SetVolume found in bass.dll");
    Take(lib->BASS_SetConfig, module, "BASS_SetConfig", false);
    Take(lib->BASS_MusicSetAmplify, module, "BASS_MusicSetAmplify");
    Take(lib->BASS_ChannelStop, module, "BASS_ChannelStop");
    Take(lib->BASS_ChannelPause, module, "BASS_ChannelPause");
    Take(lib->BASS_ChannelResume, module, "BASS_ChannelResume");
    Take(lib->BASS_ChannelSetAttributes, module, "BASS_ChannelSetAttributes");
    Take(lib->BASS_ChannelIsActive, module, "BASS_ChannelIsActive");
    Take(lib->BASS_MusicLoad, module, "BASS_MusicLoad");
    Take(lib->BASS_MusicPlay, module, "BASS_MusicPlay");
    Take(lib->BASS_MusicPlayEx, module, "BASS_MusicPlayEx");
    Take(lib->BASS_MusicFree, module, "BASS_MusicFree");
    Take(lib->BASS_StreamCreateFile, module, "BASS_StreamCreateFile");
    Take(lib->BASS_StreamFree, module, "BASS_StreamFree");
    Take(lib->BASS_StreamPlay, module, "BASS_StreamPlay");
    // This must follow the lookup of BASS_SetConfig, whose presence is the sole test for the 2.x
    // interface.
    lib->version2 = lib->BASS_SetConfig != nullptr;
    return lib;
}

}  // namespace

// Pair each call with one ReleaseBassLibrary, and do not use the pointer after that release.
BassLibrary* AcquireBassLibrary()
{
    return gShared.Acquire(CreateInstance, "Can't find bass.dll.");
}

void ReleaseBassLibrary()
{
    gShared.Release();
}

}  // namespace Kite
