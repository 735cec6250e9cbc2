// What a player sees of a field at one tick: the clock, the money, the goals,
// the sling, and every fruit, crow, caterpillar, hedgehog and bonus item with
// the fields that tell where it is and what it will do. A scripted player
// decides from a snapshot; the game's test hook publishes snapshots of the
// field in play as text so that a player in another process can read them.
// Nothing here touches a window.
#pragma once

#include "game/play/Bonus.h"
#include "game/play/Creatures.h"
#include "game/play/Fruit.h"

#include <string>
#include <vector>

namespace Garden {

class GameField;

struct FieldSnapshot
{
    int tick = 0;  // the tick of the field's last update
    int secondsLeft = 0;
    int money = 0;
    int wave = 0;
    bool survive = false;
    bool frozen = false;
    bool slingLoaded = false;
    bool levelOver = false;
    int goal[5] = {};    // by fruit kind 1..4
    int picked[5] = {};  // picked by kind (Survive: still on the trees)

    // Whole records; the text form carries only their snapshot fields
    // (FIELD_SNAPSHOT in RecordFields.h), so after Decode the others keep
    // their defaults.
    std::vector<Fruit> fruits;
    std::vector<Crow> crows;
    std::vector<Caterpillar> caterpillars;
    std::vector<Hedgehog> hedgehogs;
    std::vector<BonusItem> bonuses;

    // The field as it stands now.
    static FieldSnapshot Take(const GameField& field);
    // The same into this snapshot, reusing its storage (for a player that
    // looks at every tick).
    void Fill(const GameField& field);

    // Text form: one "name values..." line per item, the scalars first; a
    // record's values in the order of its field list.
    std::string Encode() const;
    // Reads Encode's text; false (and the snapshot as far as it got) on a
    // line it does not know or a line with missing numbers.
    bool Decode(const std::string& text);
};

}  // namespace Garden
