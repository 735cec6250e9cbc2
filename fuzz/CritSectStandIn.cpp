// The lock of core/CritSect.h for the fuzz programs, which run the readers on one
// thread: holding it does nothing.
#include "core/CritSect.h"

namespace Kite {

CritSect::CritSect()
{
    mSection[0] = 0;
}
CritSect::~CritSect()
{}
void CritSect::Enter()
{}
void CritSect::Leave()
{}

}  // namespace Kite
