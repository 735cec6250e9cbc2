// Tweak values: the literal readers, the reparse of registered files with its
// three boxes, and what the macros yield.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <windows.h>

#include "app/devtools/ModVal.h"

using namespace Kite;

namespace {

std::vector<std::string> gBoxes;  // "[title] text" of every box, flags after a '|'

int RecordBox(const char* text, const char* title, unsigned flags)
{
    gBoxes.push_back(std::string("[") + title + "] " + text + "|" + std::to_string(flags));
    return IDOK;
}

void WriteSource(const char* path, const std::string& text)
{
    FILE* f = std::fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

// Moves the file's time the given seconds into the future, so that the next
// reparse sees it changed.
void Touch(const char* path, int seconds)
{
    HANDLE h = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart += static_cast<ULONGLONG>(seconds) * 10000000ULL;
    now.dwLowDateTime = t.LowPart;
    now.dwHighDateTime = t.HighPart;
    SetFileTime(h, nullptr, nullptr, &now);
    CloseHandle(h);
}

const ModValEntry* Entry(const char* header, int slot, int line)
{
    ModValRecord* r = ModValRegister(header);
    if (static_cast<size_t>(line) >= r->mLines[slot].size() || !r->mLines[slot][line].mSet)
        return nullptr;
    return &r->mLines[slot][line];
}

}  // namespace

// Runs first: nothing is registered yet.
TEST(ModVal, NothingRegisteredWarnsWithNone)
{
    gBoxes.clear();
    EXPECT_FALSE(ReparseModValues(&RecordBox));
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0], "[MODVAL WARNING!] WARNING: No file changes detected.  Files parsed: \r\n  none|48");
}

TEST(ModVal, LiteralReaders)
{
    struct Case
    {
        const char* text;
        bool intOk;
        int intValue;
        bool doubleOk;
        double doubleValue;
    } cases[] = {
        {"5);", true, 5, true, 5},      {"-17)", true, -17, true, -17}, {"0x1F)", true, 31, false, 0},
        {"0Xff)", true, 255, false, 0}, {")", true, 0, true, 0},        {"-1.25f);", false, 0, true, -1.25},
        {".5)", false, 0, true, 0.5},   {"2.)", false, 0, true, 2},     {"abc)", false, 0, false, 0},
        {"5", false, 0, false, 0},      {"5 )", false, 0, false, 0},    {"1.5ff)", false, 0, false, 0},
        {"x1)", false, 0, false, 0},
    };
    for (const Case& c : cases) {
        int i = 99;
        double d = 99;
        EXPECT_EQ(ModValParseInt(c.text, i), c.intOk) << c.text;
        EXPECT_EQ(i, c.intValue) << c.text;
        EXPECT_EQ(ModValParseDouble(c.text, d), c.doubleOk) << c.text;
        EXPECT_DOUBLE_EQ(d, c.doubleValue) << c.text;
    }
}

