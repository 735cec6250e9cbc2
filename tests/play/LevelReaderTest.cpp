/*
 * Feeds level files to the reader and checks what reaches the field: trees with blocked cells,
 * fruit boxes, goals, time, day and timeline. Most tests write a short text to a fixture file,
 * load it and look at the field; the last one loads the level files in the asset folders and
 * compares the field with the counts each file announces. The cases pin down how forgiving the
 * reader is: bad or odd entries are skipped or end the reading early, yet the load still succeeds,
 * and only a file that cannot be opened is reported as a failure.
 */
#include "PlayTestSupport.h"

#include "game/play/LevelReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using namespace Garden;

namespace {

class LevelReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Kite::SRand(9);
        // Several tests load more than once and call Reset again between loads, because trees,
        // boxes and timeline entries add up in the field.
        field.Reset();
    }

    // Writes the text to a fixture file in the working folder and reads it.
    bool Load(const std::string& text)
    {
        // The name is fixed, so two runs that share a working folder must not overlap.
        const char* path = "play_level_fixture.xml";
        {
            // Binary mode writes the bytes unchanged, including the control byte one case uses.
            // The inner block closes the stream, which flushes the text to disk before the reader
            // opens the file.
            std::ofstream out(path, std::ios::binary);
            out << text;
        }
        bool ok = LoadLevelFile(path, field, &host);
        std::remove(path);
        return ok;
    }

    FakeHost host;
    GameField field{&host};
};

TEST_F(LevelReaderTest, WholeLevel)
{
    // Entry names carry their own index, as in Tree2MatrixNum2 and Matrix2Item1. Timeline entries
    // are named by bare numbers, which standard XML does not allow as element names, so a strict
    // parser could not replace this reader.
    ASSERT_TRUE(Load("<?xml version=\"1.0\"?>\n"
                     "<!-- a level -->\n"
                     "<Init>\n"
                     "  <TreeNum attrib1=\"2\"/>\n"
                     "  <Tree1 attrib1=\"1\" attrib2=\"40\" attrib3=\"160\" attrib4=\"60\" attrib5=\"200\" "
                     "attrib6=\"5\" attrib7=\"4\"/>\n"
                     "  <Tree1MatrixNum1 attrib1=\"2\"/>\n"
                     "  <Matrix1Item1 attrib1=\"0\" attrib2=\"0\"/>\n"
                     "  <Matrix1Item2 attrib1=\"4\" attrib2=\"3\"/>\n"
                     "  <Tree2 attrib1=\"3\" attrib2=\"300\" attrib3=\"170\" attrib4=\"320\" attrib5=\"210\" "
                     "attrib6=\"3\" attrib7=\"3\" />\n"
                     "  <Tree2MatrixNum2 attrib1=\"1\"/>\n"
                     "  <Matrix2Item1 attrib1=\"-1\" attrib2=\"-1\"/>\n"
                     "  <FruitBoxNum attrib1=\"2\"/>\n"
                     "  <FruitBox1 attrib1=\"1\" attrib2=\"0\" attrib3=\"0\" attrib4=\"0\" attrib5=\"0\"/>\n"
                     "  <FruitBox2 attrib1=\"3\" attrib2=\"7\" attrib3=\"8\" attrib4=\"9\" attrib5=\"10\"/>\n"
                     "  <LevelGoal attrib1=\"5\" attrib2=\"0\" attrib3=\"3\" attrib4=\"0\"/>\n"
                     "  <LevelTime attrib1=\"90\"/>\n"
                     "  <Day attrib1=\"0\"/>\n"
                     "</Init>\n"
                     "<TimeLine>\n"
                     "  <TimeNum attrib1=\"3\"/>\n"
                     "  <1 attrib1=\"1\" attrib2=\"15\"/>\n"
                     "  <2 attrib1=\"2\" attrib2=\"1\"/>\n"
                     "  <3 attrib1=\"0x10\" attrib2=\"3\"/>\n"
                     "</TimeLine>\n"));
    ASSERT_EQ(2u, field.GetTrees().size());
    const Tree& apple = field.GetTrees()[0];
    EXPECT_EQ(KIND_APPLE, apple.kind);
    EXPECT_EQ(40, apple.imageX);
    EXPECT_EQ(160, apple.imageY);
    // For a tree, attrib2 and attrib3 give the image's place, attrib4 and attrib5 the origin of
    // the grid, attrib6 and attrib7 its columns and rows.
    EXPECT_EQ(60, apple.originX);
    EXPECT_EQ(200, apple.originY);
    EXPECT_EQ(5, apple.columns);
    EXPECT_EQ(4, apple.rows);
    // 5 x 4 = 20: the two blocked corner cells still count as free.
    EXPECT_EQ(20, apple.freeCount);
    EXPECT_EQ(-1, apple.Cell(0, 0));
    EXPECT_EQ(-1, apple.Cell(4, 3));
    const Tree& plum = field.GetTrees()[1];
    EXPECT_EQ(KIND_PLUM, plum.kind);
    // The plum tree's only item is at (-1, -1), outside the grid; it is there because a tree
    // reaches the field only when its last item is read.
    EXPECT_EQ(9, plum.freeCount);
    EXPECT_EQ(1, field.GetTreesOfKind(KIND_APPLE));
    EXPECT_EQ(1, field.GetTreesOfKind(KIND_PLUM));
    ASSERT_EQ(2u, field.GetFruitBoxes().size());
    EXPECT_EQ(3, field.GetFruitBoxes()[1].kind);
    EXPECT_EQ(7, field.GetFruitBoxes()[1].a);
    EXPECT_EQ(10, field.GetFruitBoxes()[1].d);
    EXPECT_EQ(5, field.GetGoal(1));
    EXPECT_EQ(3, field.GetGoal(3));
    EXPECT_EQ(90, field.GetSecondsLeft());
    EXPECT_FALSE(field.IsDay());
    ASSERT_EQ(3u, field.GetTimeline().size());
    // The value 0x10 is read as hexadecimal, giving second 16.
    EXPECT_EQ(16, field.GetTimeline()[2].second);
    EXPECT_EQ(3, field.GetTimeline()[2].code);
    EXPECT_TRUE(host.popups.empty());
}

