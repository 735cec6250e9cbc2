// A fake game shell for the play boards: it serves the game's own pictures,
// fonts and level files from assets/ (the tests run in that folder), keeps a
// player record, and writes down every sound, music call, cursor, screen
// switch and popup the board asks for.
#pragma once

#include "core/MTRand.h"
#include "game/boards/BoardHost.h"
#include "game/boards/PlayBoard.h"
#include "game/play/ProfileRecord.h"
#include "graphics/FontData.h"
#include "graphics/Graphics.h"
#include "graphics/ImageLib.h"
#include "graphics/MemoryImage.h"
#include "widgets/Dialog.h"
#include "tests/widgets/WidgetTestSupport.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace BoardTest {

// The folder the test program started in: pictures made by the tests go there.
const std::string& OutputFolder();

// Pictures the fake shell hands out count themselves, so tests see leaks.
class CountedImage : public Kite::MemoryImage
{
public:
    explicit CountedImage(int* live) : mLive(live) { ++*mLive; }
    ~CountedImage() override { --*mLive; }
    int* mLive;
};

// A help popup stand-in: remembers its help id and the phase it answers into.
class FakePopup : public Kite::Widget
{
public:
    FakePopup(int helpId, int* phase, int* liveCount) : mHelpId(helpId), mPhase(phase), mLiveCount(liveCount)
    {
        ++*mLiveCount;
    }
    ~FakePopup() override { --*mLiveCount; }
    // The close button: out of the manager, then resume.
    void Close()
    {
        if (mWidgetManager)
            mWidgetManager->RemoveWidget(this);
        *mPhase = Garden::PHASE_RESUME;
    }
    int mHelpId;
    int* mPhase;
    int* mLiveCount;
};

class FakeShell : public Garden::BoardHost, public Kite::FontHost
{
public:
    ~FakeShell() override
    {
        if (dialog && dialog->mWidgetManager)
            mManager.RemoveWidget(dialog.get());
    }

