// Times the software blitters on 640 x 480 ARGB images and prints megapixels per second
// and each operation's time as a multiple of a plain memcpy of the same bytes.

#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace Kite;

namespace {

const int W = 640, H = 480;

std::unique_ptr<MemoryImage> Make(int w, int h, uint32_t (*pixel)(int x, int y))
{
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[y * w + x] = pixel(x, y);
    std::unique_ptr<MemoryImage> img(new MemoryImage);
    img->SetBits(px.data(), w, h);
    return img;
}

uint32_t Opaque(int x, int y)
{
    return 0xFF000000u | uint32_t(x * 0x010203 + y * 0x030201);
}
uint32_t Partial(int x, int y)
{
    return 0x80000000u | (uint32_t(x * 0x010203 + y * 0x030201) & 0xFFFFFF);
}
// A sprite sheet: transparent surroundings, an opaque body and soft edges.
uint32_t Sprite(int x, int y)
{
    const int cx = x % 64 - 32, cy = y % 64 - 32, r2 = cx * cx + cy * cy;
    if (r2 > 30 * 30)
        return 0;
    if (r2 > 27 * 27)
        return 0x60000000u | 0x00FFAA00;
    return 0xFF000000u | uint32_t(x * 0x010203 + y * 0x030201);
}

struct Result
{
    const char* name;
    double secondsPerRun;
    double pixels;
};

double Time(const std::function<void()>& fn)
{
    using Clock = std::chrono::steady_clock;
    fn();  // warm the caches
    int runs = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    do {
        fn();
        ++runs;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < 0.4);
    return elapsed / runs;
}

}  // namespace

int main()
{
    auto opaque = Make(W, H, Opaque);
    auto partial = Make(W, H, Partial);
    auto sprite = Make(W, H, Sprite);
    auto small = Make(W / 2, H / 2, Opaque);
    auto dest = Make(W, H, Opaque);
    dest->SetForcedMode(false, false);  // the screen image: opaque
    auto alphaDest = Make(W, H, Partial);
    const Rect all(0, 0, W, H);
    const Color white(255, 255, 255, 255);
    const Color tint(255, 160, 80, 200);
    std::vector<uint32_t> copyDst(W * H);
    const uint32_t* copySrc = opaque->GetBits();

    std::vector<Result> results;
    auto run = [&](const char* name, double pixels, const std::function<void()>& fn) {
        results.push_back({name, Time(fn), pixels});
    };
    const double px = double(W) * H;
    run("memcpy (reference)", px, [&] { std::memcpy(copyDst.data(), copySrc, W * H * 4); });
    run("Blt opaque", px, [&] { dest->Blt(opaque.get(), 0, 0, all, white, 0); });
    run("Blt sprite runs (fast path)", px, [&] { dest->Blt(sprite.get(), 0, 0, all, white, 0); });
    run("Blt alpha-over (slow path)", px, [&] { alphaDest->Blt(partial.get(), 0, 0, all, white, 0); });
    run("Blt colourised", px, [&] { dest->Blt(partial.get(), 0, 0, all, tint, 0); });
    run("Blt additive", px, [&] { dest->Blt(partial.get(), 0, 0, all, white, 1); });
    run("FillRect alpha 128", px, [&] { dest->FillRect(all, Color(40, 80, 120, 128), 0); });
    run("StretchBlt nearest 2x", px,
        [&] { dest->StretchBlt(small.get(), all, Rect(0, 0, W / 2, H / 2), all, white, 0, true); });
    run("StretchBlt filtered 2x", px,
        [&] { dest->StretchBlt(small.get(), all, Rect(0, 0, W / 2, H / 2), all, white, 0, false); });
    run("BltRotated 0.3 rad", px, [&] { dest->BltRotated(opaque.get(), 0, 0, all, all, white, 0, 0.3, W / 2, H / 2); });
    run("Graphics::DrawImage clipped", 620.0 * 460.0, [&] {
        Graphics g(dest.get());
        g.ClipRect(10, 10, 620, 460);
        g.DrawImage(sprite.get(), 0, 0);
    });

    const double ref = results[0].secondsPerRun;
    std::printf("| operation | Mpx/s | time / memcpy |\n|---|---:|---:|\n");
    for (const Result& r : results)
        std::printf("| %s | %.0f | %.2f |\n", r.name, r.pixels / r.secondsPerRun / 1e6, r.secondsPerRun / ref);
    return 0;
}
