// The evidence of a failed window test (Evidence.h): the folder of each take
// and what goes into it, and the listener of the test events that takes it at
// a failure. The debugger output comes from DebugOutput.h, the stacks from
// ProgramStacks.h.
#include "tests/support/Evidence.h"

#include "tests/support/DebugOutput.h"
#include "tests/support/ProgramStacks.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/support/WindowCapture.h"

#include "graphics/ImageLib.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace TestSupport {
namespace {

// Turns failed checks into evidence folders through a listener that a static initialiser adds to
// the test framework. Each failure reaches Failed, which makes the folder at the first one, lets
// Take save the screen and go through the started programs, and only appends the text of later
// ones, apart from one possible second take. gTest carries what was taken between those calls and
// is reset at each test's start. The same initialiser sets the hook that starts the debug output's
// collection.
bool gCollecting = true;

// What was taken for the test that runs now.
struct TestEvidence
{
    std::string folder;        // empty: nothing taken yet
    bool firstFatal = false;   // the first failure ended the test
    bool fatalTaken = false;   // taken again at a fatal failure
    bool propertySet = false;  // the XML report names the folder
} gTest;

void WriteText(const std::string& path, const std::string& text, bool append = false)
{
    // Binary mode keeps each "\n" as one byte; without append an existing file is emptied first.
    std::ofstream out(path, append ? std::ios::binary | std::ios::app : std::ios::binary);
    out << text;
}

std::string Now()
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond, t.wMilliseconds);
    return text;
}

// The program's file name without its folder and ".exe", from its command line.
std::string ProgramName(const std::string& commandLine)
{
    std::string exe = commandLine;
    // A quoted path may hold spaces, so it ends at the closing quote; an unquoted one ends at the
    // first space. With "C:\my games\Kite.exe" -x in quotes this leaves C:\my games\Kite.exe, and
    // the steps below cut it to Kite.
    if (!exe.empty() && exe[0] == '"')
        exe = exe.substr(1, exe.find('"', 1) - 1);
    else
        exe = exe.substr(0, exe.find(' '));
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // name.
    exe = exe.substr(exe.find_last_of("\\/") + 1);
    if (exe.size() > 4 && _stricmp(exe.c_str() + exe.size() - 4, ".exe") == 0)
        exe.resize(exe.size() - 4);
    return exe.empty() ? std::string("program") : exe;
}

