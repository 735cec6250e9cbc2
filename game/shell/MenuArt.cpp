/*
 * Fills the shared picture set from two tables, walked as one sequence of rows with the fonts
 * loaded in between. Each row names the slot to fill, so the tables can follow the loading order
 * while the screens look pictures up by enum value. Loading runs straight through and stops at the
 * first failure, leaving earlier slots filled and later ones null, which is why drawing accepts a
 * null picture. The host supplies the images, shows the error messages, counts the progress and
 * loads the sounds at the end.
 */
#include "game/shell/MenuArt.h"

#include "game/shell/ScreenHost.h"
#include "graphics/FontData.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ImageFont.h"
#include "graphics/MemoryImage.h"

namespace Garden {

// A const at namespace scope is normally private to its source file; the extern declaration in
// MenuArt.h is what makes this one visible to others.
const char* const kMenuFontPath = "images/fonts/MainMenu16Bold.txt";

namespace {

// One picture of the set in load order: where it goes, its file, the text shown
// when it is missing (the texts are the game's own, slips included), its cell
// grid, and whether a loading step is counted after it.
struct PictureRow
{
    // The slot in mPictures. Every value below PIC_COUNT has exactly one row in the two tables; a
    // new enum value without a row would stay null after a successful load.
    MenuPicture picture;
    const char* file;
    // Kept apart from the file name because the two do not always agree: "images/light" reports
    // "images/checkbox".
    const char* message;
    // Rows and columns are copied to the image after it loads. They only say how the picture
    // divides into cells, so the ships' 1 and 4 mean four cells side by side.
    int rows;
    int columns;
    // Set on 14 rows, all in the second table. With one step after the fonts and one after the
    // sounds that makes the 16 steps MenuArt.h promises, so changing a flag changes that total.
    bool step;
};

// The pictures loaded before the fonts.
const PictureRow kFirstRows[] = {
    {PIC_EASY, "images/easy", "There was an error loading the file: easy", 1, 1, false},
    {PIC_EASY_OVER, "images/easy_over", "There was an error loading the file: easy_over", 1, 1, false},
    {PIC_EASY_ENABLE, "images/easy_enable", "There was an error loading the file: easy_enable", 1, 1, false},
    {PIC_EASY_ENABLE_OVER, "images/easy_enable_over", "There was an error loading the file: easy_enable_over", 1, 1,
     false},
    {PIC_OCTOPUS, "images/octi", "There was an error loading the file: octi", 1, 2, false},
    {PIC_SHIP, "images/ship", "There was an error loading the file: ship", 1, 4, false},
    {PIC_SHIP2, "images/ship2", "There was an error loading the file: ship2", 1, 4, false},
    {PIC_PAINT_TABLE, "images/painttable", "There was an error loading the file: painttable", 1, 1, false},
    {PIC_CREDITS1, "images/cred1", "There was an error loading the file: cred1", 1, 1, false},
    {PIC_CREDITS2, "images/cred2", "There was an error loading the file: cred2", 1, 1, false},
    {PIC_CREDITS3, "images/cred3", "There was an error loading the file: cred3", 1, 1, false},
    {PIC_CREDITS4, "images/cred4", "There was an error loading the file: cred4", 1, 1, false},
    {PIC_CREDITS5, "images/cred5", "There was an error loading the file: cred", 1, 1, false},
    {PIC_CREDITS6, "images/cred6", "There was an error loading the file: cred6", 1, 1, false},
    {PIC_CREDITS7, "images/cred7", "There was an error loading the file: cred7", 1, 1, false},
    {PIC_SKY, "images/sky", "There was an error loading the file: sky", 1, 1, false},
    {PIC_MENU_BACKGROUND, "images/background_menu", "There was an error loading the file: background_menu", 1, 1,
     false},
    {PIC_SUN, "images/sun", "There was an error loading the file: sun", 1, 2, false},
    {PIC_BLACK, "images/black", "There was an error loading the file: images/black", 1, 1, false},
};
// A row index, one past the last credits picture. A row added or removed before PIC_SKY must move
// it, or the palette loop in Load would run before all seven credits pictures are there.
const int kCreditsRowsEnd = 15;  // rows 8..14 of kFirstRows are the credits pictures

// The pictures loaded after the fonts; the last one is followed by the sounds.
const PictureRow kLaterRows[] = {
    {PIC_START, "images/start", "There was an error loading the file: images/start", 1, 1, false},
    {PIC_END, "images/end", "There was an error loading the file: images/end", 1, 1, false},
    {PIC_PLAY, "images/play", "There was an error loading the file: images/play", 1, 1, true},
    {PIC_OPTIONS_BUTTON, "images/button_1", "There was an error loading the file: images/button_1", 1, 1, true},
    {PIC_MAP, "images/map", "There was an error loading the file: images/map", 1, 1, false},
    {PIC_CURRENT_POINT, "images/curpoint", "There was an error loading the file: images/curpoint", 1, 1, false},
    {PIC_EMPTY_POINT, "images/emptypoint", "There was an error loading the file: images/emptypoint", 1, 1, false},
    {PIC_FILLED_POINT, "images/fillpoint", "There was an error loading the file: images/fillpoint", 1, 1, true},
    {PIC_LEVEL_SELECT1, "images/levelselect1", "There was an error loading the file: images/levelselect1", 1, 1, false},
    {PIC_LEVEL_SELECT2, "images/levelselect2", "There was an error loading the file: images/levelselect2", 1, 1, false},
    {PIC_LEVEL_SELECT3, "images/levelselect3", "There was an error loading the file: images/levelselect3", 1, 1, false},
    {PIC_LEVEL_SELECT6, "images/levelselect6", "There was an error loading the file: images/levelselect6", 1, 1, false},
    {PIC_LEVEL_SELECT5, "images/levelselect5", "There was an error loading the file: images/levelselect5", 1, 1, false},
    {PIC_LEVEL_SELECT4, "images/levelselect4", "There was an error loading the file: images/levelselect4", 1, 1, true},
    {PIC_LOCK, "images/lock", "There was an error loading the file: images/lock", 1, 1, true},
    {PIC_SCORES_BACKGROUND, "images/stat", "There was an error loading the file: images/stat", 1, 1, true},
    {PIC_LIGHT, "images/light", "There was an error loading the file: images/checkbox", 2, 1, false},
    {PIC_DIALOG, "images/dlg", "There was an error loading the file: images/dialog", 1, 1, false},
    {PIC_BUTTON, "images/button_1", "There was an error loading the file: images/dialog_btn", 1, 1, false},
    {PIC_DIALOG_BUTTON, "images/dlg_button", "There was an error loading the file: images/dlg_button", 1, 3, false},
    {PIC_BUTTON_OVER, "images/button_1over", "There was an error loading the file: images/button_1over", 1, 1, true},
    {PIC_SLIDER, "images/slider", "There was an error loading the file: images/slider", 1, 1, true},
    {PIC_SLIDER_THUMB, "images/sliderthumb", "There was an error loading the file: images/slider_thumb", 1, 1, true},
    {PIC_MENU_BUTTON2, "images/button2", "There was an error loading the file: images/button2", 1, 1, false},
    {PIC_MENU_BUTTON_OVER2, "images/buttonover2", "There was an error loading the file: images/buttonover2", 1, 1,
     true},
    {PIC_MENU_BUTTON3, "images/button3", "There was an error loading the file: images/button3", 1, 1, false},
    {PIC_MENU_BUTTON_OVER3, "images/buttonover3", "There was an error loading the file: images/buttonover3", 1, 1,
     false},
    {PIC_MENU_BUTTON4, "images/button4", "There was an error loading the file: images/button4", 1, 1, false},
    {PIC_MENU_BUTTON_OVER4, "images/buttonover4", "There was an error loading the file: images/buttonover4", 1, 1,
     true},
    {PIC_MENU_BUTTON5, "images/button5", "There was an error loading the file: images/button5", 1, 1, false},
    {PIC_MENU_BUTTON_OVER5, "images/buttonover5", "There was an error loading the file: images/buttonover5", 1, 1,
     true},
    {PIC_MENU_BUTTON6, "images/button6", "There was an error loading the file: images/button6", 1, 1, false},
    {PIC_MENU_BUTTON_OVER6, "images/buttonover6", "There was an error loading the file: images/buttonover6", 1, 1,
     true},
    {PIC_MENU_BUTTON7, "images/button7", "There was an error loading the file: images/button7", 1, 1, false},
    {PIC_MENU_BUTTON_OVER7, "images/buttonover7", "There was an error loading the file: images/buttonover7", 1, 1,
     false},
    {PIC_PROFILE_ICON, "images/profileicon", "There was an error loading the file: images/profileicon", 1, 1, false},
    {PIC_PROFILE_ICON_OVER, "images/profileiconover", "There was an error loading the file: images/profileiconover", 1,
     1, true},
    {PIC_MENU, "images/menu", "There was an error loading the file: images/menu", 1, 1, false},
};

// 19 rows here and 38 in the later table, 57 together, the same as PIC_COUNT.
const int kFirstCount = static_cast<int>(sizeof(kFirstRows) / sizeof(kFirstRows[0]));
const int kLaterCount = static_cast<int>(sizeof(kLaterRows) / sizeof(kLaterRows[0]));

// Joins the two tables into one numbering: row 18 is the last of the first table and row 19 is the
// first of the second. The index is not checked, so it must stay within 0 to 56.
const PictureRow& RowAt(int row)
{
    return row < kFirstCount ? kFirstRows[row] : kLaterRows[row - kFirstCount];
}

}  // namespace

void DrawPicture(Kite::Graphics* g, Kite::Image* picture, int x, int y)
{
    if (picture != nullptr)
        g->DrawImage(picture, x, y);
}

// The constructor and destructor are defined here, not in the header, because the unique_ptr
// members need the full Image and ImageFont types to destroy what they hold, and the header only
// declares those names.
MenuArt::MenuArt()
{}

MenuArt::~MenuArt()
{}

// The new image is owned here from the start and moves into its slot only once it is complete. On
// failure the row's message is shown and the slot keeps what it had.
bool MenuArt::LoadPicture(ScreenHost& host, int row)
{
    const PictureRow& r = RowAt(row);
    std::unique_ptr<Kite::Image> image(host.GetImage(r.file));
    if (!image) {
        host.Popup(r.message);
        return false;
    }
    image->mNumRows = r.rows;
    image->mNumCols = r.columns;
    mPictures[r.picture] = std::move(image);
    return true;
}

// A constructor cannot return failure, so the font data is inspected afterwards: it must exist and
// be initialised. A font that fails is destroyed before the message appears, and the caller's
// pointer changes only on success.
bool MenuArt::LoadFont(ScreenHost& host, std::unique_ptr<Kite::ImageFont>& font)
{
    std::unique_ptr<Kite::ImageFont> made(new Kite::ImageFont(host.GetFontHost(), kMenuFontPath));
    if (made->mFontData == nullptr || !made->mFontData->mInitialized) {
        made.reset();
        host.Popup(std::string("There was an error loading ") + kMenuFontPath);
        return false;
    }
    font = std::move(made);
    return true;
}

// Runs in four stages: pictures up to the credits, the other early pictures, the fonts, then the
// later pictures and the sounds. The credits are turned into palette form before the next picture
// loads, so their larger form is not held through the rest. That loop goes by enum value, which
// needs PIC_CREDITS1 to PIC_CREDITS7 to stay consecutive; an image that is not a MemoryImage is
// left as it is.
bool MenuArt::Load(ScreenHost& host)
{
    for (int row = 0; row < kCreditsRowsEnd; row++)
        if (!LoadPicture(host, row))
            return false;
    // Seven full-screen-sized pictures of few colours: the palette form keeps them small.
    for (int picture = PIC_CREDITS1; picture <= PIC_CREDITS7; picture++)
        if (auto* memory = dynamic_cast<Kite::MemoryImage*>(mPictures[picture].get()))
            memory->Palletize();
    for (int row = kCreditsRowsEnd; row < kFirstCount; row++)
        if (!LoadPicture(host, row))
            return false;

    // Two separate font objects come from the same descriptor, and one loading step covers both.
    // If the first fails, the second is not tried.
    if (!LoadFont(host, mMenuFont) || !LoadFont(host, mSecondFont))
        return false;
    host.AddLoadingStep();

    for (int row = kFirstCount; row < kFirstCount + kLaterCount; row++) {
        if (!LoadPicture(host, row))
            return false;
        // Counted only after the row has loaded, so a failed load leaves the progress short of its
        // total.
        if (RowAt(row).step)
            host.AddLoadingStep();
    }
    host.LoadSounds();
    host.AddLoadingStep();
    return true;
}

}  // namespace Garden
