/*
 * Copies the visible state of a GameField into plain values and turns them into lines of text and
 * back. Fill reads the field through its getters; Encode writes one line for the scalars and one
 * for each record; Decode picks the target of each line by its first word. Writing and reading
 * walk the same field lists with a different visitor, Writer or Reader, so the order of values
 * agrees without being stated twice. Values carry no names in the text, so both ends must be built
 * with the same lists.
 */
#include "game/play/FieldSnapshot.h"

#include "game/play/GameField.h"
#include "game/play/RecordFields.h"

#include <sstream>

namespace Garden {

namespace {

// The order of these calls is the layout of the "field" line, so a scalar added in the middle
// shifts the ones after it for any reader with the old order. Slot 0 of goal and picked is not
// carried.
template <class V>
void VisitScalars(FieldSnapshot& s, V& v)
{
    v(s.tick), v(s.secondsLeft), v(s.money), v(s.wave), v(s.survive), v(s.frozen), v(s.slingLoaded);
    v(s.levelOver);
    for (int k = 1; k <= 4; ++k)
        v(s.goal[k]);
    for (int k = 1; k <= 4; ++k)
        v(s.picked[k]);
}

// The writer and the reader both walk the records' field lists
// (RecordFields.h) and take the snapshot fields; the scalars they take all.
struct Writer
{
    std::ostringstream& out;
    void operator()(int& value) { out << ' ' << value; }
    void operator()(bool& value) { out << ' ' << (value ? 1 : 0); }
    // Called by the record field lists. The name is dropped, and a field without the snapshot bit
    // leaves no gap in the line; Reader must skip by the same test to stay in step.
    template <class T>
    void operator()(const char*, T& value, FieldUse use)
    {
        if (use & FIELD_SNAPSHOT)
            (*this)(value);
    }
};

// Once ok is false it stays false, so the caller can visit a whole list and check a single time at
// the end.
struct Reader
{
    std::istringstream& in;
    bool ok = true;
    void operator()(int& value)
    {
        if (!(in >> value))
            ok = false;
    }
    void operator()(bool& value)
    {
        // Read through an int because extracting straight into a bool fails on numbers other than
        // 0 and 1; here any nonzero number means true.
        int n = 0;
        if (!(in >> n))
            ok = false;
        value = n != 0;
    }
    template <class T>
    void operator()(const char*, T& value, FieldUse use)
    {
        if (use & FIELD_SNAPSHOT)
            (*this)(value);
    }
};

template <class T>
void WriteAll(std::ostringstream& out, const char* name, const std::vector<T>& items)
{
    Writer w{out};
    // Each item is copied because the visitor takes its fields by non-const reference, which the
    // const vector cannot give.
    for (T item : items) {
        out << name;
        VisitRecordFields(item, w);
        out << '\n';
    }
}

template <class T>
bool ReadOne(std::istringstream& in, std::vector<T>& items)
{
    // A fresh record, so fields that the text does not carry keep their defaults. It joins the
    // list only if all its values were read; extra values at the end of the line are ignored.
    T item;
    Reader r{in};
    VisitRecordFields(item, r);
    if (!r.ok)
        return false;
    items.push_back(item);
    return true;
}

}  // namespace

FieldSnapshot FieldSnapshot::Take(const GameField& field)
{
    FieldSnapshot s;
    s.Fill(field);
    return s;
}

void FieldSnapshot::Fill(const GameField& field)
{
    FieldSnapshot& s = *this;
    s.tick = field.GetCurrentTick();
    s.secondsLeft = field.GetSecondsLeft();
    s.money = field.GetMoney();
    s.wave = field.GetWave();
    s.survive = field.IsSurviveMode();
    s.frozen = field.IsFrozen();
    s.slingLoaded = field.IsSlingLoaded();
    s.levelOver = field.IsLevelOver();
    int stats[STAT_COUNT];
    field.GetStats(stats);
    for (int k = 1; k <= 4; ++k) {
        s.goal[k] = field.GetGoal(k);
        s.picked[k] = stats[StatPicked(k)];
    }
    s.fruits = field.GetFruits();
    s.crows = field.GetCrows();
    s.caterpillars = field.GetCaterpillars();
    s.hedgehogs = field.GetHedgehogs();
    s.bonuses = field.GetBonusItems();
}

std::string FieldSnapshot::Encode() const
{
    std::ostringstream out;
    // Encode is const while VisitScalars needs a changeable snapshot, hence the copy. With tick
    // 120, 45 seconds left and money 30 the text starts "field 120 45 30".
    FieldSnapshot copy = *this;
    Writer w{out};
    out << "field";
    VisitScalars(copy, w);
    out << '\n';
    WriteAll(out, "fruit", fruits);
    WriteAll(out, "crow", crows);
    WriteAll(out, "caterpillar", caterpillars);
    WriteAll(out, "hedgehog", hedgehogs);
    WriteAll(out, "bonus", bonuses);
    return out.str();
}

bool FieldSnapshot::Decode(const std::string& text)
{
    *this = FieldSnapshot();
    std::istringstream lines(text);
    std::string line;
    // Record lines append and a later "field" line overwrites the scalars. No line is required, so
    // empty text gives a default snapshot and true.
    while (std::getline(lines, line)) {
        if (line.empty())
            continue;
        std::istringstream in(line);
        std::string name;
        in >> name;
        bool ok;
        if (name == "field") {
            Reader r{in};
            VisitScalars(*this, r);
            ok = r.ok;
        } else if (name == "fruit") {
            ok = ReadOne(in, fruits);
        } else if (name == "crow") {
            ok = ReadOne(in, crows);
        } else if (name == "caterpillar") {
            ok = ReadOne(in, caterpillars);
        } else if (name == "hedgehog") {
            ok = ReadOne(in, hedgehogs);
        } else if (name == "bonus") {
            ok = ReadOne(in, bonuses);
        } else {
            ok = false;
        }
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace Garden
