/*
 * LoadImages fills the pictures and font and then asks the host for the switch to the menu, so the
 * menu's data loads while this board is on screen. From then on Update advances mAnim and changes
 * the music, Draw shows whatever phase mAnim is in, and the host's loading step counts set the
 * width of the bar. The mouse methods keep the hover state for Draw and turn a click on the
 * finished bar into EnterMenu. LoadImages has to succeed before the first Draw, which sets the
 * font without checking it.
 */
#include "game/shell/BoardIntro.h"

#include "game/play/SoundIds.h"
#include "game/shell/ScreenHost.h"
#include "graphics/Graphics.h"
#include "graphics/ImageFont.h"
#include "graphics/MemoryImage.h"

namespace Garden {

namespace {

const char kFontPath[] = "images/fonts/MainMenu16Bold.txt";
// The bar's corner is also the left and top edge of the rectangle in OnLink (206, 428), so the two
// have to move together.
const int kBarX = 206, kBarY = 428;
const int kMakerLogoX = 150, kMakerLogoY = 180;

}  // namespace

BoardIntro::BoardIntro(ScreenHost& app) : mApp(app)
{}

BoardIntro::~BoardIntro()
{}

bool BoardIntro::Load(std::unique_ptr<Kite::Image>& image, const char* path)
{
    // The board takes ownership of what GetImage returns; a null result leaves the member empty.
    image.reset(mApp.GetImage(path));
    if (!image) {
        mApp.Popup(std::string("There was an error loading the file: ") + path);
        return false;
    }
    return true;
}

bool BoardIntro::LoadImages()
{
    if (!ReadBrandingMode("images/branding.xml", mAnim.brandingMode)) {
        mApp.Popup("There was an error loading data from: images/branding.xml");
        return false;
    }
    mAnim.logoIndex = 0;
    // Mode 0 loads just the maker's logo below, mode 1 adds the first branding logo and mode 2
    // adds both.
    if (mAnim.brandingMode >= 1 && !Load(mBrandingLogo, "images/branding"))
        return false;
    if (mAnim.brandingMode == 2 && !Load(mBrandingLogo2, "images/branding2"))
        return false;
    if (!Load(mMakerLogo, "images/kestrovan") || !Load(mBarEmpty, "images/introload_empty") ||
        !Load(mBarFull, "images/introload_full") || !Load(mBackground, "images/logo"))
        return false;
    // Few colours each: the palette form keeps them small (more than 256
    // colours keep their full form).
    for (Kite::Image* image : {mBarEmpty.get(), mBarFull.get(), mBackground.get()}) {
        if (auto* memory = dynamic_cast<Kite::MemoryImage*>(image))
            memory->Palletize();
    }
    mFont.reset(new Kite::ImageFont(mApp.GetFontHost(), kFontPath));
    // The font object exists even when its file could not be read, so its data is tested rather
    // than the pointer.
    if (mFont->mFontData == nullptr || !mFont->mFontData->mInitialized) {
        mFont.reset();
        mApp.Popup(std::string("There was an error loading ") + kFontPath);
        return false;
    }
    // Comes last, so that a failed load returns before any switch has begun.
    mApp.BeginScreenTransition(Screens::None, Screens::Menu);
    mUpdateCnt = 0;
    return true;
}

void BoardIntro::Update()
{
    // Returning before the step holds the fades and the music change until the focus is back.
    if (!mApp.HasFocus())
        return;
    Widget::Update();
    if (!mMusicStarted) {
        mMusicStarted = true;
        mApp.PlayMusic(MUSIC_INTRO, 0, false);
    }
    if (mAnim.Step(mUpdateCnt))
        mApp.PlayMusic(MUSIC_MENU, 0, true);
    MarkDirty();
}

void BoardIntro::Draw(Kite::Graphics* g)
{
    g->SetFont(mFont.get());
    if (!mAnim.logoPhaseOver) {
        g->SetColor(Kite::Color(255, 255, 255));
        g->FillRect(0, 0, 640, 480);
        // The alpha applies to the logo through colorizing, so it fades against the opaque white
        // drawn first. Colorizing is switched off again before the return, or later images would
        // be tinted too.
        g->SetColor(Kite::Color(255, 255, 255, mAnim.logoAlpha));
        g->SetColorizeImages(true);
        Kite::Image* logos[3] = {mMakerLogo.get(), mBrandingLogo.get(), mBrandingLogo2.get()};
        // Mode 0 has no branding logos loaded, so the index is held at 0.
        const int index = mAnim.brandingMode == 0 ? 0 : mAnim.logoIndex;
        if (Kite::Image* logo = logos[index < 0 || index > 2 ? 0 : index]) {
            if (index == 0)
                g->DrawImage(logo, kMakerLogoX, kMakerLogoY);
            else
                g->DrawImage(logo, 0, 0);
        }
        g->SetColorizeImages(false);
        return;
    }
    if (mBackground)
        g->DrawImage(mBackground.get(), 0, 0);
    const int total = mApp.GetLoadingStepsTotal();
    const int done = mApp.GetLoadingStepsDone();
    if (mBarEmpty)
        g->DrawImage(mBarEmpty.get(), kBarX, kBarY);
    if (mBarFull) {
        const int shown = IntroBarWidth(mBarFull->GetWidth(), total, done);
        // The full bar covers the empty one from the left, cropped to the loaded share.
        g->DrawImagePart(mBarFull.get(), kBarX, kBarY, Kite::Rect(0, 0, shown, mBarFull->GetHeight()));
    }
    // The text is drawn twice, black first and then coloured one pixel up and left, which gives it
    // a shadow. The step counts alone decide here, while MouseDown also waits for the handled
    // completion.
    if (done >= total) {
        g->SetColor(Kite::Color(0, 0, 0));
        g->DrawString("Click here to Play", 238, 459);
        g->SetColor(mLinkHover ? Kite::Color(248, 255, 68) : Kite::Color(255, 255, 255));
        g->DrawString("Click here to Play", 237, 458);
    }
}

void BoardIntro::MouseMove(int x, int y)
{
    mMouseX = x;
    mMouseY = y;
    mLinkHover = OnLink(x, y);
}

void BoardIntro::MouseDown(int x, int y, int)
{
    // The loader's own count may be complete a little before its completion
    // is handled; only the handled completion falls on the same update in a
    // recorded run and its replay, so the click waits for it as well.
    if (!mApp.IsLoadingCompletionHandled() ||
        !mAnim.AcceptsClick(mApp.GetLoadingStepsTotal(), mApp.GetLoadingStepsDone()))
        return;
    mMouseX = x;
    mMouseY = y;
    if (!OnLink(x, y))
        return;
    mApp.PlaySample(SOUND_PANEL_CLICK);
    // This board is gone from the screen after this call: nothing of it is
    // touched again.
    mApp.EnterMenu();
}

void BoardIntro::MouseUpButton(int x, int y, int, int)
{
    mMouseX = x;
    mMouseY = y;
}

}  // namespace Garden
