// The leak report's text, read back from "mem_leaks.txt".
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include <windows.h>

#include "app/devtools/LeakReport.h"
#include "tests/support/TestFiles.h"

using namespace Kite;

namespace {

// The report as written, with its CR LF line ends checked and made LF.
std::string Report()
{
    std::string raw = TestSupport::ReadText("mem_leaks.txt");
    std::string text;
    for (size_t i = 0; i < raw.size(); i++) {
        if (raw[i] == '\n') {
            EXPECT_TRUE(i > 0 && raw[i - 1] == '\r') << "bare LF at " << i;
        }
        if (raw[i] != '\r')
            text += raw[i];
    }
    return text;
}

const std::string kRule(59, '-');

}  // namespace

TEST(LeakReport, EmptyRegistry)
{
    ClearTrackedAllocs();
    DeleteFileA("mem_leaks.txt");
    DumpUnfreed();
    std::string text = Report();
    // "Memory Leak Report for " + the 24 characters of asctime + its newline + the blank line.
    std::regex header("^Memory Leak Report for [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\n\n");
    EXPECT_TRUE(std::regex_search(text, header)) << text;
    EXPECT_EQ(text.substr(23 + 24 + 2), kRule + "\nTotal Unfreed: 0 bytes\n\n");
}

// Records in ascending address order, "byte" for 0 and 1, "bytes" from 2; a '%'
// in a file name is copied as it is; the total is the sum.
TEST(LeakReport, RecordsInAddressOrder)
{
    ClearTrackedAllocs();
    static char block[64];
    TrackAlloc(block + 30, 2, "b%d%s.cpp", 7);
    TrackAlloc(block + 10, 1, "file", 12);
    TrackAlloc(block + 20, 0, "zero.cpp", 3);
    TrackAlloc(block + 40, 100, "gone.cpp", 1);
    TrackAlloc(block + 50, 1000, "big.cpp", 99);
    UntrackAlloc(block + 40);
    UntrackAlloc(block + 41);  // never recorded
    DumpUnfreed();
    std::string text = Report();
    size_t body = text.find("\n\n");
    ASSERT_NE(body, std::string::npos);
    EXPECT_EQ(text.substr(body + 2), "file(12) : Leak 1 byte\n"
                                     "zero.cpp(3) : Leak 0 byte\n"
                                     "b%d%s.cpp(7) : Leak 2 bytes\n"
                                     "big.cpp(99) : Leak 1000 bytes\n" +
                                         kRule + "\nTotal Unfreed: 1003 bytes\n\n");
    ClearTrackedAllocs();
}