// The visible top-level windows of the program, in the system's order.
std::vector<HWND> WindowsOf(DWORD pid)
{
    struct Search
    {
        DWORD pid;
        std::vector<HWND> found;
    } search{pid, {}};
    EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            Search* s = reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            if (owner == s->pid && IsWindowVisible(hwnd))
                s->found.push_back(hwnd);
            // TRUE keeps the enumeration going, so a program with several windows gets them all
            // listed.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void SavePicture(const std::string& path, const std::unique_ptr<Kite::ImageLib::Image>& picture)
{
    // A null picture leaves no file instead of ending the take.
    if (picture)
        Kite::ImageLib::WritePng(path, picture.get());
}

// What there is of one program the test started.
void TakeProgram(TestProcess& program, const std::string& folder)
{
    // The process id keeps two running copies of one program in separate folders.
    const std::string dir =
        folder + "\\" + ProgramName(program.mCommandLine) + "-" + std::to_string(program.mProcessId);
    CreateDirectoryA(dir.c_str(), nullptr);
    const DWORD started = GetTickCount();
    // Asked once, so that program.txt, the pictures and the stacks all follow the same answer.
    const bool running = program.Running();
    DWORD code = 0;
    // Read only after the end, because a running process would report STILL_ACTIVE (259) as its
    // code.
    if (program.mProcess && !running)
        GetExitCodeProcess(program.mProcess, &code);
    char ended[64];
    std::snprintf(ended, sizeof ended, "ended, exit code %lu (0x%lx)", code, code);
    WriteText(dir + "\\program.txt",
              program.mCommandLine + "\n" + (running ? "running" : ended) + " at " + Now() + "\n");
    if (program.mLastState)
        WriteText(dir + "\\state.txt", "at " + Now() + ":\n" + program.mLastState());

    if (running) {
        int n = 0;
        for (HWND window : WindowsOf(program.mProcessId)) {
            char name[64] = {};
            GetClassNameA(window, name, sizeof(name));
            // A class name may hold characters that a file name can't, so all but letters and
            // digits become underscores: "#32770" gives "_32770". The cast is needed because
            // isalnum is undefined for negative char values.
            for (char* c = name; *c; ++c)
                if (!std::isalnum(static_cast<unsigned char>(*c)))
                    *c = '_';
            // The running number keeps windows of the same class from overwriting each other's
            // picture.
            SavePicture(dir + "\\window" + std::to_string(++n) + "-" + name + ".png", Capture(window));
        }
    }
    // A file that can't be copied, such as a log never written, is passed over and the take goes
    // on.
    for (const std::string& file : program.mEvidenceFiles)
        CopyFileA(file.c_str(), (dir + "\\" + fs::path(file).filename().string()).c_str(), FALSE);
    WriteText(dir + "\\debug.txt", DebugOutput::Get().Of(program.mProcessId));
    if (running) {
        char file[MAX_PATH] = {};
        GetModuleFileNameExA(program.mProcess, nullptr, file, MAX_PATH);
        TakeStacks(program.mProcessId, file, dir + "\\stacks.txt");
    }
    // Appended below the first reading. The unsigned tick difference stays right when the counter
    // wraps, and the division drops the rest: 2750 ms reads as 2 s.
    if (program.mLastState)
        WriteText(dir + "\\state.txt",
                  "\nagain " + std::to_string((GetTickCount() - started) / 1000) + " s later, at " + Now() + ":\n" +
                      program.mLastState(),
                  true);
}

// The test's name as its folder has it ("Suite.Test").
std::string TestName()
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (!test)
        return std::string();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // Parameterized tests have slashes in their names, which would make nested folders:
    // "Sizes/Grid.Draws/3" becomes "Sizes_Grid.Draws_3".
    for (char& c : name)
        if (c == '/' || c == '\\' || c == ':')
            c = '_';
    return name;
}

// A new folder for this run of the test (never one an earlier take made).
std::string NewFolder(const std::string& test)
{
    char full[MAX_PATH];
    const std::string root = WorkFolder() + "\\..\\evidence\\" + test;
    // Resolves the ".." in the path. On success n is the length without the terminator; 0 or a
    // value of MAX_PATH or more means full can't be used, and the unresolved path serves instead.
    const DWORD n = GetFullPathNameA(root.c_str(), MAX_PATH, full, nullptr);
    const std::string base = (n > 0 && n < MAX_PATH ? std::string(full, n) : root) + "\\" + RunName();
    std::string folder = base;
    // The same test repeated within one run has the same base, so its second folder ends in "-2",
    // its third in "-3".
    for (int k = 2; fs::exists(folder); ++k)
        folder = base + "-" + std::to_string(k);
    fs::create_directories(folder);
    return folder;
}

// Takes everything into folder.
void Take(const std::string& folder)
{
    // The origin can be negative when a monitor lies left of or above the primary one, so it isn't
    // assumed to be 0, 0.
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    HDC screen = GetDC(nullptr);
    SavePicture(folder + "\\screen.png",
                ReadBack(screen, x, y, GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)));
    ReleaseDC(nullptr, screen);
    // A copy of the list: taking it starts nothing, but stay safe.
    const std::vector<TestProcess*> programs = StartedPrograms::Get().programs;
    for (TestProcess* program : programs)
        TakeProgram(*program, folder);
}

void Announce(const std::string& folder)
{
    std::printf("[ EVIDENCE ] %s\n", UnixPath(folder).c_str());
    std::fflush(stdout);
    // Recording the same key again would replace its value, so the report keeps the first folder
    // and not the "fatal" one inside it.
    if (!gTest.propertySet) {
        testing::Test::RecordProperty("evidence", UnixPath(folder));
        gTest.propertySet = true;
    }
}

