// KiteAppBase: message boxes and popups.
#include "app/KiteAppBase.h"

#include <atomic>
#include <cstdio>

#include "app/MessageBoxRoute.h"
#include "display/DDInterface.h"
#include "widgets/WidgetManager.h"

namespace Kite {

int KiteAppBase::MsgBox(const std::string& text, const std::string& title, int flags)
{
    // A screen saver shows no boxes: the text goes to its log and the answer is OK.
    if (mIsScreenSaver) {
        LogScreenSaverError(text);
        return IDOK;
    }
    BeginPopup();
    int result = KiteMessageBox(mHWnd, text.c_str(), title.c_str(), flags);
    EndPopup();
    return result;
}

void KiteAppBase::Popup(const std::string& text)
{
    if (mIsScreenSaver) {
        LogScreenSaverError(text);
        return;
    }
    BeginPopup();
    if (!mShutdown)
        KiteMessageBox(mHWnd, text.c_str(), "FATAL ERROR", MB_APPLMODAL | MB_ICONSTOP);
    EndPopup();
}

void KiteAppBase::BeginPopup()
{
    // Over a full-screen display the box needs the system's surface in front, and the
    // window's input waits for the box. A windowed box leaves the input running, so
    // that activation changes meanwhile still reach the application.
    if (!mIsPhysWindowed && mDDInterface) {
        mDDInterface->FlipToGDISurface();
        mPopupOpen = true;
        mSysPopupOpen = true;
    }
}

void KiteAppBase::EndPopup()
{
    if (!mIsPhysWindowed) {
        mPopupOpen = false;
        mSysPopupOpen = false;
    }
    ResetTiming(false);
    // The box ate the key releases of the keys held when it came up.
    if (mWidgetManager)
        mWidgetManager->ClearKeysDown();
    MarkAllDirty();
}

void KiteAppBase::LogScreenSaverError(const std::string& text)
{
    static std::atomic<bool> sWritten{false};
    const bool first = !sWritten.exchange(true);
    FILE* f = std::fopen("ScrError.txt", first ? "w" : "a+");
    if (!f)
        return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::fprintf(f, "%s %02d:%02d:%02d %u\n", text.c_str(), now.wHour, now.wMinute, now.wSecond,
                 static_cast<unsigned>(GetTickCount()));
    std::fclose(f);
}

}  // namespace Kite
