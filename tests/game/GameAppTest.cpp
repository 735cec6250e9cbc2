// The game application in this process, without a window: its defaults, the
// sound and music tables, the screen switch's unknown ids and the wait for the
// menu's data. The error exit, the sleeps and the sound devices are replaced.
#include "game/shell/GameApp.h"
#include "game/shell/BoardIntro.h"
#include "game/shell/BoardMenu.h"
#include "game/shell/BoardTitres.h"

#include "sound/MusicInterface.h"
#include "sound/SoundManager.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <list>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace Garden;

namespace {

class RecordingSounds : public Kite::SoundManager
{
public:
    bool Initialized() override { return true; }
    int LoadSoundAuto(const std::string&) override { return -1; }
    bool LoadSound(unsigned int id, const std::string& fileName) override
    {
        loads.push_back(std::make_pair(int(id), fileName));
        return missing.count(fileName) == 0;
    }
    void ReleaseSound(unsigned int) override {}
    void SetVolume(double) override {}
    bool SetBaseVolume(unsigned int, double) override { return true; }
    bool SetBasePan(unsigned int, int) override { return true; }
    Kite::SoundInstance* GetSoundInstance(unsigned int) override { return nullptr; }
    void ReleaseSounds() override {}
    void ReleaseChannels() override {}
    double GetMasterVolume() override { return 0; }
    void SetMasterVolume(double) override {}
    void Flush() override {}
    void SetCooperativeWindow(HWND, bool) override {}
    void StopAllSounds() override {}

    std::vector<std::pair<int, std::string>> loads;
    std::set<std::string> missing;
};

class RecordingMusic : public Kite::MusicInterface
{
public:
    bool LoadMusic(int songId, const std::string& fileName) override
    {
        loads.push_back(std::make_pair(songId, fileName));
        return true;
    }
    std::vector<std::pair<int, std::string>> loads;
};

// The application with its error exit and its sleeps recorded instead.
class TestApp : public GameApp
{
public:
    TestApp()
    {
        sounds = new RecordingSounds();
        music = new RecordingMusic();
        mSoundManager.reset(sounds);
        mMusicInterface.reset(music);
    }
    void Popup(const std::string& text) override { popups.push_back(text); }
    void SleepMs(int ms) override
    {
        sleeps.push_back(ms);
        if (onSleep)
            onSleep(int(sleeps.size()));
    }
    using GameApp::mOldMenu;
    using GameApp::WaitForMenuData;
    void SafeDeleteWidget(Kite::Widget* widget) override
    {
        deleted.push_back(widget);
        GameApp::SafeDeleteWidget(widget);
    }
    // Runs a screen switch's loading in the game's content folder (the
    // pictures are read from there), then its enter step here.
    void Switch(int previousScreen, int nextScreen)
    {
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(std::string(KITE_SOURCE_DIR) + "/assets");
        BeginScreenTransition(previousScreen, nextScreen);
        WaitForLoadingThread();
        std::filesystem::current_path(here);
        LoadingThreadCompleted();
    }

