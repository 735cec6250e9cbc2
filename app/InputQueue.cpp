/*
 * Holds window input in arrival order; both refusal rules look only at the newest waiting message.
 */
#include "app/InputQueue.h"

namespace Kite {

bool InputQueue::Push(const QueuedMessage& message)
{
    if (!mMessages.empty()) {
        const UINT last = mMessages.back().mMessage;
        // With a tick and then a key press waiting, another tick is still queued.
        if (last == WM_CLOSE || (message.mMessage == WM_TIMER && last == WM_TIMER))
            return false;
    }
    mMessages.push_back(message);
    return true;
}

void InputQueue::DropLast()
{
    if (!mMessages.empty())
        mMessages.pop_back();
}

bool InputQueue::Pop(QueuedMessage& message)
{
    if (mMessages.empty())
        return false;
    message = mMessages.front();
    mMessages.pop_front();
    return true;
}

}  // namespace Kite
