// KiteAppBase: the command line: demo recording and playback, the demo file and
// the numbered demo files, screen-saver mode, and the crash switch.
#include "app/KiteAppBase.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "core/Common.h"
#include "crash/SEHCatcher.h"

namespace Kite {

bool KiteAppBase::CommandLineArguments(const std::string& line, std::string& arguments)
{
    size_t nameEnd = 0;
    if (!line.empty() && line[0] == '"') {
        nameEnd = line.find('"', 1);
        // A program name whose quote is never closed leaves nothing to read.
        if (nameEnd == std::string::npos)
            return false;
    }
    const size_t blank = line.find(' ', nameEnd);
    if (blank == std::string::npos)
        return false;
    arguments = line.substr(blank + 1);
    return true;
}

void KiteAppBase::ParseCommandLine()
{
    mCmdLineParsed = true;
    const char* raw = GetCommandLineA();
    std::string arguments;
    if (raw && CommandLineArguments(raw, arguments))
        ParseCommandLineText(arguments);
}

void KiteAppBase::ParseCommandLineText(const std::string& text)
{
    std::string name, value;
    bool inQuotes = false;
    bool inValue = false;
    bool started = false;     // something of a parameter was read since the last one ended
    bool quoteEnded = false;  // the last parameter ended with its closing quote
    auto finish = [&]() {
        HandleCommandLineOption(name, value);
        name.clear();
        value.clear();
        inValue = false;
        started = false;
    };
    for (char c : text) {
        if (c == '"') {
            inQuotes = !inQuotes;
            started = true;
            if (!inQuotes) {
                finish();
                quoteEnded = true;
            }
            continue;
        }
        if (c == ' ' && !inQuotes) {
            // The blank after a closing quote only separates; any other blank ends
            // a parameter, an empty one too (two blanks in a row).
            if (quoteEnded)
                quoteEnded = false;
            else
                finish();
            continue;
        }
        quoteEnded = false;
        started = true;
        if (c == '=')
            inValue = true;
        else if (inValue)
            value += c;
        else
            name += c;
    }
    if (started)
        finish();
}

void KiteAppBase::HandleCommandLineOption(const std::string& name, const std::string& value)
{
    if (name == "-play") {
        mDemoStream.StartPlayback(nullptr, 0);
    } else if (name == "-record") {
        mDemoStream.StartRecording();
    } else if (name == "-demofile") {
        mDemoFileName = value;
    } else if (name == "-recnum") {
        int keep = 0;
        if (std::sscanf(value.c_str(), "%d", &keep) != 1 || keep < 1)
            keep = 5;
        const int last = FindDemoNumber(mDemoFilePrefix, keep, true);
        mDemoFileName = mDemoFilePrefix + StrFormat("%d.dmo", last + 1);
        mDemoStream.StartRecording();
    } else if (name == "-playnum") {
        int back = 0;
        std::sscanf(value.c_str(), "%d", &back);
        back = back - 1 < 0 ? 0 : back - 1;
        const int last = FindDemoNumber(mDemoFilePrefix, back, false);
        mDemoFileName = mDemoFilePrefix + StrFormat("%d.dmo", last - back);
        mDemoStream.StartPlayback(nullptr, 0);
    } else if (name == "-screensaver") {
        mIsScreenSaver = true;
    } else if (name == "-crash") {
        // A real access violation, so that the crash catcher sees what a fault
        // of the program would give it.
        SEHCatcher::ProvokeCrash();
    } else {
        Popup("Invalid Command Line Param: " + name);
        DoExit(0);
    }
}

int KiteAppBase::FindDemoNumber(const std::string& prefix, int count, bool deleteOldest)
{
    std::set<int> numbers;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((prefix + "*.dmo").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const char* file = found.cFileName;
            int number = 0;
            if (_strnicmp(file, prefix.c_str(), prefix.size()) == 0 &&
                std::sscanf(file + prefix.size(), "%d", &number) == 1)
                numbers.insert(number);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    if (numbers.empty())
        return 0;
    if (deleteOldest && static_cast<int>(numbers.size()) > count - 1)
        DeleteFileA((prefix + StrFormat("%d.dmo", *numbers.begin())).c_str());
    return *numbers.rbegin();
}

}  // namespace Kite
