// The command line: splitting into parameters, the options, and the numbered demo
// files in a folder of their own.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/KiteAppBase.h"

using namespace Kite;

namespace {

// Follows the command line from raw text to its effect. CommandLineArguments cuts off the program
// name, ParseCommandLineText splits the rest and calls HandleCommandLineOption for every
// parameter, and that call changes the demo state or reports a bad option. CollectingApp replaces
// the last step to see the split alone, while OptionApp keeps it and records the popups and exits.
// The numbered demo files are looked up in the working folder, so their test runs in one of its
// own.
typedef std::vector<std::pair<std::string, std::string>> Params;

class CollectingApp : public KiteAppBase
{
public:
    Params mParams;
    // Does not call the base version, so even an invalid parameter has no effect beyond the list.
    void HandleCommandLineOption(const std::string& name, const std::string& value) override
    {
        mParams.push_back(std::make_pair(name, value));
    }
};

class OptionApp : public KiteAppBase
{
public:
    std::vector<std::string> mPopups;
    std::vector<int> mExits;
    void Popup(const std::string& text) override { mPopups.push_back(text); }
    void DoExit(int code) override { mExits.push_back(code); }
    // Stops a recording or playback that an option started, before the base class is torn down.
    ~OptionApp() override { mDemoStream.Stop(); }
};

// Makes an empty folder the working folder for the test and goes back after it.
class DemoFolder : public ::testing::Test
{
protected:
    // The folder change must come before Empty, which deletes *.dmo in whatever folder is current.
    // A folder left from an earlier run is used again and cleared.
    void SetUp() override
    {
        char cwd[MAX_PATH];
        GetCurrentDirectoryA(sizeof(cwd), cwd);
        mOld = cwd;
        mFolder = mOld + "\\numbered_demos";
        CreateDirectoryA(mFolder.c_str(), nullptr);
        SetCurrentDirectoryA(mFolder.c_str());
        Empty();
    }
    void TearDown() override
    {
        Empty();
        // Windows will not remove a folder that is the working folder or still holds files, so
        // both are dealt with before RemoveDirectoryA.
        SetCurrentDirectoryA(mOld.c_str());
        RemoveDirectoryA(mFolder.c_str());
    }
    void Empty()
    {
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA("*.dmo", &found);
        // Nothing matched, so there is no search handle to close.
        if (h == INVALID_HANDLE_VALUE)
            return;
        do
            DeleteFileA(found.cFileName);
        while (FindNextFileA(h, &found));
        FindClose(h);
    }
    // Creates empty files, since the rotation goes by the number in the name.
    void Make(const std::vector<int>& numbers)
    {
        Empty();
        for (int n : numbers)
            if (FILE* f = std::fopen(("kiteapp" + std::to_string(n) + ".dmo").c_str(), "wb"))
                std::fclose(f);
    }
    std::vector<int> Present()
    {
        std::vector<int> out;
        // The range has to cover the highest number used in the rows, at present 10.
        for (int n = 0; n <= 20; n++)
            if (GetFileAttributesA(("kiteapp" + std::to_string(n) + ".dmo").c_str()) != INVALID_FILE_ATTRIBUTES)
                out.push_back(n);
        return out;
    }
    std::string mOld, mFolder;
};

}  // namespace

