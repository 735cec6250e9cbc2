// What the options dialog needs of the application: the two volumes (live),
// the screen mode and 3D state with what the machine allows, the custom-cursor
// setting, and saving the settings. The game application implements it; tests
// use a fake. Main thread only.
#pragma once

namespace Garden {

class OptionsHost
{
public:
    virtual ~OptionsHost() {}

    // Volumes from 0 to 1; setting one takes effect at once.
    virtual double GetMusicVolumeSetting() = 0;
    virtual double GetSoundVolumeSetting() = 0;
    virtual void SetMusicVolumeSetting(double volume) = 0;
    virtual void SetSoundVolumeSetting(double volume) = 0;

    // Drawing goes through the 3D renderer now.
    virtual bool Is3DOn() = 0;
    // The window is (asked to be) windowed rather than full screen.
    virtual bool IsWindowedOn() = 0;
    // The desktop cannot show the game in a window (its colour depth is
    // neither 16 nor 32 bits): the game stays full screen.
    virtual bool IsWindowedModeUnavailable() = 0;
    // The machine can draw through the 3D renderer at all / well enough.
    virtual bool Is3DSupported() = 0;
    virtual bool Is3DRecommended() = 0;
    // Switches the window and 3D; a windowed request while windowed mode is
    // unavailable stays full screen. May re-create the window and display.
    virtual void SwitchScreen(bool windowed, bool is3D) = 0;

    // The custom-cursor option.
    virtual bool AreCustomCursorsOn() = 0;
    virtual void SetCustomCursors(bool on) = 0;
    // Writes the settings to the registry.
    virtual void SaveOptions() = 0;
};

}  // namespace Garden
