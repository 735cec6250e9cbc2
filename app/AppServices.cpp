// KiteAppBase: small services: clock, string properties, product
// version, images and system fonts, clipboard, sound and volumes, crash description.
#include "app/KiteAppBase.h"

#include <cstring>
#include <vector>

#include <mmsystem.h>

#include "core/Common.h"
#include "display/D3DTester.h"
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "core/Rect.h"
#include "graphics/Graphics.h"
#include "graphics/ImageLib.h"
#include "graphics/SysFont.h"
#include "sound/MusicInterface.h"
#include "sound/SoundInstance.h"
#include "sound/SoundManager.h"

namespace Kite {

uint32_t KiteAppBase::GetTimeMs()
{
    return timeGetTime();
}

void KiteAppBase::SleepMs(int ms)
{
    Sleep(ms > 0 ? ms : 0);
}

std::string KiteAppBase::GetString(const std::string& id, const std::string& defaultValue)
{
    auto it = mStringProperties.find(id);
    return it == mStringProperties.end() ? defaultValue : it->second;
}

void KiteAppBase::SetString(const std::string& id, const std::string& value)
{
    mStringProperties[id] = value;
}

namespace {

typedef DWORD(WINAPI* VersionSizeFunc)(LPCSTR, LPDWORD);
typedef BOOL(WINAPI* VersionInfoFunc)(LPCSTR, DWORD, DWORD, LPVOID);
typedef BOOL(WINAPI* VersionQueryFunc)(LPCVOID, LPCSTR, LPVOID*, PUINT);

// The three entry points of version.dll, looked up once.
struct VersionFunctions
{
    HMODULE mLibrary = nullptr;
    VersionSizeFunc mSize = nullptr;
    VersionInfoFunc mInfo = nullptr;
    VersionQueryFunc mQuery = nullptr;
};

VersionFunctions& GetVersionFunctions()
{
    static VersionFunctions functions;
    if (functions.mLibrary != gVersionDLL) {
        functions = VersionFunctions();
        functions.mLibrary = gVersionDLL;
        if (gVersionDLL) {
            functions.mSize = reinterpret_cast<VersionSizeFunc>(
                reinterpret_cast<void*>(GetProcAddress(gVersionDLL, "GetFileVersionInfoSizeA")));
            functions.mInfo = reinterpret_cast<VersionInfoFunc>(
                reinterpret_cast<void*>(GetProcAddress(gVersionDLL, "GetFileVersionInfoA")));
            functions.mQuery = reinterpret_cast<VersionQueryFunc>(
                reinterpret_cast<void*>(GetProcAddress(gVersionDLL, "VerQueryValueA")));
        }
    }
    return functions;
}

}  // namespace

std::string KiteAppBase::GetProductVersion(const std::string& path)
{
    VersionFunctions& f = GetVersionFunctions();
    if (!f.mSize || !f.mInfo || !f.mQuery)
        return std::string();
    DWORD handle = 0;
    DWORD size = f.mSize(path.c_str(), &handle);
    if (size == 0)
        return std::string();
    std::string data(size, '\0');
    if (!f.mInfo(path.c_str(), 0, size, &data[0]))
        return std::string();
    // US English in Unicode, then in the Windows Latin code page.
    for (const char* entry :
         {"\\StringFileInfo\\040904B0\\ProductVersion", "\\StringFileInfo\\040904E4\\ProductVersion"}) {
        char* value = nullptr;
        UINT length = 0;
        if (f.mQuery(data.data(), entry, reinterpret_cast<LPVOID*>(&value), &length) && value)
            return std::string(value, strnlen(value, length));
    }
    return std::string();
}

Font* KiteAppBase::CreateSystemFont(const std::string& face, int pointSize, int charset, bool bold, bool italic,
                                    bool underline)
{
    return new SysFont(mHWnd, face, pointSize, charset, bold, italic, underline);
}

Image* KiteAppBase::GetImage(const std::string& path)
{
    ImageLib::Image* loaded = ImageLib::LoadImageFile(path, true);
    if (!loaded)
        return nullptr;
    DDImage* image = new DDImage(mDDInterface.get());
    image->SetBits(loaded->GetBits(), loaded->GetWidth(), loaded->GetHeight());
    delete loaded;
    return image;
}

Image* KiteAppBase::CopyImage(Image* image, const Rect& rect)
{
    DDImage* copy = new DDImage(mDDInterface.get());
    copy->Create(rect.mWidth, rect.mHeight);
    if (image) {
        Graphics g(copy);
        g.DrawImage(image, -rect.mX, -rect.mY);
        copy->CopyAttributes(image);
    }
    return copy;
}

Image* KiteAppBase::CopyImage(Image* image)
{
    return CopyImage(image, Rect(0, 0, image ? image->GetWidth() : 0, image ? image->GetHeight() : 0));
}

std::string KiteAppBase::GetClipboard()
{
    std::string text;
    if (!IsPlayingDemo() && OpenClipboard(mHWnd)) {
        if (HANDLE data = GetClipboardData(CF_TEXT)) {
            if (const char* p = static_cast<const char*>(GlobalLock(data))) {
                text = p;
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
    }
    // In playback the recorded text, whatever the clipboard holds now.
    SyncStringWithDemo(text);
    return text;
}

namespace {

// A shareable block holding the bytes, for the clipboard to own; null when out of memory.
HGLOBAL ClipboardBlock(const void* bytes, size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
    if (!block)
        return nullptr;
    if (void* p = GlobalLock(block)) {
        std::memcpy(p, bytes, size);
        GlobalUnlock(block);
        return block;
    }
    GlobalFree(block);
    return nullptr;
}

}  // namespace

void KiteAppBase::SetClipboard(const std::string& text)
{
    if (IsPlayingDemo() || !OpenClipboard(mHWnd))
        return;
    EmptyClipboard();
    if (HGLOBAL plain = ClipboardBlock(text.c_str(), text.size() + 1)) {
        if (!SetClipboardData(CF_TEXT, plain))
            GlobalFree(plain);
    }
    // The same text for programs that read Unicode, converted from the system's code page.
    int wide = MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()) + 1, nullptr, 0);
    if (wide > 0) {
        std::vector<wchar_t> chars(static_cast<size_t>(wide));
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()) + 1, chars.data(), wide);
        if (HGLOBAL unicode = ClipboardBlock(chars.data(), chars.size() * sizeof(wchar_t))) {
            if (!SetClipboardData(CF_UNICODETEXT, unicode))
                GlobalFree(unicode);
        }
    }
    CloseClipboard();
}

