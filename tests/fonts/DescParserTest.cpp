// The descriptor language: reading files into commands, tokenising, defines and the
// value converters.

#include "core/DescParser.h"

#include "FontTestSupport.h"

#include <gtest/gtest.h>

using namespace Kite;

namespace {

// Records every command as "line:(name, params...)"; a command named Fail fails.
class RecordingParser : public DescParser
{
public:
    // LoadDescriptor calls this for each complete command, with the command name as element 0 and
    // its parameters after it. Returning false ends the reading. The command is recorded before
    // the check for Fail, so a failing command appears in mCommands too.
    bool HandleCommand(const ListDataElement& params) override
    {
        mCommands.push_back(StrFormat("%d:", mCurrentLineNum) + DataElementToString(&params));
        mRawTexts.push_back(mCurrentLine);
        // The cast needs no check of mIsList: a command that starts with a list is refused as
        // "Missing Command" before it gets here.
        if (static_cast<SingleDataElement*>(params.mElementVector[0])->mString == "Fail")
            return Error("Failed");
        return true;
    }

    // Stores a define the way a define command does: a list as its dereferenced copy, a
    // token as written.
    void Define(const std::string& name, const std::string& valueText)
    {
        // The text must hold at least one element, since element 0 is read unconditionally. What
        // goes into the map is a separate object, never an element of this local list.
        ListDataElement parsed;
        ParseToList(valueText, parsed, false, nullptr);
        DataElement* value = parsed.mElementVector[0];
        // A list is resolved now, so (1 'b') is stored as (1, b) without quotes. A token such as
        // 'hello' keeps its quotes and is unquoted by the converter that later reads it.
        if (value->mIsList) {
            ListDataElement* list = new ListDataElement();
            EXPECT_TRUE(GetValues(*static_cast<ListDataElement*>(value), *list));
            value = list;
        } else {
            value = value->Duplicate();
        }
        // For a new name operator[] makes a null entry, and deleting null does nothing; for a
        // known name the old value is freed before it is replaced. The upper-case key lets a
        // descriptor write the name in either case.
        delete mDefineMap[Upper(name)];
        mDefineMap[Upper(name)] = value;
    }

    // The first element of a parsed text.
    DataElement* Parse(const std::string& text)
    {
        // The returned pointer belongs to mParsed, so it holds only until the next call of Parse.
        // Each use below therefore hands it straight to a converter.
        mParsed.Clear();
        EXPECT_TRUE(ParseToList(text, mParsed, false, nullptr)) << text;
        return mParsed.mElementVector.empty() ? nullptr : mParsed.mElementVector[0];
    }

