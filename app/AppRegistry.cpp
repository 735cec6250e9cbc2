// KiteAppBase: values under HKEY_LOCAL_MACHINE\SOFTWARE\<registry key>, and the
// settings kept there. Reads and writes go through the demo (app/AppDemoSync.cpp).
#include "app/KiteAppBase.h"

#include <cmath>
#include <cstring>

#include "core/TestSwitches.h"

namespace Kite {

namespace {

// The key path and the value name of a value name that may hold a sub-key.
void SplitValueName(const std::string& regKey, const std::string& valueName, std::string& keyPath, std::string& value)
{
    keyPath = "SOFTWARE\\" + regKey;
    size_t cut = valueName.find_last_of('\\');
    if (cut == std::string::npos) {
        value = valueName;
    } else {
        keyPath += "\\" + valueName.substr(0, cut);
        value = valueName.substr(cut + 1);
    }
}

// A stored volume as the registry keeps it: whole percent. The small bias keeps
// values such as 0.29 (0.28999...) from losing a step on every save.
int VolumePercent(double volume)
{
    return static_cast<int>(std::trunc(volume * 100 + 1e-6));
}

}  // namespace

bool KiteAppBase::ReadRegistryLive(const std::string& valueName, DWORD& type, void* data, DWORD& length)
{
    std::string keyPath, value;
    SplitValueName(mRegKey, valueName, keyPath, value);
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD gotType = 0;
    DWORD gotLength = length;
    LONG result = RegQueryValueExA(key, value.c_str(), nullptr, &gotType, static_cast<BYTE*>(data), &gotLength);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        return false;
    type = gotType;
    length = gotLength;
    return true;
}

bool KiteAppBase::WriteRegistryLive(const std::string& valueName, DWORD type, const void* data, DWORD length)
{
    std::string keyPath, value;
    SplitValueName(mRegKey, valueName, keyPath, value);
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS) {
        DWORD disposition = 0;
        char keyClass[] = "Key";
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, keyClass, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                            nullptr, &key, &disposition) != ERROR_SUCCESS)
            return false;
    }
    LONG result = RegSetValueExA(key, value.c_str(), 0, type, static_cast<const BYTE*>(data), length);
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

bool KiteAppBase::WriteRegistryValue(const std::string& valueName, DWORD type, const void* data, DWORD length)
{
    if (mRegKey.empty())
        return false;
    return SyncRegistryWrite(valueName, type, data, length);
}

bool KiteAppBase::ReadRegistryValue(const std::string& valueName, DWORD& type, void* data, DWORD& length)
{
    if (mRegKey.empty())
        return false;
    return SyncRegistryRead(valueName, type, data, length);
}

bool KiteAppBase::WriteRegistryString(const std::string& valueName, const std::string& value)
{
    return WriteRegistryValue(valueName, REG_SZ, value.data(), static_cast<DWORD>(value.size()));
}

bool KiteAppBase::WriteRegistryInteger(const std::string& valueName, int value)
{
    int32_t v = value;
    return WriteRegistryValue(valueName, REG_DWORD, &v, sizeof(v));
}

bool KiteAppBase::WriteRegistryBoolean(const std::string& valueName, bool value)
{
    return WriteRegistryInteger(valueName, value ? 1 : 0);
}

bool KiteAppBase::WriteRegistryData(const std::string& valueName, const void* data, DWORD length)
{
    return WriteRegistryValue(valueName, REG_BINARY, data, length);
}

bool KiteAppBase::ReadRegistryString(const std::string& valueName, std::string& value)
{
    char text[1024];
    DWORD type = 0;
    DWORD length = sizeof(text) - 1;
    if (!ReadRegistryValue(valueName, type, text, length) || type != REG_SZ)
        return false;
    // Stored texts need not end with a zero: the length read bounds them.
    text[length] = '\0';
    value.assign(text, strnlen(text, length));
    return true;
}

bool KiteAppBase::ReadRegistryInteger(const std::string& valueName, int& value)
{
    int32_t v = 0;
    DWORD type = 0;
    DWORD length = sizeof(v);
    if (!ReadRegistryValue(valueName, type, &v, length) || type != REG_DWORD || length != sizeof(v))
        return false;
    value = v;
    return true;
}

bool KiteAppBase::ReadRegistryBoolean(const std::string& valueName, bool& value)
{
    int v = 0;
    if (!ReadRegistryInteger(valueName, v))
        return false;
    value = v != 0;
    return true;
}

bool KiteAppBase::ReadRegistryData(const std::string& valueName, void* data, DWORD& length)
{
    DWORD type = 0;
    DWORD got = length;
    if (!ReadRegistryValue(valueName, type, data, got) || type != REG_BINARY)
        return false;
    length = got;
    return true;
}

bool KiteAppBase::EraseRegistryValue(const std::string& valueName)
{
    if (mRegKey.empty())
        return false;
    std::string keyPath, value;
    SplitValueName(mRegKey, valueName, keyPath, value);
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS)
        return false;
    LONG result = RegDeleteValueA(key, value.c_str());
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

void KiteAppBase::LoadSettings()
{
    mSettingsLoaded = true;
    // The loop's test speed comes from the environment, not the registry.
    if (const int speed = TestSwitches::FromEnvironment().updateSpeed)
        mUpdateMultiplier = speed;
    mRegKey = GetString("RegistryKey", mRegKey);
    if (mRegKey.empty())
        return;
    // The order of the reads is part of every recorded demo.
    int value = 0;
    if (ReadRegistryInteger("MusicVolume", value))
        mMusicVolume = value * 0.01;
    if (ReadRegistryInteger("SfxVolume", value))
        mSfxVolume = value * 0.01;
    if (ReadRegistryInteger("Muted", value))
        mMuteCount = value;
    if (ReadRegistryInteger("ScreenMode", value))
        mIsWindowed = value == 0;
    if (ReadRegistryInteger("PreferredX", value))
        mPreferredX = value;
    if (ReadRegistryInteger("PreferredY", value))
        mPreferredY = value;
    // A stored 0 switches them off too: the player's choice wins over the
    // application's default.
    if (ReadRegistryInteger("CustomCursors", value))
        EnableCustomCursors(value != 0);
    bool flag = false;
    if (ReadRegistryBoolean("WaitForVSync", flag))
        mWaitForVSync = flag;
    if (ReadRegistryInteger("InProgress", value))
        mLastShutdownWasGraceful = value == 0;
    if (!mIsScreenSaver)
        WriteRegistryInteger("InProgress", 1);
}

void KiteAppBase::SaveSettings()
{
    // The order of the writes is part of every recorded demo.
    WriteRegistryInteger("MusicVolume", VolumePercent(mMusicVolume));
    WriteRegistryInteger("SfxVolume", VolumePercent(mSfxVolume));
    // Mutes the application made itself (focus loss, minimising) are not the player's.
    WriteRegistryInteger("Muted", mMuteCount - mAutoMuteCount > 0 ? 1 : 0);
    WriteRegistryInteger("ScreenMode", mIsWindowed ? 0 : 1);
    WriteRegistryInteger("PreferredX", mPreferredX);
    WriteRegistryInteger("PreferredY", mPreferredY);
    WriteRegistryInteger("CustomCursors", mCustomCursorsEnabled ? 1 : 0);
    WriteRegistryInteger("InProgress", 0);
    WriteRegistryBoolean("WaitForVSync", mWaitForVSync);
}

}  // namespace Kite
