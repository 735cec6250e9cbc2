/*
 * Builds a font's layers, glyph tables and character map, either from a descriptor or from a glyph
 * strip with a widths file. LoadDescriptor records the host and the source path, then hands over
 * to DescParser; HandleCommand carries out one parsed command, looking it up in kCommands,
 * checking its parameters and then changing a define, the map or a named layer. Order matters in a
 * descriptor: a layer must exist before a command can change it, and needs its picture before its
 * image map. Failures go through Error, which yields false. LoadFromWidthsFile uses no commands
 * and fills one unnamed layer directly.
 */
#include "graphics/FontData.h"

#include "core/Common.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Kite {

GlyphInfo::GlyphInfo()
{
    // The kerning table is a plain array without an initializer, so it has to be cleared here;
    // zero means no adjustment for that following character.
    std::memset(mKerningOffsets, 0, sizeof(mKerningOffsets));
}

FontLayer::FontLayer(FontData* owner) : mFontData(owner)
{}

FontData::FontData()
{
    // Each code starts out mapped to itself, so a character that neither SetCharMap nor the widths
    // loader remaps keeps its own code.
    for (int i = 0; i < 256; ++i)
        mCharMap[i] = static_cast<uint8_t>(i);
}

FontData::~FontData()
{
    // The picture map holds each loaded picture once, however many layers point to it, so deleting
    // through the map frees it exactly once. A picture given to LoadFromWidthsFile is not entered
    // here and stays with its caller.
    for (auto& entry : mImageMap)
        delete entry.second;
    mImageMap.clear();
    mFontLayerMap.clear();
    mFontLayerList.clear();
}

void FontData::Reference()
{
    ++mRefCount;
}

void FontData::Release()
{
    // The count starts at 0, so a holder calls Reference before it may call Release. The object
    // deletes itself here, which requires that it was made with new, and nothing may touch it
    // after the last Release.
    if (--mRefCount <= 0)
        delete this;
}

// Returns false in every case, so that a command can report and fail with a single return
// statement. The popup needs a host; with mApp null, as after a widths-file load, only the base
// class hears of the error. The line number and text are added only while a current line is held.
bool FontData::Error(const std::string& text)
{
    DescParser::Error(text);
    if (mApp) {
        std::string message = mFontErrorHeader + text;
        if (!mCurrentLine.empty())
            message += StrFormat(" on Line %d:\r\n\r\n", mCurrentLineNum) + mCurrentLine;
        mApp->Popup(message);
    }
    return false;
}

bool FontData::LoadDescriptor(FontHost* app, const std::string& fileName)
{
    if (mInitialized)
        return false;
    // The host, the error header and the source path must be in place before the base loader runs,
    // because Error and LayerSetImage read them while commands are being handled. Clearing the
    // current line keeps an old line out of an error raised before a new one is read.
    mApp = app;
    mCurrentLine.clear();
    mFontErrorHeader = "Font Descriptor Error in " + fileName + "\r\n";
    mSourceFile = fileName;
    mInitialized = DescParser::LoadDescriptor(fileName);
    return true;
}

// Sets the result to null first, so it is never left dangling on failure. A missing element or a
// list fails silently, while an unknown name is reported through Error.
bool FontData::FindLayer(const DataElement* element, FontLayer*& layer)
{
    layer = nullptr;
    if (!element || element->mIsList)
        return false;
    auto it = mFontLayerMap.find(Upper(static_cast<const SingleDataElement*>(element)->mString));
    if (it == mFontLayerMap.end())
        return Error("Undefined Layer");
    layer = it->second;
    return true;
}

FontLayer* FontData::AddLayer(const std::string& upperName, const FontLayer& prototype)
{
    // The name is tested before anything is stored, so a duplicate leaves both the list and the
    // map as they were.
    if (mFontLayerMap.count(upperName))
        return nullptr;
    mFontLayerList.push_back(prototype);
    // The map keeps the address of the list's own copy, not of the prototype. This relies on
    // std::list, whose elements do not move when more are added; a vector would leave the map with
    // stale pointers.
    FontLayer* layer = &mFontLayerList.back();
    layer->mFontData = this;
    mFontLayerMap[upperName] = layer;
    return layer;
}

