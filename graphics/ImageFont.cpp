/*
 * Measures and draws text from layered glyph pictures. Each font picks from its font data the
 * layers that suit its point size, scale and tags, and keeps them as an active list with pictures
 * ready at the drawn size. Changing size, scale or tags only marks that list stale; the next
 * measurement or draw rebuilds it. A draw first queues the glyphs of all active layers into shared
 * buckets by order, then paints the buckets from lowest to highest through the drawing context.
 * Copies of a font share the font data by reference count.
 */
#include "graphics/ImageFont.h"

#include "core/Common.h"
#include "core/CritSect.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"

#include <algorithm>

namespace Kite {

namespace {

// One glyph draw waiting in its order bucket.
struct QueuedGlyph
{
    // Borrowed from the active layer, which must stay unchanged until the draw has painted its
    // queue.
    Image* mImage;
    int mX;
    int mY;
    Rect mSrcRect;
    int mDrawMode;  // -1: keep the context's mode
    Color mColor;
    QueuedGlyph* mNext;
};

// Counts one entry per character and active layer, so with two layers a single draw has room for
// 2048 characters; text beyond the pool is left out.
const int kGlyphPoolSize = 4096;
const int kOrderBuckets = 256;

// Shared by every font: a draw queues its glyphs here without allocating, and the
// buckets sort them by order in one pass. The lock serialises draws from different threads;
// a glyph draw must therefore never draw text itself.
QueuedGlyph gGlyphPool[kGlyphPoolSize];
QueuedGlyph* gBucketHead[kOrderBuckets];
// Appending at the tail keeps glyphs of equal order in the order they were queued: by character,
// then by layer.
QueuedGlyph* gBucketTail[kOrderBuckets];
CritSect gFontLock;

}  // namespace

// ---- Active layers ----

ActiveFontLayer::ActiveFontLayer(const ActiveFontLayer& other)
    : mBaseFontLayer(other.mBaseFontLayer), mScaledImage(other.mScaledImage), mOwnsImage(other.mOwnsImage)
{
    std::copy(other.mScaledCharImageRects, other.mScaledCharImageRects + 256, mScaledCharImageRects);
    // An owned picture is deleted by its layer, so the copy needs one of its own; a borrowed
    // picture stays shared. The cast holds because BuildActiveLayers creates every owned picture
    // as a MemoryImage.
    if (mOwnsImage && mScaledImage)
        mScaledImage = new MemoryImage(*static_cast<MemoryImage*>(other.mScaledImage));
}

ActiveFontLayer::~ActiveFontLayer()
{
    if (mOwnsImage)
        delete mScaledImage;
}

// ---- Image font ----

ImageFont::ImageFont(FontHost* app, const std::string& descriptorPath)
{
    mFontData = new FontData();
    // This font's own reference, given back in the destructor.
    mFontData->Reference();
    mFontData->LoadDescriptor(app, descriptorPath);
    Init();
}

ImageFont::ImageFont(Image* image, const std::string& widthsPath)
{
    mFontData = new FontData();
    mFontData->Reference();
    mFontData->LoadFromWidthsFile(image, widthsPath);
    Init();
}

void ImageFont::Init()
{
    // The size must be set before the layers are built, since it decides which layers qualify and
    // how far they are scaled.
    mPointSize = mFontData->mDefaultPointSize;
    BuildActiveLayers();
    mActiveListValid = true;
}

ImageFont::ImageFont(const ImageFont& other)
    : Font(other), mFontData(other.mFontData), mPointSize(other.mPointSize), mTagVector(other.mTagVector),
      mActiveListValid(other.mActiveListValid), mScale(other.mScale)
{
    // The copied layers point into the same font data, so this font must hold a reference too. A
    // stale list is not copied; the copy builds its own on first use.
    mFontData->Reference();
    if (mActiveListValid)
        for (const ActiveFontLayer& active : other.mActiveLayerList)
            mActiveLayerList.push_back(active);
}

ImageFont::~ImageFont()
{
    // The layers go first, while the font data they point into is still held.
    mActiveLayerList.clear();
    mFontData->Release();
}

Font* ImageFont::Duplicate()
{
    return new ImageFont(*this);
}

// Converts a layer measure to the drawn size, truncating toward zero: 7 in a 20-point layer drawn
// at 10 points and scale 1 gives 3, and -7 gives -3. A layer with point size 0 follows the scale
// alone and ignores the font's point size.
int ImageFont::Scaled(int value, const FontLayer* layer) const
{
    if (layer->mPointSize == 0)
        return static_cast<int>(value * mScale);
    return static_cast<int>(value * (mPointSize * mScale) / layer->mPointSize);
}

void ImageFont::BuildActiveLayers()
{
    // Without loaded font data the list and the metrics stay as they are.
    if (!mFontData->mInitialized)
        return;

    mActiveLayerList.clear();
    mAscent = 0;
    mAscentPadding = 0;
    mHeight = 0;
    mLineSpacingOffset = 0;

    bool first = true;
    for (FontLayer& layer : mFontData->mFontLayerList) {
        // Both size limits are inclusive, and a maximum of -1 means no upper limit: a layer with
        // 10 and 14 serves sizes 10 to 14.
        if (layer.mMinPointSize > mPointSize)
            continue;
        if (layer.mMaxPointSize != -1 && layer.mMaxPointSize < mPointSize)
            continue;
        // A layer needs all of its required tags and is dropped by a single excluded one. Tags are
        // compared exactly.
        bool wanted = true;
        for (const std::string& required : layer.mRequiredTags)
            if (std::find(mTagVector.begin(), mTagVector.end(), required) == mTagVector.end())
                wanted = false;
        for (const std::string& tag : mTagVector)
            if (std::find(layer.mExcludedTags.begin(), layer.mExcludedTags.end(), tag) != layer.mExcludedTags.end())
                wanted = false;
        if (!wanted)
            continue;

        mActiveLayerList.emplace_back();
        ActiveFontLayer& active = mActiveLayerList.back();
        // Points into the font data's own layer list, hence valid only while the reference is
        // held.
        active.mBaseFontLayer = &layer;

        // At its native size a layer uses the font data's picture and rectangles directly, without
        // owning or copying them.
        if (mScale == 1.0 && (layer.mPointSize == 0 || layer.mPointSize == mPointSize)) {
            active.mScaledImage = layer.mImage;
            active.mOwnsImage = false;
            for (int c = 0; c < 256; ++c)
                active.mScaledCharImageRects[c] = layer.mGlyphData[c].mImageRect;
        } else {
            // The glyphs side by side on one row of a picture of their own.
            int totalWidth = 0, maxHeight = 0;
            // Glyphs 8, 5 and 6 pixels wide start at x 0, 8 and 13. The picture can be created
            // only after this pass, when the total width and greatest height are known.
            for (int c = 0; c < 256; ++c) {
                const Rect& src = layer.mGlyphData[c].mImageRect;
                const int w = Scaled(src.mWidth, &layer), h = Scaled(src.mHeight, &layer);
                active.mScaledCharImageRects[c] = Rect(totalWidth, 0, w, h);
                totalWidth += w;
                maxHeight = std::max(maxHeight, h);
            }
            MemoryImage* image = new MemoryImage();
            image->Create(totalWidth, maxHeight);
            if (layer.mImage) {
                // The context takes its clip from the picture's size, so Create must come first.
                // Colorizing is off by default, which copies the glyphs with their own colours;
                // tinting waits until the text is drawn.
                Graphics g(image);
                for (int c = 0; c < 256; ++c)
                    g.DrawImageStretchedPart(layer.mImage, active.mScaledCharImageRects[c],
                                             layer.mGlyphData[c].mImageRect);
            }
            image->Palletize();
            active.mScaledImage = image;
            active.mOwnsImage = true;
        }

        const int ascent = Scaled(layer.mAscent, &layer);
        const int ascentPadding = Scaled(layer.mAscentPadding, &layer);
        const int height = Scaled(layer.mHeight, &layer);
        const int lineSpacingOffset = Scaled(layer.mLineSpacingOffset, &layer);
        mAscent = std::max(mAscent, ascent);
        mHeight = std::max(mHeight, height);
        // The first layer sets these two directly, because the starting 0 would otherwise win:
        // paddings 3 and 5 must give 3, and line offsets of -2 and -4 must give -2.
        mAscentPadding = first ? ascentPadding : std::min(mAscentPadding, ascentPadding);
        mLineSpacingOffset = first ? lineSpacingOffset : std::max(mLineSpacingOffset, lineSpacingOffset);
        first = false;
    }
}

void ImageFont::EnsureActiveLayers()
{
    if (mActiveListValid)
        return;
    BuildActiveLayers();
    mActiveListValid = true;
}

// Advance of c after previous, taken from the widest active layer. Kerning and layer spacing
// belong to the pair, so a previous of 0 adds neither. Width and kerning are scaled separately, as
// in the draw, so that both truncate alike.
int ImageFont::CharWidthKerned(char c, char previous)
{
    EnsureActiveLayers();
    // The cast keeps characters above 127 from becoming negative indexes where char is signed.
    const uint8_t code = mFontData->mCharMap[static_cast<uint8_t>(c)];
    const uint8_t prev = previous ? mFontData->mCharMap[static_cast<uint8_t>(previous)] : 0;

    int widest = 0;
    bool first = true;
    for (const ActiveFontLayer& active : mActiveLayerList) {
        const FontLayer* layer = active.mBaseFontLayer;
        int advance = Scaled(layer->mGlyphData[code].mWidth, layer);
        if (previous)
            advance += Scaled(layer->mGlyphData[prev].mKerningOffsets[code] + layer->mSpacing, layer);
        widest = first ? advance : std::max(widest, advance);
        first = false;
    }
    return widest;
}

int ImageFont::CharWidth(char c)
{
    return CharWidthKerned(c, 0);
}

// Spacing falls between characters only: for two characters the sum is both widths plus one
// kerning and one spacing.
int ImageFont::StringWidth(const std::string& text)
{
    int width = 0;
    char previous = 0;
    for (char c : text) {
        width += CharWidthKerned(c, previous);
        previous = c;
    }
    return width;
}

void ImageFont::DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip)
{
    DrawStringLayered(g, x, y, text, color, clip, nullptr, nullptr);
}

