#pragma once
// Tweak values: numeric constants of a running program changed without
// rebuilding it. A constant written as a tweak macro (M(value), or M1(value)
// to M9(value) when a line holds more than one; see app/devtools/Tweak.h)
// registers its source file at first use. ReparseModValues (developer key
// Alt+R) reads every registered file again and stores, per file, macro number
// and line, the literal it finds there now; the macro then yields that value.
//
// Main thread only: the registry has no lock.
#include <string>
#include <vector>

namespace Kite {

// One stored literal.
struct ModValEntry
{
    bool mSet = false;
    int mInt = 0;        // the integer form (the decimal form leaves it 0)
    double mDouble = 0;  // the decimal form (the integer form leaves it 0)
};

// A registered source file: its literals by macro number (0 for M, 1..9 for
// M1..M9) and 1-based line.
struct ModValRecord
{
    const char* mHeader = nullptr;  // the header that registered the file
    bool mReparsed = false;         // a reparse has read the file
    std::vector<ModValEntry> mLines[10];
};

// Shows a message box (text, title, MessageBox flags) and returns its answer.
typedef int (*ModValBoxFunc)(const char* text, const char* title, unsigned flags);

// Registers the header (a static text naming the source file, as __FILE__) and returns its
// file's record; a header or file seen before keeps its record.
ModValRecord* ModValRegister(const char* header);
// Stores a value for the header's file (registering it first when needed).
void ModValSetValue(int slot, const char* header, int line, int intValue, double doubleValue);
// The literal readers, given the text after '(': true when it ends with ')'
// (or "f)" for a decimal); false and 0 otherwise. "()" is 0.
bool ModValParseInt(const char* text, int& value);
bool ModValParseDouble(const char* text, double& value);
// Re-reads every registered file. True when at least one is newer than the
// newest seen so far (at first, the executable's own time). Reports an
// unreadable file, two unnumbered macros on one line, or no change at all
// through box and returns false.
bool ReparseModValues(ModValBoxFunc box);

// The value a macro yields: the stored literal of (file, slot, line) when a
// reparse found one, else the literal compiled in.
int ModValGet(const char* header, int slot, int line, int literal);
double ModValGet(const char* header, int slot, int line, double literal);
float ModValGet(const char* header, int slot, int line, float literal);

}  // namespace Kite
