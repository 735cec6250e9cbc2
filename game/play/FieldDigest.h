// The replay digest's sum of a field: everything of the field in play that a
// replay of a recorded run must give again, folded into 32 bits. The game's
// probe writes it into its digest lines; a recorded run and its replay must
// give the same sums, so the order of what is summed is fixed (the records'
// fields come from RecordFields.h). Nothing here touches a window.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Garden {

class GameField;

// FNV-1a, 32 bits. Add folds a number in as its 8 little-endian bytes (a bool
// as 0 or 1), AddBytes folds bytes in as they are.
struct DigestHash
{
    uint32_t value = 2166136261u;

    void Add(int64_t number);
    void AddBytes(const uint8_t* bytes, size_t count);
};

// Folds every digest field (FIELD_DIGEST in RecordFields.h) of one record
// into the hash, in the list's order. Defined for Fruit, Crow, Hedgehog,
// Caterpillar, BonusItem, FruitBox and BonusSlot.
template <class Record>
void AddRecordToDigest(DigestHash& hash, const Record& record);

// The sum of the field as it stands: money, clocks, sling, statistics, the
// bonus slots and every fruit, crow, hedgehog, caterpillar, bonus item and
// fruit box, and the number of stones in the air.
uint32_t FieldDigest(const GameField& field);

}  // namespace Garden
