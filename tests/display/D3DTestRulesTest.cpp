// The 3D capability test's rules that need no device: colour distance, texel
// layouts, the read-back of render-target words, the scene judgements, the
// video memory count, the adapter lists and the display's 3D decision.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <windows.h>

#include "display/D3DTestImage.h"
#include "display/D3DTestRules.h"

using namespace Kite;

TEST(D3DTestRules, ColorDistanceIgnoresAlphaAndSquaresEachChannel)
{
    struct Case
    {
        uint32_t a, b;
        int32_t distance;
    };
    const Case cases[] = {
        {0x7F007F, 0x80007F, 1},     {0x808080, 0x909090, 768},    {0x808080, 0x919090, 801},
        {0xFF000000, 0x00000000, 0}, {0x000000, 0xFFFFFF, 195075}, {0xFF8F007F, 0x7F007F, 256},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorDistanceSquared(c.a, c.b), c.distance) << std::hex << c.a << " " << c.b;
        EXPECT_EQ(ColorDistanceSquared(c.b, c.a), c.distance);
    }
}

TEST(D3DTestRules, A4R4G4B4KeepsTheTopFourBitsOfEveryChannel)
{
    EXPECT_EQ(ToA4R4G4B4(0x80FF0000), 0x8F00);
    EXPECT_EQ(ToA4R4G4B4(0xFF404040), 0xF444);
    EXPECT_EQ(ToA4R4G4B4(0x12345678), 0x1357);
    EXPECT_EQ(ToA4R4G4B4(0x0F0F0F0F), 0x0000);
}

TEST(D3DTestImage, CreateWithoutAPositiveSizeLeavesItEmpty)
{
    D3DTestImage image;
    image.Create(4, 4);
    ASSERT_NE(image.GetBits(), nullptr);
    image.Create(0, 10);
    EXPECT_EQ(image.GetBits(), nullptr);
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetHeight(), 0);
    image.Create(10, -1);
    EXPECT_EQ(image.GetBits(), nullptr);
}

TEST(D3DTestImage, UploadWritesTexelsAtTheTopLeftAndZeroesASurfaceWhenCut)
{
    D3DTestImage image;
    image.Create(6, 3);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 6; x++)
            image.SetPixel(x, y, 0xFF000000u | static_cast<uint32_t>(y << 8 | x));
    image.SetPixel(5, 2, 0x80FF0000);

    // A8R8G8B8, pitch wider than the row: the words as they are, the rest untouched.
    std::vector<uint32_t> surface(8 * 4, 0xDEADBEEF);
    image.UploadRegion(surface.data(), 8 * 4, 4, 1, 1, 2, 2, false);
    EXPECT_EQ(surface[0], 0xFF000101u);
    EXPECT_EQ(surface[1], 0xFF000102u);
    EXPECT_EQ(surface[8], 0xFF000201u);
    EXPECT_EQ(surface[9], 0xFF000202u);
    EXPECT_EQ(surface[2], 0xDEADBEEFu);

    // A4R4G4B4, cut at the image's edge: the surface is zeroed, then 2 x 1 texels.
    std::vector<uint16_t> texels(4 * 4, 0xBEEF);
    image.UploadRegion(texels.data(), 4 * 2, 4, 4, 2, 4, 4, true);
    EXPECT_EQ(texels[0], ToA4R4G4B4(0xFF000204));
    EXPECT_EQ(texels[1], 0x8F00);
    for (size_t i = 2; i < texels.size(); i++)
        EXPECT_EQ(texels[i], 0) << i;
}

TEST(D3DTestRules, ReadBackMovesEachChannelToItsByte)
{
    struct Case
    {
        uint32_t word, r, g, b, argb;
    };
    const Case cases[] = {
        {0xFFFF, 0xF800, 0x07E0, 0x001F, 0xFFF8FCF8},        // 565 white
        {0x800F, 0xF800, 0x07E0, 0x001F, 0xFF800078},        // 565 alpha-blend result
        {0x7FFF, 0x7C00, 0x03E0, 0x001F, 0xFFF8F8F8},        // 555 white
        {0x0080007F, 0xFF0000, 0xFF00, 0xFF, 0xFF80007F},    // 32 bits: identity
        {0x12345678, 0xFF0000, 0xFF00, 0xFF, 0xFF345678},    // 32 bits: alpha replaced
        {0x7F000080, 0xFF, 0xFF00, 0xFF000000, 0xFF80007F},  // swapped masks
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadBackPixel(c.word, c.r, c.g, c.b), c.argb) << std::hex << c.word;
    EXPECT_EQ(TopMaskBit(0), 0);
    EXPECT_EQ(TopMaskBit(1), 0);
    EXPECT_EQ(TopMaskBit(0xF800), 15);
}

