// KiteAppBase: what the crash catcher needs of the application (crash/CrashHost.h).
#include "app/KiteAppBase.h"

#include "core/FileRead.h"

namespace Kite {

// Ends a recorded demo and hands back its file name, reads whole files for upload, and looks up
// the submit host in the registry. The three methods don't call one another. Failure is answered
// quietly: an empty name, false, or the caller's default host.
std::string KiteAppBase::EndDemoForCrash()
{
    if (!IsRecordingDemo()) {
        mDemoStream.Stop();
        return std::string();
    }
    // A filler marks where the recording ended; a replay passes over it.
    mDemoStream.WriteHeader(mUpdateCount, false, DEMO_FILLER);
    SaveDemoFile();
    mDemoStream.Stop();
    return mDemoFileName;
}

bool KiteAppBase::ReadCrashUploadBytes(const std::string& path, std::string& bytes)
{
    const FileReadResult read = ReadFileCapped(path, kMaxWholeFileBytes);
    if (!read.IsRead() || read.truncated)
        return false;
    // Appended, so what the caller gathered before stays in front; a failed or truncated read
    // leaves it untouched.
    bytes.append(read.bytes.begin(), read.bytes.end());
    return true;
}

std::string KiteAppBase::GetCrashSubmitHost(const std::string& defaultHost)
{
    if (mRegKey.empty())
        return defaultHost;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, ("SOFTWARE\\" + mRegKey).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return defaultHost;
    char value[256] = "";
    DWORD size = sizeof(value) - 1;
    DWORD type = 0;
    LONG status = RegQueryValueExA(key, "CrashReportHost", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ)
        return defaultHost;
    // Registry strings may lack their terminator. The query was given 255 bytes, so even a full
    // value leaves index 255 free for it.
    value[size < sizeof(value) ? size : sizeof(value) - 1] = '\0';
    return value;
}

}  // namespace Kite
