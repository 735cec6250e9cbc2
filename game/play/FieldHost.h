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
    CURSOR_PLAY = 3,  // over the garden (above the panel) in Story
    CURSOR_AIM = 4    // the slingshot's aim: near a crow in Story, over the whole garden in Survive
};

// The field calls every operation on the main thread (in its update, input and
// drawing), except Popup, which the level reader calls in the loading thread.
class FieldHost
{
public:
    virtual ~FieldHost() {}

    // Plays the sound effect of the id (SOUND_* in SoundIds.h) once, centred;
    // an id with nothing loaded plays nothing.
    virtual void PlaySample(int soundId) = 0;
    // Starts the music track (MUSIC_* in SoundIds.h) from offset (every caller
    // passes 0: the start), looping when loop is true, else once. A track not
    // loaded does nothing.
    virtual void PlayMusic(int track, int offset, bool loop) = 0;
    // Stops the track; nothing when it is not playing or not loaded.
    virtual void StopMusic(int track) = 0;
    // Whether the track plays now (false when paused, stopped or not loaded).
    virtual bool IsMusicPlaying(int track) = 0;
    // Shows the cursor of the number (the field asks for CURSOR_PLAY or
    // CURSOR_AIM, only while the custom-cursor option is on).
    virtual void SetCursor(int cursor) = 0;
    // The current player's easy-mode byte; true raises the money bonus from 30
    // to 50 and the auto-catcher's time from 40 to 60 seconds.
    virtual bool IsEasyPlayer() = 0;
    // The application's error popup with the text: the level reader reports a
    // level file it cannot read here. In the game it shows the text and ends
    // the program, never returning; a fake may return, and the reader then
    // reports failure.
    virtual void Popup(const std::string& text) = 0;
};

// The redraw request: a process-wide byte without a lock. Every garden object
// raises it after a change that shows; the play board's update reads it, marks
// itself dirty and clears it.
void SetRedrawFlag();
bool IsRedrawFlagSet();
void ClearRedrawFlag();

// The easy flag: true selects the easy table of fruit stage durations. The
// board sets it from the player's easy-mode byte when it loads a level (in the
// loading thread, before the field runs); false until then. A process-wide
// byte without a lock.
void SetEasyLevels(bool easy);
bool IsEasyLevels();

}  // namespace Garden
