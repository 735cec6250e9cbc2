// The image dump's byte accounting, page text, thumbnails and files, and the
// screenshot numbering.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <windows.h>

#include "app/devtools/ImageDump.h"
#include "core/Common.h"
#include "graphics/ImageLib.h"
#include "graphics/MemoryImage.h"
#include "tests/support/TestFiles.h"

using namespace Kite;

namespace {

std::unique_ptr<MemoryImage> Picture(int width, int height, uint32_t color)
{
    std::unique_ptr<MemoryImage> image(new MemoryImage());
    std::vector<uint32_t> pixels(width * height, color);
    image->SetBits(pixels.data(), width, height);
    return image;
}

// Texture data for the test: the images listed have it.
struct FakeTextures
{
    std::vector<std::pair<MemoryImage*, std::pair<int, int>>> mHeld;  // image -> (bytes, format)
    TextureQuery Query()
    {
        return [this](MemoryImage* image, int& bytes, int& format) {
            for (auto& h : mHeld)
                if (h.first == image) {
                    bytes = h.second.first;
                    format = h.second.second;
                    return true;
                }
            return false;
        };
    }
};

}  // namespace

// Each form's bytes (n = width x height): bits 4n, palette n + 1024, native
// alpha 4n (1024 beside a palette), run-length tables n each, texture as held.
TEST(ImageDump, BytesOfEachForm)
{
    std::unique_ptr<MemoryImage> bitsOnly = Picture(10, 10, 0xFF112233);

    std::unique_ptr<MemoryImage> palette = Picture(8, 4, 0xFF0000FF);
    ASSERT_TRUE(palette->Palletize());
    palette->mNativeAlphaData = new uint32_t[256];

    std::unique_ptr<MemoryImage> caches = Picture(5, 6, 0x80FFFFFF);
    caches->mNativeAlphaData = new uint32_t[30];
    ASSERT_NE(caches->GetRLAlpha(), nullptr);
    caches->mRLAdditiveData = new uint8_t[30];

    MemoryImage empty;  // a size but no form at all
    empty.mWidth = 5;
    empty.mHeight = 3;

    FakeTextures textures;
    textures.mHeld.push_back({bitsOnly.get(), {2048, 1}});

    struct Case
    {
        const char* name;
        MemoryImage* image;
        int bits, palette, texture, nativeAlpha, rlAlpha, rlAdditive, total;
    } cases[] = {
        {"bits and texture", bitsOnly.get(), 400, 0, 2048, 0, 0, 0, 2448},
        {"palette", palette.get(), 0, 32 + 1024, 0, 1024, 0, 0, 32 + 2048},
        {"caches", caches.get(), 120, 0, 0, 120, 30, 30, 300},
        {"nothing", &empty, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageMemoryRecord r = MeasureImage(c.image, textures.Query());
        EXPECT_EQ(r.mImage, c.image);
        EXPECT_EQ(r.mBits, c.bits);
        EXPECT_EQ(r.mPalette, c.palette);
        EXPECT_EQ(r.mSurface, 0);
        EXPECT_EQ(r.mTexture, c.texture);
        EXPECT_EQ(r.mNativeAlpha, c.nativeAlpha);
        EXPECT_EQ(r.mRLAlpha, c.rlAlpha);
        EXPECT_EQ(r.mRLAdditive, c.rlAdditive);
        EXPECT_EQ(r.mTotal, c.total);
    }
    EXPECT_EQ(MeasureImage(bitsOnly.get(), TextureQuery()).mTotal, 400);
}

TEST(ImageDump, SortKeepsTheOrderOfEqualTotals)
{
    std::vector<ImageMemoryRecord> records(5);
    const int totals[5] = {10, 30, 10, 30, 20};
    for (int i = 0; i < 5; i++) {
        records[i].mTotal = totals[i];
        records[i].mBits = i;  // marks the original place
    }
    SortByTotal(records);
    const int order[5] = {1, 3, 4, 0, 2};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(records[i].mBits, order[i]) << i;
}

// Pixel (x, y) of the thumbnail is source ((int)((x + 0.5) W) / 64, (int)((y + 0.5) H) / 64).
TEST(ImageDump, ThumbnailSampling)
{
    // A 3 x 2 picture, each pixel its own colour: column = index % 3, row = index / 3.
    const uint32_t source[6] = {0, 1, 2, 3, 4, 5};
    std::vector<uint32_t> thumb(64 * 64);
    MakeThumbnail(source, 3, 2, thumb.data());
    struct Case
    {
        int x, y;
        uint32_t pixel;
    } cases[] = {
        {0, 0, 0},   {20, 0, 0},  // 61.5 -> 61 / 64 = 0
        {21, 0, 1},               // 64.5 -> 64 / 64 = 1
        {42, 0, 1},               // 127.5 -> 127 / 64 = 1
        {43, 0, 2},               // 130.5 -> 130 / 64 = 2
        {63, 31, 2},              // row 63 / 64 = 0
        {0, 32, 3},               // 65 / 64 = 1
        {63, 63, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(thumb[c.y * 64 + c.x], c.pixel) << c.x << "," << c.y;

    const uint32_t one = 0xFF123456;
    MakeThumbnail(&one, 1, 1, thumb.data());
    for (uint32_t p : thumb)
        ASSERT_EQ(p, one);
}

// The whole page for three images: header, the total line, one row of 13
// cells per image in the order given, the totals row and the end; the
// pictures beside it.
TEST(ImageDump, PageAndPictures)
{
    std::unique_ptr<MemoryImage> big = Picture(10, 10, 0xFFFF0000);
    big->SetVolatile(true);
    std::unique_ptr<MemoryImage> small = Picture(1, 1, 0x8000FF00);  // partial alpha
    small->SetForcedMode(true, false);
    MemoryImage empty;
    empty.mWidth = 2;
    empty.mHeight = 3;
    FakeTextures textures;
    textures.mHeld.push_back({small.get(), {3000, 3}});  // a format without a name

    std::vector<ImageMemoryRecord> records = {MeasureImage(&empty, textures.Query()),
                                              MeasureImage(small.get(), textures.Query()),
                                              MeasureImage(big.get(), textures.Query())};
    SortByTotal(records);
    // Stale files of an earlier dump go.
    CreateDirectoryA("_dump", nullptr);
    std::ofstream("_dump\\stale.txt") << "old";
    WriteImageDump("_dump", records);
    EXPECT_EQ(GetFileAttributesA("_dump\\stale.txt"), INVALID_FILE_ATTRIBUTES);

    std::string raw = TestSupport::ReadText("_dump\\imagelist.html");
    ASSERT_FALSE(raw.empty());
    std::string page;
    for (size_t i = 0; i < raw.size(); i++) {
        if (raw[i] == '\n') {
            ASSERT_TRUE(i > 0 && raw[i - 1] == '\r') << "bare LF at " << i;
        }
        if (raw[i] != '\r')
            page += raw[i];
    }
    std::smatch m;
    ASSERT_TRUE(std::regex_search(page, m,
                                  std::regex("^<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=\\+2><B>"
                                             "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\n"
                                             "</B></FONT><BR>\n")))
        << page;
    const std::string expected =
        "Total Image Allocation: 3,404 bytes<BR><TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4><TR>\n"
        // small: bits 4, texture 3000
        "<TD><A HREF=img0000.png><IMG SRC=thumb0000.jpg WIDTH=64 HEIGHT=64></A></TD>\n"
        "<TD ALIGN=RIGHT>1 x 1<BR>3,004 bytes</TD>\n"
        "<TD>mBits<BR>4</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>Texture<BR><BR>3,000</TD>\n"
        "<TD>&nbsp;</TD>\n<TD>Forced</TD>\n<TD>&nbsp;</TD>\n<TD>HasTrans</TD>\n"
        "<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n</TR>\n"
        // big: bits 400
        "<TR>\n<TD><A HREF=img0001.png><IMG SRC=thumb0001.jpg WIDTH=64 HEIGHT=64></A></TD>\n"
        "<TD ALIGN=RIGHT>10 x 10<BR>400 bytes</TD>\n"
        "<TD>mBits<BR>400</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n"
        "<TD>Volatile</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n"
        "<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n</TR>\n"
        // empty: nothing held
        "<TR>\n<TD><A HREF=img0002.png><IMG SRC=thumb0002.jpg WIDTH=64 HEIGHT=64></A></TD>\n"
        "<TD ALIGN=RIGHT>2 x 3<BR>0 bytes</TD>\n"
        "<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n"
        "<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n"
        "<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n</TR>\n"
        // totals: total, bits, palette, surface, texture, four blanks, the three caches
        "<TR>\n<TD>Totals</TD>\n<TD>3,404</TD>\n<TD>404</TD>\n<TD>0</TD>\n<TD>0</TD>\n<TD>3,000</TD>\n"
        "<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n"
        "<TD>0</TD>\n<TD>0</TD>\n<TD>0</TD>\n</TR>\n"
        "</TABLE></CENTER></BODY></HTML>\n";
    EXPECT_EQ(page.substr(m.length()), expected);

    // Full-size PNG copies and 64 x 64 JPEG thumbnails.
    struct Written
    {
        const char* name;
        int width, height;
        uint32_t color;  // of every pixel, alpha aside
    } pictures[] = {
        {"img0000.png", 1, 1, 0x00FF00},     {"thumb0000.jpg", 64, 64, 0x00FF00}, {"img0001.png", 10, 10, 0xFF0000},
        {"thumb0001.jpg", 64, 64, 0xFF0000}, {"img0002.png", 2, 3, 0x000000},     {"thumb0002.jpg", 64, 64, 0x000000},
    };
    for (const Written& p : pictures) {
        SCOPED_TRACE(p.name);
        std::unique_ptr<ImageLib::Image> read(ImageLib::LoadImageFile(std::string("_dump\\") + p.name, false));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->mWidth, p.width);
        EXPECT_EQ(read->mHeight, p.height);
        for (int i = 0; i < p.width * p.height; i++)
            for (int shift = 0; shift < 24; shift += 8) {
                int got = (read->mBits[i] >> shift) & 0xFF;
                int want = (p.color >> shift) & 0xFF;
                ASSERT_NEAR(got, want, 6) << "pixel " << i;
            }
    }
}

// The next number is one more than the largest "image<n>.png" as the C scanner
// reads it: other names, image0 and other cases do not count; gaps stay.
TEST(Screenshots, NextNumber)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> files;
        int next;
    } cases[] = {
        {"missing folder", {}, 1},
        {"after the largest", {"image3.png", "image10.png"}, 11},
        {"other names", {"shot5.png", "image0.png", "Image5.png", "image7.jpg"}, 1},
        {"gaps stay", {"image1.png", "image5.png"}, 6},
        {"digits then letters", {"image12abc.png"}, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Deltree("shots");
        if (!c.files.empty())
            CreateDirectoryA("shots", nullptr);
        for (const char* f : c.files)
            std::ofstream(std::string("shots/") + f) << "x";
        EXPECT_EQ(NextScreenshotNumber("shots"), c.next);
    }

    // Writing takes the next number and leaves the earlier files.
    uint32_t pixels[6] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF, 0xFF000000, 0xFF808080};
    EXPECT_EQ(WriteScreenshot("shots", 3, 2, pixels), "shots/image13.png");
    std::unique_ptr<ImageLib::Image> read(ImageLib::ReadPng("shots/image13.png"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(read->mBits, read->mBits + 6), std::vector<uint32_t>(pixels, pixels + 6));
    EXPECT_EQ(NextScreenshotNumber("shots"), 14);
    Deltree("shots");
}
