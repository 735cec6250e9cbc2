#include "PlayTestSupport.h"

#include <gtest/gtest.h>

using namespace Garden;

namespace {

TEST(BannerTest, SlidesDownShowsAndSlidesUp)
{
    Banner banner;
    banner.Show(7);
    EXPECT_EQ(-52, banner.y);
    int tick = 1;
    while (banner.state == Banner::SLIDING_DOWN)
        banner.Update(tick++);
    EXPECT_EQ(104, tick - 1);  // 52 steps, one every other tick
    EXPECT_EQ(0, banner.y);
    int shown = tick;
    while (banner.state == Banner::SHOWING)
        banner.Update(tick++);
    EXPECT_EQ(104, shown - 1);
    EXPECT_EQ(8 * 60, tick - 1);  // the seventh boundary after 104 ends the showing
    while (banner.state == Banner::SLIDING_UP)
        banner.Update(tick++);
    EXPECT_EQ(-52, banner.y);
    EXPECT_FALSE(banner.active);
}

TEST(SkyTest, CloudsFlyerStarsAndAmbient)
{
    Kite::SRand(3);
    FakeHost host;
    GameField field(&host);
    field.SetLevel(12);  // the lake garden: the frog
    field.SetLevelTime(100);
    field.SetDay(false);
    FieldArt art;
    art.hasAmbient = true;
    field.SetLevelArt(art);
    EXPECT_EQ(LoopAnim::LOOPING, field.GetAmbientAnim().state);
    EXPECT_EQ(504, field.GetAmbientAnim().x);
    EXPECT_EQ(331, field.GetAmbientAnim().y);
    int flyerX = field.GetSkyFlyer().x;
    RunTicks(field, 1, 600);
    EXPECT_EQ(-50, field.GetCloudLayerA().x);  // one pixel every 12 ticks
    EXPECT_EQ(590, field.GetCloudLayerB().x);
    EXPECT_EQ(flyerX - 5, field.GetSkyFlyer().x);  // one pixel every 120 ticks
    EXPECT_EQ(0, field.GetStarsAnim().frame);      // 600 ticks: frames 1, 2, 0, 1, 2, 0
    EXPECT_EQ(0, field.GetAmbientAnim().frame);    // 4 steps of 150 over frames 0..1
    RunTicks(field, 601, 700);
    EXPECT_EQ(1, field.GetStarsAnim().frame);

    // a layer wraps from -640 to 640
    GameField wrap;
    wrap.SetLevelTime(1000);
    RunTicks(wrap, 1, 12 * 640);
    EXPECT_EQ(640, wrap.GetCloudLayerA().x);

    // gardens without an ambient picture, and days, keep them still
    GameField day;
    day.SetLevel(25);
    day.SetLevelTime(100);
    day.SetLevelArt(art);
    EXPECT_EQ(LoopAnim::OFF, day.GetAmbientAnim().state);
    RunTicks(day, 1, 200);
    EXPECT_EQ(0, day.GetStarsAnim().frame);
}

}  // namespace
