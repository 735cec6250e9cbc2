// A small program that crashes on purpose so that the tests can watch the
// crash catcher from outside: it stands in for the application with a host
// of its own and faults as its command line says.
//
//   -crash           fault with an access violation (the default)
//   -throw           let a C++ exception go uncaught
//   -nohost          no application: the report lacks its part, sending is off
//   -host=H          the report server ("127.0.0.1:port")
//   -upload=F        attach file F to the report
//   -field=K=V       an extra report field
//
// The clipboard text goes to "clipboard.txt" in the working folder.
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

#include "crash/CrashHost.h"
#include "crash/SEHCatcher.h"

namespace {

class TestHost : public Kite::CrashHost
{
public:
    std::string submitHost;
    std::string uploadFile;
    std::map<std::string, std::string> fields;

    void SEHOccurred() override { std::printf("SEHOccurred\n"); }
    std::string DescribeForCrashReport() override { return "Product: Vellamor \r\nVersion: 1.1\r\n"; }
    std::string GetProductVersion(const std::string& path) override { return "ver of " + path; }
    void SetClipboard(const std::string& text) override
    {
        if (FILE* f = std::fopen("clipboard.txt", "wb")) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
    }
    std::string EndDemoForCrash() override { return std::string(); }
    std::string GetCrashUploadFile() override { return uploadFile; }
    void GetCrashReportFields(std::map<std::string, std::string>& out) override { out = fields; }
    std::string GetCrashProductName() override { return "Vellamor "; }
    std::string GetCrashProductVersion() override { return "1.1"; }
    bool ReadCrashUploadBytes(const std::string& path, std::string& bytes) override
    {
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f)
            return false;
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
            bytes.append(buffer, n);
        std::fclose(f);
        return true;
    }
    std::string GetCrashSubmitHost(const std::string& defaultHost) override
    {
        return submitHost.empty() ? defaultHost : submitHost;
    }
};

TestHost gHost;

}  // namespace

// Global, so that the linker map names them in the report's stack.
__attribute__((noinline)) void ThrowUncaught()
{
    throw std::runtime_error("nobody catches this");
}

__attribute__((noinline)) int FaultInGarden(bool viaThrow)
{
    if (viaThrow)
        ThrowUncaught();
    else
        Kite::SEHCatcher::ProvokeCrash();
    return 1;
}

int main(int argc, char** argv)
{
    bool withHost = true, viaThrow = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-nohost")
            withHost = false;
        else if (arg == "-throw")
            viaThrow = true;
        else if (arg.compare(0, 6, "-host=") == 0)
            gHost.submitHost = arg.substr(6);
        else if (arg.compare(0, 8, "-upload=") == 0)
            gHost.uploadFile = arg.substr(8);
        else if (arg.compare(0, 7, "-field=") == 0) {
            size_t equals = arg.find('=', 7);
            gHost.fields[arg.substr(7, equals - 7)] = arg.substr(equals + 1);
        }
    }
    if (withHost)
        Kite::SEHCatcher::SetHost(&gHost);
    std::fflush(stdout);
    int result = FaultInGarden(viaThrow);
    std::printf("survived %d\n", result);
    return result;
}
