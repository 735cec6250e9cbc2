// The field's draw layers: where each picture and text goes, with which
// frame and colour. A recording destination picture notes every blit and a
// recording font every text.
#include "game/boards/FieldPainter.h"
#include "game/boards/LevelArt.h"
#include "tests/boards/BoardTestSupport.h"
#include "tests/play/PlayTestSupport.h"

#include <gtest/gtest.h>

using namespace Garden;
using BoardTest::FakeShell;

namespace {

// One recorded blit, with kOrigin already taken off, so x and y are the positions the layer itself
// asked for.
struct Blit
{
    Kite::Image* src;
    int x, y;
    int column, row;  // the cell of the source's frame grid
};

// Big enough that nothing the layers draw is clipped; the drawing is moved
// by kOrigin so that negative positions show too.
const int kOrigin = 1000;

// A destination that keeps a list instead of pixels. The order of blits is the drawing order, so a
// later entry lies over an earlier one, and the tests rely on that to check what covers what.
class RecordingImage : public Kite::Image
{
public:
    RecordingImage()
    {
        // With the origin at 1000 this leaves 1000 pixels to the left and above, and 2000 to the
        // right and below.
        mWidth = 3000;
        mHeight = 3000;
    }
    void Blt(Kite::Image* src, int x, int y, const Kite::Rect& srcRect, const Kite::Color& color, int drawMode) override
    {
        (void)color;
        (void)drawMode;
        // The source rectangle is turned back into a grid cell by dividing by the cell size: in a
        // sheet with cells 45 wide, a rectangle starting at 135 is column 3.
        const int cellW = src->GetWidth() / src->mNumCols, cellH = src->GetHeight() / src->mNumRows;
        // Clipping never cuts here, so the source rectangle is one whole cell.
        blits.push_back({src, x - kOrigin, y - kOrigin, srcRect.mX / cellW, srcRect.mY / cellH});
    }
    std::vector<Blit> blits;
};

struct Text
{
    std::string text;
    int x, y;
    Kite::Color color;
};

// Logs texts in call order, so where a text is drawn twice the lower copy comes first and the
// upper one follows. The log belongs to the caller and must outlive the font.
class RecordingFont : public Kite::Font
{
public:
    explicit RecordingFont(std::vector<Text>* log) : mLog(log) {}
    void DrawString(Kite::Graphics* g, int x, int y, const std::string& text, const Kite::Color& color,
                    const Kite::Rect& clip) override
    {
        (void)g;
        (void)clip;
        // Fonts get the caller's coordinates; the translation is applied when they draw.
        mLog->push_back({text, x, y, color});
    }
    // The copy writes into the same log, so texts drawn through a duplicate are recorded too.
    Kite::Font* Duplicate() override { return new RecordingFont(mLog); }
    std::vector<Text>* mLog;
};

bool SameColor(const Kite::Color& a, const Kite::Color& b)
{
    return a.mRed == b.mRed && a.mGreen == b.mGreen && a.mBlue == b.mBlue && a.mAlpha == b.mAlpha;
}

// The pictures are loaded once for the whole suite and shared through statics, while the field,
// the recorder and the text list are new for each test. A test may change its field freely, but a
// change to sArt carries over to the next one.
class Painter : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sShell = new FakeShell();
        sArt = new LevelArt();
        ASSERT_TRUE(sArt->LoadCommon(sShell, 1, true));
        ASSERT_TRUE(sArt->LoadDaySky());
    }
    static void TearDownTestSuite()
    {
        // The art goes first: pictures from the fake shell count themselves down in the shell's
        // liveImages when deleted, so the shell must still exist.
        delete sArt;
        delete sShell;
    }

    void SetUp() override
    {
        // The shared art outlives each fixture, but the font logs into this fixture's own texts,
        // so it has to be replaced before each test draws anything.
        sArt->SetFont(FONT_NUMBERS, new RecordingFont(&texts));
        field.SetLevel(7);
    }

    // Runs one layer into the recorder.
    template <typename Layer>
    void Draw(Layer layer)
    {
        // Both records are emptied first, so after a call they hold that one layer and indexes
        // start again at 0.
        target.blits.clear();
        texts.clear();
        Kite::Graphics g(&target);
        g.Translate(kOrigin, kOrigin);
        FieldPainter painter(field, *sArt);
        (painter.*layer)(&g);
    }

    // The texts drawn, as "text@x,y".
    std::vector<std::string> TextsAt() const
    {
        std::vector<std::string> out;
        for (const Text& t : texts)
            out.push_back(t.text + "@" + std::to_string(t.x) + "," + std::to_string(t.y));
        return out;
    }

    static FakeShell* sShell;
    static LevelArt* sArt;
    GameField field;
    RecordingImage target;
    std::vector<Text> texts;
};

