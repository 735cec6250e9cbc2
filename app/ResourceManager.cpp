// The resource manager: tables, group loading, the three loaders and the getters.
#include "app/ResourceManager.h"

#include <cstring>

#include "app/ResourceHost.h"
#include "core/Common.h"
#include "display/DDImage.h"
#include "graphics/ImageFont.h"
#include "graphics/ImageLib.h"
#include "sound/SoundManager.h"

namespace Kite {

// The record owns its image, so replacing the record deletes it, and a pointer handed out earlier
// by GetImageThrow dangles from then on.
ResourceManager::ImageRes::~ImageRes()
{
    delete mImage;
}

// The body runs before the members are destroyed, so a strip font is deleted while the picture in
// mStrip that it draws from still exists.
ResourceManager::FontRes::~FontRes()
{
    delete mFont;
}

ResourceManager::ResourceManager(ResourceHost* host) : mHost(host)
{
    // Gives the three positions valid values, so LoadNextResource can be called before a group is
    // chosen; the empty group selects every record.
    StartLoadResources(std::string());
}

ResourceManager::~ResourceManager()
{
    // A font made by reference shares its layers' pictures with the font it
    // copies: every font goes before any picture does.
    for (auto& entry : mFontMap) {
        delete entry.second->mFont;
        // Cleared so that ~FontRes, which runs when the map is destroyed, does not delete the same
        // font again.
        entry.second->mFont = nullptr;
    }
}

// Takes the raw pointer and a copy of the id first, because record is empty after the move. If the
// id is already in the map, the assignment destroys the old record along with any image or font it
// owns.
template <class Map, class Record>
static Record* Insert(Map& map, std::unique_ptr<Record> record)
{
    Record* raw = record.get();
    std::string id = record->mId;
    map[id] = std::move(record);
    return raw;
}

ResourceManager::ImageRes* ResourceManager::AddImage(std::unique_ptr<ImageRes> record)
{
    ImageRes* r = Insert(mImageMap, std::move(record));
    StartLoadResources(mCurGroup);  // the positions may have pointed at a replaced record
    return r;
}

ResourceManager::SoundRes* ResourceManager::AddSound(std::unique_ptr<SoundRes> record)
{
    SoundRes* r = Insert(mSoundMap, std::move(record));
    // Starting over also reaches a new id that sorts before the old position. It costs only a
    // walk, since Wanted passes over what is loaded.
    StartLoadResources(mCurGroup);
    return r;
}

ResourceManager::FontRes* ResourceManager::AddFont(std::unique_ptr<FontRes> record)
{
    FontRes* r = Insert(mFontMap, std::move(record));
    StartLoadResources(mCurGroup);
    return r;
}

bool ResourceManager::Fail(const std::string& text)
{
    // The first failure is kept because later ones often follow from it. The flag stays set until
    // LoadResources clears it, and meanwhile LoadNextResource loads nothing. The constant false
    // lets a loader end with "return Fail(...)".
    if (!mHadError) {
        mHadError = true;
        mErrorText = text;
    }
    return false;
}

void ResourceManager::StartLoadResources(const std::string& group)
{
    mCurGroup = group;
    mCurImageItr = mImageMap.begin();
    mCurSoundItr = mSoundMap.begin();
    mCurFontItr = mFontMap.begin();
}

bool ResourceManager::Wanted(const BaseRes& record, bool loaded) const
{
    if (loaded || record.mDeferred)
        return false;
    // A named group takes exact matches only, so a record without a group loads only when the
    // selection is empty.
    return mCurGroup.empty() || record.mGroup == mCurGroup;
}

bool ResourceManager::LoadNextResource()
{
    if (mHadError)
        return false;
    while (mCurImageItr != mImageMap.end()) {
        // The position moves on before the loader runs, so the next call continues with the
        // following record whatever the result.
        ImageRes* r = (mCurImageItr++)->second.get();
        if (Wanted(*r, r->mImage != nullptr))
            return DoLoadImage(r);
    }
    while (mCurSoundItr != mSoundMap.end()) {
        SoundRes* r = (mCurSoundItr++)->second.get();
        if (Wanted(*r, r->mSoundId != -1))
            return DoLoadSound(r);
    }
    while (mCurFontItr != mFontMap.end()) {
        FontRes* r = (mCurFontItr++)->second.get();
        if (Wanted(*r, r->mFont != nullptr))
            return DoLoadFont(r);
    }
    return false;
}

bool ResourceManager::LoadResources(const std::string& group)
{
    mErrorText.clear();
    mHadError = false;
    StartLoadResources(group);
    // LoadNextResource returns false both at the end of the group and on a failure, so the result
    // has to come from mHadError. A failed record stays unloaded and is tried again by the next
    // LoadResources that wants it.
    while (LoadNextResource()) {
    }
    return !mHadError;
}

bool ResourceManager::DoLoadImage(ImageRes* r)
{
    // Naming either alpha picture turns off the search for one beside the path.
    const bool lookForAlpha = r->mAlphaPath.empty() && r->mGridAlphaPath.empty() && r->mAlphaFromName;
    std::unique_ptr<ImageLib::Image> picture(ImageLib::LoadImageFile(r->mPath, lookForAlpha));
    if (!picture)
        return Fail(StrFormat("Failed to load image: %s", r->mPath.c_str()));
    const int width = picture->mWidth;
    const int height = picture->mHeight;
    uint32_t* bits = picture->mBits;

    if (!r->mAlphaPath.empty()) {
        std::unique_ptr<ImageLib::Image> alpha(ImageLib::LoadImageFile(r->mAlphaPath, true));
        if (!alpha)
            return Fail(StrFormat("Failed to load image: %s", r->mAlphaPath.c_str()));
        if (alpha->mWidth != width || alpha->mHeight != height)
            return Fail(
                StrFormat("AlphaImage size mismatch between %s and %s", r->mPath.c_str(), r->mAlphaPath.c_str()));
        // Keeps the colour and puts the low byte of the alpha picture on top: 0xFF102030 with an
        // alpha pixel of 0x00000080 becomes 0x80102030.
        for (int i = 0; i < width * height; i++)
            bits[i] = (bits[i] & 0x00FFFFFF) | ((alpha->mBits[i] & 0xFF) << 24);
    }

    if (!r->mGridAlphaPath.empty()) {
        std::unique_ptr<ImageLib::Image> alpha(ImageLib::LoadImageFile(r->mGridAlphaPath, true));
        if (!alpha)
            return Fail(StrFormat("Failed to load image: %s", r->mGridAlphaPath.c_str()));
        const int cols = r->mCols > 0 ? r->mCols : 1;
        const int rows = r->mRows > 0 ? r->mRows : 1;
        // The division drops any remainder: a width of 100 in 3 columns gives cells of 33, and the
        // last pixel column keeps the alpha it had.
        const int cellWidth = width / cols;
        const int cellHeight = height / rows;
        if (alpha->mWidth != cellWidth || alpha->mHeight != cellHeight)
            return Fail(StrFormat("GridAlphaImage size mismatch between %s and %s", r->mPath.c_str(),
                                  r->mGridAlphaPath.c_str()));
        for (int row = 0; row < rows; row++)
            for (int col = 0; col < cols; col++)
                for (int y = 0; y < cellHeight; y++)
                    for (int x = 0; x < cellWidth; x++) {
                        // Steps over whole cells, then into the cell. With a width of 64 and cells
                        // of 32 x 16, the first pixel of row 1, column 1 is (16 + 0) * 64 + 32 + 0
                        // = 1056. A pixel set from mAlphaPath above is overwritten here.
                        uint32_t& p = bits[(row * cellHeight + y) * width + col * cellWidth + x];
                        p = (p & 0x00FFFFFF) | ((alpha->mBits[y * cellWidth + x] & 0xFF) << 24);
                    }
    }

    // Made only after the last check that can fail, so the early returns above have no image to
    // delete.
    DDImage* image = new DDImage(mHost ? mHost->GetResourceDisplay() : nullptr);
    image->SetBits(bits, width, height);
    image->mPurgeBits = r->mPurge;
    if (r->mDDSurface) {
        // The alpha flags must be brought up to date before mHasAlpha is read. An image without
        // alpha then gets its bits purged even when the record's mPurge is false.
        image->UpdateAlphaFlags();
        if (!image->mHasAlpha) {
            image->mWantDDSurface = true;
            image->mPurgeBits = true;
        }
    }
    if (r->mPalletize) {
        if (!image->mSurface)
            image->Palletize();
        else
            image->mWantPal = true;
    }
    if (r->mD3DFlag04)
        image->mD3DFlags |= 0x04;
    if (r->mD3DFlag08)
        image->mD3DFlags |= 0x08;
    if (r->mD3DFlag01)
        image->mD3DFlags |= 0x01;
    if (r->mExtraInfo.mA != 0)
        image->mExtraInfo = new ImageExtraInfo(r->mExtraInfo);
    image->mNumRows = r->mRows;
    image->mNumCols = r->mCols;
    // Releasing comes last, after the steps above that may still work from the bits, such as
    // Palletize.
    if (image->mPurgeBits)
        image->ReleaseBits();

    r->mImage = image;
    return true;
}

bool ResourceManager::DoLoadSound(SoundRes* r)
{
    SoundManager* sounds = mHost ? mHost->GetResourceSoundManager() : nullptr;
    if (!sounds || !sounds->LoadSound(static_cast<unsigned>(mNextSoundId), r->mPath))
        return Fail(StrFormat("Failed to load sound: %s", r->mPath.c_str()));
    if (r->mVolume >= 0)
        sounds->SetBaseVolume(static_cast<unsigned>(mNextSoundId), r->mVolume);
    if (r->mPan != 0)
        sounds->SetBasePan(static_cast<unsigned>(mNextSoundId), r->mPan);
    // The id is used up only on success; after a failure the next sound is tried under the same
    // number.
    r->mSoundId = mNextSoundId++;
    return true;
}

bool ResourceManager::DoLoadFont(FontRes* r)
{
    static const char kRef[] = "!ref:";
    ImageFont* font = nullptr;
    if (!r->mImagePath.empty()) {
        Image* strip = mHost ? mHost->GetResourceFontHost()->GetImage(r->mImagePath) : nullptr;
        if (!strip)
            return Fail(StrFormat("Failed to load image: %s", r->mImagePath.c_str()));
        // The font draws from the strip but does not own it: the record does.
        font = new ImageFont(strip, r->mPath);
        r->mStrip.reset(strip);
    } else if (r->mPath.compare(0, std::strlen(kRef), kRef) != 0) {
        font = new ImageFont(mHost ? mHost->GetResourceFontHost() : nullptr, r->mPath);
    } else {
        std::string name = r->mPath.substr(std::strlen(kRef));
        // The named font must be loaded already. Fonts load in ascending id order, so within one
        // pass a reference works only if its own id sorts after the id it names, or if that font
        // was loaded before.
        auto it = mFontMap.find(name);
        if (it == mFontMap.end() || !it->second->mFont)
            return Fail("Ref font not found: " + name);
        font = dynamic_cast<ImageFont*>(it->second->mFont->Duplicate());
        if (!font)
            return Fail("Ref font not found: " + name);
    }
    // A font object can exist without usable descriptor data. It is deleted before the strip it
    // draws from, and r->mFont is still null, so the record counts as not loaded.
    if (!font->mFontData || !font->mFontData->mInitialized) {
        delete font;
        r->mStrip.reset();
        return Fail(StrFormat("Failed to load font: %s", r->mPath.c_str()));
    }
    if (r->mHasTags) {
        const std::string& tags = r->mTags;
        size_t start = 0;
        while (start <= tags.size()) {
            // Each separator ends a piece, and empty pieces are skipped. "a, b" gives "a" (0 to
            // 1), nothing between the comma and the space, then "b" (3 to 4); start becomes 5,
            // past the size of 4, and the loop ends.
            size_t end = tags.find_first_of(", \r\n\t", start);
            if (end == std::string::npos)
                end = tags.size();
            if (end > start)
                font->AddTag(tags.substr(start, end - start));
            start = end + 1;
        }
    }
    r->mFont = font;
    return true;
}

Image* ResourceManager::GetImageThrow(const std::string& id)
{
    auto it = mImageMap.find(id);
    if (it != mImageMap.end() && it->second->mImage)
        return it->second->mImage;
    // Fail keeps an earlier error text if there is one, so the exception may describe that failure
    // instead of this id. A failed lookup also sets mHadError, which stops LoadNextResource until
    // LoadResources clears it.
    Fail(StrFormat("Image resource not found: %s", id.c_str()));
    throw ResourceManagerException(mErrorText);
}

int ResourceManager::GetSoundThrow(const std::string& id)
{
    auto it = mSoundMap.find(id);
    if (it != mSoundMap.end() && it->second->mSoundId != -1)
        return it->second->mSoundId;
    // The text and flag behave as in GetImageThrow.
    Fail(StrFormat("Sound resource not found: %s", id.c_str()));
    throw ResourceManagerException(mErrorText);
}

Font* ResourceManager::GetFontThrow(const std::string& id)
{
    auto it = mFontMap.find(id);
    if (it != mFontMap.end() && it->second->mFont)
        return it->second->mFont;
    Fail(StrFormat("Font resource not found: %s", id.c_str()));
    throw ResourceManagerException(mErrorText);
}

}  // namespace Kite
