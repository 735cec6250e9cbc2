#pragma once
// What the widget toolkit needs of the application that hosts it. The application
// implements this and hands it to its WidgetManager; widgets reach it through
// WidgetManager::mHost. Nothing here knows about windows or the display.

#include <string>

namespace Kite {

class Image;
class Font;
class DialogListener;

class WidgetHost
{
public:
    virtual ~WidgetHost() {}

    // Cursor numbers: 0 pointer, 1 hand, 2 dragging, 3 text, 4 not allowed, 5 hidden.
    virtual void SetCursor(int cursorNum) = 0;
    // Whether drawing goes through the 3D renderer (selects smooth or fast stretching).
    virtual bool Is3DAccelerated() = 0;
    // Called around a draw pass onto the screen image. LockScreenImage returns true
    // when it locked something; UnlockScreenImage is then called after the pass.
    virtual bool LockScreenImage(Image* image) = 0;
    virtual void UnlockScreenImage(Image* image) = 0;

    // Clipboard text (single-byte); reads pass through the application's demo layer.
    virtual std::string GetClipboard() = 0;
    virtual void SetClipboard(const std::string& text) = 0;

    // Runs one step of the application's loop (used by a dialog waiting for its
    // answer); returns false when the loop should not be stepped again.
    virtual bool RunLoopStep() = 0;
    // Takes the dialog with this id off the screen and deletes it after the update.
    virtual bool KillDialog(int dialogId) = 0;
    // The listener that dialogs report to unless they are given another one.
    virtual DialogListener* GetDialogListener() = 0;
    // A new font of the system's text renderer, owned by the caller.
    virtual Font* CreateSystemFont(const std::string& face, int pointSize, int charset, bool bold, bool italic,
                                   bool underline) = 0;
};

}  // namespace Kite
