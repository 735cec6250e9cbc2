// Font descriptor commands: their effects, the exact error messages with line and
// command text, layer pictures and the legacy widths file.

#include "graphics/FontData.h"

#include "FontTestSupport.h"

#include <gtest/gtest.h>

using namespace Kite;
using FontTest::TestHost;

namespace {

// Names the default path of Loaded, so only messages from a descriptor loaded under that path can
// be compared with it.
const char kHeader[] = "Font Descriptor Error in fd_case.txt\r\n";

// Loads a descriptor text through a FontData; the host serves a 10 x 8 picture as
// "strip.png" (resolved next to the descriptor).
struct Loaded
{
    explicit Loaded(const std::string& text, const std::string& path = "fd_case.txt")
    {
        // File and picture must both be in place before LoadDescriptor, as the commands run while
        // the file is read. The picture is registered under its resolved path: for
        // fd_sub/fd_case.txt that is fd_sub/strip.png.
        FontTest::WriteFile(path, text);
        host.AddImage(ResolvePath("strip.png", GetFileDir(path)), FontTest::MakeImage(10, 8, 0xFFFFFFFF));
        data = new FontData();
        data->Reference();
        // True says only that the load was accepted; a descriptor with errors returns it too.
        // Whether the font is usable is told by mInitialized, which the tests check themselves.
        EXPECT_TRUE(data->LoadDescriptor(&host, path));
    }
    // Gives back the reference taken in the constructor. The body runs before the members are
    // destroyed, so the host still exists at this point.
    ~Loaded() { data->Release(); }

    // Takes the name in upper case, as the map's keys are. It uses find because operator[] would
    // add an entry for a missing name and falsify the tests that count layers.
    FontLayer* Layer(const std::string& name)
    {
        auto it = data->mFontLayerMap.find(name);
        return it == data->mFontLayerMap.end() ? nullptr : it->second;
    }

