#include "core/XMLParser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using Kite::XMLElement;
using Kite::XMLParser;

namespace {
// Writes the bytes to a file in the test's working folder.
std::string WriteFile(const std::string& name, const std::string& bytes)
{
    FILE* f = std::fopen(name.c_str(), "wb");
    EXPECT_NE(f, nullptr) << name;
    if (f != nullptr) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return name;
}

// One line per element: S start, E end, T text, P instruction; the section in
// brackets, then the value, attributes in the order read, the instruction after
// '|'. The run ends with END, or ERR@line:message.
std::string Describe(const XMLElement& e)
{
    static const char kinds[] = "?SETPC";
    std::string s;
    s += kinds[e.mType];
    s += "[" + e.mSection + "]" + e.mValue;
    if (!e.mAttributeNames.empty()) {
        s += "{";
        for (size_t i = 0; i < e.mAttributeNames.size(); ++i) {
            if (i > 0)
                s += ",";
            s += e.mAttributeNames[i] + "=" + e.GetAttribute(e.mAttributeNames[i]);
        }
        s += "}";
    }
    if (e.mType == XMLElement::TYPE_INSTRUCTION)
        s += "|" + e.mInstruction;
    return s;
}

std::string ParseAll(const std::string& bytes)
{
    XMLParser parser;
    if (!parser.OpenFile(WriteFile("xml_case.xml", bytes)))
        return "OPEN FAILED";
    XMLElement e;
    std::string out;
    int guard = 0;
    while (parser.NextElement(&e) && ++guard < 100)
        out += Describe(e) + " ";
    if (parser.HasFailed())
        out += "ERR@" + std::to_string(parser.GetCurrentLineNum()) + ":" + parser.GetErrorText();
    else {
        EXPECT_EQ(parser.GetErrorText(), "") << bytes;
        out += "END";
    }
    return out;
}
}  // namespace

