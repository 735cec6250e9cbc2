// The screen shown while a level, or the map after a level, loads: one of
// three pictures on black, filling in from the left as the loading steps
// advance. It takes no input.
#pragma once

#include "widgets/Widget.h"

#include <memory>

namespace Kite {
class Image;
}  // namespace Kite

namespace Garden {

class ScreenHost;

class BoardLoading : public Kite::Widget
{
public:
    explicit BoardLoading(ScreenHost& app);
    ~BoardLoading() override;

    // Main thread, before the board is shown: picks a picture with the global
    // generator (Rand() % 4: 0 picture 1, 1 picture 2, 2 and 3 picture 4) and
    // loads its empty and full forms. False after a failure, which went to the
    // application's popup.
    bool LoadImages();
    // The picture's number (1, 2 or 4) for a value of the generator.
    static int PictureFor(int randomValue);

    // Marks the board dirty every update while the application has the focus.
    void Update() override;
    void Draw(Kite::Graphics* g) override;
    // Focus, keys and clicks change nothing.
    void GotFocus() override {}
    void LostFocus() override {}
    void KeyDown(int) override {}
    void MouseDown(int, int, int) override {}

    int mPicture = 0;  // 1, 2 or 4 once loaded

private:
    ScreenHost& mApp;
    std::unique_ptr<Kite::Image> mPictureEmpty;
    std::unique_ptr<Kite::Image> mPictureFull;
};

}  // namespace Garden
