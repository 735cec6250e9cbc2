// The game's message, question and name-entry dialogs and the in-game exit
// question, shown over the menu and driven through the widget manager: where
// they stand, what each button answers, the name field's filter and pacing,
// and how they look.

#include "ShellTestSupport.h"

#include "game/play/FieldHost.h"
#include "game/shell/InGameDialog.h"
#include "game/shell/OKDialog.h"
#include "game/shell/SimpleDialog.h"
#include "graphics/ImageFont.h"
#include "widgets/DialogButton.h"
#include "widgets/EditWidget.h"

#include <gtest/gtest.h>

using Garden::InGameDialog;
using Garden::OKDialog;
using Garden::SimpleDialog;
using ShellTest::FakeApp;
using ShellTest::GameScreen;

namespace {

const int kBackspace = 8;
const int kEnter = 13;

// The menu on the screen with a dialog over it; closing the dialog takes it
// out of the manager as the application would.
struct DialogScreen
{
    FakeApp app;
    std::unique_ptr<Garden::BoardMenu> menu;
    GameScreen screen;
    std::unique_ptr<Kite::Dialog> dialog;
    int killed = 0;

    DialogScreen() : menu(ShellTest::LoadedMenu(app)), screen(app)
    {
        SimpleDialog::ResetInputPacing();
        app.mRecord.SetName("Tilda");
        screen.mManager.AddWidget(menu.get());
        screen.mHost.mOnKillDialog = [this](int id) {
            EXPECT_EQ(id, 0);
            killed++;
            screen.mManager.RemoveWidget(dialog.get());
            return true;
        };
    }
    ~DialogScreen()
    {
        if (dialog && dialog->mWidgetManager != nullptr)
            screen.mManager.RemoveWidget(dialog.get());
    }
    // Adds the dialog, placed with the rectangle its opener passes.
    void Show(Kite::Dialog* shown, int height = 160)
    {
        dialog.reset(shown);
        dialog->Resize(120, 150, 400, height);
        screen.mManager.AddWidget(dialog.get());
        app.TakeSounds();
    }
    // A press and release in the middle of a button.
    void Press(Kite::Widget* button)
    {
        screen.Click(button->mX + button->mWidth / 2, button->mY + button->mHeight / 2);
    }
    bool Open() const { return dialog->mWidgetManager != nullptr; }
};

// Where a widget stands: x, y, width, height.
std::vector<int> Place(const Kite::Widget* w)
{
    return {w->mX, w->mY, w->mWidth, w->mHeight};
}

// Plays back the click sounds of the in-game dialog.
class FakeSounds : public Garden::FieldHost
{
public:
    void PlaySample(int soundId) override { mSounds.push_back(soundId); }
    void PlayMusic(int, int, bool) override {}
    void StopMusic(int) override {}
    bool IsMusicPlaying(int) override { return false; }
    void SetCursor(int) override {}
    bool IsEasyPlayer() override { return false; }
    void Popup(const std::string&) override {}
    std::vector<int> mSounds;
};

// Pixels close to the dialogs' yellow text (248, 255, 68) in a rectangle.
int YellowPixels(GameScreen& screen, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) {
            const uint32_t c = screen.Rgb(x, y);
            count += (c >> 16) >= 230 && ((c >> 8) & 0xFF) >= 235 && (c & 0xFF) <= 110;
        }
    return count;
}

// ---- The message ----

TEST(MessageDialog, KeepsTheCallersHeightAtAFixedPlaceWithTheButtonSixtyAboveTheBottom)
{
    for (int height : {300, 270, 160, 180, 200, 220}) {
        DialogScreen s;
        int answer = 0;
        OKDialog* dialog = new OKDialog(*s.menu, "Error", "Not Supported", &answer);
        dialog->Resize(10, 20, 30, height);
        EXPECT_EQ(Place(dialog), (std::vector<int>{120, 150, 400, height})) << height;
        EXPECT_EQ(Place(dialog->GetOkButton()), (std::vector<int>{260, height + 90, 110, 33})) << height;
        delete dialog;
    }
}

TEST(MessageDialog, OkClicksWritesTheReadAnswerAndCloses)
{
    DialogScreen s;
    int answer = 5;
    auto* dialog = new OKDialog(*s.menu, "Error", "Only 6 Users Allowed", &answer);
    s.Show(dialog, 160);
    // A press alone answers nothing.
    s.screen.Move(315, 266);
    s.screen.Down(315, 266);
    EXPECT_EQ(answer, 5);
    EXPECT_EQ(s.killed, 0);
    s.screen.Up(315, 266);
    EXPECT_EQ(answer, 101);
    EXPECT_EQ(s.killed, 1);
    EXPECT_FALSE(s.Open());
    EXPECT_EQ(s.app.TakeSounds(), std::vector<int>{2});
}