FakeShell* Painter::sShell = nullptr;
LevelArt* Painter::sArt = nullptr;

}  // namespace

TEST(PainterFormats, ClockAndMoneyPlace)
{
    // Minutes are not padded but seconds are, so 61 gives 1:01 and 9 gives 0:09. The pairs 10 and
    // 9, and 600 and 61, sit on either side of a change in digits.
    const std::pair<int, const char*> clocks[] = {{61, "1:01"}, {600, "10:00"}, {10, "0:10"},
                                                  {9, "0:09"},  {0, "0:00"},    {3599, "59:59"}};
    for (const auto& c : clocks)
        EXPECT_EQ(FormatClock(c.first), c.second) << c.first;
    // The fourth digit moves the start 6 pixels left, and the step lies exactly between 999 and
    // 1000.
    EXPECT_EQ(MoneyTextX(999), 36);
    EXPECT_EQ(MoneyTextX(1000), 30);
}

TEST_F(Painter, ClockAndMoneyBlueOverBlack)
{
    field.SetLevelTime(61);
    FieldProbe::Money(field) = 1000;
    Draw(&FieldPainter::DrawTimeAndMoney);
    // Each text is drawn twice: black one pixel right and down, then blue on top. Odd indexes are
    // therefore the coloured copies, here the clock at 1 and the money at 3.
    EXPECT_EQ(TextsAt(), (std::vector<std::string>{"1:01@35,445", "1:01@34,444", "1000@31,472", "1000@30,471"}));
    EXPECT_TRUE(SameColor(texts[0].color, Kite::Color(0, 0, 0)));
    EXPECT_TRUE(SameColor(texts[1].color, Kite::Color(0, 0, 191)));
    EXPECT_TRUE(SameColor(texts[3].color, Kite::Color(0, 0, 191)));

    FieldProbe::Money(field) = 999;
    Draw(&FieldPainter::DrawTimeAndMoney);
    EXPECT_EQ(TextsAt()[3], "999@36,471");
}

TEST_F(Painter, GoalsShowWhatIsLeftInStoryAndTheGoalInSurvive)
{
    // Kinds 1 and 2 stand in the left column and 3 and 4 in the right. With the picks below, 5 - 2
    // leaves 3, 3 - 3 leaves 0, 4 - 7 shows 0 rather than -3, and a goal of 0 shows 0.
    field.SetGoal(1, 5);
    field.SetGoal(2, 3);
    field.SetGoal(3, 4);
    field.SetGoal(4, 0);
    FieldProbe::Stats(field)[StatPicked(1)] = 2;
    FieldProbe::Stats(field)[StatPicked(2)] = 3;
    FieldProbe::Stats(field)[StatPicked(3)] = 7;
    Draw(&FieldPainter::DrawGoals);
    EXPECT_EQ(TextsAt(), (std::vector<std::string>{"3@141,446", "3@140,445", "0@141,474", "0@140,473", "0@221,446",
                                                   "0@220,445", "0@221,474", "0@220,473"}));
    // Red marks a goal still open and green one that is met.
    const Kite::Color red(191, 0, 0), green(0, 191, 0);
    EXPECT_TRUE(SameColor(texts[1].color, red));
    EXPECT_TRUE(SameColor(texts[3].color, green));
    EXPECT_TRUE(SameColor(texts[5].color, green));
    EXPECT_TRUE(SameColor(texts[0].color, Kite::Color(0, 0, 0)));

    // Now the number is the goal itself, but the colour still depends on how many were picked.
    field.SetSurviveMode(true);
    Draw(&FieldPainter::DrawGoals);
    EXPECT_EQ(texts[1].text, "5");
    EXPECT_TRUE(SameColor(texts[1].color, red));  // 2 of 5
    EXPECT_EQ(texts[5].text, "4");
    EXPECT_TRUE(SameColor(texts[5].color, green));  // 7 of 4
}

