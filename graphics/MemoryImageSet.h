#pragma once
// The application's set of live memory images. The application owns one and installs it
// with SetMemoryImageSet; the display's lock guards it once the display exists.

#include <functional>
#include <set>

namespace Kite {

class CritSect;
class MemoryImage;

struct MemoryImageSet
{
    std::set<MemoryImage*> mImages;
    CritSect* mLock = nullptr;  // the display's lock, set by the application when the display exists

    void Add(MemoryImage* image);
    void Remove(MemoryImage* image);
    // Calls fn for every image, holding the lock when there is one.
    void ForEach(const std::function<void(MemoryImage*)>& fn);
};

// The installed set, or null (images then do not register).
MemoryImageSet* GetMemoryImageSet();
void SetMemoryImageSet(MemoryImageSet* set);

}  // namespace Kite