    TestHost host;
    FontData* data;
};

// Builds the whole message: header, error, line number, an empty line, then the raw command. The
// frame uses \r\n, while a command over several lines keeps plain \n between them.
std::string Decorated(const std::string& text, int line, const std::string& command)
{
    return kHeader + text + StrFormat(" on Line %d:\r\n\r\n", line) + command;
}

// The strings are compared in full, so error must be spelled exactly as the message shows it. For
// the picture cases the strip is 10 x 8: (6 0 4 8) ends at 10 and fits, while (7 0 4 8) ends at 11
// and is refused.
struct ErrorCase
{
    const char* text;
    const char* error;    // the first message shown
    int line;             // of the failing command
    const char* command;  // its raw text
};

// Each descriptor fails at its last command.
const ErrorCase kErrorCases[] = {
    {"CreateLayer A;\nFrob 1;", "Unknown Command", 2, "Frob 1"},
    {"CreateLayer;", "Invalid Number of Parameters", 1, "CreateLayer"},
    {"CreateLayer A;\nLayerSetAscent A 1 2;", "Invalid Number of Parameters", 2, "LayerSetAscent A 1 2"},
    {"Define H 5;\nCreateLayer A;\nLayerSetAscent A H;", "Invalid Paramater Type", 3, "LayerSetAscent A H"},
    {"CreateLayer A;\nLayerSetAscent A (5);", "Invalid Paramater Type", 2, "LayerSetAscent A (5)"},
    {"SetCharMap ('a' 'b') ('c');", "List Size Mismatch", 1, "SetCharMap ('a' 'b') ('c')"},
    {"SetCharMap ('ab') ('c');", "Invalid Paramater Type", 1, "SetCharMap ('ab') ('c')"},
    // A bad entry wins over lists of different lengths.
    {"SetCharMap ('ab' 'c') ('x');", "Invalid Paramater Type", 1, "SetCharMap ('ab' 'c') ('x')"},
    {"CreateLayer A;\nLayerSetCharOrders A ('ab') (1 2);", "Invalid Paramater Type", 2,
     "LayerSetCharOrders A ('ab') (1 2)"},
    {"CreateLayer A;\nLayerSetKerningPairs A ('A' 'AV') (1);", "Invalid Paramater Type", 2,
     "LayerSetKerningPairs A ('A' 'AV') (1)"},
    {"CreateLayer A;\nLayerSetCharOffsets A ('a' 'b') ((1 2 3));", "Invalid Paramater Type", 2,
     "LayerSetCharOffsets A ('a' 'b') ((1 2 3))"},
    {"CreateLayer A;\nLayerSetDrawMode A 2;", "Invalid Paramater Type", 2, "LayerSetDrawMode A 2"},
    {"CreateLayer A;\nLayerSetColorMult A (1 1 1);", "Invalid Paramater Type", 2, "LayerSetColorMult A (1 1 1)"},
    {"CreateLayer A;\nLayerSetOffset A (1 2 3);", "Invalid Paramater Type", 2, "LayerSetOffset A (1 2 3)"},
    {"Define 5x (1);", "Invalid Paramater Type", 1, "Define 5x (1)"},
    {"Define X (1 y);", "Unable to Dereference \"y\"", 1, "Define X (1 y)"},
    {"CreateHorzSpanRectList R (0 0 0) (1);", "Invalid Paramater Type", 1, "CreateHorzSpanRectList R (0 0 0) (1)"},
    {"CreateLayer A;\nLayerSetCharWidths A ('a' 'b') (1);", "List Size Mismatch", 2,
     "LayerSetCharWidths A ('a' 'b') (1)"},
    {"CreateLayer A;\nLayerSetCharWidths A ('a' 'bc') (1 x);", "Unable to Dereference \"x\"", 2,
     "LayerSetCharWidths A ('a' 'bc') (1 x)"},
    {"CreateLayer A;\nLayerSetKerningPairs A ('AVX') (2);", "Invalid Paramater Type", 2,
     "LayerSetKerningPairs A ('AVX') (2)"},
    {"CreateLayer A;\nLayerSetCharOffsets A ('a') ((1));", "Invalid Paramater Type", 2,
     "LayerSetCharOffsets A ('a') ((1))"},
    {"CreateLayer A;\nLayerSetImageMap A ('a') ((0 0 1 1));", "Layer image not set", 2,
     "LayerSetImageMap A ('a') ((0 0 1 1))"},
    {"CreateLayer A;\nLayerSetImage A 'strip.png';\nLayerSetImageMap A ('a' 'b') ((6 0 4 8) (7 0 4 8));",
     "Image rectangle out of bounds", 3, "LayerSetImageMap A ('a' 'b') ((6 0 4 8) (7 0 4 8))"},
    {"CreateLayer A;\nLayerSetImage A 'strip.png';\nLayerSetImageMap A ('a') ((0 1 2 8));",
     "Image rectangle out of bounds", 3, "LayerSetImageMap A ('a') ((0 1 2 8))"},
    {"CreateLayer A;\nLayerSetImage A 'strip.png';\nLayerSetImageMap A ('a') ((-1 0 2 2));",
     "Image rectangle out of bounds", 3, "LayerSetImageMap A ('a') ((-1 0 2 2))"},
    {"CreateLayer A;\nLayerSetImage A 'missing.png';", "Failed to Load Image", 2, "LayerSetImage A 'missing.png'"},
    {"CreateLayer A;\nLayerSetImage A (x);", "Invalid Paramater Type", 2, "LayerSetImage A (x)"},
    {"Foo x(1);", "Unexpected List Start", 1, "Foo x(1)"},
};

class FontDataErrorTest : public ::testing::TestWithParam<ErrorCase>
{};

TEST_P(FontDataErrorTest, ShowsTheDecoratedMessageAndStops)
{
    const ErrorCase& c = GetParam();
    // The extra command is valid in itself, so a missing layer AFTER can only mean that reading
    // stopped.
    Loaded f(std::string(c.text) + "\nCreateLayer After;");
    EXPECT_FALSE(f.data->mInitialized);
    ASSERT_FALSE(f.host.mPopups.empty());
    // Only the first message is compared, because one failure may show a second, as an undefined
    // layer does.
    EXPECT_EQ(Decorated(c.error, c.line, c.command), f.host.mPopups[0]);
    EXPECT_EQ(nullptr, f.Layer("AFTER")) << "nothing after the failing command runs";
}

INSTANTIATE_TEST_SUITE_P(Descriptors, FontDataErrorTest, ::testing::ValuesIn(kErrorCases));

TEST(FontData, UndefinedLayerNamesLineAndCommand)
{
    std::string text;
    for (int i = 1; i <= 10; ++i)
        text += "# comment line\n";
    text += "CreateLayer Main;\nLayerSetAscent\n  Other 3;\n";
    Loaded f(text);
    EXPECT_FALSE(f.data->mInitialized);
    ASSERT_EQ(2u, f.host.mPopups.size());
    EXPECT_EQ("Font Descriptor Error in fd_case.txt\r\nUndefined Layer on Line 12:\r\n\r\nLayerSetAscent\nOther 3",
              f.host.mPopups[0]);
    EXPECT_EQ(Decorated("Invalid Paramater Type", 12, "LayerSetAscent\nOther 3"), f.host.mPopups[1]);
}

TEST(FontData, DuplicateLayerIsReportedButLoadingGoesOn)
{
    // Covers both ways to create a layer, and a name that differs only in case. The last command
    // shows that reading goes on after both reports.
    Loaded f("CreateLayer Main;\nLayerSetAscent Main 4;\nCreateLayer main;\nCreateLayerFrom MAIN Main;\n"
             "LayerSetSpacing MAIN 2;");
    EXPECT_TRUE(f.data->mInitialized);
    EXPECT_EQ((std::vector<std::string>{Decorated("Layer Already Exists", 3, "CreateLayer main"),
                                        Decorated("Layer Already Exists", 4, "CreateLayerFrom MAIN Main")}),
              f.host.mPopups);
    ASSERT_EQ(1u, f.data->mFontLayerMap.size());
    EXPECT_EQ(1u, f.data->mFontLayerList.size()) << "no nameless layer is left behind";
    // The 4 was set before the duplicates, so a fresh layer in its place would show here.
    EXPECT_EQ(4, f.Layer("MAIN")->mAscent) << "the name keeps its earlier layer";
    EXPECT_EQ(2, f.Layer("MAIN")->mSpacing);
}

TEST(FontData, CommandsAndLayerNamesIgnoreCase)
{
    Loaded f("Define W 7;\ncreatelayer Main;\nlayersetascent MAIN 12;\nLAYERSETCHARWIDTHS main ('a' 'b') (W 3);\n"
             "SetDefaultPointSize 0x10;\nlayerPointRange Main 8 -1;");
    EXPECT_TRUE(f.data->mInitialized);
    EXPECT_TRUE(f.host.mPopups.empty());
    FontLayer* main = f.Layer("MAIN");
    ASSERT_NE(nullptr, main);
    EXPECT_EQ(12, main->mAscent);
    // This holds for names inside a list only: as the single number of LayerSetAscent a define is
    // refused as a type error.
    EXPECT_EQ(7, main->mGlyphData['a'].mWidth) << "a define name inside a list is replaced";
    EXPECT_EQ(3, main->mGlyphData['b'].mWidth);
    // Written as 0x10 in the descriptor: single numbers may be hexadecimal too.
    EXPECT_EQ(16, f.data->mDefaultPointSize);
    EXPECT_EQ(8, main->mMinPointSize);
    EXPECT_EQ(-1, main->mMaxPointSize);
}

TEST(FontData, DefinesAndSpanRectLists)
{
    Loaded f("CreateHorzSpanRectList R (0 10 0 20) (5 7);\nDefine Copy r;\nDefine Word 'x y';\n"
             "Define L (1 word);\nDefine L (2);\nCreateHorzSpanRectList R2 (3 1 99 2) ();");
    EXPECT_TRUE(f.data->mInitialized);
    // The four numbers are x, y, a third one that the widths replace, and the height. Each width
    // makes one rectangle, and the next starts where it ends: widths 5 and 7 from x 0 give x 0 and
    // x 5, both with y 10 and height 20.
    EXPECT_EQ("((0, 10, 5, 20), (5, 10, 7, 20))", f.data->DataElementToString(f.data->GetDefine("R")));
    // Defining a name as another define that holds a list stores that list, not the name.
    EXPECT_EQ("((0, 10, 5, 20), (5, 10, 7, 20))", f.data->DataElementToString(f.data->GetDefine("copy")));
    EXPECT_EQ("'x y'", f.data->DataElementToString(f.data->GetDefine("WORD"))) << "a token is kept as written";
    EXPECT_EQ("(2)", f.data->DataElementToString(f.data->GetDefine("L"))) << "a define is replaced";
    // No widths make no rectangles, whatever the first list says.
    EXPECT_EQ("()", f.data->DataElementToString(f.data->GetDefine("R2")));
}

TEST(FontData, LayerSettings)
{
    Loaded f(
        "CreateLayer Base;\n"
        "LayerSetColorMult Base (1 0.5 0 1);\nLayerSetColorAdd Base (0 0.25 1 '0.5');\n"
        "LayerSetDrawMode Base 1;\nLayerSetOffset Base (-2 3);\nLayerSetSpacing Base -1;\n"
        "LayerSetPointSize Base 24;\nLayerSetAscentPadding Base 2;\nLayerSetLineSpacingOffset Base 5;\n"
        "LayerSetBaseOrder Base -7;\nLayerRequireTags Base ('bold' \"Shadow\");\nLayerExcludeTags Base ('Small');\n"
        "LayerSetCharOrders Base ('a' 'b') (1 -2);\n"
        "LayerSetKerningPairs Base ('AV' 'To' 'xy') (-3 255 300);\n"
        "LayerSetCharOffsets Base ('a') ((4 -5));\n"
        "SetCharMap ('a' 'b') ('A' 'B');\n"
        "CreateLayerFrom Copy Base;\nLayerRequireTags Copy ('extra');\nLayerSetSpacing Copy 9;",
        "fd_case.txt");
    ASSERT_TRUE(f.data->mInitialized) << (f.host.mPopups.empty() ? "" : f.host.mPopups[0]);
    FontLayer* base = f.Layer("BASE");
    ASSERT_NE(nullptr, base);
    // Each fraction is multiplied by 255 and cut, not rounded: 0.5 gives 127.5 and so 127, and
    // 0.25 gives 63.75 and so 63.
    EXPECT_EQ(Color(255, 127, 0, 255), base->mColorMult);
    EXPECT_EQ(Color(0, 63, 255, 127), base->mColorAdd);
    EXPECT_EQ(1, base->mDrawMode);
    EXPECT_EQ(Point(-2, 3), base->mOffset);
    EXPECT_EQ(-1, base->mSpacing);
    EXPECT_EQ(24, base->mPointSize);
    EXPECT_EQ(2, base->mAscentPadding);
    EXPECT_EQ(5, base->mLineSpacingOffset);
    EXPECT_EQ(-7, base->mBaseOrder);
    // Tags are stored in upper case however the descriptor writes them.
    EXPECT_EQ((StringVector{"BOLD", "SHADOW"}), base->mRequiredTags);
    EXPECT_EQ(StringVector{"SMALL"}, base->mExcludedTags);
    EXPECT_EQ(1, base->mGlyphData['a'].mOrder);
    EXPECT_EQ(-2, base->mGlyphData['b'].mOrder);
    // A pair is kept with its first character, under the second: AV is the entry V of glyph A.
    EXPECT_EQ(-3, base->mGlyphData['A'].mKerningOffsets['V']);
    // 255 is 0xFF, which is -1 as a signed byte, and 300 is 0x12C, whose low byte 0x2C is 44.
    EXPECT_EQ(-1, base->mGlyphData['T'].mKerningOffsets['o']) << "the low 8 bits, signed";
    EXPECT_EQ(44, base->mGlyphData['x'].mKerningOffsets['y']);
    EXPECT_EQ(Point(4, -5), base->mGlyphData['a'].mOffset);
    EXPECT_EQ('A', f.data->mCharMap['a']);
    EXPECT_EQ('B', f.data->mCharMap['b']);
    // A character that SetCharMap does not name maps to itself.
    EXPECT_EQ('c', f.data->mCharMap['c']);

    FontLayer* copy = f.Layer("COPY");
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(base, copy);
    // The copy starts with the tags of Base, and LayerRequireTags adds to them instead of
    // replacing them. The counts below show that Base is not changed through its copy.
    EXPECT_EQ((StringVector{"BOLD", "SHADOW", "EXTRA"}), copy->mRequiredTags);
    EXPECT_EQ(2u, base->mRequiredTags.size());
    EXPECT_EQ(9, copy->mSpacing);
    EXPECT_EQ(-1, base->mSpacing);
    EXPECT_EQ(-3, copy->mGlyphData['A'].mKerningOffsets['V']);
    EXPECT_EQ(Color(255, 127, 0, 255), copy->mColorMult);
}

TEST(FontData, ListsApplyTheirGoodEntriesBeforeFailing)
{
    Loaded f("CreateLayer A;\nSetCharMap ('x' 'yz' 'q') ('X' 'Y' 'Q');");
    EXPECT_FALSE(f.data->mInitialized);
    EXPECT_EQ(Decorated("Invalid Paramater Type", 2, "SetCharMap ('x' 'yz' 'q') ('X' 'Y' 'Q')"), f.host.mPopups.at(0));
    // The loop does not stop at the bad 'yz': x before it and q after it are both mapped, and only
    // then does the command fail. So a failed command can leave its effects behind.
    EXPECT_EQ('X', f.data->mCharMap['x']);
    EXPECT_EQ('Q', f.data->mCharMap['q']);
    // The two-character entry is skipped as a whole; its first character is not mapped either.
    EXPECT_EQ('y', f.data->mCharMap['y']);

    // Lists of different lengths still apply their good pairs before the bad entry fails.
    Loaded g("CreateLayer A;\nLayerSetCharWidths A ('x' 'yz' 'q') (3 4);");
    EXPECT_EQ(Decorated("Invalid Paramater Type", 2, "LayerSetCharWidths A ('x' 'yz' 'q') (3 4)"),
              g.host.mPopups.at(0));
    EXPECT_EQ(3, g.Layer("A")->mGlyphData['x'].mWidth);
    // q is the third name but there are only two widths, so it has no partner and keeps 0. The
    // type error of 'yz' is shown and not the size mismatch.
    EXPECT_EQ(0, g.Layer("A")->mGlyphData['q'].mWidth);
}

TEST(FontData, ImageMapBoundsAndLayerHeight)
{
    // The picture has to be set before the image map, which is checked against its size and fails
    // without one.
    Loaded f("CreateLayer A;\nLayerSetImage A 'strip.png';\nLayerSetCharOffsets A ('b') ((0 3));\n"
             "LayerSetImageMap A ('a' 'b' 'c') ((6 0 4 8) (0 0 3 7) (0 7 10 1));");
    ASSERT_TRUE(f.data->mInitialized) << (f.host.mPopups.empty() ? "" : f.host.mPopups[0]);
    FontLayer* a = f.Layer("A");
    EXPECT_EQ(Rect(6, 0, 4, 8), a->mGlyphData['a'].mImageRect) << "right edge on the picture's width";
    EXPECT_EQ(Rect(0, 7, 10, 1), a->mGlyphData['c'].mImageRect) << "bottom edge on the picture's height";
    // Glyph a gives 0 + 8, b gives 3 + 7 and c gives 0 + 1, so b sets the height. The y of 7 in
    // the rectangle of c is a place in the picture and does not count.
    EXPECT_EQ(10, a->mHeight) << "the largest offset y + height";
}

TEST(FontData, PicturesResolveNextToTheDescriptorAndLoadOnce)
{
    // The directory must exist before Loaded writes the descriptor into it.
    MkDir("fd_sub");
    // The picture is named once by a bare token, which is no define and so stands for itself, and
    // once through a define. Both resolve to the same path.
    Loaded f("CreateLayer A;\nCreateLayer B;\nLayerSetImage A strip.png;\nDefine File 'strip.png';\n"
             "LayerSetImage B file;",
             "fd_sub/fd_case.txt");
    ASSERT_TRUE(f.data->mInitialized) << (f.host.mPopups.empty() ? "" : f.host.mPopups[0]);
    // The host records each load, so a single entry shows that layer B got its picture from
    // mImageMap.
    EXPECT_EQ(std::vector<std::string>{"fd_sub/strip.png"}, f.host.mLoads);
    ASSERT_NE(nullptr, f.Layer("A")->mImage);
    EXPECT_EQ(f.Layer("A")->mImage, f.Layer("B")->mImage);
    EXPECT_EQ(1u, f.data->mImageMap.size());
    EXPECT_EQ(10, f.Layer("B")->mImage->GetWidth());
}

TEST(FontData, SecondLoadIsRefusedAndMissingFileShowsNothing)
{
    TestHost host;
    FontData* data = new FontData();
    data->Reference();
    // A missing file is accepted like a faulty one and leaves the object unloaded, which is why
    // the next load of a good file still works. Only after a successful load is another one
    // refused.
    EXPECT_TRUE(data->LoadDescriptor(&host, "no_such_font.txt"));
    EXPECT_FALSE(data->mInitialized);
    EXPECT_TRUE(host.mPopups.empty());
    FontTest::WriteFile("fd_ok.txt", "CreateLayer A;");
    EXPECT_TRUE(data->LoadDescriptor(&host, "fd_ok.txt"));
    EXPECT_TRUE(data->mInitialized);
    EXPECT_FALSE(data->LoadDescriptor(&host, "fd_ok.txt"));
    data->Release();
}

TEST(FontData, DescriptorBeyondTheCapIsShownAsDamaged)
{
    const std::string text = "CreateLayer A;\n";
    // Blanks fill the text to one byte over the cap, so it would be a valid descriptor but for its
    // size.
    Loaded f(text + std::string(DescParser::kMaxDescriptorBytes + 1 - text.size(), ' '));
    EXPECT_FALSE(f.data->mInitialized);
    // There is no line or command in this message because the file is refused before a command is
    // read.
    EXPECT_EQ(std::vector<std::string>{std::string(kHeader) + "File Too Large"}, f.host.mPopups);
    EXPECT_EQ(nullptr, f.Layer("A"));
}

TEST(FontData, WidthsFile)
{
    // The first line holds the width of the blank and the ascent; each further line holds a
    // character and its width. Blanks before the character are skipped, as for b.
    FontTest::WriteFile("fd_widths.txt", "4 12\na 5\n b 6\nB 0\n");
    // The test keeps ownership: the font only points to the picture, so the strip is deleted at
    // the very end, after both fonts are released.
    MemoryImage* strip = FontTest::MakeImage(11, 9);
    FontData* data = new FontData();
    data->Reference();
    ASSERT_TRUE(data->LoadFromWidthsFile(strip, "fd_widths.txt"));
    EXPECT_TRUE(data->mInitialized);
    ASSERT_EQ(1u, data->mFontLayerList.size());
    const FontLayer& layer = data->mFontLayerList.front();
    EXPECT_EQ(strip, layer.mImage);
    EXPECT_EQ(9, layer.mHeight);
    EXPECT_EQ(12, layer.mAscent);
    EXPECT_EQ(4, layer.mGlyphData[' '].mWidth);
    EXPECT_EQ(Rect(), layer.mGlyphData[' '].mImageRect);
    // Glyphs lie side by side in file order over the full height of the picture: a takes x 0 to 5
    // and b x 5 to 11, which is the strip's whole width.
    EXPECT_EQ(Rect(0, 0, 5, 9), layer.mGlyphData['a'].mImageRect);
    EXPECT_EQ(5, layer.mGlyphData['a'].mWidth);
    EXPECT_EQ(Rect(5, 0, 6, 9), layer.mGlyphData['b'].mImageRect);
    EXPECT_EQ(6, layer.mGlyphData['b'].mWidth);
    // A capital without a width of its own is shown as its small letter. B is listed, but with
    // width 0, and is treated the same way.
    EXPECT_EQ('a', data->mCharMap['A']);
    EXPECT_EQ('b', data->mCharMap['B']);
    EXPECT_EQ('c', data->mCharMap['c']);
    EXPECT_FALSE(data->LoadFromWidthsFile(strip, "fd_widths.txt")) << "a second load is refused";
    data->Release();

    FontData* missing = new FontData();
    missing->Reference();
    // Unlike LoadDescriptor, which returns true for a missing file, this returns false.
    EXPECT_FALSE(missing->LoadFromWidthsFile(strip, "no_such_widths.txt"));
    EXPECT_FALSE(missing->mInitialized);
    missing->Release();
    delete strip;
}

}  // namespace
