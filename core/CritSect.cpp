/*
 * Forwards construction, destruction, entry and exit to the Win32 calls, each working on the
 * CRITICAL_SECTION kept in the object's raw bytes.
 */
#include "core/CritSect.h"

#include <windows.h>

namespace Kite {

// A system type that outgrew mSection stops the build here instead of overrunning it.
static_assert(sizeof(CRITICAL_SECTION) <= 40, "CritSect storage too small for CRITICAL_SECTION");
static_assert(alignof(CRITICAL_SECTION) <= 8, "CritSect storage not aligned for CRITICAL_SECTION");

static CRITICAL_SECTION* Section(unsigned char* storage)
{
    return reinterpret_cast<CRITICAL_SECTION*>(storage);
}

CritSect::CritSect()
{
    InitializeCriticalSection(Section(mSection));
}

CritSect::~CritSect()
{
    DeleteCriticalSection(Section(mSection));
}

void CritSect::Enter()
{
    EnterCriticalSection(Section(mSection));
}

void CritSect::Leave()
{
    LeaveCriticalSection(Section(mSection));
}

}  // namespace Kite
