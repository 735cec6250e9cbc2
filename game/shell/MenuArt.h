// The game's shared interface pictures and the menu font: the menu's own art,
// the garden map's, the credits', the score table's and the dialogs'. The menu
// board owns one set and lends it to the screens and dialogs shown over it.
#pragma once

#include <memory>

namespace Kite {
class Graphics;
class Image;
class ImageFont;
}  // namespace Kite

namespace Garden {

class ScreenHost;

// The pictures of the set. The order is not the load order (see MenuArt.cpp).
enum MenuPicture {
    PIC_EASY,
    PIC_EASY_OVER,
    PIC_EASY_ENABLE,
    PIC_EASY_ENABLE_OVER,
    PIC_OCTOPUS,  // 1 x 2 cells
    PIC_SHIP,     // 1 x 4 cells
    PIC_SHIP2,    // 1 x 4 cells
    PIC_PAINT_TABLE,
    PIC_CREDITS1,  // .. PIC_CREDITS7: the seven credits pictures, palettised
    PIC_CREDITS2,
    PIC_CREDITS3,
    PIC_CREDITS4,
    PIC_CREDITS5,
    PIC_CREDITS6,
    PIC_CREDITS7,
    PIC_SKY,
    PIC_MENU_BACKGROUND,
    PIC_SUN,  // 1 x 2 cells
    PIC_BLACK,
    PIC_START,
    PIC_END,
    PIC_PLAY,
    PIC_OPTIONS_BUTTON,  // "images/button_1" as the options dialog measures it
    PIC_MAP,
    PIC_CURRENT_POINT,
    PIC_EMPTY_POINT,
    PIC_FILLED_POINT,
    PIC_LEVEL_SELECT1,  // .. PIC_LEVEL_SELECT6: highlight of garden 1..6
    PIC_LEVEL_SELECT2,
    PIC_LEVEL_SELECT3,
    PIC_LEVEL_SELECT4,
    PIC_LEVEL_SELECT5,
    PIC_LEVEL_SELECT6,
    PIC_LOCK,
    PIC_SCORES_BACKGROUND,
    PIC_LIGHT,  // 2 x 1 cells
    PIC_DIALOG,
    PIC_BUTTON,         // "images/button_1" of the map's and the score table's buttons
    PIC_DIALOG_BUTTON,  // 1 x 3 cells
    PIC_BUTTON_OVER,
    PIC_SLIDER,
    PIC_SLIDER_THUMB,
    PIC_MENU_BUTTON2,  // .. PIC_MENU_BUTTON7: the menu's items 2..7
    PIC_MENU_BUTTON3,
    PIC_MENU_BUTTON4,
    PIC_MENU_BUTTON5,
    PIC_MENU_BUTTON6,
    PIC_MENU_BUTTON7,
    PIC_MENU_BUTTON_OVER2,  // .. PIC_MENU_BUTTON_OVER7: their highlights
    PIC_MENU_BUTTON_OVER3,
    PIC_MENU_BUTTON_OVER4,
    PIC_MENU_BUTTON_OVER5,
    PIC_MENU_BUTTON_OVER6,
    PIC_MENU_BUTTON_OVER7,
    PIC_PROFILE_ICON,
    PIC_PROFILE_ICON_OVER,
    PIC_MENU,
    PIC_COUNT
};

// Draws the picture with its top left at (x, y); nothing while it is not
// loaded (null). Main thread, while the screen draws.
void DrawPicture(Kite::Graphics* g, Kite::Image* picture, int x, int y);

// The menu font's descriptor; the second font of the set is made from it too.
extern const char* const kMenuFontPath;

class MenuArt
{
public:
    MenuArt();
    ~MenuArt();
    MenuArt(const MenuArt&) = delete;
    MenuArt& operator=(const MenuArt&) = delete;

    // Loading thread. Loads every picture and both fonts in the set's order,
    // then the game's sounds, advancing the host's loading steps 16 times in
    // all. The first picture or font that fails is reported through
    // host.Popup with its message and ends the load (false); what was loaded
    // before stays in the set.
    bool Load(ScreenHost& host);

    // The picture, or null while it is not loaded.
    Kite::Image* Get(MenuPicture picture) const { return mPictures[picture].get(); }
    // The menu font, or null before the load made it.
    Kite::ImageFont* GetMenuFont() const { return mMenuFont.get(); }
    Kite::ImageFont* GetSecondFont() const { return mSecondFont.get(); }

private:
    bool LoadPicture(ScreenHost& host, int row);
    bool LoadFont(ScreenHost& host, std::unique_ptr<Kite::ImageFont>& font);

    std::unique_ptr<Kite::Image> mPictures[PIC_COUNT];
    std::unique_ptr<Kite::ImageFont> mMenuFont;
    std::unique_ptr<Kite::ImageFont> mSecondFont;
};

}  // namespace Garden