bool FontData::LayerSetImage(FontLayer* layer, const std::string& fileName)
{
    // File names are taken relative to the descriptor's directory. The resolved path is also the
    // cache key, so two layers naming the same file share one Image and it is loaded and
    // palettized once.
    const std::string path = ResolvePath(fileName, GetFileDir(mSourceFile, false));
    auto it = mImageMap.find(path);
    if (it != mImageMap.end()) {
        layer->mImage = it->second;
        return true;
    }
    Image* image = mApp ? mApp->GetImage(path) : nullptr;
    if (!image)
        return Error("Failed to Load Image");
    if (MemoryImage* memoryImage = dynamic_cast<MemoryImage*>(image))
        memoryImage->Palletize();
    mImageMap[path] = image;
    layer->mImage = image;
    return true;
}

namespace {

// The values double as indexes into kCommands: HandleCommand finds a name's position in the table
// and switches on it as a Command. A new command must go into both at the same position, or the
// names after it will run the wrong case.
enum Command {
    CMD_DEFINE,
    CMD_CREATE_HORZ_SPAN_RECT_LIST,
    CMD_SET_DEFAULT_POINT_SIZE,
    CMD_SET_CHAR_MAP,
    CMD_CREATE_LAYER,
    CMD_CREATE_LAYER_FROM,
    CMD_LAYER_REQUIRE_TAGS,
    CMD_LAYER_EXCLUDE_TAGS,
    CMD_LAYER_POINT_RANGE,
    CMD_LAYER_SET_POINT_SIZE,
    CMD_LAYER_SET_IMAGE,
    CMD_LAYER_SET_DRAW_MODE,
    CMD_LAYER_SET_COLOR_MULT,
    CMD_LAYER_SET_COLOR_ADD,
    CMD_LAYER_SET_ASCENT,
    CMD_LAYER_SET_ASCENT_PADDING,
    CMD_LAYER_SET_LINE_SPACING_OFFSET,
    CMD_LAYER_SET_OFFSET,
    CMD_LAYER_SET_CHAR_WIDTHS,
    CMD_LAYER_SET_SPACING,
    CMD_LAYER_SET_IMAGE_MAP,
    CMD_LAYER_SET_CHAR_OFFSETS,
    CMD_LAYER_SET_KERNING_PAIRS,
    CMD_LAYER_SET_BASE_ORDER,
    CMD_LAYER_SET_CHAR_ORDERS
};

struct CommandInfo
{
    // The parameter count leaves out the command name itself, so Define with 2 expects an element
    // vector of 3. With firstIsLayer set, HandleCommand resolves the first parameter to a layer
    // before the switch, and those cases can use the layer without a null test.
    const char* name;
    int paramCount;
    bool firstIsLayer;
};

// In the order the names are tried; indexed by Command.
const CommandInfo kCommands[] = {
    {"Define", 2, false},
    {"CreateHorzSpanRectList", 3, false},
    {"SetDefaultPointSize", 1, false},
    {"SetCharMap", 2, false},
    {"CreateLayer", 1, false},
    {"CreateLayerFrom", 2, false},
    {"LayerRequireTags", 2, true},
    {"LayerExcludeTags", 2, true},
    {"LayerPointRange", 3, true},
    {"LayerSetPointSize", 2, true},
    {"LayerSetImage", 2, true},
    {"LayerSetDrawMode", 2, true},
    {"LayerSetColorMult", 2, true},
    {"LayerSetColorAdd", 2, true},
    {"LayerSetAscent", 2, true},
    {"LayerSetAscentPadding", 2, true},
    {"LayerSetLineSpacingOffset", 2, true},
    {"LayerSetOffset", 2, true},
    {"LayerSetCharWidths", 3, true},
    {"LayerSetSpacing", 2, true},
    {"LayerSetImageMap", 3, true},
    {"LayerSetCharOffsets", 3, true},
    {"LayerSetKerningPairs", 3, true},
    {"LayerSetBaseOrder", 2, true},
    {"LayerSetCharOrders", 3, true},
};
const int kCommandCount = static_cast<int>(sizeof(kCommands) / sizeof(kCommands[0]));

const SingleDataElement* AsToken(const DataElement* element)
{
    return element && !element->mIsList ? static_cast<const SingleDataElement*>(element) : nullptr;
}

// An integer parameter: one token read as written (a define name is not replaced).
bool TokenToInt(const DataElement* element, int& value)
{
    // A missing element or a list therefore leaves 0 in the caller's variable, not its earlier
    // value.
    value = 0;
    const SingleDataElement* token = AsToken(element);
    return token && StringToInt(token->mString, value);
}

int ColorChannel(double value)
{
    // Maps 0.0..1.0 to 0..255 and drops the fraction: 1.0 gives 255 and 0.5 gives 127.
    return static_cast<int>(value * 255);
}

// One character of a character list.
bool IsChar(const std::string& s)
{
    return s.size() == 1;
}
uint8_t CharCode(const std::string& s)
{
    // The cast goes through unsigned so that codes above 127 index the upper half of the 256-entry
    // tables; the byte 0xE9 gives 233, not a negative index. The string must not be empty, which
    // IsChar ensures.
    return static_cast<uint8_t>(s[0]);
}

}  // namespace