    FakeShell() : mManager(&mWidgetHost)
    {
        mMenuCursor.reset(new Kite::MemoryImage());
        uint32_t white[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
        mMenuCursor->SetBits(white, 2, 2);
        mManager.SetScreenSize(640, 480);
    }

    // ---- FieldHost ----
    void PlaySample(int id) override { samples.push_back(id); }
    void PlayMusic(int track, int offset, bool loop) override
    {
        (void)offset;
        playing.insert(track);
        music.push_back("play " + std::to_string(track) + (loop ? " loop" : " once"));
    }
    void StopMusic(int track) override
    {
        playing.erase(track);
        music.push_back("stop " + std::to_string(track));
    }
    bool IsMusicPlaying(int track) override { return playing.count(track) != 0; }
    void SetCursor(int cursor) override { cursors.push_back(cursor); }
    bool IsEasyPlayer() override { return record.easyMode != 0; }
    void Popup(const std::string& text) override { popups.push_back(text); }

    // ---- BoardHost ----
    void GetRecord(Garden::ProfileRecord& out) override { out = record; }
    void SetRecord(const Garden::ProfileRecord& r) override { record = r; }
    bool SaveCurrentRecord() override
    {
        ++saves;
        return true;
    }
    void BeginScreenTransition(int previousScreen, int nextScreen) override
    {
        transitions.push_back({previousScreen, nextScreen});
    }
    int GetGameCompleted() override { return gameCompleted; }
    void SetGameCompleted(int marker) override { gameCompleted = marker; }
    void SetMapMessage(int code) override { mapMessage = code; }
    bool IsCustomCursorOn() override { return customCursors; }
    Kite::Image* GetMenuCursorImage() override { return mMenuCursor.get(); }
    void SetCursorImage(int cursorNum, Kite::Image* image) override
    {
        if (onCursorImage)
            onCursorImage();
        cursorImages[cursorNum] = image;
        cursorLog.push_back("image " + std::to_string(cursorNum) + (image ? "" : " none"));
    }
    Kite::Image* GetImage(const std::string& path) override
    {
        loads.push_back(path);
        if (missing.count(path))
            return nullptr;
        CountedImage* image = new CountedImage(&liveImages);
        auto it = served.find(path);
        if (it != served.end()) {
            image->SetBits(it->second.data(), 640, 480);
            return image;
        }
        std::unique_ptr<Kite::ImageLib::Image> loaded(Kite::ImageLib::LoadImageFile(imageRoot + path));
        if (!loaded) {
            delete image;
            return nullptr;
        }
        image->SetBits(loaded->mBits, loaded->mWidth, loaded->mHeight);
        return image;
    }
    Kite::FontHost* GetFontHost() override { return this; }
    void AddLoadingStep() override { ++loadingSteps; }
    void ShowErrorAndExit(const std::string& text, bool exitAfter) override
    {
        errors.push_back(text + (exitAfter ? " (exit)" : ""));
    }
    void StopAllMusic() override
    {
        playing.clear();
        music.push_back("stop all");
    }
    bool HasFocus() override { return hasFocus; }
    void PauseAllMusic() override { music.push_back("pause all"); }
    void ResumeAllMusic() override { music.push_back("resume all"); }
    Kite::WidgetManager* GetWidgetManager() override { return &mManager; }
    Kite::Widget* CreateHelpPopup(Garden::PlayBoard& board, int* phase, int helpId) override
    {
        (void)board;
        helpIds.push_back(helpId);
        return new FakePopup(helpId, phase, &livePopups);
    }
    void OpenStatistics(Garden::PlayBoard& board, int* phase) override
    {
        (void)board;
        statisticsPhase = phase;
        ++statisticsOpened;
    }
    void OpenExitDialog(const std::string& header, const std::string& text, int* phase, Kite::Image* dialogImage,
                        Kite::Image* buttonImage, Kite::Font* font) override
    {
        exitDialog = header + " / " + text;
        exitDialogPhase = phase;
        exitDialogArt = dialogImage && buttonImage && font;
        // A plain toolkit dialog in the board's pictures stands in for the game's own.
        if (dialog && dialog->mWidgetManager)
            mManager.RemoveWidget(dialog.get());
        dialog.reset(new Kite::Dialog(dialogImage, buttonImage, 0, true, header, text, "", Kite::BUTTONS_OK_CANCEL));
        if (font) {
            dialog->SetHeaderFont(font);
            dialog->SetLinesFont(font);
            dialog->SetButtonFont(font);
        }
        dialog->Resize(120, 150, 400, 160);
        mManager.AddWidget(dialog.get());
    }

    Garden::ProfileRecord record;
    bool customCursors = true;
    bool hasFocus = true;
    int gameCompleted = 0;
    int mapMessage = -1;
    int saves = 0;
    int loadingSteps = 0;
    int livePopups = 0;
    int statisticsOpened = 0;
    int* statisticsPhase = nullptr;
    int* exitDialogPhase = nullptr;
    bool exitDialogArt = false;
    std::string exitDialog;
    std::vector<int> samples;
    std::set<int> playing;
    std::vector<std::string> music;
    std::vector<int> cursors;
    std::vector<std::string> popups;
    std::vector<std::string> errors;
    std::vector<std::string> loads;
    std::set<std::string> missing;  // paths GetImage refuses
    // 640 x 480 pictures served instead of files, by path.
    std::map<std::string, std::vector<uint32_t>> served;
    // Put before every path GetImage reads from disk (empty: the working folder).
    std::string imageRoot;
    int liveImages = 0;
    std::function<void()> onCursorImage;
    std::map<int, Kite::Image*> cursorImages;
    std::vector<std::string> cursorLog;
    std::vector<std::pair<int, int>> transitions;
    std::vector<int> helpIds;

    KiteTest::FakeHost mWidgetHost;
    Kite::WidgetManager mManager;
    std::unique_ptr<Kite::Dialog> dialog;  // the last exit question, in mManager
    std::unique_ptr<Kite::MemoryImage> mMenuCursor;
};

// A 640 x 480 picture to draw a board into.
inline std::unique_ptr<Kite::MemoryImage> MakeScreen()
{
    std::unique_ptr<Kite::MemoryImage> screen(new Kite::MemoryImage());
    std::vector<uint32_t> bits(640 * 480, 0xFF000000);
    screen->SetBits(bits.data(), 640, 480);
    return screen;
}

inline uint32_t PixelAt(Kite::MemoryImage* image, int x, int y)
{
    return image->GetBits()[y * image->GetWidth() + x];
}

// Every channel (alpha too) of a within tolerance of b's.
inline bool Near(uint32_t a, uint32_t b, int tolerance = 2)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance)
            return false;
    }
    return true;
}

// Draws the board into a fresh screen picture.
inline std::unique_ptr<Kite::MemoryImage> DrawBoard(Garden::PlayBoard& board)
{
    std::unique_ptr<Kite::MemoryImage> screen = MakeScreen();
    Kite::Graphics g(screen.get());
    board.Draw(&g);
    return screen;
}

// Saves the picture as <name>.png in the output folder and compares it with
// tests/boards/reference/<name>.png: every channel within tolerance, at most
// badLimit pixels off. Writes the reference instead when the environment
// variable VELLAMOR_UPDATE_REFERENCES is set. Returns a description of the
// difference, empty when it matches.
std::string CompareWithReference(Kite::MemoryImage* image, const std::string& name, int tolerance = 8,
                                 int badLimit = 0);

}  // namespace BoardTest
