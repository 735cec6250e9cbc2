// The probe's block read as the game writes it (game/shell/FieldStateBlock.h):
// each line by its name, the play board's line field by field, and nothing
// taken from a publication that is cut short or still being written.
#include "tests/support/GameStateBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace TestSupport;

namespace {

// Writes text into the block as the game's probe does (another view of it,
// opened by its name), with the sequence number given.
void Publish(const GameStateBlock& block, const std::string& text, std::uint32_t sequence = 2)
{
    const std::string name = block.Switch().substr(block.Switch().find('=') + 1);
    HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
    ASSERT_TRUE(mapping);
    auto* shared = static_cast<Garden::FieldStateBlock*>(
        MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Garden::FieldStateBlock)));
    ASSERT_TRUE(shared);
    std::memcpy(shared->text, text.data(), text.size());
    shared->length = static_cast<std::uint32_t>(text.size());
    shared->sequence.store(sequence);
    UnmapViewOfFile(shared);
    CloseHandle(mapping);
}

TEST(GameStateBlock, ReadsEachLineByItsNameAndTheBoardLineByItsFields)
{
    GameStateBlock block("read");
    ASSERT_TRUE(block.Made());
    GameState s;
    EXPECT_FALSE(block.Read(s)) << "nothing published yet";

    // A paused Story board with its help up, level 4, and two field lines.
    Publish(block, "update 1234\nscreen BoardStory\ndialogs 1\nboard 3 0 0 0 1 0 4\nfield a\nfield b\n");
    ASSERT_TRUE(block.Read(s));
    EXPECT_EQ(1234, s.update);
    EXPECT_EQ(Boards::kStoryLevel, s.screen);
    EXPECT_EQ(1, s.dialogs);
    EXPECT_FALSE(s.loading) << "no loading line";
    EXPECT_TRUE(s.onBoard);
    EXPECT_EQ(Garden::PHASE_PAUSED, s.phase);
    EXPECT_FALSE(s.ended);
    EXPECT_FALSE(s.won);
    EXPECT_FALSE(s.statistics);
    EXPECT_TRUE(s.help);
    EXPECT_FALSE(s.exitDialog);
    EXPECT_EQ(4, s.level);
    EXPECT_EQ("field a\nfield b\n", s.field);

    // A won level with its statistics up, the lines in another order.
    Publish(block, "dialogs 0\nboard 5 1 1 1 0 0 10\nscreen BoardSurvive\nupdate 7\n");
    ASSERT_TRUE(block.Read(s));
    EXPECT_EQ(7, s.update);
    EXPECT_EQ(Boards::kSurviveLevel, s.screen);
    EXPECT_EQ(Garden::PHASE_LEVEL_OVER, s.phase);
    EXPECT_TRUE(s.ended && s.won && s.statistics);
    EXPECT_EQ(10, s.level);

    // A menu loading the switch to the map: no board, and nothing of the
    // loading line goes into the field.
    Publish(block, "update 9\nscreen BoardMenu\ndialogs 0\nloading 1\n");
    ASSERT_TRUE(block.Read(s));
    EXPECT_FALSE(s.onBoard);
    EXPECT_TRUE(s.loading);
    EXPECT_EQ("", s.field);
    EXPECT_EQ(Garden::PHASE_PLAY, s.phase);

    // Publications that are not read; the last good one is kept.
    const struct
    {
        const char* what;
        const char* text;
        std::uint32_t sequence;
    } refused[] = {
        {"a board line cut short", "update 10\nscreen BoardStory\ndialogs 0\nboard 0 0 0\n", 4},
        {"no screen", "update 10\ndialogs 0\n", 4},
        {"no update count", "screen BoardMenu\ndialogs 0\n", 4},
        {"being written", "update 10\nscreen BoardMenu\ndialogs 0\n", 5},
        {"forgotten", "update 10\nscreen BoardMenu\ndialogs 0\n", 0},
    };
    for (const auto& r : refused) {
        Publish(block, r.text, r.sequence);
        GameState after = s;
        EXPECT_FALSE(block.Read(after)) << r.what;
        EXPECT_EQ(9, after.update) << r.what;
    }
}

}  // namespace
