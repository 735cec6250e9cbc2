#pragma once
// A display host for tests: the screen and the present options are plain fields (the
// application's defaults), the notifications are counted. It loads DirectDraw itself,
// as the application does.
#include <string>
#include <vector>

#include <windows.h>

#include "display/DisplayHost.h"

namespace DisplayTestSupport {

class FakeDisplayHost : public Kite::DisplayHost
{
public:
    FakeDisplayHost(int width = 640, int height = 480, int depth = 16)
        : mWidth(width), mHeight(height), mDepth(depth), mDirectDraw(LoadLibraryA("ddraw.dll"))
    {}
    ~FakeDisplayHost() override
    {
        if (mDirectDraw)
            FreeLibrary(mDirectDraw);
    }
    FakeDisplayHost(const FakeDisplayHost&) = delete;
    FakeDisplayHost& operator=(const FakeDisplayHost&) = delete;

    HMODULE GetDirectDrawLibrary() override { return mDirectDraw; }
    int GetScreenWidth() override { return mWidth; }
    int GetScreenHeight() override { return mHeight; }
    int GetScreenDepth() override { return mDepth; }
    bool UsePageFlip() override { return mPageFlip; }
    bool WaitForVSync() override { return mWaitForVSync; }
    bool SoftVSync() override { return mSoftVSync; }
    bool IsPopupOpen() override { return mPopupOpen; }
    void D3DTestDone() override { mD3DTestsDone++; }
    void VSyncBroken() override { mVSyncBrokenCount++; }
    bool IsDisplayMinimized() override { return mMinimized; }
    void D3DRuntimeError(const std::string& text) override { mRuntimeErrors.push_back(text); }

    int mWidth;
    int mHeight;
    int mDepth;
    bool mPageFlip = true;
    bool mWaitForVSync = false;
    bool mSoftVSync = true;
    bool mPopupOpen = false;
    int mD3DTestsDone = 0;
    int mVSyncBrokenCount = 0;
    bool mMinimized = false;
    std::vector<std::string> mRuntimeErrors;  // what the 3D renderer reported, in order
    HMODULE mDirectDraw;
};

}  // namespace DisplayTestSupport
