/*
 * Compares the text of a crash report with expected strings character by character, so digits,
 * padding, blanks and line ends all count. The first tests feed fixed numbers to the line
 * formatters. The stack walk runs without real memory: FakeStack supplies the frames through the
 * reader it returns, NameByPc does the module lookup, and LineCount measures a long result. The
 * last test writes a log to disk and reads it back raw.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "crash/CrashReportText.h"

namespace {

TEST(CrashReportText, ExceptionLines)
{
    // The address is padded to at least eight digits but not cut: 0x140001234 keeps its nine,
    // while 0x1234 becomes 00001234. The code is printed in lower case, the address and the thread
    // in upper case.
    EXPECT_EQ(Kite::ExceptionLine(0xC0000005, 0x140001234ull, 0x2A),
              "Exception: Access Violation (code 0xc0000005) at address 140001234 in thread 2A\r\n");
    EXPECT_EQ(Kite::ExceptionLine(0xC0000094, 0x1234, 0x10),
              "Exception: Integer Divide by Zero (code 0xc0000094) at address 00001234 in thread 10\r\n");
    // Code 0 is in the table; a code that is not gives the unknown form.
    EXPECT_EQ(Kite::ExceptionLine(0, 0x10, 1), "Exception: Wait 0 (code 0x0) at address 00000010 in thread 1\r\n");
    EXPECT_EQ(Kite::ExceptionLine(0xE0000001, 0xABCDEF, 0x7),
              "Unknown exception: (code 0xe0000001) at address 00ABCDEF in thread 7\r\n");
    EXPECT_STREQ(Kite::ExceptionName(0xC00000FD), "Stack Overflow");
    EXPECT_STREQ(Kite::ExceptionName(0xC000013A), "Ctrl+C Exit");
    EXPECT_EQ(Kite::ExceptionName(0xFFFFFFFF), nullptr);
}

TEST(CrashReportText, ModuleTitleAndFrames)
{
    EXPECT_EQ(Kite::ModuleLines("C:\\games\\Vellamor/bin\\Vellamor.exe", 1, 0x534),
              "Module: Vellamor.exe\r\nLogical Address: 0001:00000534\r\n\r\n");
    EXPECT_EQ(Kite::ErrorTitle(0x1A, 0xBEEF), "Exception at 001A:0000BEEF");
    EXPECT_EQ(Kite::SymbolFrameLine(0x22FE40, 0x140001534, "Kite::Crash", 0x1C),
              "000000000022FE40 0000000140001534 Kite::Crash+1C\r\n");
    EXPECT_EQ(Kite::ModuleFrameLine(0x22FE40, 0x7B001234, 2, 0x234, "ntdll.dll"),
              "000000000022FE40 000000007B001234 0002:00000234 ntdll.dll\r\n");
    const uint64_t params[4] = {1, 0x20, 0x300, 0xFFFFFFFFFFFFFFFFull};
    EXPECT_EQ(Kite::ParamsLines(params),
              "Params: 0000000000000001 0000000000000020 0000000000000300 FFFFFFFFFFFFFFFF\r\n\r\n");
}

TEST(CrashReportText, RegistersAndVersion)
{
    // The general registers all get different values, so two of them swapped in the output would
    // show.
    Kite::CrashRegisters r;
    r.rax = 1;
    r.rbx = 2;
    r.rcx = 3;
    r.rdx = 4;
    r.rsi = 5;
    r.rdi = 6;
    r.r8 = 8;
    r.r9 = 9;
    r.r10 = 10;
    r.r11 = 11;
    r.r12 = 12;
    r.r13 = 13;
    r.r14 = 14;
    r.r15 = 15;
    r.rip = 0x140001534;
    r.rsp = 0x22FE00;
    r.rbp = 0x22FE40;
    r.cs = 0x33;
    r.ss = 0x2B;
    r.ds = 0x2B;
    r.es = 0x2B;
    r.fs = 0x53;
    r.gs = 0x2B;
    r.flags = 0x10246;
    EXPECT_EQ(Kite::RegisterLines(r),
              "RAX:0000000000000001 RBX:0000000000000002 RCX:0000000000000003 RDX:0000000000000004\r\n"
              "RSI:0000000000000005 RDI:0000000000000006 R8:0000000000000008 R9:0000000000000009\r\n"
              "R10:000000000000000A R11:000000000000000B R12:000000000000000C R13:000000000000000D\r\n"
              "R14:000000000000000E R15:000000000000000F\r\n"
              "RIP:0000000140001534 RSP:000000000022FE00  RBP:000000000022FE40\r\n"
              "CS:0033 SS:002B DS:002B ES:002B FS:0053 GS:002B\r\n"
              "Flags:00010246\r\n\r\n");
    // An empty fourth argument still leaves the blanks on both sides of it, hence the two blanks
    // before Build.
    EXPECT_EQ(Kite::WindowsVersionLine(true, 10, 0, "", 19045), "Windows Ver: NT 10.0  Build 19045\r\n");
    EXPECT_EQ(Kite::WindowsVersionLine(false, 4, 10, "A", 2222), "Windows Ver: 9x 4.10 A Build 2222\r\n");
}

// A stack as a map of frame address -> (saved frame, return address); frames
// missing from it are unreadable.
struct FakeStack
{
    std::map<uint64_t, std::pair<uint64_t, uint64_t>> frames;
    Kite::FrameReader Reader() const
    {
        // The lambda holds this, so the FakeStack must outlive the readers taken from it. For a
        // missing frame it returns false and leaves both outputs alone.
        return [this](uint64_t frame, uint64_t& saved, uint64_t& ret) {
            auto it = frames.find(frame);
            if (it == frames.end())
                return false;
            saved = it->second.first;
            ret = it->second.second;
            return true;
        };
    }
};

void NameByPc(uint64_t pc, int& section, uint32_t& offset, std::string& module)
{
    // For 0x140001534 the offset is 0x534. A pc outside the range leaves the outputs as they came,
    // and the walk then prints section 0, offset 0 and an empty name.
    if (pc >= 0x140001000 && pc < 0x140010000) {
        section = 1;
        offset = static_cast<uint32_t>(pc - 0x140001000);
        module = "Vellamor.exe";
    }
}

int LineCount(const std::string& text)
{
    int n = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++n;
    return n;
}

TEST(CrashReportText, FramePointerWalk)
{
    FakeStack stack;
    // Each output line pairs a pc with its frame: the first pair is passed in, the second is read
    // from 0x1000, the third from 0x1040. The zeros at 0x1080 end the walk without a fourth line.
    stack.frames[0x1000] = {0x1040, 0x140002000};
    stack.frames[0x1040] = {0x1080, 0x140003000};
    stack.frames[0x1080] = {0, 0};
    std::string walk = Kite::FramePointerWalk(0x140001534, 0x1000, stack.Reader(), NameByPc);
    EXPECT_EQ(walk, "0000000140001534  0000000000001000  0001:00000534 Vellamor.exe\r\n"
                    "0000000140002000  0000000000001040  0001:00001000 Vellamor.exe\r\n"
                    "0000000140003000  0000000000001080  0001:00002000 Vellamor.exe\r\n");

    struct
    {
        const char* why;
        std::pair<uint64_t, uint64_t> first;
    } stops[] = {
        {"does not rise", {0x0FF0, 0x140002000}},
        {"same frame", {0x1000, 0x140002000}},
        {"not aligned", {0x1044, 0x140002000}},
        {"unreadable", {0x2000, 0x140002000}},
    };
    for (const auto& s : stops) {
        FakeStack bad;
        bad.frames[0x1000] = s.first;
        // These two frames are readable, so a walk that stops short of them does so by the rule
        // under test and not because a read failed. Of the saved frames in the table, 0x2000 alone
        // is missing from the map.
        bad.frames[0x0FF0] = {0x1000, 0x140002000};
        bad.frames[0x1044] = {0, 0};
        std::string text = Kite::FramePointerWalk(0x7B001234, 0x1000, bad.Reader(), NameByPc);
        EXPECT_EQ(text, "000000007B001234  0000000000001000  0000:00000000 \r\n") << s.why;
    }

    // A chain that goes on rising is cut at the frame limit.
    FakeStack endless;
    // The chain has 400 readable frames, each 16 bytes above the last, so the 50 lines below come
    // from the limit passed to the walk and not from the chain's end.
    for (uint64_t f = 0x1000; f < 0x1000 + 0x10 * 400; f += 0x10)
        endless.frames[f] = {f + 0x10, 0x140001000};
    EXPECT_EQ(LineCount(Kite::FramePointerWalk(0x140001000, 0x1000, endless.Reader(), NameByPc, 50)), 50);
}

// "crash.txt" keeps the report's bytes: no carriage return is doubled.
TEST(CrashReportText, CrashLogBytes)
{
    const char* path = "crash_log_test.txt";
    ASSERT_TRUE(Kite::WriteCrashLog(path, "line one\r\nline two\r\n"));
    // Binary mode matters: text mode on Windows changes line ends while reading, so the bytes
    // compared would not be those on disk.
    FILE* f = std::fopen(path, "rb");
    ASSERT_TRUE(f);
    char bytes[64];
    size_t n = std::fread(bytes, 1, sizeof(bytes), f);
    std::fclose(f);
    std::remove(path);
    // The log adds one line end after the text: 20 bytes go in, 22 come out.
    EXPECT_EQ(std::string(bytes, n), "line one\r\nline two\r\n\r\n");
    EXPECT_FALSE(Kite::WriteCrashLog("no_such_folder/crash.txt", "x"));
}

}  // namespace
