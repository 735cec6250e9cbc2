// The resource manager on a host of its own with no display: group loading, the
// loaders' options and their failures, the getters.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ResourceHost.h"
#include "app/ResourceManager.h"
#include "core/Common.h"
#include "display/DDImage.h"
#include "graphics/FontData.h"
#include "graphics/ImageFont.h"
#include "graphics/ImageLib.h"
#include "graphics/MemoryImage.h"
#include "sound/SoundManager.h"

using namespace Kite;

namespace {

// Records what the manager asks of the sound manager; paths containing
// "missing" fail to load.
class LoadRecordingSounds : public SoundManager
{
public:
    std::vector<std::string> mCalls;
    bool Initialized() override { return true; }
    int LoadSoundAuto(const std::string&) override { return -1; }
    bool LoadSound(unsigned int id, const std::string& fileName) override
    {
        mCalls.push_back(StrFormat("load %u %s", id, fileName.c_str()));
        return fileName.find("missing") == std::string::npos;
    }
    void ReleaseSound(unsigned int) override {}
    void SetVolume(double) override {}
    bool SetBaseVolume(unsigned int id, double volume) override
    {
        mCalls.push_back(StrFormat("volume %u %.2f", id, volume));
        return true;
    }
    bool SetBasePan(unsigned int id, int pan) override
    {
        mCalls.push_back(StrFormat("pan %u %d", id, pan));
        return true;
    }
    SoundInstance* GetSoundInstance(unsigned int) override { return nullptr; }
    void ReleaseSounds() override {}
    void ReleaseChannels() override {}
    double GetMasterVolume() override { return 1; }
    void SetMasterVolume(double) override {}
    void Flush() override {}
    void SetCooperativeWindow(HWND, bool) override {}
    void StopAllSounds() override {}
};

// The fonts' image lookup: pictures become memory images; popups are kept.
class FakeFontHost : public FontHost
{
public:
    std::vector<std::string> mPopups;
    Image* GetImage(const std::string& path) override
    {
        std::unique_ptr<ImageLib::Image> loaded(ImageLib::LoadImageFile(path, true));
        if (!loaded)
            return nullptr;
        MemoryImage* image = new MemoryImage();
        image->SetBits(loaded->GetBits(), loaded->GetWidth(), loaded->GetHeight());
        return image;
    }
    void Popup(const std::string& text) override { mPopups.push_back(text); }
};

// No display: images are made on none, as before the display starts.
class FakeResourceHost : public ResourceHost
{
public:
    LoadRecordingSounds mSounds;
    FakeFontHost mFonts;
    DDInterface* GetResourceDisplay() override { return nullptr; }
    SoundManager* GetResourceSoundManager() override { return &mSounds; }
    FontHost* GetResourceFontHost() override { return &mFonts; }
};

void WritePicture(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels)
{
    ImageLib::Image image;
    ASSERT_TRUE(image.Allocate(width, height));
    for (int i = 0; i < width * height; i++)
        image.mBits[i] = pixels[i % pixels.size()];
    ASSERT_TRUE(ImageLib::WritePng(path, &image));
}

void WriteText(const std::string& path, const std::string& text)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

class ResourceManagerTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        CreateDirectoryA("res", nullptr);
        // A 4 x 2 picture of two 2 x 2 cells, opaque colours.
        WritePicture("res/pic.png", 4, 2,
                     {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0, 0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC});
        WritePicture("res/alpha.png", 4, 2, {0xFF000011, 0xFF000022, 0xFF000033, 0xFF000044});
        WritePicture("res/cellalpha.png", 2, 2, {0xFF000005, 0xFF000006, 0xFF000007, 0xFF000008});
        WritePicture("res/two.png", 2, 1, {0xFFFF0000, 0xFF00FF00});
        WritePicture("res/strip.png", 6, 4, {0xFFFFFFFF});
        WriteText("res/strip.txt", "3 4\nA 2\nB 4\n");
        mOwned.reset(new ResourceManager(&mHost));
        mManager = mOwned.get();
    }

    ResourceManager::ImageRes* AddImage(const std::string& id, const std::string& group, const std::string& path)
    {
        std::unique_ptr<ResourceManager::ImageRes> r(new ResourceManager::ImageRes());
        r->mId = id;
        r->mGroup = group;
        r->mPath = path;
        return mManager->AddImage(std::move(r));
    }
    ResourceManager::SoundRes* AddSound(const std::string& id, const std::string& group, const std::string& path)
    {
        std::unique_ptr<ResourceManager::SoundRes> r(new ResourceManager::SoundRes());
        r->mId = id;
        r->mGroup = group;
        r->mPath = path;
        return mManager->AddSound(std::move(r));
    }
    ResourceManager::FontRes* AddFont(const std::string& id, const std::string& group, const std::string& path)
    {
        std::unique_ptr<ResourceManager::FontRes> r(new ResourceManager::FontRes());
        r->mId = id;
        r->mGroup = group;
        r->mPath = path;
        return mManager->AddFont(std::move(r));
    }
    // The error text of the exception the call throws, or "no exception".
    template <class F>
    std::string Thrown(F call)
    {
        try {
            call();
        } catch (const ResourceManagerException& e) {
            return e.what();
        }
        return "no exception";
    }

    FakeResourceHost mHost;
    LoadRecordingSounds* mSounds = &mHost.mSounds;
    std::unique_ptr<ResourceManager> mOwned;
    ResourceManager* mManager = nullptr;
};

}  // namespace