// Runs one command whose name is the first element and whose parameters follow. The name is cast
// without a check, so the list must not be empty and must begin with a single token. Names are
// compared without regard to case.
bool FontData::HandleCommand(const ListDataElement& params)
{
    const std::vector<DataElement*>& p = params.mElementVector;
    const std::string name = static_cast<const SingleDataElement*>(p[0])->mString;

    int command = -1;
    for (int i = 0; i < kCommandCount; ++i) {
        if (Upper(name) == Upper(kCommands[i].name)) {
            command = i;
            break;
        }
    }
    if (command < 0)
        return Error("Unknown Command");
    if (static_cast<int>(p.size()) != kCommands[command].paramCount + 1)
        return Error("Invalid Number of Parameters");

    const std::string kTypeError = "Invalid Paramater Type";
    FontLayer* layer = nullptr;
    if (kCommands[command].firstIsLayer && !FindLayer(p[1], layer))
        return Error(kTypeError);

    switch (command) {
    case CMD_DEFINE: {
        const SingleDataElement* nameToken = AsToken(p[1]);
        if (!nameToken || IsImmediate(nameToken->mString))
            return Error(kTypeError);
        DataElement* value = nullptr;
        if (p[2]->mIsList) {
            ListDataElement* list = new ListDataElement();
            if (!GetValues(*static_cast<const ListDataElement*>(p[2]), *list)) {
                delete list;
                return false;
            }
            value = list;
        } else {
            // A token that names an existing define takes a copy of its value; otherwise the token
            // itself is copied. The copy is needed because the define map owns its values and
            // deletes them when they are replaced. It is made before the old entry is deleted, so
            // a name can be redefined from its own value.
            DataElement* define = GetDefine(static_cast<const SingleDataElement*>(p[2])->mString);
            value = define ? define->Duplicate() : p[2]->Duplicate();
        }
        const std::string key = Upper(nameToken->mString);
        auto it = mDefineMap.find(key);
        if (it != mDefineMap.end())
            delete it->second;
        mDefineMap[key] = value;
        return true;
    }

    case CMD_CREATE_HORZ_SPAN_RECT_LIST: {
        const SingleDataElement* nameToken = AsToken(p[1]);
        IntVector rect, widths;
        if (!nameToken || !DataToIntVector(p[2], rect) || rect.size() != 4 || !DataToIntVector(p[3], widths))
            return Error(kTypeError);
        ListDataElement* list = new ListDataElement();
        // Cuts a row of adjoining rectangles, each starting where the one before ended. With the
        // rectangle (10, 20, 0, 30) and the widths 5 and 7 the define becomes ((10, 20, 5, 30),
        // (15, 20, 7, 30)); the given rectangle's own width plays no part. The numbers are stored
        // as text, the form in which other commands read tokens.
        int x = rect[0];
        for (int width : widths) {
            ListDataElement* entry = new ListDataElement();
            for (int v : {x, rect[1], width, rect[3]})
                entry->mElementVector.push_back(new SingleDataElement(StrFormat("%d", v)));
            list->mElementVector.push_back(entry);
            x += width;
        }
        const std::string key = Upper(nameToken->mString);
        auto it = mDefineMap.find(key);
        if (it != mDefineMap.end())
            delete it->second;
        mDefineMap[key] = list;
        return true;
    }

    case CMD_SET_DEFAULT_POINT_SIZE:
        if (!TokenToInt(p[1], mDefaultPointSize))
            return Error(kTypeError);
        return true;

    case CMD_SET_CHAR_MAP: {
        StringVector from, to;
        if (!DataToStringVector(p[1], from) || !DataToStringVector(p[2], to))
            return Error(kTypeError);
        // The pairs are applied first; a bad entry then wins over a size mismatch.
        bool typeError = false;
        for (size_t i = 0; i < std::min(from.size(), to.size()); ++i) {
            if (!IsChar(from[i]) || !IsChar(to[i])) {
                typeError = true;
                continue;
            }
            // Both sides are character codes. A pair that is not two single characters is skipped
            // and the remaining ones still take effect.
            mCharMap[CharCode(from[i])] = CharCode(to[i]);
        }
        return PairedListsResult(typeError, from.size() != to.size());
    }

    case CMD_CREATE_LAYER:
    case CMD_CREATE_LAYER_FROM: {
        const SingleDataElement* nameToken = AsToken(p[1]);
        if (!nameToken)
            return Error(kTypeError);
        FontLayer prototype(this);
        if (command == CMD_CREATE_LAYER_FROM) {
            FontLayer* source = nullptr;
            if (!FindLayer(p[2], source))
                return Error(kTypeError);
            // Copies the whole source layer by value: glyph table, tags, colours and the picture
            // pointer. Later changes to either layer do not reach the other, though both go on
            // sharing the same picture.
            prototype = *source;
        }
        // A taken name keeps its earlier layer; the error is reported but loading goes on.
        if (!AddLayer(Upper(nameToken->mString), prototype))
            Error("Layer Already Exists");
        return true;
    }

    case CMD_LAYER_REQUIRE_TAGS:
    case CMD_LAYER_EXCLUDE_TAGS: {
        StringVector tags;
        if (!DataToStringVector(p[2], tags))
            return Error(kTypeError);
        // Tags are appended, so repeating the command adds to the earlier ones, including those
        // taken over through CreateLayerFrom.
        StringVector& target = command == CMD_LAYER_REQUIRE_TAGS ? layer->mRequiredTags : layer->mExcludedTags;
        for (const std::string& tag : tags)
            target.push_back(Upper(tag));
        return true;
    }

    case CMD_LAYER_POINT_RANGE: {
        // Both numbers are read into locals first, so a bad one leaves the layer's range
        // unchanged.
        int minSize = 0, maxSize = 0;
        if (!TokenToInt(p[2], minSize) || !TokenToInt(p[3], maxSize))
            return Error(kTypeError);
        layer->mMinPointSize = minSize;
        layer->mMaxPointSize = maxSize;
        return true;
    }

    case CMD_LAYER_SET_IMAGE: {
        std::string fileName;
        if (!DataToString(p[2], fileName))
            return Error(kTypeError);
        return LayerSetImage(layer, fileName);
    }

    case CMD_LAYER_SET_DRAW_MODE: {
        int mode = 0;
        // Only 0 and 1 can be set; the default of -1, which leaves the mode to the drawing
        // context, cannot be restored by this command.
        if (!TokenToInt(p[2], mode) || (mode != 0 && mode != 1))
            return Error(kTypeError);
        layer->mDrawMode = mode;
        return true;
    }

    case CMD_LAYER_SET_COLOR_MULT:
    case CMD_LAYER_SET_COLOR_ADD: {
        DoubleVector values;
        if (!DataToDoubleVector(p[2], values) || values.size() != 4)
            return Error(kTypeError);
        const Color color(ColorChannel(values[0]), ColorChannel(values[1]), ColorChannel(values[2]),
                          ColorChannel(values[3]));
        (command == CMD_LAYER_SET_COLOR_MULT ? layer->mColorMult : layer->mColorAdd) = color;
        return true;
    }

    case CMD_LAYER_SET_POINT_SIZE:
    case CMD_LAYER_SET_ASCENT:
    case CMD_LAYER_SET_ASCENT_PADDING:
    case CMD_LAYER_SET_LINE_SPACING_OFFSET:
    case CMD_LAYER_SET_SPACING:
    case CMD_LAYER_SET_BASE_ORDER: {
        int value = 0;
        if (!TokenToInt(p[2], value))
            return Error(kTypeError);
        switch (command) {
        case CMD_LAYER_SET_POINT_SIZE:
            layer->mPointSize = value;
            break;
        case CMD_LAYER_SET_ASCENT:
            layer->mAscent = value;
            break;
        case CMD_LAYER_SET_ASCENT_PADDING:
            layer->mAscentPadding = value;
            break;
        case CMD_LAYER_SET_LINE_SPACING_OFFSET:
            layer->mLineSpacingOffset = value;
            break;
        case CMD_LAYER_SET_SPACING:
            layer->mSpacing = value;
            break;
        // The only command of this group left over is LayerSetBaseOrder.
        default:
            layer->mBaseOrder = value;
            break;
        }
        return true;
    }

    case CMD_LAYER_SET_OFFSET: {
        IntVector offset;
        if (!DataToIntVector(p[2], offset) || offset.size() != 2)
            return Error(kTypeError);
        layer->mOffset = Point(offset[0], offset[1]);
        return true;
    }

    case CMD_LAYER_SET_CHAR_WIDTHS:
    case CMD_LAYER_SET_CHAR_ORDERS:
    case CMD_LAYER_SET_KERNING_PAIRS: {
        StringVector chars;
        IntVector values;
        if (!DataToStringVector(p[2], chars) || !DataToIntVector(p[3], values))
            return Error(kTypeError);
        bool typeError = false;
        for (size_t i = 0; i < std::min(chars.size(), values.size()); ++i) {
            if (command == CMD_LAYER_SET_KERNING_PAIRS) {
                if (chars[i].size() != 2) {
                    typeError = true;
                    continue;
                }
                const uint8_t first = static_cast<uint8_t>(chars[i][0]), second = static_cast<uint8_t>(chars[i][1]);
                // Indexed by the first character, then by the one that follows it. The low eight
                // bits are kept as a signed value, so -3 becomes 0xFD and is read back as -3.
                layer->mGlyphData[first].mKerningOffsets[second] = static_cast<int8_t>(values[i] & 0xFF);
                continue;
            }
            if (!IsChar(chars[i])) {
                typeError = true;
                continue;
            }
            GlyphInfo& glyph = layer->mGlyphData[CharCode(chars[i])];
            (command == CMD_LAYER_SET_CHAR_WIDTHS ? glyph.mWidth : glyph.mOrder) = values[i];
        }
        return PairedListsResult(typeError, chars.size() != values.size());
    }

    case CMD_LAYER_SET_IMAGE_MAP:
    case CMD_LAYER_SET_CHAR_OFFSETS: {
        StringVector chars;
        ListDataElement entries;
        if (!DataToStringVector(p[2], chars) || !DataToList(p[3], entries))
            return Error(kTypeError);
        const bool imageMap = command == CMD_LAYER_SET_IMAGE_MAP;
        const bool mismatch = chars.size() != entries.mElementVector.size();
        // A picture map checks the sizes before anything else.
        if (imageMap && mismatch)
            return Error("List Size Mismatch");
        // The rectangles below are checked against the picture's size, so LayerSetImage has to
        // come before this command.
        if (imageMap && !layer->mImage)
            return Error("Layer image not set");
        const size_t wanted = imageMap ? 4 : 2;
        bool typeError = false;
        for (size_t i = 0; i < std::min(chars.size(), entries.mElementVector.size()); ++i) {
            IntVector v;
            if (!DataToIntVector(entries.mElementVector[i], v) || v.size() != wanted || !IsChar(chars[i])) {
                typeError = true;
                continue;
            }
            GlyphInfo& glyph = layer->mGlyphData[CharCode(chars[i])];
            if (!imageMap) {
                glyph.mOffset = Point(v[0], v[1]);
                continue;
            }
            if (v[0] < 0 || v[1] < 0 || v[0] + v[2] > layer->mImage->GetWidth() ||
                v[1] + v[3] > layer->mImage->GetHeight())
                return Error("Image rectangle out of bounds");
            glyph.mImageRect = Rect(v[0], v[1], v[2], v[3]);
        }
        if (imageMap) {
            // The layer is as tall as its lowest-reaching glyph: an offset of 3 and a rectangle
            // height of 12 give 15. The offsets are read as they stand now, and
            // LayerSetCharOffsets does not recompute the height, so it must come earlier for its
            // offsets to count.
            int height = 0;
            for (const GlyphInfo& glyph : layer->mGlyphData)
                height = std::max(height, glyph.mOffset.mY + glyph.mImageRect.mHeight);
            layer->mHeight = height;
        }
        return PairedListsResult(typeError, mismatch);
    }
    }
    return Error("Unknown Command");
}

