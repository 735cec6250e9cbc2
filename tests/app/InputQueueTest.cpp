// The queue of window input between the window procedure and the main loop.
#include <gtest/gtest.h>

#include <vector>

#include "app/InputQueue.h"

using namespace Kite;

namespace {

std::vector<UINT> Messages(const InputQueue& queue)
{
    std::vector<UINT> out;
    for (const QueuedMessage& m : queue)
        out.push_back(m.mMessage);
    return out;
}

// The window is null and the last field zero; the tests look only at the message and, for one key,
// at its wParam.
QueuedMessage Message(UINT msg, WPARAM wParam = 0)
{
    return QueuedMessage{nullptr, msg, wParam, 0};
}

}  // namespace

TEST(InputQueue, NoTimerBehindATimerAndNothingBehindAClose)
{
    // A timer is refused only when the last entry is a timer: in "timers apart" the second one
    // stays because a key lies between, and the third is dropped.
    struct Case
    {
        const char* name;
        std::vector<UINT> pushed;
        std::vector<UINT> queued;
    } cases[] = {
        {"timers in a row", {WM_TIMER, WM_TIMER, WM_TIMER}, {WM_TIMER}},
        {"timers apart", {WM_TIMER, WM_KEYDOWN, WM_TIMER, WM_TIMER}, {WM_TIMER, WM_KEYDOWN, WM_TIMER}},
        {"keys repeat", {WM_KEYDOWN, WM_KEYDOWN, WM_CHAR, WM_CHAR}, {WM_KEYDOWN, WM_KEYDOWN, WM_CHAR, WM_CHAR}},
        {"after a close", {WM_MOUSEMOVE, WM_CLOSE, WM_KEYDOWN, WM_TIMER, WM_CLOSE}, {WM_MOUSEMOVE, WM_CLOSE}},
        {"a close first", {WM_CLOSE, WM_CLOSE}, {WM_CLOSE}},
        {"a close behind a timer", {WM_TIMER, WM_CLOSE}, {WM_TIMER, WM_CLOSE}},
    };
    for (const Case& c : cases) {
        InputQueue queue;
        // Collects what Push returned true for, so one expected list checks both the queue's
        // contents and the return values.
        std::vector<UINT> accepted;
        for (UINT msg : c.pushed)
            if (queue.Push(Message(msg)))
                accepted.push_back(msg);
        EXPECT_EQ(Messages(queue), c.queued) << c.name;
        EXPECT_EQ(accepted, c.queued) << c.name << ": Push tells what it appended";
        EXPECT_EQ(queue.Size(), c.queued.size()) << c.name;
    }
}

TEST(InputQueue, TakesOldestFirstAndCanTakeBackTheLast)
{
    InputQueue queue;
    // WM_NULL is a marker: after the failed Pop it must still be there, which shows that an empty
    // queue leaves the caller's message untouched.
    QueuedMessage m = Message(WM_NULL);
    EXPECT_FALSE(queue.Pop(m));
    EXPECT_EQ(m.mMessage, static_cast<UINT>(WM_NULL));
    queue.DropLast();  // nothing to take back
    EXPECT_TRUE(queue.IsEmpty());

    queue.Push(Message(WM_KEYDOWN, 'A'));
    queue.Push(Message(WM_CHAR, 'a'));
    // This newest entry is the one DropLast removes; the two older ones keep their order.
    queue.Push(Message(WM_SYSKEYDOWN, VK_RETURN));
    queue.DropLast();
    EXPECT_EQ(Messages(queue), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR}));
    ASSERT_TRUE(queue.Pop(m));
    EXPECT_EQ(m.mMessage, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(m.mWParam, static_cast<WPARAM>('A'));

    // A close taken back no longer blocks what follows.
    queue.Push(Message(WM_CLOSE));
    // WM_CHAR is last again, so the timer below has neither a close nor a timer ahead of it.
    queue.DropLast();
    EXPECT_TRUE(queue.Push(Message(WM_TIMER)));
    EXPECT_EQ(Messages(queue), (std::vector<UINT>{WM_CHAR, WM_TIMER}));
    // The first Pop takes WM_CHAR, the second overwrites it with the timer.
    ASSERT_TRUE(queue.Pop(m));
    ASSERT_TRUE(queue.Pop(m));
    EXPECT_EQ(m.mMessage, static_cast<UINT>(WM_TIMER));
    EXPECT_TRUE(queue.IsEmpty());
}
