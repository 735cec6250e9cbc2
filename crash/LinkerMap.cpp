#include "crash/LinkerMap.h"

#include <cstdlib>
#include <cxxabi.h>

#include "core/Common.h"

namespace Kite {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A "0x..." number at pos; moves pos past it.
bool ReadHexNumber(const std::string& line, size_t& pos, uint64_t& value)
{
    if (line.compare(pos, 2, "0x") != 0)
        return false;
    size_t p = pos + 2, start = p;
    value = 0;
    while (p < line.size() && IsHex(line[p])) {
        char c = line[p];
        value = value * 16 + static_cast<uint64_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        ++p;
    }
    if (p == start)
        return false;
    pos = p;
    return true;
}

void SkipBlanks(const std::string& line, size_t& pos)
{
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
}

bool ParseHexField(const std::string& text, size_t start, size_t count, uint32_t& value)
{
    if (start + count > text.size())
        return false;
    value = 0;
    for (size_t i = start; i < start + count; ++i) {
        char c = text[i];
        if (!IsHex(c))
            return false;
        value = value * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return true;
}

// The address, size and object file of an input section from pos on; one of
// non-zero size is added to inputs under its object's file name.
void InputSectionAt(const std::string& line, size_t pos, std::vector<std::pair<uint64_t, std::string>>& inputs)
{
    uint64_t address = 0, size = 0;
    if (!ReadHexNumber(line, pos, address))
        return;
    SkipBlanks(line, pos);
    if (!ReadHexNumber(line, pos, size) || size == 0)
        return;
    SkipBlanks(line, pos);
    std::string file = line.substr(pos);
    size_t slash = file.find_last_of("/\\", file.find('('));
    if (slash != std::string::npos)
        file = file.substr(slash + 1);
    if (!file.empty())
        inputs.push_back({address, file});
}

// The module an address at [start, end) of the text belongs to, in lower
// case: the rest of its line after a blank ("... 0001:00000534 game.exe"), or
// else the name of the last "Module: " line before it.
std::string LineModule(const std::string& text, size_t start, size_t end)
{
    size_t lineEnd = text.find_first_of("\r\n", end);
    if (lineEnd == std::string::npos)
        lineEnd = text.size();
    if (end < lineEnd && text[end] == ' ')
        return Lower(Trim(text.substr(end + 1, lineEnd - end - 1)));
    size_t at = text.rfind("Module: ", start);
    while (at != std::string::npos && at > 0 && text[at - 1] != '\n')
        at = at >= 1 ? text.rfind("Module: ", at - 1) : std::string::npos;
    if (at == std::string::npos)
        return std::string();
    size_t moduleEnd = text.find_first_of("\r\n", at);
    return Lower(Trim(text.substr(at + 8, (moduleEnd == std::string::npos ? text.size() : moduleEnd) - at - 8)));
}

}  // namespace

std::string DemangleSymbol(const std::string& name)
{
    if (name.compare(0, 2, "_Z") != 0)
        return name;
    int status = 0;
    char* readable = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
    std::string result = status == 0 && readable ? readable : name;
    std::free(readable);
    return result;
}

bool LinkerMap::Parse(const std::string& text)
{
    mSections.clear();
    mSymbols.clear();
    std::vector<std::pair<uint64_t, std::string>> symbols;
    std::vector<std::pair<uint64_t, std::string>> inputs;  // input section starts, named after their object file
    std::string pendingSection;                            // an output section whose address is on the next line
    bool pendingInput = false;                             // an input section whose address is on the next line
    bool inMemoryMap = false;
    size_t lineStart = 0;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        std::string line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty()) {
            pendingSection.clear();
            pendingInput = false;
            continue;
        }
        // Sections and symbols follow this heading; the memory configuration
        // before it looks like sections too.
        if (!inMemoryMap) {
            inMemoryMap = line.compare(0, 28, "Linker script and memory map") == 0;
            continue;
        }

