// The game's question and name-entry dialog over the menu: "OK" and "CANCEL",
// and in the name-entry modes a one-line field of at most 7 characters. It
// answers by writing a code into the opener's answer integer and closes itself
// (the application deletes it later):
//
//   mode 0  name entry   OK: non-empty name -> text target, 1; CANCEL 777
//   mode 1  text entry   OK: text (even empty) -> text target, 2; CANCEL 777
//   mode 2  question     OK 3; CANCEL 777
//   mode 3  name entry that cannot be cancelled: as 0, but CANCEL, Escape
//           and a click on the menu's Exit sign answer 778 (the opener asks
//           whether to quit the game), and a note may say why no player
//           could be added
//   mode 4  question     OK 100; CANCEL 777
//
// When the answer integer holds 333 at a click, OK writes 330 and CANCEL 0
// in every mode. Enter in the field acts as OK but ignores an empty field.
// Every button plays the click.
#pragma once

#include "widgets/Dialog.h"
#include "widgets/EditListener.h"

#include <memory>
#include <string>

namespace Kite {
class EditWidget;
}

namespace Garden {

class BoardMenu;

class SimpleDialog : public Kite::Dialog, public Kite::EditListener
{
public:
    enum {
        MODE_NAME = 0,
        MODE_TEXT = 1,
        MODE_DELETE_QUESTION = 2,
        MODE_FORCED_NAME = 3,
        MODE_QUESTION = 4
    };
    enum {
        ANSWER_NAME = 1,
        ANSWER_TEXT = 2,
        ANSWER_DELETE = 3,
        ANSWER_OK = 100,
        ANSWER_CANCEL = 777,
        ANSWER_LEAVE = 778,       // mode 3: CANCEL, Escape or the menu's Exit sign
        ANSWER_EASY_ASKED = 333,  // left by the opener: the easy-mode question
        ANSWER_EASY_OK = 330,
        ANSWER_EASY_CANCEL = 0
    };
    // Button and field ids.
    enum {
        ID_CANCEL = 1,
        ID_OK = 2,
        ID_FIELD = 1
    };
    // Most characters a name may have.
    static const int kMaxNameChars = 7;

    // owner lends pictures, font, sounds and the update count and must outlive
    // the dialog. In modes 2 and 4 *text is the question (read here only);
    // in modes 0, 1 and 3 it is the field's first text and receives the entry,
    // so it must outlive the dialog. answer (may be null) is the opener's integer.
    SimpleDialog(BoardMenu& owner, const std::string& header, std::string* text, int mode, int* answer);
    ~SimpleDialog() override;

    // Mode 3 only: a note under the header, such as why no player could be
    // added; the dialog grows upward to hold it. SetNote shows a fixed text;
    // FollowNote shows *note (null: none), which the opener keeps and may
    // change while the dialog is open (it is taken at the next update), so
    // it must outlive the dialog.
    void SetNote(const std::string& note);
    void FollowNote(const std::string* note);

    // x 120, y 150, 400 x 180 (with a note as much higher, and as much
    // further up, as it needs): OK at (200, 260), CANCEL at (330, 260), the
    // field at (220, 210).
    void Resize(int x, int y, int width, int height) override;
    // Adds the buttons; in the entry modes makes the field and gives it the focus.
    void AddedToManager(Kite::WidgetManager* manager) override;
    void RemovedFromManager(Kite::WidgetManager* manager) override;
    // Takes a changed note (FollowNote) and lays the dialog out for it.
    void Update() override;
    void ButtonClicked(int id) override;

    // Enter in the field.
    void EditWidgetText(int id, const std::string& text) override;
    // Only Backspace and Enter, at most one per 9 updates, each with the key
    // sound; in mode 3 Escape leaves (answer 778) and is not taken.
    bool AllowKey(int id, int keyCode) override;
    // At most one character per 9 updates; refuses punctuation that has no
    // place in a player's file name.
    bool AllowChar(int id, char c) override;

    // The characters a name may not hold (before the pacing).
    static bool IsRefusedChar(char c);
    // Forgets the pacing of keys and characters, as at the start of a run.
    static void ResetInputPacing();

    Kite::DialogButton* GetOkButton() const { return mOkButton.get(); }
    Kite::DialogButton* GetCancelButton() const { return mCancelButton.get(); }
    Kite::EditWidget* GetField() const { return mField.get(); }

private:
    bool HasField() const;
    // Writes code and closes.
    void Answer(int code);
    // Mode 3's way out: the click sound, then answer 778.
    void Leave();
    // True when the update count passed the remembered value, which then moves 8 on.
    bool Paced(int& remembered, bool& started);

    int mMode;
    BoardMenu& mOwner;
    int* mAnswer;
    std::string mHeaderCopy;
    std::string* mText;  // null in the question modes
    // Mode 3: the note shown under the header, and the opener's text it
    // follows (null for a fixed note).
    std::string mNote;
    const std::string* mFollowedNote = nullptr;
    std::unique_ptr<Kite::EditWidget> mField;
    std::unique_ptr<Kite::DialogButton> mCancelButton;
    std::unique_ptr<Kite::DialogButton> mOkButton;
    std::unique_ptr<Kite::Widget> mExitSign;  // mode 3: takes clicks on the menu's Exit sign (null in other modes)
};

}  // namespace Garden
