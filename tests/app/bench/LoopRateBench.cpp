// Runs the framework test program idle for a while and prints what its main loop
// costs: updates per second (100 wanted), the processor time it takes (per cent of
// one core), and its draws, presents and sleeps. Run by hand (tools/bench/loop-rate.sh),
// not by the test command: the figures depend on the machine and its load.
//
//   loop_rate_bench [SECONDS]     measure over SECONDS (default 10) after update 100
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <windows.h>

#include "AppProcess.h"

using namespace FrameworkTest;

namespace {

unsigned long long Ticks(const FILETIME& f)
{
    return (static_cast<unsigned long long>(f.dwHighDateTime) << 32) | f.dwLowDateTime;
}

// The processor time of the process so far, in ms.
double CpuMs(HANDLE process)
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    return (Ticks(kernel) + Ticks(user)) / 10000.0;
}

}  // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int first = 100;
    const int last = first + seconds * 100;
    AppProcess app("looprate");
    // Runs on for a second after the last measured update, then quits by itself.
    if (!app.Start("--quit-after " + std::to_string((last + 100) * 10))) {
        std::printf("the framework test program did not start: %s\n", AppExePath().c_str());
        return 1;
    }
    if (!app.WaitForLine("tick " + std::to_string(first) + " ")) {
        std::printf("no update %d within 20 s\n", first);
        return 1;
    }
    const double cpu0 = CpuMs(app.mProcess);
    const DWORD wall0 = GetTickCount();
    if (!app.WaitForLine("tick " + std::to_string(last) + " ", seconds * 3000 + 10000)) {
        std::printf("no update %d within %d s\n", last, seconds * 3 + 10);
        return 1;
    }
    const double cpu1 = CpuMs(app.mProcess);
    const DWORD wall1 = GetTickCount();
    if (app.WaitForExit() != 0) {
        std::printf("the program did not end cleanly\n");
        return 1;
    }

    std::vector<std::string> lines = app.Lines();
    const unsigned long t0 = TickTime(lines, first);
    const unsigned long t1 = TickTime(lines, last);
    const int stats = FindLine(lines, "stats ");
    if (t1 <= t0 || stats < 0) {
        std::printf("the program's log lacks its tick or stats lines\n");
        return 1;
    }
    const double perSecond = 1000.0 * (last - first) / (t1 - t0);
    const double cpuShare = 100.0 * (cpu1 - cpu0) / (wall1 - wall0);
    const std::string& s = lines[stats];
    std::printf("updates per second  %.2f  (updates %d..%d in %lu ms)\n", perSecond, first, last, t1 - t0);
    std::printf("cpu                 %.1f %% of one core  (%.0f ms in %lu ms)\n", cpuShare, cpu1 - cpu0,
                static_cast<unsigned long>(wall1 - wall0));
    std::printf("whole run           updates %lld, draws %lld, presents %lld (%lld ms), sleeps %lld\n",
                Field(s, "updates"), Field(s, "draws"), Field(s, "presents"), Field(s, "presentms"),
                Field(s, "sleeps"));
    return 0;
}
