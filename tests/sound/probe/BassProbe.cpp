// Starts the bass music player (the fmod one with a second argument "fmod")
// and nothing else. Boxes go to the file named by
// the first argument as "[title] text" lines. Exit code 3 when the player started.
#include <cstdio>
#include <string>

#include "sound/BassMusicInterface.h"
#include "sound/FModMusicInterface.h"
#include "sound/SoundHost.h"

namespace {

std::string gBoxLog;

int LogBox(HWND, const char* text, const char* title, UINT)
{
    if (FILE* f = std::fopen(gBoxLog.c_str(), "ab")) {
        std::fprintf(f, "[%s] %s\n", title, text);
        std::fclose(f);
    }
    return IDOK;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    gBoxLog = argv[1];
    Kite::SetSoundMessageBox(LogBox);
    if (argc > 2 && std::string(argv[2]) == "fmod") {
        Kite::FModMusicInterface music(nullptr);
        return 3;
    }
    Kite::BassMusicInterface music(nullptr);
    return 3;
}
