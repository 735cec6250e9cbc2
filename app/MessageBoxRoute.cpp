#include "app/MessageBoxRoute.h"

#include <cstdio>
#include <cstdlib>

namespace Kite {

const char* const kMessageBoxLogVariable = "VELLAMOR_MSGBOX_LOG";

int DefaultMessageBoxAnswer(UINT flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return IDNO;
    case MB_OKCANCEL:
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
    const char* log = std::getenv(kMessageBoxLogVariable);
    if (log && *log) {
        if (FILE* f = std::fopen(log, "ab")) {
            std::fprintf(f, "[%s] %s\n", title ? title : "", text ? text : "");
            std::fclose(f);
        }
        return DefaultMessageBoxAnswer(flags);
    }
    return MessageBoxA(owner, text, title, flags);
}

}  // namespace Kite
