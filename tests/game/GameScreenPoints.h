// What the game tests share about the real game's screens: where a player
// clicks on them (window coordinates of the 640x480 game), conditions on a
// play board's published state, and the game's registry settings read and
// written as the options screen keeps them.
#pragma once

#include "tests/support/GameStateBlock.h"

#include <windows.h>

namespace GameScreenPoints {

// Where a player clicks.
const int kIntroBarX = 320, kIntroBarY = 445;        // the title's loading bar
const int kMenuStoryX = 300, kMenuStoryY = 180;      // the menu's items
const int kMenuSurviveX = 300, kMenuSurviveY = 235;  //
const int kMenuOptionsX = 300, kMenuOptionsY = 288;  //
const int kMenuScoresX = 300, kMenuScoresY = 380;    //
const int kScoresMenuX = 170, kScoresMenuY = 376;    // the score table's way back to the menu
const int kOpeningPlayX = 513, kOpeningPlayY = 445;  // PLAY on the Story's opening page
const int kMapPlayX = 590, kMapPlayY = 455;          // PLAY and MENU on a garden map
const int kMapMenuX = 65, kMapMenuY = 455;           // (MENU over the menu's flower bed)
const int kHelpPanelX = 320, kHelpPanelY = 220;      // a level's help panel
const int kPanelMenuX = 602, kPanelMenuY = 462;      // MENU on a level's panel
const int kQuestionOkX = 230, kQuestionOkY = 272;    // OK of a question
const int k3DBoxX = 190, k3DBoxY = 302;              // the options' check boxes, where a player sees them
const int kFullScreenBoxX = 340, kFullScreenBoxY = 302;
const int kCursorBoxX = 260, kCursorBoxY = 362;
const int kOptionsOkX = 320, kOptionsOkY = 405;  // OK of the options, below the post

// Conditions on a play board's published state: its help popup up; in play
// (no popup, no question, the board's phase PLAY); its exit question up.
inline bool HelpUp(const TestSupport::GameState& s)
{
    return s.onBoard && s.help;
}
inline bool InPlay(const TestSupport::GameState& s)
{
    return s.onBoard && !s.help && !s.exitDialog && s.phase == Garden::PHASE_PLAY;
}
inline bool ExitAsked(const TestSupport::GameState& s)
{
    return s.onBoard && s.exitDialog;
}

// A DWORD value of the game's registry key; -1 when it is missing.
inline int GameSetting(const char* name)
{
    DWORD value = 0, size = sizeof(value);
    if (RegGetValueA(HKEY_LOCAL_MACHINE, "Software\\Kestrovan\\Vellamor", name, RRF_RT_REG_DWORD, nullptr, &value,
                     &size) != ERROR_SUCCESS)
        return -1;
    return int(value);
}

// Writes a DWORD value of the game's registry key (made when missing); a
// failure leaves the key as it was and shows in GameSetting.
inline void SetGameSetting(const char* name, DWORD value)
{
    HKEY key;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Kestrovan\\Vellamor", 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
}

}  // namespace GameScreenPoints
