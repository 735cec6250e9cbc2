// The first screen of a run: one to three logos fading on white, then the
// title picture with a progress bar while the menu loads behind it, and
// "Click here to Play" once it has loaded. A click on the bar enters the menu.
#pragma once

#include "game/shell/IntroAnimation.h"
#include "widgets/Widget.h"

#include <memory>

namespace Kite {
class Image;
class ImageFont;
}  // namespace Kite

namespace Garden {

class ScreenHost;

class BoardIntro : public Kite::Widget
{
public:
    explicit BoardIntro(ScreenHost& app);
    ~BoardIntro() override;

    // Main thread, before the board is shown: the branding file, the logos,
    // the bar, the title picture and the font, then the switch to the menu
    // (whose data loads behind the intro). False after a failure, which went
    // to the application's popup (in the game the program has ended then).
    bool LoadImages();

    // Fades and counts, while the application has the focus only.
    void Update() override;
    void Draw(Kite::Graphics* g) override;
    // The intro takes no focus and no keys.
    void GotFocus() override {}
    void LostFocus() override {}
    void KeyDown(int) override {}
    void MouseMove(int x, int y) override;
    // A click on the bar (any button) once loading is complete (its completion
    // handled) and the logos had their time: the click sound, then the menu,
    // which deletes this board.
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUpButton(int x, int y, int button, int clickCount) override;

    // The bar's and link's rectangle, both ends included.
    static bool OnLink(int x, int y) { return x >= 206 && x <= 435 && y >= 428 && y <= 465; }

    IntroAnimation mAnim;
    bool mMusicStarted = false;  // the intro music was started
    bool mLinkHover = false;
    int mMouseX = 0;
    int mMouseY = 0;

private:
    bool Load(std::unique_ptr<Kite::Image>& image, const char* path);

    ScreenHost& mApp;
    std::unique_ptr<Kite::Image> mBackground;     // "images/logo"
    std::unique_ptr<Kite::Image> mBarEmpty;       // "images/introload_empty"
    std::unique_ptr<Kite::Image> mBarFull;        // "images/introload_full"
    std::unique_ptr<Kite::Image> mMakerLogo;      // "images/kestrovan", logo 0
    std::unique_ptr<Kite::Image> mBrandingLogo;   // "images/branding", logo 1 (mode 1 and 2)
    std::unique_ptr<Kite::Image> mBrandingLogo2;  // "images/branding2", logo 2 (mode 2)
    std::unique_ptr<Kite::ImageFont> mFont;       // "images/fonts/MainMenu16Bold.txt"
};

}  // namespace Garden
