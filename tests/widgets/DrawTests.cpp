/*
 * Compares what a widget manager's drawing pass leaves on a 60 x 40 screen with a reference
 * picture, pixel by pixel. Paint widgets fill known rectangles, and Picture repeats those
 * rectangles in painting order, so a wrong order, clip or redraw shows up as a count of differing
 * pixels. Where a test fills the screen with the marker colour just before the pass, widgets left
 * alone show as marker. The last test instead lets passes build on each other and expects the same
 * picture as a full redraw.
 */
#include "WidgetTestSupport.h"

#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>

namespace {

using namespace Kite;
using namespace KiteTest;

// No widget may use this colour, or a pixel left undrawn would pass for a drawn one.
const uint32_t kMarker = 0xFF0A0B0Cu;  // what the screen holds before a pass

// Fills its whole rectangle with one colour and counts its draws.
class Paint : public Widget
{
public:
    Paint(uint32_t argb, int x, int y, int w, int h) : mArgb(argb) { Resize(x, y, w, h); }
    void Draw(Graphics* g) override
    {
        mDraws++;
        // Painted in mArgb, not in the widget's own colour 0, so SetColor(0, ...) in the tests
        // below dirties a widget without changing its pixels.
        g->SetColor(Color(mArgb));
        g->FillRect(0, 0, mWidth, mHeight);
        if (mOverlayPriority >= 0)
            mWidgetManager->DeferOverlay(this, mOverlayPriority);
    }
    // The overlay: a strip across the top of the screen, relative to this widget.
    void DrawOverlay(Graphics* g) override
    {
        g->SetColor(Color(0xFF00FFFFu));
        // The graphics is moved to the widget's corner, so taking off mX and mY lands the strip at
        // 15, 0 of the screen wherever a top-level widget stands.
        g->FillRect(15 - mX, 0 - mY, 20, 4);
    }
    uint32_t mArgb;
    int mDraws = 0;
    int mOverlayPriority = -1;
};

// A plain reference picture: rectangles painted in order, each cut to its clip.
class Picture
{
public:
    Picture(int w, int h) : mW(w), mH(h), mPixels(w * h, kMarker) {}
    void Fill(Rect r, uint32_t argb, Rect clip)
    {
        // Written without Kite's Graphics, so a drawing mistake there cannot hide in the reference
        // as well.
        for (int y = r.mY; y < r.mY + r.mHeight; y++)
            for (int x = r.mX; x < r.mX + r.mWidth; x++)
                if (x >= 0 && y >= 0 && x < mW && y < mH && clip.Contains(x, y))
                    mPixels[y * mW + x] = argb;
    }
    int mW, mH;
    std::vector<uint32_t> mPixels;
};

class DrawTest : public ::testing::Test
{
public:
    // Screen 60 x 40: board (0,0,40,30) with children chip (5,5,10,10) and spill (30,20,20,20),
    // which reaches past the board; popup (20,2,10,8) on top of everything.
    DrawTest() : manager(&host)
    {
        manager.SetScreenSize(60, 40);
        screen.Create(60, 40);
        manager.SetScreenImage(&screen);
        manager.AddWidget(&board);
        // Children are cut to the board: of spill's 20 x 20 only the 10 x 10 from 30, 20 shows.
        board.AddWidget(&chip);
        board.AddWidget(&spill);
        manager.AddWidget(&popup);
    }

    void FillScreen()
    {
        uint32_t* bits = screen.GetBits();
        for (int i = 0; i < 60 * 40; i++)
            bits[i] = kMarker;
        screen.MarkChanged();
    }

    // Number of pixels that differ from the reference.
    int Differences(const Picture& expected)
    {
        const uint32_t* bits = screen.GetBits();
        int wrong = 0;
        for (int i = 0; i < 60 * 40; i++)
            wrong += bits[i] != expected.mPixels[i];
        return wrong;
    }

