// The game's test hooks, switched on by environment variables that a player
// never sets. Each reads the game and writes files or shared memory of its
// own: nothing goes through the demo and no random number is drawn, so a run
// records and replays the same with the probe on or off.
//
// VELLAMOR_DIGEST=FILE: every 100th update appends one line "digest N ..."
// that sums up the game's state (the screen and what stands over it, the
// player list and record, the score tables, the play field, the random
// sequence); every registry value the game writes or erases appends a line
// "registry N ...". A recorded run and its replay must write the same lines.
// VELLAMOR_PICTURES=FOLDER: the screen is saved as FOLDER\NNN_<scene>.png once
// a screen or dialog has stood for a second, and every 20 seconds after that
// while it stays (NNN counts from 001).
// VELLAMOR_FIELD_STATE=NAME: after every update the screen, the play board's
// phase and the field in play go into the shared memory block of that name
// (FieldStateBlock.h), for a scripted player in another process.
//
// Screens and dialogs go by one set of names everywhere: their class names
// ("BoardMenu", "OptionsDialog"). The digest's and the pictures' scene joins
// those of everything visible and adds what state it is in; the block names
// the current board alone and gives its state in lines of its own.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

namespace Garden {

class GameApp;
struct FieldStateBlock;

// The probe's switches.
struct ProbeSwitches
{
    static constexpr const char* kDigestVariable = "VELLAMOR_DIGEST";
    static constexpr const char* kPicturesVariable = "VELLAMOR_PICTURES";
    static constexpr const char* kFieldStateVariable = "VELLAMOR_FIELD_STATE";

    std::string digestFile;      // empty: no digest
    std::string pictureFolder;   // empty: no pictures
    std::string fieldStateName;  // empty: no field-state block

    // Any hook is on.
    bool Any() const { return !digestFile.empty() || !pictureFolder.empty() || !fieldStateName.empty(); }
    // The three variables as the process has them now (unset and empty are
    // off), read through the framework's one reader (core/TestSwitches.h).
    static ProbeSwitches FromEnvironment();
};

class GameProbe
{
public:
    // Main thread, once at start-up before the settings are read (so that
    // their registry writes reach the digest). Null when no switch is on: the
    // game then pays one pointer test per update and per registry write.
    static std::unique_ptr<GameProbe> Start(GameApp& app, const ProbeSwitches& switches);
    // Releases the shared block.
    ~GameProbe();

    // Main thread, after every update: the field-state block, the digest line
    // on every 100th update, a picture of a scene that has stood long enough.
    void AfterUpdate();
    // Main thread, before a registry value is written or erased: its line in
    // the digest file (nothing without a digest).
    void NoteRegistryWrite(const std::string& valueName, DWORD type, const void* data, DWORD length);
    void NoteRegistryErase(const std::string& valueName);

    // The visible top-level widgets by class, bottom first, with a play
    // board's phase and the intro's title ("BoardMenu+OptionsDialog",
    // "BoardStory-0", "BoardIntro-title"), then "+minimized" when minimised.
    std::string DescribeScene() const;

private:
    GameProbe(GameApp& app, const ProbeSwitches& switches);
    void OpenFieldStateBlock(const std::string& name);
    void PublishFieldState();
    void WriteDigestLine();
    void TakePictures();
    // Draws the whole screen now and saves it as the next numbered picture.
    void SaveScenePicture(const std::string& scene);

    GameApp& mApp;
    const ProbeSwitches mSwitches;
    HANDLE mMapping = nullptr;
    FieldStateBlock* mBlock = nullptr;  // null: no field-state block
    std::string mPictureScene;          // the scene of the last update
    int mPictureSceneSince = 0;         // the update it began at
    int mPictureCount = 0;              // pictures saved so far
};

}  // namespace Garden
