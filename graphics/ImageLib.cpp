/*
 * Decodes TGA, GIF, PNG and JPEG files into 0xAARRGGBB pixel arrays and encodes such arrays as PNG
 * or JPEG. LoadImageFile picks a reader by extension and can merge a second picture in as alpha.
 * TGA and GIF are parsed here from a file held whole in memory, while PNG and JPEG go through
 * their libraries, whose errors jump back to a setjmp in the calling function. That function then
 * releases everything through a heap-allocated state object. A reader that refuses a file returns
 * null.
 */
#include "graphics/ImageLib.h"

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "core/FileRead.h"

#include <png.h>
// jpeglib.h needs size_t and FILE first.
#include <jpeglib.h>

namespace Kite {
namespace ImageLib {

// The old pixels go first, so a refused size leaves an empty picture and earlier GetBits pointers
// are invalid either way. The product is taken in 64 bits because 65535 x 65535 overflows an int.
// With a limit of 2^26 pixels, 8192 x 8192 passes and 8192 x 8193 does not.
bool Image::Allocate(int width, int height)
{
    delete[] mBits;
    mBits = nullptr;
    mWidth = mHeight = 0;
    if (width <= 0 || height <= 0 || int64_t(width) * height > kMaxPixels)
        return false;
    mBits = new uint32_t[static_cast<size_t>(width) * height]();
    mWidth = width;
    mHeight = height;
    return true;
}

namespace {

// The whole file of a TGA or GIF picture; false when it cannot be read or is
// larger than the largest picture the readers take could need.
bool ReadPictureFile(const std::string& path, std::vector<uint8_t>& out)
{
    // Four bytes a pixel for the largest picture, plus 64 KiB for headers and tables. This bounds
    // the memory taken before any header has been checked.
    FileReadResult read = ReadFileCapped(path, size_t(kMaxPixels) * 4 + 65536);
    if (!read.IsRead() || read.truncated)
        return false;
    out = std::move(read.bytes);
    return true;
}

// Bounds-checked little-endian reader over a byte buffer.
struct ByteReader
{
    const std::vector<uint8_t>& data;
    // Stays at or below data.size(), so data.size() - pos cannot wrap; code that moves it directly
    // must check the length first.
    size_t pos = 0;
    // Goes false at the first read past the end and stays so, which lets a caller read a run of
    // fields and test once. Such reads return 0.
    bool ok = true;

