// What the garden asks of the program around it: sounds and music by id
// (SoundIds.h), the cursor, the player's easy-mode byte and the error popup.
// The game shell implements FieldHost; tests and tools give the field a fake
// or nothing (a field without a host plays silently).
//
// Also the two process-wide bytes the garden shares with its board: the
// redraw request that every garden object raises after a change that shows,
// and the easy flag that picks the easy stage durations of fruit.
#pragma once

#include "game/play/SoundIds.h"

#include <string>

namespace Garden {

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