TEST(D3DTestRules, ReadBackSurfaceFillsTheImageOrNamesTheDepth)
{
    D3DTestImage image;
    image.Create(2, 2);
    // 16 bits a pixel, rows 8 bytes apart.
    const uint16_t words[8] = {0xF800, 0x07E0, 0, 0, 0x001F, 0xFFFF, 0, 0};
    std::string error;
    ASSERT_TRUE(ReadBackSurface(words, 8, 16, 0xF800, 0x07E0, 0x001F, image, error));
    EXPECT_EQ(image.GetPixel(0, 0), 0xFFF80000u);
    EXPECT_EQ(image.GetPixel(1, 0), 0xFF00FC00u);
    EXPECT_EQ(image.GetPixel(0, 1), 0xFF0000F8u);
    EXPECT_EQ(image.GetPixel(1, 1), 0xFFF8FCF8u);

    EXPECT_FALSE(ReadBackSurface(words, 8, 24, 0xFF0000, 0xFF00, 0xFF, image, error));
    EXPECT_EQ(error, "Can't test 24-bit mode.");
    EXPECT_FALSE(ReadBackSurface(words, 8, 8, 0, 0, 0, image, error));
    EXPECT_EQ(error, "Invalid Color Depth");
}

TEST(D3DTestRules, BlendScenesFailOnAWrongColourAndWarnWhenUneven)
{
    D3DTestImage image;
    image.Create(100, 100);
    image.FillRect(0, 0, 100, 100, 0xFF000000);

    image.FillRect(0, 0, 10, 10, 0xFF8F007F);  // distance 256 from 0x7F007F: the colour is right
    EXPECT_EQ(JudgeBlendScene(image, 0x7F007F), SceneOutcome::Pass);

    image.FillRect(0, 0, 10, 10, 0xFF7F007F);
    image.SetPixel(9, 9, 0xFF7E007F);  // right colour, but not the same word
    EXPECT_EQ(JudgeBlendScene(image, 0x7F007F), SceneOutcome::Uneven);
    int32_t count = -1;
    EXPECT_FALSE(image.CheckUniform(0x7F007F, count, 10, 10));
    EXPECT_EQ(count, 0);

    image.FillRect(0, 0, 10, 10, 0xFF909090);
    EXPECT_EQ(JudgeBlendScene(image, 0x808080), SceneOutcome::Pass);
    image.SetPixel(3, 4, 0xFF919090);
    EXPECT_EQ(JudgeBlendScene(image, 0x808080), SceneOutcome::WrongColor);
    image.CheckUniform(0x808080, count, 10, 10);
    EXPECT_EQ(count, 1);

    // Only the 10 x 10 block counts.
    image.FillRect(0, 0, 10, 10, 0xFF808080);
    image.SetPixel(10, 0, 0xFFFFFFFF);
    EXPECT_EQ(JudgeBlendScene(image, 0x808080), SceneOutcome::Pass);
}

TEST(D3DTestRules, ClipSceneWantsStripesFromTheTargetsEdge)
{
    D3DTestImage stripes;
    stripes.Create(64, 64);
    stripes.FillStripes();
    EXPECT_EQ(stripes.GetPixel(0, 5), 0xFF000000u);
    EXPECT_EQ(stripes.GetPixel(1, 5), 0xFFFFFFFFu);

    // A quad of stripes drawn at (-2, -2): the target's column 0 is the image's column 2 (black).
    D3DTestImage target;
    target.Create(100, 100);
    target.FillRect(0, 0, 100, 100, 0xFF000000);
    for (int y = 0; y < 62; y++)
        for (int x = 0; x < 62; x++)
            target.SetPixel(x, y, stripes.GetPixel(x + 2, y + 2));
    EXPECT_TRUE(ClipSceneIsClean(target));
    EXPECT_EQ(target.CountStripeErrors(62, 62, 0, 0), 0);

    // Drawn one column off: every pixel of the block is wrong.
    for (int y = 0; y < 62; y++)
        for (int x = 0; x < 62; x++)
            target.SetPixel(x, y, stripes.GetPixel(x + 1, y + 2));
    EXPECT_FALSE(ClipSceneIsClean(target));
    EXPECT_EQ(target.CountStripeErrors(62, 62, 0, 0), 62 * 62);
}

