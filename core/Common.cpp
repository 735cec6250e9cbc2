/*
 * Helpers for text and paths: printf-style formatting into a string, strict number parsing, case
 * and space handling, digit grouping, and joining or cutting paths. They keep no state between
 * calls and return new strings or write to an output argument. The formatting entry point hands
 * its arguments to vformat, which does the sizing. The path functions work on the text alone, take
 * both slash kinds as separators and never ask the disk whether a path exists.
 */
#include "core/Common.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace Kite {

namespace {
bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The longest text vformat builds when the C library cannot say how long the
// text will be.
const size_t kMaxFormatSize = 1310720;
}  // namespace

std::string StrFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    return text;
}

// Tries a buffer of 160 characters first and formats again in a larger one when the text does not
// fit.
std::string vformat(const char* format, va_list args)
{
    size_t size = 160;
    std::vector<char> buffer(size + 1);
    for (;;) {
        // vsnprintf uses up the list it is given, so each pass needs its own copy.
        va_list copy;
        va_copy(copy, args);
        int n = std::vsnprintf(buffer.data(), buffer.size(), format, copy);
        va_end(copy);
        // n leaves out the closing zero, for which the buffer has one extra byte; a text of
        // exactly 160 characters therefore fits at once.
        if (n >= 0 && static_cast<size_t>(n) <= size)
            return std::string(buffer.data(), static_cast<size_t>(n));
        // A known length of 500 makes the next pass fit exactly. A negative result gives no
        // length, so the size doubles from 160 until it reaches the limit.
        if (n >= 0)
            size = static_cast<size_t>(n);  // the C library told the length
        else if (size < kMaxFormatSize)
            size = size * 2;
        else
            return std::string(buffer.data(), size);  // cut at the largest size
        buffer.assign(size + 1, '\0');
    }
}

// Accepts decimal digits with an optional minus, or hexadecimal after "0x"; spaces and a plus sign
// fail. value is 0 after a failure, since the result is stored only at the end.
bool StringToInt(const std::string& text, int& value)
{
    value = 0;
    if (text.empty())
        return false;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-') {
        negative = true;
        i = 1;
    }
    // Unsigned arithmetic makes the wrap well defined: "4294967297" gives 1.
    uint32_t result = 0;  // wraps on overflow
    uint32_t base = 10;
    for (; i < text.size(); ++i) {
        char c = text[i];
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else if ((c == 'x' || c == 'X') && i == 1 && result == 0 && base == 10) {
            // In "0x1F" the x stands at index 1 with the result still 0; the base changes, and 1
            // and 15 then give 31. "1x5" fails because the result is already 1.
            base = 16;
            continue;
        } else
            return false;
        result = result * base + digit;
    }
    if (negative)
        result = 0u - result;
    value = static_cast<int>(result);
    return true;
}

// Takes digits with an optional minus and point, but no exponent. The point is '.' whatever the C
// locale says, and ".5" and "5." both pass.
bool StringToDouble(const std::string& text, double& value)
{
    value = 0.0;
    if (text.empty())
        return false;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-') {
        negative = true;
        i = 1;
    }
    double result = 0.0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        result = result * 10.0 + (text[i] - '0');
    if (i < text.size()) {
        if (text[i] != '.')
            return false;
        // The weight of the next decimal place: in "-12.5" the 5 adds 0.5 to 12, and the sign is
        // applied last.
        double f = 0.1;
        for (++i; i < text.size(); ++i) {
            char c = text[i];
            if (c < '0' || c > '9')
                return false;
            result += (c - '0') * f;
            f *= 0.1;
        }
    }
    value = negative ? -result : result;
    return true;
}