TEST_F(LevelReaderTest, TreesReachTheFieldWithTheirLastItem)
{
    struct Case
    {
        const char* items;
        size_t trees;
        int blocked;  // cells blocked in a 5 x 4 tree
    };
    // A tree is handed to the field by its last announced item, not by its own entry. With a count
    // of 1 and no item it never arrives; an item outside the 5 x 4 grid, such as row 4 or column
    // 5, blocks nothing but still delivers the tree.
    const Case cases[] = {
        {"<Tree1MatrixNum1 attrib1=\"0\"/><Matrix1Item1 attrib1=\"-1\" attrib2=\"-1\"/>", 1, 0},
        {"<Tree1MatrixNum1 attrib1=\"1\"/>", 0, 0},
        {"", 0, 0},
        {"<Tree1MatrixNum1 attrib1=\"1\"/><Matrix1Item1 attrib1=\"2\" attrib2=\"3\"/>", 1, 1},
        {"<Tree1MatrixNum1 attrib1=\"1\"/><Matrix1Item1 attrib1=\"2\" attrib2=\"4\"/>", 1, 0},
        {"<Tree1MatrixNum1 attrib1=\"1\"/><Matrix1Item1 attrib1=\"5\" attrib2=\"0\"/>", 1, 0},
        // no count: the first item commits the tree; a repeat commits it again
        {"<Matrix1Item1 attrib1=\"1\" attrib2=\"1\"/><Matrix1Item1 attrib1=\"2\" attrib2=\"2\"/>", 2, 2},
        // items with another number match nothing
        {"<Tree1MatrixNum1 attrib1=\"1\"/><Matrix1Item2 attrib1=\"1\" attrib2=\"1\"/>", 0, 0},
    };
    for (const Case& c : cases) {
        field.Reset();
        ASSERT_TRUE(Load(std::string("<Init><TreeNum attrib1=\"1\"/><Tree1 attrib1=\"2\" attrib2=\"0\" attrib3=\"0\" "
                                     "attrib4=\"10\" attrib5=\"220\" attrib6=\"5\" attrib7=\"4\"/>") +
                         c.items + "</Init>"));
        ASSERT_EQ(c.trees, field.GetTrees().size()) << c.items;
        // No tree arrived, and back() on an empty list is undefined.
        if (c.trees == 0)
            continue;
        // In the case with two trees the last one is the later copy, which holds the blocks of
        // both items, hence 2 blocked cells.
        const Tree& tree = field.GetTrees().back();
        int blocked = 0;
        // All 100 cells are scanned, not just the 5 x 4 in use, so a block written outside the
        // tree's grid would show up too.
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j)
                blocked += tree.Cell(i, j) == -1;
        EXPECT_EQ(c.blocked, blocked) << c.items;
        EXPECT_EQ(20, tree.freeCount);
        // The one case with a single blocked cell blocks (2, 3).
        if (c.blocked == 1) {
            EXPECT_EQ(-1, tree.Cell(2, 3));
        }
    }
}