// Which "M(" forms count, where they are stored, and what the macros yield
// before and after.
TEST(ModVal, ReparseStoresLiteralsByFileSlotAndLine)
{
    static const char kFile[] = "tweak_a.cpp";
    WriteSource(kFile, "int x = M(5);\n"               // 1: slot 0 = 5
                       "double y = M2(-1.25f);\n"      // 2: slot 2 = -1.25
                       "int a = aM(3) + _M(4);\n"      // 3: aM not a macro; _M slot 0 = 4
                       "M(7)\n"                        // 4: '(' at 1: not recognised
                       "M1(8) + 1M3(9);\n"             // 5: M1 '(' at 2: no; 1M3 slot 3 = 9
                       "z = M(abc) + M(1) + M1(2);\n"  // 6: abc stores nothing; slot 0 = 1, slot 1 = 2
                       "w = M();\n");                  // 7: slot 0 = 0
    gBoxes.clear();
    EXPECT_EQ(ModValGet(kFile, 0, 1, 42), 42);  // registers; nothing read yet
    Touch(kFile, 10);
    EXPECT_TRUE(ReparseModValues(&RecordBox));
    EXPECT_TRUE(gBoxes.empty());
    EXPECT_TRUE(ModValRegister(kFile)->mReparsed);

    struct Want
    {
        int slot, line;
        bool set;
        int i;
        double d;
    } wants[] = {
        {0, 1, true, 5, 0}, {2, 2, true, 0, -1.25}, {0, 3, true, 4, 0}, {0, 4, false, 0, 0}, {1, 5, false, 0, 0},
        {3, 5, true, 9, 0}, {0, 6, true, 1, 0},     {1, 6, true, 2, 0}, {0, 7, true, 0, 0},
    };
    for (const Want& w : wants) {
        const ModValEntry* e = Entry(kFile, w.slot, w.line);
        ASSERT_EQ(e != nullptr, w.set) << w.slot << " line " << w.line;
        if (e) {
            EXPECT_EQ(e->mInt, w.i) << w.line;
            EXPECT_DOUBLE_EQ(e->mDouble, w.d) << w.line;
        }
    }
    EXPECT_EQ(ModValGet(kFile, 0, 1, 42), 5);
    EXPECT_DOUBLE_EQ(ModValGet(kFile, 2, 2, 3.0), -1.25);
    EXPECT_FLOAT_EQ(ModValGet(kFile, 0, 1, 2.5f), 5.0f);
    EXPECT_EQ(ModValGet(kFile, 1, 5, 11), 11);  // nothing stored there

    // No change since: the warning lists the files parsed, and the values stay.
    EXPECT_FALSE(ReparseModValues(&RecordBox));
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0], "[MODVAL WARNING!] WARNING: No file changes detected.  Files parsed: \r\n  tweak_a.cpp|48");
    EXPECT_EQ(ModValGet(kFile, 0, 1, 42), 5);

    // An edit is read at the next reparse.
    WriteSource(kFile, "int x = M(6);\n");
    Touch(kFile, 20);
    EXPECT_TRUE(ReparseModValues(&RecordBox));
    EXPECT_EQ(ModValGet(kFile, 0, 1, 42), 6);
    EXPECT_DOUBLE_EQ(ModValGet(kFile, 2, 2, 3.0), 3.0);  // gone from the file
}

// Two unnumbered macros with values on one line stop the reparse with the
// line's error; a file that cannot be read stops it with its own box. Values
// read before the error stay.
TEST(ModVal, ErrorsStopTheReparse)
{
    static const char kGood[] = "tweak_a.cpp";  // first in name order
    static const char kTwice[] = "tweak_b.cpp";
    static const char kGone[] = "tweak_c.cpp";
    WriteSource(kGood, "int x = M(8);\n");
    WriteSource(kTwice, "ok = M(1);\nbad = M(1) + M(2);\n");
    ModValRegister(kTwice);
    Touch(kGood, 30);
    gBoxes.clear();
    EXPECT_FALSE(ReparseModValues(&RecordBox));
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0], "[MODVAL ERROR] ERROR in tweak_b.cpp on line 2: If you want to use more than one M() value "
                         "per line, you must use the numbered macros (ie: M1(), M2(), M3(), etc), using each one a "
                         "maximum of once per line.  Alternatively, you may split up your statement into multiple "
                         "lines.|16");
    EXPECT_EQ(ModValGet(kGood, 0, 1, 0), 8);
    EXPECT_EQ(ModValGet(kTwice, 0, 1, 0), 1);

    WriteSource(kTwice, "fine = M(3);\n");
    ModValRegister(kGone);
    DeleteFileA(kGone);
    gBoxes.clear();
    EXPECT_FALSE(ReparseModValues(&RecordBox));
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0], "[MODVAL ERROR!] ERROR: Unable to open tweak_c.cpp for reparsing.|16");
    EXPECT_EQ(ModValGet(kTwice, 0, 1, 0), 3);
}
