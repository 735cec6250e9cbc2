/*
 * Keeps one image's pixels as a grid of Direct3D textures and finds the piece that holds a given
 * pixel. CheckCreateTextures compares the image's size, change counter and 3D flags with the
 * values saved at the last upload and calls CreateTextures when one differs. That picks a format,
 * lays out the grid again if the layout or format changed, and copies the image in piece by piece
 * through CopyImageToTexture. GetTexture then serves the drawing code and relies on the grid being
 * laid out first. The piece size, column count and pixel format are shared by all these steps.
 */
#include "display/TextureData.h"

#include <algorithm>
#include <cstring>

#include "display/D3DInterface.h"
#include "display/DDInterface.h"
#include "display/TextureLayout.h"
#include "display/TexturePixelFormat.h"
#include "graphics/MemoryImage.h"

namespace Kite {

namespace {

// A managed texture of the size and format; null when it cannot be made.
LPDIRECTDRAWSURFACE7 CreateTexture(D3DInterface& renderer, int width, int height, int format)
{
    // Stage 0 is unbound first, and a failure here already counts as failing to create the
    // texture.
    if (renderer.CheckError(renderer.GetDevice()->SetTexture(0, nullptr), "SetTexture NULL"))
        return nullptr;
    if (!renderer.mDirectDraw7)
        return nullptr;
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    // Managed textures are kept in system memory by Direct3D and moved into video memory when
    // drawn, so this class holds no second copy for that purpose.
    desc.ddsCaps.dwCaps2 = DDSCAPS2_D3DTEXTUREMANAGE;
    MakeTexturePixelFormat(format, desc.ddpfPixelFormat);
    LPDIRECTDRAWSURFACE7 texture = nullptr;
    if (FAILED(renderer.mDirectDraw7->CreateSurface(&desc, &texture, nullptr)))
        return nullptr;
    return texture;
}

}  // namespace

TextureData::~TextureData()
{
    ReleaseTextures();
}

void TextureData::ReleaseTextures()
{
    for (TextureDataPiece& piece : mPieces)
        ReleaseCom(piece.mTexture);
    mPieces.clear();
    mTextureBytes = 0;
    ReleaseCom(mPalette);
}

void TextureData::CreateTextureDimensions(int width, int height, int imageFlags)
{
    // The standard piece is settled first, and the remainders are fitted separately. With a width
    // of 300 and a standard piece 256 wide, 44 pixels remain, so rw starts at 44 before
    // GetBestTextureDimensions adjusts it.
    int pw = width, ph = height;
    GetBestTextureDimensions(pw, ph, false, imageFlags);
    int rw = pw, rh = ph;
    if (width % pw > 0) {
        rw = width % pw;
        GetBestTextureDimensions(rw, rh, true, imageFlags);
    }
    int bw = pw, bh = ph;
    if (height % ph > 0) {
        bh = height % ph;
        GetBestTextureDimensions(bw, bh, true, imageFlags);
    }
    // The corner piece is in both the last column and the last row, so it starts from the width of
    // one and the height of the other.
    int cw = rw, ch = bh;
    GetBestTextureDimensions(cw, ch, true, imageFlags);

    mPieceWidth = pw;
    mPieceHeight = ph;
    // Rounds up so that a partial piece still gets a cell: (300 + 255) / 256 gives 2 columns.
    mColumns = (width + pw - 1) / pw;
    mRows = (height + ph - 1) / ph;
    mPieces.assign(static_cast<size_t>(mColumns) * mRows, TextureDataPiece());
    for (TextureDataPiece& piece : mPieces) {
        piece.mWidth = pw;
        piece.mHeight = ph;
    }
    // The order matters where the groups overlap: the last row overwrites the corner set by the
    // last column, and the corner's own size must be written after both.
    if (mColumns > 0 && mRows > 0) {
        for (int row = 0; row < mRows; row++) {
            GetPiece(mColumns - 1, row).mWidth = rw;
            GetPiece(mColumns - 1, row).mHeight = rh;
        }
        for (int column = 0; column < mColumns; column++) {
            GetPiece(column, mRows - 1).mWidth = bw;
            GetPiece(column, mRows - 1).mHeight = bh;
        }
        GetPiece(mColumns - 1, mRows - 1).mWidth = cw;
        GetPiece(mColumns - 1, mRows - 1).mHeight = ch;
    }
    mTotalU = static_cast<float>(width) / pw;
    mTotalV = static_cast<float>(height) / ph;
}

void TextureData::CheckCreateTextures(D3DInterface& renderer, MemoryImage* image)
{
    // A failed build leaves the format at 0, so the next call tries again even if the image has
    // not changed.
    if (mPixelFormat == 0 || image->mWidth != mWidth || image->mHeight != mHeight ||
        image->mChangeCount != mBitsVersion || image->mD3DFlags != mImageFlags)
        CreateTextures(renderer, image);
}

void TextureData::CreateTextures(D3DInterface& renderer, MemoryImage* image)
{
    image->FreeSoftwareCaches();
    // Must run before the format is chosen, because the choice reads mHasAlpha and mHasTrans.
    image->UpdateAlphaFlags();

    int format = ChooseTextureFormat(image->mHasAlpha || image->mHasTrans, gSupportedPixelFormats, image->mD3DFlags);
    IDirectDrawPalette* palette = nullptr;
    if (image->IsPalettized() && (gSupportedPixelFormats & kTexturePalette8) && renderer.mDirectDraw7) {
        PALETTEENTRY entries[256];
        for (int i = 0; i < 256; i++) {
            const uint32_t c = image->mColorTable[i];
            entries[i].peRed = static_cast<BYTE>(c >> 16);
            entries[i].peGreen = static_cast<BYTE>(c >> 8);
            entries[i].peBlue = static_cast<BYTE>(c);
            // DDPCAPS_ALPHA makes DirectDraw read peFlags as the entry's alpha, so the top byte of
            // the colour goes there.
            entries[i].peFlags = static_cast<BYTE>(c >> 24);
        }
        if (FAILED(renderer.mDirectDraw7->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | DDPCAPS_ALPHA, entries,
                                                        &palette, nullptr))) {
            palette = nullptr;
            // Clearing the bit in the shared mask keeps later images from trying a palette again;
            // this image goes on with the format chosen above.
            gSupportedPixelFormats &= ~static_cast<uint32_t>(kTexturePalette8);
        } else {
            format = kTexturePalette8;
        }
    }

