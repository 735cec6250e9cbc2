// The call log of our stand-in music libraries' test forms (sound/bass/,
// sound/fmod/): each call the library takes is noted as one line, up to 1 MB
// of text, and an exported function of the library hands the notes to the
// tests and forgets them. Header only, as the libraries link nothing of ours.
// Any thread: the library's own lock guards the text.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace StandIn {

class CallLog
{
public:
    // The log holds at most about this much text; later notes are dropped.
    static constexpr size_t kMaxBytes = 1u << 20;
    // The longest line noted; a longer one is cut.
    static constexpr size_t kMaxLine = 600;

    // lock: the library's lock, which guards its own tables too.
    explicit CallLog(std::mutex& lock) : mLock(lock) {}

    // Notes one line from a printf format and its arguments.
    void Note(const char* format, va_list args)
    {
        char line[kMaxLine];
        std::vsnprintf(line, sizeof(line), format, args);
        std::lock_guard<std::mutex> hold(mLock);
        if (mText.size() < kMaxBytes) {
            mText += line;
            mText += '\n';
        }
    }

    // Copies the notes into out (at most size - 1 bytes and a closing zero;
    // nothing when out is null or size 0), forgets them, and returns the
    // length they had.
    DWORD Take(char* out, DWORD size)
    {
        std::lock_guard<std::mutex> hold(mLock);
        const DWORD length = DWORD(mText.size());
        if (out && size > 0) {
            const DWORD n = length < size - 1 ? length : size - 1;
            std::memcpy(out, mText.data(), n);
            out[n] = 0;
        }
        mText.clear();
        return length;
    }

private:
    std::mutex& mLock;
    std::string mText;
};

}  // namespace StandIn