// ---- The questions ----

TEST(QuestionDialog, EachModeAnswersItsCodeAndTheEasyQuestionOverridesEveryMode)
{
    const struct
    {
        int mode;
        int before;  // the answer integer when the button is clicked
        bool ok;
        int after;
    } cases[] = {
        {SimpleDialog::MODE_QUESTION, 0, true, 100},          {SimpleDialog::MODE_QUESTION, 0, false, 777},
        {SimpleDialog::MODE_DELETE_QUESTION, 0, true, 3},     {SimpleDialog::MODE_DELETE_QUESTION, 0, false, 777},
        {SimpleDialog::MODE_QUESTION, 333, true, 330},        {SimpleDialog::MODE_QUESTION, 333, false, 0},
        {SimpleDialog::MODE_DELETE_QUESTION, 333, true, 330}, {SimpleDialog::MODE_FORCED_NAME, 333, false, 0},
    };
    for (const auto& c : cases) {
        DialogScreen s;
        int answer = c.before;
        std::string question = "Buy this garden ?";
        auto* dialog = new SimpleDialog(*s.menu, "Garden", &question, c.mode, &answer);
        s.Show(dialog);
        s.Press(c.ok ? dialog->GetOkButton() : dialog->GetCancelButton());
        EXPECT_EQ(answer, c.after) << c.mode << " " << c.before << " " << c.ok;
        EXPECT_EQ(s.killed, 1) << c.mode;
        EXPECT_EQ(s.app.TakeSounds(), std::vector<int>{2});
    }
}

TEST(QuestionDialog, AlwaysAt120By150WithItsButtonsAndTheQuestionAsItsText)
{
    DialogScreen s;
    int answer = 0;
    std::string question = "Are You sure ?";
    auto* dialog = new SimpleDialog(*s.menu, "Exit", &question, SimpleDialog::MODE_QUESTION, &answer);
    s.Show(dialog, 160);
    EXPECT_EQ(Place(dialog), (std::vector<int>{120, 150, 400, 180}));
    EXPECT_EQ(Place(dialog->GetOkButton()), (std::vector<int>{200, 260, 110, 33}));
    EXPECT_EQ(Place(dialog->GetCancelButton()), (std::vector<int>{330, 260, 110, 33}));
    EXPECT_EQ(dialog->mDialogLines, "Are You sure ?");
    EXPECT_EQ(dialog->GetField(), nullptr);
    EXPECT_EQ(dialog->GetOkButton()->mLabel, "OK");
    EXPECT_EQ(dialog->GetCancelButton()->mLabel, "CANCEL");
}

// ---- Name entry ----

struct NameEntry : DialogScreen
{
    std::string name;
    int answer = 0;
    SimpleDialog* entry = nullptr;

    explicit NameEntry(int mode, const std::string& first = "")
    {
        name = first;
        entry = new SimpleDialog(*menu, "Create New User", &name, mode, &answer);
        Show(entry, 180);
    }
    // Types each character 9 updates after the last one.
    void TypeSlowly(const std::string& text)
    {
        for (char c : text) {
            screen.Tick(9);
            screen.Type(std::string(1, c));
        }
    }
    const std::string& Field() const { return entry->GetField()->mString; }
};

TEST(NameEntryDialog, TheFieldTakesTheFocusWithTheCallersTextAtItsPlace)
{
    NameEntry s(SimpleDialog::MODE_NAME, "Tom");
    Kite::EditWidget* field = s.entry->GetField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(Place(field), (std::vector<int>{220, 210, 200, 30}));
    EXPECT_EQ(s.screen.mManager.mFocusWidget, field);
    EXPECT_EQ(s.Field(), "Tom");
    EXPECT_EQ(field->mMaxChars, 7);
}

