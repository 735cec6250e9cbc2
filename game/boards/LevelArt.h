// The pictures and fonts one play board needs for its garden: the common
// sprites of play, the day or night sky, the garden's background with the
// decoration layers the player has earned, the ambient animation and the
// composed garden picture. The board fills it through the loaders in this
// order: common (first start only), sky, ambient animation, background,
// layers, compose; the field's drawing reads it.
//
// Loaders return true on success. On a failure they show one message through
// the host's Popup and stop at once, leaving what was loaded so far in place.
// They run in the loading thread on the first start of a board and in the
// main thread when a Story board moves on to its next level.
#pragma once

#include "game/play/GameField.h"
#include "graphics/Font.h"
#include "graphics/Image.h"

#include <array>
#include <memory>
#include <string>

namespace Garden {

class BoardHost;

// Picture slots. The names are the files' (under "images/").
enum ArtImage {
    // Common pictures of play.
    ART_HELP_PANEL,
    ART_BLACK,
    ART_STAT_BUTTON_OVER,
    ART_STAT_BUTTON,
    ART_STAT_LOW,
    ART_DLG,
    ART_BUTTON_1OVER,
    ART_BUTTON_1,
    ART_DLG_BUTTON,
    ART_LIGHTNING,
    ART_GAMEOVER,
    ART_LEVELCOMPLETED,
    ART_CURTAIN,
    ART_SIDE,
    ART_CIRCLES,
    ART_CURSOR,
    ART_CURSOR2,
    ART_SLINGSHOT,
    ART_STONE,
    ART_APPLETREE,
    ART_PEARTREE,
    ART_PLUMTREE,
    ART_PLUMANIM,
    ART_PLUMGERM,
    ART_ORANGETREE,
    ART_ORANGEANIM,
    ART_ORANGEGERM,
    ART_APPLEANIM,
    ART_APPLEGERM,
    ART_PEARANIM,
    ART_PEARGERM,
    ART_FRUITFLY,
    ART_CATER,
    ART_NIGHT_FLASH,  // a second "background_night", the backdrop of a flash by day
    ART_MENU_INGAME,
    ART_BIRDKAMIKADZE,
    ART_BIRD,
    ART_BIRD_SHOT,
    ART_BIRDBLACK_SHOT,
    ART_BIRDWHITE_SHOT,
    ART_BIRDKAMIKADZE_SHOT,
    ART_BIRDBLACK,
    ART_BIRDWHITE,
    ART_FLASH_KAMIKADZE,
    ART_FLASH_BLACK,
    ART_FLASH_WHITE,
    ART_FLASH_BLUE,
    ART_BROOM,
    ART_BONUS,
    ART_AUTOCAR,
    ART_SMOKE,
    ART_MAGICSHOT,
    ART_SHOT,
    ART_CLOUDS,
    ART_RAIN,
    ART_HEDGEHOG,
    ART_FLASH_HEDGEHOG,
    // The sky (day or night loader).
    ART_SKY,        // cloud layers: "sky" or "skynight"
    ART_SKY_FLYER,  // "sun" or "month"
    ART_BACKDROP,   // "background_menu" or "background_night"
    ART_STARS,      // night only
    // The garden.
    ART_AMBIENT,     // house_smoke, frog, bunny or city_light
    ART_BACKGROUND,  // granny, lake, forest, castle, mountain or city
    ART_GARDEN,      // the composed garden picture
    ART_IMAGE_COUNT
};

enum ArtFont {
    FONT_HELP = 0,  // "images/fonts/Help14Bold.txt"
    FONT_NUMBERS,   // "images/fonts/Numer14Bold.txt"
    FONT_MENU,      // "images/fonts/MainMenu16Bold.txt"
    FONT_COUNT
};

const int GARDEN_LAYER_COUNT = 6;

// The garden (1 Granny .. 6 City) of a Story level 1..43 (levels past 43 count as City).
int GardenOfLevel(int level);

// The decoration layers a Story level loads: names (without "images/") and
// the layer slot of each, newest first, as they are loaded. Empty for the
// first level of each garden and outside 2..43.
struct GardenLayer
{
    const char* name;
    int slot;
};
int GardenLayersOfLevel(int level, GardenLayer out[GARDEN_LAYER_COUNT]);

// The ambient picture's name of a Story level (with story) or of an ambient
// kind 1..6 (without); null when there is none.
const char* AmbientOfLevel(int level, bool story);

// The background picture's path of a Story level (with story) or of a garden
// 1..6 (without; other numbers give Granny's); null above level 43 with story.
const char* BackgroundOfLevel(int level, bool story);

class LevelArt
{
public:
    LevelArt();
    // Frees what is left; clears the play cursors first when they were set.
    ~LevelArt();
    LevelArt(const LevelArt&) = delete;
    LevelArt& operator=(const LevelArt&) = delete;

    bool LoadCommon(BoardHost* host, int level, bool story);
    bool LoadDaySky();
    bool LoadNightSky();
    bool LoadAmbientAnim(int level, bool story);
    bool LoadGardenBackground(BoardHost* host, int level, bool story);
    bool LoadGardenLayers(BoardHost* host, int level);
    // Draws layers 5 and 4, the background, then layers 0..3 onto "images/empty".
    bool ComposeGarden(BoardHost* host, int level, bool story);
    // Selects cursor 0 and clears the play cursor pictures before anything is
    // freed, then frees every picture and font.
    void Release();

    // A slot's picture or font; null while empty.
    Kite::Image* Get(ArtImage slot) const { return mImages[slot].get(); }
    Kite::Font* GetFont(ArtFont font) const { return mFonts[font].get(); }
    Kite::Image* GetLayer(int index) const { return mLayers[index].get(); }

    // The fruit strip, bud picture and tree picture of a fruit kind 1..4.
    Kite::Image* FruitStrip(int kind) const;
    Kite::Image* BudPicture(int kind) const;
    Kite::Image* TreePicture(int kind) const;

    // What the field needs of the table: the table itself, whether the
    // ambient picture is there and the sizes its hit tests use.
    FieldArt MakeFieldArt();

    // Puts a font into a slot (tests); the table owns it.
    void SetFont(ArtFont slot, Kite::Font* font) { mFonts[slot].reset(font); }

private:
    // Loads "images/<file>" into the slot with its frame grid; on failure
    // shows "There was an error loading the file: <message>".
    bool Load(ArtImage slot, const std::string& file, const std::string& message, int rows = 1, int columns = 1);
    std::unique_ptr<Kite::Image> LoadImage(const std::string& path, const std::string& message, int rows, int columns);
    bool LoadFont(ArtFont font, const std::string& path);
    bool LoadSky(bool night);
    void Fail(const std::string& message);

    BoardHost* mHost = nullptr;
    bool mCursorsSet = false;
    std::array<std::unique_ptr<Kite::Image>, GARDEN_LAYER_COUNT> mLayers;
    std::array<std::unique_ptr<Kite::Image>, ART_IMAGE_COUNT> mImages;
    std::array<std::unique_ptr<Kite::Font>, FONT_COUNT> mFonts;
};

}  // namespace Garden
