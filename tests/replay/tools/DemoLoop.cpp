// Makes a long demo out of a recorded one by repeating a stretch of it: the
// commands before update FROM as recorded, then the commands of updates
// FROM..TO-1 COUNT times one after the other, then the rest, each moved on by
// the length of the repeats before it. The stretch must start and end where
// the game stands in the same place (the menu, say), so that every repeat
// meets the same screens and the same loads.
//
//   demo_loop IN.dmo OUT.dmo FROM TO COUNT [VERSION]
//
// Mouse moves are written again from their absolute positions, so a stretch
// that ends with the pointer elsewhere than it began stays in place. VERSION
// is the product version the demo was recorded with (default "1.1").
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/DemoFile.h"
#include "core/DemoStream.h"

using namespace Kite;

namespace {

struct Timed
{
    DemoCommand command;
    bool mouse = false;
    int x = 0, y = 0;  // mouse commands: the position after it
};

bool ReadAll(const std::string& path, std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: demo_loop IN.dmo OUT.dmo FROM TO COUNT [VERSION]\n");
        return 2;
    }
    const int from = std::atoi(argv[3]);
    const int to = std::atoi(argv[4]);
    const int count = std::atoi(argv[5]);
    const std::string version = argc > 6 ? argv[6] : "1.1";
    std::vector<uint8_t> bytes;
    DemoFile file;
    std::string error;
    if (!ReadAll(argv[1], bytes) || !DecodeDemoFile(bytes.data(), bytes.size(), version, file, error)) {
        std::fprintf(stderr, "demo_loop: cannot read %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (from < 0 || to <= from || count < 1) {
        std::fprintf(stderr, "demo_loop: bad stretch\n");
        return 2;
    }

    DemoStream in;
    in.StartPlayback(file.mStream.data(), static_cast<int>(file.mStream.size()));
    std::vector<Timed> commands;
    while (!in.AtEnd()) {
        in.ReadHeader(0);
        Timed t;
        const int update = in.NextCommandUpdate();
        if (!in.ReadCommand(t.command)) {
            std::fprintf(stderr, "demo_loop: broken stream\n");
            return 1;
        }
        t.command.mUpdate = update;
        if (!t.command.mShort && t.command.mCode == DEMO_FILLER)
            continue;  // the writer bridges gaps by itself
        t.mouse = t.command.mShort ? t.command.mCode == DEMO_MOUSE_STEP
                                   : t.command.mCode == DEMO_MOUSE_POSITION || t.command.mCode == DEMO_MOUSE_FAR;
        t.x = in.mLastMouseX;
        t.y = in.mLastMouseY;
        commands.push_back(t);
    }

    DemoStream out;
    out.StartRecording();
    auto write = [&out](const Timed& t, int shift) {
        if (t.mouse)
            out.WriteMouseMove(t.command.mUpdate + shift, t.x, t.y);
        else
            out.WriteCommand(t.command.mUpdate + shift, t.command);
    };
    const int length = to - from;
    int written = 0;
    for (const Timed& t : commands)
        if (t.command.mUpdate < from)
            write(t, 0), ++written;
    for (int k = 0; k < count; ++k)
        for (const Timed& t : commands)
            if (t.command.mUpdate >= from && t.command.mUpdate < to)
                write(t, k * length), ++written;
    int last = 0;
    for (const Timed& t : commands)
        if (t.command.mUpdate >= to) {
            write(t, (count - 1) * length);
            last = t.command.mUpdate + (count - 1) * length;
            ++written;
        }

    const Buffer& stream = out.GetBuffer();
    file.mStream.assign(stream.GetDataPtr(), stream.GetDataPtr() + stream.GetDataLen());
    file.mTotalUpdates = static_cast<uint32_t>(last);
    const std::vector<uint8_t> result = EncodeDemoFile(file);
    FILE* f = std::fopen(argv[2], "wb");
    if (!f || std::fwrite(result.data(), 1, result.size(), f) != result.size()) {
        std::fprintf(stderr, "demo_loop: cannot write %s\n", argv[2]);
        return 1;
    }
    std::fclose(f);
    std::printf("%d commands read, %d written, %d updates (%.1f minutes)\n", int(commands.size()), written, last,
                last / 6000.0);
    return 0;
}