TEST(NameEntryDialog, OkOrEnterWithANameHandsItOverAndCancelDeclines)
{
    {
        NameEntry s(SimpleDialog::MODE_NAME);
        s.TypeSlowly("Anna");
        s.Press(s.entry->GetOkButton());
        EXPECT_EQ(s.name, "Anna");
        EXPECT_EQ(s.answer, 1);
        EXPECT_EQ(s.killed, 1);
    }
    {
        NameEntry s(SimpleDialog::MODE_FORCED_NAME);
        s.TypeSlowly("Bo");
        s.screen.Tick(9);
        s.screen.Key(kEnter);
        EXPECT_EQ(s.name, "Bo");
        EXPECT_EQ(s.answer, 1);
        EXPECT_EQ(s.killed, 1);
    }
    {
        NameEntry s(SimpleDialog::MODE_TEXT);
        s.Press(s.entry->GetOkButton());  // mode 1 takes an empty text too
        EXPECT_EQ(s.name, "");
        EXPECT_EQ(s.answer, 2);
    }
    {
        NameEntry s(SimpleDialog::MODE_NAME);
        s.TypeSlowly("Cy");
        s.Press(s.entry->GetCancelButton());
        EXPECT_EQ(s.answer, 777);
        EXPECT_EQ(s.name, "");
        EXPECT_EQ(s.killed, 1);
    }
}

TEST(NameEntryDialog, AnEmptyNameIsNotTaken)
{
    NameEntry s(SimpleDialog::MODE_FORCED_NAME);
    s.Press(s.entry->GetOkButton());  // empty: a click, nothing else
    EXPECT_EQ(s.app.TakeSounds(), std::vector<int>{2});
    s.screen.Tick(9);
    s.screen.Key(kEnter);  // empty: nothing at all
    EXPECT_EQ(s.app.TakeSounds(), std::vector<int>{4});
    EXPECT_EQ(s.answer, 0);
    EXPECT_EQ(s.killed, 0);
    EXPECT_TRUE(s.Open());
}

// The forced entry's way out: its CANCEL, Escape and a click on the menu's
// Exit sign answer 778 with the click sound (its opener then asks whether to
// quit), never 777, and the name typed is not handed over; in the plain
// entry Escape and the sign do nothing.
TEST(NameEntryDialog, TheForcedEntryIsLeftByCancelEscapeOrTheMenusExitSign)
{
    const int kEscape = 27;
    const int signX = (Garden::kExitSign.left + Garden::kExitSign.right) / 2;
    const int signY = (Garden::kExitSign.top + Garden::kExitSign.bottom) / 2;
    {
        NameEntry s(SimpleDialog::MODE_FORCED_NAME);
        s.TypeSlowly("Bo");
        s.Press(s.entry->GetCancelButton());
        EXPECT_EQ(s.answer, SimpleDialog::ANSWER_LEAVE);
        EXPECT_EQ(s.killed, 1);
        EXPECT_EQ(s.name, "");
        EXPECT_EQ(s.app.TakeSounds(), (std::vector<int>{4, 4, 2}));
    }
    {
        NameEntry s(SimpleDialog::MODE_FORCED_NAME);
        s.screen.Key(kEscape);
        EXPECT_EQ(s.answer, SimpleDialog::ANSWER_LEAVE);
        EXPECT_EQ(s.killed, 1);
        EXPECT_EQ(s.app.TakeSounds(), std::vector<int>{2});
    }
    {
        NameEntry s(SimpleDialog::MODE_FORCED_NAME);
        s.TypeSlowly("Bo");
        s.screen.Click(signX, signY);
        EXPECT_EQ(s.answer, SimpleDialog::ANSWER_LEAVE);
        EXPECT_EQ(s.killed, 1);
        EXPECT_EQ(s.name, "");
    }
    {
        NameEntry s(SimpleDialog::MODE_NAME);
        s.screen.Key(kEscape);
        s.screen.Click(signX, signY);
        EXPECT_EQ(s.answer, 0);
        EXPECT_EQ(s.killed, 0);
        EXPECT_TRUE(s.Open());
    }
}

