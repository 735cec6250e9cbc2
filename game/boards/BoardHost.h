// What the play boards and their garden image table need of the game shell:
// the player's record, screen switching and the values the map reads, the
// cursors and cursor images, pictures, music, the widget manager and the
// popups the boards open (help, statistics, the exit question).
//
// The game application implements BoardHost; tests use a fake. BoardHost is
// also the field's host (sounds, the field's music tracks, the cursor, the
// easy byte, the error popup), so one object serves the board and its field.
//
// Everything runs on the main thread except what a level start uses, which
// runs in the loading thread: GetRecord, IsCustomCursorOn, GetImage,
// GetFontHost, GetMenuCursorImage, SetCursorImage, SetCursor, Popup,
// ShowErrorAndExit and AddLoadingStep.
#pragma once

#include "game/play/FieldHost.h"

#include <string>

namespace Kite {
class Font;
class FontHost;
class Image;
class Widget;
class WidgetManager;
}  // namespace Kite

namespace Garden {

struct ProfileRecord;
class PlayBoard;

// Screen ids the boards hand to the shell.
enum {
    SCREEN_STORY = 2,
    SCREEN_SURVIVE = 3,
    SCREEN_MAP = 7,
    SCREEN_CREDITS = 8
};

// The game-completed marker's value once the last Story level or the last
// Survive garden has been won.
const int GAME_COMPLETED = 99;

// Map message codes the boards leave for the map.
enum {
    MAP_MESSAGE_REPLAYED = 0,     // an earlier Survive garden was replayed
    MAP_MESSAGE_NEW_GARDEN = 1,   // a won Survive garden opened the next one
    MAP_MESSAGE_NOT_BOUGHT = 2,   // the next garden is not bought, or the last was won
    MAP_MESSAGE_OFFER_EASY = 333  // a level was lost outside easy mode
};

class BoardHost : public FieldHost
{
public:
    // ---- The player's record ----
    // Copies the current player's record into out.
    virtual void GetRecord(ProfileRecord& out) = 0;
    // Replaces the current player's record in memory.
    virtual void SetRecord(const ProfileRecord& record) = 0;
    // Writes the current player's record to the player's file. False when it
    // could not be written: the shell keeps the record in memory, tries again
    // at the next save and at exit, and has told the player (once until a
    // save works again); the board need not act.
    virtual bool SaveCurrentRecord() = 0;

    // ---- Screens and the values the map reads ----
    // Stores previous and next screen ids (SCREEN_*) and starts the switch.
    // The shell deletes the board later, never inside this call.
    virtual void BeginScreenTransition(int previousScreen, int nextScreen) = 0;
    // The game-completed marker (GAME_COMPLETED once the whole game is won, else 0).
    virtual int GetGameCompleted() = 0;
    virtual void SetGameCompleted(int marker) = 0;
    // The map message code; the map reads and clears it when it opens.
    virtual void SetMapMessage(int code) = 0;

    // ---- Cursors ----
    // The custom-cursor option (equal to the application's custom-cursors setting).
    virtual bool IsCustomCursorOn() = 0;
    // The menu cursor picture loaded at start-up (owned by the shell; may be null).
    virtual Kite::Image* GetMenuCursorImage() = 0;
    // Sets or clears (null) the picture of a custom cursor number; the image
    // stays the caller's and must outlive its use as a cursor.
    virtual void SetCursorImage(int cursorNum, Kite::Image* image) = 0;

    // ---- Pictures and loading ----
    // Loads a picture (path without extension); a new image owned by the caller, or null.
    virtual Kite::Image* GetImage(const std::string& path) = 0;
    // The host that image fonts load their layer pictures through.
    virtual Kite::FontHost* GetFontHost() = 0;
    // One more loading step of the loading thread is done (moves the loading bar).
    virtual void AddLoadingStep() = 0;
    // Shows the text in an error box; with exitAfter a second box follows and
    // the program ends (it does not return then).
    virtual void ShowErrorAndExit(const std::string& text, bool exitAfter) = 0;

    // ---- The application ----
    // The window is active and not minimised; the statistics screen stands
    // still otherwise.
    virtual bool HasFocus() = 0;

    // ---- Music beyond the field's tracks ----
    virtual void StopAllMusic() = 0;
    virtual void PauseAllMusic() = 0;
    virtual void ResumeAllMusic() = 0;

    // ---- Widgets and popups ----
    // The application's widget manager (the board adds its help popup to it).
    virtual Kite::WidgetManager* GetWidgetManager() = 0;
    // Makes the help popup for a help id, its text filled in, owned by the
    // caller. Its close button plays sound 2, takes the popup out of the widget
    // manager and writes 2 into *phase; the board then deletes it. Null when
    // there is no popup to show. Answers come from the popup's own input,
    // never from inside this call.
    virtual Kite::Widget* CreateHelpPopup(PlayBoard& board, int* phase, int helpId) = 0;
    // Opens the statistics screen of the board's field on top of the widget
    // manager with the focus; the shell owns it. Its button writes 100 into
    // *phase (later, never from inside this call).
    virtual void OpenStatistics(PlayBoard& board, int* phase) = 0;
    // Opens the in-game question dialog with the header and text, drawn with
    // the given pictures and font (the board's; they outlive the dialog), at
    // x 120, y 150, 400 x 160, as dialog id 0; the shell owns it. "OK" writes
    // 101 and "CANCEL" writes 2 into *phase, later, never inside this call.
    virtual void OpenExitDialog(const std::string& header, const std::string& text, int* phase,
                                Kite::Image* dialogImage, Kite::Image* buttonImage, Kite::Font* font) = 0;
};

}  // namespace Garden