TEST(XMLParser, ReadsElementsTextAndErrors)
{
    struct Case
    {
        std::string input;
        std::string expected;
    };
    const Case cases[] = {
        {"<a x=\"1\" y=2>hello   world</a>", "S[]a{x=1,y=2} T[a]hello world E[a]a END"},
        {"<r>\n  <b>\n    <c/>\n  </b>\n</r>\n", "S[]r S[r]b S[r/b]c E[r/b/c]c E[r/b]b E[r]r END"},
        // Self-closing forms give a start and an end element.
        {"<a/>", "S[]a E[a]a END"},
        {"<a />", "S[]a E[a]a END"},
        {"<a x=\"1\"/>", "S[]a{x=1} E[a]a END"},
        {"<a x=1 />", "S[]a{x=1} E[a]a END"},
        {"<a x=1/>", "S[]a{x=1} E[a]a END"},
        // A quoted value ending in '/' is a value, not a self-closing tag.
        {"<a x=\"1/\"></a>", "S[]a{x=1/} E[a]a END"},
        {"<a x=\"/\" y=\"p/q/\"></a>", "S[]a{x=/,y=p/q/} E[a]a END"},
        // Quoted values keep blanks, '<', '>' and '='.
        {"<a x=\"p = <q>  r\" y = \"2\"></a>", "S[]a{x=p = <q>  r,y=2} E[a]a END"},
        {"<a b c=3 d></a>", "S[]a{b=,c=3,d=} E[a]a END"},
        // Instructions and comments.
        {"<?xml version=\"1.0\"?>\n<a></a>", "P[]xml| version=\"1.0\" S[]a E[a]a END"},
        {"<!-- c <x> \"q -->\n<a/>", "S[]a E[a]a END"},
        {"<!--c-->\n<a/>", "S[]!--c-- S[!--c--]a E[!--c--/a]a END"},
        // Entities are decoded in names, values and text.
        {"<a t=\"&lt;&amp;\">x &gt; &quot;y&quot;</a>", "S[]a{t=<&} T[a]x > \"y\" E[a]a END"},
        // Bytes from 0x80 up are ordinary characters.
        {"<\xE9l\xE9 v=\"\xFF\">\xE9t\xE9</\xE9l\xE9>",
         "S[]\xE9l\xE9{v=\xFF} T[\xE9l\xE9]\xE9t\xE9 E[\xE9l\xE9]\xE9l\xE9 END"},
        // CR LF arrives as LF; white space after the last tag ends normally.
        {"<a>\r\n<b/>\r\n</a>\r\n  \r\n", "S[]a S[a]b E[a/b]b E[a]a END"},
        {"<a x=\"p\r\nq\" y=\"r\rs\"></a>", "S[]a{x=p\nq,y=r\rs} E[a]a END"},
        // The first Ctrl-Z ends the file, as a text-mode read has it: what
        // follows is never parsed, and the lines before it count as before.
        {"<a>\x1A</a>", "S[]a END"},
        {"<a x=\"1\">t</a>\r\n\x1A\x01<<garbage>\r\n</b>", "S[]a{x=1} T[a]t E[a]a END"},
        {"\x1A<a>", "END"},
        {"<a>\r\n\r\n<b\x1A>\r\n</a>", "S[]a ERR@3:Unexpected End of File"},
        {"<a>\n<b x=\"1\x1A\"></b></a>", "S[]a ERR@2:Unexpected End of File"},
        // An unclosed start tag at the end of the file is not an error.
        {"<a><b></b>", "S[]a S[a]b E[a/b]b END"},
        {"", "END"},
        // Errors, with the line they were met on.
        {"<a>\n\n</b>", "S[]a ERR@3:End 'b' Doesn't Match Start 'a'"},
        {"</a>", "ERR@1:Unexpected End"},
        {"<a>\n<b", "S[]a ERR@2:Unexpected End of File"},
        {"<a>text", "S[]a ERR@1:Unexpected End of File"},
        {"<a></a>\ntrailing", "S[]a E[a]a ERR@2:Unexpected End of File"},
        {"<a>b>c</a>", "S[]a ERR@1:Unexpected '>'"},
        {"<a><<b>", "S[]a ERR@1:Unexpected '<'"},
        {"<a>\x01</a>", "S[]a ERR@1:Illegal Character"},
        {"<a x=\"\x01\"></a>", "S[]a{x=\x01} E[a]a END"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseAll(c.input), c.expected) << "input: " << c.input;
}

TEST(XMLParser, QuotesInTextAreKeptAndStillToggleQuoting)
{
    EXPECT_EQ(ParseAll("<a>\"x<y\"</a>"), "S[]a T[a]\"x<y\" E[a]a END");
    EXPECT_EQ(ParseAll("<a>\"x</a>"), "S[]a ERR@1:Unexpected End of File");
}

TEST(XMLParser, RepeatedAttributeKeepsTheLastValueAndIsListedAgain)
{
    XMLParser parser;
    ASSERT_TRUE(parser.OpenFile(WriteFile("xml_repeat.xml", "<a z=1 b=2 z=3></a>")));
    XMLElement e;
    ASSERT_TRUE(parser.NextElement(&e));
    EXPECT_EQ(e.mAttributes.size(), 2u);
    EXPECT_EQ(e.GetAttribute("z"), "3");
    EXPECT_EQ(e.GetAttribute("missing"), "");
    EXPECT_FALSE(e.HasAttribute("missing"));
    EXPECT_EQ(e.mAttributeNames, (std::vector<std::string>{"z", "b", "z"}));

    XMLElement f;
    EXPECT_TRUE(parser.AddAttribute(&f, "n", "1"));
    EXPECT_FALSE(parser.AddAttribute(&f, "n", "2"));
    EXPECT_TRUE(parser.AddAttribute(&f, "/", ""));
    EXPECT_EQ(f.GetAttribute("n"), "2");
    EXPECT_EQ(f.mAttributeNames, (std::vector<std::string>{"n", "n"}));
}

TEST(XMLParser, OpenFailureAndStateAcrossFiles)
{
    XMLParser parser;
    XMLElement e;
    EXPECT_FALSE(parser.NextElement(&e));  // no file yet

    EXPECT_FALSE(parser.OpenFile("no_such_file.xml"));
    EXPECT_EQ(parser.GetErrorText(), "Unable to open file no_such_file.xml");
    EXPECT_EQ(parser.GetCurrentLineNum(), 0);
    EXPECT_FALSE(parser.NextElement(&e));

    // A failed parse stays failed until a file is opened again.
    ASSERT_TRUE(parser.OpenFile(WriteFile("xml_bad.xml", "<a></b><c/>")));
    EXPECT_EQ(parser.GetFileName(), "xml_bad.xml");
    EXPECT_EQ(parser.GetCurrentLineNum(), 1);
    ASSERT_TRUE(parser.NextElement(&e));
    EXPECT_FALSE(parser.NextElement(&e));
    EXPECT_FALSE(parser.NextElement(&e));
    EXPECT_TRUE(parser.HasFailed());

    // Reopening clears the error, the section path and any pushed-back end tag.
    ASSERT_TRUE(parser.OpenFile(WriteFile("xml_bad2.xml", "<a/>")));
    ASSERT_TRUE(parser.NextElement(&e));  // start a; its end tag is pending
    ASSERT_TRUE(parser.OpenFile(WriteFile("xml_good.xml", "<b>t</b>")));
    EXPECT_EQ(parser.GetErrorText(), "");
    ASSERT_TRUE(parser.NextElement(&e));
    EXPECT_EQ(Describe(e), "S[]b");
    ASSERT_TRUE(parser.NextElement(&e));
    EXPECT_EQ(Describe(e), "T[b]t");
    ASSERT_TRUE(parser.NextElement(&e));
    EXPECT_EQ(Describe(e), "E[b]b");
    EXPECT_FALSE(parser.NextElement(&e));
    EXPECT_FALSE(parser.HasFailed());
}

TEST(XMLParser, AFileLargerThanTheCapIsNotRead)
{
    XMLParser parser;
    XMLElement e;
    std::string big = "<a>" + std::string(XMLParser::kMaxFileBytes - 7, 'x') + "</a>";
    ASSERT_TRUE(parser.OpenFile(WriteFile("xml_cap.xml", big)));  // exactly the cap
    ASSERT_TRUE(parser.NextElement(&e));
    ASSERT_TRUE(parser.NextElement(&e));
    EXPECT_EQ(XMLParser::kMaxFileBytes - 7, e.mValue.size());

    // The cap is on the text: a longer file that a Ctrl-Z ends within it is read.
    ASSERT_TRUE(parser.OpenFile(WriteFile("xml_cap.xml", big + "\x1A" + std::string(64, '<'))));
    ASSERT_TRUE(parser.NextElement(&e));
    ASSERT_TRUE(parser.NextElement(&e));
    EXPECT_EQ(XMLParser::kMaxFileBytes - 7, e.mValue.size());
    ASSERT_TRUE(parser.NextElement(&e));
    EXPECT_FALSE(parser.NextElement(&e));
    EXPECT_FALSE(parser.HasFailed());

    big.insert(3, "x");
    EXPECT_FALSE(parser.OpenFile(WriteFile("xml_cap.xml", big + "\x1A")));
    EXPECT_EQ("File Too Large xml_cap.xml", parser.GetErrorText());
    EXPECT_EQ(0, parser.GetCurrentLineNum());
    EXPECT_FALSE(parser.NextElement(&e));
    std::remove("xml_cap.xml");
}

TEST(XMLDecodeString, ReplacesKnownEntitiesInOnePass)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"&lt;&foo;&amp;lt;x&y", "<&&lt;x&y"},
        {"&gt;&quot;&apos;&nbsp;&cr;", ">\"' \n"},
        {"&LT;", "&"},  // names are case-sensitive
        {"a & b; c", "a & c"},
        {"&;", "&"},
        {"no entities", "no entities"},
        {"trailing &", "trailing &"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Kite::XMLDecodeString(c.in), c.out) << c.in;
}