    bool create = false;
    // Only a change of layout, flags or format rebuilds the pieces. When just the pixels changed,
    // the existing textures are kept and written again below.
    if (mWidth != image->mWidth || mHeight != image->mHeight || mPixelFormat != format ||
        mImageFlags != image->mD3DFlags || mPieces.empty()) {
        ReleaseTextures();
        mPixelFormat = format;
        mImageFlags = image->mD3DFlags;
        CreateTextureDimensions(image->mWidth, image->mHeight, mImageFlags);
        create = true;
    }

    // Kept pieces get the new palette too, so that no piece shows stale colours.
    if (mPalette)
        mTextureBytes -= 1024;
    ReleaseCom(mPalette);
    mPalette = palette;
    if (mPalette) {
        // 256 palette entries of 4 bytes each.
        mTextureBytes += 1024;
        if (!create)
            for (TextureDataPiece& piece : mPieces)
                if (piece.mTexture)
                    piece.mTexture->SetPalette(mPalette);
    }

    const int bytes = TextureBytesPerTexel(format);
    size_t index = 0;
    // Steps by the standard piece size even for smaller last pieces, so index follows the
    // row-major order of mPieces. A width of 300 with 256-wide pieces visits x = 0 and 256,
    // matching the 2 columns.
    for (int y = 0; y < image->mHeight; y += mPieceHeight) {
        for (int x = 0; x < image->mWidth; x += mPieceWidth, index++) {
            TextureDataPiece& piece = mPieces[index];
            if (create) {
                piece.mTexture = CreateTexture(renderer, piece.mWidth, piece.mHeight, format);
                if (!piece.mTexture) {
                    // The size and change counter stay as they were. On the next attempt, format 0
                    // differs from the chosen one, so the pieces made so far are released and the
                    // grid is rebuilt.
                    mPixelFormat = 0;
                    return;
                }
                if (mPalette)
                    piece.mTexture->SetPalette(mPalette);
                mTextureBytes += piece.mWidth * piece.mHeight * bytes;
            }
            CopyImageToTexture(renderer, piece.mTexture, image, x, y);
        }
    }
    mWidth = image->mWidth;
    mHeight = image->mHeight;
    mBitsVersion = image->mChangeCount;
    mPixelFormat = format;
}

