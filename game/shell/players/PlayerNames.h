// The names of the players as Windows names their files, and the bytes of the
// player list "data\profile.dat" that the profile manager keeps them in.
// Platform-free; any thread.
//
// "data\profile.dat", little-endian, no header:
//   0       int32    count of names
//   4 + 7i  char[7]  name i, zero-padded (a 7-character name has no zero)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Garden {

// The most names a list file may hold; more make it damaged past them.
constexpr int kMaxListNames = 64;

// Whether name can be a player's, as Windows names files: 1 to 7 of the
// characters the name entry takes (A-Z, a-z, 0-9, space, "!"), and not a
// device (the part before the first dot, with trailing spaces and dots
// removed, is none of CON, PRN, AUX, NUL, COM0-9, LPT0-9, CONIN$, CONOUT$ in
// any case). A name that is none names no file and is never opened.
bool IsPlayerName(const std::string& name);
// The name NEW takes for what the player typed: without its leading and
// trailing spaces, which no player can see on a line or a sign.
std::string PlayerNameOf(const std::string& typed);
// Whether two names are one player's file: equal when the letters a-z are
// taken without their case; any other character must match exactly. Every
// comparison of two player names goes through it.
bool SameNameIgnoringCase(const std::string& a, const std::string& b);
// The text with a-z made A-Z: Windows tells file names apart so, and two
// spellings of one name are one file.
std::string FoldCase(const std::string& text);

// The bytes of "profile.dat" for a list of names.
std::vector<std::uint8_t> EncodeList(const std::vector<std::string>& names);
// What a list file's bytes hold: its non-empty names in order, and whether
// it is damaged (cut short, a negative count, or naming over kMaxListNames;
// the names before the damage are kept). Bytes after the names are not
// looked at.
struct ListFile
{
    std::vector<std::string> names;
    bool damaged = false;
};
ListFile DecodeList(const std::vector<std::uint8_t>& bytes);
// The size a list file is read up to: the last name it may hold.
constexpr std::size_t kMaxListBytes = 4 + 7 * std::size_t(kMaxListNames);

}  // namespace Garden
