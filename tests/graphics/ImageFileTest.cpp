// Image files: every reader on valid files of each kind it accepts, and on truncated and
// corrupted copies of them.

#include "graphics/ImageLib.h"

#include "AllocationCounter.h"
#include "GraphicsTestUtil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>

#include <png.h>
#include <jpeglib.h>
#include <windows.h>

// The file's own scope: its Image is ImageLib's, apart from the Kite::Image that
// other test files bring in with "using namespace Kite".
namespace ImageFileTests {

namespace ImageLib = Kite::ImageLib;
using ImageLib::Image;
using KiteTest::ReadFileBytes;
using KiteTest::WriteFileBytes;

namespace {

// Relative to the working folder, with the closing slash included because file names are appended
// directly.
const std::string kDir = "imagefiles/";

// Creates the output folder during static initialisation, before a test can write to it. A folder
// that already exists makes the call fail, which is ignored, so files from earlier runs stay until
// they are overwritten.
struct Fixture
{
    Fixture() { CreateDirectoryA("imagefiles", nullptr); }
};
const Fixture gFixture;

// The number of pixels copied comes from px, not from the image, so px must hold exactly w * h
// values; more would run past the buffer.
std::unique_ptr<Image> MakeLibImage(int w, int h, const std::vector<uint32_t>& px)
{
    std::unique_ptr<Image> img(new Image);
    img->Allocate(w, h);
    std::copy(px.begin(), px.end(), img->mBits);
    return img;
}

std::vector<uint32_t> Bits(Image* img)
{
    return std::vector<uint32_t>(img->mBits, img->mBits + img->mWidth * img->mHeight);
}

// ----- PNG files of every kind, written straight through libpng.
bool WriteRawPng(const std::string& path, int w, int h, int colorType, int depth, bool interlaced,
                 const std::vector<std::vector<uint8_t>>& rows, const std::vector<png_color>& palette = {},
                 const std::vector<uint8_t>& trns = {})
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // With no handlers given, libpng reports a fatal error by jumping back to the setjmp point
    // below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Has to come before the calls that can fail. After an error control returns here with a
    // nonzero value, and both the libpng structures and the file are released.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, depth, colorType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette and the transparency table must be set before png_write_info writes the header
    // chunks. A transparency table may be shorter than the palette; the remaining entries are then
    // opaque.
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!trns.empty())
        png_set_tRNS(png, info, trns.data(), static_cast<int>(trns.size()), nullptr);
    png_write_info(png, info);
    std::vector<png_bytep> ptrs;
    // The pointers refer into rows, without copying, and libpng only reads through them although
    // its type is not const.
    for (auto& r : rows)
        ptrs.push_back(const_cast<png_bytep>(r.data()));
    // Takes the whole picture at once, which lets libpng make the seven interlace passes itself
    // when they are asked for.
    png_write_image(png, ptrs.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Buffered data may only reach the disk here, so a failed close also counts as a failed write.
    return fclose(f) == 0;
}

// ----- JPEG with any colour space, through libjpeg.
bool WriteRawJpeg(const std::string& path, int w, int h, int components, J_COLOR_SPACE space,
                  const std::vector<uint8_t>& samples)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The error manager must be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on a fatal error, so false is returned only
    // for a file that cannot be opened or closed.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = w;
    c.image_height = h;
    c.input_components = components;
    c.in_color_space = space;
    // Chooses its settings from in_color_space, so the colour space has to be set first.
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // next_scanline moves on with each line written. Row 3 of an 8-pixel CMYK picture starts
        // at sample 3 * 8 * 4 = 96.
        JSAMPROW row = const_cast<JSAMPROW>(&samples[c.next_scanline * w * components]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return fclose(f) == 0;
}

// ----- TGA header + pixels.
std::vector<uint8_t> TgaBytes(int w, int h, int depth, int descriptor, const std::vector<uint32_t>& px,
                              int idLength = 0)
{
    // Width and height are stored low byte first, so 24 becomes 18 00. The header is not checked
    // against px: tests use that to promise a size or depth the pixel data does not have.
    std::vector<uint8_t> d = {uint8_t(idLength),
                              0,
                              2,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              uint8_t(w),
                              uint8_t(w >> 8),
                              uint8_t(h),
                              uint8_t(h >> 8),
                              uint8_t(depth),
                              uint8_t(descriptor)};
    // These bytes lie between header and pixels; a reader that did not skip them would return
    // shifted pixels.
    for (int i = 0; i < idLength; ++i)
        d.push_back(uint8_t(0xEE));
    // Writes four bytes per pixel, lowest first, whatever depth says: 0x80123456 becomes 56 34 12
    // 80.
    for (uint32_t p : px)
        for (int k = 0; k < 4; ++k)
            d.push_back(uint8_t(p >> (8 * k)));
    return d;
}

// ----- GIF with a real LZW encoder (variable code width, table reset when full).
struct BitWriter
{
    std::vector<uint8_t> bytes;
    // Bits waiting for a full byte, fewer than 8 between calls. Codes are at most 12 bits wide, so
    // the sum stays within 32.
    uint32_t acc = 0;
    int bits = 0;
    // Packs codes from the low bit upward. Putting 4, 1 and 5 at width 3 builds 4 + 8 + 320 =
    // 0x14C; the byte 0x4C goes out and one bit, 1, waits.
    void Put(int code, int width)
    {
        acc |= uint32_t(code) << bits;
        bits += width;
        while (bits >= 8) {
            bytes.push_back(uint8_t(acc));
            acc >>= 8;
            bits -= 8;
        }
    }
    // Pads the last partial byte with zeros. Without this call the final bits, including part of
    // the end code, could be missing.
    void Flush()
    {
        if (bits > 0)
            bytes.push_back(uint8_t(acc));
        acc = 0;
        bits = 0;
    }
};

// Keeps the code of the longest known run in current and emits it once the next index no longer
// extends it. For indices 1, 1, 1 at size 2 the clear code is 4, the end code 5 and the first new
// code 6, so the output is 4, 1, 6, 5. Indices must be below the clear code, or they would be
// taken for control codes.
std::vector<uint8_t> LzwEncode(const std::vector<uint8_t>& indices, int minCodeSize)
{
    const int clear = 1 << minCodeSize, end = clear + 1;
    BitWriter out;
    // Maps a known run's code and the index after it to the code of the longer run.
    std::map<std::pair<int, int>, int> table;
    int width = minCodeSize + 1, next = clear + 2;
    out.Put(clear, width);
    int current = -1;
    for (uint8_t k : indices) {
        if (current < 0) {
            current = k;
            continue;
        }
        auto it = table.find({current, k});
        if (it != table.end()) {
            current = it->second;
            continue;
        }
        out.Put(current, width);
        if (next < 4096) {
            table[{current, k}] = next++;
            // Widens one entry later than the codes seem to need: at width 3, only when next
            // reaches 9. A decoder fills its table one entry behind the encoder, so this makes
            // both change width at the same code.
            if (next > (1 << width) && width < 12)
                ++width;
        } else {
            // The table is full at 4096 entries. The clear code must still go out at the old
            // width, because the decoder shortens its codes only after reading it.
            out.Put(clear, width);
            table.clear();
            width = minCodeSize + 1;
            next = clear + 2;
        }
        current = k;
    }
    // Writes the run still pending. With no indices there is none, and the stream holds just the
    // clear and end codes.
    if (current >= 0)
        out.Put(current, width);
    out.Put(end, width);
    out.Flush();
    return out.bytes;
}

struct GifPlan
{
    int w, h;
    std::vector<uint8_t> indices;   // file order (already interlaced when interlaced)
    std::vector<uint32_t> palette;  // RGB
    // A negative value leaves out the control block, so no index is transparent.
    int transparent = -1;
    bool interlaced = false;
    bool localTable = false;
    // Sets the starting code width and need not match the palette, but the indices must fit in
    // this many bits.
    int minCodeSize = 8;
    bool comment = true;
};

// Writes the blocks in file order: header, global table, comment, transparency, image descriptor,
// local table, pixel data, trailer. The table goes to one of its two places, never both.
std::vector<uint8_t> GifBytes(const GifPlan& g)
{
    std::vector<uint8_t> d = {
        'G', 'I', 'F', '8', '9', 'a', uint8_t(g.w), uint8_t(g.w >> 8), uint8_t(g.h), uint8_t(g.h >> 8)};
    int bits = 0;
    // Table sizes are powers of two, stored as an exponent. Five colours give bits = 2 and a table
    // of 2 << 2 = 8 entries; 256 colours give 7.
    while ((2 << bits) < int(g.palette.size()))
        ++bits;
    auto table = [&]() {
        for (int i = 0; i < (2 << bits); ++i) {
            // Entries past the given colours are filled with black to reach the declared size.
            uint32_t c = i < int(g.palette.size()) ? g.palette[i] : 0;
            d.push_back(uint8_t(c >> 16));
            d.push_back(uint8_t(c >> 8));
            d.push_back(uint8_t(c));
        }
    };
    // The high bit announces a global table, so it is set only when one really follows.
    d.push_back(uint8_t(g.localTable || g.palette.empty() ? 0 : 0x80 | bits));
    d.push_back(0);
    d.push_back(0);
    if (!g.localTable && !g.palette.empty())
        table();
    if (g.comment) {
        const char text[] = "made by hand";
        d.push_back('!');
        d.push_back(0xFE);
        // Drops the string's terminating zero: 12 bytes of text. The zero pushed afterwards ends
        // the block, which a reader has to skip to reach the image.
        d.push_back(sizeof(text) - 1);
        d.insert(d.end(), text, text + sizeof(text) - 1);
        d.push_back(0);
    }
    // Must stand before the image descriptor, since it applies to the image that follows.
    if (g.transparent >= 0) {
        d.insert(d.end(), {'!', 0xF9, 4, 1, 0, 0, uint8_t(g.transparent), 0});
    }
    d.push_back(',');
    d.insert(d.end(), {0, 0, 0, 0, uint8_t(g.w), uint8_t(g.w >> 8), uint8_t(g.h), uint8_t(g.h >> 8)});
    d.push_back(uint8_t((g.interlaced ? 0x40 : 0) | (g.localTable ? 0x80 | bits : 0)));
    if (g.localTable)
        table();
    d.push_back(uint8_t(g.minCodeSize));
    std::vector<uint8_t> data = LzwEncode(g.indices, g.minCodeSize);
    // A block's length is a single byte, so the data is split: 600 bytes become blocks of 255, 255
    // and 90. A zero length after them ends the data.
    for (size_t p = 0; p < data.size(); p += 255) {
        size_t n = std::min<size_t>(255, data.size() - p);
        d.push_back(uint8_t(n));
        d.insert(d.end(), data.begin() + p, data.begin() + p + n);
    }
    d.push_back(0);
    d.push_back(';');
    return d;
}

// A failed write marks the test as failed but still returns the path, so the call can be nested
// inside a reader call.
std::string Save(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = kDir + name;
    EXPECT_TRUE(WriteFileBytes(path, bytes));
    return path;
}

}  // namespace