    RecordingSounds* sounds;
    RecordingMusic* music;
    std::vector<std::string> popups;
    std::vector<int> sleeps;
    std::vector<Kite::Widget*> deleted;  // handed over for deletion, in order
    void (*onSleep)(int) = nullptr;
};

TEST(GameAppTest, ConstructorDefaults)
{
    std::filesystem::remove_all("data");
    TestApp app;
    EXPECT_EQ("Vellamor 1.1", app.mTitle);
    EXPECT_EQ("Vellamor ", app.mProdName);
    EXPECT_EQ("Kestrovan\\Vellamor", app.mRegKey);
    EXPECT_DOUBLE_EQ(0.75, app.mMusicVolume);
    EXPECT_DOUBLE_EQ(0.7, app.mSfxVolume);
    EXPECT_EQ(640, app.mWidth);
    EXPECT_EQ(480, app.mHeight);
    EXPECT_TRUE(app.mIsWindowed);
    EXPECT_TRUE(app.mCustomCursorsEnabled);
    EXPECT_FALSE(app.mCustomCursors);
    EXPECT_EQ(0, app.mPrevScreen);
    EXPECT_EQ(0, app.mNextScreen);
    EXPECT_EQ(0, app.mMapMode);
    EXPECT_EQ(0, app.mMapMessage);
    EXPECT_TRUE(std::filesystem::is_directory("data"));
}

TEST(GameAppTest, SoundsAndMusicLoadOnceInTableOrder)
{
    TestApp app;
    app.LoadSounds();
    const int ids[] = {1, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 26, 27, 17, 19, 20, 21, 22, 23, 24, 28};
    const char* names[] = {"error", "checkbox", "key",    "cashreg", "crow",      "shot",  "ready",     "drop",
                           "rot",   "thunder",  "take",   "take2",   "gold",      "combo", "combo2",    "combo3",
                           "nbeep", "siren",    "reload", "spray",   "moneyback", "popup", "magicshot", "frog"};
    ASSERT_EQ(24u, app.sounds->loads.size());
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(ids[i], app.sounds->loads[i].first) << i;
        EXPECT_EQ(std::string("sound/") + names[i], app.sounds->loads[i].second) << i;
    }
    const int tracks[] = {10, 11, 12, 2, 3, 4, 5, 6, 7};
    const char* files[] = {"clock",  "broom",    "rain",   "gameover", "completed",
                           "granny", "harmonic", "forest", "statistic"};
    ASSERT_EQ(9u, app.music->loads.size());
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(tracks[i], app.music->loads[i].first) << i;
        EXPECT_EQ(std::string("sound/") + files[i] + ".ogg", app.music->loads[i].second) << i;
    }
    EXPECT_TRUE(app.popups.empty());

    // Every later menu load finds them loaded.
    app.LoadSounds();
    EXPECT_EQ(24u, app.sounds->loads.size());
    EXPECT_EQ(9u, app.music->loads.size());
}

TEST(GameAppTest, AMissingSoundStopsTheLoadWithItsName)
{
    struct Case
    {
        const char* file;
        size_t loadsTried;
        const char* message;
    } cases[] = {{"sound/frog", 24, "There was an error loading sounds/frog"},
                 {"sound/error", 1, "There was an error loading sounds/error"}};
    for (const Case& c : cases) {
        TestApp app;
        app.sounds->missing.insert(c.file);
        app.LoadSounds();
        EXPECT_EQ(c.loadsTried, app.sounds->loads.size()) << c.file;
        ASSERT_EQ(1u, app.popups.size()) << c.file;
        EXPECT_EQ(c.message, app.popups[0]);
        EXPECT_TRUE(app.mShutdownRequested) << c.file;
        EXPECT_TRUE(app.music->loads.empty()) << c.file;
        EXPECT_FALSE(app.mSoundsLoaded) << c.file;
    }
}

TEST(GameAppTest, SwitchesToIdsWithoutAScreenDoNothing)
{
    for (int id : {0, 4, 9, -1}) {
        TestApp app;
        app.BeginScreenTransition(GameApp::SCREEN_MENU, id);
        EXPECT_FALSE(app.mLoadingThreadStarted) << id;
        EXPECT_TRUE(app.mWidgetManager->mWidgets.empty()) << id;
        EXPECT_EQ(nullptr, app.mBoardMenu) << id;
        EXPECT_EQ(nullptr, app.mBoardMap) << id;
        EXPECT_EQ(nullptr, app.mBoardLoading) << id;
    }
}