bool KiteAppBase::Is3DAccelerated()
{
    return mDDInterface && mDDInterface->m3DEnabled;
}

bool KiteAppBase::Is3DSupported()
{
    return mDDInterface && mDDInterface->mTester && mDDInterface->mTester->mFailText.empty();
}

bool KiteAppBase::Is3DRecommended()
{
    return Is3DSupported() && mDDInterface->mTester->mWarnText.empty();
}

bool KiteAppBase::LockScreenImage(Image* image)
{
    DDImage* dd = dynamic_cast<DDImage*>(image);
    return dd && dd->LockSurface();
}

void KiteAppBase::UnlockScreenImage(Image* image)
{
    if (DDImage* dd = dynamic_cast<DDImage*>(image))
        dd->UnlockSurface();
}

MusicInterface* KiteAppBase::CreateMusicInterface(HWND window)
{
    return CreateMusicPlayer(window, mNoSoundNeeded, mWantFMod);
}

void KiteAppBase::PlaySample(int id, int pan)
{
    if (!mSoundManager)
        return;
    if (SoundInstance* sound = mSoundManager->GetSoundInstance(id)) {
        sound->SetPan(pan);
        sound->Play(false, true);
    }
}

void KiteAppBase::PlaySample(int id)
{
    if (!mSoundManager)
        return;
    if (SoundInstance* sound = mSoundManager->GetSoundInstance(id))
        sound->Play(false, true);
}

