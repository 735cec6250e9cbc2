// The evidence of a failed window test (Evidence.h): a listener of the test
// events that takes it at a failure, the debugger output's collector, and the
// pictures, copies and stacks it takes.
#include "tests/support/Evidence.h"

#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/support/Waiting.h"
#include "tests/support/WindowCapture.h"

#include "graphics/ImageLib.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <process.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace TestSupport {
namespace {

// Limits of the waits for the helper programs: a loaded machine makes winedbg
// slow to load the symbols of Wine's own libraries.
constexpr int kDebuggerMs = 180000;
constexpr int kAddr2LineMs = 60000;

// The debugger output of every program of this Wine server, by process id:
// the listener's side of the system's buffer (one string at a time in a 4 KB
// shared block, handed over with two events).
class DebugOutput
{
public:
    // Starts listening on a thread of its own; nothing when it listens
    // already or the system refused the buffer.
    void Start()
    {
        if (mThread)
            return;
        mMapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kBufferSize, "DBWIN_BUFFER");
        mView =
            mMapping ? static_cast<const char*>(MapViewOfFile(mMapping, FILE_MAP_READ, 0, 0, kBufferSize)) : nullptr;
        mBufferReady = CreateEventA(nullptr, FALSE, TRUE, "DBWIN_BUFFER_READY");
        mDataReady = CreateEventA(nullptr, FALSE, FALSE, "DBWIN_DATA_READY");
        mStop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        if (mView && mBufferReady && mDataReady && mStop)
            mThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &DebugOutput::Listen, this, 0, nullptr));
        if (!mThread)
            Close();
    }

    // Stops listening and lets go of the buffer (what was collected stays).
    void Stop()
    {
        if (mThread) {
            SetEvent(mStop);
            WaitForSingleObject(mThread, 10000);
        }
        Close();
    }

    // What the program with this id wrote so far (its last megabyte).
    std::string Of(DWORD pid)
    {
        std::lock_guard<std::mutex> hold(mLock);
        const auto it = mText.find(pid);
        return it == mText.end() ? std::string() : it->second;
    }

private:
    static constexpr DWORD kBufferSize = 4096;
    static constexpr size_t kKept = 1 << 20;

    static unsigned __stdcall Listen(void* arg)
    {
        DebugOutput* self = static_cast<DebugOutput*>(arg);
        for (;;) {
            HANDLE waits[2] = {self->mStop, self->mDataReady};
            if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0 + 1)
                return 0;
            DWORD pid = 0;
            std::memcpy(&pid, self->mView, sizeof(pid));
            const char* text = self->mView + sizeof(pid);
            const size_t length = strnlen(text, kBufferSize - sizeof(pid));
            {
                std::lock_guard<std::mutex> hold(self->mLock);
                std::string& kept = self->mText[pid];
                kept.append(text, length);
                if (kept.size() > kKept)
                    kept.erase(0, kept.size() - kKept);
            }
            SetEvent(self->mBufferReady);
        }
    }

    void Close()
    {
        for (HANDLE* h : {&mThread, &mStop, &mDataReady, &mBufferReady})
            if (*h) {
                CloseHandle(*h);
                *h = nullptr;
            }
        if (mView)
            UnmapViewOfFile(mView);
        mView = nullptr;
        if (mMapping)
            CloseHandle(mMapping);
        mMapping = nullptr;
    }

    HANDLE mMapping = nullptr, mBufferReady = nullptr, mDataReady = nullptr, mStop = nullptr, mThread = nullptr;
    const char* mView = nullptr;
    std::mutex mLock;
    std::map<DWORD, std::string> mText;
};

// Lives as long as the process: its thread may still run at the exit.
DebugOutput& Debug()
{
    static DebugOutput* sDebug = new DebugOutput();
    return *sDebug;
}
bool gCollecting = true;

// What was taken for the test that runs now.
struct TestEvidence
{
    std::string folder;        // empty: nothing taken yet
    bool firstFatal = false;   // the first failure ended the test
    bool fatalTaken = false;   // taken again at a fatal failure
    bool propertySet = false;  // the XML report names the folder
} gTest;

