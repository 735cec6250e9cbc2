// How long drawing a busy Story frame takes: every tree full of fruit, six
// crows, three hedgehogs, four caterpillars, the rain cloud and floating
// texts, drawn by the board into a 640 x 480 screen picture. Run by hand
// from the build folder (it reads the game's pictures from assets/):
//
//   tools/wine-run.sh build/wineprefix build/tests/boards/boards_bench.exe [frames] [2d|3d]
//
// Prints milliseconds per frame. With 2d or 3d the frame is drawn into the screen
// image of a windowed DirectDraw display (needs a DISPLAY), through the surface
// blitters or through Direct3D, and each frame is presented; the last frame is saved
// as bench_frame_2d.png or bench_frame_3d.png in the working folder.
#include "display/D3DInterface.h"
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "graphics/ImageLib.h"
#include "tests/boards/BoardTestSupport.h"
#include "tests/display/FakeDisplayHost.h"
#include "tests/play/PlayTestSupport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The display's draw surface as a PNG (32-bit desktop).
void SaveDrawSurface(Kite::DDInterface& display, const std::string& name)
{
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    if (FAILED(display.mWorkSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)))
        return;
    Kite::ImageLib::Image out;
    if (out.Allocate(640, 480))
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                out.mBits[y * 640 + x] = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(desc.lpSurface) +
                                                                           y * desc.lPitch)[x] |
                                         0xFF000000;
    display.mWorkSurface->Unlock(nullptr);
    Kite::ImageLib::WritePng(name, &out);
}

}  // namespace

using namespace Garden;

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 500;
    const std::string mode = argc > 2 ? argv[2] : "";
    Kite::SRand(1);
    BoardTest::FakeShell shell;
    shell.record.storyLevel = 19;
    shell.record.storyReached = 42;
    BoardStory board(&shell);
    board.SetLoadPause(0);
    if (!board.StartLevel(19)) {
        std::printf("the level did not start\n");
        return 1;
    }
    GameField& field = board.GetField();
    // Spawning into a full tree does nothing, so enough tries fill every tree.
    for (int kind = 1; kind <= 4; ++kind)
        for (int i = 0; i < 200; ++i)
            FieldProbe::SpawnFruit(field, kind);
    std::vector<Fruit>& fruits = FieldProbe::Fruits(field);
    for (size_t i = 0; i < fruits.size(); ++i)
        fruits[i].SetStage(i % 3 == 0 ? STAGE_RIPE : STAGE_GREEN);
    for (int i = 0; i < 6; ++i)
        FieldProbe::SpawnCrow(field, i % 4);
    for (int i = 0; i < 3; ++i)
        FieldProbe::SpawnHedgehog(field);
    for (int i = 0; i < 4 && i < static_cast<int>(fruits.size()); ++i)
        FieldProbe::SpawnCaterpillar(field, fruits[i]);
    RainCloud& rain = FieldProbe::Rain(field);
    rain.SetPosition(300, 35);
    rain.Start(-246, 35);
    for (int i = 0; i < 6; ++i)
        FieldProbe::AddFloatingText(field, 80 + 90 * i, 150 + 20 * i, i % 2 ? 10 : -3);
    // Let everything move into the picture.
    for (int i = 0; i < 120; ++i)
        board.Update();

    if (mode == "2d" || mode == "3d") {
        HWND window = CreateWindowExA(0, "STATIC", "bench", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                                      GetModuleHandleA(nullptr), nullptr);
        DisplayTestSupport::FakeDisplayHost host;
        Kite::DDInterface display(&host);
        display.m3DEnabled = mode == "3d";
        const int result = display.Init(window, true);
        if (result != Kite::DDInterface::RESULT_OK) {
            std::printf("the display did not start: %s\n", display.mInitErrorText.c_str());
            return 1;
        }
        Kite::DDImage* screen = display.GetScreenImage();
        Kite::Graphics sg(screen);
        board.Draw(&sg);  // warm the caches and the textures
        display.Redraw();
        // Drawn as the application's draw pass draws (the screen image locked once for
        // the whole frame), then with each drawing call taking the lock by itself.
        for (const bool lockedFrame : {true, false}) {
            const auto begin = std::chrono::steady_clock::now();
            for (int i = 0; i < frames; ++i) {
                const bool locked = lockedFrame && screen->LockSurface();
                board.Draw(&sg);
                if (locked)
                    screen->UnlockSurface();
                // A busy frame changes everywhere: the whole picture goes to the window.
                display.ForgetPresentedPicture();
                display.Redraw();
            }
            const double perFrame =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count() / frames;
            std::printf("busy Story frame, drawn in %s (%s) and presented: %.3f ms per frame over %d frames%s\n",
                        mode.c_str(), lockedFrame ? "one lock a frame" : "one lock a call", perFrame, frames,
                        Kite::gD3DErrorText.empty() ? "" : " (3D failed)");
        }
        SaveDrawSurface(display, BoardTest::OutputFolder() + "/bench_frame_" + mode + ".png");
        return 0;
    }

    std::unique_ptr<Kite::MemoryImage> screen = BoardTest::MakeScreen();
    Kite::Graphics g(screen.get());
    board.Draw(&g);  // warm the caches
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        board.Draw(&g);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
    BoardTest::CompareWithReference(screen.get(), "bench_frame");
    std::printf("busy Story frame: %.3f ms per frame over %d frames (%zu fruit, %zu crows, %zu hedgehogs, %zu "
                "caterpillars)\n",
                ms, frames, field.GetFruits().size(), field.GetCrows().size(), field.GetHedgehogs().size(),
                field.GetCaterpillars().size());
    return 0;
}
