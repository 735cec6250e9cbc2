/*
 * Checks the listener interfaces by themselves, without a widget or manager: what their default
 * methods do when a subclass leaves them alone, and that an object made of several of them is
 * destroyed whole through one base pointer.
 */
#include "widgets/ButtonListener.h"
#include "widgets/CheckboxListener.h"
#include "widgets/DialogListener.h"
#include "widgets/EditListener.h"
#include "widgets/ListListener.h"
#include "widgets/ScrollListener.h"
#include "widgets/SliderListener.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace {

using namespace Kite;

class PressRecorder : public ButtonListener
{
public:
    // The only override, so ButtonPressClicks runs its default and shows up here as a plain id.
    void ButtonPress(int id) override { mPressed.push_back(id); }
    std::vector<int> mPressed;
};

TEST(ListenerTest, DefaultPressWithClicksReportsAPlainPressForEveryButton)
{
    PressRecorder recorder;
    ButtonListener* listener = &recorder;
    // Each call has its own id, 1 giving 41 and -2 giving 38, so the list proves the order too.
    for (int clicks : {1, 2, -1, -2, 3})
        listener->ButtonPressClicks(40 + clicks, clicks);
    EXPECT_EQ((std::vector<int>{41, 42, 39, 38, 43}), recorder.mPressed);
}

TEST(ListenerTest, EditDefaultsAcceptEveryKeyCharacterAndText)
{
    EditListener listener;
    for (int key : {0, 8, 13, 65, 89, 255})
        EXPECT_TRUE(listener.AllowKey(7, key)) << key;
    for (char c : {'\0', 'a', '^', '\t', static_cast<char>(0xE9)})
        EXPECT_TRUE(listener.AllowChar(7, c)) << int(c);
    for (const char* text : {"", "Tilda", "a b\r\n"})
        EXPECT_TRUE(listener.AllowText(7, text)) << text;
}

// Owners take several listeners as extra bases and may be deleted through any of them.
struct Owner : ButtonListener, CheckboxListener, SliderListener, ListListener, EditListener
{
    explicit Owner(int* deleted) : mDeleted(deleted) {}
    ~Owner() override { ++*mDeleted; }
    // Points at the test's counter, which outlives the deleted owner.
    int* mDeleted;
};

TEST(ListenerTest, DeletingThroughAnyListenerRunsTheOwnersDestructor)
{
    // These two are not bases of Owner, so they are checked at compile time.
    static_assert(std::has_virtual_destructor<DialogListener>::value, "");
    static_assert(std::has_virtual_destructor<ScrollListener>::value, "");
    int deleted = 0;
    delete static_cast<ButtonListener*>(new Owner(&deleted));
    delete static_cast<SliderListener*>(new Owner(&deleted));
    delete static_cast<ListListener*>(new Owner(&deleted));
    delete static_cast<EditListener*>(new Owner(&deleted));
    EXPECT_EQ(4, deleted);
}

}  // namespace
