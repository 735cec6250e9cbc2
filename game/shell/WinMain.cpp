// Program entry of Vellamor: "-survive" anywhere on the command line only
// opens the game's web page; otherwise the game application runs.
#include "game/shell/GameApp.h"

#include <cstring>

#include <shellapi.h>

namespace {

const char kProductPage[] = "https://vellamor.example.org/";

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    if (commandLine && std::strstr(commandLine, "-survive")) {
        ShellExecuteA(nullptr, "open", kProductPage, nullptr, nullptr, SW_SHOWNORMAL);
        return 0;
    }
    Kite::gHInstance = instance;
    Garden::GameApp* app = new Garden::GameApp();
    app->Init();
    app->Run();
    delete app;
    return 0;
}