TEST(ImageFiles, PngWriteThenReadIsExact)
{
    std::vector<uint32_t> px(37 * 23);
    // A fixed seed gives the same pixels on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (auto& p : px)
        p = rng();
    px[0] = 0x00FFFFFF;  // colour under alpha 0 survives
    px[1] = 0x00123456;
    auto img = MakeLibImage(37, 23, px);
    ASSERT_TRUE(ImageLib::WritePng(kDir + "roundtrip.png", img.get()));
    std::unique_ptr<Image> back(ImageLib::ReadPng(kDir + "roundtrip.png"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetWidth(), 37);
    EXPECT_EQ(back->GetHeight(), 23);
    // Compares colour and alpha bit for bit, so colours multiplied by their alpha on the way would
    // fail.
    EXPECT_EQ(Bits(back.get()), px);
    EXPECT_FALSE(ImageLib::WritePng("no/such/folder/x.png", img.get()));
    EXPECT_EQ(ImageLib::ReadPng(kDir + "missing.png"), nullptr);
}

TEST(ImageFiles, PngReaderExpandsEveryKind)
{
    // Rows hold the bytes as stored in the file; expected holds the 32-bit result. In "grey1" the
    // pixels start at the top bit, so 0xA0 is white, black, white. In "rgba16" only the high byte
    // of each sample counts: 1 to 8 become red 1, green 3, blue 5, alpha 7. In "palette" the
    // transparency table covers two of three colours, and the third comes out opaque. "interlaced"
    // has the same pixels as "rgb" and must read the same.
    struct Case
    {
        const char* name;
        int colorType, depth;
        bool interlaced;
        std::vector<std::vector<uint8_t>> rows;  // 3 x 2 pixels
        std::vector<uint32_t> expected;
        std::vector<png_color> palette;
        std::vector<uint8_t> trns;
    } cases[] = {
        {"grey8",
         PNG_COLOR_TYPE_GRAY,
         8,
         false,
         {{0, 128, 255}, {1, 2, 3}},
         {0xFF000000, 0xFF808080, 0xFFFFFFFF, 0xFF010101, 0xFF020202, 0xFF030303},
         {},
         {}},
        {"grey1",
         PNG_COLOR_TYPE_GRAY,
         1,
         false,
         {{0xA0}, {0x40}},
         {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000},
         {},
         {}},
        {"greyalpha",
         PNG_COLOR_TYPE_GRAY_ALPHA,
         8,
         false,
         {{10, 0, 20, 128, 30, 255}, {40, 1, 50, 2, 60, 3}},
         {0x000A0A0A, 0x80141414, 0xFF1E1E1E, 0x01282828, 0x02323232, 0x033C3C3C},
         {},
         {}},
        {"rgb",
         PNG_COLOR_TYPE_RGB,
         8,
         false,
         {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}},
         {0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C, 0xFF0D0E0F, 0xFF101112},
         {},
         {}},
        {"rgba16",
         PNG_COLOR_TYPE_RGB_ALPHA,
         16,
         false,
         {{0x12, 0x00, 0x34, 0x00, 0x56, 0x00, 0x80, 0x00, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF,
           1,    2,    3,    4,    5,    6,    7,    8,    9,    9,    9, 9, 9, 9, 9,    9},
          {0xAB, 0xCD, 0xAB, 0xCD, 0xAB, 0xCD, 0xFF, 0xFF, 0, 1, 0, 1, 0, 1, 0, 1, 0x11, 0, 0x22, 0, 0x33, 0, 0x44, 0}},
         {0x80123456, 0xFFFF0000, 0x07010305, 0xFFABABAB, 0x00000000, 0x44112233},
         {},
         {}},
        {"palette",
         PNG_COLOR_TYPE_PALETTE,
         8,
         false,
         {{0, 1, 2}, {2, 1, 0}},
         {0x00FF0000, 0x8000FF00, 0xFF0000FF, 0xFF0000FF, 0x8000FF00, 0x00FF0000},
         {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
         {0, 128}},
        {"interlaced",
         PNG_COLOR_TYPE_RGB,
         8,
         true,
         {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}},
         {0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C, 0xFF0D0E0F, 0xFF101112},
         {},
         {}},
    };
    for (const Case& c : cases) {
        const std::string path = kDir + c.name + ".png";
        ASSERT_TRUE(WriteRawPng(path, 3, 2, c.colorType, c.depth, c.interlaced, c.rows, c.palette, c.trns)) << c.name;
        std::unique_ptr<Image> img(ImageLib::ReadPng(path));
        ASSERT_TRUE(img) << c.name;
        EXPECT_EQ(Bits(img.get()), c.expected) << c.name;
    }
}

