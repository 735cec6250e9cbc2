#pragma once
// Shared by the menu and map tests: a fake game application that serves the
// game's own pictures from assets/ and writes down what the screens ask of it,
// a screen to drive the boards through the widget manager with real event
// sequences, and picture comparison against the reference pictures kept beside
// the tests.
//
// The menu's pictures load from assets/ (the game's working folder); pictures
// the tests save go to the test's working folder.

#include "game/play/ProfileRecord.h"
#include "game/shell/BoardMenu.h"
#include "game/shell/players/ProfileManager.h"
#include "game/shell/ScreenHost.h"
#include "graphics/FontData.h"
#include "graphics/ImageLib.h"
#include "graphics/MemoryImage.h"
#include "tests/widgets/ControlTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ShellTest {

// The test's working folder (its pictures go there).
std::string OutputDir();

// Runs the menu's loader in the game's working folder, then goes back.
bool LoadMenuImages(Garden::BoardMenu& menu);

// A question or message a screen opened.
struct OpenedPopup
{
    std::string kind;  // "message", "question", "entry", "user manager", "options", "scores"
    std::string header;
    std::string text;
    int height = 0;
    int* answer = nullptr;
    std::string* textTarget = nullptr;  // name entries and questions: the text
    int mode = -1;                      // name entries and questions: the mode
    // The forced name entry: why no player could be added, as the opener
    // keeps it (it may change while the entry is open); null for none.
    const std::string* note = nullptr;
    // The note as it reads now ("" for none).
    std::string Note() const { return note != nullptr ? *note : std::string(); }
};

class FakeApp : public Garden::ScreenHost, public Kite::FontHost
{
public:
    // ---- ScreenHost ----
    void GetRecord(Garden::ProfileRecord& out) override { out = mRecord; }
    void SetRecord(const Garden::ProfileRecord& record) override
    {
        mRecord = record;
        mCalls.push_back("SetRecord");
    }
    // With a profile manager given (mProfiles), the saves go to it, as the
    // game's go to its own; otherwise they are only written down.
    bool SaveCurrentRecord() override
    {
        mSaved.push_back(mRecord);
        mCalls.push_back("SaveCurrentRecord");
        return mProfiles == nullptr || mProfiles->SaveCurrent();
    }
    bool LoadPlayerList() override
    {
        mCalls.push_back("LoadPlayerList");
        return mHasPlayers;
    }
    // With a profile manager given, as the game does (Retry through
    // WithReadRetry, the new player chosen, a file that could not be written
    // down in mToldNotAdded); otherwise only written down.
    Garden::ProfileManager::AddResult AddPlayer(const std::string& name) override
    {
        using AddResult = Garden::ProfileManager::AddResult;
        mCalls.push_back("AddPlayer " + name);
        if (mProfiles == nullptr) {
            mRecord = Garden::ProfileRecord();
            mRecord.SetName(name);
            mHasPlayers = true;
            return AddResult::Added;
        }
        AddResult added = AddResult::NotRead;
        WithReadRetry([&] {
            added = mProfiles->AddUser(name);
            return added != AddResult::NotRead;
        });
        if (added == AddResult::Added)
            mProfiles->SelectUser(name);
        else if (added == AddResult::NotWritten)
            mToldNotAdded.push_back(mProfiles->SaveProblem());
        return added;
    }
    // As the game does: Retry through WithReadRetry.
    bool DeletePlayer(const std::string& name) override
    {
        mCalls.push_back("DeletePlayer " + name);
        return WithReadRetry([&] { return mProfiles->DeleteUser(name); });
    }
    bool SavePlayerList() override
    {
        mCalls.push_back("SavePlayerList");
        return mProfiles == nullptr || mProfiles->SaveList();
    }
    // As the game does with mProfiles' read problems: writes the files down
    // and answers with mOnAskToReadAgain (Cancel when none).
    bool WithReadRetry(const std::function<bool()>& op) override
    {
        for (;;) {
            const bool done = op();
            if (done || mProfiles == nullptr || mProfiles->ReadProblems().empty())
                return done;
            mAskedToReadAgain.push_back(mProfiles->ReadProblems());
            if (!mOnAskToReadAgain || !mOnAskToReadAgain(mProfiles->ReadProblems()))
                return done;
        }
    }
    void BeginScreenTransition(int previousScreen, int nextScreen) override
    {
        mTransitions.push_back({previousScreen, nextScreen});
    }
    void SetMapMode(int mode) override { mMapMode = mode; }
    int GetMapMessage() override { return mMapMessage; }
    void SetMapMessage(int code) override { mMapMessage = code; }
    bool HasFocus() override { return mHasFocus; }
    int GetUpdateCount() override { return mUpdateCount; }
    void PlaySample(int soundId) override { mSounds.push_back(soundId); }
    void PlayMusic(int track, int offset, bool loop) override
    {
        mCalls.push_back("PlayMusic " + std::to_string(track) + " " + std::to_string(offset) +
                         (loop ? " loop" : " once"));
    }
    void Shutdown() override { mShutdowns++; }
    Kite::Image* GetImage(const std::string& path) override;
    Kite::FontHost* GetFontHost() override { return this; }
    void AddLoadingStep() override { mLoadingSteps++; }
    void Popup(const std::string& text) override { mPopups.push_back(text); }
    void LoadSounds() override
    {
        mSoundLoads++;
        mCalls.push_back("LoadSounds at step " + std::to_string(mLoadingSteps));
    }
    int GetLoadingStepsTotal() override { return mLoadingTotal; }
    int GetLoadingStepsDone() override { return mLoadingSteps; }
    bool IsLoadingCompletionHandled() override { return mLoadingCompletionHandled; }
    void EnterMenu() override { mCalls.push_back("EnterMenu"); }
    void ShowMessage(Garden::BoardMenu& owner, const std::string& header, const std::string& text, int height,
                     int* answer) override
    {
        (void)owner;
        mOpened.push_back({"message", header, text, height, answer});
    }
    void AskQuestion(Garden::BoardMenu& owner, const std::string& header, const std::string& text, int* answer) override
    {
        (void)owner;
        mOpened.push_back({"question", header, text, 0, answer});
        // A stand-in that asks in a system box answers before returning.
        if (mAnswerAtOnce == 1)
            *answer = *answer == 333 ? 330 : 100;
        else if (mAnswerAtOnce == 0)
            *answer = *answer == 333 ? 0 : 777;
    }
    void OpenEntryDialog(Garden::BoardMenu& owner, const std::string& header, std::string* text, int mode, int* answer,
                         const std::string* note) override
    {
        (void)owner;
        mOpened.push_back({"entry", header, text != nullptr ? *text : "", 0, answer, text, mode, note});
    }
    void OpenUserManager(Garden::BoardMenu& owner) override
    {
        (void)owner;
        mOpened.push_back({"user manager", "", "", 0, nullptr});
    }
    void OpenOptions(Garden::BoardMenu& owner) override
    {
        (void)owner;
        mOpened.push_back({"options", "", "", 0, nullptr});
    }
    Kite::Widget* CreateScoreTable(Garden::BoardMenu& owner, int* answer) override
    {
        (void)owner;
        mOpened.push_back({"scores", "", "", 0, answer});
        if (!mMakeScoreTable)
            return nullptr;
        auto* table = new KiteTest::RecWidget(nullptr, "scores");
        mScoreTables.push_back(table);
        return table;
    }

