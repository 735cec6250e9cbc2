#pragma once
// The shared description of a layered bitmap font: glyph layers with their pictures,
// colours, offsets, tags and point ranges, and a character map. Filled once from a font
// descriptor file (the descriptor language with the font commands) or from a glyph
// strip picture with a legacy widths file; read-only afterwards and shared, with a
// reference count, by every ImageFont made from it.

#include "core/Color.h"
#include "core/DescParser.h"
#include "core/Rect.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace Kite {

class Image;
class FontData;

// What a font description needs of the application: its layer pictures and a place to
// show descriptor errors. The application object implements it.
class FontHost
{
public:
    virtual ~FontHost() {}
    // Loads a picture file (path without or with extension); a new image owned by the
    // caller, or null.
    virtual Image* GetImage(const std::string& path) = 0;
    // Shows an error message (the game ends the program there).
    virtual void Popup(const std::string& text) = 0;
};

class GlyphInfo
{
public:
    GlyphInfo();

    Rect mImageRect;              // in the layer picture
    Point mOffset;                // added to the glyph's position
    int8_t mKerningOffsets[256];  // entry n: advance adjustment when character n follows
    int mWidth = 0;               // the advance
    int mOrder = 0;               // drawing order within the layer
};

class FontLayer
{
public:
    explicit FontLayer(FontData* owner = nullptr);
    FontLayer(const FontLayer& other) = default;
    FontLayer& operator=(const FontLayer& other) = default;

    FontData* mFontData;
    StringVector mRequiredTags;  // upper-cased; all must be set on the font
    StringVector mExcludedTags;  // upper-cased; none may be set
    GlyphInfo mGlyphData[256];   // by character code (unsigned)
    Color mColorMult = Color(255, 255, 255, 255);
    Color mColorAdd = Color(0, 0, 0, 0);
    Image* mImage = nullptr;  // owned by the FontData's picture map (or the widths-file caller)
    int mDrawMode = -1;       // -1: the drawing context's mode; 0 normal; 1 additive
    Point mOffset;
    int mSpacing = 0;
    int mMinPointSize = -1;
    int mMaxPointSize = -1;  // -1: no upper limit
    int mPointSize = 0;      // the size the layer's pixels are made for; 0: none
    int mAscent = 0;
    int mAscentPadding = 0;
    int mHeight = 0;
    int mLineSpacingOffset = 0;
    int mBaseOrder = 0;
};

class FontData : public DescParser
{
public:
    FontData();
    ~FontData() override;

    void Reference();
    // Drops one reference; the last one deletes the FontData.
    void Release();

    bool Error(const std::string& text) override;
    bool HandleCommand(const ListDataElement& params) override;

    // Refused (false) when already loaded. Otherwise true: whether the file loaded shows
    // in mInitialized.
    bool LoadDescriptor(FontHost* app, const std::string& fileName);
    // A one-layer font from a glyph strip and a widths file: the width of the space, the
    // ascent, then (character, width) pairs. The image stays owned by the caller.
    bool LoadFromWidthsFile(Image* image, const std::string& widthsPath);

    // The layer named by a token (upper-cased, neither dereferenced nor unquoted).
    bool FindLayer(const DataElement* element, FontLayer*& layer);

    bool mInitialized = false;
    int mRefCount = 0;
    FontHost* mApp = nullptr;
    int mDefaultPointSize = 0;
    uint8_t mCharMap[256];
    std::map<std::string, Image*> mImageMap;  // by resolved path; owned
    std::list<FontLayer> mFontLayerList;      // creation order; addresses stay put
    std::map<std::string, FontLayer*> mFontLayerMap;
    std::string mSourceFile;
    std::string mFontErrorHeader;

private:
    FontLayer* AddLayer(const std::string& upperName, const FontLayer& prototype);
    bool LayerSetImage(FontLayer* layer, const std::string& fileName);
    // The end of a command over two lists that pair up: a bad entry wins over a size
    // mismatch.
    bool PairedListsResult(bool typeError, bool sizeMismatch);
};

}  // namespace Kite
