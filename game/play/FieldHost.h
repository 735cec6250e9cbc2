// What the garden asks of the program around it: sounds and music by id, the
// cursor, the player's easy-mode byte and the error popup. The game shell
// implements FieldHost; tests and tools give the field a fake or nothing
// (a field without a host plays silently).
//
// Also the two process-wide bytes the garden shares with its board: the
// redraw request that every garden object raises after a change that shows,
// and the easy flag that picks the easy stage durations of fruit.
#pragma once

#include <string>

namespace Garden {

// Sound effect ids the garden plays.
enum {
    SOUND_PANEL_CLICK = 2,
    SOUND_MONEY_BONUS = 5,
    SOUND_CROW_HIT = 6,
    SOUND_SHOT = 7,
    SOUND_FRUIT_RIPE = 8,
    SOUND_FRUIT_DROPPED = 9,
    SOUND_FRUIT_ROTTED = 10,
    SOUND_FLASH = 12,
    SOUND_FRUIT_TAKEN = 13,
    SOUND_BONUS_CAUGHT = 14,
    SOUND_GOLD_RIPE = 15,
    SOUND_COMBO = 16,
    SOUND_SIREN = 19,
    SOUND_DOUBLE_SHOT = 20,
    SOUND_SPRAY = 21,
    SOUND_MONEY_LOST = 22,
    SOUND_POPUP = 23,
    SOUND_HELPER = 24,
    SOUND_COMBO_FIVE = 26,
    SOUND_COMBO_TEN = 27,
    SOUND_FROG = 28
};

// Music tracks the garden starts and stops on top of the level's own track.
enum {
    MUSIC_FREEZE = 10,
    MUSIC_BROOM = 11,
    MUSIC_RAIN = 12
};

// Cursor numbers the field asks for over the play area.
enum {
    CURSOR_PLAY = 3,
    CURSOR_AIM = 4
};

class FieldHost
{
public:
    virtual ~FieldHost() {}

    virtual void PlaySample(int soundId) = 0;
    virtual void PlayMusic(int track, int offset, bool loop) = 0;
    virtual void StopMusic(int track) = 0;
    virtual bool IsMusicPlaying(int track) = 0;
    virtual void SetCursor(int cursor) = 0;
    // The current player's easy-mode byte.
    virtual bool IsEasyPlayer() = 0;
    // The application's error popup (in the game it ends the program).
    virtual void Popup(const std::string& text) = 0;
};

void SetRedrawFlag();
bool IsRedrawFlagSet();
void ClearRedrawFlag();

// Easy stage durations for fruit; the board sets it when a level starts.
void SetEasyLevels(bool easy);
bool IsEasyLevels();

}  // namespace Garden