TEST(CommandLine, TheTextSplitsIntoParametersAtBlanksOutsideQuotes)
{
    struct Row
    {
        // The first "=" switches from name to value. Quotes are dropped and keep the blanks
        // between them; a quote left open runs to the end of the text.
        const char* text;
        Params params;
    };
    const Row rows[] = {
        {"", {}},
        {"-play", {{"-play", ""}}},
        {"-play -record", {{"-play", ""}, {"-record", ""}}},
        {"-play ", {{"-play", ""}}},                                     // one call per parameter, also at the end
        {"-play  -record", {{"-play", ""}, {"", ""}, {"-record", ""}}},  // two blanks: an empty one
        {"-demofile=\"my demo.dmo\"", {{"-demofile", "my demo.dmo"}}},
        {"-demofile=\"my demo.dmo\" -play", {{"-demofile", "my demo.dmo"}, {"-play", ""}}},
        {"\"C:\\a b\\x.log\" -play", {{"C:\\a b\\x.log", ""}, {"-play", ""}}},
        {"-recnum=3", {{"-recnum", "3"}}},
        {"-a=1=2", {{"-a", "12"}}},                    // every "=" is dropped
        {"-demofile=\"a=b\"", {{"-demofile", "ab"}}},  // ... inside quotes too
        {"-demofile=\"open", {{"-demofile", "open"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        CollectingApp app;
        app.ParseCommandLineText(row.text);
        EXPECT_EQ(app.mParams, row.params);
    }
}

TEST(CommandLine, TheProgramNameIsCutOff)
{
    struct Row
    {
        // A quoted program name ends at its closing quote, so the blank in "Program Files" does
        // not split it; an unquoted one ends at the first blank.
        const char* line;
        bool has;
        const char* arguments;
    };
    const Row rows[] = {
        {"\"C:\\Program Files\\x.exe\" -play", true, "-play"},
        {"\"C:\\x.exe\" -play -record", true, "-play -record"},
        {"C:\\x.exe -play", true, "-play"},
        {"\"C:\\x.exe -play", false, ""},  // the quote is never closed
        {"C:\\x.exe", false, ""},
        {"\"C:\\x.exe\"", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        std::string arguments;
        EXPECT_EQ(KiteAppBase::CommandLineArguments(row.line, arguments), row.has);
        EXPECT_EQ(arguments, row.arguments);
    }
}

TEST(CommandLine, OptionsSwitchTheDemoAndAnythingElseEndsTheProgram)
{
    OptionApp app;
    app.HandleCommandLineOption("-record", "");
    EXPECT_TRUE(app.IsRecordingDemo());
    // The later option wins: playing replaces the recording.
    app.HandleCommandLineOption("-play", "");
    EXPECT_TRUE(app.IsPlayingDemo());
    EXPECT_FALSE(app.IsRecordingDemo());
    app.HandleCommandLineOption("-demofile", "my demo.dmo");
    EXPECT_EQ(app.mDemoFileName, "my demo.dmo");
    app.HandleCommandLineOption("-screensaver", "");
    EXPECT_TRUE(app.mIsScreenSaver);
    EXPECT_TRUE(app.mPopups.empty());

    // Names must match exactly, including case and the single dash. The empty name matters because
    // two blanks in a row produce one, so a doubled blank also ends in this popup and exit code 0.
    for (const char* bad : {"-Play", "", "play", "--play"}) {
        app.mPopups.clear();
        app.mExits.clear();
        app.HandleCommandLineOption(bad, "");
        EXPECT_EQ(app.mPopups, std::vector<std::string>{std::string("Invalid Command Line Param: ") + bad});
        EXPECT_EQ(app.mExits, std::vector<int>{0});
    }
}

TEST_F(DemoFolder, NumberedDemoFilesRotate)
{
    struct Row
    {
        std::vector<int> files;
        const char* option;
        const char* value;
        const char* name;       // the demo file chosen
        // When recording, the value is how many files to keep, counting the new one, which is not
        // on disk yet: with 1, 2, 3 and a value of 3, file 4 is chosen and 1 is deleted. Text that
        // is no number acts like 0 and keeps 5. When playing, the number is highest - value + 1,
        // so 10 and 2 give 9, and 0 acts like 1.
        std::vector<int> left;  // the files still there
        bool recording;
    };
    const Row rows[] = {
        {{1, 2, 3}, "-recnum", "3", "kiteapp4.dmo", {2, 3}, true},
        {{1, 2}, "-recnum", "3", "kiteapp3.dmo", {1, 2}, true},
        {{}, "-recnum", "3", "kiteapp1.dmo", {}, true},
        {{1, 2, 3, 4, 5}, "-recnum", "0", "kiteapp6.dmo", {2, 3, 4, 5}, true},  // 0 keeps 5
        {{1, 2, 3, 4}, "-recnum", "abc", "kiteapp5.dmo", {1, 2, 3, 4}, true},
        {{2, 5, 10}, "-playnum", "1", "kiteapp10.dmo", {2, 5, 10}, false},  // the newest by number
        {{2, 5, 10}, "-playnum", "2", "kiteapp9.dmo", {2, 5, 10}, false},   // by number, even when missing
        {{2, 5, 10}, "-playnum", "0", "kiteapp10.dmo", {2, 5, 10}, false},
        {{}, "-playnum", "1", "kiteapp0.dmo", {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.option) + "=" + row.value);
        Make(row.files);
        // A fresh application per row, so the recording or playback state of one row cannot
        // satisfy the next.
        OptionApp app;
        app.HandleCommandLineOption(row.option, row.value);
        EXPECT_EQ(app.mDemoFileName, row.name);
        EXPECT_EQ(Present(), row.left);
        EXPECT_EQ(app.IsRecordingDemo(), row.recording);
        EXPECT_EQ(app.IsPlayingDemo(), !row.recording);
    }
}