TEST(D3DTestRules, VideoMemoryIsCountedWithoutWrapping)
{
    // 8 MB and a 1024 x 768 desktop at 32 bits: 11 MB.
    EXPECT_EQ(TotalVideoMemoryMB(32, 1024, 768, 8u << 20), 11u);
    // Wine's figure makes the 32-bit sum exactly 0xFFFFFFFF.
    EXPECT_EQ(TotalVideoMemoryMB(32, 1024, 768, 4291821567u), 4095u);
    EXPECT_EQ(TotalVideoMemoryMB(16, 800, 600, 4294007295u), 4095u);
    // A little more would wrap a 32-bit sum to 2 MB.
    EXPECT_EQ(TotalVideoMemoryMB(32, 1024, 768, 4294000000u), 4098u);
    EXPECT_EQ(TotalVideoMemoryMB(32, 0, 0, 0), 0u);
}

namespace {

// A folder of its own under the temporary folder, with the given adapter lists.
class ListFolder
{
public:
    ListFolder()
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        mPath = std::string(temp) + "d3dlists" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(mPath.c_str(), nullptr);
    }
    ~ListFolder()
    {
        Set("vhw.dat", nullptr);
        Set("vhwb.dat", nullptr);
        RemoveDirectoryA(mPath.c_str());
    }
    // Writes the list (null: removes it).
    void Set(const char* name, const char* text)
    {
        std::string path = mPath + name;
        DeleteFileA(path.c_str());
        if (!text)
            return;
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(text, f);
        std::fclose(f);
    }
    std::string mPath;
};

}  // namespace

TEST(D3DTestRules, AdapterListsDecideBeforeTheDriverYearAndVendorWords)
{
    struct Case
    {
        const char* good;  // vhw.dat, null: none
        const char* bad;   // vhwb.dat, null: none
        int year;
        const char* description;
        bool supported;
    };
    const Case cases[] = {
        {"  Radeon 9\n", nullptr, 0, "ATI RADEON 9800 PRO", true},
        {"", nullptr, 2010, "NVIDIA GeForce GTX 470", false},
        {"\n\n   \nGeForce\n", nullptr, 0, "NVIDIA GeForce GTX 470", true},
        {"Voodoo\r\nKyro\r\n", nullptr, 2010, "NVIDIA GeForce", false},
        {"gtx 470", "geforce", 0, "NVIDIA GeForce GTX 470", false},
        {nullptr, "S3", 0, "NVIDIA GeForce", true},
        {nullptr, "\tgeforce  \n", 0, "NVIDIA GeForce", false},
        {nullptr, nullptr, 2001, "S3 Graphics", false},
        {nullptr, nullptr, 2002, "S3 Graphics", true},
        {nullptr, nullptr, 0, "Mobile ATI Rage", true},
        {nullptr, nullptr, 0, "RADEONX", true},
        {nullptr, nullptr, 0, "NVIDIA GeForce GTX 470", true},
        {nullptr, nullptr, 0, "Matrox Millennium", false},
        {nullptr, nullptr, 0, "Kati", false},
    };
    ListFolder folder;
    for (const Case& c : cases) {
        folder.Set("vhw.dat", c.good);
        folder.Set("vhwb.dat", c.bad);
        EXPECT_EQ(IsCardSupportedByLists(c.description, c.year, folder.mPath), c.supported)
            << c.description << " / " << (c.good ? c.good : "-") << " / " << (c.bad ? c.bad : "-");
    }
}

TEST(D3DTestRules, ALongListLineIsTakenInPieces)
{
    ListFolder folder;
    // A line of 3999 'x' then "GeForce": the second piece is an entry of its own.
    std::string line(3999, 'x');
    line += "GeForce\n";
    folder.Set("vhw.dat", line.c_str());
    EXPECT_TRUE(IsCardSupportedByLists("NVIDIA GeForce", 0, folder.mPath));
}

TEST(D3DTestRules, TheDecisionKeepsAnExplicitChoiceAgainstACachedWarning)
{
    struct Case
    {
        bool enabled, autoWish, failed, warned, isNew, result;
    };
    const Case cases[] = {
        {false, true, false, false, true, true},   // automatic, clean fresh verdict: on
        {false, true, false, false, false, true},  // automatic, clean cached verdict: on
        {false, true, false, true, false, false},  // automatic, cached warning: stays off
        {true, false, false, true, false, true},   // chosen 3D, cached warning: stays on
        {true, false, false, true, true, false},   // chosen 3D, fresh warning: off
        {true, false, true, false, false, false},  // any failure: off
        {true, true, true, true, false, false},
        {false, false, false, false, true, false},  // chosen 2D, clean verdict: stays off
        {true, false, false, false, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decide3DEnabled(c.enabled, c.autoWish, c.failed, c.warned, c.isNew), c.result)
            << c.enabled << c.autoWish << c.failed << c.warned << c.isNew;
}
