// How a test waits for a program in another process: it looks again and again
// for what must come (a window, a process's end, a box, a log line, a file, a
// frame), and gives up only once the programs it waits for could have had a
// limit's worth of the machine. On a machine with more runnable work than
// cores (other test runs, a build beside this one) each program gets
// cores/load of a core, and a wait then counts a second of the clock as that
// much: the rule of the test limit's clock in tools/wine-run-limit.sh, over
// the same load. A wait ends as soon as the thing is there, so the long limit
// costs nothing when all is well; nothing measures how long it took. The test
// limit (tools/wine-run.sh) and CTest's own timeout stay the outer bounds, and
// keep their evidence, however long a wait would go on.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace TestSupport {

// The limit of a wait for something that must come: two minutes of the
// machine's share (Patience), which a program started under Wine stays well
// inside. By the clock that is two minutes on a machine with cores to spare,
// and on a two-core machine at load 24 twenty-four minutes.
constexpr int kPatienceMs = 120000;

// The machine as a wait sees it. ThisMachine() is the real one; the helper's
// own tests give a made-up one.
class Machine
{
public:
    virtual ~Machine() = default;
    // Milliseconds since a fixed moment.
    virtual uint64_t NowMs() = 0;
    // The machine's load, the one-minute average of runnable threads, in
    // hundredths; -1 when it cannot be read.
    virtual int LoadHundredths() = 0;
    // The cores this program may run on.
    virtual int Cores() = 0;
    // Lets ms milliseconds pass.
    virtual void Pause(int ms) = 0;
};

// The machine's one-minute load from the text of a loadavg file ("2.50 1.00
// ..."), in hundredths; -1 when the text does not start with a number.
inline int ParseLoadHundredths(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const double load = std::strtod(begin, &end);
    if (end == begin || load < 0)
        return -1;
    return static_cast<int>(load * 100 + 0.5);
}

// This machine under Wine: the tick count, the Linux kernel's load read
// through Wine's drive Z: (/proc/loadavg, or the file that VELLAMOR_LOADAVG
// names, as for the scripts: a Linux path, the made-up load of a test), the
// cores of this process's affinity (which taskset narrows) and Sleep.
class WineMachine : public Machine
{
public:
    uint64_t NowMs() override { return GetTickCount64(); }

    int LoadHundredths() override
    {
        char path[MAX_PATH] = {};
        const DWORD n = GetEnvironmentVariableA("VELLAMOR_LOADAVG", path, MAX_PATH);
        std::string file = n > 0 && n < MAX_PATH ? path : "/proc/loadavg";
        if (!file.empty() && file[0] == '/') {
            for (char& c : file)
                c = c == '/' ? '\\' : c;
            file = "Z:" + file;
        }
        HANDLE h = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return -1;
        char text[128] = {};
        DWORD read = 0;
        const BOOL ok = ReadFile(h, text, sizeof(text) - 1, &read, nullptr);
        CloseHandle(h);
        return ok ? ParseLoadHundredths(std::string(text, read)) : -1;
    }

    int Cores() override
    {
        DWORD_PTR process = 0, system = 0;
        int cores = 0;
        if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
            for (; process; process &= process - 1)
                ++cores;
        if (cores == 0) {
            SYSTEM_INFO info;
            GetSystemInfo(&info);
            cores = static_cast<int>(info.dwNumberOfProcessors);
        }
        return cores > 0 ? cores : 1;
    }

    void Pause(int ms) override { Sleep(static_cast<DWORD>(ms)); }
};

inline Machine& ThisMachine()
{
    static WineMachine sMachine;
    return sMachine;
}

// The clock of a wait: counts the time the waiting work could have had of the
// machine since it was made. Between two looks, the time of the clock counts
// whole while the load is at most the cores, and as cores/load of it when the
// load is higher; a load that cannot be read counts as none. The load is read
// at the first look and then once a second of the clock at most (the kernel
// renews it every five seconds), and holds until it is read again.
class Patience
{
public:
    // How often the load is read, in milliseconds of the clock.
    static constexpr int kLoadEveryMs = 1000;

    explicit Patience(int limitMs = kPatienceMs, Machine& machine = ThisMachine())
        : mMachine(machine), mLimitMs(limitMs), mCores(machine.Cores()), mLast(machine.NowMs())
    {
        ReadShare(mLast);
    }

    // The milliseconds of the machine's share counted so far.
    double CountedMs()
    {
        const uint64_t now = mMachine.NowMs();
        mCounted += static_cast<double>(now - mLast) * mShare;
        mLast = now;
        if (now - mRead >= static_cast<uint64_t>(kLoadEveryMs))
            ReadShare(now);
        return mCounted;
    }

    // Whether the limit has been counted (to a microsecond: the shares' sums
    // are not exact).
    bool Over() { return CountedMs() + 0.001 >= mLimitMs; }

    // The share of a core that counts now (1: the whole), for messages.
    double Share() const { return mShare; }

private:
    void ReadShare(uint64_t now)
    {
        mRead = now;
        const int load = mMachine.LoadHundredths();
        mShare = load > mCores * 100 ? mCores * 100.0 / load : 1.0;
    }

    Machine& mMachine;
    int mLimitMs;
    int mCores;
    uint64_t mLast;      // the clock at the last look
    uint64_t mRead = 0;  // the clock when the load was last read
    double mShare = 1.0;
    double mCounted = 0;
};

// Calls done() every stepMs until it returns true (then true), or until
// limitMs of the machine's share have been counted (Patience; then false,
// after one last look).
template <typename Done>
bool WaitUntil(Done done, int limitMs = kPatienceMs, int stepMs = 20, Machine& machine = ThisMachine())
{
    Patience patience(limitMs, machine);
    for (;;) {
        const bool late = patience.Over();
        if (done())
            return true;
        if (late)
            return false;
        machine.Pause(stepMs);
    }
}

// Waits for a process or a thread to end (WaitUntil): true when it did.
inline bool WaitForEnd(HANDLE object, int limitMs = kPatienceMs)
{
    return WaitUntil([&] { return WaitForSingleObject(object, 0) != WAIT_TIMEOUT; }, limitMs, 20);
}

// For a call that blocks with a timeout of its own (SendMessageTimeout): the
// milliseconds of the clock that limitMs of the machine's share take at the
// load now.
inline DWORD ClockMsFor(int limitMs, Machine& machine = ThisMachine())
{
    Patience patience(limitMs, machine);
    return static_cast<DWORD>(limitMs / patience.Share());
}

}  // namespace TestSupport