void KiteAppBase::SetMusicVolume(double volume)
{
    mMusicVolume = volume;
    if (mMusicInterface)
        mMusicInterface->SetVolume(mMuteCount > 0 ? 0.0 : volume);
}

void KiteAppBase::SetSfxVolume(double volume)
{
    mSfxVolume = volume;
    if (mSoundManager)
        mSoundManager->SetVolume(mMuteCount > 0 ? 0.0 : volume);
}

double KiteAppBase::GetMasterVolume()
{
    return mSoundManager ? mSoundManager->GetMasterVolume() : 0.0;
}

void KiteAppBase::SetMasterVolume(double volume)
{
    mSfxVolume = volume;
    if (mSoundManager)
        mSoundManager->SetMasterVolume(volume);
}

void KiteAppBase::SetDrawInVideoMemory(bool videoMemory)
{
    if (videoMemory == mDrawInVideoMemory)
        return;
    mDrawInVideoMemory = videoMemory;
    if (mDDInterface)
        mDDInterface->SetDrawInVideoMemory(videoMemory);
    // The draw image may be another surface now.
    AttachScreenImage();
    MarkAllDirty();
}

void KiteAppBase::Mute(bool autoMute)
{
    mMuteCount++;
    if (autoMute)
        mAutoMuteCount++;
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

void KiteAppBase::Unmute(bool autoMute)
{
    if (mMuteCount > 0) {
        mMuteCount--;
        if (autoMute && mAutoMuteCount > 0)
            mAutoMuteCount--;
    }
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

void KiteAppBase::SEHOccurred()
{
    // This runs on the faulting thread, before the report is written, and
    // waits on no lock another thread may hold: that thread may be waiting for
    // this one, and both would stop for good, with no report and the game
    // frozen. A fault off the window's thread may leave a lock taken that the
    // main thread waits for (the display's, when the cursor thread faults while
    // it draws the pointer), so such a thread hides the window by a posted
    // request and leaves the cursor to the main thread's next step. The music
    // is silenced only when its player's track table is free or held by this
    // thread: while another thread holds it (the main thread waiting inside the
    // music library, or for this one) the music plays on.
    mMusicVolume = 0;
    if (mMusicInterface)
        mMusicInterface->TrySetVolume(0);
    const bool windowThread = !mHWnd || GetWindowThreadProcessId(mHWnd, nullptr) == GetCurrentThreadId();
    if (mHWnd) {
        if (windowThread)
            ShowWindow(mHWnd, SW_HIDE);
        else
            ShowWindowAsync(mHWnd, SW_HIDE);
    }
    mCrashed = true;
    if (windowThread)
        ApplyCursor();
    else
        RequestCursorApply();
}

std::string KiteAppBase::DescribeForCrashReport()
{
    uint32_t seconds = (GetTickCount() - mTimeLoaded) / 1000;
    return "Product: " + mProdName + "\r\n" + "Version: " + mProductVersion + "\r\n" +
           "Time Loaded: " + StrFormat("%02d:%02d:%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60) +
           "\r\nFullscreen: " + (mIsWindowed ? "No" : "Yes") +
           "\r\nPrimary ThreadId: " + StrFormat("%X", static_cast<unsigned>(mPrimaryThreadId)) + "\r\n";
}

void KiteAppBase::ApplyDeferredImageOptions()
{
    mMemoryImageSet.ForEach([](MemoryImage* image) { image->ApplyDeferredOptions(); });
}

void KiteAppBase::FreeAllImageColorCaches()
{
    mMemoryImageSet.ForEach([](MemoryImage* image) { image->FreeColorCaches(); });
}

void KiteAppBase::FreeAllImageDerivedData()
{
    mMemoryImageSet.ForEach([](MemoryImage* image) { image->FreeAllDerived(); });
}

}  // namespace Kite
