#pragma once
// The words of the profile manager's sequence fuzzer (targets/profile_sequences.cpp),
// shared with the seed maker: three bytes a step, what (Op, byte 0 modulo
// kOpCount), which name or file (byte 1) and a length or a choice (byte 2).
#include <cstdint>
#include <string>

namespace ProfileSequence {

// The game's calls (LOAD_LIST to RESTART) are made by the copy of the game
// that byte 2's top bit names (kSecondCopy: another copy on the same folder,
// started by its first step).
enum Op {
    LOAD_LIST,     // the main menu comes up: the list loaded, the read box answered by byte 2 (Answer),
                   // and "Player" added when nobody is listed
    ADD,           // the user manager's NEW, the new player chosen at once; byte 2: the spaces typed
                   // around the name (Typed)
    CHOOSE,        // the user manager's OK on a line, then the list saved
    DELETE,        // the user manager's DELETE, then the first player's record
    WIN,           // a level won and saved
    SAVE_LIST,     // the list saved
    SAVE_UNSAVED,  // the exit
    REMOVE,        // a player taken off
    RESTART,       // the next start of the copy, its read box answered by byte 2 as LOAD_LIST's (the
                   // first copy's start when it is the first call)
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
    RESTORE,  // a backup put back over a player's file: byte 2 even, a record with more money than any
              // before; odd, one this file held before (byte 2 / 2 picks which)
    LOCK,     // a file held by a reader that shares reading only (reads work, replace and delete
              // fail), or let go
    OP_COUNT
};

// Byte 2's top bit of a game's call: the second copy makes it.
constexpr std::uint8_t kSecondCopy = 0x80;
inline int CopyOf(std::uint8_t b)
{
    return b >> 7;
}

// The player's answer to the read box after the n-th LoadList of a menu's
// coming up (n = 0, 1, 2; the box after the fourth is Cancelled): byte 2's
// bits 2n and 2n + 1.
enum class Answer {
    Cancel,          // go on with the player the box names
    Retry,           // read again, the files as they are
    RetryAfterClose  // read again once the programs holding the files named let go
};
inline Answer AnswerOf(std::uint8_t b, int n)
{
    const int bits = n < 3 ? (b >> (2 * n)) & 3 : 0;
    return bits == 0 ? Answer::Cancel : bits == 1 ? Answer::Retry : Answer::RetryAfterClose;
}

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

// What NEW's box holds: name a with byte 2's bits 0-1 spaces before it and
// bits 2-3 spaces after it; with bit 4 the spaces alone.
inline std::string Typed(std::uint8_t a, std::uint8_t b)
{
    return std::string(b & 3, ' ') + (b & 0x10 ? std::string() : Name(a)) + std::string((b >> 2) & 3, ' ');
}

// Byte 1 of an event: 0 the list, 1 + i the file of name i.
inline std::string File(std::uint8_t a)
{
    return a % (kNameCount + 1) == 0 ? std::string("profile.dat") : Name(std::uint8_t(a - 1)) + ".pf";
}

}  // namespace ProfileSequence
