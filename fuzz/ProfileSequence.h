#pragma once
// The words of the profile manager's sequence fuzzer (targets/profile_sequences.cpp),
// shared with the seed maker: three bytes a step, what (Op, byte 0 modulo
// kOpCount), which name or file (byte 1) and a length or a choice (byte 2).
#include <cstdint>
#include <string>

namespace ProfileSequence {

enum Op {
    LOAD_LIST,     // the main menu comes up (and adds "Player" when nobody is listed)
    ADD,           // the user manager's NEW, the new player chosen at once
    CHOOSE,        // the user manager's OK on a line, then the list saved
    DELETE,        // the user manager's DELETE, then the first player's record
    WIN,           // a level won and saved
    SAVE_LIST,     // the list saved
    SAVE_UNSAVED,  // the exit
    REMOVE,        // a player taken off
    RESTART,       // the next start of the game
    // What other programs do, between the game's calls:
    HOLD,     // a file held without sharing, or let go
    FOLDER,   // a folder put where a file should be, or taken away
    ERASE,    // byte 2 modulo 4: 0 a file deleted; 1 a file and the list deleted; 2 the list written
              // again in the reverse order; 3 the list written again with its lines in the other case
    CUT,      // a file cut to byte 2 modulo 48 bytes
    GARBAGE,  // the list filled with byte 2 (odd: times 4096) bytes of garbage; a player's file with fewer
              // than 36
    APPEAR,   // a file for a player the game does not list, with more money than any before
    LIST,     // a list of the names byte 1 + i for each bit i of byte 2; with byte 2 zero and byte 1
              // odd, a list of 64: names byte 1 and byte 1 + 1 around 62 names without files
    OP_COUNT
};

// Names the player may type, a case variant, and names a damaged list may
// hold: one that can be no file name, a device, one too long, one that leads
// out of the folder, one with a control character; then devices by Windows'
// rule (a trailing space, an extension, a trailing dot), and names beyond
// ASCII next to their other case (é, É), which Windows takes for one file.
constexpr const char* kNames[] = {"Ann",   "ann",    "Bea",   "Cy",   "Dee",      "Eve",     "Fay",   "Gus",  "Hal",
                                  "Mira",  "Player", "ab?c",  "CON",  "Abcdefgh", "..\\Bea", "\x01q", "AUX ", "COM1 ",
                                  "nul.x", "CON.",   "lpt1 ", "\xE9", "\xC9",     "Z\xE9",   "Z\xC9"};
constexpr int kNameCount = int(sizeof(kNames) / sizeof(kNames[0]));

inline std::string Name(std::uint8_t a)
{
    return kNames[a % kNameCount];
}

// Byte 1 of an event: 0 the list, 1 + i the file of name i.
inline std::string File(std::uint8_t a)
{
    return a % (kNameCount + 1) == 0 ? std::string("profile.dat") : Name(std::uint8_t(a - 1)) + ".pf";
}

}  // namespace ProfileSequence
