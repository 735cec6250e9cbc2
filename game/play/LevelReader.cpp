/*
 * Walks a level file's start tags once, in file order, and passes what they hold to the field
 * through its setters. Numbered elements are matched by name against running indices, so each
 * count has to stand before the elements it covers, and those have to come in rising order. One
 * working tree gathers its blocked cells and is handed over at its last item; boxes, goals and
 * timeline events go over as soon as they are read.
 */
#include "game/play/LevelReader.h"

#include "core/Common.h"
#include "core/XMLParser.h"
#include "game/play/GameField.h"

namespace Garden {

namespace {
// Attribute n is looked up by its built name, so 3 reads attrib3. The value starts at 0, which
// gives a defined result even when the conversion stores nothing.
int Attrib(const Kite::XMLElement& element, int n)
{
    int value = 0;
    Kite::StringToInt(element.GetAttribute(Kite::StrFormat("attrib%d", n)), value);
    return value;
}
}  // namespace

std::string LevelOpenErrorText(const std::string& path, const std::string& parserError)
{
    return Kite::StrFormat("Couldn't open file %s. Error returned:\n\"%s\"", path.c_str(), parserError.c_str());
}

bool LoadLevelFile(const std::string& path, GameField& field, FieldHost* host)
{
    Kite::XMLParser parser;
    if (!parser.OpenFile(path)) {
        if (host)
            host->Popup(LevelOpenErrorText(path, parser.GetErrorText()));
        return false;
    }

    int treeIndex = 1, itemIndex = 1, boxIndex = 1, entryIndex = 1;
    int treeCount = 0, itemCount = 0, boxCount = 0, entryCount = 0;
    Tree tree;
    FruitBox box;
    box.Reset();

    Kite::XMLElement element;
    while (parser.NextElement(&element)) {
        if (element.mType != Kite::XMLElement::TYPE_START)
            continue;
        // Refers into element, so it holds only until the next NextElement call fills it again.
        const std::string& name = element.mValue;
        if (element.mSection == "Init") {
            // The expected names are rebuilt for each Init element because the indices move. With
            // tree 2 and item 3 they are Tree2, Tree2MatrixNum2 and Matrix2Item3; an element
            // numbered out of turn matches none and is skipped.
            std::string treeName = Kite::StrFormat("Tree%i", treeIndex);
            std::string matrixName = Kite::StrFormat("Tree%iMatrixNum%i", treeIndex, treeIndex);
            std::string itemName = Kite::StrFormat("Matrix%iItem%i", treeIndex, itemIndex);
            std::string boxName = Kite::StrFormat("FruitBox%i", boxIndex);
            if (name == "TreeNum")
                treeCount = Attrib(element, 1);
            else if (name == treeName) {
                tree.Init(Attrib(element, 1), Attrib(element, 2), Attrib(element, 3), Attrib(element, 4),
                          Attrib(element, 5), Attrib(element, 6), Attrib(element, 7));
                tree.RemoveFruit(0);
            } else if (name == matrixName)
                itemCount = Attrib(element, 1);
            else if (name == itemName) {
                tree.BlockCell(Attrib(element, 1), Attrib(element, 2));
                // With an item count of 3, items 1 and 2 only move the index on and item 3 adds
                // the tree.
                if (itemIndex < itemCount)
                    itemIndex += 1;
                else {
                    field.AddTree(tree);
                    if (treeIndex < treeCount) {
                        treeIndex += 1;
                        itemIndex = 1;
                    }
                }
            } else if (name == "FruitBoxNum")
                boxCount = Attrib(element, 1);
            else if (name == boxName) {
                box.Set(Attrib(element, 1), Attrib(element, 2), Attrib(element, 3), Attrib(element, 4),
                        Attrib(element, 5));
                field.AddFruitBox(box);
                if (boxIndex < boxCount)
                    boxIndex += 1;
            } else if (name == "LevelGoal") {
                for (int kind = 1; kind <= 4; ++kind)
                    field.SetGoal(kind, Attrib(element, kind));
            } else if (name == "LevelTime")
                field.SetLevelTime(Attrib(element, 1));
            else if (name == "Day")
                field.SetDay(Attrib(element, 1) != 0);
        } else if (element.mSection == "TimeLine") {
            // Timeline entries are named by a bare number: 1, 2 and so on.
            if (name == "TimeNum")
                entryCount = Attrib(element, 1);
            else if (name == Kite::StrFormat("%i", entryIndex)) {
                field.AddTimelineEvent(Attrib(element, 1), Attrib(element, 2));
                if (entryIndex < entryCount)
                    entryIndex += 1;
            }
        }
    }
    return true;
}

}  // namespace Garden