TEST_F(Painter, FloatingAndComboTexts)
{
    // A gain gets a plus sign and green, a loss keeps its own minus sign and turns red. The shadow
    // lies 2 pixels right and down.
    FieldProbe::MoneyTexts(field).push_back(FloatingText{true, 100, 200, 15, 30});
    FieldProbe::MoneyTexts(field).push_back(FloatingText{true, 50, 60, -3, 30});
    Draw(&FieldPainter::DrawMoneyTexts);
    EXPECT_EQ(TextsAt(), (std::vector<std::string>{"+15@102,202", "+15@100,200", "-3@52,62", "-3@50,60"}));
    EXPECT_TRUE(SameColor(texts[1].color, Kite::Color(50, 190, 50)));
    EXPECT_TRUE(SameColor(texts[3].color, Kite::Color(255, 0, 0)));

    FieldProbe::ComboTexts(field).push_back(FloatingText{true, 10, 100, COMBO_THREE, 30});
    FieldProbe::ComboTexts(field).push_back(FloatingText{true, 20, 200, COMBO_TEN, 30});
    Draw(&FieldPainter::DrawComboTexts);
    // Each pass writes the reward and then the name 15 pixels lower, so index 2 starts the second
    // pass of the first combo. The passes are offset differently: y + 2 then y for COMBO_THREE, y
    // then y + 1 for COMBO_TEN.
    EXPECT_EQ(TextsAt(),
              (std::vector<std::string>{"+30@10,102", "3xCOMBO@10,117", "+30@10,100", "3xCOMBO@10,115", "+100@20,200",
                                        "10xCOMBO@20,215", "+100@20,201", "10xCOMBO@20,216"}));
    EXPECT_TRUE(SameColor(texts[2].color, Kite::Color(26, 94, 176)));
    EXPECT_TRUE(SameColor(texts[0].color, Kite::Color(0, 0, 0)));
}

TEST_F(Painter, BannerNamesTheLevelOrTheWave)
{
    // The height is set by hand, so no updates are needed to slide the banner in. The text follows
    // it: -20 + 43 gives 23, with the shadow at 24.
    Banner& banner = FieldProbe::BannerOf(field);
    banner.Show(7);
    banner.y = -20;
    RecordingFont font(&texts);
    for (bool survive : {false, true}) {
        field.SetSurviveMode(survive);
        FieldProbe::Wave(field) = 2;
        target.blits.clear();
        texts.clear();
        // The steps of Draw are repeated here because this layer is given a font on the Graphics
        // itself, which Draw does not set.
        Kite::Graphics g(&target);
        g.Translate(kOrigin, kOrigin);
        g.SetFont(&font);
        FieldPainter(field, *sArt).DrawBanner(&g);
        ASSERT_EQ(target.blits.size(), 1u);
        EXPECT_EQ(target.blits[0].src, sArt->Get(ART_SIDE));
        EXPECT_EQ(target.blits[0].y, -20);
        if (survive)
            EXPECT_EQ(TextsAt(), (std::vector<std::string>{"WAVE 2@42,24", "WAVE 2@41,23"}));
        else
            EXPECT_EQ(TextsAt(), (std::vector<std::string>{"LEVEL 7@39,24", "LEVEL 7@38,23"}));
        EXPECT_TRUE(SameColor(texts[1].color, Kite::Color(248, 255, 68)));
    }
}

TEST_F(Painter, FlashByDayShowsTheNightSkyAndLightningWithoutTheFlyer)
{
    field.SetDay(true);
    // The flyer is started first, so the empty layer at the end cannot be put down to no flyer
    // being on.
    FieldProbe::SkyFlyer(field).Start(200, 1, -133);
    Draw(&FieldPainter::DrawSky);
    ASSERT_EQ(target.blits.size(), 1u);
    EXPECT_EQ(target.blits[0].src, sArt->Get(ART_BACKDROP));

    FieldProbe::Flash(field).on = true;
    FieldProbe::LightningOn(field) = true;
    FieldProbe::LightningFrame(field) = 3;
    Draw(&FieldPainter::DrawSky);
    ASSERT_EQ(target.blits.size(), 3u);
    EXPECT_EQ(target.blits[0].src, sArt->Get(ART_NIGHT_FLASH));
    // The lightning is drawn at two places, both at the top and both with the field's one frame
    // number.
    for (int i : {1, 2}) {
        EXPECT_EQ(target.blits[i].src, sArt->Get(ART_LIGHTNING));
        EXPECT_EQ(target.blits[i].column, 3);
        EXPECT_EQ(target.blits[i].y, 0);
    }
    EXPECT_EQ(target.blits[1].x, 490);
    EXPECT_EQ(target.blits[2].x, 150);
    Draw(&FieldPainter::DrawSkyFlyer);
    EXPECT_TRUE(target.blits.empty());
}