// Works in two passes, queueing then painting, so that a low-order layer of a later character
// still lies beneath a high-order layer of an earlier one. The optional outputs receive the
// unclipped glyph rectangles and the total advance.
void ImageFont::DrawStringLayered(Graphics* g, int x, int y, const std::string& text, const Color& color,
                                  const Rect& clip, std::vector<Rect>* drawnRects, int* width)
{
    (void)clip;  // the drawing context clips
    AutoCrit hold(gFontLock);
    // The buckets still point at the previous draw's glyphs and must be emptied before queueing.
    std::fill(gBucketHead, gBucketHead + kOrderBuckets, nullptr);
    std::fill(gBucketTail, gBucketTail + kOrderBuckets, nullptr);
    if (drawnRects)
        drawnRects->clear();

    if (!mFontData->mInitialized) {
        if (width)
            *width = 0;
        return;
    }

    EnsureActiveLayers();
    // Without colorizing, images are drawn in opaque white and the glyph colours set below would
    // have no effect.
    const bool colorizeWas = g->GetColorizeImages();
    g->SetColorizeImages(true);

    int pen = x;
    int poolIndex = 0;
    bool poolFull = false;
    const size_t length = text.size();
    for (size_t i = 0; i < length && !poolFull; ++i) {
        const uint8_t code = mFontData->mCharMap[static_cast<uint8_t>(text[i])];
        const uint8_t next = i + 1 < length ? mFontData->mCharMap[static_cast<uint8_t>(text[i + 1])] : 0;
        int newPen = pen;
        for (const ActiveFontLayer& active : mActiveLayerList) {
            const FontLayer* layer = active.mBaseFontLayer;
            const GlyphInfo& glyph = layer->mGlyphData[code];
            // y is the baseline: with y 100, a layer ascent of 12, a glyph offset of 2 and no
            // layer offset, the glyph's top lands at 90.
            const int destX = pen + Scaled(glyph.mOffset.mX + layer->mOffset.mX, layer);
            const int destY = y - Scaled(layer->mAscent - glyph.mOffset.mY - layer->mOffset.mY, layer);
            const int advance = Scaled(glyph.mWidth, layer);
            const int kern = next ? Scaled(glyph.mKerningOffsets[next] + layer->mSpacing, layer) : 0;

            const Color& mult = layer->mColorMult;
            const Color& add = layer->mColorAdd;
            // Multiplies, then adds, and caps at 255: a multiplier of 128 on colour 255 gives 128,
            // and adding 200 makes 328, stored as 255.
            auto channel = [](int m, int c, int a) { return std::min(255, m * c / 255 + a); };
            const Color glyphColor(
                channel(mult.mRed, color.mRed, add.mRed), channel(mult.mGreen, color.mGreen, add.mGreen),
                channel(mult.mBlue, color.mBlue, add.mBlue), channel(mult.mAlpha, color.mAlpha, add.mAlpha));
            // Orders summing to 0 land in the middle bucket, 128; sums below -128 or above 127
            // share the end buckets.
            const int order = std::max(0, std::min(255, glyph.mOrder + layer->mBaseOrder + 128));

            if (poolIndex >= kGlyphPoolSize) {
                poolFull = true;
                break;
            }
            QueuedGlyph& queued = gGlyphPool[poolIndex++];
            queued.mImage = active.mScaledImage;
            queued.mX = destX;
            queued.mY = destY;
            queued.mSrcRect = active.mScaledCharImageRects[code];
            queued.mDrawMode = layer->mDrawMode;
            queued.mColor = glyphColor;
            queued.mNext = nullptr;
            if (gBucketTail[order])
                gBucketTail[order]->mNext = &queued;
            else
                gBucketHead[order] = &queued;
            gBucketTail[order] = &queued;
            if (drawnRects)
                drawnRects->push_back(Rect(destX, destY, queued.mSrcRect.mWidth, queued.mSrcRect.mHeight));

            // All layers of a character start at the same pen, and the one reaching furthest sets
            // the next position. Starting from pen keeps negative kerning from moving it
            // backwards.
            newPen = std::max(newPen, pen + advance + kern);
        }
        pen = newPen;
    }
    if (width)
        *width = pen - x;

    const Color colorWas = g->GetColor();
    for (int bucket = 0; bucket < kOrderBuckets; ++bucket) {
        for (QueuedGlyph* queued = gBucketHead[bucket]; queued; queued = queued->mNext) {
            // Saved for each glyph, so one whose mode is -1 gets the context's mode and not that
            // of the glyph before it.
            const int drawModeWas = g->GetDrawMode();
            if (queued->mDrawMode != -1)
                g->SetDrawMode(queued->mDrawMode);
            g->SetColor(queued->mColor);
            if (queued->mImage)
                g->DrawImagePart(queued->mImage, queued->mX, queued->mY, queued->mSrcRect);
            g->SetDrawMode(drawModeWas);
        }
    }
    g->SetColor(colorWas);
    g->SetColorizeImages(colorizeWas);
}

