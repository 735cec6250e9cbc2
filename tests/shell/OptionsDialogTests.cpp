// The options window over the menu on a fake application: where its parts
// stand, the live volumes, the 3D and full-screen refusals, and what closing
// applies.

#include "ShellTestSupport.h"

#include "game/shell/OptionsDialog.h"
#include "game/shell/OptionsHost.h"
#include "widgets/Checkbox.h"
#include "widgets/DialogButton.h"
#include "widgets/Slider.h"

#include <gtest/gtest.h>

using Garden::OptionsDialog;

namespace {

// Getters answer from public fields that a test sets beforehand. The volume setters store the
// value and count the call, while the screen, cursor and save requests only append text to one
// shared list, so a single comparison checks both their content and their order.
class FakeOptions : public Garden::OptionsHost
{
public:
    double GetMusicVolumeSetting() override { return mMusic; }
    double GetSoundVolumeSetting() override { return mSound; }
    void SetMusicVolumeSetting(double volume) override
    {
        mMusic = volume;
        // The count is kept apart from the value, so a test can tell a stream of live updates from
        // one update at the end.
        mMusicSets++;
    }
    void SetSoundVolumeSetting(double volume) override
    {
        mSound = volume;
        mSoundSets++;
    }
    bool Is3DOn() override { return m3D; }
    bool IsWindowedOn() override { return mWindowed; }
    bool IsWindowedModeUnavailable() override { return mNoWindow; }
    bool Is3DSupported() override { return mSupported; }
    bool Is3DRecommended() override { return mRecommended; }
    void SwitchScreen(bool windowed, bool is3D) override
    {
        // SwitchScreen(true, false) logs "switch windowed 2D". The fields m3D and mWindowed keep
        // their values, so the getters go on answering the starting state.
        mCalls.push_back(std::string("switch ") + (windowed ? "windowed" : "full") + (is3D ? " 3D" : " 2D"));
    }
    bool AreCustomCursorsOn() override { return mCursors; }
    void SetCustomCursors(bool on) override { mCalls.push_back(on ? "cursors on" : "cursors off"); }
    void SaveOptions() override { mCalls.push_back("save"); }

    double mMusic = 0.75, mSound = 0.5;
    int mMusicSets = 0, mSoundSets = 0;
    bool m3D = false, mWindowed = true, mNoWindow = false, mSupported = true, mRecommended = true, mCursors = true;
    std::vector<std::string> mCalls;
};

struct OptionsScreen
{
    // Member order matters: app is built first because the menu and the screen are constructed
    // from it. Destruction runs in reverse, so the dialog goes before the menu and the options it
    // was given by reference.
    ShellTest::FakeApp app;
    FakeOptions options;
    std::unique_ptr<Garden::BoardMenu> menu;
    ShellTest::GameScreen screen;
    std::unique_ptr<OptionsDialog> dialog;
    std::vector<int> killed;

