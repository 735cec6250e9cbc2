#pragma once
// Named resources of the application: images, sounds and fonts, each kept in a
// table by id, loaded group by group and handed out by id.
//
// The application adds records (AddImage, AddSound, AddFont), loads a group at
// once (LoadResources) or one resource per call from its loading thread
// (StartLoadResources, then LoadNextResource until it returns false), and asks
// for a loaded resource with the Get...Throw operations. The first failure of a
// load is kept as the error text and stops the group; a getter that finds
// nothing throws ResourceManagerException.
//
// Main thread or the loading thread, one at a time: the manager has no lock.
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Image.h"

namespace Kite {

class Font;
class ResourceHost;

// Thrown by the getters; what() is the manager's error text at the time.
class ResourceManagerException : public std::exception
{
public:
    explicit ResourceManagerException(const std::string& message) : mMessage(message) {}
    const char* what() const noexcept override { return mMessage.c_str(); }

    std::string mMessage;
};

class ResourceManager
{
public:
    // What every record has: its id, its group (empty: no group) and whether
    // group loading leaves it out.
    struct BaseRes
    {
        virtual ~BaseRes() {}
        std::string mId;
        std::string mGroup;
        bool mDeferred = false;
    };

    struct ImageRes : BaseRes
    {
        ~ImageRes() override;
        Image* mImage = nullptr;      // the loaded image (owned), null while not loaded
        std::string mPath;            // the picture (extension found by the image readers)
        std::string mAlphaPath;       // a picture whose low byte becomes the alpha (may be empty)
        std::string mGridAlphaPath;   // one cell's alpha, given to every cell of the grid (may be empty)
        bool mAlphaFromName = false;  // look for the "_" alpha picture beside the path
        bool mPalletize = false;      // held as colour table + indices when it fits
        bool mPurge = false;          // the ARGB bits may go once derived forms exist
        bool mDDSurface = false;      // held in a display surface when it has no partial alpha
        bool mD3DFlag04 = false;      // the image's 3D flag bits 0x04, 0x08 and 0x01
        bool mD3DFlag08 = false;
        bool mD3DFlag01 = false;
        int mRows = 1;  // frame grid
        int mCols = 1;
        ImageExtraInfo mExtraInfo;  // given to the image when its first field is not 0
    };

    struct SoundRes : BaseRes
    {
        int mSoundId = -1;  // the sound manager's id once loaded
        std::string mPath;
        double mVolume = -1;  // base volume; below 0 leaves it
        int mPan = 0;         // base pan; 0 leaves it
    };

    struct FontRes : BaseRes
    {
        ~FontRes() override;
        Font* mFont = nullptr;   // the loaded font (owned), null while not loaded
        std::string mPath;       // a font descriptor, the widths file of a strip, or "!ref:" + a font id
        std::string mImagePath;  // when set, the font is this strip with the widths file at mPath
        std::string mTags;       // tags given to the font, split at commas and white space
        bool mHasTags = false;
        std::unique_ptr<Image> mStrip;  // the strip picture of a strip font (the font does not own it)
    };

    // The host (the application) supplies the display, the sound manager and the
    // fonts' image lookup; null loads images without a display and no sounds.
    explicit ResourceManager(ResourceHost* host);
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;
    // Deletes every loaded font, then every record with its loaded image (and
    // the pictures of strip fonts).
    virtual ~ResourceManager();

    // Adds a record (taking it) under its id, replacing one of the same id in
    // that table; returns it. An id is unique per table, not across tables.
    ImageRes* AddImage(std::unique_ptr<ImageRes> record);
    SoundRes* AddSound(std::unique_ptr<SoundRes> record);
    FontRes* AddFont(std::unique_ptr<FontRes> record);

    // The loaders of one record: true when it loaded; false after Fail.
    virtual bool DoLoadImage(ImageRes* record);
    virtual bool DoLoadFont(FontRes* record);
    virtual bool DoLoadSound(SoundRes* record);

    // Selects the group (empty: every record) and goes back to the start of the
    // three tables. Keeps the error text and the had-error flag.
    virtual void StartLoadResources(const std::string& group);
    // Loads the next record of the group that is neither loaded nor deferred
    // (images, then sounds, then fonts) and returns its loader's result; false
    // when none is left, and at once while an earlier failure stands.
    bool LoadNextResource();
    // Clears the error text and flag, then loads the whole group; true when
    // nothing failed.
    virtual bool LoadResources(const std::string& group);

    // The loaded resource of the id; throws ResourceManagerException (after Fail
    // with "... resource not found: id") when the record is missing or not loaded.
    virtual Image* GetImageThrow(const std::string& id);
    virtual int GetSoundThrow(const std::string& id);
    virtual Font* GetFontThrow(const std::string& id);

    // Keeps the first failure's text; always false.
    bool Fail(const std::string& text);

    bool HadError() const { return mHadError; }
    const std::string& GetErrorText() const { return mErrorText; }

    std::map<std::string, std::unique_ptr<ImageRes>> mImageMap;
    std::map<std::string, std::unique_ptr<SoundRes>> mSoundMap;
    std::map<std::string, std::unique_ptr<FontRes>> mFontMap;
    std::map<std::string, std::unique_ptr<ImageRes>>::iterator mCurImageItr;
    std::map<std::string, std::unique_ptr<SoundRes>>::iterator mCurSoundItr;
    std::map<std::string, std::unique_ptr<FontRes>>::iterator mCurFontItr;
    int mNextSoundId = 0;  // the sound manager's id of the next sound loaded
    std::string mErrorText;
    bool mHadError = false;
    ResourceHost* mHost;  // not owned
    std::string mCurGroup;

private:
    // The record belongs to the current group and waits to be loaded.
    bool Wanted(const BaseRes& record, bool loaded) const;
};

}  // namespace Kite
