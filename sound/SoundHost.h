#pragma once
// What the sound code needs of the program above it: the message box through
// which its fatal errors are shown. The application installs its own box
// function at start-up; until then plain MessageBoxA is used.
#include <windows.h>

namespace Kite {

using SoundMessageBoxFunction = int (*)(HWND owner, const char* text, const char* title, UINT flags);

// Installs the box function (none puts MessageBoxA back). Call before the
// sound manager or a music player is created.
void SetSoundMessageBox(SoundMessageBoxFunction function);

// Shows a box through the installed function.
int SoundMessageBox(HWND owner, const char* text, const char* title, UINT flags);

}  // namespace Kite
