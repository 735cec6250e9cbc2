// KiteAppBase: opening a web link with the system shell. Whether it worked shows
// only later: the program losing the focus means the browser came up; staying
// active for long means it did not (the window procedure's timer watches).
#include "app/KiteAppBase.h"

#include <shellapi.h>

namespace Kite {

INT_PTR KiteAppBase::ShellOpen(const std::string& url)
{
    return reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
}

bool KiteAppBase::OpenURL(const std::string& url, bool shutdownAfter)
{
    if (mOpeningURL && url == mOpeningURLText)
        return true;
    mOpeningURL = true;
    mShutdownAfterURL = shutdownAfter;
    mOpeningURLText = url;
    mOpeningURLTime = GetTimeMs();
    if (!OpenURLThroughDemo(url)) {
        URLOpenFailed(url);
        return false;
    }
    return true;
}

void KiteAppBase::URLOpenFailed(const std::string& url)
{
    (void)url;
    mOpeningURL = false;
}

void KiteAppBase::URLOpenSucceeded(const std::string& url)
{
    (void)url;
    mOpeningURL = false;
    if (mShutdownAfterURL)
        Shutdown();
}

void KiteAppBase::WatchURLOpening(uint32_t now)
{
    if (!mOpeningURL || now - mActivityStart <= 5000)
        return;
    if (!mActive && now - mOpeningURLTime > 8000)
        URLOpenSucceeded(mOpeningURLText);
    else if (mActive && now - mOpeningURLTime > 12000)
        URLOpenFailed(mOpeningURLText);
}

}  // namespace Kite
