// The one list of fields of each record the game's test outputs read: the
// replay digest (FieldDigest.h) and the field snapshot (FieldSnapshot.h).
// Every data member of a record is named here exactly once with the outputs
// it goes into, so a new member has to be placed deliberately: the play tests
// count a record's members and fail when the list misses one.
//
// The order is the digest's: a recorded replay digest sums the fields in this
// order, so moving or adding a digest field changes every recorded digest
// (the replay fixtures must then be recorded again). Snapshot fields may be
// added anywhere; the snapshot's writer and reader both follow this order.
#pragma once

#include "game/play/Bonus.h"
#include "game/play/Creatures.h"
#include "game/play/Fruit.h"
#include "game/play/GameField.h"

namespace Garden {

// Which outputs a record field goes into (bits).
enum FieldUse : unsigned {
    // Neither: animation and bookkeeping that a replay gives again through
    // the fields that are summed, or state the digest has always left out.
    FIELD_KEPT_OUT = 0,
    FIELD_DIGEST = 1,    // summed into the replay digest
    FIELD_SNAPSHOT = 2,  // written into the snapshot text a scripted player reads
    FIELD_BOTH = FIELD_DIGEST | FIELD_SNAPSHOT
};

// VisitRecordFields(record, v) calls v(name, member, use) for every data
// member of the record, in the digest's order; member is an int& or a bool&.
// Any thread; the visitor may change the member.

template <class V>
void VisitRecordFields(Fruit& f, V&& v)
{
    v("id", f.id, FIELD_BOTH);
    v("kind", f.kind, FIELD_BOTH);
    v("stage", f.stage, FIELD_BOTH);
    v("x", f.x, FIELD_BOTH);
    v("y", f.y, FIELD_BOTH);
    v("secondsLeft", f.secondsLeft, FIELD_BOTH);
    v("held", f.held, FIELD_SNAPSHOT);
    v("falling", f.falling, FIELD_BOTH);
    v("gold", f.gold, FIELD_BOTH);
    v("cell", f.cell, FIELD_KEPT_OUT);
    v("shakePhase", f.shakePhase, FIELD_KEPT_OUT);
    v("flyFrame", f.flyFrame, FIELD_KEPT_OUT);
    v("flyX", f.flyX, FIELD_KEPT_OUT);
    v("flyY", f.flyY, FIELD_KEPT_OUT);
    v("surviveFruit", f.surviveFruit, FIELD_KEPT_OUT);
    v("knocked", f.knocked, FIELD_KEPT_OUT);
}

template <class V>
void VisitRecordFields(Crow& c, V&& v)
{
    v("kind", c.kind, FIELD_BOTH);
    v("state", c.state, FIELD_BOTH);
    v("x", c.x, FIELD_BOTH);
    v("y", c.y, FIELD_BOTH);
    v("stunned", c.stunned, FIELD_SNAPSHOT);
    v("targetFruit", c.targetFruit, FIELD_BOTH);
    v("stunCount", c.stunCount, FIELD_BOTH);
    v("scared", c.scared, FIELD_SNAPSHOT);
    v("held", c.held, FIELD_SNAPSHOT);
    v("holding", c.holding, FIELD_SNAPSHOT);
    v("approachX", c.approachX, FIELD_SNAPSHOT);
    v("approachY", c.approachY, FIELD_SNAPSHOT);
    v("targetX", c.targetX, FIELD_KEPT_OUT);
    v("targetY", c.targetY, FIELD_KEPT_OUT);
    v("carriedStage", c.carriedStage, FIELD_KEPT_OUT);
    v("carriedKind", c.carriedKind, FIELD_KEPT_OUT);
    v("frame", c.frame, FIELD_KEPT_OUT);
    v("carriedCell", c.carriedCell, FIELD_KEPT_OUT);
    v("stepCounter", c.stepCounter, FIELD_KEPT_OUT);
    v("flyAwayAfterStun", c.flyAwayAfterStun, FIELD_KEPT_OUT);
    v("hitCounted", c.hitCounted, FIELD_KEPT_OUT);
}

template <class V>
void VisitRecordFields(Hedgehog& h, V&& v)
{
    v("state", h.state, FIELD_BOTH);
    v("x", h.x, FIELD_BOTH);
    v("y", h.y, FIELD_BOTH);
    v("carriedId", h.carriedId, FIELD_DIGEST);
    v("carrying", h.carrying, FIELD_SNAPSHOT);
    v("scared", h.scared, FIELD_SNAPSHOT);
    v("targetX", h.targetX, FIELD_KEPT_OUT);
    v("targetY", h.targetY, FIELD_KEPT_OUT);
    v("carriedStage", h.carriedStage, FIELD_KEPT_OUT);
    v("carriedKind", h.carriedKind, FIELD_KEPT_OUT);
    v("spotX", h.spotX, FIELD_KEPT_OUT);
    v("spotY", h.spotY, FIELD_KEPT_OUT);
    v("facing", h.facing, FIELD_KEPT_OUT);
    v("frame", h.frame, FIELD_KEPT_OUT);
    v("carriedCell", h.carriedCell, FIELD_KEPT_OUT);
    v("countdown", h.countdown, FIELD_KEPT_OUT);
    v("hit", h.hit, FIELD_KEPT_OUT);
}

template <class V>
void VisitRecordFields(Caterpillar& c, V&& v)
{
    v("state", c.state, FIELD_BOTH);
    v("x", c.x, FIELD_BOTH);
    v("y", c.y, FIELD_BOTH);
    v("marked", c.marked, FIELD_SNAPSHOT);
    v("targetX", c.targetX, FIELD_KEPT_OUT);
    v("targetY", c.targetY, FIELD_KEPT_OUT);
    v("frame", c.frame, FIELD_KEPT_OUT);
}

template <class V>
void VisitRecordFields(BonusItem& b, V&& v)
{
    v("type", b.type, FIELD_BOTH);
    v("x", b.x, FIELD_BOTH);
    v("y", b.y, FIELD_BOTH);
    v("active", b.active, FIELD_SNAPSHOT);
    v("direction", b.direction, FIELD_SNAPSHOT);
    v("lifetime", b.lifetime, FIELD_SNAPSHOT);
    v("age", b.age, FIELD_SNAPSHOT);
}

template <class V>
void VisitRecordFields(FruitBox& box, V&& v)
{
    v("kind", box.kind, FIELD_DIGEST);
    v("count", box.count, FIELD_DIGEST);
    v("a", box.a, FIELD_KEPT_OUT);
    v("b", box.b, FIELD_KEPT_OUT);
    v("c", box.c, FIELD_KEPT_OUT);
    v("d", box.d, FIELD_KEPT_OUT);
    v("fill", box.fill, FIELD_KEPT_OUT);
}

template <class V>
void VisitRecordFields(BonusSlot& slot, V&& v)
{
    v("seconds", slot.seconds, FIELD_DIGEST);
    v("on", slot.on, FIELD_DIGEST);
}

}  // namespace Garden
