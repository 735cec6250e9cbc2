/*
 * Reduces a field to one 32-bit number by feeding its values, one after another, into a running
 * hash. FieldDigest adds the plain counters first, then passes each record to AddRecordToDigest,
 * which lets VisitRecordFields name the fields and adds those flagged for the digest. All of it
 * ends in DigestHash::Add, so the result depends on both the values and their order.
 */
#include "game/play/FieldDigest.h"

#include "game/play/GameField.h"
#include "game/play/RecordFields.h"

namespace Garden {

// Bytes are taken by shifting, lowest first, so the machine's byte order does not matter. A
// negative number wraps to its 64-bit pattern: -1 adds eight bytes of 255.
void DigestHash::Add(int64_t number)
{
    uint64_t bits = static_cast<uint64_t>(number);
    for (int i = 0; i < 8; ++i) {
        value = (value ^ static_cast<uint8_t>(bits)) * 16777619u;
        bits >>= 8;
    }
}

void DigestHash::AddBytes(const uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        value = (value ^ bytes[i]) * 16777619u;
}

template <class Record>
void AddRecordToDigest(DigestHash& hash, const Record& record)
{
    // The visit runs on a copy, so the caller's record cannot be changed through the references
    // handed to the lambda.
    Record copy = record;
    VisitRecordFields(copy, [&hash](const char*, auto& value, FieldUse use) {
        if (use & FIELD_DIGEST)
            hash.Add(value);
    });
}

// The template's body is in this .cpp, so other files can link only against the types listed here;
// a new record type needs its own line.
template void AddRecordToDigest(DigestHash&, const Fruit&);
template void AddRecordToDigest(DigestHash&, const Crow&);
template void AddRecordToDigest(DigestHash&, const Hedgehog&);
template void AddRecordToDigest(DigestHash&, const Caterpillar&);
template void AddRecordToDigest(DigestHash&, const BonusItem&);
template void AddRecordToDigest(DigestHash&, const FruitBox&);
template void AddRecordToDigest(DigestHash&, const BonusSlot&);

uint32_t FieldDigest(const GameField& field)
{
    DigestHash h;
    h.Add(field.GetMoney());
    h.Add(field.GetElapsed());
    h.Add(field.GetCurrentTick());
    h.Add(field.GetSecondsLeft());
    h.Add(field.GetWave());
    h.Add(field.GetRequest());
    h.Add(field.IsSlingLoaded());
    h.Add(field.GetShotsSinceReload());
    for (int i = 0; i < STAT_COUNT; ++i)
        h.Add(field.GetStat(i));
    for (int kind = 1; kind <= 4; ++kind)
        h.Add(field.GetFruitsOfKind(kind));
    for (const BonusSlot* slot : {&field.GetDoubleShot(), &field.GetFreeze(), &field.GetFlash(), &field.GetSpray()})
        AddRecordToDigest(h, *slot);
    for (const Fruit& f : field.GetFruits())
        AddRecordToDigest(h, f);
    for (const Crow& c : field.GetCrows())
        AddRecordToDigest(h, c);
    for (const Hedgehog& g : field.GetHedgehogs())
        AddRecordToDigest(h, g);
    for (const Caterpillar& c : field.GetCaterpillars())
        AddRecordToDigest(h, c);
    for (const BonusItem& b : field.GetBonusItems())
        AddRecordToDigest(h, b);
    // Stones enter by number only; their positions do not affect the sum.
    h.Add(static_cast<int64_t>(field.GetStones().size()));
    for (const FruitBox& box : field.GetFruitBoxes())
        AddRecordToDigest(h, box);
    return h.value;
}

}  // namespace Garden