    std::map<std::string, int> Draws()
    {
        return {{"board", board.mDraws}, {"chip", chip.mDraws}, {"spill", spill.mDraws}, {"popup", popup.mDraws}};
    }

    const Rect kBoard = Rect(0, 0, 40, 30);
    const Rect kAll = Rect(0, 0, 60, 40);
    FakeHost host;
    WidgetManager manager;
    MemoryImage screen;
    Paint board{0xFF0000C0u, 0, 0, 40, 30};
    Paint chip{0xFFC00000u, 5, 5, 10, 10};
    Paint spill{0xFF00C000u, 30, 20, 20, 20};
    Paint popup{0xFFE0E000u, 20, 2, 10, 8};
};

TEST_F(DrawTest, FirstFrameDrawsTheWholeTreeInOrderAndClipped)
{
    FillScreen();
    EXPECT_TRUE(manager.DrawScreen());
    Picture expected(60, 40);
    expected.Fill(kBoard, board.mArgb, kAll);
    expected.Fill(Rect(5, 5, 10, 10), chip.mArgb, kBoard);
    expected.Fill(Rect(30, 20, 20, 20), spill.mArgb, kBoard);
    expected.Fill(Rect(20, 2, 10, 8), popup.mArgb, kAll);
    EXPECT_EQ(0, Differences(expected));
    EXPECT_EQ((std::map<std::string, int>{{"board", 1}, {"chip", 1}, {"spill", 1}, {"popup", 1}}), Draws());
    for (Paint* p : {&board, &chip, &spill, &popup})
        EXPECT_FALSE(p->mDirty);
    EXPECT_EQ((std::vector<std::string>{"lock", "unlock"}), host.mCalls);
}

TEST_F(DrawTest, OnlyDirtyTopLevelWidgetsAreRedrawn)
{
    // Clears the flags left from construction, so each case below starts with nothing dirty but
    // its own change.
    manager.DrawScreen();
    struct Case
    {
        const char* name;
        std::function<void(DrawTest&)> change;
        bool boardRedrawn, popupRedrawn;
    };
    // The cases share one scene and have to run in this order: the popup shown is the one hidden
    // before, and the last move starts from 45, 32, already off the board, which is why it
    // uncovers nothing.
    const Case cases[] = {
        {"nothing changed", [](DrawTest&) {}, false, false},
        {"the popup alone", [](DrawTest& t) { t.popup.MarkDirty(); }, false, true},
        // A child's change redraws its top-level widget and what lies above it.
        {"a child of the board", [](DrawTest& t) { t.chip.SetColor(0, Color(1, 2, 3)); }, true, true},
        // Hiding redraws what lay below; showing redraws the widget alone.
        {"the popup hidden", [](DrawTest& t) { t.popup.SetVisible(false); }, true, false},
        {"the popup shown", [](DrawTest& t) { t.popup.SetVisible(true); }, false, true},
        {"the popup moved off the board", [](DrawTest& t) { t.popup.Move(45, 32); }, true, true},
        {"moved where nothing lies below", [](DrawTest& t) { t.popup.Move(46, 32); }, false, true},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        tc.change(*this);
        // Filled after the change and before the pass, so a widget that is not redrawn has to
        // leave the marker showing.
        FillScreen();
        std::map<std::string, int> before = Draws();
        EXPECT_EQ(tc.boardRedrawn || tc.popupRedrawn, manager.DrawScreen());

        Picture expected(60, 40);
        if (tc.boardRedrawn) {
            expected.Fill(kBoard, board.mArgb, kAll);
            expected.Fill(Rect(5, 5, 10, 10), chip.mArgb, kBoard);
            expected.Fill(Rect(30, 20, 20, 20), spill.mArgb, kBoard);
        }
        if (tc.popupRedrawn)
            expected.Fill(popup.GetRect(), popup.mArgb, kAll);
        EXPECT_EQ(0, Differences(expected));
        std::map<std::string, int> after = Draws();
        EXPECT_EQ(before["board"] + tc.boardRedrawn, after["board"]);
        EXPECT_EQ(before["chip"] + tc.boardRedrawn, after["chip"]);
        EXPECT_EQ(before["popup"] + tc.popupRedrawn, after["popup"]);
    }
}

TEST_F(DrawTest, UpdateReportsChangesMadeSinceTheLastDraw)
{
    manager.DrawScreen();
    EXPECT_FALSE(manager.UpdateFrame());
    chip.MarkDirty();
    EXPECT_TRUE(manager.UpdateFrame());
    // Asking does not clear the state; the draw does.
    EXPECT_TRUE(manager.UpdateFrame());
    manager.DrawScreen();
    EXPECT_FALSE(manager.UpdateFrame());
}

TEST_F(DrawTest, FlagsBelowAModalWidgetApplyToDrawing)
{
    manager.DrawScreen();
    // Takes WF_DRAW from the widgets below the popup, so the board's area stays marker though the
    // board is dirty.
    manager.PushModalWithFlags(&popup, FlagsMod(0, WF_DRAW));
    manager.MarkAllDirty();
    FillScreen();
    EXPECT_TRUE(manager.DrawScreen());
    Picture expected(60, 40);
    expected.Fill(Rect(20, 2, 10, 8), popup.mArgb, kAll);
    EXPECT_EQ(0, Differences(expected));

    // Without clipping below the boundary the board's child spills over.
    manager.PopModal(&popup);
    // The earlier change has to be popped first, or drawing would still be off.
    manager.PushModalWithFlags(&popup, FlagsMod(0, WF_CLIP));
    manager.MarkAllDirty();
    FillScreen();
    manager.DrawScreen();
    expected = Picture(60, 40);
    expected.Fill(kBoard, board.mArgb, kAll);
    expected.Fill(Rect(5, 5, 10, 10), chip.mArgb, kAll);
    expected.Fill(Rect(30, 20, 20, 20), spill.mArgb, kAll);
    expected.Fill(Rect(20, 2, 10, 8), popup.mArgb, kAll);
    EXPECT_EQ(0, Differences(expected));
}

TEST_F(DrawTest, OverlaysAreDrawnBelowWidgetsOfHigherPriority)
{
    // The board queues an overlay (a strip at 15..34 x 0..3) with priority 1.
    for (int popupPriority : {0, 2}) {
        SCOPED_TRACE(popupPriority);
        board.mOverlayPriority = 1;
        popup.mPriority = popupPriority;
        // The priorities are set as plain fields, which dirties nothing, so the second round needs
        // this to draw at all.
        manager.MarkAllDirty();
        FillScreen();
        manager.DrawScreen();
        Picture expected(60, 40);
        expected.Fill(kBoard, board.mArgb, kAll);
        expected.Fill(Rect(5, 5, 10, 10), chip.mArgb, kBoard);
        expected.Fill(Rect(30, 20, 20, 20), spill.mArgb, kBoard);
        // Popup and strip share only columns 20 to 29 of rows 2 and 3; those 20 pixels tell which
        // was painted last.
        if (popupPriority > 1)
            expected.Fill(Rect(15, 0, 20, 4), 0xFF00FFFFu, kAll);
        expected.Fill(Rect(20, 2, 10, 8), popup.mArgb, kAll);
        if (popupPriority <= 1)
            expected.Fill(Rect(15, 0, 20, 4), 0xFF00FFFFu, kAll);
        EXPECT_EQ(0, Differences(expected));
        // Nothing may be left queued, or the next pass would paint an overlay no widget asked for.
        EXPECT_TRUE(manager.mDeferredOverlayWidgets.empty());
        EXPECT_EQ(WidgetManager::kNoOverlay, manager.mMinDeferredOverlayPriority);
    }
}

TEST_F(DrawTest, ScreenIsLockedAroundThePassOnlyWhenTheHostLockedIt)
{
    host.mLockResult = false;
    manager.DrawScreen();
    // A refused lock must not be followed by an unlock. The pass still draws and clears the flags,
    // which is why the next one finds nothing dirty.
    EXPECT_EQ((std::vector<std::string>{"lock"}), host.mCalls);
    host.mLockResult = true;
    host.mCalls.clear();
    EXPECT_FALSE(manager.DrawScreen());  // nothing dirty: still a (harmless) lock
    EXPECT_EQ((std::vector<std::string>{"lock", "unlock"}), host.mCalls);
}

}  // namespace