        // An output section: its name at the line's start, then address and size.
        if (!IsBlank(line[0]) || !pendingSection.empty()) {
            pendingInput = false;
            std::string name;
            size_t pos = 0;
            if (!IsBlank(line[0])) {
                while (pos < line.size() && !IsBlank(line[pos]))
                    ++pos;
                name = line.substr(0, pos);
            } else {
                name = pendingSection;
            }
            pendingSection.clear();
            SkipBlanks(line, pos);
            uint64_t address = 0, size = 0;
            if (pos == line.size() && !IsBlank(line[0])) {
                pendingSection = name;
                continue;
            }
            if (ReadHexNumber(line, pos, address)) {
                SkipBlanks(line, pos);
                if (ReadHexNumber(line, pos, size) && size > 0 && name != "/DISCARD/")
                    mSections.push_back({name, address, size});
            }
            if (!IsBlank(line[0]))
                continue;
        }

        // An input section: one blank, its name, then address, size and the
        // object file (on the next line when the name is long).
        size_t pos = 0;
        if (line.size() > 1 && IsBlank(line[0]) && !IsBlank(line[1]) && line[1] != '*') {
            pos = 1;
            while (pos < line.size() && !IsBlank(line[pos]))
                ++pos;
            SkipBlanks(line, pos);
            if (pos == line.size()) {
                pendingInput = true;
                continue;
            }
            pendingInput = false;
            InputSectionAt(line, pos, inputs);
            continue;
        }
        if (pendingInput) {
            pendingInput = false;
            SkipBlanks(line, pos);
            InputSectionAt(line, pos, inputs);
            continue;
        }

        // A symbol: blanks, an address, blanks, then a name (no assignment).
        SkipBlanks(line, pos);
        uint64_t address = 0;
        if (pos < 8 || !ReadHexNumber(line, pos, address))
            continue;
        size_t afterAddress = pos;
        SkipBlanks(line, pos);
        if (pos == afterAddress || pos >= line.size() || line.compare(pos, 2, "0x") == 0)
            continue;
        std::string name = Trim(line.substr(pos));
        if (name.find(" = ") != std::string::npos || name.compare(0, 7, "PROVIDE") == 0 || name == ". = .")
            continue;
        symbols.push_back({address, name});
    }

    mSymbols.resize(mSections.size());
    mSymbolCount = 0;
    // Symbols first: an input section that starts at a symbol keeps the symbol's name.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& entry : pass == 0 ? symbols : inputs) {
            for (size_t i = 0; i < mSections.size(); ++i) {
                const Section& s = mSections[i];
                if (entry.first >= s.address && entry.first < s.address + s.size) {
                    auto inserted = mSymbols[i].emplace(static_cast<uint32_t>(entry.first - s.address),
                                                        pass == 0 ? DemangleSymbol(entry.second) : entry.second);
                    if (inserted.second && pass == 0)
                        ++mSymbolCount;
                    break;
                }
            }
        }
    }
    return !mSections.empty();
}

bool LinkerMap::FindSymbol(int section, uint32_t offset, std::string& name, uint32_t& distance) const
{
    if (section < 1 || static_cast<size_t>(section) > mSymbols.size())
        return false;
    const auto& symbols = mSymbols[static_cast<size_t>(section - 1)];
    auto it = symbols.upper_bound(offset);
    if (it == symbols.begin())
        return false;
    --it;
    name = it->second;
    distance = offset - it->first;
    return true;
}

void LinkerMap::RewriteAddresses(std::string& text, const std::string& module) const
{
    std::string lineModule;  // the module the current line's addresses belong to
    size_t i = 4;
    while (i < text.size()) {
        i = text.find(':', i);
        if (i == std::string::npos)
            return;
        uint32_t section = 0, offset = 0;
        std::string name;
        uint32_t distance = 0;
        if (i >= 4 && ParseHexField(text, i - 4, 4, section) && ParseHexField(text, i + 1, 8, offset) &&
            (module.empty() || LineModule(text, i - 4, i + 9) == Lower(module)) &&
            FindSymbol(static_cast<int>(section), offset, name, distance)) {
            if (distance > 0)
                name += StrFormat("+0x%X", distance);
            text.replace(i - 4, 13, name);
            i = i - 4 + name.size();
        } else {
            ++i;
        }
    }
}

}  // namespace Kite