TEST(ImageFiles, JpegRoundTripIsOpaqueAndClose)
{
    std::vector<uint32_t> px(48 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            px[y * 48 + x] = (uint32_t(x * 3) << 24) | (uint32_t(x * 5) << 16) | (uint32_t(y * 7) << 8) | 0x60;
    auto img = MakeLibImage(48, 32, px);
    ASSERT_TRUE(ImageLib::WriteJpeg(kDir + "thumb.jpg", img.get()));
    std::unique_ptr<Image> back(ImageLib::ReadJpeg(kDir + "thumb.jpg"));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->GetWidth(), 48);
    ASSERT_EQ(back->GetHeight(), 32);
    for (size_t i = 0; i < px.size(); ++i) {
        ASSERT_EQ(back->mBits[i] >> 24, 0xFFu);
        // Compares blue, green and red separately, since an error in one must not be hidden by
        // another.
        for (int shift : {0, 8, 16})
            ASSERT_NEAR(int((back->mBits[i] >> shift) & 0xFF), int((px[i] >> shift) & 0xFF), 12) << i;
    }
}

TEST(ImageFiles, JpegGreyscaleIsExpandedNotOverRead)
{
    std::vector<uint8_t> grey(40 * 8);
    // Rises by 6 per column up to 234, the same in each of the 8 rows.
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = uint8_t(i % 40 * 6);
    // One byte per pixel gives rows of 40 bytes; a reader that expected three per pixel would take
    // 120 and run past the row.
    ASSERT_TRUE(WriteRawJpeg(kDir + "grey.jpg", 40, 8, 1, JCS_GRAYSCALE, grey));
    std::unique_ptr<Image> img(ImageLib::ReadJpeg(kDir + "grey.jpg"));
    ASSERT_TRUE(img);
    ASSERT_EQ(img->GetWidth(), 40);
    for (size_t i = 0; i < grey.size(); ++i) {
        const uint32_t p = img->mBits[i];
        ASSERT_EQ(p >> 24, 0xFFu);
        ASSERT_EQ((p >> 16) & 0xFF, p & 0xFF);
        ASSERT_EQ((p >> 8) & 0xFF, p & 0xFF);
        ASSERT_NEAR(int(p & 0xFF), grey[i], 8);
    }
    // CMYK cannot be turned into RGB by the library: refused (or converted), never over-read.
    std::vector<uint8_t> cmyk(8 * 8 * 4, 40);
    ASSERT_TRUE(WriteRawJpeg(kDir + "cmyk.jpg", 8, 8, 4, JCS_CMYK, cmyk));
    std::unique_ptr<Image> c(ImageLib::ReadJpeg(kDir + "cmyk.jpg"));
    // Both outcomes pass. If an image comes back, its last pixel, index 63 of 8 x 8, has to be
    // present and opaque.
    if (c) {
        EXPECT_EQ(c->GetWidth(), 8);
        EXPECT_EQ(c->mBits[63] >> 24, 0xFFu);
    }
}

