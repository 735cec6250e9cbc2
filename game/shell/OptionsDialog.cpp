// The options window over the main menu: its box, sliders, check boxes and labels,
// and how each change is applied or answered.
#include "game/shell/OptionsDialog.h"

#include "core/Color.h"
#include "game/play/SoundIds.h"
#include "game/shell/BoardMenu.h"
#include "game/shell/DialogLook.h"
#include "game/shell/OptionsHost.h"
#include "game/shell/ScreenHost.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ImageFont.h"
#include "widgets/Checkbox.h"
#include "widgets/DialogButton.h"
#include "widgets/HostAccess.h"
#include "widgets/Slider.h"

namespace Garden {

// The box and the places of its parts, in screen pixels.
namespace OptionsBox {
// All places are screen positions, since the sliders and check boxes join the widget manager
// themselves and are not children of the dialog. Moving the box means moving the button and check
// box places as well; only the sliders take their x from kX.
const int kX = 145, kY = 50, kWidth = 364, kHeight = 409;
const int kCloseX = 275, kCloseY = 390;
const int kSliderY = 160, kSliderHeight = 31, kSliderGap = 40;
const int k3DX = 175, k3DY = 270, kFullScreenX = 325, kFullScreenY = 270, kCursorX = 245, kCursorY = 330;
}  // namespace OptionsBox

namespace {

const Kite::Color kLabelColor(248, 255, 68);

}  // namespace

// BUTTONS_FOOTER makes the base class create mYesButton, which is then relabelled and restyled, so
// "CLOSE" never stays on it. The sliders get their values here, while the check boxes get theirs
// in AddedToManager.
OptionsDialog::OptionsDialog(BoardMenu& owner, OptionsHost& options, const std::string& header, const std::string& text)
    : Dialog(owner.GetPicture(PIC_DIALOG), owner.GetPicture(PIC_DIALOG_BUTTON), kDialogId, true, header, text, "CLOSE",
             Kite::BUTTONS_FOOTER),
      mOwner(owner), mOptions(options)
{
    Kite::Image* strip = owner.GetPicture(PIC_DIALOG_BUTTON);
    Kite::DialogButton& close = *mYesButton;
    close.mLabel = "OK";
    if (strip != nullptr) {
        // The strip holds three equal cells side by side: normal, over and down. A strip 300 wide
        // gives cells starting at 0, 100 and 200.
        const int cell = strip->GetWidth() / 3;
        close.mButtonImage = strip;
        close.mOverImage = strip;
        close.mDownImage = strip;
        close.mNormalRect = Kite::Rect(0, 0, cell, strip->GetHeight());
        close.mOverRect = Kite::Rect(cell, 0, cell, strip->GetHeight());
        close.mDownRect = Kite::Rect(2 * cell, 0, cell, strip->GetHeight());
    }
    close.SetColor(0, kLabelColor);
    close.SetColor(1, kLabelColor);
    ApplyDialogLook(*this, owner.GetMenuFont(), 30);
    // Resize works out the sliders' x and width from these insets, so changing them moves the
    // sliders too.
    mContentInsets = Kite::Insets(30, 20, 30, 20);

    Kite::Image* track = owner.GetPicture(PIC_SLIDER);
    Kite::Image* thumb = owner.GetPicture(PIC_SLIDER_THUMB);
    mMusicSlider.reset(new Kite::Slider(track, thumb, ID_MUSIC, this));
    mMusicSlider->SetValue(options.GetMusicVolumeSetting());
    mSoundSlider.reset(new Kite::Slider(track, thumb, ID_SOUND, this));
    mSoundSlider->SetValue(options.GetSoundVolumeSetting());

    Kite::Image* light = owner.GetPicture(PIC_LIGHT);
    m3DBox.reset(new Kite::Checkbox(light, light, ID_3D, this));
    mFullScreenBox.reset(new Kite::Checkbox(light, light, ID_FULL_SCREEN, this));
    mCustomCursorBox.reset(new Kite::Checkbox(light, light, ID_CUSTOM_CURSOR, this));
}

OptionsDialog::~OptionsDialog()
{
    // The controls are freed after this body, so any that still has a parent is removed first. The
    // casts give the list one common pointer type.
    for (Kite::Widget* widget :
         {static_cast<Kite::Widget*>(mMusicSlider.get()), static_cast<Kite::Widget*>(mSoundSlider.get()),
          static_cast<Kite::Widget*>(m3DBox.get()), static_cast<Kite::Widget*>(mFullScreenBox.get()),
          static_cast<Kite::Widget*>(mCustomCursorBox.get())})
        if (widget != nullptr && widget->mParent != nullptr)
            widget->mParent->RemoveWidget(widget);
}

// Any id other than the two sliders' gives null, as GetCheckbox does for ids that are not its own.
Kite::Slider* OptionsDialog::GetSlider(int id) const
{
    return id == ID_MUSIC ? mMusicSlider.get() : id == ID_SOUND ? mSoundSlider.get() : nullptr;
}

Kite::Checkbox* OptionsDialog::GetCheckbox(int id) const
{
    switch (id) {
    case ID_3D:
        return m3DBox.get();
    case ID_FULL_SCREEN:
        return mFullScreenBox.get();
    case ID_CUSTOM_CURSOR:
        return mCustomCursorBox.get();
    default:
        return nullptr;
    }
}

// Ignores its arguments, so the window keeps one place and size whatever the caller asks for.
void OptionsDialog::Resize(int, int, int, int)
{
    Dialog::Resize(OptionsBox::kX, OptionsBox::kY, OptionsBox::kWidth, OptionsBox::kHeight);
    Kite::Image* button = mOwner.GetPicture(PIC_OPTIONS_BUTTON);
    // Placed after the base class has resized, so that this position is the one that stands. The
    // size comes from the options button picture, not from the strip drawn on it.
    mYesButton->Resize(OptionsBox::kCloseX, OptionsBox::kCloseY,
                       button != nullptr ? button->GetWidth() : kDialogButtonWidth,
                       button != nullptr ? button->GetHeight() : mButtonHeight);
    const int sliderX = OptionsBox::kX + mContentInsets.mLeft;
    const int sliderWidth = OptionsBox::kWidth - mContentInsets.mLeft - mContentInsets.mRight;
    mMusicSlider->Resize(sliderX, OptionsBox::kSliderY, sliderWidth, OptionsBox::kSliderHeight);
    // Measured from the music slider, which must therefore be resized first: 160 + 31 + 40 puts
    // this one at y 231.
    mSoundSlider->Resize(sliderX, mMusicSlider->mY + mMusicSlider->mHeight + OptionsBox::kSliderGap, sliderWidth,
                         OptionsBox::kSliderHeight);
    Kite::Image* light = mOwner.GetPicture(PIC_LIGHT);
    // The light picture holds two states side by side, so a box is half its width. Without the
    // picture a box is still 20 x 20.
    const int boxWidth = light != nullptr ? light->GetWidth() / 2 : 20;
    const int boxHeight = light != nullptr ? light->GetHeight() : 20;
    m3DBox->Resize(OptionsBox::k3DX, OptionsBox::k3DY, boxWidth, boxHeight);
    mFullScreenBox->Resize(OptionsBox::kFullScreenX, OptionsBox::kFullScreenY, boxWidth, boxHeight);
    mCustomCursorBox->Resize(OptionsBox::kCursorX, OptionsBox::kCursorY, boxWidth, boxHeight);
}

// The check boxes read the current settings each time the dialog is added, not when it is built.
// The dialog itself goes to the manager first and its controls follow.
void OptionsDialog::AddedToManager(Kite::WidgetManager* manager)
{
    Dialog::AddedToManager(manager);
    manager->AddWidget(mMusicSlider.get());
    manager->AddWidget(mSoundSlider.get());
    Kite::Image* light = mOwner.GetPicture(PIC_LIGHT);
    const int half = light != nullptr ? light->GetWidth() / 2 : 0;
    const int height = light != nullptr ? light->GetHeight() : 0;
    for (Kite::Checkbox* box : {m3DBox.get(), mFullScreenBox.get(), mCustomCursorBox.get()}) {
        // The right half of the picture shows a ticked box and the left half an empty one. Without
        // the picture both rectangles are empty.
        box->mCheckedRect = Kite::Rect(half, 0, half, height);
        box->mUncheckedRect = Kite::Rect(0, 0, half, height);
    }
    m3DBox->SetChecked(mOptions.Is3DOn(), false);
    // The setting is stored as windowed but the box says full screen, so it is inverted here and
    // again in ButtonClicked.
    mFullScreenBox->SetChecked(!mOptions.IsWindowedOn(), false);
    mCustomCursorBox->SetChecked(mOptions.AreCustomCursorsOn(), false);
    manager->AddWidget(m3DBox.get());
    manager->AddWidget(mFullScreenBox.get());
    manager->AddWidget(mCustomCursorBox.get());
}

void OptionsDialog::RemovedFromManager(Kite::WidgetManager* manager)
{
    Dialog::RemovedFromManager(manager);
    manager->RemoveWidget(mMusicSlider.get());
    manager->RemoveWidget(mSoundSlider.get());
    manager->RemoveWidget(m3DBox.get());
    manager->RemoveWidget(mFullScreenBox.get());
    manager->RemoveWidget(mCustomCursorBox.get());
}

void OptionsDialog::Draw(Kite::Graphics* g)
{
    Dialog::Draw(g);
    Kite::Font* font = mOwner.GetMenuFont();
    // Without the font only the labels are left out; the box has already been drawn.
    if (font == nullptr)
        return;
    // The graphics are translated to the dialog's corner.
    g->SetFont(font);
    g->SetColor(kLabelColor);
    // Here mX and mY serve as plain offsets inside the box, 135 and 59, so the title would shift
    // within the box if the box moved.
    g->DrawString("OPTIONS", mX - 10, mY + 9);
    // The controls have screen positions while drawing starts at the dialog's corner, so mX and mY
    // are subtracted. For the music label y is 160 - 31 - 50 + 20 = 99, which is 11 pixels above
    // the slider on screen.
    g->DrawString("Music volume:", mMusicSlider->mX - mX, mMusicSlider->mY - mMusicSlider->mHeight - mY + 20);
    g->DrawString("Sound volume:", mSoundSlider->mX - mX, mSoundSlider->mY - mSoundSlider->mHeight - mY + 25);
    // Puts a label 8 pixels right of its box. With a box 20 wide at x 175 the label starts at 175
    // + 20 - 145 + 8 = 58 in the dialog, or 203 on screen.
    const int labelDx = m3DBox->mWidth - mX + 8;
    const int labelDy = 38 - mY;
    g->DrawString("3D Mode", m3DBox->mX + labelDx, m3DBox->mY + labelDy);
    g->DrawString("Full Screen", mFullScreenBox->mX + labelDx, mFullScreenBox->mY + labelDy);
    g->DrawString("Custom Cursor", mCustomCursorBox->mX + labelDx, mCustomCursorBox->mY + labelDy);
}

void OptionsDialog::ShowMessage(const std::string& header, const std::string& text, int height)
{
    // The answer goes to a member rather than a local, so the integer lives as long as this window
    // and not just for this call.
    mOwner.GetHost().ShowMessage(mOwner, header, text, height, &mMessageAnswer);
    mOwner.GetHost().PlaySample(SOUND_ERROR);
}

// A tick only asks questions here; the screen mode itself changes when OK is pressed. Ticking 3D
// without support takes the tick back, while a card that is merely not recommended gets a warning
// and keeps it.
void OptionsDialog::CheckboxChecked(int id, bool checked)
{
    mOwner.GetHost().PlaySample(SOUND_CHECKBOX);
    if (id == ID_3D && checked) {
        if (!mOptions.Is3DSupported()) {
            // Should this call come back to CheckboxChecked, checked is false there, so the
            // message is not shown twice.
            m3DBox->SetChecked(false, true);
            ShowMessage("Not Supported",
                        "Hardware acceleration can not be enabled on this computer. \nYour video card does not meet "
                        "the minimum requirements for this game.",
                        300);
        } else if (!mOptions.Is3DRecommended()) {
            ShowMessage("Warning",
                        "Your video card may not fully support this feature.\nIf you experience slower performance, "
                        "please disable 3D Mode.",
                        300);
        }
    } else if (id == ID_FULL_SCREEN && !checked && mOptions.IsWindowedModeUnavailable()) {
        ShowMessage("No Windowed Mode",
                    "Windowed mode is only available if your desktop is running in either 16 bit or 32 bit color "
                    "mode, which it is not.",
                    270);
    }
}

// Volumes take effect while the slider moves, without waiting for OK.
void OptionsDialog::SliderVal(int id, double value)
{
    if (id == ID_MUSIC) {
        mOptions.SetMusicVolumeSetting(value);
    } else if (id == ID_SOUND) {
        mOptions.SetSoundVolumeSetting(value);
        // The sample is played after the new volume is set, as a test of it, and is held back
        // while dragging so that it does not sound at every movement.
        if (!mSoundSlider->mDragging)
            mOwner.GetHost().PlaySample(kDialogClickSound);
    }
}

// Only the OK button gets past the check. The ticks, the owner and the widget host are all fetched
// before anything is applied, and after KillDialog no member of this dialog is used.
void OptionsDialog::ButtonClicked(int id)
{
    Dialog::ButtonClicked(id);
    if (id != Kite::DIALOG_ID_YES)
        return;
    // Read before the switch: it may re-create the window under this handler.
    const bool windowed = !mFullScreenBox->mChecked;
    const bool is3D = m3DBox->mChecked;
    const bool customCursors = mCustomCursorBox->mChecked;
    BoardMenu& owner = mOwner;
    Kite::WidgetHost* host = Kite::HostOf(this);
    mOptions.SwitchScreen(windowed, is3D);
    mOptions.SetCustomCursors(customCursors);
    // Saved last, so that both the screen mode and the cursor choice are already in place.
    mOptions.SaveOptions();
    if (host != nullptr)
        host->KillDialog(mId);
    // Goes through the local reference because the dialog has been given up by now. The owner then
    // finds the closing answer in its pending action.
    owner.GetHost().PlaySample(kDialogClickSound);
    *owner.GetPendingActionTarget() = kAnswerClosed;
}

}  // namespace Garden
