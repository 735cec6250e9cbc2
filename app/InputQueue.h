#pragma once
// The window input that waits for the application's main loop, oldest first. The
// window procedure appends, the loop takes one message a step. Two rules keep the
// queue short: a timer tick is not queued behind another timer tick (a slow step
// would otherwise pile them up), and nothing is queued behind a close (the close
// ends the program; input after it has nobody to reach).
#include <cstddef>
#include <list>

#include <windows.h>

namespace Kite {

// One window message waiting for the main loop.
struct QueuedMessage
{
    HWND mHWnd;
    UINT mMessage;
    WPARAM mWParam;
    LPARAM mLParam;
};

class InputQueue
{
public:
    // Appends the message unless a close waits last or it is a timer tick behind a
    // timer tick; true when it was appended.
    bool Push(const QueuedMessage& message);
    // Takes back the message appended last (its sender handled it after all); nothing
    // when the queue is empty.
    void DropLast();
    // Takes the oldest message out; false (message untouched) when the queue is empty.
    bool Pop(QueuedMessage& message);

    bool IsEmpty() const { return mMessages.empty(); }
    size_t Size() const { return mMessages.size(); }
    // The waiting messages, oldest first.
    std::list<QueuedMessage>::const_iterator begin() const { return mMessages.begin(); }
    std::list<QueuedMessage>::const_iterator end() const { return mMessages.end(); }

private:
    std::list<QueuedMessage> mMessages;
};

}  // namespace Kite
