/*
 * Fills a table of function pointers from fmod.dll and hands that one table to every caller. gFmod
 * counts the users: an acquire that finds no table runs CreateFmod, which loads the DLL and
 * resolves the entry points, and the release that brings the count to zero frees both. Each
 * acquire therefore needs one matching release, and pointers taken from the table must not be
 * called after it.
 */
#include "sound/FmodLibrary.h"

#include "sound/SharedLibrary.h"

namespace Kite {

namespace {

SharedLibrary<FmodLibrary> gFmod;

// T is deduced from the slot, so the untyped address takes on the signature declared in the
// header, which has to match the DLL's own. FindEntryPoint is left at its default of required, so
// a missing name ends the process and no slot filled here stays null.
template <typename T>
void TakeFmod(T& slot, HMODULE module, const char* name)
{
    slot = reinterpret_cast<T>(FindEntryPoint(module, name, "\"%s\" function not found in fmod.dll"));
}

FmodLibrary* CreateFmod()
{
    HMODULE module = LoadLibraryA("fmod.dll");
    // Null makes Acquire end the program with its own message.
    if (!module)
        return nullptr;
    FmodLibrary* lib = new FmodLibrary;
    // Kept because SharedLibrary::Release passes it to FreeLibrary.
    lib->module = module;
    // The number after @ is the stdcall argument size in bytes and goes with the declared
    // parameters: FSOUND_Sample_Lock takes seven 4-byte arguments, 7 × 4 = 28.
    TakeFmod(lib->FSOUND_SetBufferSize, module, "_FSOUND_SetBufferSize@4");
    TakeFmod(lib->FSOUND_SetHWND, module, "_FSOUND_SetHWND@4");
    TakeFmod(lib->FSOUND_Init, module, "_FSOUND_Init@12");
    TakeFmod(lib->FSOUND_Close, module, "_FSOUND_Close@0");
    TakeFmod(lib->FSOUND_Sample_Load, module, "_FSOUND_Sample_Load@16");
    TakeFmod(lib->FSOUND_Sample_Alloc, module, "_FSOUND_Sample_Alloc@28");
    TakeFmod(lib->FSOUND_Sample_Free, module, "_FSOUND_Sample_Free@4");
    TakeFmod(lib->FSOUND_Sample_Lock, module, "_FSOUND_Sample_Lock@28");
    TakeFmod(lib->FSOUND_Sample_Unlock, module, "_FSOUND_Sample_Unlock@20");
    TakeFmod(lib->FSOUND_Sample_SetLoopPoints, module, "_FSOUND_Sample_SetLoopPoints@12");
    TakeFmod(lib->FSOUND_Sample_GetLength, module, "_FSOUND_Sample_GetLength@4");
    TakeFmod(lib->FSOUND_Sample_GetDefaults, module, "_FSOUND_Sample_GetDefaults@20");
    TakeFmod(lib->FSOUND_Sample_GetMode, module, "_FSOUND_Sample_GetMode@4");
    TakeFmod(lib->FSOUND_PlaySound, module, "_FSOUND_PlaySound@8");
    TakeFmod(lib->FSOUND_StopSound, module, "_FSOUND_StopSound@4");
    TakeFmod(lib->FSOUND_SetVolume, module, "_FSOUND_SetVolume@8");
    TakeFmod(lib->FSOUND_SetPaused, module, "_FSOUND_SetPaused@8");
    TakeFmod(lib->FSOUND_SetLoopMode, module, "_FSOUND_SetLoopMode@8");
    TakeFmod(lib->FSOUND_IsPlaying, module, "_FSOUND_IsPlaying@4");
    TakeFmod(lib->FSOUND_Stream_OpenFile, module, "_FSOUND_Stream_OpenFile@12");
    TakeFmod(lib->FSOUND_Stream_Close, module, "_FSOUND_Stream_Close@4");
    TakeFmod(lib->FSOUND_Stream_Play, module, "_FSOUND_Stream_Play@8");
    TakeFmod(lib->FMUSIC_LoadSong, module, "_FMUSIC_LoadSong@4");
    TakeFmod(lib->FMUSIC_PlaySong, module, "_FMUSIC_PlaySong@4");
    TakeFmod(lib->FMUSIC_StopSong, module, "_FMUSIC_StopSong@4");
    TakeFmod(lib->FMUSIC_SetLooping, module, "_FMUSIC_SetLooping@8");
    TakeFmod(lib->FMUSIC_SetOrder, module, "_FMUSIC_SetOrder@8");
    TakeFmod(lib->FMUSIC_SetPaused, module, "_FMUSIC_SetPaused@8");
    TakeFmod(lib->FMUSIC_SetMasterVolume, module, "_FMUSIC_SetMasterVolume@8");
    TakeFmod(lib->FMUSIC_IsPlaying, module, "_FMUSIC_IsPlaying@4");
    return lib;
}

}  // namespace

FmodLibrary* AcquireFmodLibrary()
{
    return gFmod.Acquire(CreateFmod, "Can't find fmod.dll.");
}

void ReleaseFmodLibrary()
{
    gFmod.Release();
}

}  // namespace Kite