// A note says why no player could be added: the forced entry grows upward to
// hold it under the header, and the field and the buttons stay where they are.
TEST(NameEntryDialog, TheForcedEntrysNoteStandsAboveTheFieldWhichStaysInPlace)
{
    DialogScreen s;
    std::string name;
    int answer = 0;
    auto* entry = new SimpleDialog(*s.menu, "Create New User", &name, SimpleDialog::MODE_FORCED_NAME, &answer);
    std::string note = "data\\Cy.pf could not be saved because access to it is denied. Click CANCEL or Exit, or "
                       "press Escape, to quit the game.";
    entry->FollowNote(&note);
    s.Show(entry, 180);
    const auto inPlace = [&] {
        EXPECT_EQ(entry->mY + entry->mHeight, 150 + 180);
        EXPECT_EQ(Place(entry->GetField()), (std::vector<int>{220, 210, 200, 30}));
        EXPECT_EQ(Place(entry->GetOkButton()), (std::vector<int>{200, 260, 110, 33}));
        EXPECT_EQ(Place(entry->GetCancelButton()), (std::vector<int>{330, 260, 110, 33}));
    };
    EXPECT_LT(entry->mY, 150 - 20);
    EXPECT_EQ(entry->mDialogLines, note);
    inPlace();
    // The opener's note changes while the entry is open: the entry follows
    // at its next update, back to its plain size without a note.
    note.clear();
    s.screen.Tick();
    EXPECT_EQ(Place(entry), (std::vector<int>{120, 150, 400, 180}));
    EXPECT_EQ(entry->mDialogLines, "");
    inPlace();
    note = "data\\profile.dat could not be read because another program is using it.";
    s.screen.Tick();
    EXPECT_LT(entry->mY, 150 - 20);
    EXPECT_EQ(entry->mDialogLines, note);
    inPlace();
}

TEST(NameEntryDialog, RefusesPunctuationAndAnEighthCharacter)
{
    NameEntry s(SimpleDialog::MODE_NAME);
    s.TypeSlowly("Ab%_-.@[~\"/:Cd 1!?");
    EXPECT_EQ(s.Field(), "AbCd 1!");
    s.TypeSlowly("x");
    EXPECT_EQ(s.Field(), "AbCd 1!");

    for (char c : std::string("\"#$%&'()*+,-./:;<=>@[\\]^_`{|}~"))
        EXPECT_TRUE(SimpleDialog::IsRefusedChar(c)) << c;
    for (char c : std::string("azAZ09 !?"))
        EXPECT_FALSE(SimpleDialog::IsRefusedChar(c)) << c;
    EXPECT_FALSE(SimpleDialog::IsRefusedChar(static_cast<char>(200)));
}

TEST(NameEntryDialog, KeysAndCharactersComeAtMostOncePerNineUpdates)
{
    NameEntry s(SimpleDialog::MODE_NAME);
    // A held letter: one character on every update.
    for (int i = 0; i < 27; i++) {
        s.screen.Tick();
        s.screen.Type("k");
    }
    EXPECT_EQ(s.Field(), "kkk");
    // A refused character holds back the next one too.
    s.screen.Tick(9);
    s.screen.Type("%");
    s.screen.Tick(8);
    s.screen.Type("m");
    EXPECT_EQ(s.Field(), "kkk");
    s.screen.Tick();
    s.screen.Type("m");
    EXPECT_EQ(s.Field(), "kkkm");
    // Backspace is paced on its own; other keys are refused.
    s.app.TakeSounds();
    for (int i = 0; i < 9; i++) {
        s.screen.Tick();
        s.screen.Key(kBackspace);
    }
    EXPECT_EQ(s.Field(), "kkk");
    EXPECT_EQ(s.app.TakeSounds(), std::vector<int>{4});
    s.screen.Tick(20);
    s.screen.Key(37);  // left arrow
    s.screen.Tick(20);
    s.screen.Type("z");
    EXPECT_EQ(s.Field(), "kkkz");
}

// ---- The in-game exit question ----

TEST(InGameExitDialog, StandsAtItsPlaceAndAnswersOnTheRelease)
{
    const struct
    {
        bool ok;
        int phase;
    } cases[] = {{true, 101}, {false, 2}};
    for (const auto& c : cases) {
        DialogScreen s;
        FakeSounds sounds;
        int phase = 1;
        auto* dialog =
            new InGameDialog("Exit to Menu", "Are You sure ?", &phase, s.menu->GetPicture(Garden::PIC_DIALOG),
                             s.menu->GetPicture(Garden::PIC_DIALOG_BUTTON), s.menu->GetMenuFont(), sounds);
        s.Show(dialog, 160);
        EXPECT_EQ(Place(dialog), (std::vector<int>{120, 150, 400, 180}));
        EXPECT_EQ(Place(dialog->GetOkButton()), (std::vector<int>{200, 265, 110, 33}));
        EXPECT_EQ(Place(dialog->GetCancelButton()), (std::vector<int>{330, 265, 110, 33}));
        Kite::Widget* button = c.ok ? dialog->GetOkButton() : dialog->GetCancelButton();
        const int x = button->mX + 50, y = button->mY + 15;
        s.screen.Move(x, y);
        s.screen.Down(x, y);
        EXPECT_EQ(phase, 1);
        s.screen.Up(x, y);
        EXPECT_EQ(phase, c.phase);
        EXPECT_EQ(sounds.mSounds, std::vector<int>{2});
        EXPECT_EQ(s.killed, 1);
        EXPECT_EQ(dialog->mResult, Kite::DIALOG_NO_RESULT);
    }
}