bool FontData::PairedListsResult(bool typeError, bool sizeMismatch)
{
    if (typeError)
        return Error("Invalid Paramater Type");
    if (sizeMismatch)
        return Error("List Size Mismatch");
    return true;
}

bool FontData::LoadFromWidthsFile(Image* image, const std::string& widthsPath)
{
    if (mInitialized)
        return false;
    // The layer goes under the empty name. AddLayer refuses a name already taken, so this works
    // only once per object.
    FontLayer* layer = AddLayer("", FontLayer(this));
    if (!layer)
        return false;
    const int imageHeight = image ? image->GetHeight() : 0;
    layer->mImage = image;
    layer->mHeight = imageHeight;
    // The ascent defaults to the strip's full height and is replaced only when the file supplies
    // its second number.
    layer->mAscent = imageHeight;

    FILE* file = std::fopen(widthsPath.c_str(), "r");
    if (!file)
        return false;
    int spaceWidth = 0, ascent = 0;
    if (std::fscanf(file, "%d", &spaceWidth) == 1)
        layer->mGlyphData[' '].mWidth = spaceWidth;
    if (std::fscanf(file, "%d", &ascent) == 1)
        layer->mAscent = ascent;
    int x = 0;
    char ch = 0;
    int width = 0;
    // The blank before %c skips line ends and spaces, so a space can never be read as the
    // character here; that is why its width stands alone at the head of the file. Reading stops at
    // the first entry that is not a complete pair.
    while (std::fscanf(file, " %c %d", &ch, &width) == 2) {
        GlyphInfo& glyph = layer->mGlyphData[static_cast<uint8_t>(ch)];
        // Glyphs lie side by side in the strip in file order. Widths of 5 and 7 give rectangles
        // starting at x 0 and 5, and the next starts at 12.
        glyph.mImageRect = Rect(x, 0, width, imageHeight);
        glyph.mWidth = width;
        x += width;
    }
    std::fclose(file);

    // A letter without a width borrows its other case when that one has a width, so a strip with
    // only capitals also serves lower-case text. Letters missing in both cases keep their own
    // code.
    for (int c = 'A'; c <= 'Z'; ++c) {
        const int lower = c - 'A' + 'a';
        if (layer->mGlyphData[c].mWidth == 0 && layer->mGlyphData[lower].mWidth != 0)
            mCharMap[c] = static_cast<uint8_t>(lower);
    }
    for (int c = 'a'; c <= 'z'; ++c) {
        const int upper = c - 'a' + 'A';
        if (layer->mGlyphData[c].mWidth == 0 && layer->mGlyphData[upper].mWidth != 0)
            mCharMap[c] = static_cast<uint8_t>(upper);
    }
    mInitialized = true;
    return true;
}

}  // namespace Kite
