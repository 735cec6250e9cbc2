/*
 * Builds small widget trees, changes them and checks the child order, the updates, the widget
 * found at a point and the redraw marks that follow. The child list runs from bottom to top, and
 * that one order decides who is updated first, who is hit first and what must be redrawn with a
 * changed widget. Marks are cleared after the tree is built, because the checks on them mean
 * something only if the tested call set them. Recording widgets write their events to a log shared
 * by the test, which gives the order of the calls.
 */
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using namespace Kite;
using namespace KiteTest;

// Copies the child list, bottom first, so that it can be compared with an expected order as a
// whole.
std::vector<Widget*> Children(WidgetContainer& c)
{
    return std::vector<Widget*>(c.mWidgets.begin(), c.mWidgets.end());
}

// A second add must neither list the child twice nor move it to the top, and must not cause a
// redraw.
TEST(ContainerTest, AddingAChildAgainChangesNothing)
{
    FakeHost host;
    WidgetManager manager(&host);
    manager.SetScreenSize(100, 100);
    RecWidget a(nullptr, "a", 0, 0, 50, 50), b(nullptr, "b", 10, 10, 50, 50);
    manager.AddWidget(&a);
    manager.AddWidget(&b);
    ClearDirty(&manager);

    manager.AddWidget(&a);
    EXPECT_EQ((std::vector<Widget*>{&a, &b}), Children(manager));
    EXPECT_FALSE(a.mDirty);
    EXPECT_FALSE(b.mDirty);
    EXPECT_FALSE(manager.mDirty);
    EXPECT_EQ(&manager, a.mParent);
}

