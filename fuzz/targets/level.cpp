// The level reader into a game field, then two seconds of play on what it read with a
// few clicks, so that odd trees, boxes, goals and timelines reach the field's rules.
#include "fuzz/FuzzSupport.h"
#include "game/play/GameField.h"
#include "game/play/LevelReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Fuzz::WriteScratch("level.xml", data, size);
    Garden::GameField field;
    field.Reset();
    const bool loaded = Garden::LoadLevelFile(path, field, nullptr);
    Fuzz::RemoveScratch("level.xml");
    if (!loaded)
        return 0;
    for (int tick = 1; tick <= 2 * Garden::GameField::TICKS_PER_SECOND; ++tick) {
        field.Update(tick);
        if (tick % 20 == 0) {
            const int x = (tick * 37) % 800, y = (tick * 53) % 600;
            field.MouseMove(x, y);
            field.MouseDown(x, y, 1);
        }
    }
    field.CheckGoals();
    (void)field.IsLevelWon();
    return 0;
}
