// How long drawing a busy Story frame takes: every tree full of fruit, six
// crows, three hedgehogs, four caterpillars, the rain cloud and floating
// texts, drawn by the board into a 640 x 480 screen picture. Run by hand
// from the build folder (it reads the game's pictures from assets/):
//
//   tools/wine-run.sh build/wineprefix build/tests/boards/boards_bench.exe [frames]
//
// Prints milliseconds per frame.
#include "tests/boards/BoardTestSupport.h"
#include "tests/play/PlayTestSupport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace Garden;

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 500;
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
