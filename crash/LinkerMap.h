#pragma once
// The symbols of a GNU ld map file (the one "-Wl,-Map=<file>" writes) and the
// rewriting of the crash report's code addresses into symbol names.
//
// The map lists the output sections in image order, each with its address and
// size at the start of a line, and under them the global symbols as lines of
// an address and a name. Sections of non-zero size are numbered from 1 as the
// image numbers them, so a symbol's place is (section number, offset in the
// section), the same form as the report's logical addresses. Functions that
// are not global (static, or in an anonymous namespace) have no symbol line:
// an address in an input section before its first symbol is named after the
// section's object file ("game.o+0x1c"). Platform-free.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Kite {

class LinkerMap
{
public:
    struct Section
    {
        std::string name;
        uint64_t address = 0;
        uint64_t size = 0;
    };

    // Reads the map's text; false when it names no section of non-zero size.
    bool Parse(const std::string& text);

    // The symbol at or before (section, offset) in that section, with the
    // distance from its start; false when the section has none there.
    bool FindSymbol(int section, uint32_t offset, std::string& name, uint32_t& distance) const;

    // Replaces every "SSSS:OOOOOOOO" of the text (4 and 8 hexadecimal digits
    // around a colon) that falls in a known symbol by the symbol's name, with
    // "+0x<distance>" when the address is past its start. Other text, and
    // addresses without a symbol in their section, stay as they are. With a
    // module file name, only addresses of that module are rewritten: those
    // followed on their line by its name, or, when nothing follows them, under
    // a "Module: <name>" line (the map says nothing of other modules).
    void RewriteAddresses(std::string& text, const std::string& module = std::string()) const;

    const std::vector<Section>& GetSections() const { return mSections; }
    // The global symbols found (object file names not counted).
    size_t GetSymbolCount() const { return mSymbolCount; }

private:
    std::vector<Section> mSections;                         // numbered from 1 (index + 1)
    std::vector<std::map<uint32_t, std::string>> mSymbols;  // per section: offset -> name
    size_t mSymbolCount = 0;
};

// A readable form of a C++ symbol name ("_ZN4Kite3FooEv" -> "Kite::Foo()");
// other names come back unchanged.
std::string DemangleSymbol(const std::string& name);

}  // namespace Kite
