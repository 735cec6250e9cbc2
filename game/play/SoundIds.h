// The game's sound effect and music track ids, one name each, for every
// layer that plays them (the garden, the play boards, the screens and
// dialogs). The shell's sound table (game/shell/GameAppSounds.cpp) loads each
// id from its file; the comment beside an id names that file under "sound/".
#pragma once

namespace Garden {

// Sound effect ids of the sound manager. Nothing is loaded under 0, 11, 18
// and 25.
enum {
    SOUND_ERROR = 1,          // error: a refused click or entry
    SOUND_PANEL_CLICK = 2,    // pclick: every button, panel and dialog click
    SOUND_CHECKBOX = 3,       // checkbox
    SOUND_KEY = 4,            // key: a typed character
    SOUND_MONEY_BONUS = 5,    // cashreg: money earned, a garden bought
    SOUND_CROW_HIT = 6,       // crow
    SOUND_SHOT = 7,           // shot
    SOUND_FRUIT_RIPE = 8,     // ready
    SOUND_FRUIT_DROPPED = 9,  // drop
    SOUND_FRUIT_ROTTED = 10,  // rot
    SOUND_FLASH = 12,         // thunder
    SOUND_FRUIT_TAKEN = 13,   // take
    SOUND_BONUS_CAUGHT = 14,  // take2
    SOUND_GOLD_RIPE = 15,     // gold
    SOUND_COMBO = 16,         // combo
    SOUND_POINT_BEEP = 17,    // nbeep: the map's pointer over a garden
    SOUND_SIREN = 19,         // siren
    SOUND_DOUBLE_SHOT = 20,   // reload
    SOUND_SPRAY = 21,         // spray
    SOUND_MONEY_LOST = 22,    // moneyback
    SOUND_POPUP = 23,         // popup
    SOUND_HELPER = 24,        // magicshot
    SOUND_COMBO_FIVE = 26,    // combo2
    SOUND_COMBO_TEN = 27,     // combo3
    SOUND_FROG = 28           // frog
};

// Music track ids of the music interface.
enum {
    MUSIC_MENU = 1,         // menu.ogg: menu, garden map and credits, looping
    MUSIC_GAME_OVER = 2,    // gameover.ogg
    MUSIC_COMPLETED = 3,    // completed.ogg
    MUSIC_LEVEL_FIRST = 4,  // granny.ogg; level music, with harmonic.ogg (5) and forest.ogg (6)
    MUSIC_STATISTICS = 7,   // statistic.ogg
    MUSIC_FREEZE = 10,      // clock.ogg
    MUSIC_BROOM = 11,       // broom.ogg
    MUSIC_RAIN = 12,        // rain.ogg
    MUSIC_INTRO = 13        // intro.ogg: once, on the intro
};

// A level plays one of the tracks MUSIC_LEVEL_FIRST .. MUSIC_LEVEL_FIRST + 2.
const int MUSIC_LEVEL_COUNT = 3;

}  // namespace Garden
