// A music library loaded at run time and shared by every player that uses it.
#pragma once

#include <atomic>
#include <mutex>

#include <windows.h>

namespace Kite {

// Shows text in an error box and ends the program: a music library or one of
// its entry points is missing. Any thread.
[[noreturn]] void MusicLibraryFatal(const char* text);

// The entry point of that name in the library; when it is missing and
// required, the program ends with missingFormat (a printf format that takes
// the name). Null for a missing entry point that is not required. Any thread.
void* FindEntryPoint(HMODULE module, const char* name, const char* missingFormat, bool required = true);

// One table of a library's entry points shared by its users: made by the first
// Acquire, freed (library and table) by the last Release. Any thread.
template <typename Lib>
class SharedLibrary
{
public:
    // Returns the shared table, made with create() on first use; when create()
    // gives none, the program ends with missingText.
    Lib* Acquire(Lib* (*create)(), const char* missingText)
    {
        ++mUsers;
        std::lock_guard<std::mutex> hold(mLock);
        if (!mInstance) {
            mInstance = create();
            if (!mInstance)
                MusicLibraryFatal(missingText);
        }
        return mInstance;
    }

    // Drops one user; the last one frees the library and its table.
    void Release()
    {
        if (--mUsers > 0)
            return;
        std::lock_guard<std::mutex> hold(mLock);
        if (mInstance) {
            FreeLibrary(mInstance->module);
            delete mInstance;
            mInstance = nullptr;
        }
    }

private:
    std::atomic<int> mUsers{0};  // Acquire calls not yet released
    std::mutex mLock;            // guards mInstance
    Lib* mInstance = nullptr;    // the table, or null before the first Acquire
};

}  // namespace Kite
