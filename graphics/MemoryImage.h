#pragma once
// A picture held in main memory as 32-bit 0xAARRGGBB pixels, with the derived forms
// that make software drawing fast: a premultiplied copy in the display's pixel format,
// two run-length tables and an optional 256-colour palette form.

#include "graphics/Image.h"

#include <cstdint>

namespace Kite {

class MemoryImage : public Image
{
public:
    // Contents: construction | drawing overrides | derived forms (caches) | releasing memory |
    // pixels and size | alpha flags and load options | fields.
    // Everything runs on the thread that owns the image at the time: the loading thread
    // while resources load, the main thread after that. Only the set of memory images is
    // locked (construction and destruction take the display's lock briefly).

    // Written after the last pixel of every pixel array and never read back: a debugger
    // sees an overrun as a changed guard.
    static const uint32_t kGuardWord = 0x4BEEFADE;

    // An empty picture (0 x 0, no pixels); adds itself to the application's set of images.
    MemoryImage();
    // Deep copy of the pixels in whichever form the other holds them (a picture held only
    // in a cache is rebuilt for the copy and dropped again in the source), of the palette
    // form and of the three caches; the copy has no texture and joins the set of images.
    MemoryImage(const MemoryImage& other);
    MemoryImage& operator=(const MemoryImage&) = delete;
    // Leaves the set of images, asks the display to free the texture, frees every form.
    ~MemoryImage() override;