TEST(ImageFiles, TgaReadsOnly32BitTopLeftFiles)
{
    const std::vector<uint32_t> px = {0x80123456, 0x00FFFFFF, 0xFF000000, 0x01020304, 0xFFFFFFFF, 0x7F7F7F7F};
    // The descriptor 0x28 carries the top-left origin bit, 0x20; the 0x08 used further down lacks
    // it and has to be refused.
    std::unique_ptr<Image> img(ImageLib::ReadTga(Save("ok.tga", TgaBytes(3, 2, 32, 0x28, px))));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->GetWidth(), 3);
    EXPECT_EQ(Bits(img.get()), px);
    // An ID field is skipped.
    img.reset(ImageLib::ReadTga(Save("id.tga", TgaBytes(3, 2, 32, 0x28, px, 5))));
    ASSERT_TRUE(img);
    EXPECT_EQ(Bits(img.get()), px);

    // Only the header says 24 bits here; the pixel data is still four bytes each, so the refusal
    // must come from the depth field.
    EXPECT_EQ(ImageLib::ReadTga(Save("d24.tga", TgaBytes(3, 2, 24, 0x28, px))), nullptr);
    EXPECT_EQ(ImageLib::ReadTga(Save("d08.tga", TgaBytes(3, 2, 32, 0x08, px))), nullptr);
    // 65535 x 65535 promised, six pixels present.
    EXPECT_EQ(ImageLib::ReadTga(Save("huge.tga", TgaBytes(65535, 65535, 32, 0x28, px))), nullptr);
    EXPECT_EQ(ImageLib::ReadTga(Save("zero.tga", TgaBytes(0, 2, 32, 0x28, {}))), nullptr);
}

