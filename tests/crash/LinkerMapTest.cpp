#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <windows.h>

#include "crash/CrashReportText.h"
#include "crash/LinkerMap.h"

namespace {

// The shape of a GNU ld map: memory configuration first (not sections), then
// output sections with their input sections and global symbols; a long
// section name puts its address on the next line; empty sections are not
// in the image and take no number. Input sections name the object files.
const char* const kMap =
    "Archive member included to satisfy reference by file (symbol)\n"
    "\n"
    "Memory Configuration\n"
    "\n"
    "Name             Origin             Length             Attributes\n"
    "*default*        0x0000000000000000 0xffffffffffffffff\n"
    "\n"
    "Linker script and memory map\n"
    "\n"
    "                0x0000000140000000                __image_base__ = 0x140000000\n"
    "\n"
    ".text           0x0000000140001000     0x2000\n"
    " *(.text)\n"
    " .text          0x0000000140001000      0x510 crt2.o\n"
    "                0x00000001400014b0                WinMainCRTStartup\n"
    " .text          0x0000000140001530       0x40 game.o\n"
    "                0x0000000140001530                Kite::Face::Bar(int, char const*)\n"
    "                0x0000000140001550                _ZN4Kite6Garden4GrowEv\n"
    " .text          0x0000000140001600       0x40 /usr/lib/libmingw32.a(lib64_libmingw32_a-gccmain.o)\n"
    " .text$_ZN4Kite4Tree4RipeEv\n"
    "                0x0000000140002000       0x20 tree.o\n"
    "                0x0000000140002000                _ZN4Kite4Tree4RipeEv\n"
    "                0x0000000140002100                PROVIDE (__end_text, .)\n"
    "\n"
    ".eh_frame\n"
    " *(.eh_frame*)\n"
    "\n"
    ".data           0x0000000140004000      0x200\n"
    "                0x0000000140004010                gCounter\n"
    "\n"
    ".endjunk        0x0000000140010000        0x0\n"
    "\n"
    ".a_long_section_name\n"
    "                0x0000000140005000      0x100\n"
    "                0x0000000140005020                gLate\r\n";

TEST(LinkerMap, SectionsAndSymbols)
{
    Kite::LinkerMap map;
    ASSERT_TRUE(map.Parse(kMap));
    ASSERT_EQ(map.GetSections().size(), 3u);
    EXPECT_EQ(map.GetSections()[0].name, ".text");
    EXPECT_EQ(map.GetSections()[1].name, ".data");
    EXPECT_EQ(map.GetSections()[2].name, ".a_long_section_name");
    EXPECT_EQ(map.GetSections()[2].address, 0x140005000u);
    EXPECT_EQ(map.GetSymbolCount(), 6u);
    EXPECT_FALSE(map.Parse("no map here\n"));
}

TEST(LinkerMap, RewritesAddresses)
{
    Kite::LinkerMap map;
    ASSERT_TRUE(map.Parse(kMap));
    struct
    {
        const char* text;
        const char* rewritten;
    } cases[] = {
        {"0001:000004B0", "WinMainCRTStartup"},
        {"0001:00000530", "Kite::Face::Bar(int, char const*)"},
        {"0001:00000534", "Kite::Face::Bar(int, char const*)+0x4"},
        {"0001:00000560", "Kite::Garden::Grow()+0x10"},
        {"0001:00001000", "Kite::Tree::Ripe()"},
        {"0002:00000018", "gCounter+0x8"},
        {"0003:00000020", "gLate"},
        {"0003:0000001F", "0003:0000001F"},  // before the section's first symbol
        // Before the first symbol of an input section: its object file names it.
        {"0001:00000100", "crt2.o+0x100"},
        {"0001:00000610", "libmingw32.a(lib64_libmingw32_a-gccmain.o)+0x10"},
        {"0001:00000580", "Kite::Garden::Grow()+0x30"},
        {"0004:00000000", "0004:00000000"},  // no such section
        {"0001:0000053", "0001:0000053"},    // too short
        {"Logical Address: 0001:00000534\r\n", "Logical Address: Kite::Face::Bar(int, char const*)+0x4\r\n"},
        {"000000000022FE40 0000000140001534 0001:00000534 Vellamor.exe\r\n",
         "000000000022FE40 0000000140001534 Kite::Face::Bar(int, char const*)+0x4 Vellamor.exe\r\n"},
        {"a 0001:00000530 b 0002:00000010", "a Kite::Face::Bar(int, char const*) b gCounter"},
        {"Time Loaded: 00:01:02\r\n", "Time Loaded: 00:01:02\r\n"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        map.RewriteAddresses(text);
        EXPECT_EQ(text, c.rewritten) << c.text;
    }

    // Only the program's own addresses: the map knows nothing of other modules.
    struct
    {
        const char* text;
        const char* rewritten;
    } modules[] = {
        {"Module: Game.exe\r\nLogical Address: 0001:00000530\r\n",
         "Module: Game.exe\r\nLogical Address: Kite::Face::Bar(int, char const*)\r\n"},
        {"Module: kernelbase.dll\r\nLogical Address: 0001:00000530\r\n",
         "Module: kernelbase.dll\r\nLogical Address: 0001:00000530\r\n"},
        {"F0 E0 0001:00000530 game.exe\r\nF0 E0 0001:00000530 ntdll.dll\r\n",
         "F0 E0 Kite::Face::Bar(int, char const*) game.exe\r\nF0 E0 0001:00000530 ntdll.dll\r\n"},
        {"E0  F0  0001:00000530 \r\n", "E0  F0  0001:00000530 \r\n"},
    };
    for (const auto& c : modules) {
        std::string text = c.text;
        map.RewriteAddresses(text, "game.exe");
        EXPECT_EQ(text, c.rewritten) << c.text;
    }

    // The register block is never touched.
    Kite::CrashRegisters r;
    r.rip = 0x0000000140001534;
    r.rax = 0x0001000000000530;
    std::string registers = Kite::RegisterLines(r);
    std::string rewritten = registers;
    map.RewriteAddresses(rewritten);
    EXPECT_EQ(rewritten, registers);
}

TEST(LinkerMap, Demangles)
{
    EXPECT_EQ(Kite::DemangleSymbol("_ZN4Kite12HTTPTransfer5ResetEv"), "Kite::HTTPTransfer::Reset()");
    EXPECT_EQ(Kite::DemangleSymbol("WinMainCRTStartup"), "WinMainCRTStartup");
    EXPECT_EQ(Kite::DemangleSymbol("_Zbroken"), "_Zbroken");
}

// The map the linker wrote for this very program: its sections are numbered
// as the loaded image numbers them, and a function's address turns into its name.
TEST(LinkerMap, OwnMapMatchesLoadedImage)
{
    FILE* f = std::fopen(CRASH_TESTS_MAP, "rb");
    ASSERT_TRUE(f) << CRASH_TESTS_MAP;
    std::string text;
    char bytes[65536];
    size_t n;
    while ((n = std::fread(bytes, 1, sizeof(bytes), f)) > 0)
        text.append(bytes, n);
    std::fclose(f);
    Kite::LinkerMap map;
    ASSERT_TRUE(map.Parse(text));

    auto base = reinterpret_cast<const uint8_t*>(GetModuleHandleA(nullptr));
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_SECTION_HEADER* sections = IMAGE_FIRST_SECTION(nt);
    ASSERT_EQ(map.GetSections().size(), nt->FileHeader.NumberOfSections);
    for (size_t i = 0; i < map.GetSections().size(); ++i)
        EXPECT_EQ(map.GetSections()[i].address - nt->OptionalHeader.ImageBase, sections[i].VirtualAddress)
            << map.GetSections()[i].name;

    uintptr_t code = reinterpret_cast<uintptr_t>(&Kite::ExceptionLine);
    uint32_t rva = static_cast<uint32_t>(code - reinterpret_cast<uintptr_t>(base));
    std::string name;
    uint32_t distance = 99;
    ASSERT_TRUE(map.FindSymbol(1, rva - sections[0].VirtualAddress, name, distance));
    // The name as the linker writes it, ABI tag of the returned string included.
    EXPECT_EQ(name, "Kite::ExceptionLine[abi:cxx11](unsigned int, unsigned long long, unsigned int)");
    EXPECT_EQ(distance, 0u);
}

}  // namespace
