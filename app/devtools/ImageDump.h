#pragma once
// Screenshots and the image dump: an HTML page listing every image with its
// memory use, a PNG copy and a 64 x 64 JPEG thumbnail of each.
//
// Main thread, between frames. The caller holds the lock of the image set for
// as long as the images it passes may otherwise go away.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kite {

class MemoryImage;

// The texture data the display's 3D side holds for an image: false when it holds none.
typedef std::function<bool(MemoryImage* image, int& bytes, int& formatCode)> TextureQuery;

// Bytes an image holds in each of its forms (n = width x height).
struct ImageMemoryRecord
{
    MemoryImage* mImage = nullptr;
    int mBits = 0;     // ARGB bits: 4n
    int mPalette = 0;  // colour table and indices: n + 1024
    int mSurface = 0;  // a display surface: 4n
    bool mHasTexture = false;
    int mTexture = 0;  // the texture data's byte count
    int mTextureFormat = 0;
    int mNativeAlpha = 0;  // 1024 beside a colour table, else 4n
    int mRLAlpha = 0;      // n
    int mRLAdditive = 0;   // n
    int mTotal = 0;        // the sum of the seven above
};

// The memory record of one image; texture may be empty (no texture data anywhere).
ImageMemoryRecord MeasureImage(MemoryImage* image, const TextureQuery& texture);

// Largest total first; equal totals keep their order.
void SortByTotal(std::vector<ImageMemoryRecord>& records);

// "A8R8G8B8" (1), "A4R4G4B4" (2), "R5G6B5" (4), "Palette8" (8); "" for any other code.
std::string TextureFormatName(int code);

// Point-samples a width x height picture into 64 x 64 pixels: (x, y) takes the
// source pixel (trunc((x + 0.5) * width) / 64, trunc((y + 0.5) * height) / 64).
void MakeThumbnail(const uint32_t* bits, int width, int height, uint32_t* out);

// Deletes and re-creates the folder, then writes "imagelist.html" in it (text
// mode) with one table row per record in the given order, "img%04d.png" and
// "thumb%04d.jpg" per record, and a totals row. An unopenable page loses only
// its text; write failures of the pictures are ignored.
void WriteImageDump(const std::string& folder, const std::vector<ImageMemoryRecord>& records);

// One more than the largest n of the files "image<n>.png" in the folder (read
// as the C scanner reads "image%d.png"); 1 when there are none.
int NextScreenshotNumber(const std::string& folder);

// Writes width x height ARGB pixels as "<folder>/image<n>.png" with the next
// number (creating the folder); returns the path written, or "" on failure.
std::string WriteScreenshot(const std::string& folder, int width, int height, uint32_t* bits);

}  // namespace Kite