bool AnyRunning()
{
    for (TestProcess* program : StartedPrograms::Get().programs)
        if (program->Running())
            return true;
    return false;
}

// A failure of the running test: its text goes into failure.txt, and the
// evidence is taken as Evidence.h says.
std::string Failed(const std::string& text, bool fatal)
{
    // Empty outside a running test, where there is no folder to name and nothing is taken.
    const std::string test = TestName();
    if (test.empty())
        return std::string();
    if (!gTest.folder.empty()) {
        WriteText(gTest.folder + "\\failure.txt", "\n" + Now() + "\n" + text + "\n", true);
        // A second take needs a first failure that let the test go on. An EXPECT that fails and
        // then a failing ASSERT gives both takes while a program runs; a failing ASSERT at first
        // gives one.
        if (fatal && !gTest.firstFatal && !gTest.fatalTaken && AnyRunning()) {
            gTest.fatalTaken = true;
            const std::string again = gTest.folder + "\\fatal";
            CreateDirectoryA(again.c_str(), nullptr);
            WriteText(again + "\\failure.txt", Now() + "\n" + text + "\n");
            Take(again);
            Announce(again);
        }
        return gTest.folder;
    }
    // Leaves gTest.folder empty, so a later failure of the same test, once a program is listed,
    // still gets the full first take.
    if (StartedPrograms::Get().programs.empty())
        return std::string();
    // Set before Take, so that a failure reported while the evidence is being taken finds the
    // folder and doesn't begin another.
    gTest.folder = NewFolder(test);
    gTest.firstFatal = fatal;
    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    WriteText(gTest.folder + "\\failure.txt",
              test + " in " + program + ", run " + RunName() + "\n\n" + Now() + "\n" + text + "\n");
    Take(gTest.folder);
    Announce(gTest.folder);
    return gTest.folder;
}

class EvidenceOnFailure : public testing::EmptyTestEventListener
{
    // Without this reset a test would add its failures to the folder of the test before it.
    void OnTestStart(const testing::TestInfo&) override { gTest = TestEvidence(); }
    void OnTestPartResult(const testing::TestPartResult& result) override
    {
        if (!result.failed())
            return;
        // The framework gives a null file name and a negative line number when the place is
        // unknown.
        std::string where = result.file_name() ? result.file_name() : "(unknown file)";
        if (result.line_number() >= 0)
            where += ":" + std::to_string(result.line_number());
        Failed(where + ": " + result.message(), result.fatally_failed());
    }
};

// Initialised for its side effects before main runs the tests. The framework owns the appended
// listener and deletes it.
const bool kListening = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new EvidenceOnFailure);
    StartedPrograms::Get().beforeStart = [] {
        // Looked up at each call of the hook, so a switch made by CollectDebugOutput in between
        // counts; Start does nothing when it listens already.
        if (gCollecting)
            DebugOutput::Get().Start();
    };
    return true;
}();

}  // namespace

std::string RunName()
{
    // Computed at the first call and then kept, so that all folders of the run share one name even
    // as the clock moves on.
    static const std::string sName = [] {
        SYSTEMTIME t;
        GetLocalTime(&t);
        char name[48];
        std::snprintf(name, sizeof name, "%04d%02d%02d-%02d%02d%02d-%lu", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                      t.wSecond, GetCurrentProcessId());
        return std::string(name);
    }();
    return sName;
}

std::string TakeEvidence(const std::string& why)
{
    // Passed as not fatal, so that a fatal check later in the test can still cause the second
    // take.
    return Failed(why, false);
}

void CollectDebugOutput(bool on)
{
    // The flag outlasts this call: after switching off, later program starts leave the listener
    // stopped as well.
    gCollecting = on;
    if (on)
        DebugOutput::Get().Start();
    else
        DebugOutput::Get().Stop();
}

}  // namespace TestSupport
