#pragma once
// Idle blanking: a windowed program stands still (no updates, no draws) while
// the system's own screen saver is due, so that it neither keeps the processor
// busy nor draws over the saver, and comes back at the user's first input.
// Here are its state and rules, over the loop's clock (each entry is handed
// the time) and what the system reports through the host; the application
// asks IsBlanked and obeys. Everything runs on the main thread.
#include <cstdint>
#include <string>

#include <windows.h>

namespace Kite {

// What idle blanking asks of the system and tells the application.
class IdleHost
{
public:
    virtual ~IdleHost() = default;
    // True while the program is one that blanks: windowed, not a screen saver.
    virtual bool IdleBlankingApplies() = 0;
    // The system's screen-saver time-out in seconds and whether its saver is
    // active; 0 and false for what the system cannot say.
    virtual void ReadSystemScreenSaver(int& timeoutSeconds, bool& active) = 0;
    // The tick count of the user's last input as the system saw it; false when
    // the system cannot say.
    virtual bool ReadSystemLastInput(uint32_t& tick) = 0;
    // 1 when the system's screen saver runs, 0 when not, -1 when it cannot say.
    virtual int IsSystemScreenSaverRunning() = 0;
    // The updates run so far, named in the debugger lines.
    virtual int IdleUpdateCount() = 0;
    // A blanking started or ended. line is the debugger's line about it, ready
    // to write ("Idle blanking starts: <why> (update <n>)" and CR LF). At an end
    // the application draws everything again: the system's saver may have
    // drawn over the window.
    virtual void IdleBlankingChanged(bool blanked, const std::string& line) = 0;
};

class IdleBlanking
{
public:
    explicit IdleBlanking(IdleHost& host) : mHost(host) {}

    // Every window message the loop dispatches, once each, as it dispatches it;
    // now is the loop's clock at the last window timer tick. A key (down, up or
    // its character), a mouse button (down, up, double click), the wheel, and a
    // pointer move to a place other than the last counted move's are the user's
    // input: the time is kept as the window's last input, and a blanking ends at
    // once, so that the input itself acts on the screen it was aimed at. A
    // pointer "move" to the place of the last one is not input: the system sends
    // those when windows change under a still pointer. No other message is.
    void NoteWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, uint32_t now);

    // Check, at most once a second (1000 ms of the clock since the last Poll
    // that checked). The draw polls; while blanked the update polls too: a
    // screen switch under way keeps the loop from drawing until an update hands
    // its loading completion on, and no update runs while blanked, so the draw
    // alone would never look again.
    void Poll(uint32_t now);

    // The check itself; nothing while the host says blanking does not apply.
    // The settings are read at the first check and then at most every 10 s; a
    // saver switched off ends a blanking at that read. The user's last input is
    // the later of the window's own and the system's report, so that input the
    // system does not report (a remote session, a posted message, a system that
    // never moves its report) still counts; and it is never earlier than the
    // first check: a system that never saw input (an unattended display reports
    // 0) would otherwise blank a fresh program at once. With the saver active,
    // a blanking starts once the user has been idle for longer than the limit,
    // and ends when less, unless the system says its saver runs.
    void Check(uint32_t now);

    // No updates and no draws while true.
    bool IsBlanked() const { return mBlanked; }
    // Milliseconds of no input before a blanking: the system's time-out less two
    // seconds, at least one second (60 s until the settings were read).
    int LimitMs() const { return mLimitMs; }

private:
    // How long ago the tick was. The clock wraps every 2^32 ms (49.7 days), so
    // ticks are compared by their signed difference: a tick up to ten minutes
    // later than now is the system's clock running a little ahead of the
    // loop's, and is now (0); any other tick lies in the past, across the wrap
    // too (a report of 0 that was never updated stays long ago once the clock
    // has passed 2^31 ms, where a plain signed difference would put it ahead).
    static uint32_t AgeOf(uint32_t now, uint32_t tick);
    // The later of the window's last input and the tick becomes the last input.
    void TakeLaterInput(uint32_t now, uint32_t tick);
    // Starts or ends a blanking (nothing when it is so already) and tells the host why.
    void SetBlanked(bool blanked, const char* why);

    IdleHost& mHost;
    bool mBlanked = false;
    bool mSaverActive = true;       // the system's saver is active (at the last read)
    int mLimitMs = 60000;           // see LimitMs
    bool mSettingsRead = false;     // the system's settings were read (the first check ran)
    uint32_t mSettingsTime = 0;     // clock at their last read
    uint32_t mLastPoll = 0;         // clock at the last Poll that checked
    uint32_t mLastInput = 0;        // clock at the user's last input, window's or system's
    POINT mLastPointer = {-1, -1};  // client position of the last pointer move counted as input
};

}  // namespace Kite