// A group load takes the records of that group only, skips deferred ones,
// numbers sounds in load order and applies only the volumes and pans given.
TEST_F(ResourceManagerTest, GroupsLoadTheirOwnRecords)
{
    AddImage("menuPic", "menu", "res/pic");
    AddImage("gamePic", "game", "res/two");
    AddImage("later", "menu", "res/two")->mDeferred = true;
    ResourceManager::SoundRes* click = AddSound("click", "menu", "res/click.wav");
    click->mVolume = 0.5;
    click->mPan = 0;
    ResourceManager::SoundRes* boom = AddSound("boom", "menu", "res/boom.wav");
    boom->mPan = -300;
    AddSound("shot", "game", "res/shot.wav");
    AddFont("menuFont", "menu", "res/strip.txt")->mImagePath = "res/strip";

    EXPECT_TRUE(mManager->LoadResources("menu"));
    EXPECT_NE(mManager->GetImageThrow("menuPic"), nullptr);
    EXPECT_NE(mManager->GetFontThrow("menuFont"), nullptr);
    // Sounds load in id order within their table: boom before click.
    EXPECT_EQ(mManager->GetSoundThrow("boom"), 0);
    EXPECT_EQ(mManager->GetSoundThrow("click"), 1);
    EXPECT_EQ(mSounds->mCalls,
              (std::vector<std::string>{"load 0 res/boom.wav", "pan 0 -300", "load 1 res/click.wav", "volume 1 0.50"}));
    EXPECT_EQ(Thrown([&] { mManager->GetImageThrow("gamePic"); }), "Image resource not found: gamePic");
    EXPECT_EQ(Thrown([&] { mManager->GetImageThrow("later"); }), "Image resource not found: gamePic");

    // The empty group is every record; loaded and deferred ones are left alone.
    EXPECT_TRUE(mManager->LoadResources(""));
    EXPECT_EQ(mManager->GetSoundThrow("shot"), 2);
    EXPECT_NE(mManager->GetImageThrow("gamePic"), nullptr);
    EXPECT_EQ(mSounds->mCalls.size(), 5u);
    EXPECT_EQ(Thrown([&] { mManager->GetImageThrow("later"); }), "Image resource not found: later");
}

