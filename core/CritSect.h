// A Win32 critical section and its scoped holder. The section is re-entrant on
// one thread: a thread that holds it may take it again (each AutoCrit releases
// its own hold).
//
//     CritSect gLock;
//     { AutoCrit hold(gLock); ... }
//
// The header keeps <windows.h> out of the code that only needs a lock; the
// CRITICAL_SECTION lives in storage of its size inside the object.
#pragma once

namespace Kite {

class AutoCrit;

class CritSect
{
public:
    CritSect();   // InitializeCriticalSection
    ~CritSect();  // DeleteCriticalSection

    CritSect(const CritSect&) = delete;
    CritSect& operator=(const CritSect&) = delete;

private:
    friend class AutoCrit;
    void Enter();
    void Leave();

    // A CRITICAL_SECTION (40 bytes on Win64, 24 on Win32).
    alignas(8) unsigned char mSection[40];
};

// Enters the section when built and leaves it when destroyed.
class AutoCrit
{
public:
    explicit AutoCrit(CritSect& section) : mSection(section) { mSection.Enter(); }
    ~AutoCrit() { mSection.Leave(); }

    AutoCrit(const AutoCrit&) = delete;
    AutoCrit& operator=(const AutoCrit&) = delete;

private:
    CritSect& mSection;
};

}  // namespace Kite