TEST(ImageFiles, GifTransparencyPalettesAndInterlace)
{
    // Transparent index 5.
    GifPlan g;
    g.w = 4;
    g.h = 2;
    // Index 5 has the colour 0x222222 in the palette, yet its pixels are expected as 0: the colour
    // is cleared along with the alpha.
    g.indices = {0, 5, 1, 5, 7, 2, 5, 3};
    g.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x111111, 0x222222, 0x333333, 0x444444};
    g.transparent = 5;
    std::unique_ptr<Image> img(ImageLib::ReadGif(Save("trans.gif", GifBytes(g))));
    ASSERT_TRUE(img);
    EXPECT_EQ(Bits(img.get()),
              (std::vector<uint32_t>{0xFF000000, 0, 0xFFFF0000, 0, 0xFF444444, 0xFF00FF00, 0, 0xFF0000FF}));

    // Interlaced, 5 rows: the file holds rows 0, 4, 2, 1, 3 in that order. Local table.
    GifPlan il;
    il.w = 2;
    il.h = 5;
    il.palette = {0x000010, 0x000011, 0x000012, 0x000013, 0x000014};
    // Each index equals the number of the row it belongs to, so after the rows are put in order
    // row y shows colour 0x10 + y.
    il.indices = {0, 0, 4, 4, 2, 2, 1, 1, 3, 3};
    il.interlaced = true;
    il.localTable = true;
    img.reset(ImageLib::ReadGif(Save("interlaced.gif", GifBytes(il))));
    ASSERT_TRUE(img);
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(img->mBits[y * 2], 0xFF000010u + y) << y;

    // No colour table: opaque black.
    GifPlan none;
    none.w = 2;
    none.h = 1;
    // With no colours to look up, even index 200 has to give black and not read beyond a table.
    none.indices = {3, 200};
    img.reset(ImageLib::ReadGif(Save("notable.gif", GifBytes(none))));
    ASSERT_TRUE(img);
    EXPECT_EQ(Bits(img.get()), (std::vector<uint32_t>{0xFF000000, 0xFF000000}));

    // A file whose first block is the trailer, and a wrong signature.
    std::vector<uint8_t> trailer = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'};
    EXPECT_EQ(ImageLib::ReadGif(Save("trailer.gif", trailer)), nullptr);
    trailer[4] = '0';
    EXPECT_EQ(ImageLib::ReadGif(Save("sig.gif", trailer)), nullptr);
}

