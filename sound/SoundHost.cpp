/*
 * Routes message boxes through a replaceable function held in an atomic pointer.
 */
#include "sound/SoundHost.h"

#include <atomic>

namespace Kite {

namespace {
std::atomic<SoundMessageBoxFunction> gMessageBox{nullptr};
}

void SetSoundMessageBox(SoundMessageBoxFunction function)
{
    gMessageBox = function;
}

int SoundMessageBox(HWND owner, const char* text, const char* title, UINT flags)
{
    // Loaded once, so the pointer tested is the one called.
    if (SoundMessageBoxFunction function = gMessageBox.load())
        return function(owner, text, title, flags);
    return MessageBoxA(owner, text, title, flags);
}

}  // namespace Kite