    int Byte()
    {
        if (pos >= data.size()) {
            ok = false;
            return 0;
        }
        return data[pos++];
    }
    int Word()
    {
        // Read in its own statement because the operands of | have no fixed evaluation order.
        // Bytes 0x40 0x01 give 0x40 | 0x100 = 320.
        int lo = Byte();
        return lo | (Byte() << 8);
    }
    void Skip(size_t n)
    {
        if (data.size() - pos < n) {
            pos = data.size();
            ok = false;
        } else {
            pos += n;
        }
    }
    bool AtEnd() const { return pos >= data.size(); }
};

std::string LowerAscii(std::string s)
{
    // The cast matters: tolower is undefined for the negative values a plain char can hold.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TGA: 32-bit, top-left origin, 8 alpha bits only.

Image* ReadTga(const std::string& path)
{
    std::vector<uint8_t> data;
    if (!ReadPictureFile(path, data))
        return nullptr;
    ByteReader r{data};
    const int idLength = r.Byte();
    r.Byte();  // colour-map type
    r.Byte();  // image type
    r.Word();  // colour-map first index
    r.Word();  // colour-map length
    r.Byte();  // colour-map entry size
    r.Word();  // x origin
    r.Word();  // y origin
    const int width = r.Word();
    const int height = r.Word();
    const int depth = r.Byte();
    const int descriptor = r.Byte();
    if (!r.ok || depth != 32 || descriptor != 0x28)
        return nullptr;
    r.Skip(idLength);
    const size_t count = size_t(width) * size_t(height);
    // Checked before allocating, so a short file that announces a huge picture is refused without
    // claiming its memory. Bytes after the pixels are ignored.
    if (!r.ok || width == 0 || height == 0 || data.size() - r.pos < count * 4)
        return nullptr;
    std::unique_ptr<Image> image(new Image);
    if (!image->Allocate(width, height))
        return nullptr;
    const uint8_t* p = data.data() + r.pos;
    // The file stores blue, green, red, alpha: 0x10 0x20 0x30 0xFF becomes 0xFF302010. Building
    // the value with shifts makes it independent of the host's byte order.
    for (size_t i = 0; i < count; ++i, p += 4)
        image->mBits[i] = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    return image.release();
}

// ---------------------------------------------------------------------------------------
// GIF: the first image of the file, with its own LZW decoder.

namespace {

// Callers pass a power of two from 2 to 256, so palette needs 256 slots. Every entry is made
// opaque; transparency is applied later, when pixels are written.
void ReadColorTable(ByteReader& r, int entries, uint32_t* palette)
{
    for (int i = 0; i < entries; ++i) {
        const uint32_t red = r.Byte(), green = r.Byte(), blue = r.Byte();
        palette[i] = 0xFF000000 | (red << 16) | (green << 8) | blue;
    }
}

// Gathers the data sub-blocks that follow into one byte string.
bool ReadSubBlocks(ByteReader& r, std::vector<uint8_t>* out)
{
    // Each block is a length byte followed by that many bytes, and a length of 0 ends the chain. A
    // null out just walks over the data. A file that ends before the terminator fails.
    for (;;) {
        const int len = r.Byte();
        if (!r.ok)
            return false;
        if (len == 0)
            return true;
        if (r.data.size() - r.pos < size_t(len))
            return false;
        if (out)
            out->insert(out->end(), r.data.begin() + r.pos, r.data.begin() + r.pos + len);
        r.pos += len;
    }
}

// LSB-first code reader over the image data.
struct CodeReader
{
    const std::vector<uint8_t>& data;
    size_t bitPos = 0;
    // Fails without moving when fewer than width bits are left. With width 3, the byte 0x8C
    // (binary 10001100) yields 4, then 1.
    bool Read(int width, int& code)
    {
        if (bitPos + width > data.size() * 8)
            return false;
        code = 0;
        for (int b = 0; b < width; ++b, ++bitPos)
            if (data[bitPos >> 3] & (1 << (bitPos & 7)))
                code |= 1 << b;
        return true;
    }
};

}  // namespace

// Walks the blocks up to the first image, decodes it and returns, so later frames are not read.
// The result has that image's own size; its position on the logical screen is ignored.
Image* ReadGif(const std::string& path)
{
    std::vector<uint8_t> data;
    if (!ReadPictureFile(path, data))
        return nullptr;
    if (data.size() < 6 || (std::memcmp(data.data(), "GIF87", 5) != 0 && std::memcmp(data.data(), "GIF89", 5) != 0))
        return nullptr;
    ByteReader r{data};
    r.Skip(6);
    r.Word();  // logical screen width
    r.Word();  // logical screen height
    const int screenPacked = r.Byte();
    r.Byte();  // background index
    r.Byte();  // aspect
    uint32_t palette[256];
    // An index beyond the colour tables in the file comes out opaque black.
    std::fill(palette, palette + 256, 0xFF000000u);
    if (screenPacked & 0x80)
        ReadColorTable(r, 1 << ((screenPacked & 7) + 1), palette);
    if (!r.ok)
        return nullptr;
    int transparent = -1;

    for (;;) {
        const int block = r.Byte();
        if (!r.ok || block == ';')
            return nullptr;
        if (block == '!') {
            const int label = r.Byte();
            if (label == 0xF9) {
                std::vector<uint8_t> gce;
                if (!ReadSubBlocks(r, &gce))
                    return nullptr;
                if (gce.size() >= 4 && (gce[0] & 1))
                    transparent = gce[3];
            } else if (!ReadSubBlocks(r, nullptr)) {
                return nullptr;
            }
            continue;
        }
        if (block != ',')
            return nullptr;

        r.Word();  // left
        r.Word();  // top
        const int width = r.Word();
        const int height = r.Word();
        const int packed = r.Byte();
        if (!r.ok || width == 0 || height == 0)
            return nullptr;
        // A local table overwrites the palette from entry 0; entries past its end keep the global
        // colours.
        if (packed & 0x80)
            ReadColorTable(r, 1 << ((packed & 7) + 1), palette);
        const bool interlaced = (packed & 0x40) != 0;
        const int minCodeSize = r.Byte();
        // The upper limit of 8 keeps the root codes within the 256 palette entries.
        if (!r.ok || minCodeSize < 1 || minCodeSize > 8)
            return nullptr;
        std::vector<uint8_t> lzw;
        if (!ReadSubBlocks(r, &lzw))  // the file ends inside the image data
            return nullptr;

        std::unique_ptr<Image> image(new Image);
        if (!image->Allocate(width, height))
            return nullptr;

        // Rows in file order: the four interlace passes, or top to bottom.
        std::vector<int> rowOrder;
        rowOrder.reserve(height);
        if (interlaced) {
            // For a height of 10 the passes give rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
            static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < height; y += step[pass])
                    rowOrder.push_back(y);
        } else {
            for (int y = 0; y < height; ++y)
                rowOrder.push_back(y);
        }
        const size_t total = size_t(width) * height;
        size_t outPos = 0;
        // One code can expand to more pixels than remain, so the surplus is dropped here. The
        // transparent index is stored as 0, colour included.
        auto emit = [&](int index) {
            if (outPos >= total)
                return;
            const size_t row = rowOrder[outPos / width], col = outPos % width;
            image->mBits[row * width + col] = (index == transparent) ? 0 : palette[index & 0xFF];
            ++outPos;
        };

        const int clear = 1 << minCodeSize, endCode = clear + 1;
        // Entry n stands for the string of prefix[n] followed by suffix[n]. The tables are not
        // cleared between pictures: a code above next is refused and one equal to next is handled
        // apart, so only entries written since the last clear are looked up. Each thread has its
        // own set.
        static thread_local uint16_t prefix[4096];
        static thread_local uint8_t suffix[4096];
        // One slot more than the walk's limit of 4096, for the root character pushed after it.
        static thread_local uint8_t stack[4097];
        // With minCodeSize 2, clear is 4, endCode 5, the first free code 6, and codes start 3 bits
        // wide.
        int codeWidth = minCodeSize + 1, next = clear + 2, prev = -1, firstChar = 0, code = 0;
        CodeReader codes{lzw};
        // Leaving early, at the end code, at a bad code or when the data runs out, still returns
        // the picture; pixels not reached keep the 0 from Allocate.
        while (outPos < total && codes.Read(codeWidth, code)) {
            if (code == clear) {
                codeWidth = minCodeSize + 1;
                next = clear + 2;
                prev = -1;
                continue;
            }
            if (code == endCode || code > next)
                break;
            if (prev < 0) {
                if (code >= clear)  // a string code with no previous string
                    break;
                firstChar = code;
                emit(code);
                prev = code;
                continue;
            }
            const int in = code;
            int sp = 0;
            // This code is only now being defined: its string is the previous one plus that
            // string's first character. With 1 just emitted and next at 6, code 6 expands to 1, 1
            // and is stored as prefix 1, suffix 1.
            if (code == next) {
                stack[sp++] = static_cast<uint8_t>(firstChar);
                code = prev;
            }
            // The chain runs from the last character to the first, so popping the stack emits it
            // in the right order.
            while (code >= clear && sp < 4096) {
                stack[sp++] = suffix[code];
                code = prefix[code];
            }
            if (code >= clear)
                break;
            firstChar = code;
            stack[sp++] = static_cast<uint8_t>(firstChar);
            // A full table stops growing, and decoding goes on with 12-bit codes until a clear
            // code. Otherwise the width grows as next reaches a power of two: 3-bit codes become
            // 4-bit at next = 8.
            if (next < 4096) {
                prefix[next] = static_cast<uint16_t>(prev);
                suffix[next] = static_cast<uint8_t>(firstChar);
                ++next;
                if (next == (1 << codeWidth) && codeWidth < 12)
                    ++codeWidth;
            }
            while (sp > 0)
                emit(stack[--sp]);
            // The walk has reduced code to a root character, so the saved value is needed.
            prev = in;
        }
        return image.release();
    }
}

// ---------------------------------------------------------------------------------------
// PNG (libpng)

namespace {

struct PngState
{
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    Image* image = nullptr;
    std::vector<png_bytep> rows;
};

// libpng does not allow its error callback to return; the jump lands in the setjmp of ReadPng or
// WritePng.
void PngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp)
{}

}  // namespace

Image* ReadPng(const std::string& path)
{
    // Everything that must be cleaned up after a libpng error lives behind one pointer that
    // does not change after setjmp.
    std::unique_ptr<PngState> holder(new PngState);
    PngState* const s = holder.get();
    s->file = fopen(path.c_str(), "rb");
    if (!s->file)
        return nullptr;
    s->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (s->png)
        s->info = png_create_info_struct(s->png);
    if (!s->png || !s->info) {
        png_destroy_read_struct(s->png ? &s->png : nullptr, nullptr, nullptr);
        fclose(s->file);
        return nullptr;
    }
    // Returns 0 at first and 1 after a libpng error. When the error comes before the allocation,
    // image is still null and deleting it does nothing.
    if (setjmp(png_jmpbuf(s->png))) {
        png_destroy_read_struct(&s->png, &s->info, nullptr);
        fclose(s->file);
        delete s->image;
        return nullptr;
    }
    png_init_io(s->png, s->file);
    png_read_info(s->png, s->info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(s->png, s->info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    // The limit also keeps both sizes within int for the casts below.
    if (width == 0 || height == 0 || int64_t(width) * height > kMaxPixels)
        png_error(s->png, "size");
    // Together these bring the colour types to four 8-bit channels: palettes and low depths are
    // expanded, 16 bits cut to 8, a missing alpha filled with 0xFF and grey spread over three
    // channels. Blue-first order puts B, G, R, A in memory, which a little-endian machine reads as
    // 0xAARRGGBB.
    png_set_expand(s->png);
    png_set_strip_16(s->png);
    png_set_filler(s->png, 0xFF, PNG_FILLER_AFTER);
    png_set_gray_to_rgb(s->png);
    png_set_bgr(s->png);
    const int passes = png_set_interlace_handling(s->png);
    png_read_update_info(s->png, s->info);
    // png_read_row writes this many bytes per row straight into mBits, so a larger value would run
    // past the row.
    if (png_get_rowbytes(s->png, s->info) != size_t(width) * 4)
        png_error(s->png, "row size");
    s->image = new Image;
    if (!s->image->Allocate(int(width), int(height)))
        png_error(s->png, "size");
    // Each pass of an interlaced file adds pixels to the same rows, so they must be kept between
    // passes.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(s->png, reinterpret_cast<png_bytep>(s->image->mBits + size_t(y) * width), nullptr);
    png_read_end(s->png, nullptr);
    png_destroy_read_struct(&s->png, &s->info, nullptr);
    fclose(s->file);
    return s->image;
}

bool WritePng(const std::string& path, Image* image)
{
    // Tested before opening, because "wb" would empty an existing file.
    if (!image || !image->mBits || image->mWidth <= 0 || image->mHeight <= 0)
        return false;
    std::unique_ptr<PngState> holder(new PngState);
    PngState* const s = holder.get();
    s->file = fopen(path.c_str(), "wb");
    if (!s->file)
        return false;
    s->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (s->png)
        s->info = png_create_info_struct(s->png);
    if (!s->png || !s->info) {
        png_destroy_write_struct(s->png ? &s->png : nullptr, nullptr);
        fclose(s->file);
        return false;
    }
    if (setjmp(png_jmpbuf(s->png))) {
        png_destroy_write_struct(&s->png, &s->info);
        fclose(s->file);
        return false;
    }
    png_init_io(s->png, s->file);
    png_color_8 sig;
    sig.red = sig.green = sig.blue = sig.alpha = 8;
    sig.gray = 0;
    png_set_sBIT(s->png, s->info, &sig);
    png_set_bgr(s->png);
    png_set_IHDR(s->png, s->info, image->mWidth, image->mHeight, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(s->png, s->info);
    for (int y = 0; y < image->mHeight; ++y) {
        png_bytep row = reinterpret_cast<png_bytep>(image->mBits + size_t(y) * image->mWidth);
        png_write_rows(s->png, &row, 1);
    }
    png_write_end(s->png, s->info);
    png_destroy_write_struct(&s->png, &s->info);
    // Buffered data may be written out only here, so a full disk can show up as late as fclose.
    const bool closed = fclose(s->file) == 0;
    return closed;
}

// ---------------------------------------------------------------------------------------
// JPEG (libjpeg, 6b interface)

namespace {

struct JpegError
{
    // Must stay the first member: libjpeg hands back a pointer to mgr, which JpegErrorExit casts
    // to the whole JpegError to reach jump.
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

void JpegErrorExit(j_common_ptr cinfo)
{
    JpegError* err = reinterpret_cast<JpegError*>(cinfo->err);
    longjmp(err->jump, 1);
}

void JpegSilent(j_common_ptr)
{}

// Warnings (level -1) report corrupt or truncated data: such a file is refused.
void JpegEmitMessage(j_common_ptr cinfo, int level)
{
    // Levels of 0 and above are trace messages and are dropped.
    if (level < 0)
        JpegErrorExit(cinfo);
}

struct JpegReadState
{
    FILE* file = nullptr;
    jpeg_decompress_struct cinfo;
    JpegError err;
    Image* image = nullptr;
};

struct JpegWriteState
{
    FILE* file = nullptr;
    jpeg_compress_struct cinfo;
    JpegError err;
    std::vector<uint8_t> row;
};

}  // namespace

Image* ReadJpeg(const std::string& path)
{
    std::unique_ptr<JpegReadState> holder(new JpegReadState);
    JpegReadState* const s = holder.get();
    s->file = fopen(path.c_str(), "rb");
    if (!s->file)
        return nullptr;
    // The handlers and the jump target are set up before the decompressor is created, because
    // creating it can already report an error through them.
    s->cinfo.err = jpeg_std_error(&s->err.mgr);
    s->err.mgr.error_exit = JpegErrorExit;
    s->err.mgr.output_message = JpegSilent;
    s->err.mgr.emit_message = JpegEmitMessage;
    if (setjmp(s->err.jump)) {
        jpeg_destroy_decompress(&s->cinfo);
        fclose(s->file);
        delete s->image;
        return nullptr;
    }
    jpeg_CreateDecompress(&s->cinfo, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
    jpeg_stdio_src(&s->cinfo, s->file);
    jpeg_read_header(&s->cinfo, TRUE);
    // Greyscale and YCbCr come out as RGB; what cannot be converted fails in the library.
    s->cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&s->cinfo);
    const int width = s->cinfo.output_width, height = s->cinfo.output_height;
    if (s->cinfo.output_components != 3)
        longjmp(s->err.jump, 1);
    s->image = new Image;
    if (!s->image->Allocate(width, height))
        longjmp(s->err.jump, 1);
    // The row comes from the library's per-image pool and is freed with the decompressor, so the
    // error path needs no extra cleanup.
    JSAMPARRAY buffer =
        (*s->cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&s->cinfo), JPOOL_IMAGE, width * 3, 1);
    while (s->cinfo.output_scanline < s->cinfo.output_height) {
        // Taken before the read, which advances output_scanline.
        const int y = s->cinfo.output_scanline;
        if (jpeg_read_scanlines(&s->cinfo, buffer, 1) != 1)
            longjmp(s->err.jump, 1);
        const uint8_t* p = buffer[0];
        uint32_t* out = s->image->mBits + size_t(y) * width;
        for (int x = 0; x < width; ++x, p += 3)
            out[x] = 0xFF000000 | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
    jpeg_finish_decompress(&s->cinfo);
    jpeg_destroy_decompress(&s->cinfo);
    fclose(s->file);
    return s->image;
}

bool WriteJpeg(const std::string& path, Image* image)
{
    if (!image || !image->mBits || image->mWidth <= 0 || image->mHeight <= 0)
        return false;
    std::unique_ptr<JpegWriteState> holder(new JpegWriteState);
    JpegWriteState* const s = holder.get();
    s->file = fopen(path.c_str(), "wb");
    if (!s->file)
        return false;
    s->cinfo.err = jpeg_std_error(&s->err.mgr);
    s->err.mgr.error_exit = JpegErrorExit;
    s->err.mgr.output_message = JpegSilent;
    if (setjmp(s->err.jump)) {
        jpeg_destroy_compress(&s->cinfo);
        fclose(s->file);
        return false;
    }
    jpeg_CreateCompress(&s->cinfo, JPEG_LIB_VERSION, sizeof(jpeg_compress_struct));
    s->cinfo.image_width = image->mWidth;
    s->cinfo.image_height = image->mHeight;
    // jpeg_set_defaults derives its settings from the input colour space, so these fields come
    // first. Alpha is not stored: 0x80112233 is written as 11 22 33.
    s->cinfo.input_components = 3;
    s->cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&s->cinfo);
    jpeg_set_quality(&s->cinfo, 80, TRUE);
    jpeg_stdio_dest(&s->cinfo, s->file);
    jpeg_start_compress(&s->cinfo, TRUE);
    // The buffer lives in the state object because longjmp would not run the destructor of a local
    // vector.
    s->row.resize(size_t(image->mWidth) * 3);
    while (s->cinfo.next_scanline < s->cinfo.image_height) {
        const uint32_t* in = image->mBits + size_t(s->cinfo.next_scanline) * image->mWidth;
        for (int x = 0; x < image->mWidth; ++x) {
            s->row[x * 3] = uint8_t(in[x] >> 16);
            s->row[x * 3 + 1] = uint8_t(in[x] >> 8);
            s->row[x * 3 + 2] = uint8_t(in[x]);
        }
        JSAMPROW rowPtr = s->row.data();
        jpeg_write_scanlines(&s->cinfo, &rowPtr, 1);
    }
    jpeg_finish_compress(&s->cinfo);
    jpeg_destroy_compress(&s->cinfo);
    return fclose(s->file) == 0;
}

// ---------------------------------------------------------------------------------------
// Loading by path

Image* LoadImageFile(const std::string& path, bool lookForAlpha)
{
    const size_t slash = path.find_last_of("\\/");
    const size_t dot = path.rfind('.');
    std::string ext, base = path;
    // A dot counts only after the last separator: "dir.v1/pic" has no extension, while
    // "art/pic.PNG" splits into "art/pic" and ".png".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        ext = LowerAscii(path.substr(dot));
        base = path.substr(0, dot);
    }
    struct Reader
    {
        const char* ext;
        Image* (*read)(const std::string&);
    };
    static const Reader readers[] = {{".tga", ReadTga}, {".jpg", ReadJpeg}, {".png", ReadPng}, {".gif", ReadGif}};
    Image* image = nullptr;
    // The name opened is base plus the table's own lower-case extension. An extension outside the
    // table leaves image null; without one, the first reader that succeeds wins.
    for (const Reader& r : readers) {
        if (ext.empty() || ext == r.ext) {
            image = r.read(base + r.ext);
            if (image)
                break;
        }
    }
    if (!lookForAlpha)
        return image;

    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Passing false stops the search from looking for an alpha of the alpha. For "art/pic" it
    // tries "art/_pic", then "art/pic_".
    Image* alpha = LoadImageFile(dir + "_" + name, false);
    if (!alpha)
        alpha = LoadImageFile(path + "_", false);
    if (!alpha)
        return image;
    // With only an alpha picture, the result is white shaped by it: 0xFF804020 becomes 0x20FFFFFF.
    if (!image) {
        const size_t count = size_t(alpha->mWidth) * alpha->mHeight;
        for (size_t i = 0; i < count; ++i)
            alpha->mBits[i] = ((alpha->mBits[i] & 0xFF) << 24) | 0xFFFFFF;
        return alpha;
    }
    // The picture's own alpha is replaced: 0xFF112233 with alpha pixel 0xFF808080 gives
    // 0x80112233. If the sizes differ, the picture is returned unchanged.
    if (alpha->mWidth == image->mWidth && alpha->mHeight == image->mHeight) {
        const size_t count = size_t(image->mWidth) * image->mHeight;
        for (size_t i = 0; i < count; ++i)
            image->mBits[i] = (image->mBits[i] & 0xFFFFFF) | ((alpha->mBits[i] & 0xFF) << 24);
    }
    delete alpha;
    return image;
}

}  // namespace ImageLib
}  // namespace Kite
