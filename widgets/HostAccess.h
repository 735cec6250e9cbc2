#pragma once
// How a control reaches the application: through the host of the manager it is in.
// Controls outside a manager have no host; what they would ask of it is skipped.

#include "widgets/WidgetHost.h"
#include "widgets/WidgetManager.h"

namespace Kite {

inline WidgetHost* HostOf(const WidgetContainer* widget)
{
    return widget->mWidgetManager != nullptr ? widget->mWidgetManager->mHost : nullptr;
}

// Cursor numbers: 0 pointer, 1 hand, 2 dragging, 3 text.
inline void SetHostCursor(const WidgetContainer* widget, int cursorNum)
{
    if (WidgetHost* host = HostOf(widget))
        host->SetCursor(cursorNum);
}

}  // namespace Kite
