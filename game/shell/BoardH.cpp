/*
 * Shows a help panel with up to four lines of text and takes itself off its parent when it is
 * dismissed. SetHelpText picks the lines by id, Update counts a tick every 70 updates and asks for
 * a redraw, and MouseDown accepts a closing click only once a tick has passed. Close then reports
 * through the phase integer the creator passed in. The tick is static, so boards share it, and
 * creating, adding or closing one restarts it.
 */
#include "game/shell/BoardH.h"

#include "core/Color.h"
#include "game/play/FieldHost.h"
#include "game/play/SoundIds.h"
#include "graphics/Graphics.h"
#include "widgets/WidgetManager.h"

namespace Garden {

namespace {

const int kTickUpdates = 70;

struct HelpText
{
    int id;
    const char* lines[4];
};

// The ids have gaps (108 has no entry), so a text is found by searching for its id, not by
// position. A line that continues the one above starts with spaces instead of a dash.
const HelpText kHelpTexts[] = {
    {100,
     {"- Try to gather only ripe fruits", "  or you will not complete the level", "- When fruit is ripe, it shakes",
      ""}},
    {101, {"- Help Tilda gather fruits", "- Press the left mouse button", "   to pick up fruit", ""}},
    {102, {"- To get more points, try to gather", "   only ripe fruits", "- When fruit is ripe, it shakes", ""}},
    {103,
     {"- Caterpillars crawl out of fruit", "    that has fallen down", "- Press the left mouse button over",
      "   caterpillar to remove it"}},
    {104, {"- After a while, ", "    fruit that has fallen down rots", "", ""}},
    {105,
     {"- At the bottom of the screen you can see", "   how much ripe fruits you should collect",
      "   to complete the level", ""}},
    {106, {"- Sometimes ripe fruit becomes gold", "- Take gold fruit to get bonuses", "", ""}},
    {107,
     {"- Money bonuses will give you extra points", "- Also, you can get combo points",
      "   collecting 3, 5 or 10 ripe fruits", "   of same kind"}},
    {109,
     {"- Beware of crows, they`ll try to steal fruits", "- Use your slingshot to scare away crows",
      "- To make a shot, move the cursor over", "   a crow and press the left mouse button"}},
    {110, {"- Don't miss white crows,", "   they will give you bonuses", "", ""}},
    {111, {"- Use slingshot bonuses", "   to increase the speed of shooting", "", ""}},
    {112, {"- Beware of black crows, ", "   they are much faster than other crows", "", ""}},
    {113, {"- Use anti-caterpillar spray bonuses", "   to destroy all caterpillars on the screen", "", ""}},
    {114, {"- Use flash bonuses to scare away crows", "", "", ""}},
    {115, {"- Use broom bonuses to clean up your garden", "", "", ""}},
    {116, {"- Use auto-cater bonuses", "- Auto-cater will help you ", "   catch falling fruits", ""}},
    {117, {"- Use time bonuses to freeze all objects", "   on the screen", "", ""}},
    {118, {"- Beware of kamikaze crows, ", "   they will knock down fruit", "   that is in their way", ""}},
    {119, {"- Don't leave fruit on the ground", "   or hedgehogs will steal it", "", ""}},
    {200,
     {"- Help Tilda protect fruits from crows", "- To scare away crows, use the slingshot",
      "- To make a shot, press the left mouse", "   button"}},
    {201,
     {"- At the bottom of the screen you can see", "   how much fruits you should protect", "   to complete the level",
      ""}},
};

}  // namespace

int BoardH::sHelpTick = 0;

BoardH::BoardH(Kite::Image* panel, Kite::Font* font, int* phase, FieldHost& sounds)
    : mPanel(panel), mFont(font), mPhase(phase), mSounds(sounds)
{
    sHelpTick = 0;
}

void BoardH::SetHelpText(int id)
{
    for (const HelpText& text : kHelpTexts) {
        if (text.id != id)
            continue;
        // Only a text with a first character is stored; the other lines keep what they held.
        for (int i = 0; i < 4; i++)
            if (text.lines[i][0] != '\0')
                mHelpLines[i] = text.lines[i];
        return;
    }
    mHelpLines[1] = "- ";
}

void BoardH::AddedToManager(Kite::WidgetManager* manager)
{
    Widget::AddedToManager(manager);
    // Both counters restart together: if mUpdates stayed at 69, the very next update would already
    // count as a tick and the board could be closed at once.
    sHelpTick = 0;
    mUpdates = 0;
}

void BoardH::Update()
{
    Widget::Update();
    mUpdates++;
    if (mUpdates % kTickUpdates == 0)
        sHelpTick++;
    MarkDirty();
}

void BoardH::Draw(Kite::Graphics* g)
{
    if (mPanel != nullptr)
        g->DrawImage(mPanel, 22, 110);
    if (mFont == nullptr)
        return;
    g->SetFont(mFont);
    g->SetColor(Kite::Color(0, 0, 0));
    // The lines stand 20 apart, at y 200, 220, 240 and 260.
    for (int i = 0; i < 4; i++)
        g->DrawString(mHelpLines[i], 40, 200 + 20 * i);
}

void BoardH::Close()
{
    mSounds.PlaySample(SOUND_PANEL_CLICK);
    // The phase is written after the removal, so RemoveWidget must leave this object alive.
    if (mParent != nullptr)
        mParent->RemoveWidget(this);
    if (mPhase != nullptr)
        *mPhase = kAnswerClosed;
    sHelpTick = 0;
}

void BoardH::MouseDown(int x, int y, int clickCount)
{
    Widget::MouseDown(x, y, clickCount);
    // Accepts x 26 to 619 and y 161 to 299, from the 70th update after the board was added;
    // earlier clicks do not close it.
    if (x >= 26 && x < 620 && y >= 161 && y < 300 && sHelpTick >= 1)
        Close();
}

void BoardH::LostFocus()
{
    Widget::LostFocus();
    if (mParent != nullptr)
        mParent->RemoveWidget(this);
}

void BoardH::ButtonClicked(int)
{
    // A button closes at once, without the wait that MouseDown keeps.
    Close();
}

}  // namespace Garden