    std::vector<std::string> mCommands;
    // Runs parallel to mCommands: entry i is the text from which command i was read.
    std::vector<std::string> mRawTexts;
    ListDataElement mParsed;
};

// An empty vector gives an empty string, which is how the cases without commands state their
// expectation.
std::string Join(const std::vector<std::string>& items)
{
    std::string out;
    for (size_t i = 0; i < items.size(); ++i)
        out += (i ? "|" : "") + items[i];
    return out;
}

struct FileCase
{
    // Becomes part of the test's name, where each character other than a letter or digit turns
    // into an underscore, so names must still differ after that.
    const char* name;
    const char* text;
    bool ok;
    // Lists the commands that ran before an error as well, so a failing case need not have an
    // empty string here.
    const char* commands;  // joined with '|'
    const char* error;
};

const FileCase kFileCases[] = {
    {"two commands", "Foo 1;\nBar (2 3);", true, "1:(Foo, 1)|2:(Bar, (2, 3))", ""},
    {"command over three lines keeps its first line", "\n\nFoo a\n  b\n c;\nBar;", true, "3:(Foo, a, b, c)|6:(Bar)",
     ""},
    {"hash after a semicolon is a comment", "Foo 1; # x\nBar 2;", true, "1:(Foo, 1)|2:(Bar, 2)", ""},
    {"hash inside a command is a token", "Foo a # b;", true, "1:(Foo, a, #, b)", ""},
    {"two comment lines in a row", "# a\n# b\nFoo 1;", true, "3:(Foo, 1)", ""},
    {"indented comment lines", "  # a\n\t# b;c\n   Foo 1;\n#x\n", true, "3:(Foo, 1)", ""},
    {"only comments", "# a\n# b\n", true, "", ""},
    {"only separators", ";;\n ; ;", true, "", ""},
    {"empty file", "", true, "", ""},
    {"last command without semicolon", "Foo 1;\nBar 2", true, "1:(Foo, 1)|2:(Bar, 2)", ""},
    {"semicolons inside quotes", "Foo 'a;b' \"c;d\";", true, "1:(Foo, 'a;b', \"c;d\")", ""},
    {"quoted stretch with a blank stays in its token", "Foo ab' c'd;", true, "1:(Foo, ab' c'd)", ""},
    {"commas and blanks separate", "Foo 1, 2 ,3,,4;", true, "1:(Foo, 1, 2, 3, 4)", ""},
    {"lists back to back", "Foo (1, 2)(3 4);", true, "1:(Foo, (1, 2), (3, 4))", ""},
    {"nested lists", "Foo ((1 2) (3)) x;", true, "1:(Foo, ((1, 2), (3)), x)", ""},
    {"escaped quote inside quotes", "Foo 'it\\'s' x;", true, "1:(Foo, 'it's', x)", ""},
    {"escaped blank outside quotes", "Foo a\\ b;", true, "1:(Foo, a b)", ""},
    {"carriage returns skipped", "Foo 1;\r\nBar\r\n 2;\r\n", true, "1:(Foo, 1)|2:(Bar, 2)", ""},
    {"column-zero lines continue a command", "Foo 1\nBar 2;", true, "1:(Foo, 1, Bar, 2)", ""},
    {"token then list start", "Foo x(1);", false, "", "Unexpected List Start"},
    {"quote then list start", "Foo 'x'(1);", false, "", "Unexpected List Start"},
    {"list end outside a list", "Foo 1);", false, "", "Unexpected List End"},
    {"unterminated list", "Foo (1;", false, "", "Unterminated List"},
    {"unterminated inner list", "Foo ((1) (2);", false, "", "Unterminated List"},
    {"list first", "(1) Foo;", false, "", "Missing Command"},
    {"unterminated single quotes", "Foo 'abc;", false, "", "Unterminated Single Quotes"},
    {"unterminated double quotes", "Foo \"abc;", false, "", "Unterminated Double Quotes"},
    {"reading stops at a bad command", "Foo 1;\nBar x(;\nBaz 3;", false, "1:(Foo, 1)", "Unexpected List Start"},
    {"reading stops at a failing command", "Fail 1;\nBaz 3;", false, "1:(Fail, 1)", "Failed"},
};

// Empty, as the test needs only the parameter type that the base class carries.
class DescFileTest : public ::testing::TestWithParam<FileCase>
{};

TEST_P(DescFileTest, ReadsCommandsAndReportsErrors)
{
    const FileCase& c = GetParam();
    FontTest::WriteFile("desc_case.txt", c.text);
    RecordingParser parser;
    EXPECT_EQ(c.ok, parser.LoadDescriptor("desc_case.txt"));
    EXPECT_EQ(c.commands, Join(parser.mCommands));
    EXPECT_EQ(c.error, parser.mError);
    // The position is cleared after failing reads as well as good ones, so nothing later can
    // report a line of a file that is no longer being read.
    EXPECT_EQ(0, parser.mCurrentLineNum);
    EXPECT_EQ("", parser.mCurrentLine);
}

// GoogleTest accepts only letters, digits and underscores in these names, and the case names
// contain blanks.
INSTANTIATE_TEST_SUITE_P(Files, DescFileTest, ::testing::ValuesIn(kFileCases),
                         [](const ::testing::TestParamInfo<FileCase>& info) {
                             std::string name;
                             // The cast matters because isalnum is undefined for negative values,
                             // which a plain char can hold.
                             for (const char* p = info.param.name; *p; ++p)
                                 name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(DescParser, CommandTextIsTheRawTextWithoutSemicolonOrComments)
{
    FontTest::WriteFile("desc_raw.txt", "# head\n  Foo 'a\\'b'\n   (1,2);Bar \"x\\\\\"; # tail\n");
    RecordingParser parser;
    ASSERT_TRUE(parser.LoadDescriptor("desc_raw.txt"));
    ASSERT_EQ(2u, parser.mRawTexts.size());
    // The raw text keeps backslashes and the line break but drops the indentation of each line.
    // The parsed form below has lost the backslash instead.
    EXPECT_EQ("Foo 'a\\'b'\n(1,2)", parser.mRawTexts[0]);
    EXPECT_EQ("Bar \"x\\\\\"", parser.mRawTexts[1]);
    EXPECT_EQ("2:(Foo, 'a'b', (1, 2))", parser.mCommands[0]);
    EXPECT_EQ("3:(Bar, \"x\\\")", parser.mCommands[1]);
}

TEST(DescParser, ColumnZeroStartsACommandWhenAsked)
{
    FontTest::WriteFile("desc_indent.txt", "Foo 1\n  2\n# note\nBar 3; Baz\n\tx\nQux");
    RecordingParser parser;
    // With both bits set either separator ends a command. Bar in column zero ends Foo, with the
    // comment line between them skipped. Baz follows a semicolon, is continued by the indented x
    // and is ended by Qux, which in turn ends with the file.
    parser.mCmdSep = DescParser::CMDSEP_SEMICOLON | DescParser::CMDSEP_NO_INDENT;
    ASSERT_TRUE(parser.LoadDescriptor("desc_indent.txt"));
    EXPECT_EQ("1:(Foo, 1, 2)|4:(Bar, 3)|4:(Baz, x)|6:(Qux)", Join(parser.mCommands));
}

TEST(DescParser, MissingFileFailsWithoutErrorText)
{
    RecordingParser parser;
    // A leftover text shows that loading clears the error first. False with an empty error is then
    // the sign of a file that could not be opened.
    parser.mError = "old";
    EXPECT_FALSE(parser.LoadDescriptor("no_such_descriptor.txt"));
    EXPECT_EQ("", parser.mError);
    EXPECT_TRUE(parser.mCommands.empty());
}

// A descriptor of ours is a few kilobytes. A file up to the cap is read whole; one byte
// more and it is refused as a damaged file is, before any of its commands runs.
TEST(DescParser, FileBeyondTheCapIsRefusedBeforeAnyCommandRuns)
{
    const std::string head = "Foo 1;\n";
    const std::string tail = "Bar 2;";
    const size_t cap = DescParser::kMaxDescriptorBytes;
    // Newlines fill the file to exactly the cap without adding a command.
    std::string text = head + std::string(cap - head.size() - tail.size(), '\n') + tail;
    const std::string lastLine = StrFormat("%d", int(cap - tail.size() - head.size()) + 2);

    FontTest::WriteFile("desc_cap.txt", text);
    RecordingParser atCap;
    EXPECT_TRUE(atCap.LoadDescriptor("desc_cap.txt"));
    EXPECT_EQ("1:(Foo, 1)|" + lastLine + ":(Bar, 2)", Join(atCap.mCommands));
    EXPECT_EQ("", atCap.mError);

    // The extra newline leaves the text well formed, so the size is the only reason left to refuse
    // it.
    text.insert(head.size(), "\n");
    FontTest::WriteFile("desc_cap.txt", text);
    RecordingParser beyond;
    EXPECT_FALSE(beyond.LoadDescriptor("desc_cap.txt"));
    EXPECT_EQ("", Join(beyond.mCommands)) << "not even the first command runs";
    EXPECT_EQ("File Too Large", beyond.mError);
    EXPECT_EQ(0, beyond.mCurrentLineNum);
    EXPECT_EQ("", beyond.mCurrentLine);
}

TEST(DescParser, Unquote)
{
    RecordingParser parser;
    // Quotes go only when the text starts with one, and a doubled outer quote inside becomes a
    // single one: 'it''s' gives it's. The other kind of quote inside stays as it is.
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"'ab'", "ab"},     {"'it''s'", "it's"},
        {"ab'c", "ab'c"},   {"\"'\"", "'"},
        {"'x'", "x"},       {"\"say \"\"hi\"\" x\"", "say \"hi\" x"},
        {"plain", "plain"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.out, parser.Unquote(c.in)) << c.in;
}

TEST(DescParser, IsImmediate)
{
    RecordingParser parser;
    // The first character decides: a digit, a sign or a quote marks a literal. So 9x counts as one
    // though it is no number, while .5 is taken for a name.
    for (const char* literal : {"0", "9x", "-1", "+5", "'a'", "\"b\""})
        EXPECT_TRUE(parser.IsImmediate(literal)) << literal;
    for (const char* name : {"", "abc", ".5", "_x", "(1)"})
        EXPECT_FALSE(parser.IsImmediate(name)) << name;
}

TEST(DescParser, GetValuesUnquotesAndDereferences)
{
    RecordingParser parser;
    parser.Define("pair", "(1 'b')");
    parser.Define("Num", "42");
    ListDataElement src;
    ASSERT_TRUE(parser.ParseToList("'a' -3 pair (num \"q\")", src, false, nullptr));
    ListDataElement dst;
    // The old element must be gone from the result, as GetValues replaces the target's contents
    // and does not append.
    dst.mElementVector.push_back(new SingleDataElement("stale"));
    ASSERT_TRUE(parser.GetValues(src, dst));
    EXPECT_EQ("(a, -3, (1, b), (42, q))", parser.DataElementToString(&dst));

    // The unknown name sits in an inner list, and its failure has to reach the outer call.
    ListDataElement bad;
    ASSERT_TRUE(parser.ParseToList("1 (2 foo)", bad, false, nullptr));
    EXPECT_FALSE(parser.GetValues(bad, dst));
    EXPECT_EQ("Unable to Dereference \"foo\"", parser.mError);
}

TEST(DescParser, IntAndDoubleVectors)
{
    RecordingParser parser;
    parser.Define("Three", "(3 0x10 -0)");
    IntVector ints;
    ASSERT_TRUE(parser.DataToIntVector(parser.Parse("(0x1F, -2, '7')"), ints));
    EXPECT_EQ((IntVector{31, -2, 7}), ints);
    ASSERT_TRUE(parser.DataToIntVector(parser.Parse("three"), ints));
    // The vector holds only the new values, so the three from the first call are gone. Here 0x10
    // is read as 16 and -0 as 0.
    EXPECT_EQ((IntVector{3, 16, 0}), ints);

    // A conversion failure is silent: the caller reports the type error.
    parser.mError.clear();
    // The first three fail in conversion and leave mError empty. (x1) has to stay last, because
    // its dereference error is checked after the loop and mError is not cleared between the texts.
    for (const char* text : {"(+1)", "(1.5)", "(1 (2))", "(x1)"}) {
        EXPECT_FALSE(parser.DataToIntVector(parser.Parse(text), ints)) << text;
        if (std::string(text) != "(x1)") {
            EXPECT_EQ("", parser.mError) << text;
        }
    }
    EXPECT_EQ("Unable to Dereference \"x1\"", parser.mError);

    DoubleVector doubles;
    ASSERT_TRUE(parser.DataToDoubleVector(parser.Parse("(1 0.5 -2.25 '3')"), doubles));
    EXPECT_EQ((DoubleVector{1.0, 0.5, -2.25, 3.0}), doubles);
    // As .5 does not count as a literal, it is looked up as a define; a fraction needs its leading
    // digit, as in 0.5.
    EXPECT_FALSE(parser.DataToDoubleVector(parser.Parse("(.5)"), doubles));
    EXPECT_EQ("Unable to Dereference \".5\"", parser.mError);
}

TEST(DescParser, StringConverters)
{
    RecordingParser parser;
    parser.Define("Word", "'hello'");
    parser.Define("Letters", "('a' 'b')");
    parser.Define("Nested", "((1) 2)");

    std::string s;
    EXPECT_TRUE(parser.DataToString(parser.Parse("word"), s));
    EXPECT_EQ("hello", s);
    EXPECT_TRUE(parser.DataToString(parser.Parse("'a b'"), s));
    EXPECT_EQ("a b", s);
    // Unlike a name inside a list, a single unknown name is no error here: the token itself is the
    // string.
    EXPECT_TRUE(parser.DataToString(parser.Parse("undefined"), s));
    EXPECT_EQ("undefined", s);
    // The define is found but holds a list, which is no string; the target is emptied and does not
    // keep "undefined".
    EXPECT_FALSE(parser.DataToString(parser.Parse("letters"), s));
    EXPECT_EQ("", s);
    EXPECT_FALSE(parser.DataToString(parser.Parse("(x)"), s));

    StringVector v;
    EXPECT_TRUE(parser.DataToStringVector(parser.Parse("Letters"), v));
    EXPECT_EQ((StringVector{"a", "b"}), v);
    // A define holding a list, named inside a list, is a nested list.
    EXPECT_FALSE(parser.DataToStringVector(parser.Parse("('x' letters)"), v));
    EXPECT_TRUE(v.empty());
    // The reverse of the case above: a define that holds a single token is not accepted where a
    // list is wanted.
    EXPECT_FALSE(parser.DataToStringVector(parser.Parse("word"), v));
    EXPECT_FALSE(parser.DataToStringVector(parser.Parse("nested"), v));
    EXPECT_TRUE(v.empty());
}

TEST(DescParser, ListConversionAndDeepCopies)
{
    RecordingParser parser;
    parser.Define("Rects", "((0 0 1 1) (1 0 2 1))");
    ListDataElement out;
    ASSERT_TRUE(parser.DataToList(parser.Parse("rects"), out));
    EXPECT_EQ("((0, 0, 1, 1), (1, 0, 2, 1))", parser.DataElementToString(&out));
    // The copy is deep: changing it leaves the define alone.
    static_cast<SingleDataElement*>(static_cast<ListDataElement*>(out.mElementVector[0])->mElementVector[0])->mString =
        "9";
    EXPECT_EQ("((0, 0, 1, 1), (1, 0, 2, 1))", parser.DataElementToString(parser.GetDefine("RECTS")));

    ASSERT_TRUE(parser.DataToList(parser.Parse("('a' (2 3))"), out));
    EXPECT_EQ("(a, (2, 3))", parser.DataElementToString(&out));
    ListDataElement copy(out);
    ListDataElement assigned;
    assigned = copy;
    // Self-assignment must keep the elements: clearing the target first would destroy the source
    // too.
    assigned = assigned;
    EXPECT_EQ(parser.DataElementToString(&copy), parser.DataElementToString(&assigned));

    parser.mError.clear();
    // An undefined name fails without an error text here, whereas an unknown name inside a list
    // sets one.
    EXPECT_FALSE(parser.DataToList(parser.Parse("x"), out));
    EXPECT_EQ("", parser.mError);
}

}  // namespace
