// The crash report's upload: builds the multipart request on a thread of its
// own and hands it to the report transfer, which the progress window polls.
#include "core/Common.h"
#include "crash/CrashHost.h"
#include "crash/CrashRequest.h"
#include "crash/HTTPTransfer.h"
#include "crash/SEHCatcher.h"
#include "crash/SEHCatcherState.h"

namespace Kite {

unsigned __stdcall SEHCatcher::SubmitReportThread(void*)
{
    SEHCatcherState& state = CatcherState();
    CrashHost* host = GetHost();
    CrashReportForm form;
    if (host) {
        host->GetCrashReportFields(form.fields);
        form.product = host->GetCrashProductName();
        form.version = host->GetCrashProductVersion();
    }
    form.userText = state.userText;
    form.errorTitle = state.errorTitle;
    form.errorText = state.errorText;
    if (state.demoPresent && host) {
        form.hasDemo = true;
        host->ReadCrashUploadBytes(state.demoFileName, form.demoBytes);
    }
    state.transfer->SendRequestString(state.submitHost, BuildCrashRequest(state.submitHost, form));
    return 0;
}

}  // namespace Kite
