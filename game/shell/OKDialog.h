// A message over the menu or the map with a single "OK" button. OK plays the
// click, writes 101 into the opener's answer integer and closes the dialog
// (the application deletes it later). Draws with the menu's dialog box,
// button strip and font.
#pragma once

#include "widgets/Dialog.h"

#include <memory>
#include <string>

namespace Garden {

class BoardMenu;

class OKDialog : public Kite::Dialog
{
public:
    // The answer the OK button writes.
    static const int kAnswerOk = 101;

    // owner lends the pictures, the font and the sounds and must outlive the
    // dialog; answer (may be null) is the opener's integer. Dialog id 0, modal.
    OKDialog(BoardMenu& owner, const std::string& header, const std::string& text, int* answer);
    ~OKDialog() override;

    // Keeps the given height but always sits at x 120, y 150, 400 wide; the OK
    // button 60 pixels above the bottom edge, at x 260.
    void Resize(int x, int y, int width, int height) override;
    void AddedToManager(Kite::WidgetManager* manager) override;
    void RemovedFromManager(Kite::WidgetManager* manager) override;
    void ButtonClicked(int id) override;

    Kite::DialogButton* GetOkButton() const { return mOkButton.get(); }

private:
    BoardMenu& mOwner;
    int* mAnswer;
    std::unique_ptr<Kite::DialogButton> mOkButton;  // id 1
};

}  // namespace Garden