    // The last popup opened (a blank one when none was).
    OpenedPopup LastOpened() const { return mOpened.empty() ? OpenedPopup() : mOpened.back(); }
    // Sounds played since the last call.
    std::vector<int> TakeSounds()
    {
        std::vector<int> out;
        out.swap(mSounds);
        return out;
    }

    Garden::ProfileRecord mRecord;
    std::vector<Garden::ProfileRecord> mSaved;
    Garden::ProfileManager* mProfiles = nullptr;
    std::function<bool(const std::vector<Garden::FileProblem>&)> mOnAskToReadAgain;
    std::vector<std::vector<Garden::FileProblem>> mAskedToReadAgain;
    std::vector<Garden::FileProblem> mToldNotAdded;  // a player not added: a file could not be written
    bool mHasPlayers = true;
    int mMapMode = 1;
    int mMapMessage = 0;
    bool mHasFocus = true;
    int mUpdateCount = 0;
    int mShutdowns = 0;
    int mLoadingSteps = 0;  // the loading run's steps done
    int mLoadingTotal = 0;  // and those it counts
    bool mLoadingCompletionHandled = false;
    int mSoundLoads = 0;
    bool mMakeScoreTable = true;
    int mAnswerAtOnce = -1;          // questions: 1 OK at once, 0 CANCEL at once, -1 later
    std::set<std::string> mMissing;  // pictures that fail to load
    std::vector<std::string> mLoads;
    std::vector<std::string> mPopups;
    std::vector<std::string> mCalls;
    std::vector<int> mSounds;
    std::vector<std::pair<int, int>> mTransitions;
    std::vector<OpenedPopup> mOpened;
    std::vector<KiteTest::RecWidget*> mScoreTables;  // made; owned by the menu
};

// A 640 x 480 screen with the application's update step: the update count
// rises before the widgets update, as in the game's loop.
class GameScreen : public KiteTest::Screen
{
public:
    explicit GameScreen(FakeApp& app) : Screen(640, 480), mApp(app) {}

    void Tick(int count = 1)
    {
        for (int i = 0; i < count; i++) {
            mApp.mUpdateCount++;
            mManager.UpdateFrame();
        }
    }

    // Draws every top-level widget over black.
    void DrawAll() { Draw(0xFF000000u); }

    FakeApp& mApp;
};

// A menu board with the whole shared picture set loaded.
std::unique_ptr<Garden::BoardMenu> LoadedMenu(FakeApp& app);

// Compares the screen with tests/shell/reference/<name>.png, allowing each
// channel of each pixel to differ by tolerance; saves the picture as <name>.png
// in the output folder either way. With VELLAMOR_UPDATE_REFERENCES set, the
// reference is (re)written instead. Returns an empty text when the pictures
// agree, else what differs.
std::string CompareWithReference(KiteTest::Screen& screen, const std::string& name, int tolerance = 2);

// ARGB of a picture of the set at (x, y) of the picture.
uint32_t PicturePixel(Kite::Image* image, int x, int y);

}  // namespace ShellTest