void TextureData::CopyImageToTexture(D3DInterface& renderer, LPDIRECTDRAWSURFACE7 texture, MemoryImage* image, int x,
                                     int y)
{
    if (!texture)
        return;
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    if (renderer.CheckError(texture->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), "Lock Texture"))
        return;
    // The part of the image this piece covers: at x = 256 in an image 300 wide, w is 44. Texels
    // beyond it are zeroed below, since a write-only lock does not promise any earlier contents.
    const int w = std::min(mPieceWidth, image->mWidth - x);
    const int h = std::min(mPieceHeight, image->mHeight - y);
    uint8_t* base = static_cast<uint8_t*>(desc.lpSurface);
    if (w < mPieceWidth || h < mPieceHeight)
        std::memset(base, 0, static_cast<size_t>(desc.dwHeight) * desc.lPitch);
    const int format = mPixelFormat;
    const uint32_t* bits = image->mBits;
    const uint32_t* table = image->mColorTable;
    const uint8_t* indices = image->mColorIndices;
    if (w > 0 && h > 0 && (bits || (table && indices))) {
        for (int row = 0; row < h; row++) {
            // Rows are lPitch bytes apart, which may be more than the texture's width needs.
            uint8_t* line = base + static_cast<size_t>(row) * desc.lPitch;
            const size_t from = static_cast<size_t>(y + row) * image->mWidth + x;
            for (int column = 0; column < w; column++) {
                // Palette textures take the raw index bytes, and the attached palette supplies the
                // colours. For other formats an indexed image is expanded through its colour table
                // here.
                if (format == kTexturePalette8) {
                    line[column] = indices ? indices[from + column] : 0;
                    continue;
                }
                const uint32_t c = bits ? bits[from + column] : table[indices[from + column]];
                if (format == kTextureA8R8G8B8)
                    reinterpret_cast<uint32_t*>(line)[column] = c;
                else
                    reinterpret_cast<uint16_t*>(line)[column] = static_cast<uint16_t>(TexelFromArgb(format, c));
            }
        }
    }
    renderer.CheckError(texture->Unlock(nullptr), "Texture Unlock");
}

LPDIRECTDRAWSURFACE7 TextureData::GetTexture(int x, int y, int& width, int& height, float& leftU, float& topV,
                                             float& rightU, float& bottomV)
{
    const int column = x / mPieceWidth;
    const int row = y / mPieceHeight;
    // Negative values need their own test because integer division rounds toward zero: -5 / 64 is
    // 0, which would pass as the first column.
    if (x < 0 || y < 0 || column >= mColumns || row >= mRows) {
        width = height = 0;
        return nullptr;
    }
    const TextureDataPiece& piece = GetPiece(column, row);
    const int lx = x % mPieceWidth;
    const int ly = y % mPieceHeight;
    // Cuts at the piece's texture size, not the image's edge. With 256-wide pieces, x = 250 and
    // width = 40 give right = 256, so width becomes 6 and u runs from 250/256 to 1; the caller
    // asks again at x = 256 for the other 34. If x lies beyond a smaller last piece, width comes
    // out zero or negative.
    const int right = std::min(lx + width, piece.mWidth);
    const int bottom = std::min(ly + height, piece.mHeight);
    width = right - lx;
    height = bottom - ly;
    leftU = static_cast<float>(lx) / piece.mWidth;
    topV = static_cast<float>(ly) / piece.mHeight;
    rightU = static_cast<float>(right) / piece.mWidth;
    bottomV = static_cast<float>(bottom) / piece.mHeight;
    return piece.mTexture;
}

}  // namespace Kite
