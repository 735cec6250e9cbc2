// The question a play board asks before leaving a level: "OK" and "CANCEL" on
// the board's own dialog pictures and font. The answer goes into the board's
// phase integer when a button is released: OK 101 (leave for the menu),
// CANCEL 2 (play on); then the dialog closes (the application deletes it later).
#pragma once

#include "widgets/Dialog.h"

#include <memory>
#include <string>

namespace Garden {

class FieldHost;

class InGameDialog : public Kite::Dialog
{
public:
    enum {
        ID_CANCEL = 1,
        ID_OK = 2
    };
    enum {
        ANSWER_LEAVE = 101,
        ANSWER_RESUME = 2
    };

    // Pictures and font are the board's (not owned) and outlive the dialog;
    // sounds plays the click. Dialog id 0, modal.
    InGameDialog(const std::string& header, const std::string& text, int* phase, Kite::Image* boxImage,
                 Kite::Image* buttonImage, Kite::Font* font, FieldHost& sounds);
    ~InGameDialog() override;

    // Ignores its arguments: always 120, 150, 400 x 180, OK at (200, 265) and
    // CANCEL at (330, 265).
    void Resize(int x, int y, int width, int height) override;
    void AddedToManager(Kite::WidgetManager* manager) override;
    void RemovedFromManager(Kite::WidgetManager* manager) override;
    void ButtonClicked(int id) override;

    Kite::DialogButton* GetOkButton() const { return mOkButton.get(); }
    Kite::DialogButton* GetCancelButton() const { return mCancelButton.get(); }

private:
    int* mPhase;
    FieldHost& mSounds;
    std::unique_ptr<Kite::DialogButton> mCancelButton;
    std::unique_ptr<Kite::DialogButton> mOkButton;
};

}  // namespace Garden