void ImageFont::SetPointSize(int pointSize)
{
    // Only marks the list stale, so several changes in a row cost a single rebuild.
    mPointSize = pointSize;
    mActiveListValid = false;
}

int ImageFont::GetPointSize()
{
    return mPointSize;
}

void ImageFont::SetScale(double scale)
{
    mScale = scale;
    mActiveListValid = false;
}

int ImageFont::GetDefaultPointSize()
{
    return mFontData->mDefaultPointSize;
}

bool ImageFont::AddTag(const std::string& tag)
{
    if (HasTag(tag))
        return false;
    mTagVector.push_back(Upper(tag));
    mActiveListValid = false;
    return true;
}

bool ImageFont::RemoveTag(const std::string& tag)
{
    // Looks for the upper-case form, as AddTag stores it. When the tag is absent the active layers
    // stay valid.
    auto it = std::find(mTagVector.begin(), mTagVector.end(), Upper(tag));
    if (it == mTagVector.end())
        return false;
    mTagVector.erase(it);
    mActiveListValid = false;
    return true;
}

bool ImageFont::HasTag(const std::string& tag)
{
    return std::find(mTagVector.begin(), mTagVector.end(), tag) != mTagVector.end();
}

std::string ImageFont::LookupDefine(const std::string& name)
{
    DataElement* define = mFontData->GetDefine(name);
    // An unknown name gives an empty string.
    return define ? mFontData->DataElementToString(define) : std::string();
}

}  // namespace Kite