TEST_F(Painter, BonusIconsLineUpFromTheBroom)
{
    // Icons stand 45 pixels apart with the slingshot first; the bonuses that are on take the
    // places from 304 onwards.
    FieldProbe::BroomOf(field).Start(300, 365, 1, 365, 34);
    FieldProbe::Spray(field).on = true;
    Draw(&FieldPainter::DrawBonusIcons);
    ASSERT_EQ(target.blits.size(), 3u);
    EXPECT_EQ(target.blits[0].x, 259);  // the slingshot icon, single shot
    EXPECT_EQ(target.blits[0].column, 3);
    EXPECT_EQ(target.blits[1].x, 304);  // broom
    EXPECT_EQ(target.blits[1].column, 1);
    EXPECT_EQ(target.blits[2].x, 349);  // spray
    EXPECT_EQ(target.blits[2].column, 2);
    for (const Blit& b : target.blits)
        EXPECT_EQ(b.y, 423);

    // With the broom gone its place is not left empty: the spray moves from 349 to 304 and the
    // freeze icon takes 349. Double shot changes the slingshot's column and moves it one pixel
    // left.
    FieldProbe::DoubleShot(field).on = true;
    FieldProbe::BroomOf(field).Reset();
    FieldProbe::Freeze(field).on = true;
    Draw(&FieldPainter::DrawBonusIcons);
    ASSERT_EQ(target.blits.size(), 3u);
    EXPECT_EQ(target.blits[0].x, 258);
    EXPECT_EQ(target.blits[0].column, 4);
    EXPECT_EQ(target.blits[1].x, 304);  // spray now first
    EXPECT_EQ(target.blits[2].x, 349);  // freeze
    EXPECT_EQ(target.blits[2].column, 5);
}

TEST_F(Painter, RainFallsInSixCellsUnderItsCloud)
{
    RainCloud& rain = FieldProbe::Rain(field);
    rain.state = RainCloud::MOVING_LEFT;
    rain.x = 300;
    rain.y = 35;
    rain.frame = 2;
    Draw(&FieldPainter::DrawRain);
    ASSERT_EQ(target.blits.size(), 7u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(target.blits[i].src, sArt->Get(ART_RAIN));
        EXPECT_EQ(target.blits[i].x, 300);
        // The rain starts 70 below the cloud's y and goes down in steps of 52, from 105 for the
        // first cell to 365 for the sixth. The field's rain frame chooses the row, not the column.
        EXPECT_EQ(target.blits[i].y, 35 + 70 + 52 * i);
        EXPECT_EQ(target.blits[i].column, 0);
        EXPECT_EQ(target.blits[i].row, 2);
    }
    // The cloud comes last, so it covers the top of the rain where they overlap.
    EXPECT_EQ(target.blits[6].src, sArt->Get(ART_CLOUDS));
    EXPECT_EQ(target.blits[6].y, 35);
}

TEST_F(Painter, CrowPicturesByKindAndState)
{
    // The offsets are added to the crow's own position, because the pictures of one crow differ in
    // placement between states. For the kamikaze at 200, 100 the flying picture is at y 95, the
    // scared one at 195, 83 and the stunned one at 200, 90. firstLeft is a frame in which that
    // kind faces left.
    struct Row
    {
        int kind;
        ArtImage flying, scared, stunned;
        int flyingDy, scaredDx, scaredDy, stunnedDx, stunnedDy;
        int firstLeft;
    };
    const Row rows[] = {
        {CROW_ORDINARY, ART_BIRD, ART_FLASH_BLUE, ART_BIRD_SHOT, 0, -8, -5, -2, -2, 5},
        {CROW_BLACK, ART_BIRDBLACK, ART_FLASH_BLACK, ART_BIRDBLACK_SHOT, 0, -9, -6, 0, -2, 4},
        {CROW_WHITE, ART_BIRDWHITE, ART_FLASH_WHITE, ART_BIRDWHITE_SHOT, 0, -8, -5, -2, -2, 5},
        {CROW_KAMIKAZE, ART_BIRDKAMIKADZE, ART_FLASH_KAMIKADZE, ART_BIRDKAMIKADZE_SHOT, -5, -5, -17, 0, -10, 2},
    };
    for (const Row& row : rows) {
        Crow crow;
        crow.state = Crow::FLYING_LEFT;
        crow.kind = row.kind;
        crow.x = 200;
        crow.y = 100;
        crow.frame = row.firstLeft;
        FieldProbe::Crows(field) = {crow};
        Draw(&FieldPainter::DrawCrows);
        ASSERT_EQ(target.blits.size(), 1u);
        EXPECT_EQ(target.blits[0].src, sArt->Get(row.flying)) << row.kind;
        EXPECT_EQ(target.blits[0].y, 100 + row.flyingDy) << row.kind;

        FieldProbe::Crows(field)[0].scared = true;
        Draw(&FieldPainter::DrawCrows);
        EXPECT_EQ(target.blits[0].src, sArt->Get(row.scared)) << row.kind;
        EXPECT_EQ(target.blits[0].x, 200 + row.scaredDx) << row.kind;
        EXPECT_EQ(target.blits[0].y, 100 + row.scaredDy) << row.kind;

        // Scared is cleared before stunned is set, so just one of the two flags is on when the
        // picture is chosen.
        FieldProbe::Crows(field)[0].scared = false;
        FieldProbe::Crows(field)[0].stunned = true;
        FieldProbe::Crows(field)[0].stunCount = 3;
        Draw(&FieldPainter::DrawCrows);
        EXPECT_EQ(target.blits[0].src, sArt->Get(row.stunned)) << row.kind;
        EXPECT_EQ(target.blits[0].x, 200 + row.stunnedDx) << row.kind;
        EXPECT_EQ(target.blits[0].y, 100 + row.stunnedDy) << row.kind;
        EXPECT_EQ(target.blits[0].column, 1) << "left-facing: the second shot frame";
        // The state is still FLYING_LEFT when the frame goes to 0, yet the column changes: the
        // shot picture takes its direction from the frame number, not from the state.
        FieldProbe::Crows(field)[0].frame = 0;
        Draw(&FieldPainter::DrawCrows);
        EXPECT_EQ(target.blits[0].column, 0) << row.kind;
    }
}

