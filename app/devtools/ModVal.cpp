// The tweak-value registry, the literal readers and the reparse.
#include "app/devtools/ModVal.h"

#include <cstdio>
#include <map>
#include <memory>

#include <windows.h>

#include "core/Common.h"

namespace Kite {

namespace {

// Lets numbers written in source files as M(...) or M1(...) to M9(...) be changed while the
// program runs. ModValGet looks up a value by file, slot and line and falls back to the compiled
// literal when none is stored. The first lookup also registers the file, and ReparseModValues
// reads only registered files again, storing through ModValSetValue what it finds. All of it
// shares the single Registry() object without a lock.
struct ModValRegistry
{
    // By file name (plain byte order); owns the records.
    std::map<std::string, std::unique_ptr<ModValRecord>> mFiles;
    // Every header seen, to its file's record: headers stay untouched.
    std::map<const char*, ModValRecord*> mHeaders;
    uint32_t mLastSeen = 0;  // newest file time seen (seconds since 1970)
};

ModValRegistry& Registry()
{
    // Built on first use, so lookups made during static initialisation of other files already find
    // it.
    static ModValRegistry sRegistry;
    return sRegistry;
}

// Digits and underscores do not count as letters, so "_M(" is taken as the macro while "RGBM(" is
// not.
bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// One line of any length, without its end; false at the end of the file.
bool ReadLine(FILE* file, std::string& line)
{
    line.clear();
    int c;
    bool any = false;
    while ((c = std::fgetc(file)) != EOF) {
        any = true;
        if (c == '\n')
            return true;
        if (c != '\r')
            line += static_cast<char>(c);
    }
    // True for a last line that lacks its newline, so that it is not lost.
    return any;
}

const ModValEntry* Find(const char* header, int slot, int line)
{
    if (slot < 0 || slot > 9 || line < 0)
        return nullptr;
    // Registers the file even when no value exists yet; this is how a reparse comes to know of it.
    ModValRecord* record = ModValRegister(header);
    const std::vector<ModValEntry>& lines = record->mLines[slot];
    if (static_cast<size_t>(line) >= lines.size() || !lines[line].mSet)
        return nullptr;
    return &lines[line];
}

}  // namespace

// Looks up by pointer first, as the quick path, then by text, so equal names at different
// addresses share one record. The pointer is kept as a key and in the record, so the text must
// stay in place and unchanged, as a string literal does.
ModValRecord* ModValRegister(const char* header)
{
    ModValRegistry& r = Registry();
    auto seen = r.mHeaders.find(header);
    if (seen != r.mHeaders.end())
        return seen->second;
    std::unique_ptr<ModValRecord>& record = r.mFiles[header];
    if (!record) {
        record.reset(new ModValRecord());
        record->mHeader = header;
    }
    // The record is held through a unique_ptr, so this pointer stays good as the map grows.
    r.mHeaders[header] = record.get();
    return record.get();
}

void ModValSetValue(int slot, const char* header, int line, int intValue, double doubleValue)
{
    if (slot < 0 || slot > 9 || line < 0)
        return;
    std::vector<ModValEntry>& lines = ModValRegister(header)->mLines[slot];
    if (lines.size() < static_cast<size_t>(line) + 1)
        lines.resize(line + 1);
    ModValEntry& e = lines[line];
    e.mSet = true;
    e.mInt = intValue;
    e.mDouble = doubleValue;
}

bool ModValParseInt(const char* text, int& value)
{
    value = 0;
    int i = 0;
    bool negative = false;
    if (text[0] == '-') {
        negative = true;
        i = 1;
    }
    unsigned result = 0;
    unsigned base = 10;
    for (;; i++) {
        const char c = text[i];
        // The base changes only at an x in second place after a zero: "0x1F)" goes 0, base 16, 1,
        // then 1 * 16 + 15 = 31.
        if (c >= '0' && c <= '9')
            result = result * base + (c - '0');
        else if ((c == 'x' || c == 'X') && i == 1 && result == 0)
            base = 16;
        else if (base == 16 && c >= 'A' && c <= 'F')
            result = result * 16 + (c - 'A' + 10);
        else if (base == 16 && c >= 'a' && c <= 'f')
            result = result * 16 + (c - 'a' + 10);
        else
            break;
    }
    // The literal must run right up to the bracket. "1.5)" stops at the point and is left to
    // ModValParseDouble; an expression such as "a+1)" is refused by both.
    if (text[i] != ')')
        return false;
    // Negating as unsigned wraps instead of overflowing.
    value = static_cast<int>(negative ? 0u - result : result);
    return true;
}

bool ModValParseDouble(const char* text, double& value)
{
    value = 0;
    int i = 0;
    bool negative = false;
    if (text[0] == '-') {
        negative = true;
        i = 1;
    }
    double result = 0;
    // Reads digits, an optional fraction and an optional f, with no exponent: "-2.5f)" gives 2,
    // then 2 + 5 * 0.1, then -2.5.
    for (; text[i] >= '0' && text[i] <= '9'; i++)
        result = result * 10 + (text[i] - '0');
    if (text[i] == '.') {
        double scale = 0.1;
        for (i++; text[i] >= '0' && text[i] <= '9'; i++) {
            result += (text[i] - '0') * scale;
            scale *= 0.1;
        }
    }
    if (text[i] == 'f')
        i++;
    if (text[i] != ')')
        return false;
    value = negative ? -result : result;
    return true;
}

bool ReparseModValues(ModValBoxFunc box)
{
    ModValRegistry& r = Registry();
    // The first reparse measures against the program's own file date, so a source saved after the
    // build counts as changed. A path that fills the buffer may be cut short and is not used.
    if (r.mLastSeen == 0) {
        char path[256];
        DWORD n = GetModuleFileNameA(nullptr, path, sizeof(path));
        if (n > 0 && n < sizeof(path))
            r.mLastSeen = GetFileDate(path);
    }
    bool changed = false;
    std::string names;
    for (auto& entry : r.mFiles) {
        const std::string& fileName = entry.first;
        ModValRecord& record = *entry.second;
        // Emptied first so that a macro removed from the source falls back to its literal. This
        // ends the life of entry pointers obtained from Find.
        for (std::vector<ModValEntry>& lines : record.mLines)
            lines.clear();
        record.mReparsed = true;
        const uint32_t date = GetFileDate(fileName);
        if (date > r.mLastSeen) {
            changed = true;
            r.mLastSeen = date;
        }
        if (!names.empty())
            names += "\r\n  ";
        names += fileName;

        FILE* file = std::fopen(fileName.c_str(), "r");
        if (!file) {
            box(("ERROR: Unable to open " + fileName + " for reparsing.").c_str(), "MODVAL ERROR!", 0x10);
            return false;
        }
        std::string line;
        // Counts from 1, as the compiler numbers source lines. Comments and strings are not told
        // apart from code, so an M(5) inside a comment is stored too.
        for (int number = 1; ReadLine(file, line); number++) {
            bool used[10] = {};
            for (size_t i = 0; i < line.size(); i++) {
                if (line[i] != '(')
                    continue;
                int slot;
                if (i >= 2 && line[i - 1] == 'M' && !IsLetter(line[i - 2]))
                    slot = 0;
                else if (i >= 3 && line[i - 1] >= '1' && line[i - 1] <= '9' && line[i - 2] == 'M' &&
                         !IsLetter(line[i - 3]))
                    slot = line[i - 1] - '0';
                else
                    continue;
                int intValue = 0;
                double doubleValue = 0;
                const char* literal = line.c_str() + i + 1;
                // Whichever reader succeeds, the other value stays 0: "7" gives 7 and 0.0, "0.5"
                // gives 0 and 0.5. ModValGet relies on this to choose between them.
                if (!ModValParseInt(literal, intValue) && !ModValParseDouble(literal, doubleValue))
                    continue;
                if (used[slot]) {
                    std::string text = StrFormat(
                        "ERROR in %s on line %d: If you want to use more than one M() value per line, you must use "
                        "the numbered macros (ie: M1(), M2(), M3(), etc), using each one a maximum of once per "
                        "line.  Alternatively, you may split up your statement into multiple lines.",
                        fileName.c_str(), number);
                    box(text.c_str(), "MODVAL ERROR", 0x10);
                    std::fclose(file);
                    // Stops the whole run: values stored so far remain, and files not yet reached
                    // keep their earlier ones.
                    return false;
                }
                // The header is already registered, so this adds nothing to the map being walked.
                ModValSetValue(slot, record.mHeader, number, intValue, doubleValue);
                used[slot] = true;
            }
        }
        std::fclose(file);
    }
    if (changed)
        return true;
    // Only the file dates lead here; the values have been read and stored all the same.
    box(("WARNING: No file changes detected.  Files parsed: \r\n  " + (names.empty() ? std::string("none") : names))
            .c_str(),
        "MODVAL WARNING!", 0x30);
    return false;
}

int ModValGet(const char* header, int slot, int line, int literal)
{
    const ModValEntry* e = Find(header, slot, line);
    if (!e)
        return literal;
    // A zero integer means the literal was a fraction or a plain 0, and the double is right for
    // both: M(2.7) gives 2 here and M(0) gives 0.
    return e->mInt != 0 ? e->mInt : static_cast<int>(e->mDouble);
}

double ModValGet(const char* header, int slot, int line, double literal)
{
    const ModValEntry* e = Find(header, slot, line);
    if (!e)
        return literal;
    return e->mInt != 0 ? e->mInt : e->mDouble;
}

float ModValGet(const char* header, int slot, int line, float literal)
{
    return static_cast<float>(ModValGet(header, slot, line, static_cast<double>(literal)));
}

}  // namespace Kite
