/*
 * Shows a modal box over the menu that takes a name or text or asks a question, and reports
 * through an integer supplied by the opener. The buttons and the field join the widget manager
 * beside the dialog and leave with it. A button click or text handed over by the field ends in
 * Answer, which stores a code and then has the host close the dialog. Typing is throttled by
 * counters that outlive any one dialog until ResetInputPacing clears their flags.
 */
#include "game/shell/SimpleDialog.h"

#include "core/Color.h"
#include "game/play/SoundIds.h"
#include "game/shell/BoardMenu.h"
#include "game/shell/DialogLook.h"
#include "game/shell/ScreenHost.h"
#include "graphics/ImageFont.h"
#include "widgets/DialogButton.h"
#include "widgets/EditWidget.h"
#include "widgets/HostAccess.h"

#include <functional>
#include <utility>

namespace Garden {

// The box and the places of its parts, in screen pixels.
namespace SimpleBox {
const int kX = 120, kY = 150, kWidth = 400, kHeight = 180;
const int kOkX = 200, kCancelX = 330, kButtonsY = 260;
const int kFieldDx = 100, kFieldDy = 60, kFieldWidth = 200, kFieldHeight = 30;
}  // namespace SimpleBox

namespace {

const int kKeyBackspace = 8, kKeyEnter = 13, kKeyEscape = 27;
// A key or character holds back the next for this many updates after its own.
const int kPacing = 8;

// The pacing is shared by every name entry of the run.
int sKeyPace = 0;
bool sKeyPaceStarted = false;
int sCharPace = 0;
bool sCharPaceStarted = false;

// Takes a click on the menu's Exit sign while a modal dialog stands over the
// menu: it stands above the dialog and draws nothing.
class ExitSignCatch : public Kite::Widget
{
public:
    explicit ExitSignCatch(std::function<void()> clicked) : mClicked(std::move(clicked))
    {
        mDoFinger = true;
        // The sign's right and bottom edges belong to it, hence the added 1: edges 10 and 19 make
        // a width of 10.
        Resize(kExitSign.left, kExitSign.top, kExitSign.right - kExitSign.left + 1,
               kExitSign.bottom - kExitSign.top + 1);
    }
    void MouseUp(int x, int y, int clickCount) override
    {
        Kite::Widget::MouseUp(x, y, clickCount);
        // A press that is dragged off the sign before release does not count as a click.
        if (mIsOver)
            mClicked();
    }

private:
    std::function<void()> mClicked;
};

}  // namespace

SimpleDialog::SimpleDialog(BoardMenu& owner, const std::string& header, std::string* text, int mode, int* answer)
    : Dialog(owner.GetPicture(PIC_DIALOG), owner.GetPicture(PIC_DIALOG_BUTTON), 0, true, header, "", "",
             Kite::BUTTONS_NONE),
      mMode(mode), mOwner(owner), mAnswer(answer), mHeaderCopy(header), mText(text)
{
    // In the question modes the text is copied into the dialog's lines and the pointer is dropped,
    // so nothing later writes into the opener's string.
    if (mode == MODE_DELETE_QUESTION || mode == MODE_QUESTION) {
        if (text != nullptr)
            mDialogLines = *text;
        mText = nullptr;
    }
    Kite::Font* font = owner.GetMenuFont();
    ApplyDialogLook(*this, font, 25);
    Kite::Image* strip = owner.GetPicture(PIC_DIALOG_BUTTON);
    mCancelButton = MakeDialogButton(strip, ID_CANCEL, this, "CANCEL", font);
    mOkButton = MakeDialogButton(strip, ID_OK, this, "OK", font);
    if (mode == MODE_FORCED_NAME)
        mExitSign.reset(new ExitSignCatch([this] { Leave(); }));
}

SimpleDialog::~SimpleDialog()
{
    // The parts must leave their parent before the members that own them are destroyed, or the
    // parent would keep pointers to freed widgets. A part already removed has no parent and is
    // skipped.
    for (Kite::Widget* widget : {static_cast<Kite::Widget*>(mOkButton.get()), static_cast<Kite::Widget*>(mField.get()),
                                 static_cast<Kite::Widget*>(mCancelButton.get()), mExitSign.get()})
        if (widget != nullptr && widget->mParent != nullptr)
            widget->mParent->RemoveWidget(widget);
}

bool SimpleDialog::HasField() const
{
    return mMode == MODE_NAME || mMode == MODE_TEXT || mMode == MODE_FORCED_NAME;
}

void SimpleDialog::SetNote(const std::string& note)
{
    // A note set directly ends any following, otherwise the next Update would overwrite it with
    // the followed text.
    mFollowedNote = nullptr;
    if (mMode == MODE_FORCED_NAME)
        mNote = note;
}

void SimpleDialog::FollowNote(const std::string* note)
{
    SetNote(note != nullptr ? *note : std::string());
    // Set after SetNote, which clears this pointer. A null note leaves the box with no note and
    // nothing to follow.
    if (mMode == MODE_FORCED_NAME)
        mFollowedNote = note;
}

void SimpleDialog::Update()
{
    Dialog::Update();
    // The opener changes the string in place, so the contents are compared, not the pointer.
    // Resize ignores its arguments and works out the layout anew.
    if (mFollowedNote != nullptr && *mFollowedNote != mNote) {
        mNote = *mFollowedNote;
        Resize(0, 0, 0, 0);
    }
}

void SimpleDialog::Resize(int, int, int, int)
{
    // A note takes the room it needs above the field, which stays in place.
    int extra = 0;
    // The height is measured without and with the note, and the difference is the growth. If that
    // is 35, the top moves from 150 to 115 and the height from 180 to 215, so the bottom edge
    // stays at 330 and the buttons keep their places.
    if (mMode == MODE_FORCED_NAME) {
        mDialogLines.clear();
        const int bare = GetPreferredHeight(SimpleBox::kWidth);
        mDialogLines = mNote;
        extra = mNote.empty() ? 0 : GetPreferredHeight(SimpleBox::kWidth) - bare;
    }
    Dialog::Resize(SimpleBox::kX, SimpleBox::kY - extra, SimpleBox::kWidth, SimpleBox::kHeight + extra);
    PlaceDialogButton(*mOkButton, SimpleBox::kOkX, SimpleBox::kButtonsY);
    PlaceDialogButton(*mCancelButton, SimpleBox::kCancelX, SimpleBox::kButtonsY);
    if (HasField() && mField)
        mField->Move(SimpleBox::kX + SimpleBox::kFieldDx, SimpleBox::kY + SimpleBox::kFieldDy);
}

void SimpleDialog::AddedToManager(Kite::WidgetManager* manager)
{
    Dialog::AddedToManager(manager);
    // These parts are the manager's widgets, not children of the dialog, so each one added here
    // needs its removal in RemovedFromManager.
    manager->AddWidget(mCancelButton.get());
    manager->AddWidget(mOkButton.get());
    if (mExitSign)
        manager->AddWidget(mExitSign.get());
    if (!HasField())
        return;
    // The field is built on the first add only; a dialog added again keeps what was typed.
    if (!mField) {
        mField.reset(new Kite::EditWidget(ID_FIELD, this));
        if (Kite::Font* font = mOwner.GetMenuFont())
            mField->SetFont(font);
        mField->mMaxChars = kMaxNameChars;
        mField->Resize(SimpleBox::kX + SimpleBox::kFieldDx, SimpleBox::kY + SimpleBox::kFieldDy, SimpleBox::kFieldWidth,
                       SimpleBox::kFieldHeight);
        mField->SetColor(0, Kite::Color(198, 149, 61));
        mField->SetColor(2, Kite::Color(255, 255, 255));
        mField->SetText(mText != nullptr ? *mText : std::string(), true);
    }
    mField->GotFocus();
    manager->AddWidget(mField.get());
    manager->SetFocus(mField.get());
}

void SimpleDialog::RemovedFromManager(Kite::WidgetManager* manager)
{
    Dialog::RemovedFromManager(manager);
    manager->RemoveWidget(mCancelButton.get());
    manager->RemoveWidget(mOkButton.get());
    if (mField)
        manager->RemoveWidget(mField.get());
    if (mExitSign)
        manager->RemoveWidget(mExitSign.get());
}

void SimpleDialog::Leave()
{
    mOwner.GetHost().PlaySample(kDialogClickSound);
    Answer(ANSWER_LEAVE);
}

void SimpleDialog::Answer(int code)
{
    // The code is stored before the dialog is closed. No caller uses the dialog's members after
    // this returns, and that must stay so, since closing may end its life.
    if (mAnswer != nullptr)
        *mAnswer = code;
    if (Kite::WidgetHost* host = Kite::HostOf(this))
        host->KillDialog(mId);
}

void SimpleDialog::ButtonClicked(int id)
{
    Dialog::ButtonClicked(id);
    mOwner.GetHost().PlaySample(kDialogClickSound);
    if (id != ID_OK && id != ID_CANCEL)
        return;
    // The answer integer is also an input: this value, put there by the opener, selects a
    // different pair of codes whatever the mode. It has to be read before Answer overwrites it.
    if (mAnswer != nullptr && *mAnswer == ANSWER_EASY_ASKED) {
        Answer(id == ID_OK ? ANSWER_EASY_OK : ANSWER_EASY_CANCEL);
        return;
    }
    if (id == ID_CANCEL) {
        // The entry that cannot be cancelled: its CANCEL is a way out of the
        // game, as Escape and the Exit sign are (the click sound is played).
        Answer(mMode == MODE_FORCED_NAME ? ANSWER_LEAVE : ANSWER_CANCEL);
        return;
    }
    const std::string entry = mField ? mField->mString : std::string();
    switch (mMode) {
    case MODE_NAME:
    case MODE_FORCED_NAME:
        // An empty name leaves the dialog open without an answer, while MODE_TEXT below accepts
        // empty text.
        if (entry.empty())
            return;
        if (mText != nullptr)
            *mText = entry;
        Answer(ANSWER_NAME);
        break;
    case MODE_TEXT:
        if (mText != nullptr)
            *mText = entry;
        Answer(ANSWER_TEXT);
        break;
    case MODE_DELETE_QUESTION:
        Answer(ANSWER_DELETE);
        break;
    case MODE_QUESTION:
        Answer(ANSWER_OK);
        break;
    default:
        break;
    }
}

void SimpleDialog::EditWidgetText(int, const std::string& text)
{
    // Empty text is ignored here in every mode, so an empty MODE_TEXT entry can be given only with
    // the OK button.
    if (!HasField() || text.empty())
        return;
    // The text is stored before the code, so an opener that sees the code finds the entry already
    // in place.
    if (mText != nullptr)
        *mText = text;
    Answer(mMode == MODE_TEXT ? ANSWER_TEXT : ANSWER_NAME);
}

bool SimpleDialog::Paced(int& remembered, bool& started)
{
    const int now = mOwner.GetHost().GetUpdateCount();
    // The first input is let through by pretending the wait ended one update ago. At update 100
    // remembered becomes 99, the input passes and remembered becomes 108; 101 to 108 are refused
    // and 109 passes. A refusal does not lengthen the wait.
    if (!started) {
        started = true;
        remembered = now - 1;
    }
    if (now <= remembered)
        return false;
    remembered = now + kPacing;
    return true;
}

bool SimpleDialog::AllowKey(int, int keyCode)
{
    // Escape is handled before the pacing, so a recent key press cannot hold it back.
    if (keyCode == kKeyEscape && mMode == MODE_FORCED_NAME) {
        Leave();
        return false;
    }
    // Typed characters go through AllowChar, which has its own counter, so typing a letter does
    // not delay Backspace or Enter.
    if (keyCode != kKeyBackspace && keyCode != kKeyEnter)
        return false;
    if (!Paced(sKeyPace, sKeyPaceStarted))
        return false;
    mOwner.GetHost().PlaySample(SOUND_KEY);
    return true;
}

bool SimpleDialog::IsRefusedChar(char c)
{
    const int code = static_cast<unsigned char>(c);
    // Of the printable ASCII characters, letters, digits, space, '!' and '?' remain. Codes below
    // 32 and from 127 up are not refused here.
    return (code >= 34 && code <= 47) || (code >= 58 && code <= 62) || code == 64 || (code >= 91 && code <= 96) ||
           (code >= 123 && code <= 126);
}

bool SimpleDialog::AllowChar(int, char c)
{
    // The pace is used up before the character is judged, so a refused one also holds back the
    // next: '#' at update 200 blocks a letter until 209.
    if (!Paced(sCharPace, sCharPaceStarted))
        return false;
    if (IsRefusedChar(c))
        return false;
    mOwner.GetHost().PlaySample(SOUND_KEY);
    return true;
}

void SimpleDialog::ResetInputPacing()
{
    // Clearing the flags is enough, because Paced then sets its counter afresh. Without this, an
    // update count that began again from a lower value would have input refused until it caught
    // up.
    sKeyPaceStarted = false;
    sCharPaceStarted = false;
}

}  // namespace Garden