TEST_F(Painter, FruitBudsRotAndCarriedFruit)
{
    Fruit bud = MakeFruit(KIND_PEAR, STAGE_BUD, 10, 20, 1);
    Fruit rotten = MakeFruit(KIND_PLUM, STAGE_ROTTEN, 30, 396, 2);
    rotten.flyX = 35;
    rotten.flyY = 380;
    rotten.flyFrame = 2;
    rotten.cell = 5;
    // A gone fruit adds no blit, so the three expected are the bud, the fly and the plum.
    Fruit gone = MakeFruit(KIND_APPLE, STAGE_GONE, 0, 0, 3);
    FieldProbe::Fruits(field) = {bud, rotten, gone};
    Draw(&FieldPainter::DrawFruits);
    ASSERT_EQ(target.blits.size(), 3u);
    EXPECT_EQ(target.blits[0].src, sArt->Get(ART_PEARGERM));
    EXPECT_EQ(target.blits[1].src, sArt->Get(ART_FRUITFLY));  // under its fruit
    EXPECT_EQ(target.blits[1].x, 30);
    EXPECT_EQ(target.blits[1].column, 2);
    EXPECT_EQ(target.blits[2].src, sArt->Get(ART_PLUMANIM));
    EXPECT_EQ(target.blits[2].column, 5);

    Hedgehog hog;
    // Facing chooses the row and frame the column of the hedgehog's sheet. The carried fruit is
    // drawn first, at the mouth, so the hedgehog lies over it.
    hog.state = Hedgehog::WALKING_LEFT;
    hog.x = 100;
    hog.y = 370;
    hog.facing = 1;
    hog.frame = 3;
    hog.carrying = true;
    hog.carriedKind = KIND_ORANGE;
    hog.carriedCell = 4;
    FieldProbe::Hedgehogs(field) = {hog};
    Draw(&FieldPainter::DrawHedgehogs);
    ASSERT_EQ(target.blits.size(), 2u);
    EXPECT_EQ(target.blits[0].src, sArt->Get(ART_ORANGEANIM));
    EXPECT_EQ(target.blits[0].x, hog.MouthX());
    EXPECT_EQ(target.blits[0].y, hog.MouthY());
    EXPECT_EQ(target.blits[1].src, sArt->Get(ART_HEDGEHOG));
    EXPECT_EQ(target.blits[1].column, 3);
    EXPECT_EQ(target.blits[1].row, 1);

    // Carrying stays true here, so it is the scared flag that leaves the fruit out. The scared
    // picture is placed 5 left of and 4 above the hedgehog: 100, 370 becomes 95, 366.
    FieldProbe::Hedgehogs(field)[0].scared = true;
    Draw(&FieldPainter::DrawHedgehogs);
    ASSERT_EQ(target.blits.size(), 1u) << "a scared hedgehog drops the fruit from its picture";
    EXPECT_EQ(target.blits[0].src, sArt->Get(ART_FLASH_HEDGEHOG));
    EXPECT_EQ(target.blits[0].x, 95);
    EXPECT_EQ(target.blits[0].y, 366);
}