    // ---- Drawing into the pixels (software blitters) ----
    // Each one draws with GetBits' pixels and ends with MarkChanged. Draw modes: 0 normal
    // (alpha over), 1 additive. Out-of-range rectangles are clipped to the image.
    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    // Sets the pixels of the rectangle to 0 (transparent black).
    void ClearRect(const Rect& rect) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
    void BltFloat(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                  int drawMode) override;
    void BltRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                    int drawMode, double angle, float centerX, float centerY) override;
    // Always alpha over (the draw mode is not used). fast: nearest sampling, drawn only
    // with opaque white (otherwise nothing); else bilinear with the colour.
    void StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                    int drawMode, bool fast) override;
    // Through the triangle rasteriser; blend: bilinear sampling.
    void BltTransformed(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                        int drawMode, const Rect& srcRect, bool blend) override;
    void BltTriangles(Image* src, const TriVertex (*vertices)[3], int triCount, const Rect& clip, const Color& color,
                      int drawMode, float tx, float ty, bool blend) override;

    // ---- Derived forms, built on first use and dropped by MarkChanged ----
    // The premultiplied copy in the display's pixel format (null display: the current
    // one): 256 words in palette form, else one word per pixel; alpha stays in the top
    // byte. Returns the cache, building it (and the pixels, if needed) when missing.
    virtual uint32_t* GetNativeAlpha(NativeDisplay* display);
    // Run lengths of equal alpha class (transparent, partial, opaque), one byte per pixel,
    // capped at 255, never across a row end. Built on first use.
    virtual uint8_t* GetRLAlpha();
    // Run lengths of "adds something" / "adds nothing" for additive drawing, taken from the
    // premultiplied colour for the given display. Built on first use.
    virtual uint8_t* GetRLAdditive(NativeDisplay* display);

    // ---- Releasing memory ----
    // Frees the ARGB pixels once a form to draw from exists: in 2D the premultiplied cache
    // is built first and kept; in 3D only when a texture holds the picture (then the
    // palette form goes too). Sets the purge flag, so later loads release again.
    virtual void ReleaseBits();
    // Frees all three caches (premultiplied copy, both run-length tables), rebuilding the
    // pixels first when a cache was their only form.
    virtual void FreeSoftwareCaches();
    // Frees the image's texture pieces on the display's 3D side; nothing when it has none.
    virtual void ReleaseTexture();
    // Frees every derived form: FreeSoftwareCaches, then ReleaseTexture. The pixels stay.
    virtual void FreeAllDerived();
    // Frees the colour-dependent caches only (premultiplied copy and additive runs); the
    // alpha runs depend on alpha alone and stay. Used when the display's format changes.
    virtual void FreeColorCaches();
    // Applies the load options set by the resource manager: Palletize when the
    // wants-palette flag is set, then ReleaseBits when the purge flag is set.
    virtual void ApplyDeferredOptions();

    // ---- Pixels and size ----
    // Called after every change of the pixels: counts the change, marks the alpha flags for
    // a rescan and drops the three caches.
    virtual void MarkChanged();
    // Sets every pixel to 0 (building the pixels first), then MarkChanged.
    virtual void Clear();
    // Replaces the picture: takes the size (negative sizes become 0) and copies width x
    // height words from bits (null: all pixels 0); drops the palette form; rescans alpha.
    virtual void SetBits(const uint32_t* bits, int width, int height);
    // New size with no pixels yet (the next GetBits gives all zeros); drops the old pixels
    // and palette form, which belong to the old size (and, through MarkChanged, a surface
    // image's surface); negative sizes become 0. Sets mHasTrans and mHasAlpha: the new
    // pixels are transparent, and a picture whose flags are forced is never scanned
    // again, so the blitters must not take it for the opaque one it may have been.
    virtual void Create(int width, int height);
    // The ARGB pixels, rebuilt when missing from the palette form (which is then freed),
    // else from the premultiplied cache, else from the texture, else all zeros. Never null;
    // a 0 x 0 image gets an array holding only the guard word.
    virtual uint32_t* GetBits();

    // ---- Alpha flags and load options ----
    // Rescans the pixels (or the 256 table entries in palette form) for mHasTrans and
    // mHasAlpha after a change; nothing when unchanged or when the flags are forced.
    virtual void UpdateAlphaFlags();
    // Fixes mHasTrans and mHasAlpha to the given values; later scans keep them.
    virtual void SetForcedMode(bool hasTrans, bool hasAlpha);
    // Stores the flag (a hint for the display's surface images; unread here).
    virtual void SetVolatile(bool isVolatile);
    // Converts the pixels to colour table + index bytes. True when the image is (now) in
    // palette form; false, with the pixels untouched, when it has more than 256 colours.
    virtual bool Palletize();

    // True when the picture is held as colour table + index bytes.
    bool IsPalettized() const { return mColorTable != nullptr && mColorIndices != nullptr; }

    // ---- Fields ----
    // The picture as width x height 0xAARRGGBB words plus the guard word; null while the
    // picture is held in another form (palette, premultiplied cache or texture only).
    uint32_t* mBits = nullptr;
    // Number of MarkChanged calls; the 3D side compares it to know a texture is stale.
    int mChangeCount = 0;
    void* mTextureData = nullptr;          // owned by the display's 3D side; null in every copy
    int mD3DFlags = 0;                     // resource options read by the 3D side (bits 0x01, 0x04, 0x08)
    uint32_t* mColorTable = nullptr;       // palette form: 256 ARGB entries, or null
    uint8_t* mColorIndices = nullptr;      // palette form: width x height table indices, or null
    bool mForcedMode = false;              // the alpha flags were set by SetForcedMode: never rescanned
    bool mHasTrans = false;                // some pixel has alpha 0
    bool mHasAlpha = false;                // some pixel has alpha 1..254
    bool mIsVolatile = false;              // SetVolatile's hint
    bool mPurgeBits = false;               // the pixels may be released once a derived form exists
    bool mWantPal = false;                 // the image is, or is to be, held in palette form
    uint32_t* mNativeAlphaData = nullptr;  // premultiplied cache (GetNativeAlpha), or null
    uint8_t* mRLAlphaData = nullptr;       // alpha run lengths (GetRLAlpha), or null
    uint8_t* mRLAdditiveData = nullptr;    // additive run lengths (GetRLAdditive), or null
    bool mBitsChanged = false;             // set by MarkChanged until the next alpha scan

protected:
    // Allocates width x height words plus the guard word (pixels uninitialised).
    uint32_t* AllocBits() const;
    // Frees the three caches (no rebuild of the pixels).
    void FreeCaches();
    // Drops the palette form (index bytes and colour table).
    void FreePaletteForm();
};

// Exact palette builder: numbers the colours in order of first appearance. Returns false
// when there are more than 256 distinct colours. Unused table entries repeat entry 0.
bool BuildExactPalette(const uint32_t* pixels, int count, uint8_t* indices, uint32_t* table);

// Fills a run-length table: for each pixel the number of pixels from it to the end of its
// run of equal class (capped at 255); runs never cross a row end.
template <typename ClassOf>
void BuildRunLengths(uint8_t* out, int width, int height, ClassOf classOf)
{
    for (int y = 0; y < height; ++y) {
        uint8_t* row = out + static_cast<size_t>(y) * width;
        const int base = y * width;
        int x = width - 1;
        int len = 0;
        int prevClass = -1;
        for (; x >= 0; --x) {
            int c = classOf(base + x);
            len = (c == prevClass) ? len + 1 : 1;
            prevClass = c;
            row[x] = static_cast<uint8_t>(len > 255 ? 255 : len);
        }
    }
}

}  // namespace Kite
