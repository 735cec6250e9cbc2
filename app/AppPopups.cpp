// KiteAppBase: message boxes and popups.
#include "app/KiteAppBase.h"

#include "app/MessageBoxRoute.h"
#include "display/DDInterface.h"

namespace Kite {

int KiteAppBase::MsgBox(const std::string& text, const std::string& title, int flags)
{
    BeginPopup();
    int result = KiteMessageBox(mHWnd, text.c_str(), title.c_str(), flags);
    EndPopup();
    return result;
}

void KiteAppBase::Popup(const std::string& text)
{
    BeginPopup();
    KiteMessageBox(mHWnd, text.c_str(), "FATAL ERROR", MB_APPLMODAL | MB_ICONSTOP);
    EndPopup();
}

void KiteAppBase::BeginPopup()
{
    if (!mIsPhysWindowed && mDDInterface)
        mDDInterface->FlipToGDISurface();
    if (!mIsPhysWindowed)
        mPopupOpen = true;
    mSysPopupOpen = true;
}

void KiteAppBase::EndPopup()
{
    mPopupOpen = false;
    mSysPopupOpen = false;
    ResetTiming(false);
    MarkAllDirty();
}

}  // namespace Kite