TEST(ImageFiles, GifDecodesLongCodeStreams)
{
    // Enough low-entropy pixels to grow codes to 12 bits and fill the table several times.
    const int w = 320, h = 200;
    GifPlan g;
    g.w = w;
    g.h = h;
    g.palette.resize(256);
    // The mask is needed: 255 * 0x010203 is just over 24 bits.
    for (int i = 0; i < 256; ++i)
        g.palette[i] = uint32_t(i * 0x010203) & 0xFFFFFF;
    std::mt19937 rng(3);
    g.indices.resize(w * h);
    // Stretches of seven equal indices let the encoder build longer runs, while random additions
    // to about one pixel in five keep forcing new table entries.
    for (int i = 0; i < w * h; ++i)
        g.indices[i] = uint8_t((i / 7 + (rng() % 5 == 0 ? rng() % 256 : 0)) & 0xFF);
    // Size 8 starts with codes of 9 bits and size 2 with 3, so the second round also passes
    // through the narrow widths.
    for (int minCode : {8, 2}) {
        g.minCodeSize = minCode;
        std::vector<uint8_t> idx = g.indices;
        // Size 2 leaves room for indices 0 to 3 only. The full indices are kept in idx and put
        // back at the end of the round; the comparison below uses the masked ones.
        if (minCode == 2)
            for (auto& v : g.indices)
                v &= 3;
        std::unique_ptr<Image> img(ImageLib::ReadGif(Save("long.gif", GifBytes(g))));
        ASSERT_TRUE(img);
        for (int i = 0; i < w * h; ++i)
            ASSERT_EQ(img->mBits[i], 0xFF000000u | g.palette[g.indices[i]]) << "min code " << minCode << " at " << i;
        g.indices = idx;
    }
}

