// The other windows' places kept across a change of the desktop's display mode.
#include <gtest/gtest.h>

#include "app/WindowPlaces.h"
#include "tests/support/TestWindow.h"

using namespace Kite;

namespace {

HWND FakeWindow(int n)
{
    return reinterpret_cast<HWND>(static_cast<intptr_t>(0x1000 + n));
}

}  // namespace

TEST(WindowPlaces, TheFirstPlaceOfAWindowIsKept)
{
    WindowPlaces places;
    const RECT first = {30, 40, 150, 120};
    const RECT later = {300, 200, 350, 250};
    EXPECT_TRUE(places.Remember(FakeWindow(1), first));
    EXPECT_FALSE(places.Remember(FakeWindow(1), later));
    EXPECT_TRUE(places.Remember(FakeWindow(2), later));
    EXPECT_EQ(places.Count(), 2u);
    RECT found = {};
    ASSERT_TRUE(places.Find(FakeWindow(1), found));
    EXPECT_EQ(found.left, 30);
    EXPECT_EQ(found.bottom, 120);
    EXPECT_FALSE(places.Find(FakeWindow(3), found));

    // Restoring forgets every place, also of windows that are gone.
    places.RestoreAll();
    EXPECT_EQ(places.Count(), 0u);
    EXPECT_FALSE(places.Find(FakeWindow(1), found));
    EXPECT_TRUE(places.Remember(FakeWindow(1), later));
}

// The window places remembered around a desktop mode change are put back.
TEST(WindowPlaces, RememberedWindowsGoBackToTheirPlaces)
{
    HWND window = TestSupport::MakeTestWindow("remembered", WS_POPUP | WS_VISIBLE, 30, 40, 120, 80);
    ASSERT_NE(window, nullptr);
    HWND hidden = TestSupport::MakeTestWindow("hidden", WS_POPUP, 10, 10, 20, 20);
    ASSERT_NE(hidden, nullptr);
    WindowPlaces places;
    places.RememberAll();
    RECT rc;
    EXPECT_FALSE(places.Find(hidden, rc)) << "only visible windows are remembered";
    MoveWindow(window, 300, 200, 50, 50, FALSE);
    places.RememberAll();  // a window already remembered keeps its first place
    places.RestoreAll();
    GetWindowRect(window, &rc);
    EXPECT_EQ(rc.left, 30);
    EXPECT_EQ(rc.top, 40);
    EXPECT_EQ(rc.right - rc.left, 120);
    EXPECT_EQ(rc.bottom - rc.top, 80);
    DestroyWindow(hidden);
    DestroyWindow(window);
}