// A path as Linux names it ("Z:\work\x" is "/work/x"); others stay as they are.
std::string UnixPath(std::string path)
{
    if (path.compare(0, 2, "Z:") != 0 && path.compare(0, 2, "z:") != 0)
        return path;
    path.erase(0, 2);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

void WriteText(const std::string& path, const std::string& text, bool append = false)
{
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
    if (!exe.empty() && exe[0] == '"')
        exe = exe.substr(1, exe.find('"', 1) - 1);
    else
        exe = exe.substr(0, exe.find(' '));
    exe = exe.substr(exe.find_last_of("\\/") + 1);
    if (exe.size() > 4 && _stricmp(exe.c_str() + exe.size() - 4, ".exe") == 0)
        exe.resize(exe.size() - 4);
    return exe.empty() ? std::string("program") : exe;
}

// Starts a program with its output going to the file out and waits up to
// timeoutMs for it to end (then ends it). False when it could not be started.
bool RunWithOutput(std::string commandLine, const std::string& out, int timeoutMs, std::string& note)
{
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE file = CreateFileA(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = file;
    si.hStdError = file;
    PROCESS_INFORMATION pi = {};
    const bool started = CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &si, &pi) != FALSE;
    CloseHandle(file);
    if (!started) {
        note = "could not start " + commandLine + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    if (WaitForSingleObject(pi.hProcess, static_cast<DWORD>(timeoutMs)) != WAIT_OBJECT_0) {
        TerminateProcess(pi.hProcess, 1);
        note = commandLine + " did not end within " + std::to_string(timeoutMs / 1000) + " s and was ended";
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

// The ids of the program's threads.
std::vector<DWORD> ThreadsOf(DWORD pid)
{
    std::vector<DWORD> threads;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return threads;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == pid)
            threads.push_back(entry.th32ThreadID);
    CloseHandle(snapshot);
    return threads;
}

// The file that names the code of each of the program's own modules (those on
// the Linux file system, drive Z:), by the module's name as winedbg prints it
// (lower case, no extension), as a Linux path: the module's debug file in the
// build's debug folder when there is one (a stripped program), else the
// module itself.
std::map<std::string, std::string> CodeFiles(HANDLE process)
{
    std::map<std::string, std::string> files;
    HMODULE modules[512];
    DWORD bytes = 0;
    if (!EnumProcessModules(process, modules, sizeof(modules), &bytes))
        return files;
    for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < 512; ++i) {
        char path[MAX_PATH] = {};
        if (!GetModuleFileNameExA(process, modules[i], path, MAX_PATH) || UnixPath(path) == path)
            continue;
        std::string name = fs::path(path).stem().string();
        const std::string debug = std::string(VELLAMOR_DEBUG_DIR) + "\\" + name + ".debug";
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        files[name] = UnixPath(
            GetFileAttributesA(WinPath(debug).c_str()) != INVALID_FILE_ATTRIBUTES ? WinPath(debug) : std::string(path));
    }
    return files;
}

// "function at file:line" for each code address of file, followed by the
// functions it was inlined in, from addr2line (a Linux program, which Wine
// starts without a handle to wait on: it leaves a mark when done). Empty when
// addr2line is missing or gave nothing.
std::map<std::string, std::string> NameAddresses(const std::string& file, const std::set<std::string>& addresses,
                                                 const std::string& work)
{
    std::map<std::string, std::string> names;
    const char* tool = "/usr/bin/x86_64-w64-mingw32-addr2line";
    if (GetFileAttributesA(WinPath(std::string("Z:") + tool).c_str()) == INVALID_FILE_ATTRIBUTES)
        return names;
    const std::string out = work + ".txt", done = work + ".done";
    DeleteFileA(out.c_str());
    DeleteFileA(done.c_str());
    std::string command = "/bin/sh -c \"" + std::string(tool) + " -a -f -C -i -e '" + file + "'";
    // A frame's address is where its call returns to: the call is the byte
    // before, and its line is the one wanted. The names are keyed by the
    // frame's own address again.
    for (const std::string& address : addresses) {
        char call[32];
        std::snprintf(call, sizeof call, " 0x%llx", std::strtoull(address.c_str(), nullptr, 16) - 1);
        command += call;
    }
    command += " >'" + UnixPath(out) + "' 2>&1; echo done >'" + UnixPath(done) + "'\"";
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return names;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    WaitUntil([&] { return !ReadText(done).empty(); }, kAddr2LineMs, 100);
    // Each address on a line of its own, then pairs of lines: a function and
    // its file:line, the innermost first.
    const std::string source = UnixPath(KITE_SOURCE_DIR) + "/";
    std::string key, function;
    int half = 0;
    for (std::string line : ReadLines(out)) {
        if (line.compare(0, 2, "0x") == 0) {
            char normal[32];
            std::snprintf(normal, sizeof normal, "0x%llx", std::strtoull(line.c_str(), nullptr, 16) + 1);
            key = normal;
            half = 0;
        } else if (!key.empty() && half++ % 2 == 0) {
            function = line;
        } else if (!key.empty()) {
            if (line.compare(0, source.size(), source) == 0)
                line.erase(0, source.size());
            std::string& name = names[key];
            name += (name.empty() ? "" : ", inlined in ") + function + " at " + line;
        }
    }
    DeleteFileA(out.c_str());
    DeleteFileA(done.c_str());
    return names;
}

// Every thread's stack of the running program, from winedbg attached for the
// moment (it detaches at the end, and the program goes on), each frame of our
// own code followed by its function and source line.
std::string Stacks(TestProcess& program, const std::string& dir)
{
    const std::vector<DWORD> threads = ThreadsOf(program.mProcessId);
    if (threads.empty())
        return "no threads found\n";
    std::string commands;
    for (DWORD thread : threads)
        commands += "bt " + std::to_string(thread) + "\n";
    commands += "detach\n";
    const std::string commandFile = dir + "\\winedbg-commands.txt", raw = dir + "\\winedbg.txt";
    WriteText(commandFile, commands);
    std::string note;
    if (!RunWithOutput("winedbg --file \"" + commandFile + "\" " + std::to_string(program.mProcessId), raw, kDebuggerMs,
                       note))
        return note + "\n";
    std::vector<std::string> lines = ReadLines(raw);
    DeleteFileA(commandFile.c_str());
    DeleteFileA(raw.c_str());

    // Frames of our modules: "  3 0x0000014000160d in vellamor (+0x160d) (...)".
    const std::regex frame(R"(0x([0-9a-fA-F]+) in ([^ ]+) \(\+0x[0-9a-fA-F]+\))");
    const std::map<std::string, std::string> files = CodeFiles(program.mProcess);
    std::map<std::string, std::set<std::string>> wanted;
    for (const std::string& line : lines) {
        std::smatch m;
        if (std::regex_search(line, m, frame) && files.count(m[2]))
            wanted[m[2]].insert("0x" + m[1].str());
    }
    std::map<std::string, std::string> named;
    for (const auto& module : wanted)
        for (const auto& name : NameAddresses(files.at(module.first), module.second, dir + "\\addr2line"))
            named.insert(name);

    std::string text = note.empty() ? std::string() : note + "\n";
    size_t backtrace = 0;
    for (const std::string& line : lines) {
        if (line.compare(0, 10, "Backtrace:") == 0 && backtrace < threads.size()) {
            char head[64];
            std::snprintf(head, sizeof head, "\nThread %lu (0x%04lx):\n", threads[backtrace], threads[backtrace]);
            text += head;
            ++backtrace;
            continue;
        }
        text += line + "\n";
        std::smatch m;
        if (std::regex_search(line, m, frame)) {
            char key[32];
            std::snprintf(key, sizeof key, "0x%llx", std::strtoull(m[1].str().c_str(), nullptr, 16));
            const auto it = named.find(key);
            if (it != named.end() && it->second.compare(0, 2, "??") != 0)
                text += "        = " + it->second + "\n";
        }
    }
    return text;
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
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void SavePicture(const std::string& path, const std::unique_ptr<Kite::ImageLib::Image>& picture)
{
    if (picture)
        Kite::ImageLib::WritePng(path, picture.get());
}

// What there is of one program the test started.
void TakeProgram(TestProcess& program, const std::string& folder)
{
    const std::string dir =
        folder + "\\" + ProgramName(program.mCommandLine) + "-" + std::to_string(program.mProcessId);
    CreateDirectoryA(dir.c_str(), nullptr);
    const DWORD started = GetTickCount();
    const bool running = program.Running();
    DWORD code = 0;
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
            for (char* c = name; *c; ++c)
                if (!std::isalnum(static_cast<unsigned char>(*c)))
                    *c = '_';
            SavePicture(dir + "\\window" + std::to_string(++n) + "-" + name + ".png", Capture(window));
        }
    }
    for (const std::string& file : program.mEvidenceFiles)
        CopyFileA(file.c_str(), (dir + "\\" + fs::path(file).filename().string()).c_str(), FALSE);
    WriteText(dir + "\\debug.txt", Debug().Of(program.mProcessId));
    if (running)
        WriteText(dir + "\\stacks.txt", Stacks(program, dir));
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
    const DWORD n = GetFullPathNameA(root.c_str(), MAX_PATH, full, nullptr);
    const std::string base = (n > 0 && n < MAX_PATH ? std::string(full, n) : root) + "\\" + RunName();
    std::string folder = base;
    for (int k = 2; fs::exists(folder); ++k)
        folder = base + "-" + std::to_string(k);
    fs::create_directories(folder);
    return folder;
}

// Takes everything into folder.
void Take(const std::string& folder)
{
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
    const std::string test = TestName();
    if (test.empty())
        return std::string();
    if (!gTest.folder.empty()) {
        WriteText(gTest.folder + "\\failure.txt", "\n" + Now() + "\n" + text + "\n", true);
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
    if (StartedPrograms::Get().programs.empty())
        return std::string();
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
    void OnTestStart(const testing::TestInfo&) override { gTest = TestEvidence(); }
    void OnTestPartResult(const testing::TestPartResult& result) override
    {
        if (!result.failed())
            return;
        std::string where = result.file_name() ? result.file_name() : "(unknown file)";
        if (result.line_number() >= 0)
            where += ":" + std::to_string(result.line_number());
        Failed(where + ": " + result.message(), result.fatally_failed());
    }
};

const bool kListening = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new EvidenceOnFailure);
    StartedPrograms::Get().beforeStart = [] {
        if (gCollecting)
            Debug().Start();
    };
    return true;
}();

}  // namespace

std::string RunName()
{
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
    return Failed(why, false);
}

void CollectDebugOutput(bool on)
{
    gCollecting = on;
    if (on)
        Debug().Start();
    else
        Debug().Stop();
}

}  // namespace TestSupport