// One resource per call, as the loading thread does it; the walk goes images,
// sounds, fonts and ends with false.
TEST_F(ResourceManagerTest, LoadsOneResourcePerCall)
{
    AddFont("f", "", "res/strip.txt")->mImagePath = "res/strip";
    AddSound("s", "", "res/s.wav");
    AddImage("i", "", "res/two");
    mManager->StartLoadResources("");
    EXPECT_TRUE(mManager->LoadNextResource());
    EXPECT_NE(mManager->mImageMap["i"]->mImage, nullptr);
    EXPECT_EQ(mManager->mSoundMap["s"]->mSoundId, -1);
    EXPECT_TRUE(mManager->LoadNextResource());
    EXPECT_EQ(mManager->mSoundMap["s"]->mSoundId, 0);
    EXPECT_EQ(mManager->mFontMap["f"]->mFont, nullptr);
    EXPECT_TRUE(mManager->LoadNextResource());
    EXPECT_NE(mManager->mFontMap["f"]->mFont, nullptr);
    EXPECT_FALSE(mManager->LoadNextResource());
    EXPECT_FALSE(mManager->HadError());
}

// Every loader's failure text; the first failure ends the group and stays
// until the next LoadResources, which starts clean.
TEST_F(ResourceManagerTest, FailuresKeepTheFirstTextAndStopTheGroup)
{
    typedef ResourceManagerTest T;
    struct Case
    {
        const char* name;
        std::function<void(T&)> add;
        const char* text;
    } cases[] = {
        {"missing picture", [](T& t) { t.AddImage("x", "", "res/nothing"); }, "Failed to load image: res/nothing"},
        {"missing alpha", [](T& t) { t.AddImage("x", "", "res/pic")->mAlphaPath = "res/noalpha"; },
         "Failed to load image: res/noalpha"},
        {"alpha size", [](T& t) { t.AddImage("x", "", "res/pic")->mAlphaPath = "res/two"; },
         "AlphaImage size mismatch between res/pic and res/two"},
        {"grid alpha size", [](T& t) { t.AddImage("x", "", "res/pic")->mGridAlphaPath = "res/two"; },
         "GridAlphaImage size mismatch between res/pic and res/two"},
        {"missing grid alpha", [](T& t) { t.AddImage("x", "", "res/pic")->mGridAlphaPath = "res/nogrid"; },
         "Failed to load image: res/nogrid"},
        {"sound", [](T& t) { t.AddSound("x", "", "res/missing.wav"); }, "Failed to load sound: res/missing.wav"},
        {"strip picture", [](T& t) { t.AddFont("x", "", "res/strip.txt")->mImagePath = "res/nostrip"; },
         "Failed to load image: res/nostrip"},
        {"widths file", [](T& t) { t.AddFont("x", "", "res/nowidths.txt")->mImagePath = "res/strip"; },
         "Failed to load font: res/nowidths.txt"},
        {"descriptor", [](T& t) { t.AddFont("x", "", "res/nofont.txt"); }, "Failed to load font: res/nofont.txt"},
        {"reference", [](T& t) { t.AddFont("x", "", "!ref:ghost"); }, "Ref font not found: ghost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mOwned.reset(new ResourceManager(&mHost));
        mManager = mOwned.get();
        c.add(*this);
        // The last record of every walk (fonts come last): never reached.
        AddFont("zzz", "", "res/strip.txt")->mImagePath = "res/strip";
        EXPECT_FALSE(mManager->LoadResources(""));
        EXPECT_TRUE(mManager->HadError());
        EXPECT_EQ(mManager->GetErrorText(), c.text);
        EXPECT_EQ(mManager->mFontMap["zzz"]->mFont, nullptr);
        // The getters carry the standing failure, not their own text.
        EXPECT_EQ(Thrown([&] { mManager->GetFontThrow("zzz"); }), c.text);
        // Another walk without a fresh start loads nothing while it stands.
        mManager->StartLoadResources("");
        EXPECT_FALSE(mManager->LoadNextResource());
        EXPECT_EQ(mManager->mFontMap["zzz"]->mFont, nullptr);
    }
}

TEST_F(ResourceManagerTest, AFreshGroupLoadClearsTheFailure)
{
    AddImage("bad", "one", "res/nothing");
    AddImage("good", "two", "res/two");
    EXPECT_FALSE(mManager->LoadResources("one"));
    EXPECT_EQ(mManager->GetErrorText(), "Failed to load image: res/nothing");
    EXPECT_TRUE(mManager->LoadResources("two"));
    EXPECT_FALSE(mManager->HadError());
    EXPECT_EQ(mManager->GetErrorText(), "");
    EXPECT_EQ(Thrown([&] { mManager->GetSoundThrow("none"); }), "Sound resource not found: none");
    EXPECT_EQ(Thrown([&] { mManager->GetFontThrow("none"); }), "Sound resource not found: none");
}

// The alpha picture's low byte becomes each pixel's alpha; a grid alpha gives
// every cell the same alpha; the image takes the grid, 3D bits and extra info.
TEST_F(ResourceManagerTest, ImageOptions)
{
    ResourceManager::ImageRes* a = AddImage("a", "", "res/pic");
    a->mAlphaPath = "res/alpha";
    ResourceManager::ImageRes* g = AddImage("g", "", "res/pic");
    g->mGridAlphaPath = "res/cellalpha";
    g->mRows = 1;
    g->mCols = 2;
    g->mD3DFlag01 = true;
    g->mD3DFlag08 = true;
    g->mExtraInfo.mA = 7;
    g->mExtraInfo.mList1 = {1, 2};
    ResourceManager::ImageRes* p = AddImage("p", "", "res/two");
    p->mPalletize = true;
    p->mD3DFlag04 = true;
    ASSERT_TRUE(mManager->LoadResources("")) << mManager->GetErrorText();

    MemoryImage* ai = dynamic_cast<MemoryImage*>(mManager->GetImageThrow("a"));
    ASSERT_NE(ai, nullptr);
    const uint32_t* bits = ai->GetBits();
    EXPECT_EQ(bits[0], 0x11102030u);
    EXPECT_EQ(bits[3], 0x44A0B0C0u);
    EXPECT_EQ(bits[4], 0x11112233u);
    EXPECT_EQ(ai->mExtraInfo, nullptr);
    EXPECT_EQ(ai->mD3DFlags, 0);

    MemoryImage* gi = dynamic_cast<MemoryImage*>(mManager->GetImageThrow("g"));
    ASSERT_NE(gi, nullptr);
    bits = gi->GetBits();
    // Cell alpha 05 06 / 07 08 in both 2 x 2 cells of the 4 x 2 picture.
    const uint32_t alphas[8] = {5, 6, 5, 6, 7, 8, 7, 8};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(bits[i] >> 24, alphas[i]) << i;
    EXPECT_EQ(gi->mNumCols, 2);
    EXPECT_EQ(gi->mNumRows, 1);
    EXPECT_EQ(gi->mD3DFlags, 0x09);
    ASSERT_NE(gi->mExtraInfo, nullptr);
    EXPECT_EQ(gi->mExtraInfo->mA, 7);
    EXPECT_EQ(gi->mExtraInfo->mList1, (std::vector<int>{1, 2}));

    MemoryImage* pi = dynamic_cast<MemoryImage*>(mManager->GetImageThrow("p"));
    ASSERT_NE(pi, nullptr);
    EXPECT_TRUE(pi->IsPalettized());
    EXPECT_EQ(pi->mD3DFlags, 0x04);
}

// A strip font takes its tags split at commas and white space; a reference
// font is a copy of the other font's loaded font.
TEST_F(ResourceManagerTest, FontsTagsAndReferences)
{
    ResourceManager::FontRes* strip = AddFont("base", "", "res/strip.txt");
    strip->mImagePath = "res/strip";
    strip->mTags = "Shadow, glow\tOUTLINE\r\n";
    strip->mHasTags = true;
    AddFont("copy", "", "!ref:base");
    ASSERT_TRUE(mManager->LoadResources("")) << mManager->GetErrorText();
    ImageFont* base = dynamic_cast<ImageFont*>(mManager->GetFontThrow("base"));
    ImageFont* copy = dynamic_cast<ImageFont*>(mManager->GetFontThrow("copy"));
    ASSERT_NE(base, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(base, copy);
    EXPECT_EQ(base->mTagVector.size(), 3u);
    for (const char* tag : {"SHADOW", "GLOW", "OUTLINE"})
        EXPECT_TRUE(base->HasTag(tag)) << tag;
    EXPECT_EQ(base->StringWidth("AB A"), 2 + 4 + 3 + 2);
    EXPECT_EQ(copy->StringWidth("AB A"), base->StringWidth("AB A"));
}
