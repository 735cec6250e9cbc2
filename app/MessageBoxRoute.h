#pragma once
// Every message box of the program goes through KiteMessageBox. When the test
// switch VELLAMOR_MSGBOX_LOG (core/TestSwitches.h) names a file, the box is not shown:
// its title and text are appended to that file and the box's default answer is
// returned (IDOK; IDNO for Yes/No questions; the first button otherwise, or the second when it is the default).
#include <windows.h>

namespace Kite {

int KiteMessageBox(HWND owner, const char* text, const char* title, UINT flags);

// The answer KiteMessageBox gives without showing a box for these flags.
int DefaultMessageBoxAnswer(UINT flags);

}  // namespace Kite
