// The display's 3D decision: whether this display tries Direct3D.
#include "display/D3DTestRules.h"
#include "display/D3DTester.h"
#include "display/DDInterface.h"
#include "display/DisplayHost.h"

namespace Kite {

// Lets the capability test run once at most, because a tester that exists or a missing host ends
// the call early, then feeds its fail and warning texts and the verdict's freshness into
// m3DEnabled, which otherwise stays untouched.
bool DDInterface::TestD3D(HWND window)
{
    if (mTester || !mHost)
        return false;
    const bool automatic = mHost->WantsAutomatic3D();
    if (!automatic && !mHost->Wants3D())
        return false;
    mTester.reset(new D3DTester(mHost));
    mTester->SetVidMemoryLimits(mHost->GetMinVideoMemoryMB(), mHost->GetRecommendedVideoMemoryMB());
    mTester->RunTest(window, mDirectDraw7);
    m3DEnabled = Decide3DEnabled(m3DEnabled, automatic, !mTester->mFailText.empty(), !mTester->mWarnText.empty(),
                                 mTester->mVerdictIsNew);
    return true;
}

}  // namespace Kite