TEST(GameAppTest, TheMenuDataWaitSleepsAtLeastOnceAndAtMostSixTimes)
{
    {
        // Loading long done: one sleep all the same, then both counters go to 0.
        TestApp app;
        app.mNumLoadingThreadTasks = 16;
        app.mCompletedLoadingThreadTasks = 16;
        app.WaitForMenuData();
        EXPECT_EQ(std::vector<int>({500}), app.sleeps);
        EXPECT_EQ(0, app.mNumLoadingThreadTasks);
        EXPECT_EQ(0, app.mCompletedLoadingThreadTasks);
        EXPECT_TRUE(app.popups.empty());
    }
    {
        // Loading that completes during the third sleep.
        static TestApp* current = nullptr;
        TestApp app;
        current = &app;
        app.mNumLoadingThreadTasks = 16;
        app.mCompletedLoadingThreadTasks = 10;
        app.onSleep = [](int n) {
            if (n == 3)
                current->mCompletedLoadingThreadTasks = 16;
        };
        app.WaitForMenuData();
        EXPECT_EQ(std::vector<int>({500, 500, 500}), app.sleeps);
        EXPECT_TRUE(app.popups.empty());
    }
    {
        // Never complete: six sleeps, then the program ends with the message.
        TestApp app;
        app.mNumLoadingThreadTasks = 16;
        app.mCompletedLoadingThreadTasks = 15;
        app.WaitForMenuData();
        EXPECT_EQ(std::vector<int>(6, 500), app.sleeps);
        ASSERT_EQ(1u, app.popups.size());
        EXPECT_EQ("Failed to load Menu data.\nApplication will be trminated.\nPlease donwload & install game again.",
                  app.popups[0]);
    }
}

}  // namespace

TEST(GameAppTest, TheIntroTakesTheClickOnlyOnceTheLoadingsCompletionWasHandled)
{
    // A replay reaches the click's update with the loader's count where the
    // live run had it only once the completion was handled (the demo holds
    // the updates for that, not for the count).
    TestApp app;
    BoardIntro intro(app);
    intro.mAnim.seconds = 5;
    intro.mAnim.logoPhaseOver = true;
    app.mNumLoadingThreadTasks = 14;
    app.mCompletedLoadingThreadTasks = 14;
    app.mLoadingCompletionHandled = false;
    intro.MouseDown(320, 445, 1);
    EXPECT_TRUE(app.sleeps.empty()) << "the menu was entered before the completion was handled";

    app.mLoadingCompletionHandled = true;
    intro.MouseDown(320, 445, 1);
    EXPECT_EQ(std::vector<int>({500}), app.sleeps);  // the menu's wait for its data
}

TEST(GameAppTest, TheCreditsRollEndingAtTheMenuFreesTheCreditsAndTheMenuBeneathThem)
{
    TestApp app;
    // The last Story level won: the ending page and the credits over a new menu.
    app.Switch(GameApp::SCREEN_STORY_LEVEL, GameApp::SCREEN_CREDITS_AFTER_STORY);
    ASSERT_TRUE(app.popups.empty()) << app.popups[0];
    Kite::Widget* credits = static_cast<Kite::Widget*>(app.mBoardTitres);
    Kite::Widget* creditsMenu = static_cast<Kite::Widget*>(app.mBoardMenu);
    ASSERT_NE(nullptr, credits);
    ASSERT_NE(nullptr, creditsMenu);
    EXPECT_EQ((std::list<Kite::Widget*>{creditsMenu, credits}), app.mWidgetManager->mWidgets);

    // The roll has ended: the credits board asks for the menu.
    app.Switch(GameApp::SCREEN_OPENING_PAGE, GameApp::SCREEN_MENU);
    ASSERT_TRUE(app.popups.empty()) << app.popups[0];
    Kite::Widget* menu = static_cast<Kite::Widget*>(app.mBoardMenu);
    ASSERT_NE(nullptr, menu);
    EXPECT_NE(creditsMenu, menu);
    EXPECT_EQ(nullptr, app.mBoardTitres);
    EXPECT_EQ(nullptr, app.mOldMenu);
    EXPECT_EQ(std::list<Kite::Widget*>{menu}, app.mWidgetManager->mWidgets);
    EXPECT_EQ(menu, app.mCurrentBoard);
    // Both are deleted, the credits board before the menu whose pictures it drew with.
    const auto credited = std::find(app.deleted.begin(), app.deleted.end(), credits);
    const auto menued = std::find(app.deleted.begin(), app.deleted.end(), creditsMenu);
    ASSERT_NE(app.deleted.end(), credited);
    ASSERT_NE(app.deleted.end(), menued);
    EXPECT_LT(credited, menued);
}