TEST(ImageFiles, DamagedFilesGiveACleanNull)
{
    // One valid file of each kind.
    std::vector<uint32_t> px(24 * 16);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = 0xFF000000u | uint32_t(i * 0x030507);
    auto img = MakeLibImage(24, 16, px);
    ASSERT_TRUE(ImageLib::WritePng(kDir + "v.png", img.get()));
    ASSERT_TRUE(ImageLib::WriteJpeg(kDir + "v.jpg", img.get()));
    GifPlan g;
    g.w = 24;
    g.h = 16;
    g.palette = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
    for (int i = 0; i < 24 * 16; ++i)
        g.indices.push_back(uint8_t((i * 7 / 5) & 3));
    g.transparent = 2;
    Save("v.gif", GifBytes(g));
    Save("v.tga", TgaBytes(24, 16, 32, 0x28, px));

    // The four readers share one signature, so a plain function pointer lets the same damage loops
    // run on each.
    struct Reader
    {
        const char* file;
        Image* (*read)(const std::string&);
    } readers[] = {{"v.png", ImageLib::ReadPng},
                   {"v.jpg", ImageLib::ReadJpeg},
                   {"v.gif", ImageLib::ReadGif},
                   {"v.tga", ImageLib::ReadTga}};
    std::mt19937 rng(11);
    for (const Reader& r : readers) {
        const std::vector<uint8_t> good = ReadFileBytes(kDir + r.file);
        // Guards the loops below: an empty or tiny file would make them pass with hardly anything
        // tried.
        ASSERT_GT(good.size(), 30u) << r.file;
        {
            std::unique_ptr<Image> ok(r.read(kDir + r.file));
            ASSERT_TRUE(ok) << r.file;
            EXPECT_EQ(ok->GetWidth(), 24);
        }
        // Every truncation (the GIF trailer and the PNG end chunk carry no pixels).
        const size_t slack = std::string(r.file) == "v.gif" ? 1 : (std::string(r.file) == "v.png" ? 12 : 0);
        // Starts with an empty file and stops before the cut that removes only the slack bytes,
        // since a reader may rightly accept a file whose pixels are all there.
        for (size_t len = 0; len + slack < good.size(); ++len) {
            const std::string path = Save("cut.bin", std::vector<uint8_t>(good.begin(), good.begin() + len));
            // Taken after the file is written and the path is built, so the difference shows only
            // what the reader leaves behind. The image is deleted before the second count.
            const long live = KiteTest::LiveAllocations();
            Image* got = r.read(path);
            EXPECT_EQ(got, nullptr) << r.file << " cut at " << len;
            delete got;
            ASSERT_EQ(KiteTest::LiveAllocations(), live) << r.file << " cut at " << len;
        }
        // Random damage: no crash, no leak, and any image has the promised size.
        for (int trial = 0; trial < 150; ++trial) {
            std::vector<uint8_t> bad = good;
            const int flips = 1 + trial % 6;
            // Overwrites one to six random bytes of a fresh copy of the good file. A hit may land
            // where it does no harm, so both null and an image are accepted.
            for (int k = 0; k < flips; ++k)
                bad[rng() % bad.size()] = uint8_t(rng());
            const std::string path = Save("bad.bin", bad);
            const long live = KiteTest::LiveAllocations();
            Image* got = r.read(path);
            if (got) {
                EXPECT_GT(got->GetWidth(), 0);
                EXPECT_GT(got->GetHeight(), 0);
                EXPECT_NE(got->mBits, nullptr);
            }
            delete got;
            ASSERT_EQ(KiteTest::LiveAllocations(), live) << r.file << " trial " << trial;
        }
    }
}

TEST(ImageFiles, LoadImageFileSearchesExtensionsInOrder)
{
    CreateDirectoryA("imagefiles/a.b", nullptr);
    // TGA is tried first, so a file left here would be loaded in place of the PNG in the first
    // lookup below.
    DeleteFileA("imagefiles/a.b/pic.tga");  // left by an earlier run
    auto red = MakeLibImage(1, 1, {0xFFFF0000});
    auto blue = MakeLibImage(1, 1, {0xFF0000FF});
    ASSERT_TRUE(ImageLib::WritePng(kDir + "a.b/pic.png", red.get()));
    // A dot only in the folder name: no extension, every reader tried.
    std::unique_ptr<Image> img(ImageLib::LoadImageFile(kDir + "a.b/pic", false));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->mBits[0], 0xFFFF0000u);
    // TGA comes before PNG.
    Save("a.b/pic.tga", TgaBytes(1, 1, 32, 0x28, {0xFF00FF00}));
    img.reset(ImageLib::LoadImageFile(kDir + "a.b/pic", false));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->mBits[0], 0xFF00FF00u);
    // An extension (any case) picks its reader only; an unknown one reads nothing.
    img.reset(ImageLib::LoadImageFile(kDir + "a.b/pic.PNG", false));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->mBits[0], 0xFFFF0000u);
    // Null although the PNG and TGA of that name exist: an unknown extension does not fall back to
    // the search.
    EXPECT_EQ(ImageLib::LoadImageFile(kDir + "a.b/pic.bmp", false), nullptr);
    EXPECT_EQ(ImageLib::LoadImageFile(kDir + "a.b\\nothing", false), nullptr);
    // Backslash separators count too.
    img.reset(ImageLib::LoadImageFile("imagefiles\\a.b\\pic.png", false));
    ASSERT_TRUE(img);
    (void)blue;
}

