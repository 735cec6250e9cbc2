// The records' field lists against the records themselves and against the
// two outputs that read them: a member missing from a list, or a listed
// field that the digest or the snapshot leaves out, fails here.
#include "PlayTestSupport.h"

#include "game/play/FieldDigest.h"
#include "game/play/FieldSnapshot.h"
#include "game/play/RecordFields.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using namespace Garden;

namespace {

// The number of data members of an aggregate: the most values its braces
// take, each value converting to whatever member it meets.
struct AnyValue
{
    template <class T>
    operator T() const
    {
        return T();
    }
};

template <class T, class Seq, class = void>
struct BracesTake : std::false_type
{};

template <class T, std::size_t... I>
struct BracesTake<T, std::index_sequence<I...>, std::void_t<decltype(T{(static_cast<void>(I), AnyValue())...})>>
    : std::true_type
{};

template <class T, std::size_t N = 0>
constexpr std::size_t MemberCount()
{
    if constexpr (BracesTake<T, std::make_index_sequence<N + 1>>::value)
        return MemberCount<T, N + 1>();
    else
        return N;
}

struct Listed
{
    std::string name;
    std::ptrdiff_t offset;
    std::size_t size;
    FieldUse use;
};

template <class R>
std::vector<Listed> ListFields()
{
    R record;
    std::vector<Listed> out;
    VisitRecordFields(record, [&](const char* name, auto& member, FieldUse use) {
        out.push_back({name, reinterpret_cast<const char*>(&member) - reinterpret_cast<const char*>(&record),
                       sizeof(member), use});
    });
    return out;
}

void Bump(int& value)
{
    value += 7;
}
void Bump(bool& value)
{
    value = !value;
}

// Changes the index-th listed field of the record.
template <class R>
void ChangeField(R& record, std::size_t index)
{
    std::size_t i = 0;
    VisitRecordFields(record, [&](const char*, auto& member, FieldUse) {
        if (i++ == index)
            Bump(member);
    });
}

template <class R>
uint32_t RecordDigest(const R& record)
{
    DigestHash h;
    AddRecordToDigest(h, record);
    return h.value;
}

// Where a field and a snapshot keep their records of each kind; FruitBox and
// BonusSlot have no place in a snapshot.
struct Places
{
    static std::vector<Fruit>& Of(GameField& f, Fruit*) { return FieldProbe::Fruits(f); }
    static std::vector<Crow>& Of(GameField& f, Crow*) { return FieldProbe::Crows(f); }
    static std::vector<Hedgehog>& Of(GameField& f, Hedgehog*) { return FieldProbe::Hedgehogs(f); }
    static std::vector<Caterpillar>& Of(GameField& f, Caterpillar*) { return FieldProbe::Caterpillars(f); }
    static std::vector<BonusItem>& Of(GameField& f, BonusItem*) { return FieldProbe::BonusItems(f); }
    static std::vector<FruitBox>& Of(GameField& f, FruitBox*) { return FieldProbe::FruitBoxes(f); }
    static std::vector<Fruit>& Of(FieldSnapshot& s, Fruit*) { return s.fruits; }
    static std::vector<Crow>& Of(FieldSnapshot& s, Crow*) { return s.crows; }
    static std::vector<Hedgehog>& Of(FieldSnapshot& s, Hedgehog*) { return s.hedgehogs; }
    static std::vector<Caterpillar>& Of(FieldSnapshot& s, Caterpillar*) { return s.caterpillars; }
    static std::vector<BonusItem>& Of(FieldSnapshot& s, BonusItem*) { return s.bonuses; }
};

// Every listed field's value, in the list's order.
template <class R>
std::vector<int> Values(R record)
{
    std::vector<int> out;
    VisitRecordFields(record, [&](const char*, auto& member, FieldUse) { out.push_back(int(member)); });
    return out;
}

template <class R>
constexpr bool kInSnapshot = !std::is_same<R, FruitBox>::value && !std::is_same<R, BonusSlot>::value;

template <class R>
class RecordFields : public ::testing::Test
{};

using Records = ::testing::Types<Fruit, Crow, Hedgehog, Caterpillar, BonusItem, FruitBox, BonusSlot>;
TYPED_TEST_SUITE(RecordFields, Records);

TYPED_TEST(RecordFields, ListEveryMemberOnce)
{
    const std::vector<Listed> fields = ListFields<TypeParam>();
    // A member added to the record and not to its list fails here: place it
    // in RecordFields.h with the outputs it belongs to.
    EXPECT_EQ(MemberCount<TypeParam>(), fields.size());
    std::set<std::ptrdiff_t> offsets;
    std::set<std::string> names;
    for (const Listed& f : fields) {
        EXPECT_TRUE(offsets.insert(f.offset).second) << f.name << " is listed twice";
        EXPECT_TRUE(names.insert(f.name).second) << f.name;
        EXPECT_GE(f.offset, 0) << f.name;
        EXPECT_LE(f.offset + std::ptrdiff_t(f.size), std::ptrdiff_t(sizeof(TypeParam))) << f.name;
        if (!kInSnapshot<TypeParam>) {
            EXPECT_FALSE(f.use & FIELD_SNAPSHOT) << f.name << ": this record has no place in a snapshot";
        }
    }
}

TYPED_TEST(RecordFields, DigestSumsExactlyItsFields)
{
    const std::vector<Listed> fields = ListFields<TypeParam>();
    const TypeParam plain{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        TypeParam changed{};
        ChangeField(changed, i);
        const bool summed = RecordDigest(changed) != RecordDigest(plain);
        EXPECT_EQ(bool(fields[i].use & FIELD_DIGEST), summed) << fields[i].name;
    }
}

// Through the field as the probe and a scripted player read it: each digest
// field of a record in play moves the field's digest, each snapshot field
// comes back from the snapshot's text, and nothing else shows in the text.
TYPED_TEST(RecordFields, FieldOutputsFollowTheList)
{
    if constexpr (std::is_same<TypeParam, BonusSlot>::value) {
        GTEST_SKIP() << "the bonus slots are the field's own: BonusSlots.AllFourAreSummed";
    } else {
        const std::vector<Listed> fields = ListFields<TypeParam>();
        GameField field(nullptr);
        std::vector<TypeParam>& list = Places::Of(field, static_cast<TypeParam*>(nullptr));
        list.assign(1, TypeParam{});
        const uint32_t digest = FieldDigest(field);
        const std::string text = FieldSnapshot::Take(field).Encode();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            list[0] = TypeParam{};
            ChangeField(list[0], i);
            if (fields[i].use & FIELD_DIGEST) {
                EXPECT_NE(digest, FieldDigest(field)) << fields[i].name << " is missing from the field's digest";
            }
            const std::string changedText = FieldSnapshot::Take(field).Encode();
            EXPECT_EQ(bool(fields[i].use & FIELD_SNAPSHOT), changedText != text) << fields[i].name;
            if constexpr (kInSnapshot<TypeParam>) {
                FieldSnapshot read;
                ASSERT_TRUE(read.Decode(changedText)) << fields[i].name;
                const std::vector<TypeParam>& back = Places::Of(read, static_cast<TypeParam*>(nullptr));
                ASSERT_EQ(1u, back.size());
                // The snapshot fields come back, the others keep their defaults.
                TypeParam expected{};
                if (fields[i].use & FIELD_SNAPSHOT)
                    ChangeField(expected, i);
                EXPECT_EQ(Values(expected), Values(back[0])) << fields[i].name;
            }
        }
    }
}

TEST(BonusSlots, AllFourAreSummed)
{
    GameField field(nullptr);
    const uint32_t digest = FieldDigest(field);
    for (BonusSlot* slot : {&FieldProbe::DoubleShot(field), &FieldProbe::Freeze(field), &FieldProbe::Flash(field),
                            &FieldProbe::Spray(field)}) {
        const std::vector<Listed> fields = ListFields<BonusSlot>();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            *slot = BonusSlot{};
            ChangeField(*slot, i);
            EXPECT_NE(digest, FieldDigest(field)) << fields[i].name;
        }
        *slot = BonusSlot{};
    }
    EXPECT_EQ(digest, FieldDigest(field));
}

}  // namespace
