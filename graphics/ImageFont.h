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

// One layer chosen for the current size and tags, with the picture its glyphs are drawn from.
class ActiveFontLayer
{
public:
    // No layer, no picture.
    ActiveFontLayer() {}
    // The same layer and rectangles; an owned (rescaled) picture is copied, so each
    // active layer frees its own.
    ActiveFontLayer(const ActiveFontLayer& other);
    ActiveFontLayer& operator=(const ActiveFontLayer&) = delete;
    // Deletes the picture when it owns it.
    virtual ~ActiveFontLayer();

    FontLayer* mBaseFontLayer = nullptr;  // the layer in the shared FontData (not owned)
    Image* mScaledImage = nullptr;        // the layer picture, or a rescaled copy; null: nothing drawn
    bool mOwnsImage = false;              // true for a rescaled copy (deleted with this)
    Rect mScaledCharImageRects[256];      // each glyph's rectangle in mScaledImage, by character code
};

// Sizes: a layer made for point size P (0: none) is taken at the font's point size and
// scale by the factor r = size x scale / P (scale alone when P is 0); every layer value
// (rectangles, offsets, advances, kerning, metrics) becomes trunc(value x r). The
// metrics (Font.h) fold the active layers: the largest ascent and height, the smallest
// ascent padding, the largest line-spacing offset; all 0 without active layers.
//
// Characters pass through the FontData's character map before they index glyphs.
// A font whose descriptor failed to load has no active layers: every width and metric
// is 0 and drawing draws nothing. The game makes most fonts in the loading thread and
// uses them on the main thread afterwards; measuring and the setters take no lock, so
// one thread at a time uses a font object; drawing serialises itself (DrawStringLayered).
class ImageFont : public Font
{
public:
    // A font from a descriptor file; its pictures load, and its errors are shown, through
    // app (the game ends the program at the first error). A missing file shows nothing;
    // with a null app no picture loads (the first LayerSetImage fails) and nothing is
    // shown. Either failure leaves the font without layers. The point size starts at the
    // descriptor's default; the layers are chosen at once.
    ImageFont(FontHost* app, const std::string& descriptorPath);
    // A one-layer font from a glyph strip and a legacy widths file. The strip stays the
    // caller's and must outlive the font and its copies.
    ImageFont(Image* image, const std::string& widthsPath);
    // Shares the FontData; copies the metrics, point size, tags, scale and, when they are
    // current, the active layers (rescaled pictures copied); otherwise they are chosen at
    // the first use.
    ImageFont(const ImageFont& other);
    ImageFont& operator=(const ImageFont&) = delete;
    // Drops the active layers and this font's share of the FontData (the last share
    // frees it with its pictures).
    ~ImageFont() override;

    // The sum of CharWidthKerned over the text, each character after the one before it
    // (0 before the first); 0 for an empty text.
    int StringWidth(const std::string& text) override;
    // CharWidthKerned(c, 0): the advance alone.
    int CharWidth(char c) override;
    // The largest over the active layers of trunc(width x r) of c's glyph, plus, when
    // previous is not 0, trunc((previous glyph's kerning for c + the layer's spacing) x r);
    // may be negative. 0 without active layers. Chooses the layers first when a setter
    // made them stale.
    int CharWidthKerned(char c, char previous) override;
    // DrawStringLayered without rectangles or width.
    void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip) override;
    // A new copy (see the copy constructor); the caller owns it.
    Font* Duplicate() override;

    // Chooses the active layers anew and refolds the metrics: a layer is active when the
    // point size lies in its range (a maximum of -1: no upper limit), every tag it
    // requires is set and no tag it excludes is. A layer at its own size with scale 1.0
    // draws from its picture; any other gets a rescaled picture of its own, made here
    // (not per draw). Nothing while the FontData is not loaded. Leaves mActiveListValid
    // as it was (EnsureActiveLayers sets it).
    virtual void BuildActiveLayers();
    // Draws the text with every active layer. x is the left end, y the baseline, before
    // the context's translation; clip is not used (the context clips). Each layer's glyph
    // picture has its top the layer's ascent above the baseline, moved by the glyph's and
    // the layer's offsets; it is drawn in the colour times the layer's colour multiplier
    // plus its colour adder (each channel at most 255), in the layer's draw mode (else the
    // context's). All glyphs are queued first and drawn by order (glyph order + layer
    // base order, clamped to -128 .. 127), in queue order within one order; the context's
    // colour, draw mode and image colourising are as before afterwards. At most 4096 glyph
    // draws (characters x active layers) per call: later characters are neither drawn nor
    // advanced over. drawnRects (may be null) is emptied, then receives the destination
    // rectangle of every queued glyph, character by character, layer by layer; width (may
    // be null) the pen advance, equal to StringWidth with one active layer, 0 when the
    // font is not loaded. Holds the lock of the glyph queue, which every ImageFont shares,
    // for the whole call: draws from different threads wait for each other, and drawing a
    // glyph must never draw text.
    virtual void DrawStringLayered(Graphics* g, int x, int y, const std::string& text, const Color& color,
                                   const Rect& clip, std::vector<Rect>* drawnRects, int* width);
    // The point size the layers are chosen and scaled for. Setting it makes the layers
    // stale: the metrics show the new size only after the next measuring or drawing call.
    virtual void SetPointSize(int pointSize);
    virtual int GetPointSize();
    // An extra factor on top of the point size (1.0 at construction); stale layers as above.
    virtual void SetScale(double scale);
    // The descriptor's default point size (SetDefaultPointSize), 0 when it sets none.
    virtual int GetDefaultPointSize();
    // Sets the tag, stored upper-cased; stale layers as above. False (nothing changed)
    // when HasTag finds the text as given, so a lower-case name is stored again each time.
    virtual bool AddTag(const std::string& tag);
    // Removes the first stored tag equal to the upper-cased text; false when none is.
    virtual bool RemoveTag(const std::string& tag);
    // Whether a stored tag equals the text exactly (stored tags are upper-case).
    virtual bool HasTag(const std::string& tag);
    // The descriptor's define of the name (any case) as text: a single value as written
    // (quotes kept), a list as "(a, b, ...)"; empty when there is none.
    virtual std::string LookupDefine(const std::string& name);
    // BuildActiveLayers when a setter made the layers stale, then marks them current.
    // The width and drawing calls call it; the metric getters do not.
    virtual void EnsureActiveLayers();

    FontData* mFontData = nullptr;                // shared with the copies; one share held
    int mPointSize = 0;                           // GetPointSize
    StringVector mTagVector;                      // the tags set, upper-cased, in the order set
    bool mActiveListValid = false;                // the active layers fit the size, scale and tags
    std::list<ActiveFontLayer> mActiveLayerList;  // in the FontData's layer order
    double mScale = 1.0;                          // SetScale

private:
    // v of a layer taken at the current size: trunc(v x scale factor).
    int Scaled(int value, const FontLayer* layer) const;
    void Init();
};

}  // namespace Kite
