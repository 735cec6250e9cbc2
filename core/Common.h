// Small string, number and path helpers shared by the whole program.
// Texts are single-byte strings; every function returns a new string and leaves
// its arguments unchanged.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

#if defined(__GNUC__) && defined(__MINGW_PRINTF_FORMAT)
#define KITE_PRINTF(fmt, args) __attribute__((format(__MINGW_PRINTF_FORMAT, fmt, args)))
#elif defined(__GNUC__)
#define KITE_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define KITE_PRINTF(fmt, args)
#endif

namespace Kite {

// printf-style formatting into a new string. Texts up to 1,310,720 characters
// come back whole; longer ones are cut at that size.
std::string StrFormat(const char* format, ...) KITE_PRINTF(1, 2);
std::string vformat(const char* format, va_list args);

// Strict integer parse: optional leading '-', decimal digits, or "0x"/"0X"
// followed by hexadecimal digits (the 'x' only at index 1 of the text). No
// blanks, no '+'. On failure the result is false and value is 0. Overflow
// wraps (32-bit two's complement).
bool StringToInt(const std::string& text, int& value);

// Strict decimal parse: optional leading '-', digits, optional '.' and digits.
// No exponent, no '+'. "5.", "." and "-" are accepted. On failure the result
// is false and value is 0.0.
bool StringToDouble(const std::string& text, double& value);

std::string Upper(const std::string& text);
std::string Lower(const std::string& text);
// Without leading and trailing white space; an all-blank text gives "".
std::string Trim(const std::string& text);

// 1234567 -> "1,234,567"; 0 -> "0"; any negative number gives "".
std::string CommaSeparate(int value);

// Index of the first case-insensitive occurrence of pattern in text, or -1.
// An empty pattern matches at 0 in a non-empty text; an empty text gives -1.
int StrFindNoCase(const char* text, const char* pattern);

// Joins a relative path onto a base folder, folding "." and ".." components.
// A relative path with a drive ("c:...") is returned unchanged; a base with a
// drive keeps it in front. The separator of the result is a backslash when
// either argument holds one, else a slash.
std::string ResolvePath(const std::string& relativePath, const std::string& baseDir);

// The folder part of a path (up to its last '\' or '/'), with that separator
// when keepSeparator is set. A path without a separator gives "".
std::string GetFileDir(const std::string& path, bool keepSeparator = false);

// Drops one trailing '\' or '/'.
std::string RemoveTrailingSlash(const std::string& path);
// Appends '\' (backslash set) or '/' unless the path is empty or already ends
// in a separator.
std::string AddTrailingSlash(const std::string& path, bool backslash = false);

// Creates the folder and each missing parent before a backslash. Failures
// (for example a folder that already exists) are ignored.
void MkDir(const std::string& path);

// Deletes a folder with everything in it. True only when every deletion
// succeeded; a failure does not stop the walk.
bool Deltree(const std::string& path);

// The file's last-write time in seconds since 1970-01-01 UTC, 0 when no file
// matches.
uint32_t GetFileDate(const std::string& fileName);

}  // namespace Kite
