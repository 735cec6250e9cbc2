/*
 * Keeps a collection of image pointers, guarded by a lock when one is present, and publishes one
 * process-wide set through an atomic pointer.
 */
#include "graphics/MemoryImageSet.h"

#include "core/CritSect.h"

#include <atomic>

namespace Kite {

namespace {
std::atomic<MemoryImageSet*> gMemoryImageSet{nullptr};
}

void MemoryImageSet::Add(MemoryImage* image)
{
    // Without mLock, callers must serialise access themselves.
    if (mLock) {
        AutoCrit lock(*mLock);
        mImages.insert(image);
    } else {
        mImages.insert(image);
    }
}

void MemoryImageSet::Remove(MemoryImage* image)
{
    if (mLock) {
        AutoCrit lock(*mLock);
        mImages.erase(image);
    } else {
        mImages.erase(image);
    }
}

void MemoryImageSet::ForEach(const std::function<void(MemoryImage*)>& fn)
{
    // fn runs with the lock held and mid-iteration, so it must not add or remove images here.
    if (mLock) {
        AutoCrit lock(*mLock);
        for (MemoryImage* image : mImages)
            fn(image);
    } else {
        for (MemoryImage* image : mImages)
            fn(image);
    }
}

// Null until SetMemoryImageSet is called.
MemoryImageSet* GetMemoryImageSet()
{
    return gMemoryImageSet.load();
}
void SetMemoryImageSet(MemoryImageSet* set)
{
    // Swaps only the pointer; the previous set is not deleted.
    gMemoryImageSet.store(set);
}

}  // namespace Kite
