// KiteAppBase: the HTTP transfers' way into the demo stream. HTTPTransfer lives
// below the application and reaches it through its demo hook, set up here.
#include "app/KiteAppBase.h"

#include "crash/HTTPDemoHook.h"
#include "crash/HTTPTransfer.h"

namespace Kite {

namespace {

class AppHTTPDemoHook : public HTTPDemoHook
{
public:
    explicit AppHTTPDemoHook(KiteAppBase* app) : mApp(app) {}
    bool IsPlayingDemo() override { return mApp->IsPlayingDemo(); }
    bool IsRecordingDemo() override { return mApp->IsRecordingDemo(); }
    void RecordHTTPResult(int32_t transferId, int result, const std::string& content) override
    {
        mApp->RecordHttpResult(transferId, result, content);
    }
    bool ReplayHTTPResult(int32_t transferId, int& result, std::string& content) override
    {
        return mApp->ReplayHttpResult(transferId, result, content);
    }

private:
    KiteAppBase* mApp;
};

}  // namespace

void KiteAppBase::InstallHttpDemoHook()
{
    mHttpDemoHook.reset(new AppHTTPDemoHook(this));
    HTTPTransfer::SetDemoHook(mHttpDemoHook.get());
}

void KiteAppBase::RemoveHttpDemoHook()
{
    if (!mHttpDemoHook)
        return;
    HTTPTransfer::SetDemoHook(nullptr);
    mHttpDemoHook.reset();
}

}  // namespace Kite