// Each row: what b's update does to the list; then the updates seen in two frames.
TEST(ContainerTest, RemovingDuringTheUpdatePassNeitherSkipsNorRepeats)
{
    struct Case
    {
        const char* name;
        // Runs inside b's update, while the manager is in the middle of its pass over the list.
        std::function<void(WidgetManager&, RecWidget& a, RecWidget& b, RecWidget& c)> action;
        std::vector<std::string> firstFrame;
        std::vector<std::string> secondFrame;
    };
    const Case cases[] = {
        {"b removes itself",
         [](WidgetManager& m, RecWidget&, RecWidget& b, RecWidget&) { m.RemoveWidget(&b); },
         {"a:Update", "b:Update", "c:Update"},
         {"a:Update", "c:Update"}},
        {"b moves itself to the top",
         [](WidgetManager& m, RecWidget&, RecWidget& b, RecWidget&) {
             // Adding b again puts it behind c, which the pass has yet to reach. It still must not
             // be updated a second time in this frame; the new place counts from the next one.
             m.RemoveWidget(&b);
             m.AddWidget(&b);
         },
         {"a:Update", "b:Update", "c:Update"},
         {"a:Update", "c:Update", "b:Update"}},
        {"b removes the next one",
         [](WidgetManager& m, RecWidget&, RecWidget&, RecWidget& c) { m.RemoveWidget(&c); },
         {"a:Update", "b:Update"},
         {"a:Update", "b:Update"}},
        {"b removes the one before",
         [](WidgetManager& m, RecWidget& a, RecWidget&, RecWidget&) { m.RemoveWidget(&a); },
         {"a:Update", "b:Update", "c:Update"},
         {"b:Update", "c:Update"}},
        {"b puts the one before on top",
         [](WidgetManager& m, RecWidget& a, RecWidget&, RecWidget&) { m.PutInFront(&a, nullptr); },
         {"a:Update", "b:Update", "c:Update"},
         {"b:Update", "c:Update", "a:Update"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        FakeHost host;
        WidgetManager manager(&host);
        EventLog log;
        RecWidget a(&log, "a"), b(&log, "b"), c(&log, "c");
        manager.AddWidget(&a);
        manager.AddWidget(&b);
        manager.AddWidget(&c);
        // Only b's first update acts, so the second frame shows the resulting order undisturbed.
        bool done = false;
        b.mOnUpdate = [&](RecWidget*) {
            if (!done) {
                done = true;
                tc.action(manager, a, b, c);
            }
        };
        manager.UpdateFrame();
        std::vector<std::string> first;
        // Other events go to the same log, so only the updates are picked out before comparing.
        for (const std::string& e : log)
            if (e.find(":Update") != std::string::npos)
                first.push_back(e);
        EXPECT_EQ(tc.firstFrame, first);
        log.clear();
        manager.UpdateFrame();
        std::vector<std::string> second;
        for (const std::string& e : log)
            if (e.find(":Update") != std::string::npos)
                second.push_back(e);
        EXPECT_EQ(tc.secondFrame, second);
    }
}

// A child's update may run a whole nested update pass of the same tree (a modal loop,
// as in WaitForResult) that removes children. The outer pass then carries on from where
// it stood: each child still in the list is walked once more at most, none twice.
TEST(ContainerTest, ANestedPassThatRemovesChildrenLeavesTheOuterPassInStep)
{
    struct Walked : RecWidget
    {
        Walked(EventLog* log, const std::string& name) : RecWidget(log, name) {}
        // Counts the walks themselves, nested ones included. The count goes up before the base
        // class runs, so a widget that is removed during its own walk is still counted.
        void UpdateAll(ModalFlags* flags) override
        {
            mWalks++;
            RecWidget::UpdateAll(flags);
        }
        int mWalks = 0;
    };
    struct Case
    {
        const char* name;
        // What c does in its update of the nested pass.
        std::function<void(WidgetManager&, Walked& b, Walked& c, Walked& d)> action;
        // For the first row: the outer pass walks a and b, b's nested pass walks a, b and c, and c
        // removes d. The outer pass then goes on to c, which gives 2, 2, 2, 0.
        std::vector<int> walks;  // a, b, c, d in the outer frame (nested pass included)
    };
    const Case cases[] = {
        {"c removes the one after it",
         [](WidgetManager& m, Walked&, Walked&, Walked& d) { m.RemoveWidget(&d); },
         {2, 2, 2, 0}},
        {"c removes b, where the outer pass stands",
         [](WidgetManager& m, Walked& b, Walked&, Walked&) { m.RemoveWidget(&b); },
         {2, 2, 2, 2}},
        {"c removes itself and d",
         [](WidgetManager& m, Walked&, Walked& c, Walked& d) {
             // The nested pass stands on c and the outer one on b, so neither pass may rely on c
             // or d still being in the list when it carries on.
             m.RemoveWidget(&c);
             m.RemoveWidget(&d);
         },
         {2, 2, 1, 0}},
        {"c removes everything",
         [](WidgetManager& m, Walked&, Walked&, Walked&) { m.RemoveAllWidgets(); },
         {2, 2, 1, 0}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        FakeHost host;
        WidgetManager manager(&host);
        EventLog log;
        Walked a(&log, "a"), b(&log, "b"), c(&log, "c"), d(&log, "d");
        for (Walked* w : {&a, &b, &c, &d})
            manager.AddWidget(w);
        // Both flags limit the test to one round: b is updated again inside the nested pass and
        // would otherwise nest without end, and c may only act once that pass is running.
        bool nested = false, acted = false;
        b.mOnUpdate = [&](RecWidget*) {
            if (!nested) {
                nested = true;
                manager.UpdateFrame();
            }
        };
        c.mOnUpdate = [&](RecWidget*) {
            if (nested && !acted) {
                acted = true;
                tc.action(manager, b, c, d);
            }
        };
        manager.UpdateFrame();
        EXPECT_TRUE(acted);
        EXPECT_EQ(tc.walks, (std::vector<int>{a.mWalks, b.mWalks, c.mWalks, d.mWalks}));
        // The next frame walks what is left once each.
        for (Walked* w : {&a, &b, &c, &d})
            w->mWalks = 0;
        // A place in the list left over from the broken-up passes would show here as a child
        // walked twice or not at all.
        manager.UpdateFrame();
        for (Walked* w : {&a, &b, &c, &d})
            EXPECT_EQ(w->mWalks, manager.HasWidget(w) ? 1 : 0) << w->mName;
        // The widgets are declared after the manager and so are destroyed before it; the list is
        // emptied while they still exist.
        manager.RemoveAllWidgets();
    }
}

// The tree of the hit tests (root coordinates):
//   board (0,0,100,100) with children lower (5,5,20,20) and knob (10,10,20,20) on top of it;
//   top (50,50,30,30) above the board.
struct HitTree
{
    // The widgets are declared after the manager, but all members are built before this body runs,
    // so they can be added here. The order of the calls sets the stacking.
    HitTree() : manager(&host)
    {
        // Larger than the board, so that a point such as (150, 150) lies on the screen but on no
        // child.
        manager.SetScreenSize(200, 200);
        manager.AddWidget(&board);
        board.AddWidget(&lower);
        board.AddWidget(&knob);
        manager.AddWidget(&top);
    }
    FakeHost host;
    WidgetManager manager;
    RecWidget board{nullptr, "board", 0, 0, 100, 100};
    // Covers 5 to 24 in both directions and the knob 10 to 29. So (15, 15) lies in both, (7, 7)
    // only in this one and (27, 27) only in the knob.
    RecWidget lower{nullptr, "lower", 5, 5, 20, 20};
    RecWidget knob{nullptr, "knob", 10, 10, 20, 20};
    RecWidget top{nullptr, "top", 50, 50, 30, 30};
};

// The search goes from the top down and children come before their parent. A disabled widget ends
// it with no result, while a hidden or mouse-invisible one is passed over.
TEST(ContainerTest, HitTestFindsTheTopmostReachableWidget)
{
    struct Case
    {
        const char* name;
        std::function<void(HitTree&)> setup;
        int x, y;
        const char* expected;  // "" for none
        int localX, localY;
    };
    // The points are chosen to tell the outcomes apart. At (27, 27) only the board lies under the
    // knob, so an empty result means that the parent was blocked too. The edge case (29, 30) is in
    // the knob's last column but one row below it. With insets of 6 the knob at 10 is first hit at
    // 16.
    const Case cases[] = {
        {"child before its parent", nullptr, 15, 15, "knob", 5, 5},
        {"lower child where the top one is absent", nullptr, 7, 7, "lower", 2, 2},
        {"parent outside its children", nullptr, 40, 40, "board", 40, 40},
        {"later top-level widget wins", nullptr, 60, 60, "top", 10, 10},
        {"nothing there", nullptr, 150, 150, "", 0, 0},
        {"right and bottom edges are outside", nullptr, 29, 30, "board", 29, 30},
        {"disabled widget blocks the one below", [](HitTree& t) { t.top.mDisabled = true; }, 60, 60, "", 0, 0},
        {"disabled child blocks its parent", [](HitTree& t) { t.knob.mDisabled = true; }, 27, 27, "", 0, 0},
        {"hidden widget is skipped", [](HitTree& t) { t.top.mVisible = false; }, 60, 60, "board", 60, 60},
        {"mouse-invisible widget lets the point through", [](HitTree& t) { t.knob.mMouseVisible = false; }, 15, 15,
         "lower", 10, 10},
        {"insets shrink the hit area", [](HitTree& t) { t.knob.mMouseInsets = Insets(6, 6, 0, 0); }, 15, 15, "lower",
         10, 10},
        {"insets keep the inner area", [](HitTree& t) { t.knob.mMouseInsets = Insets(6, 6, 0, 0); }, 16, 16, "knob", 6,
         6},
        // A child that is not visible at the point: its lower siblings are still searched...
        {"transparent point falls to a lower sibling", [](HitTree& t) { t.knob.mPointVisible = false; }, 15, 15,
         "lower", 10, 10},
        // ...and when none takes it, its parent is not hit either.
        {"transparent point hides the parent", [](HitTree& t) { t.knob.mPointVisible = false; }, 27, 27, "", 0, 0},
        {"mod without mouse hides the subtree",
         [](HitTree& t) { t.board.mWidgetFlagsMod.mRemoveFlags = WF_ALLOW_MOUSE; }, 15, 15, "board", 15, 15},
        {"below a modal widget nothing is reachable", [](HitTree& t) { t.manager.PushModal(&t.top); }, 15, 15, "", 0,
         0},
        {"the modal widget itself is reachable", [](HitTree& t) { t.manager.PushModal(&t.top); }, 60, 60, "top", 10,
         10},
        {"a modal mod that keeps the mouse",
         [](HitTree& t) { t.manager.PushModalWithFlags(&t.top, FlagsMod(0, WF_ALLOW_KEYBOARD)); }, 15, 15, "knob", 5,
         5},
        {"manager flags without the mouse", [](HitTree& t) { t.manager.mWidgetFlags &= ~WF_ALLOW_MOUSE; }, 60, 60, "",
         0, 0},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        HitTree tree;
        if (tc.setup)
            tc.setup(tree);
        // Values that no case expects, so coordinates that were never filled in fail the
        // comparison.
        int lx = -99, ly = -99;
        Widget* hit = tree.manager.GetWidgetAt(tc.x, tc.y, &lx, &ly);
        if (tc.expected[0] == '\0') {
            // The message is built only when the check fails, and then hit is not null, so the
            // name can be read.
            EXPECT_EQ(nullptr, hit) << static_cast<RecWidget*>(hit)->mName;
            continue;
        }
        ASSERT_NE(nullptr, hit);
        EXPECT_EQ(tc.expected, static_cast<RecWidget*>(hit)->mName);
        EXPECT_EQ(tc.localX, lx);
        EXPECT_EQ(tc.localY, ly);
    }
}

TEST(ContainerTest, IsBelowFollowsDepthFirstDrawingOrder)
{
    HitTree t;  // order: board, lower, knob, top
    // Never added to the tree, to settle what the comparison gives when one of the two cannot be
    // found.
    RecWidget stranger(nullptr, "stranger");
    struct Case
    {
        Widget* a;
        Widget* b;
        bool below;
    };
    // A parent is below its children. A widget in the tree counts as below the stranger, but the
    // stranger is below nothing.
    const Case cases[] = {
        {&t.board, &t.lower, true}, {&t.lower, &t.board, false}, {&t.lower, &t.knob, true},
        {&t.knob, &t.lower, false}, {&t.knob, &t.top, true},     {&t.top, &t.knob, false},
        {&t.top, &t.board, false},  {&t.knob, &stranger, true},  {&stranger, &t.knob, false},
    };
    for (const Case& tc : cases)
        EXPECT_EQ(tc.below, t.manager.IsBelow(tc.a, tc.b))
            << static_cast<RecWidget*>(tc.a)->mName << " / " << static_cast<RecWidget*>(tc.b)->mName;
}

TEST(ContainerTest, IntersectsNeedsACommonPixel)
{
    RecWidget base(nullptr, "base", 10, 10, 10, 10);
    struct Case
    {
        Rect r;
        bool expected;
    };
    // The base covers 10 to 19 in both directions. The first four only touch it from outside, as
    // the one from 0 to 9 does; {19, 19, 5, 5} shares the single pixel (19, 19), and {5, 5, 6, 6}
    // shares (10, 10).
    const Case cases[] = {
        {{20, 10, 5, 5}, false}, {{0, 10, 10, 5}, false}, {{10, 20, 5, 5}, false},  {{10, 0, 5, 10}, false},
        {{19, 19, 5, 5}, true},  {{5, 5, 6, 6}, true},    {{0, 0, 100, 100}, true}, {{12, 12, 2, 2}, true},
    };
    for (const Case& tc : cases) {
        RecWidget other(nullptr, "o", tc.r.mX, tc.r.mY, tc.r.mWidth, tc.r.mHeight);
        EXPECT_EQ(tc.expected, base.Intersects(&other)) << tc.r.mX << "," << tc.r.mY << " " << tc.r.mWidth;
        // Asked the other way round as well, since the answer must not depend on which widget is
        // asked.
        EXPECT_EQ(tc.expected, other.Intersects(&base)) << tc.r.mX << "," << tc.r.mY << " " << tc.r.mWidth;
    }
}

TEST(ContainerTest, DirtyChildInTheRootMarksWhatItOverlaps)
{
    for (bool alpha : {false, true}) {
        SCOPED_TRACE(alpha ? "with alpha" : "opaque");
        FakeHost host;
        WidgetManager manager(&host);
        manager.SetScreenSize(200, 200);
        RecWidget under(nullptr, "under", 0, 0, 50, 50), apart(nullptr, "apart", 100, 100, 10, 10);
        // Covers 20 to 69, so it overlaps the one below (0 to 49) and the one above (60 to 79) but
        // neither of the two set apart.
        RecWidget changed(nullptr, "changed", 20, 20, 50, 50), over(nullptr, "over", 60, 60, 20, 20),
            overApart(nullptr, "overApart", 150, 0, 10, 10);
        RecWidget inner(nullptr, "inner", 1, 1, 5, 5);
        for (RecWidget* w : {&under, &apart, &changed, &over, &overApart})
            manager.AddWidget(w);
        changed.AddWidget(&inner);
        changed.mHasAlpha = alpha;
        ClearDirty(&manager);

        // The mark is set on the grandchild. It has to climb to the child of the root, whose
        // rectangle then decides which neighbours are redrawn.
        inner.MarkDirty();
        EXPECT_TRUE(inner.mDirty);
        EXPECT_TRUE(changed.mDirty);
        EXPECT_TRUE(manager.mDirty);
        EXPECT_TRUE(over.mDirty);  // above and overlapping: always
        EXPECT_FALSE(overApart.mDirty);
        EXPECT_EQ(alpha, under.mDirty);  // below: only when the changed widget lets it show through
        EXPECT_FALSE(apart.mDirty);
    }
}

TEST(ContainerTest, FullDirtyStopsAtTheFirstOpaqueWidgetThatCoversTheArea)
{
    // Root 100 x 100, bottom to top: floor (whole root), mid, changed, cover (above, overlapping), far.
    // A redrawn floor also redraws everything visible above it that it overlaps.
    struct Case
    {
        const char* name;
        Rect mid;
        bool midTransparent;
        bool midVisible;
        Rect changed;
        bool midDirty, floorDirty;
        // The default reaches to 21 and so overlaps a changed widget that starts at 20. The last
        // row needs its own, as its changed widget lies in the far corner.
        Rect cover = Rect(0, 0, 22, 22);  // above the changed widget and overlapping it
    };
    // The changed area is 20 to 29 in the first five rows. A mid from 25 misses its near corner,
    // and one of 19 pixels from 10 ends at 28, one short. In the cut rows the area shrinks to 0 to
    // 14 and to 95 to 99, which mid covers; uncut it would stick out and the floor would be
    // marked.
    const Case cases[] = {
        {"opaque covering widget stops the walk", {10, 10, 50, 50}, false, true, {20, 20, 10, 10}, true, false},
        {"with transparencies it does not", {10, 10, 50, 50}, true, true, {20, 20, 10, 10}, true, true},
        {"one corner outside it does not", {25, 25, 50, 50}, false, true, {20, 20, 10, 10}, true, true},
        {"far corner outside it does not", {10, 10, 19, 19}, false, true, {20, 20, 10, 10}, true, true},
        {"hidden widgets are passed over", {10, 10, 50, 50}, false, false, {20, 20, 10, 10}, false, true},
        {"area cut to the root first", {0, 0, 50, 50}, false, true, {-5, -5, 20, 20}, true, false},
        {"area cut at the far edges too",
         {90, 90, 10, 10},
         false,
         true,
         {95, 95, 20, 20},
         true,
         false,
         {85, 85, 15, 15}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        FakeHost host;
        WidgetManager manager(&host);
        manager.SetScreenSize(100, 100);
        RecWidget floor(nullptr, "floor", 0, 0, 100, 100);
        RecWidget mid(nullptr, "mid", tc.mid.mX, tc.mid.mY, tc.mid.mWidth, tc.mid.mHeight);
        RecWidget changed(nullptr, "changed", tc.changed.mX, tc.changed.mY, tc.changed.mWidth, tc.changed.mHeight);
        RecWidget cover(nullptr, "cover", tc.cover.mX, tc.cover.mY, tc.cover.mWidth, tc.cover.mHeight);
        RecWidget far(nullptr, "far", 100, 0, 5, 5);  // off the root: nothing reaches it
        for (RecWidget* w : {&floor, &mid, &changed, &cover, &far})
            manager.AddWidget(w);
        mid.mHasTransparencies = tc.midTransparent;
        mid.mVisible = tc.midVisible;
        ClearDirty(&manager);

        changed.MarkDirtyFull();
        EXPECT_TRUE(changed.mDirty);
        EXPECT_TRUE(manager.mDirty);
        // The covering widget that stops the walk is itself marked, since it is the lowest layer
        // that has to be drawn again. A hidden one is not.
        EXPECT_EQ(tc.midDirty, mid.mDirty);
        EXPECT_EQ(tc.floorDirty, floor.mDirty);
        EXPECT_TRUE(cover.mDirty);
        EXPECT_FALSE(far.mDirty);
    }
}

TEST(ContainerTest, MarkAllDirtyReachesTheWholeTree)
{
    HitTree t;
    ClearDirty(&t.manager);
    t.manager.MarkAllDirty();
    for (RecWidget* w : {&t.board, &t.lower, &t.knob, &t.top})
        EXPECT_TRUE(w->mDirty) << w->mName;
    EXPECT_TRUE(t.manager.mDirty);
}

TEST(ContainerTest, PutInFrontMovesDirectlyAboveTheReference)
{
    EventLog log;
    // A plain container without a manager: reordering needs none.
    WidgetContainer box;
    RecWidget a(&log, "a"), b(&log, "b"), c(&log, "c"), stranger(&log, "s");
    box.AddWidget(&a);
    box.AddWidget(&b);
    box.AddWidget(&c);

    // Moving a directly above b turns a, b, c into b, a, c; c stays on top.
    box.PutInFront(&a, &b);
    EXPECT_EQ((std::vector<Widget*>{&b, &a, &c}), Children(box));
    box.PutInFront(&b, &stranger);  // not a child: to the top
    EXPECT_EQ((std::vector<Widget*>{&a, &c, &b}), Children(box));
    box.PutInFront(&stranger, &a);  // not a child: nothing
    EXPECT_EQ((std::vector<Widget*>{&a, &c, &b}), Children(box));
    // The moved child is told, not the reference. The call for a widget that is not a child leaves
    // no event.
    EXPECT_EQ((std::vector<std::string>{"a:OrderChanged", "b:OrderChanged"}), log);
}

class Counted : public Widget
{
public:
    explicit Counted(std::map<std::string, int>* deaths, const std::string& name) : mDeaths(deaths), mName(name) {}
    // Counts deaths by name, so a missing delete shows as 0 and a double one as more than 1. The
    // map has to outlive the widgets.
    ~Counted() override { (*mDeaths)[mName]++; }
    std::map<std::string, int>* mDeaths;
    std::string mName;
};

TEST(ContainerTest, RemoveAllWidgetsDetachesAndOptionallyDeletes)
{
    for (bool recursive : {false, true}) {
        SCOPED_TRACE(recursive ? "recursive" : "flat");
        std::map<std::string, int> deaths;
        FakeHost host;
        WidgetManager manager(&host);
        // Allocated with new, because the removal below is asked to delete them.
        Counted* p = new Counted(&deaths, "p");
        Counted* q = new Counted(&deaths, "q");
        Counted* kid = new Counted(&deaths, "kid");
        p->AddWidget(kid);
        manager.AddWidget(p);
        manager.AddWidget(q);
        // The focus is put on the grandchild, which the flat removal does not delete. It still has
        // to lose the focus, as its tree is gone.
        manager.SetFocus(kid);
        ASSERT_EQ(kid, manager.mFocusWidget);

        manager.RemoveAllWidgets(true, recursive);
        EXPECT_TRUE(manager.mWidgets.empty());
        EXPECT_EQ(1, deaths["p"]);
        EXPECT_EQ(1, deaths["q"]);
        EXPECT_EQ(nullptr, manager.mFocusWidget);
        // Only a recursive removal reaches (and deletes) the grandchild.
        EXPECT_EQ(recursive ? 1 : 0, deaths["kid"]);
        if (!recursive) {
            // Once its parent is deleted, the grandchild must not point to the manager any longer.
            // It now belongs to the test, which deletes it; after a recursive removal the pointer
            // must not be touched.
            EXPECT_EQ(nullptr, kid->mWidgetManager);
            delete kid;
        }
    }
}

}  // namespace
