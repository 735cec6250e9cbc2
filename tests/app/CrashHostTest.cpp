// The application as the crash catcher's host: registered while it exists,
// the report server from its registry key, the attached file read whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/KiteAppBase.h"
#include "crash/SEHCatcher.h"

using namespace Kite;

namespace {

// Checks what the application supplies to the crash catcher. Constructing it registers it as the
// host and destroying it clears the pointer, so the catcher is not left with a dead object. The
// other tests ask the host directly for the report server and for the bytes of the file to attach.
TEST(CrashHost, RegisteredWhileTheApplicationLives)
{
    {
        KiteAppBase app;
        EXPECT_EQ(SEHCatcher::GetHost(), static_cast<CrashHost*>(&app));
        app.mProdName = "Vellamor ";
        app.mProductVersion = "1.1";
        EXPECT_EQ(app.GetCrashProductName(), "Vellamor ");
        EXPECT_EQ(app.GetCrashProductVersion(), "1.1");
    }
    EXPECT_EQ(SEHCatcher::GetHost(), nullptr);
}

TEST(CrashHost, SubmitHostFromTheRegistry)
{
    KiteAppBase app;
    EXPECT_EQ(app.GetCrashSubmitHost("reports.example:81"), "reports.example:81");  // no key: the build's
    app.mRegKey = "Kestrovan\\CrashHostTest";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kestrovan\\CrashHostTest", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(app.GetCrashSubmitHost("reports.example:81"), "reports.example:81");  // no value
    const char host[] = "127.0.0.1:54321";
    // sizeof counts the closing zero, which a REG_SZ value has to include.
    RegSetValueExA(key, "CrashReportHost", 0, REG_SZ, reinterpret_cast<const BYTE*>(host), sizeof(host));
    EXPECT_EQ(app.GetCrashSubmitHost(""), "127.0.0.1:54321");
    RegDeleteValueA(key, "CrashReportHost");
    RegCloseKey(key);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kestrovan\\CrashHostTest");
    EXPECT_EQ(app.GetCrashSubmitHost(""), "");
}

TEST(CrashHost, UploadFileReadWhole)
{
    KiteAppBase app;
    // The explicit length carries the string past its zero byte. Read in text mode, the \r\n would
    // shrink and 0x1a would end the file, so equality shows a binary read.
    std::string bytes("DMO\0\r\n\x1a\xff tail", 12);
    FILE* f = std::fopen("crash_upload_test.dmo", "wb");
    ASSERT_TRUE(f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    std::string read;
    EXPECT_TRUE(app.ReadCrashUploadBytes("crash_upload_test.dmo", read));
    EXPECT_EQ(read, bytes);
    std::remove("crash_upload_test.dmo");
    std::string none;
    EXPECT_FALSE(app.ReadCrashUploadBytes("no_such_upload.dmo", none));
}

}  // namespace