TEST_F(LevelReaderTest, OutOfRangeGridsAreHeldToTheirCells)
{
    // The first tree asks for 40 x 12 and gets 10 x 10. Its second item, (10, 39), is out of range
    // and blocks nothing, but as the last of two it delivers the tree. The other trees end up with
    // no cells, one through -4 columns and one through missing attributes.
    ASSERT_TRUE(Load("<Init><TreeNum attrib1=\"3\"/>"
                     "<Tree1 attrib1=\"1\" attrib4=\"0\" attrib5=\"200\" attrib6=\"40\" attrib7=\"12\"/>"
                     "<Tree1MatrixNum1 attrib1=\"2\"/>"
                     "<Matrix1Item1 attrib1=\"9\" attrib2=\"9\"/><Matrix1Item2 attrib1=\"10\" attrib2=\"39\"/>"
                     "<Tree2 attrib1=\"2\" attrib6=\"-4\" attrib7=\"3\"/>"
                     "<Tree2MatrixNum2 attrib1=\"1\"/><Matrix2Item1 attrib1=\"-1\" attrib2=\"0\"/>"
                     "<Tree3 attrib1=\"4\"/>"  // no grid at all
                     "<Tree3MatrixNum3 attrib1=\"1\"/><Matrix3Item1 attrib1=\"0\" attrib2=\"0\"/>"
                     "</Init>"));
    ASSERT_EQ(3u, field.GetTrees().size());
    EXPECT_EQ(10, field.GetTrees()[0].columns);
    EXPECT_EQ(10, field.GetTrees()[0].rows);
    EXPECT_EQ(-1, field.GetTrees()[0].Cell(9, 9));
    EXPECT_EQ(0, field.GetTrees()[1].columns);
    EXPECT_EQ(0, field.GetTrees()[1].freeCount);
    EXPECT_EQ(0, field.GetTrees()[2].freeCount);
    // the field copes: 99 apples fill the 100-cell tree less the blocked one
    for (int i = 0; i < 120; ++i)
        FieldProbe::SpawnFruit(field, KIND_APPLE);
    EXPECT_EQ(99u, field.GetFruits().size());
    // The call returns true although no fruit appears, so its result does not tell whether one was
    // added; the count below does.
    EXPECT_TRUE(FieldProbe::SpawnFruit(field, KIND_PEAR));  // a tree without cells takes nothing
    EXPECT_TRUE(FieldProbe::SpawnFruit(field, KIND_ORANGE));
    EXPECT_EQ(99u, field.GetFruits().size());
}

TEST_F(LevelReaderTest, TimelineEntriesFollowTheirIndex)
{
    // TimeNum announces 2, so entry 3 is passed over. The reader then stays at index 2, which lets
    // the repeated entry 2 in again, while Entry matches no index. That leaves seconds 1, 2 and 4:
    // three entries, more than announced.
    ASSERT_TRUE(Load("<TimeLine><TimeNum attrib1=\"2\"/>"
                     "<1 attrib1=\"1\" attrib2=\"7\"/>"
                     "<2 attrib1=\"2\" attrib2=\"8\"/>"
                     "<3 attrib1=\"3\" attrib2=\"9\"/>"
                     "<2 attrib1=\"4\" attrib2=\"6\"/>"
                     "<Entry attrib1=\"5\" attrib2=\"6\"/>"
                     "</TimeLine>"));
    ASSERT_EQ(3u, field.GetTimeline().size());
    EXPECT_EQ(1, field.GetTimeline()[0].second);
    EXPECT_EQ(2, field.GetTimeline()[1].second);
    EXPECT_EQ(4, field.GetTimeline()[2].second);
    EXPECT_EQ(6, field.GetTimeline()[2].code);
}