std::string Upper(const std::string& text)
{
    std::string out(text);
    // The cast matters: toupper is undefined for a negative char other than EOF.
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string Lower(const std::string& text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Trim(const std::string& text)
{
    size_t start = 0;
    size_t end = text.size();
    while (start < end && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    // Stops at start, so a text of spaces alone leaves an empty range and gives "".
    while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(start, end - start);
}

// A negative value gives an empty string. Digits come out lowest first, with a comma before every
// fourth: 1234567 builds "765,432,1", which is then reversed to "1,234,567".
std::string CommaSeparate(int value)
{
    if (value < 0)
        return std::string();
    if (value == 0)
        return "0";
    std::string reversed;
    int digits = 0;
    while (value > 0) {
        if (digits > 0 && digits % 3 == 0)
            reversed += ',';
        reversed += static_cast<char>('0' + value % 10);
        value /= 10;
        ++digits;
    }
    return std::string(reversed.rbegin(), reversed.rend());
}

// Returns the index of the first match or -1. An empty pattern matches at 0, but an empty text
// gives -1 even then.
int StrFindNoCase(const char* text, const char* pattern)
{
    if (text == nullptr || pattern == nullptr || text[0] == '\0')
        return -1;
    for (int start = 0; text[start] != '\0'; ++start) {
        int k = 0;
        while (pattern[k] != '\0' && text[start + k] != '\0' &&
               std::tolower(static_cast<unsigned char>(text[start + k])) ==
                   std::tolower(static_cast<unsigned char>(pattern[k])))
            ++k;
        if (pattern[k] == '\0')
            return start;
    }
    return -1;
}

// Joins a relative path to a base directory, resolving "." and ".." on the way. With base
// "data/maps", "../img/a.png" drops "maps/", adds "img/" and gives "data/img/a.png". A path with
// its own drive is returned unchanged.
std::string ResolvePath(const std::string& relativePath, const std::string& baseDir)
{
    if (relativePath.size() >= 2 && relativePath[1] == ':')
        return relativePath;

    // One backslash in either input makes every separator of the result a backslash.
    bool backslash = relativePath.find('\\') != std::string::npos || baseDir.find('\\') != std::string::npos;
    char sep = backslash ? '\\' : '/';

    std::string drive;
    std::string path = baseDir;
    // The drive is set aside so that ".." cannot remove it and a leading separator restarts at the
    // root of that drive: "\x\y" on "C:\game" gives "C:\x\y".
    if (path.size() >= 2 && path[1] == ':') {
        drive = path.substr(0, 2);
        path.erase(0, 2);
    }
    if (!path.empty() && !IsSeparator(path.back()))
        path += sep;

    std::string rest = relativePath;
    // Handles only components followed by a separator; what is left, usually the file name, is
    // appended as it stands.
    for (;;) {
        size_t pos = rest.find_first_of("\\/");
        if (pos == std::string::npos)
            break;
        std::string part = rest.substr(0, pos);
        rest.erase(0, pos + 1);

        if (part == "..") {
            // A relative base is used up, so further steps up are kept: "../../b" on "a" gives
            // "../b".
            if (path.empty()) {
                path += "..";
                path += sep;
                continue;
            }
            // path ends in a separator here; find its last component.
            size_t end = path.size() - 1;
            size_t start = 0;
            // For a path that is a lone separator end is 0, and end - 1 would wrap round.
            if (end > 0) {
                size_t prev = path.find_last_of("\\/", end - 1);
                if (prev != std::string::npos)
                    start = prev + 1;
            }
            std::string last = path.substr(start, end - start);
            if (last == "..") {
                path += "..";
                path += sep;
            } else if (!last.empty())
                path.erase(start);
            // An empty last component is the root: nothing lies above it.
        } else if (part.empty())
            path.assign(1, sep);
        else if (part != ".") {
            path += part;
            path += sep;
        }
    }

    std::string result = drive + path + rest;
    for (char& c : result)
        if (IsSeparator(c))
            c = sep;
    return result;
}

// "a/b.txt" gives "a", or "a/" with keepSeparator; a path without a separator gives "".
std::string GetFileDir(const std::string& path, bool keepSeparator)
{
    size_t pos = path.find_last_of("\\/");
    if (pos == std::string::npos)
        return std::string();
    return path.substr(0, keepSeparator ? pos + 1 : pos);
}

std::string RemoveTrailingSlash(const std::string& path)
{
    // Removes one separator at most, so "/" becomes "".
    if (!path.empty() && IsSeparator(path.back()))
        return path.substr(0, path.size() - 1);
    return path;
}

std::string AddTrailingSlash(const std::string& path, bool backslash)
{
    // An empty path stays empty: a separator alone would turn it into the root.
    if (path.empty() || IsSeparator(path.back()))
        return path;
    return path + (backslash ? '\\' : '/');
}

}  // namespace Kite
