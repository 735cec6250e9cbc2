/*
 * Pins the results of the core helpers for numbers, text, paths and files, mostly as tables of
 * inputs and expected outputs. The path tests mix both kinds of separator. The file tests create
 * and remove real files and folders relative to the working folder, so two runs there at once
 * would disturb each other.
 */
#include "core/Common.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

using namespace Kite;

TEST(StringToInt, StrictDecimalAndHexadecimal)
{
    struct Case
    {
        const char* text;
        bool ok;
        int value;
    };
    // In -x10 the minus takes index 0, so the x at index 1 is accepted and 10 is read as
    // hexadecimal, giving -16; in -0x10 the x sits at index 2 and the text is refused. 4294967297
    // is 2^32 + 1 and keeps only its low 32 bits, 1.
    const Case cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"-12", true, -12},
        {"0x1F", true, 31},
        {"0X1f", true, 31},
        {"0xABCDEF", true, 0xABCDEF},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"4294967297", true, 1},  // wraps, no overflow test
        {"0xFFFFFFFF", true, -1},
        {"-x10", true, -16},  // the 'x' is allowed at index 1 of the text
        {"-", true, 0},
        {"0x", true, 0},
        {"", false, 0},
        {"12a", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"+5", false, 0},
        {"x10", false, 0},
        {"-0x10", false, 0},
        {"5x3", false, 0},
        {"0x1G", false, 0},
        {"1f", false, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value no row expects, so a parser that left it alone on refusal would fail:
        // refused rows expect 0.
        int value = 12345;
        EXPECT_EQ(StringToInt(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(StringToDouble, StrictDecimals)
{
    struct Case
    {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"3.25", true, 3.25}, {"-0.5", true, -0.5}, {"5.", true, 5.0},   {".", true, 0.0},     {".5", true, 0.5},
        {"12", true, 12.0},   {"0.3", true, 0.3},   {"1e3", false, 0.0}, {"+1", false, 0.0},   {"1.2.3", false, 0.0},
        {"", false, 0.0},     {" 1", false, 0.0},   {"1,5", false, 0.0}, {"1.5x", false, 0.0},
    };
    for (const Case& c : cases) {
        double value = 99.0;
        EXPECT_EQ(StringToDouble(c.text, value), c.ok) << c.text;
        EXPECT_NEAR(value, c.value, 1e-12) << c.text;
    }
    double minusZero = 1.0;
    EXPECT_TRUE(StringToDouble("-", minusZero));
    // -0.0 compares equal to 0.0, so the sign left by the lone minus needs its own check.
    EXPECT_EQ(minusZero, 0.0);
    EXPECT_TRUE(std::signbit(minusZero));
}

TEST(StringHelpers, CaseTrimAndSearch)
{
    // Bytes from 0x80 up pass through unchanged.
    EXPECT_EQ(Upper("abc XyZ 09_\xE9"), "ABC XYZ 09_\xE9");
    EXPECT_EQ(Lower("ABC xYz 09_\xC9"), "abc xyz 09_\xC9");
    EXPECT_EQ(Trim(" \t\r\n a b \n"), "a b");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim("\xE9x\xE9"), "\xE9x\xE9");

    struct Case
    {
        const char* text;
        const char* pattern;
        int index;
    };
    // An empty pattern is found at 0, except in an empty text, where the answer is -1. In aaab the
    // match for AAB fails at 0 on its third letter and must start afresh at 1.
    const Case cases[] = {
        {"Hello", "LL", 2},           {"Hello", "hello", 0},   {"abc", "", 0},      {"", "", -1},
        {"abc", "abcd", -1},          {"aaab", "AAB", 1},      {"abcabc", "CA", 2}, {"abc", "d", -1},
        {"Radeon 9800", "radeon", 0}, {"ATI Rage", "ati ", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrFindNoCase(c.text, c.pattern), c.index) << c.text << " / " << c.pattern;
}

TEST(StringHelpers, CommaSeparate)
{
    struct Case
    {
        int value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {12345, "12,345"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {2147483647, "2,147,483,647"},
        {-1, ""},
        {-1000, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommaSeparate(c.value), c.text) << c.value;
}

TEST(StrFormat, FormatsTextsOfAnyLength)
{
    EXPECT_EQ(StrFormat("%s %d %05.2f %x %c", "a", -3, 3.14159, 255u, 'z'), "a -3 03.14 ff z");
    EXPECT_EQ(StrFormat("%s", ""), "");
    // The lengths sit one below, on and one above 160 and 320, where a result buffer growing in
    // such steps could lose its last character or terminator. The closing 'E' makes a lost last
    // character visible.
    for (size_t length :
         {size_t(159), size_t(160), size_t(161), size_t(319), size_t(320), size_t(321), size_t(10000)}) {
        std::string text(length, 'k');
        text[length - 1] = 'E';
        EXPECT_EQ(StrFormat("%s", text.c_str()), text) << length;
        EXPECT_EQ(StrFormat("<%s>%d", text.c_str(), 7), "<" + text + ">7") << length;
    }
}

TEST(ResolvePath, JoinsAndFoldsComponents)
{
    struct Case
    {
        const char* relative;
        const char* base;
        const char* result;
    };
    // A .. removes the component before it: ../x.png onto fonts/big/ gives fonts/x.png. With
    // nothing left to remove, it stays in a relative result but is dropped at a root. A drive or
    // leading slash in the relative path discards the base, and a backslash in either input makes
    // the joined separators backslashes.
    const Case cases[] = {
        {"b\\c.txt", "a", "a\\b\\c.txt"},
        {"../x.png", "fonts/big/", "fonts/x.png"},
        {"../../x", "a/b/", "x"},
        {"../x", "../", "../../x"},
        {"./x", "a/", "a/x"},
        {"/x", "a", "/x"},
        {"a/b", "c\\d", "c\\d\\a\\b"},
        {"c:/x", "d:/y", "c:/x"},
        {"x.png", "d:/fonts", "d:/fonts/x.png"},
        {"../x.png", "d:/fonts/big", "d:/fonts/x.png"},
        {"x", "", "x"},
        {"../x", "", "../x"},
        {"a//b", "base", "/b"},  // an empty component starts again at the root
        {"./../y/./z", "p/q/", "p/y/z"},
        {"../../x", "/a/", "/x"},  // nothing lies above the root
        {"images/fonts/f.txt", "", "images/fonts/f.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolvePath(c.relative, c.base), c.result) << c.relative << " onto " << c.base;
}

TEST(PathHelpers, FolderAndTrailingSeparators)
{
    EXPECT_EQ(GetFileDir("a/b\\c.txt"), "a/b");
    EXPECT_EQ(GetFileDir("a/b\\c.txt", true), "a/b\\");
    EXPECT_EQ(GetFileDir("a\\b/c.txt", true), "a\\b/");
    EXPECT_EQ(GetFileDir("c.txt"), "");
    EXPECT_EQ(GetFileDir("c.txt", true), "");
    EXPECT_EQ(GetFileDir("/c.txt"), "");
    EXPECT_EQ(GetFileDir("/c.txt", true), "/");

    EXPECT_EQ(RemoveTrailingSlash("a/b/"), "a/b");
    EXPECT_EQ(RemoveTrailingSlash("a\\b\\"), "a\\b");
    EXPECT_EQ(RemoveTrailingSlash("a/b"), "a/b");
    EXPECT_EQ(RemoveTrailingSlash(""), "");

    // An empty path stays empty, because a lone separator would make it the root. The flag picks
    // the separator only where one has to be added; an existing one of either kind is kept.
    EXPECT_EQ(AddTrailingSlash("", true), "");
    EXPECT_EQ(AddTrailingSlash("", false), "");
    EXPECT_EQ(AddTrailingSlash("a", true), "a\\");
    EXPECT_EQ(AddTrailingSlash("a", false), "a/");
    EXPECT_EQ(AddTrailingSlash("a/", true), "a/");
    EXPECT_EQ(AddTrailingSlash("a\\", false), "a\\");
}

namespace {
bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Returns void because ASSERT_NE leaves with a plain return; a failure here ends Touch but not the
// calling test.
void Touch(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fputs("x", f);
    std::fclose(f);
}
}  // namespace

TEST(FileHelpers, MkDirAndDeltree)
{
    const std::string root = "util_tree";
    Deltree(root);  // left over from an earlier run
    MkDir(root + "\\a\\b\\c");
    ASSERT_TRUE(Exists(root + "\\a\\b\\c"));
    MkDir(root + "\\a\\b\\c");  // already there: no harm
    Touch(root + "\\top.txt");
    Touch(root + "\\a\\mid.txt");
    Touch(root + "\\a\\b\\c\\deep.txt");
    MkDir(root + "\\empty");

    // Windows removes only empty folders, so the files at each depth have to go before their
    // folders, from the bottom up.
    EXPECT_TRUE(Deltree(root));
    EXPECT_FALSE(Exists(root));

    EXPECT_FALSE(Deltree(root));  // nothing to delete
    EXPECT_FALSE(Deltree("x"));   // too short a path

    // A trailing separator is accepted.
    MkDir(root);
    Touch(root + "/f.txt");
    EXPECT_TRUE(Deltree(root + "/"));
    EXPECT_FALSE(Exists(root));
}

TEST(FileHelpers, GetFileDateIsSecondsSince1970)
{
    const std::string name = "util_dated.txt";
    Touch(name);
    uint32_t now = static_cast<uint32_t>(std::time(nullptr));
    uint32_t date = GetFileDate(name);
    EXPECT_LE(date, now + 5);
    EXPECT_GE(date + 60, now);

    // 1,000,000,000 seconds after 1970 = 2001-09-09 01:46:40 UTC.
    HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // A FILETIME counts 100 ns steps from 1601: the first number is 1970 on that scale, and each
    // second adds 10,000,000 steps.
    uint64_t t = 116444736000000000ull + 1000000000ull * 10000000ull;
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(t & 0xFFFFFFFFu);
    ft.dwHighDateTime = static_cast<DWORD>(t >> 32);
    // Only the last-write time is set, so this is the time GetFileDate has to report.
    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &ft));
    // The handle was opened without sharing, so it must be closed before the file can be opened
    // again or deleted.
    CloseHandle(h);
    EXPECT_EQ(GetFileDate(name), 1000000000u);

    EXPECT_EQ(GetFileDate("util_no_such_file.txt"), 0u);
    DeleteFileA(name.c_str());
}