TEST_F(LevelReaderTest, OddFilesKeepWhatWasRead)
{
    struct Case
    {
        const char* text;
        int levelTime;
        bool day;
        size_t boxes;
    };
    // A skipped entry leaves the field at its values after Reset: time 0, day true, no boxes. That
    // is how the expected numbers show where reading stopped. In the case with quotes, the
    // single-quoted time is not taken and stays 0, the blank before the 0 in Day does no harm, and
    // levelTime fails to match because names are case-sensitive.
    const Case cases[] = {
        // sections inside a root element are ignored
        {"<Level><Init><LevelTime attrib1=\"50\"/><Day attrib1=\"0\"/></Init></Level>", 0, true, 0},
        // a mismatched end tag stops reading; what came before stays
        {"<Init><LevelTime attrib1=\"50\"/><FruitBoxNum attrib1=\"3\"/><FruitBox1 attrib1=\"1\"/></Tree>"
         "<Day attrib1=\"0\"/></Init>",
         50, true, 1},
        // a control byte stops reading too
        {"<Init><LevelTime attrib1=\"70\"/>\x01<Day attrib1=\"0\"/></Init>", 70, true, 0},
        // unknown entries, text, single quotes and blanks in values
        {"<Init>hello<Bogus attrib1=\"9\"/><LevelTime attrib1='50'/><Day attrib1=\" 0\"/>"
         "<levelTime attrib1=\"80\"/></Init>",
         0, false, 0},
        // a box past the last index is applied again
        {"<Init><FruitBoxNum attrib1=\"1\"/><FruitBox1 attrib1=\"1\"/><FruitBox1 attrib1=\"2\"/>"
         "<FruitBox2 attrib1=\"3\"/><Day attrib1=\"1\"/></Init>",
         0, true, 2},
        // a file that ends inside a tag
        {"<Init><LevelTime attrib1=\"33\"/><Day attrib1=", 33, true, 0},
    };
    for (const Case& c : cases) {
        field.Reset();
        // Broken text still counts as a successful load, and the check after the loop shows that
        // no popup was raised either.
        EXPECT_TRUE(Load(c.text)) << c.text;
        EXPECT_EQ(c.levelTime, field.GetSecondsLeft()) << c.text;
        EXPECT_EQ(c.day, field.IsDay()) << c.text;
        EXPECT_EQ(c.boxes, field.GetFruitBoxes().size()) << c.text;
    }
    EXPECT_TRUE(host.popups.empty());
}

TEST_F(LevelReaderTest, MissingFileIsReported)
{
    EXPECT_FALSE(LoadLevelFile("levels/story/level99.xml", field, &host));
    ASSERT_EQ(1u, host.popups.size());
    // The whole message is compared, so any change to its wording, line break or quotes has to be
    // made here as well.
    EXPECT_EQ("Couldn't open file levels/story/level99.xml. Error returned:\n"
              "\"Unable to open file levels/story/level99.xml\"",
              host.popups[0]);
    // The host may be null: the failure is then told by the return value alone.
    EXPECT_FALSE(LoadLevelFile("levels/story/level99.xml", field, nullptr));
    // A failed open leaves the field at its defaults.
    EXPECT_TRUE(field.IsDay());
    EXPECT_EQ(0, field.GetSecondsLeft());
}

}  // namespace

namespace {

// The counts a file announces, read with a plain text search.
int Announced(const std::string& text, const std::string& entry)
{
    size_t at = text.find("<" + entry + " attrib1=\"");
    // -1 cannot equal the size of a list, so a file without the entry fails the comparison.
    if (at == std::string::npos)
        return -1;
    // 11 is the length of the opening bracket plus the blank, attrib1, the equals sign and the
    // quote. For TreeNum, 7 letters long, the number starts 18 characters after the match; atoi
    // stops at the closing quote.
    return std::atoi(text.c_str() + at + entry.size() + 11);
}

// Every level file that ships is read to its end: each announced tree, box
// and timeline pair reaches the field.
TEST(ShippedLevelsTest, EveryFileReadsWhole)
{
    const std::string root = std::string(KITE_SOURCE_DIR) + "/assets/levels/";
    int files = 0;
    for (const char* folder : {"story", "easy/story", "survive", "easy/survive"}) {
        // Searching for the word also matches easy/story, so both story folders count 43 files and
        // both survive folders 6.
        int count = std::string(folder).find("story") != std::string::npos ? 43 : 6;
        for (int n = 1; n <= count; ++n) {
            std::string path = root + folder + "/level" + std::to_string(n) + ".xml";
            std::ifstream in(path, std::ios::binary);
            ASSERT_TRUE(in.good()) << path;
            // The parentheses around the first argument keep the compiler from taking this line
            // for a function declaration.
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            Kite::SRand(1);
            // A fresh field for each file, so that nothing adds up from one level to the next.
            GameField field;
            FakeHost host;
            ASSERT_TRUE(LoadLevelFile(path, field, &host)) << path;
            // Since a tree arrives only with its last item, equal counts also mean that the matrix
            // items of each tree were read to the end.
            EXPECT_EQ(Announced(text, "TreeNum"), static_cast<int>(field.GetTrees().size())) << path;
            EXPECT_EQ(Announced(text, "FruitBoxNum"), static_cast<int>(field.GetFruitBoxes().size())) << path;
            EXPECT_EQ(Announced(text, "TimeNum"), static_cast<int>(field.GetTimeline().size())) << path;
            EXPECT_EQ(Announced(text, "LevelTime"), field.GetSecondsLeft()) << path;
            ++files;
        }
    }
    // 2 x 43 + 2 x 6 = 98; adding levels to a folder means changing the counts above and this
    // total together.
    EXPECT_EQ(98, files);
}

}  // namespace
