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
    static const uint32_t kGuardWord = 0x4BEEFADE;

    MemoryImage();
    MemoryImage(const MemoryImage& other);
    MemoryImage& operator=(const MemoryImage&) = delete;
    ~MemoryImage() override;

    // Drawing into the pixels (software blitters).
    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    void ClearRect(const Rect& rect) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
    void BltFloat(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                  int drawMode) override;
    void BltRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                    int drawMode, double angle, float centerX, float centerY) override;
    void StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                    int drawMode, bool fast) override;
    void BltTransformed(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                        int drawMode, const Rect& srcRect, bool blend) override;
    void BltTriangles(Image* src, const TriVertex (*vertices)[3], int triCount, const Rect& clip, const Color& color,
                      int drawMode, float tx, float ty, bool blend) override;

    virtual uint32_t* GetNativeAlpha(NativeDisplay* display);
    virtual uint8_t* GetRLAlpha();
    virtual uint8_t* GetRLAdditive(NativeDisplay* display);
    virtual void ReleaseBits();
    virtual void FreeSoftwareCaches();
    virtual void ReleaseTexture();
    virtual void FreeAllDerived();
    virtual void ApplyDeferredOptions();
    virtual void MarkChanged();
    virtual void UpdateAlphaFlags();
    virtual void FreeColorCaches();
    virtual void Clear();
    virtual void SetBits(const uint32_t* bits, int width, int height);
    virtual void Create(int width, int height);
    virtual uint32_t* GetBits();
    virtual void SetForcedMode(bool hasTrans, bool hasAlpha);
    virtual void SetVolatile(bool isVolatile);
    virtual bool Palletize();

    // True when the picture is held as colour table + index bytes.
    bool IsPalettized() const { return mColorTable != nullptr && mColorIndices != nullptr; }

    uint32_t* mBits = nullptr;
    int mChangeCount = 0;
    void* mTextureData = nullptr;  // owned by the display's 3D side
    int mD3DFlags = 0;
    uint32_t* mColorTable = nullptr;   // 256 entries
    uint8_t* mColorIndices = nullptr;  // width x height
    bool mForcedMode = false;
    bool mHasTrans = false;
    bool mHasAlpha = false;
    bool mIsVolatile = false;
    bool mPurgeBits = false;
    bool mWantPal = false;
    uint32_t* mNativeAlphaData = nullptr;
    uint8_t* mRLAlphaData = nullptr;
    uint8_t* mRLAdditiveData = nullptr;
    bool mBitsChanged = false;

protected:
    // Allocates width x height words plus the guard word (pixels uninitialised).
    uint32_t* AllocBits() const;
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
