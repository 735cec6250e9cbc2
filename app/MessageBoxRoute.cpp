/*
 * Routes a message box either to the screen or, while the log switch names a file, to that file
 * with a computed answer, so the caller continues without a click.
 */
#include "app/MessageBoxRoute.h"

#include <cstdio>
#include <string>

#include "core/TestSwitches.h"

namespace Kite {

int DefaultMessageBoxAnswer(UINT flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return IDNO;
    case MB_OKCANCEL:
        // Only the second button is looked for: MB_OKCANCEL | MB_DEFBUTTON2 gives IDCANCEL, any
        // other default gives IDOK.
        return (flags & MB_DEFMASK) == MB_DEFBUTTON2 ? IDCANCEL : IDOK;
    case MB_RETRYCANCEL:
        return (flags & MB_DEFMASK) == MB_DEFBUTTON2 ? IDCANCEL : IDRETRY;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    default:
        return IDOK;
    }
}

int KiteMessageBox(HWND owner, const char* text, const char* title, UINT flags)
{
    const std::string log = TestSwitches::ReadSwitch(TestSwitches::kMessageBoxLogVariable);
    if (!log.empty()) {
        if (FILE* f = std::fopen(log.c_str(), "ab")) {
            std::fprintf(f, "[%s] %s\n", title ? title : "", text ? text : "");
            std::fclose(f);
        }
        // Reached even if the log could not be opened.
        return DefaultMessageBoxAnswer(flags);
    }
    return MessageBoxA(owner, text, title, flags);
}

}  // namespace Kite