// After any change and one incremental pass, the screen shows exactly what a full
// redraw of the scene would show. Above the board lie a shelf in the corner (clear of
// the popup), then mover, starting on the shelf, then the popup.
TEST_F(DrawTest, IncrementalPassLeavesTheScreenAsAFullRedrawWould)
{
    struct Case
    {
        const char* name;
        std::function<void(DrawTest&, Paint&)> before;  // made and drawn before the change
        std::function<void(DrawTest&, Paint&)> change;
    };
    const Case cases[] = {
        {"a child hidden, drawn, shown again", [](DrawTest& t, Paint&) { t.chip.SetVisible(false); },
         [](DrawTest& t, Paint&) { t.chip.SetVisible(true); }},
        {"moved under a higher widget", nullptr, [](DrawTest&, Paint& m) { m.Move(18, 0); }},
        {"resized under a higher widget", nullptr, [](DrawTest&, Paint& m) { m.Resize(25, 5, 30, 30); }},
        {"moved under a higher widget after another change", nullptr,
         [](DrawTest&, Paint& m) {
             // Changes no pixel but leaves the widget dirty, so the move that follows meets one
             // already marked.
             m.SetColor(0, Color(1, 2, 3));
             m.Move(18, 0);
         }},
        {"hidden, drawn, shown under a higher widget",
         [](DrawTest&, Paint& m) {
             m.Move(18, 0);
             m.SetVisible(false);
         },
         [](DrawTest&, Paint& m) { m.SetVisible(true); }},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // The mover starts wholly on the shelf, so leaving uncovers only a widget that can be
        // redrawn, not bare screen. Move(18, 0) puts it under the popup at columns 20 to 27, rows
        // 2 to 7.
        Paint shelf(0xFF404040u, 40, 28, 20, 12), mover(0xFF808080u, 45, 30, 10, 8);
        manager.AddWidget(&shelf);
        manager.AddWidget(&mover);
        // A widget is added on top, above the popup; these two calls bring the order to board,
        // shelf, mover, popup.
        manager.PutInFront(&shelf, &board);
        manager.PutInFront(&mover, &shelf);
        manager.MarkAllDirty();
        // The only fill in a case: later passes paint over what is already there, so a pixel they
        // miss keeps its old content and is counted.
        FillScreen();
        manager.DrawScreen();
        if (tc.before) {
            tc.before(*this, mover);
            manager.DrawScreen();
        }
        tc.change(*this, mover);
        manager.DrawScreen();

        Picture expected(60, 40);
        expected.Fill(kBoard, board.mArgb, kAll);
        expected.Fill(Rect(5, 5, 10, 10), chip.mArgb, kBoard);
        expected.Fill(Rect(30, 20, 20, 20), spill.mArgb, kBoard);
        expected.Fill(shelf.GetRect(), shelf.mArgb, kAll);
        if (mover.mVisible)
            expected.Fill(mover.GetRect(), mover.mArgb, kAll);
        expected.Fill(Rect(20, 2, 10, 8), popup.mArgb, kAll);
        EXPECT_EQ(0, Differences(expected));

        // Both are locals of the loop body and must leave the manager before they are destroyed.
        manager.RemoveWidget(&mover);
        manager.RemoveWidget(&shelf);
    }
}
