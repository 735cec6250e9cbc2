// The look the game's own dialogs share: content insets, one font for the
// header, the text and the button labels, yellow text, and buttons that draw
// the three-cell button strip (normal, highlighted, pressed).
#pragma once

#include "game/play/SoundIds.h"

#include <memory>
#include <string>

namespace Kite {
class ButtonListener;
class Dialog;
class DialogButton;
class Font;
class Image;
}  // namespace Kite

namespace Garden {

// Width of every button of the game's dialogs.
const int kDialogButtonWidth = 110;
// The click every dialog button plays.
const int kDialogClickSound = SOUND_PANEL_CLICK;

// Insets left 23, top 30, right 23, bottom 20; the given space after the
// header; font (may be null) for header, text and buttons; colours 0 and 1
// yellow (248, 255, 68).
void ApplyDialogLook(Kite::Dialog& dialog, Kite::Font* font, int spaceAfterHeader);

// A button on the strip: its three equal cells are the normal, highlighted and
// pressed looks; label in font (may be null) in yellow; 110 wide and as high as
// the strip once placed with PlaceDialogButton. strip may be null (a plain button).
std::unique_ptr<Kite::DialogButton> MakeDialogButton(Kite::Image* strip, int id, Kite::ButtonListener* listener,
                                                     const std::string& label, Kite::Font* font);

// Puts the button at (x, y), 110 wide and as high as its strip (24 without one).
void PlaceDialogButton(Kite::DialogButton& button, int x, int y);

}  // namespace Garden
