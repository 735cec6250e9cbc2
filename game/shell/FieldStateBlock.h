// The shared memory block through which the game's probe tells a scripted
// player in another process what is on the screen. The game writes it after
// every update while the environment variable VELLAMOR_FIELD_STATE
// (ProbeSwitches::kFieldStateVariable, GameProbe.h) names the block; a player
// never sets it. A reader copies the text and keeps the copy only when the
// sequence number was even and the same before and after.
#pragma once

#include <atomic>
#include <cstdint>

namespace Garden {

struct FieldStateBlock
{
    static constexpr std::uint32_t kTextSize = 1 << 16;

    // Odd while the game is writing, even once the text is whole.
    std::atomic<std::uint32_t> sequence;
    std::uint32_t length;  // bytes of text
    // Lines "name values...": "update N", "screen NAME" (the current board's
    // class, as the probe's scene names it: "BoardIntro", "BoardMenu",
    // "BoardMap", "BoardTitres", "BoardLoading", "BoardStory", "BoardSurvive";
    // "none" before the first), "dialogs N", "loading 0|1" (1 while a screen
    // switch loads: the screen then changes without any input) and, while a
    // play board has the screen, "board PHASE ENDED WON STATISTICS HELP EXIT
    // LEVEL" and the field's snapshot (FieldSnapshot::Encode).
    char text[kTextSize];
};

static_assert(std::atomic<std::uint32_t>::is_always_lock_free, "the sequence is shared between processes");

}  // namespace Garden
