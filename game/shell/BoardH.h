// The help popup over a play board: the level art's help panel with up to four
// lines of advice for the help id of the level. A click on the panel closes it
// once it has been up 70 updates: the click sound, out of the widget manager
// and 2 written into the board's phase. The board deletes it.
#pragma once

#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"

#include <string>

namespace Kite {
class Font;
class Image;
}  // namespace Kite

namespace Garden {

class FieldHost;

class BoardH : public Kite::Widget, public Kite::ButtonListener
{
public:
    // What closing writes into the board's phase.
    static const int kAnswerClosed = 2;

    // panel and font are the board's level art (not owned; they outlive the
    // popup); sounds plays the click; phase may be null.
    BoardH(Kite::Image* panel, Kite::Font* font, int* phase, FieldHost& sounds);

    // Fills the four lines for a help id; an id without text of its own
    // leaves only "- " on the second line.
    void SetHelpText(int id);
    const std::string& GetLine(int index) const { return mHelpLines[index]; }
    // The help tick: +1 every 70 updates of the popup since it was added.
    static int GetHelpTick() { return sHelpTick; }

    // Starts the help tick again.
    void AddedToManager(Kite::WidgetManager* manager) override;
    void Update() override;
    void Draw(Kite::Graphics* g) override;
    // Closes on a click within x 26..619, y 161..299 once the tick is 1 or more.
    void MouseDown(int x, int y, int clickCount) override;
    // Taken out of the manager without an answer.
    void LostFocus() override;
    // Closes as a click on the panel does, without waiting for the tick.
    void ButtonClicked(int id) override;

private:
    void Close();

    static int sHelpTick;  // shared: one help popup is up at a time
    Kite::Image* mPanel;
    Kite::Font* mFont;
    int* mPhase;
    FieldHost& mSounds;
    std::string mHelpLines[4];
    int mUpdates = 0;
};

}  // namespace Garden