// ---- Pictures ----

TEST(DialogPictures, MessageQuestionNameEntryAndExitQuestion)
{
    {
        DialogScreen s;
        int answer = 0;
        s.Show(new OKDialog(*s.menu, "Error", "Only 6 Users Allowed", &answer), 160);
        s.screen.DrawAll();
        EXPECT_EQ(ShellTest::CompareWithReference(s.screen, "dialog_message"), "");
        EXPECT_GT(YellowPixels(s.screen, 140, 160, 500, 240), 100);  // header and text
        EXPECT_GT(YellowPixels(s.screen, 260, 250, 370, 283), 10);   // "OK"
    }
    {
        DialogScreen s;
        int answer = 0;
        std::string question = "Do you really want to exit ?";
        s.Show(new SimpleDialog(*s.menu, "Exit", &question, SimpleDialog::MODE_QUESTION, &answer));
        s.screen.Move(255, 275);  // over OK: its highlighted cell
        s.screen.Tick(30);
        s.screen.DrawAll();
        EXPECT_EQ(ShellTest::CompareWithReference(s.screen, "dialog_question"), "");
        EXPECT_GT(YellowPixels(s.screen, 330, 260, 440, 293), 10);  // "CANCEL"
    }
    {
        NameEntry s(SimpleDialog::MODE_NAME);
        s.TypeSlowly("Tilda");
        s.screen.DrawAll();
        EXPECT_EQ(ShellTest::CompareWithReference(s.screen, "dialog_name_entry"), "");
        // The field's brown background with white text.
        EXPECT_EQ(s.screen.Rgb(415, 235), 0xC6953Du);
        int white = 0;
        for (int y = 210; y < 240; y++)
            for (int x = 220; x < 420; x++)
                white += s.screen.Rgb(x, y) == 0xFFFFFFu;
        EXPECT_GT(white, 20);
    }
    {
        // A name the user manager refuses because it can be no file name.
        DialogScreen s;
        int answer = 0;
        s.Show(new OKDialog(*s.menu, "Error", "Invalid User Name", &answer), 160);
        s.screen.DrawAll();
        EXPECT_EQ(ShellTest::CompareWithReference(s.screen, "dialog_invalid_name"), "");
        EXPECT_GT(YellowPixels(s.screen, 140, 160, 500, 240), 100);  // header and text
    }
    {
        // The name entry that cannot be cancelled, saying which file stopped
        // the last name and how to leave.
        DialogScreen s;
        std::string name;
        int answer = 0;
        auto* entry = new SimpleDialog(*s.menu, "Create New User", &name, SimpleDialog::MODE_FORCED_NAME, &answer);
        entry->SetNote("data\\profile.dat could not be read because another program is using it. Click CANCEL or "
                       "Exit, or press Escape, to quit the game.");
        s.Show(entry, 180);
        s.screen.DrawAll();
        EXPECT_EQ(ShellTest::CompareWithReference(s.screen, "dialog_forced_entry_note"), "");
        EXPECT_GT(YellowPixels(s.screen, 140, entry->mY + 60, 500, 205), 100);  // the note over the field
    }
    {
        // "Can't Delete User" with the file and why on the lines below.
        DialogScreen s;
        int answer = 0;
        s.Show(new OKDialog(*s.menu, "Error",
                            "Can't Delete User\ndata\\Abcdefg.pf could not be deleted because another program is "
                            "using it.",
                            &answer),
               230);
        s.screen.DrawAll();
        EXPECT_EQ(ShellTest::CompareWithReference(s.screen, "dialog_cant_delete"), "");
    }
    {
        DialogScreen s;
        FakeSounds sounds;
        int phase = 1;
        s.Show(new InGameDialog("Exit to Menu", "Are You sure ?", &phase, s.menu->GetPicture(Garden::PIC_DIALOG),
                                s.menu->GetPicture(Garden::PIC_DIALOG_BUTTON), s.menu->GetMenuFont(), sounds));
        s.screen.DrawAll();
        EXPECT_EQ(ShellTest::CompareWithReference(s.screen, "dialog_exit_to_menu"), "");
    }
}

}  // namespace
