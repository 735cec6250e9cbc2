// The image dump's records, page and pictures, and the screenshot files.
#include "app/devtools/ImageDump.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include <windows.h>

#include "core/Common.h"
#include "display/DDImage.h"
#include "graphics/ImageLib.h"
#include "graphics/MemoryImage.h"

namespace Kite {

namespace {

// Writes width x height pixels it does not own through the image writers.
bool WriteBorrowed(bool png, const std::string& path, int width, int height, uint32_t* bits)
{
    ImageLib::Image image;
    image.mWidth = width;
    image.mHeight = height;
    image.mBits = bits;
    bool ok = png ? ImageLib::WritePng(path, &image) : ImageLib::WriteJpeg(path, &image);
    // The Image only borrows the caller's buffer, so the pointer is taken back before the Image
    // goes out of scope and its destruction cannot touch that buffer.
    image.mBits = nullptr;
    return ok;
}

// Zero means the image lacks this form. The non-breaking space stands in because browsers may draw
// an empty table cell without its border.
std::string SizeCell(const char* label, int bytes)
{
    if (bytes == 0)
        return "&nbsp;";
    return std::string(label) + "<BR>" + CommaSeparate(bytes);
}

// The content goes into the page as ready HTML, which is how "&nbsp;" and "<BR>" get through. A
// null page makes the call do nothing.
void Cell(FILE* page, const std::string& content)
{
    if (page)
        std::fprintf(page, "<TD>%s</TD>\n", content.c_str());
}

}  // namespace

// Sizes are worked out from the dimensions and from which pointers are set, not asked of the
// allocator. A 100 x 50 image with bits and a colour table has n = 5000, so 20000 + 6024 = 26024
// bytes.
ImageMemoryRecord MeasureImage(MemoryImage* image, const TextureQuery& texture)
{
    ImageMemoryRecord r;
    r.mImage = image;
    const int n = image->mWidth * image->mHeight;
    if (image->mBits)
        r.mBits = 4 * n;
    if (image->mColorTable)
        r.mPalette = n + 1024;
    // Only a DDImage can have a display surface; for other kinds of image the cast gives null and
    // the surface counts as 0.
    if (DDImage* dd = dynamic_cast<DDImage*>(image))
        if (dd->mSurface)
            r.mSurface = 4 * n;
    if (texture)
        r.mHasTexture = texture(image, r.mTexture, r.mTextureFormat);
    // Discards whatever a failed query may have left in the two outputs, so that it cannot get
    // into the total or onto the page.
    if (!r.mHasTexture) {
        r.mTexture = 0;
        r.mTextureFormat = 0;
    }
    if (image->mNativeAlphaData)
        r.mNativeAlpha = image->mColorTable ? 1024 : 4 * n;
    if (image->mRLAlphaData)
        r.mRLAlpha = n;
    if (image->mRLAdditiveData)
        r.mRLAdditive = n;
    r.mTotal = r.mBits + r.mPalette + r.mSurface + r.mTexture + r.mNativeAlpha + r.mRLAlpha + r.mRLAdditive;
    return r;
}

void SortByTotal(std::vector<ImageMemoryRecord>& records)
{
    std::stable_sort(records.begin(), records.end(),
                     [](const ImageMemoryRecord& a, const ImageMemoryRecord& b) { return a.mTotal > b.mTotal; });
}

std::string TextureFormatName(int code)
{
    switch (code) {
    case 1:
        return "A8R8G8B8";
    case 2:
        return "A4R4G4B4";
    case 4:
        return "R5G6B5";
    case 8:
        return "Palette8";
    default:
        return std::string();
    }
}

void MakeThumbnail(const uint32_t* bits, int width, int height, uint32_t* out)
{
    for (int y = 0; y < 64; y++) {
        // The cast cuts the product to an integer first, then the division by 64 is an integer
        // one. For a height of 100, row 0 gives 50 / 64 = 0 and row 63 gives 6350 / 64 = 99, so
        // the last source row is never passed. Columns work the same way.
        const int sy = static_cast<int>((y + 0.5) * height) / 64;
        for (int x = 0; x < 64; x++) {
            const int sx = static_cast<int>((x + 0.5) * width) / 64;
            // Null bits give a picture of zero pixels, so the output is filled in either case.
            out[y * 64 + x] = bits ? bits[sy * width + sx] : 0;
        }
    }
}

void WriteImageDump(const std::string& folder, const std::vector<ImageMemoryRecord>& records)
{
    Deltree(folder);
    while (CreateDirectoryA(folder.c_str(), nullptr))
        Sleep(100);
    const std::string prefix = folder + "\\";

    FILE* page = std::fopen((prefix + "imagelist.html").c_str(), "w");
    std::time_t now = std::time(nullptr);
    // This order is shared with values below and with the page's columns; the totals row relies on
    // it, so all three have to change together.
    int sums[8] = {};  // total, bits, palette, surface, texture, native alpha, RL alpha, RL additive
    // Summed in a pass of its own because the grand total is printed above the table, before any
    // row.
    for (const ImageMemoryRecord& r : records) {
        const int values[8] = {r.mTotal,   r.mBits,        r.mPalette, r.mSurface,
                               r.mTexture, r.mNativeAlpha, r.mRLAlpha, r.mRLAdditive};
        for (int i = 0; i < 8; i++)
            sums[i] += values[i];
    }
    if (page) {
        std::fprintf(page, "<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>%s</B></FONT><BR>\n",
                     std::asctime(std::localtime(&now)));
        std::fprintf(page, "Total Image Allocation: %s bytes<BR><TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>",
                     CommaSeparate(sums[0]).c_str());
    }

    for (size_t i = 0; i < records.size(); i++) {
        const ImageMemoryRecord& r = records[i];
        MemoryImage* image = r.mImage;
        // Files are numbered by position in records, not by anything in the image: the eighth
        // record gives img0007.png and thumb0007.jpg. After SortByTotal, number 0 is the largest
        // image.
        const std::string img = StrFormat("img%04d.png", static_cast<int>(i));
        const std::string thumb = StrFormat("thumb%04d.jpg", static_cast<int>(i));
        if (page) {
            std::fprintf(page, "<TR>\n");
            std::fprintf(page, "<TD><A HREF=%s><IMG SRC=%s WIDTH=%d HEIGHT=%d></A></TD>\n", img.c_str(), thumb.c_str(),
                         64, 64);
            std::fprintf(page, "<TD ALIGN=RIGHT>%d x %d<BR>%s bytes</TD>\n", image->mWidth, image->mHeight,
                         CommaSeparate(r.mTotal).c_str());
        }
        Cell(page, SizeCell("mBits", r.mBits));
        Cell(page, SizeCell("Palletized", r.mPalette));
        Cell(page, SizeCell("DDSurface", r.mSurface));
        Cell(page, r.mHasTexture
                       ? "Texture<BR>" + TextureFormatName(r.mTextureFormat) + "<BR>" + CommaSeparate(r.mTexture)
                       : std::string("&nbsp;"));
        // The four flag cells have no byte count, and the totals row leaves four blanks under
        // them.
        Cell(page, image->mIsVolatile ? "Volatile" : "&nbsp;");
        Cell(page, image->mForcedMode ? "Forced" : "&nbsp;");
        Cell(page, image->mHasAlpha ? "HasAlpha" : "&nbsp;");
        Cell(page, image->mHasTrans ? "HasTrans" : "&nbsp;");
        Cell(page, SizeCell("NativeAlpha", r.mNativeAlpha));
        Cell(page, SizeCell("RLAlpha", r.mRLAlpha));
        Cell(page, SizeCell("RLAdditive", r.mRLAdditive));
        if (page)
            std::fprintf(page, "</TR>\n");

        // The copy builds its bits from whatever form the image holds.
        MemoryImage copy(*image);
        // The pointer comes from the copy, so it is good only until the end of this pass of the
        // loop, when the copy is destroyed.
        uint32_t* bits = copy.GetBits();
        const int width = copy.mWidth;
        const int height = copy.mHeight;
        std::vector<uint32_t> small(64 * 64, 0);
        // An image without pixels or with a zero side still gets its thumbnail, all zero pixels,
        // but no PNG.
        MakeThumbnail(width > 0 && height > 0 ? bits : nullptr, width, height, small.data());
        WriteBorrowed(false, prefix + thumb, 64, 64, small.data());
        if (bits && width > 0 && height > 0)
            WriteBorrowed(true, prefix + img, width, height, bits);
    }

    if (page) {
        std::fprintf(page, "<TR>\n<TD>Totals</TD>\n");
        // Thirteen cells match the rows above: the label, the total with the first four forms,
        // four blanks for the flags, and the three alpha and additive forms.
        for (int i = 0; i < 5; i++)
            std::fprintf(page, "<TD>%s</TD>\n", CommaSeparate(sums[i]).c_str());
        for (int i = 0; i < 4; i++)
            std::fprintf(page, "<TD>&nbsp;</TD>\n");
        for (int i = 5; i < 8; i++)
            std::fprintf(page, "<TD>%s</TD>\n", CommaSeparate(sums[i]).c_str());
        std::fprintf(page, "</TR>\n</TABLE></CENTER></BODY></HTML>\n");
        std::fclose(page);
    }
}

int NextScreenshotNumber(const std::string& folder)
{
    int largest = 0;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "/*.png").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            int n = 0;
            // sscanf counts the number as read before it compares the rest, so "image7 copy.png"
            // counts as 7 too. The letters are case-sensitive, unlike the file search, so
            // "Image9.png" is passed over.
            if (std::sscanf(found.cFileName, "image%d.png", &n) == 1 && n > largest)
                largest = n;
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    // Gaps are not filled: with 1, 2 and 7 present the next number is 8. A folder that is missing
    // or has no match gives 1.
    return largest + 1;
}

std::string WriteScreenshot(const std::string& folder, int width, int height, uint32_t* bits)
{
    // The result is ignored because the folder usually exists already; a real failure shows up
    // when the picture is written. Only the last level of the path is created.
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string path = folder + "/" + StrFormat("image%d.png", NextScreenshotNumber(folder));
    if (!bits || !WriteBorrowed(true, path, width, height, bits))
        return std::string();
    return path;
}

}  // namespace Kite
