// The intro's clock, without a window: the branding file that says how many
// logos show, the logos' fade, the counted seconds and the end of the logo
// phase, and the progress bars of the intro and loading screens. The intro
// board drives it once per update and draws from it.
#pragma once

#include <string>

namespace Garden {

// Reads "value" of the first "Data1" start tag directly under a top-level
// "Branding" element, clamped to 0..2 (a missing or non-numeric value gives
// 0). False when the file cannot be opened or has no such tag; mode is then 0.
bool ReadBrandingMode(const std::string& path, int& mode);

struct IntroAnimation
{
    int brandingMode = 0;  // 0..2: the number of logos less one
    int logoIndex = 0;     // the logo shown, 0..brandingMode
    int logoAlpha = 0;     // its opacity 0..255
    bool fadingIn = true;  // the fade's direction
    int seconds = 0;       // every 100th update counted
    bool logoPhaseOver = false;

    // Seconds the logo phase lasts: 3, 8 or 14 for modes 0, 1, 2.
    int PhaseSeconds() const;
    // One update; updateCount is the board's own count after this update.
    // True on the update that ends the logo phase (the menu music starts).
    bool Step(int updateCount);
    // A click on the bar may count: loading complete and enough seconds.
    bool AcceptsClick(int total, int done) const { return done == total && seconds >= PhaseSeconds(); }
};

// The shown width of the intro's full bar: all of it once nothing remains,
// else fullWidth / (total - done).
int IntroBarWidth(int fullWidth, int total, int done);
// The shown width of the loading picture: fullWidth / (total - done), a
// remainder of 0 or less counting as 1.
int LoadingPictureWidth(int fullWidth, int total, int done);

}  // namespace Garden
