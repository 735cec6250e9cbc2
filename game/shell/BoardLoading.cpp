/*
 * LoadImages picks one picture and loads an empty and a full form of it. Draw lays the full form
 * over the empty one, cropped to a width worked out from the host's loading steps, so the board
 * keeps no progress of its own.
 */
#include "game/shell/BoardLoading.h"

#include "core/Common.h"
#include "core/MTRand.h"
#include "game/shell/ScreenHost.h"
#include "game/shell/IntroAnimation.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace Garden {

namespace {

const int kPictureX = 167, kPictureY = 173;

}  // namespace

BoardLoading::BoardLoading(ScreenHost& app) : mApp(app)
{}

BoardLoading::~BoardLoading()
{}

int BoardLoading::PictureFor(int randomValue)
{
    // A value of 6 leaves 2 and gives picture 4; two of the four remainders lead there, so it
    // comes up about twice as often as either other picture.
    switch (randomValue % 4) {
    case 0:
        return 1;
    case 1:
        return 2;
    default:
        return 4;
    }
}

bool BoardLoading::LoadImages()
{
    mPicture = PictureFor(Kite::Rand());
    // Picture 4 gives "images/load_4x" for the empty form and "images/load_4" for the full one.
    const std::string empty = Kite::StrFormat("images/load_%dx", mPicture);
    const std::string full = Kite::StrFormat("images/load_%d", mPicture);
    mPictureEmpty.reset(mApp.GetImage(empty));
    if (!mPictureEmpty) {
        mApp.Popup("There was an error loading the file: " + empty);
        return false;
    }
    mPictureFull.reset(mApp.GetImage(full));
    if (!mPictureFull) {
        mApp.Popup("There was an error loading the file: " + full);
        return false;
    }
    return true;
}

void BoardLoading::Update()
{
    if (!mApp.HasFocus())
        return;
    Widget::Update();
    MarkDirty();
}

void BoardLoading::Draw(Kite::Graphics* g)
{
    g->SetColor(Kite::Color(0, 0, 0));
    g->FillRect(0, 0, mWidth, mHeight);
    if (mPictureEmpty)
        g->DrawImage(mPictureEmpty.get(), kPictureX, kPictureY);
    if (mPictureFull) {
        // The step counts are read afresh at each draw; the crop keeps the left edge fixed.
        const int shown =
            LoadingPictureWidth(mPictureFull->GetWidth(), mApp.GetLoadingStepsTotal(), mApp.GetLoadingStepsDone());
        g->DrawImagePart(mPictureFull.get(), kPictureX, kPictureY, Kite::Rect(0, 0, shown, mPictureFull->GetHeight()));
    }
}

}  // namespace Garden