    OptionsScreen() : menu(ShellTest::LoadedMenu(app)), screen(app)
    {
        app.mRecord.SetName("Tilda");
        screen.mManager.AddWidget(menu.get());
        // Killing only records the id and detaches the dialog; the unique_ptr still owns the
        // object, so it outlives the call that asked for the kill.
        screen.mHost.mOnKillDialog = [this](int id) {
            killed.push_back(id);
            screen.mManager.RemoveWidget(dialog.get());
            return true;
        };
    }
    ~OptionsScreen()
    {
        // A dialog that was already killed is no longer attached and must not be removed twice.
        // One still attached has to leave the manager here, before the members are destroyed.
        if (dialog && dialog->mWidgetManager != nullptr)
            screen.mManager.RemoveWidget(dialog.get());
    }
    void Open()
    {
        dialog.reset(new OptionsDialog(*menu, options, "", ""));
        // These numbers are not the final place: the dialog sets its own, which the first test
        // expects to be 145, 50, 364, 409.
        dialog->Resize(0, 0, 200, 100);
        screen.mManager.AddWidget(dialog.get());
        // Sounds made while opening are dropped, so a test sees only those its own actions cause.
        app.TakeSounds();
    }
    void Toggle(int id)
    {
        Kite::Widget* box = dialog->GetCheckbox(id);
        screen.Click(box->mX + box->mWidth / 2, box->mY + box->mHeight / 2);
    }
};

std::vector<int> Where(const Kite::Widget* w)
{
    return {w->mX, w->mY, w->mWidth, w->mHeight};
}

TEST(OptionsDialog, StandsAtItsPlaceShowingTheCurrentSettings)
{
    OptionsScreen s;
    s.options.m3D = true;
    s.options.mWindowed = true;
    s.options.mCursors = false;
    s.Open();
    EXPECT_EQ(Where(s.dialog.get()), (std::vector<int>{145, 50, 364, 409}));
    EXPECT_EQ(Where(s.dialog->GetYesButton()), (std::vector<int>{275, 390, 110, 33}));
    EXPECT_EQ(s.dialog->GetYesButton()->mLabel, "OK");
    EXPECT_EQ(Where(s.dialog->GetSlider(OptionsDialog::ID_MUSIC)), (std::vector<int>{175, 160, 304, 31}));
    EXPECT_EQ(Where(s.dialog->GetSlider(OptionsDialog::ID_SOUND)), (std::vector<int>{175, 231, 304, 31}));
    // Each box is one half of the check-box picture: W/2 wide, H high.
    const Kite::Image* light = s.menu->GetPicture(Garden::PIC_LIGHT);
    ASSERT_NE(light, nullptr);
    const int boxW = light->GetWidth() / 2, boxH = light->GetHeight();
    EXPECT_EQ(Where(s.dialog->GetCheckbox(OptionsDialog::ID_3D)), (std::vector<int>{175, 270, boxW, boxH}));
    EXPECT_EQ(Where(s.dialog->GetCheckbox(OptionsDialog::ID_FULL_SCREEN)), (std::vector<int>{325, 270, boxW, boxH}));
    EXPECT_EQ(Where(s.dialog->GetCheckbox(OptionsDialog::ID_CUSTOM_CURSOR)), (std::vector<int>{245, 330, boxW, boxH}));
    EXPECT_TRUE(s.dialog->GetCheckbox(OptionsDialog::ID_3D)->mChecked);
    // This box shows the opposite of the windowed setting: mWindowed is true, so it starts
    // unchecked.
    EXPECT_FALSE(s.dialog->GetCheckbox(OptionsDialog::ID_FULL_SCREEN)->mChecked);
    EXPECT_FALSE(s.dialog->GetCheckbox(OptionsDialog::ID_CUSTOM_CURSOR)->mChecked);
    EXPECT_DOUBLE_EQ(s.dialog->GetSlider(OptionsDialog::ID_MUSIC)->mVal, 0.75);
    EXPECT_DOUBLE_EQ(s.dialog->GetSlider(OptionsDialog::ID_SOUND)->mVal, 0.5);
    s.screen.DrawAll();
    EXPECT_EQ(ShellTest::CompareWithReference(s.screen, "options"), "");
}

TEST(OptionsDialog, DraggingTheSoundSliderChangesTheVolumeLiveAndClicksOnceAtTheEnd)
{
    // Both sliders run the same drag because they differ at the release: the sound slider plays
    // sound 2, the music slider nothing.
    for (int id : {OptionsDialog::ID_SOUND, OptionsDialog::ID_MUSIC}) {
        OptionsScreen s;
        s.Open();
        Kite::Slider* slider = s.dialog->GetSlider(id);
        const int y = slider->mY + slider->mHeight / 2;
        // GetThumbX counts from the slider's left edge, so mX is added; the extra 5 moves the
        // pointer in from the thumb's own left edge.
        const int thumbX = slider->mX + slider->GetThumbX() + 5;
        s.screen.Move(thumbX, y);
        s.screen.Down(thumbX, y);
        for (int dx = 10; dx <= 60; dx += 10)
            s.screen.Drag(thumbX - dx, y);
        // Read while the button is still down, so a value below the starting 0.5 or 0.75 proves
        // the host is told during the drag.
        const double during = id == OptionsDialog::ID_SOUND ? s.options.mSound : s.options.mMusic;
        EXPECT_LT(during, id == OptionsDialog::ID_SOUND ? 0.5 : 0.75) << id;
        EXPECT_TRUE(s.app.TakeSounds().empty()) << id;
        s.screen.Up(thumbX - 60, y);
        EXPECT_EQ(s.app.TakeSounds(), id == OptionsDialog::ID_SOUND ? std::vector<int>{2} : std::vector<int>{}) << id;
        // The loop drags in six steps, 10 to 60 pixels left, and each must reach the host. "At
        // least" leaves room for a further set at the press or release.
        EXPECT_GE(id == OptionsDialog::ID_SOUND ? s.options.mSoundSets : s.options.mMusicSets, 6) << id;
    }
}

TEST(OptionsDialog, ThreeDAndWindowedRefusalsAreAnsweredWithAMessage)
{
    // With 3D off and full screen on at the start, a toggle checks the 3D box or unchecks the
    // full-screen box. Only unsupported 3D puts its box back, with a second sound 3; the "Warning"
    // and "No Windowed Mode" rows leave the box as toggled.
    const struct
    {
        bool supported, recommended, noWindow;
        int box;
        bool checkedAfter;
        std::vector<int> sounds;
        const char* header;
        // Zero, with an empty header, marks a row where no message may open; LastOpened must then
        // report the same blanks.
        int height;
    } cases[] = {
        {false, false, false, OptionsDialog::ID_3D, false, {3, 3, 1}, "Not Supported", 300},
        {true, false, false, OptionsDialog::ID_3D, true, {3, 1}, "Warning", 300},
        {true, true, false, OptionsDialog::ID_3D, true, {3}, "", 0},
        {true, true, true, OptionsDialog::ID_FULL_SCREEN, false, {3, 1}, "No Windowed Mode", 270},
        {true, true, false, OptionsDialog::ID_FULL_SCREEN, false, {3}, "", 0},
    };
    for (const auto& c : cases) {
        OptionsScreen s;
        s.options.mSupported = c.supported;
        s.options.mRecommended = c.recommended;
        s.options.mNoWindow = c.noWindow;
        s.options.mWindowed = false;  // full screen: the box starts checked
        s.Open();
        s.Toggle(c.box);
        EXPECT_EQ(s.dialog->GetCheckbox(c.box)->mChecked, c.checkedAfter) << c.header;
        EXPECT_EQ(s.app.TakeSounds(), c.sounds) << c.header;
        EXPECT_EQ(s.app.LastOpened().header, c.header);
        EXPECT_EQ(s.app.LastOpened().height, c.height) << c.header;
        if (c.height != 0) {
            EXPECT_EQ(s.app.LastOpened().kind, "message");
        }
    }
}

TEST(OptionsDialog, ClosingAppliesTheBoxesSavesAndTellsTheMenu)
{
    // The fake starts windowed, in 2D, with custom cursors on. The first row shows that closing
    // sends all three requests even when nothing was toggled; the second flips each box and so
    // each request.
    const struct
    {
        bool toggle3D, toggleFull, toggleCursor;
        std::vector<std::string> calls;
    } cases[] = {
        {false, false, false, {"switch windowed 2D", "cursors on", "save"}},
        {true, true, true, {"switch full 3D", "cursors off", "save"}},
    };
    for (const auto& c : cases) {
        OptionsScreen s;
        s.Open();
        if (c.toggle3D)
            s.Toggle(OptionsDialog::ID_3D);
        if (c.toggleFull)
            s.Toggle(OptionsDialog::ID_FULL_SCREEN);
        if (c.toggleCursor)
            s.Toggle(OptionsDialog::ID_CUSTOM_CURSOR);
        // The toggles make sounds of their own; clearing them leaves only the closing click for
        // the check below.
        s.app.TakeSounds();
        // Unlike the volumes, the boxes send nothing to the host until the window closes.
        EXPECT_TRUE(s.options.mCalls.empty());
        Kite::Widget* close = s.dialog->GetYesButton();
        s.screen.Click(close->mX + 50, close->mY + 15);
        EXPECT_EQ(s.options.mCalls, c.calls);
        EXPECT_EQ(s.killed, std::vector<int>{6});
        EXPECT_EQ(s.app.TakeSounds(), std::vector<int>{2});
        // The menu hears of the closing through this target, which must not be null here because
        // it is dereferenced.
        EXPECT_EQ(*s.menu->GetPendingActionTarget(), 777);
    }
}

}  // namespace
