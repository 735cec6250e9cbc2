/*
 * Turns a level number into picture names and keeps the loaded pictures and fonts in slots that
 * own them. Static tables and free functions choose the names; the loaders pass them to LoadImage,
 * which asks the host for the picture, reports a failure and sets the frame grid. The sky and
 * ambient loaders take no host and use the one an earlier call stored in mHost, so LoadCommon has
 * to come before them. ComposeGarden flattens the background and layers into one picture and
 * therefore needs both loaded first. Release hands the cursors back to the host before it empties
 * the slots.
 */
#include "game/boards/LevelArt.h"

#include "game/boards/BoardHost.h"
#include "graphics/Graphics.h"
#include "graphics/ImageFont.h"

namespace Garden {

namespace {

const char* const kErrorFile = "There was an error loading the file: ";
const char* const kErrorFont = "There was an error loading ";

// One row of the common table: a picture (font < 0) or a font.
struct CommonRow
{
    int slot;  // ArtImage, or -1 for a font
    int font;  // ArtFont, or -1 for a picture
    const char* name;
    int rows, columns;
    bool shortMessage;  // the message names the file without "images/"
};

// Loaded from top to bottom up to the first failure. The rows and columns must match the picture,
// since its frames are cut by them; font rows don't use them.
const CommonRow kCommonRows[] = {
    {ART_HELP_PANEL, -1, "help_panel", 1, 1, false},
    {ART_BLACK, -1, "black", 1, 1, false},
    {ART_STAT_BUTTON_OVER, -1, "stat_button_over", 1, 1, false},
    {ART_STAT_BUTTON, -1, "stat_button", 1, 1, false},
    {ART_STAT_LOW, -1, "stat_low", 1, 1, false},
    {ART_DLG, -1, "dlg", 1, 1, false},
    {ART_BUTTON_1OVER, -1, "button_1over", 1, 1, false},
    {ART_BUTTON_1, -1, "button_1", 1, 1, false},
    {ART_DLG_BUTTON, -1, "dlg_button", 1, 3, false},
    {-1, FONT_NUMBERS, "images/fonts/Numer14Bold.txt", 1, 1, false},
    {-1, FONT_MENU, "images/fonts/MainMenu16Bold.txt", 1, 1, false},
    {ART_LIGHTNING, -1, "lightning", 1, 8, false},
    {ART_GAMEOVER, -1, "gameover", 1, 1, false},
    {ART_LEVELCOMPLETED, -1, "levelcompleted", 1, 1, false},
    {ART_CURTAIN, -1, "curtain", 1, 1, false},
    {ART_SIDE, -1, "side", 1, 1, false},
    {ART_CIRCLES, -1, "circles", 1, 7, false},
    {ART_CURSOR, -1, "cursor", 1, 1, false},
    {ART_CURSOR2, -1, "cursor2", 1, 1, false},
    {ART_SLINGSHOT, -1, "slingshot", 1, 1, false},
    {ART_STONE, -1, "stone", 1, 1, false},
    {ART_APPLETREE, -1, "appletree", 1, 1, false},
    {ART_PEARTREE, -1, "peartree", 1, 1, false},
    {ART_PLUMTREE, -1, "plumtree", 1, 1, false},
    {ART_PLUMANIM, -1, "plumanim", 1, 6, false},
    {ART_PLUMGERM, -1, "plumgerm", 1, 4, false},
    {ART_ORANGETREE, -1, "orangetree", 1, 1, false},
    {ART_ORANGEANIM, -1, "orangeanim", 1, 6, false},
    {ART_ORANGEGERM, -1, "orangegerm", 1, 4, false},
    {ART_APPLEANIM, -1, "appleanim", 1, 6, false},
    {ART_APPLEGERM, -1, "applegerm", 1, 4, false},
    {ART_PEARANIM, -1, "pearanim", 1, 6, false},
    {ART_PEARGERM, -1, "peargerm", 1, 4, false},
    {ART_FRUITFLY, -1, "fruitfly", 1, 3, false},
    {ART_CATER, -1, "cater", 1, 8, false},
    {ART_NIGHT_FLASH, -1, "background_night", 1, 1, true},
    {ART_MENU_INGAME, -1, "menu_ingame", 1, 1, true},
    {ART_BIRDKAMIKADZE, -1, "birdkamikadze", 1, 4, true},
    {ART_BIRD, -1, "bird", 1, 10, true},
    {ART_BIRD_SHOT, -1, "bird_shot", 1, 2, true},
    {ART_BIRDBLACK_SHOT, -1, "birdblack_shot", 1, 2, true},
    {ART_BIRDWHITE_SHOT, -1, "birdwhite_shot", 1, 2, true},
    {ART_BIRDKAMIKADZE_SHOT, -1, "birdkamikadze_shot", 1, 2, true},
    {ART_BIRDBLACK, -1, "birdblack", 1, 8, true},
    {ART_BIRDWHITE, -1, "birdwhite", 1, 10, true},
    {ART_FLASH_KAMIKADZE, -1, "Flash_kamikadze", 1, 8, true},
    {ART_FLASH_BLACK, -1, "Flash_black", 1, 8, true},
    {ART_FLASH_WHITE, -1, "Flash_white", 1, 8, true},
    {ART_FLASH_BLUE, -1, "flash_blue", 1, 8, true},
    {ART_BROOM, -1, "broom", 1, 2, true},
    {ART_BONUS, -1, "bonus", 1, 7, true},
    {ART_AUTOCAR, -1, "autocar", 1, 3, true},
    {ART_SMOKE, -1, "smoke", 1, 8, true},
    {ART_MAGICSHOT, -1, "magicshot", 2, 5, true},
    {ART_SHOT, -1, "shot", 2, 5, true},
    {ART_CLOUDS, -1, "clouds", 1, 1, true},
    {ART_RAIN, -1, "rain", 4, 1, true},
    {ART_HEDGEHOG, -1, "hedgehog", 2, 5, true},
    {ART_FLASH_HEDGEHOG, -1, "flash_hedgehog", 1, 6, true},
    {-1, FONT_HELP, "images/fonts/Help14Bold.txt", 1, 1, false},
};

// Decoration layers: from `level` on within its garden, the picture goes into the slot.
struct LayerRow
{
    int level;
    const char* name;
    int slot;
};

// Rows stay in rising level order, which GardenLayersOfLevel needs to give the newest first.
// Within one garden no slot appears twice; a repeat would make one layer replace the other in
// LoadGardenLayers.
const LayerRow kLayerRows[] = {
    {2, "granny_1", 0},    {3, "granny_2", 1},    {4, "granny_3", 2},  {5, "granny_4", 3},    {8, "lake_4", 2},
    {9, "lake_1", 5},      {10, "lake_3", 1},     {12, "lake_2", 0},   {15, "forest_1", 5},   {16, "forest_4", 2},
    {17, "forest_3", 3},   {18, "forest_2", 4},   {19, "forest_5", 1}, {23, "castle_1", 5},   {24, "castle_2", 1},
    {25, "castle_3", 2},   {26, "castle_4", 4},   {27, "castle_5", 3}, {29, "mountain_1", 4}, {30, "mountain_2", 5},
    {31, "mountain_3", 1}, {32, "mountain_4", 2}, {37, "city_5", 3},   {38, "city_1", 0},     {39, "city_2", 1},
    {40, "city_4", 2},     {41, "city_3", 4},
};

const char* const kBackgrounds[] = {"images/granny", "images/lake",     "images/forest",
                                    "images/castle", "images/mountain", "images/city"};

}  // namespace

// Each number compared is a garden's last level, so 13 is still garden 2 and 14 opens garden 3.
// Levels below 1 count as garden 1, which keeps the result within 1 to 6 for the tables it
// indexes.
int GardenOfLevel(int level)
{
    return level <= 6 ? 1 : level <= 13 ? 2 : level <= 21 ? 3 : level <= 27 ? 4 : level <= 35 ? 5 : 6;
}

// Level 10 lies in garden 2, so the rows of levels 10, 9 and 8 match and out gets lake_3, lake_1
// and lake_4 with a count of 3. Level 14 opens garden 3, whose first row is at 15, and gives 0.
int GardenLayersOfLevel(int level, GardenLayer out[GARDEN_LAYER_COUNT])
{
    if (level < 2 || level > 43)
        return 0;
    int garden = GardenOfLevel(level);
    int count = 0;
    // Newest first: walk the rows backwards.
    for (int i = static_cast<int>(sizeof(kLayerRows) / sizeof(kLayerRows[0])) - 1; i >= 0; --i) {
        const LayerRow& row = kLayerRows[i];
        if (GardenOfLevel(row.level) == garden && row.level <= level && count < GARDEN_LAYER_COUNT)
            out[count++] = GardenLayer{row.name, row.slot};
    }
    return count;
}

const char* AmbientOfLevel(int level, bool story)
{
    int kind = level;
    if (story) {
        if (level < 1 || level > 43)
            return nullptr;
        kind = GardenOfLevel(level);
        // Each garden's animation comes with its later levels only.
        static const int kFrom[7] = {0, 5, 11, 17, 0, 0, 41};
        // A 0 marks a garden without animation. Garden 1 has it on level 5 alone, so level 6 gets
        // null, while garden 2 keeps its frog from 11 to 13.
        if (kFrom[kind] == 0 || level < kFrom[kind] || (kind == 1 && level != 5))
            return nullptr;
    }
    switch (kind) {
    case 1:
        return "house_smoke";
    case 2:
        return "frog";
    case 3:
        return "bunny";
    case 6:
        return "city_light";
    default:
        return nullptr;
    }
}

const char* BackgroundOfLevel(int level, bool story)
{
    if (story) {
        if (level > 43)
            return nullptr;
        return kBackgrounds[GardenOfLevel(level) - 1];
    }
    return kBackgrounds[level >= 1 && level <= 6 ? level - 1 : 0];
}

LevelArt::LevelArt()
{}

// The members would free the pictures by themselves, but only Release takes them off the host's
// cursors, so the host must still exist if those were set.
LevelArt::~LevelArt()
{
    Release();
}

// Without a host the failure stays silent, and only the loader's false result tells of it.
void LevelArt::Fail(const std::string& message)
{
    if (mHost)
        mHost->Popup(message);
}

// The caller owns the result. path is what gets loaded, message only what the popup names. A
// missing host counts as a failed load.
std::unique_ptr<Kite::Image> LevelArt::LoadImage(const std::string& path, const std::string& message, int rows,
                                                 int columns)
{
    std::unique_ptr<Kite::Image> image(mHost ? mHost->GetImage(path) : nullptr);
    if (!image) {
        Fail(kErrorFile + message);
        return nullptr;
    }
    image->mNumRows = rows;
    image->mNumCols = columns;
    return image;
}

bool LevelArt::Load(ArtImage slot, const std::string& file, const std::string& message, int rows, int columns)
{
    // A picture already in the slot goes first, so a reload never leaks it.
    mImages[slot].reset();
    mImages[slot] = LoadImage("images/" + file, message, rows, columns);
    return mImages[slot] != nullptr;
}

bool LevelArt::LoadFont(ArtFont font, const std::string& path)
{
    mFonts[font].reset();
    std::unique_ptr<Kite::ImageFont> loaded(new Kite::ImageFont(mHost ? mHost->GetFontHost() : nullptr, path));
    // The constructor returns no result, so the font data tells whether loading worked; a failed
    // font is freed on return and its slot stays empty.
    if (!loaded->mFontData || !loaded->mFontData->mInitialized) {
        Fail(kErrorFont + path);
        return false;
    }
    mFonts[font] = std::move(loaded);
    return true;
}

bool LevelArt::LoadCommon(BoardHost* host, int level, bool story)
{
    (void)level;
    (void)story;
    mHost = host;
    for (const CommonRow& row : kCommonRows) {
        if (row.font >= 0) {
            if (!LoadFont(static_cast<ArtFont>(row.font), row.name))
                return false;
            continue;
        }
        // Only the wording of a failure differs: broom is named "broom" and cater "images/cater",
        // though both load from images/.
        std::string message = row.shortMessage ? std::string(row.name) : std::string("images/") + row.name;
        if (!Load(static_cast<ArtImage>(row.slot), row.name, message, row.rows, row.columns))
            return false;
    }
    if (mHost) {
        // Reached only when every row has loaded. The host gets plain pointers to pictures this
        // table still owns, so mCursorsSet notes that Release must take them back before freeing.
        mHost->SetCursorImage(CURSOR_AIM, Get(ART_CURSOR));
        mHost->SetCursorImage(CURSOR_PLAY, Get(ART_CURSOR2));
        mHost->SetCursorImage(0, mHost->GetMenuCursorImage());
        mHost->SetCursorImage(1, mHost->GetMenuCursorImage());
        mHost->SetCursor(0);
        mCursorsSet = true;
    }
    return true;
}

bool LevelArt::LoadSky(bool night)
{
    if (!Load(ART_SKY, night ? "skynight" : "sky", night ? "skynight" : "sky"))
        return false;
    if (!Load(ART_SKY_FLYER, night ? "month" : "sun", night ? "month" : "sun", 1, 2))
        return false;
    if (!Load(ART_BACKDROP, night ? "background_night" : "background_menu",
              night ? "background_night" : "background_menu"))
        return false;
    // The stars show at night only; a day sky leaves their slot alone.
    if (night && !Load(ART_STARS, "stars", "stars", 1, 3))
        return false;
    return true;
}

bool LevelArt::LoadDaySky()
{
    return LoadSky(false);
}

bool LevelArt::LoadNightSky()
{
    return LoadSky(true);
}

bool LevelArt::LoadAmbientAnim(int level, bool story)
{
    // Emptied before the lookup, so a level without an animation doesn't keep the last level's
    // picture; having none counts as success.
    mImages[ART_AMBIENT].reset();
    const char* name = AmbientOfLevel(level, story);
    if (!name)
        return true;
    int columns = std::string(name) == "frog" || std::string(name) == "bunny" ? 2 : 4;
    return Load(ART_AMBIENT, name, name, 1, columns);
}

bool LevelArt::LoadGardenBackground(BoardHost* host, int level, bool story)
{
    mHost = host;
    mImages[ART_BACKGROUND].reset();
    const char* path = BackgroundOfLevel(level, story);
    if (!path)
        return true;
    // The path already starts with "images/", so this bypasses Load, which would add it again.
    mImages[ART_BACKGROUND] = LoadImage(path, story ? path : "images/level", 1, 1);
    return mImages[ART_BACKGROUND] != nullptr;
}

bool LevelArt::LoadGardenLayers(BoardHost* host, int level)
{
    mHost = host;
    // Every slot is cleared, not just those about to be filled: going from level 13 to 14 loads no
    // layers, and the lake's would otherwise show in the forest.
    for (auto& layer : mLayers)
        layer.reset();
    GardenLayer layers[GARDEN_LAYER_COUNT];
    int count = GardenLayersOfLevel(level, layers);
    for (int i = 0; i < count; ++i) {
        mLayers[layers[i].slot] = LoadImage(std::string("images/") + layers[i].name, layers[i].name, 1, 1);
        if (!mLayers[layers[i].slot])
            return false;
    }
    return true;
}

bool LevelArt::ComposeGarden(BoardHost* host, int level, bool story)
{
    (void)level;
    (void)story;
    mHost = host;
    // The picture is painted on below, so each call starts from a newly loaded one instead of
    // drawing over the last garden.
    if (!Load(ART_GARDEN, "empty", "empty"))
        return false;
    // Draws into the garden picture instead of the screen. Each piece goes at 0, 0, so the order
    // alone sets the depth, and empty slots are skipped.
    Kite::Graphics g(mImages[ART_GARDEN].get());
    // Layers 4 and 5 stand behind the background, 0 to 3 in front of it.
    for (int index : {5, 4})
        if (mLayers[index])
            g.DrawImage(mLayers[index].get(), 0, 0);
    if (mImages[ART_BACKGROUND])
        g.DrawImage(mImages[ART_BACKGROUND].get(), 0, 0);
    for (int index : {0, 1, 2, 3})
        if (mLayers[index])
            g.DrawImage(mLayers[index].get(), 0, 0);
    return true;
}

void LevelArt::Release()
{
    // The display's software cursor may still point at our cursor pictures:
    // take them off before anything is freed.
    if (mHost && mCursorsSet) {
        // Cursor 0 is selected first so that no play cursor is in use when its picture goes.
        // Cursors 0 and 1 keep theirs, as those pictures came from the host.
        mHost->SetCursor(0);
        mHost->SetCursorImage(CURSOR_AIM, nullptr);
        mHost->SetCursorImage(CURSOR_PLAY, nullptr);
    }
    // With the flag down and the slots empty, a second call, such as the destructor's, has nothing
    // left to undo.
    mCursorsSet = false;
    for (auto& layer : mLayers)
        layer.reset();
    for (auto& image : mImages)
        image.reset();
    for (auto& font : mFonts)
        font.reset();
}

// Kinds run apple, pear, plum, orange here and in the two functions below, and the three must
// agree. Null comes back for another kind as well as for an empty slot.
Kite::Image* LevelArt::FruitStrip(int kind) const
{
    static const ArtImage kSlots[] = {ART_APPLEANIM, ART_PEARANIM, ART_PLUMANIM, ART_ORANGEANIM};
    return kind >= 1 && kind <= 4 ? Get(kSlots[kind - 1]) : nullptr;
}

Kite::Image* LevelArt::BudPicture(int kind) const
{
    static const ArtImage kSlots[] = {ART_APPLEGERM, ART_PEARGERM, ART_PLUMGERM, ART_ORANGEGERM};
    return kind >= 1 && kind <= 4 ? Get(kSlots[kind - 1]) : nullptr;
}

Kite::Image* LevelArt::TreePicture(int kind) const
{
    static const ArtImage kSlots[] = {ART_APPLETREE, ART_PEARTREE, ART_PLUMTREE, ART_ORANGETREE};
    return kind >= 1 && kind <= 4 ? Get(kSlots[kind - 1]) : nullptr;
}

// Call it after the loaders, as it copies the sizes and the ambient flag once. art.table points to
// this object, which must outlive its use. Only the apple pictures are measured; without them the
// sizes keep FieldArt's own initial values.
FieldArt LevelArt::MakeFieldArt()
{
    FieldArt art;
    art.table = this;
    art.hasAmbient = Get(ART_AMBIENT) != nullptr;
    if (Kite::Image* strip = Get(ART_APPLEANIM)) {
        art.fruitStripWidth = strip->GetWidth();
        art.fruitStripHeight = strip->GetHeight();
    }
    if (Kite::Image* tree = Get(ART_APPLETREE))
        art.treeWidth = tree->GetWidth();
    return art;
}

}  // namespace Garden
