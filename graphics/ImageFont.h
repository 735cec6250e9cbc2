#pragma once
// The layered bitmap font of the game's text. A shared FontData holds the layers; the
// font's point size, scale and tags choose which of them are active. Each active layer
// draws one glyph per character with its own offsets, colours, draw mode and order, so
// a string can be drawn as a shadow under an outline under a fill. Layers made for
// another size are rescaled once into pictures of their own.

#include "graphics/Font.h"
#include "graphics/FontData.h"

#include <list>
#include <string>
#include <vector>

namespace Kite {

class Image;

// One layer chosen for the current size and tags.
class ActiveFontLayer
{
public:
    ActiveFontLayer() {}
    // Takes its own copy of an owned (rescaled) picture.
    ActiveFontLayer(const ActiveFontLayer& other);
    ActiveFontLayer& operator=(const ActiveFontLayer&) = delete;
    virtual ~ActiveFontLayer();

    FontLayer* mBaseFontLayer = nullptr;
    Image* mScaledImage = nullptr;  // the layer picture, or a rescaled copy
    bool mOwnsImage = false;        // true for a rescaled copy
    Rect mScaledCharImageRects[256];
};

class ImageFont : public Font
{
public:
    // A font from a descriptor file; its pictures load through app.
    ImageFont(FontHost* app, const std::string& descriptorPath);
    // A one-layer font from a glyph strip (owned by the caller) and a widths file.
    ImageFont(Image* image, const std::string& widthsPath);
    ImageFont(const ImageFont& other);
    ImageFont& operator=(const ImageFont&) = delete;
    ~ImageFont() override;

    int StringWidth(const std::string& text) override;
    int CharWidth(char c) override;
    int CharWidthKerned(char c, char previous) override;
    void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip) override;
    Font* Duplicate() override;

    virtual void BuildActiveLayers();
    // y is the baseline. drawnRects (may be null) receives the destination rectangle of
    // every queued glyph, width (may be null) the pen advance.
    virtual void DrawStringLayered(Graphics* g, int x, int y, const std::string& text, const Color& color,
                                   const Rect& clip, std::vector<Rect>* drawnRects, int* width);
    virtual void SetPointSize(int pointSize);
    virtual int GetPointSize();
    virtual void SetScale(double scale);
    virtual int GetDefaultPointSize();
    virtual bool AddTag(const std::string& tag);
    virtual bool RemoveTag(const std::string& tag);
    virtual bool HasTag(const std::string& tag);
    virtual std::string LookupDefine(const std::string& name);
    virtual void EnsureActiveLayers();

    FontData* mFontData = nullptr;
    int mPointSize = 0;
    StringVector mTagVector;
    bool mActiveListValid = false;
    std::list<ActiveFontLayer> mActiveLayerList;
    double mScale = 1.0;

private:
    // v of a layer taken at the current size: trunc(v x scale factor).
    int Scaled(int value, const FontLayer* layer) const;
    void Init();
};

}  // namespace Kite