TEST(ImageFiles, LoadImageFileMergesAlphaPictures)
{
    auto colour = MakeLibImage(2, 1, {0xFF112233, 0x80445566});
    // The low bytes, 0xC0 and 0x07, are the ones that become alpha. The other bytes differ between
    // the two pixels, so taking the wrong channel would show.
    auto alpha = MakeLibImage(2, 1, {0xFF0000C0, 0xFFFFFF07});
    auto wrongSize = MakeLibImage(1, 1, {0xFF000000});
    ASSERT_TRUE(ImageLib::WritePng(kDir + "tree.png", colour.get()));
    // An alpha picture has the colour picture's name with an underscore in front.
    ASSERT_TRUE(ImageLib::WritePng(kDir + "_tree.png", alpha.get()));
    ASSERT_TRUE(ImageLib::WritePng(kDir + "bush.png", colour.get()));
    ASSERT_TRUE(ImageLib::WritePng(kDir + "_bush.png", wrongSize.get()));
    // There is no "ghost.png" beside it, which tests an alpha picture on its own.
    ASSERT_TRUE(ImageLib::WritePng(kDir + "_ghost.png", alpha.get()));
    ASSERT_TRUE(ImageLib::WritePng(kDir + "rock.png", colour.get()));
    Save("rock.png_.tga", TgaBytes(1, 1, 32, 0x28, {0}));  // not an alpha name of rock.png

    struct Case
    {
        const char* path;
        bool lookForAlpha;
        std::vector<uint32_t> expected;
    } cases[] = {
        {"tree.png", true, {0xC0112233, 0x07445566}},  // alpha = blue byte of _tree
        {"tree", true, {0xC0112233, 0x07445566}},      {"tree.png", false, {0xFF112233, 0x80445566}},
        {"bush.png", true, {0xFF112233, 0x80445566}},   // a different size changes nothing
        {"ghost.png", true, {0xC0FFFFFF, 0x07FFFFFF}},  // alpha picture alone: white
        {"rock.png", true, {0xFF112233, 0x80445566}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Image> img(ImageLib::LoadImageFile(kDir + c.path, c.lookForAlpha));
        ASSERT_TRUE(img) << c.path;
        EXPECT_EQ(Bits(img.get()), c.expected) << c.path;
    }
    // Without the alpha lookup the lone "_ghost.png" is not considered, so nothing is found.
    EXPECT_EQ(ImageLib::LoadImageFile(kDir + "ghost.png", false), nullptr);
}

TEST(ImageFiles, JpegColourTakesItsAlphaFromAGifPicture)
{
    // The usual pair for an opaque-format picture: colour in "leaf.jpg", alpha in "_leaf.gif".
    std::vector<uint32_t> px(16 * 8, 0xFF4080C0);
    auto colour = MakeLibImage(16, 8, px);
    ASSERT_TRUE(ImageLib::WriteJpeg(kDir + "leaf.jpg", colour.get()));
    GifPlan g;
    g.w = 16;
    g.h = 8;
    // Greys have equal channels, so the blue byte used as alpha is 0x00, 0x40, 0x80 or 0xFF for
    // indices 0 to 3.
    g.palette = {0x000000, 0x404040, 0x808080, 0xFFFFFF};
    for (int i = 0; i < 16 * 8; ++i)
        g.indices.push_back(uint8_t(i % 4));
    Save("_leaf.gif", GifBytes(g));
    // No extension is given, so the colour and its alpha are searched for separately and may be of
    // different formats.
    std::unique_ptr<Image> img(ImageLib::LoadImageFile(kDir + "leaf", true));
    ASSERT_TRUE(img);
    const uint32_t alphas[4] = {0x00, 0x40, 0x80, 0xFF};
    for (int i = 0; i < 16 * 8; ++i) {
        // Alpha must match exactly because GIF is lossless; the colour went through JPEG and gets
        // a tolerance.
        ASSERT_EQ(img->mBits[i] >> 24, alphas[i % 4]) << i;
        ASSERT_NEAR(int((img->mBits[i] >> 8) & 0xFF), 0x80, 6);
    }
}

}  // namespace ImageFileTests
