// The options window over the main menu: music and sound volume sliders that
// act at once, and "3D Mode", "Full Screen" and "Custom Cursor" check boxes
// applied when the window is closed with its button. Turning 3D on where it is
// not supported or not recommended, or full screen off where windowed mode is
// unavailable, is answered at once with a message.
#pragma once

#include "widgets/CheckboxListener.h"
#include "widgets/Dialog.h"
#include "widgets/SliderListener.h"

#include <memory>
#include <string>

namespace Kite {
class Checkbox;
class Slider;
}  // namespace Kite

namespace Garden {

class BoardMenu;
class OptionsHost;

class OptionsDialog : public Kite::Dialog, public Kite::SliderListener, public Kite::CheckboxListener
{
public:
    static const int kDialogId = 6;
    enum {
        ID_MUSIC = 0,
        ID_SOUND = 1,
        ID_FULL_SCREEN = 2,
        ID_3D = 3,
        ID_CUSTOM_CURSOR = 5
    };
    // What closing writes into the menu's pending action.
    static const int kAnswerClosed = 777;

    // owner lends pictures, font, sounds, the messages and its pending
    // action; options is the application; both outlive the dialog.
    OptionsDialog(BoardMenu& owner, OptionsHost& options, const std::string& header, const std::string& text);
    ~OptionsDialog() override;

    // Always 145, 50, 364 x 409: the close button at (275, 390), the sliders
    // at (175, 160) and (175, 231), 304 x 31, the boxes at (175, 270),
    // (325, 270) and (245, 330).
    void Resize(int x, int y, int width, int height) override;
    // Adds the sliders and the boxes, the boxes showing the current settings.
    void AddedToManager(Kite::WidgetManager* manager) override;
    void RemovedFromManager(Kite::WidgetManager* manager) override;
    void Draw(Kite::Graphics* g) override;
    // The close button applies the boxes, saves the settings and closes.
    void ButtonClicked(int id) override;
    void SliderVal(int id, double value) override;
    void CheckboxChecked(int id, bool checked) override;

    Kite::Slider* GetSlider(int id) const;
    Kite::Checkbox* GetCheckbox(int id) const;

private:
    void ShowMessage(const std::string& header, const std::string& text, int height);

    BoardMenu& mOwner;
    OptionsHost& mOptions;
    int mMessageAnswer = 0;  // the messages' answers; nothing reads them
    std::unique_ptr<Kite::Checkbox> m3DBox;
    std::unique_ptr<Kite::Checkbox> mFullScreenBox;
    std::unique_ptr<Kite::Checkbox> mCustomCursorBox;
    std::unique_ptr<Kite::Slider> mMusicSlider;
    std::unique_ptr<Kite::Slider> mSoundSlider;
};

}  // namespace Garden
