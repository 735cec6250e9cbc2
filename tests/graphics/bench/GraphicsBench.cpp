// Times the software blitters on 640 x 480 images and prints megapixels per second and
// each operation's time as a multiple of a plain memcpy of the same bytes: the memory-image
// blitters, the surface blitters on 32-bit (vector paths on and off) and 16-bit 565
// surface memory, and a whole garden-like frame drawn into the display's draw surface
// and presented. An argument names a PNG file to save that frame in.

#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "display/SurfaceBlit.h"
#include "display/SurfaceFill.h"
#include "display/SurfaceTransform.h"
#include "graphics/Graphics.h"
#include "graphics/ImageLib.h"
#include "graphics/MemoryImage.h"
#include "graphics/PixelKernels.h"
#include "tests/display/FakeDisplayHost.h"

#include <cmath>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace Kite;

namespace {

const int W = 640, H = 480;

// The pixel functions passed in depend on x and y alone, so each level and format is timed on the
// same pictures.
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
    // The mask is needed because the sum outgrows 24 bits: at (639, 479) the bits above hold 8,
    // which would turn alpha 0x80 into 0x88. Opaque needs no mask, as its alpha bits are all set
    // already.
    return 0x80000000u | (uint32_t(x * 0x010203 + y * 0x030201) & 0xFFFFFF);
}
// A sprite sheet: transparent surroundings, an opaque body and soft edges.
uint32_t Sprite(int x, int y)
{
    // Each 64 x 64 cell holds a disc about its point (32, 32), sorted by squared distance: opaque
    // up to radius 27, a ring of alpha 0x60 up to 30, clear beyond. At (4, 32) the square is 784,
    // between 729 and 900, so that pixel is in the ring.
    const int cx = x % 64 - 32, cy = y % 64 - 32, r2 = cx * cx + cy * cy;
    if (r2 > 30 * 30)
        return 0;
    if (r2 > 27 * 27)
        return 0x60000000u | 0x00FFAA00;
    return 0xFF000000u | uint32_t(x * 0x010203 + y * 0x030201);
}

struct Result
{
    // Only the pointer is kept, so a name must outlive the table; the callers pass string
    // literals.
    const char* name;
    double secondsPerRun;
    double pixels;
};

// The best of five rounds of at least 0.08 s each (as the pixman reference program
// measures), so that other work on a loaded machine shows in fewer figures.
double Time(const std::function<void()>& fn)
{
    using Clock = std::chrono::steady_clock;
    fn();  // warm the caches
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        int runs = 0;
        const auto start = Clock::now();
        double elapsed = 0;
        // The clock is read after each run, so a round holds at least one run however slow fn is.
        // A function taking 0.03 s runs three times, and the round counts as about 0.09 / 3.
        do {
            fn();
            ++runs;
            elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        } while (elapsed < 0.08);
        best = std::min(best, elapsed / runs);
    }
    return best;
}

}  // namespace

// 640 x 480 surface memory in a display format.
struct Surface
{
    // view points into store and the saturate tables, so a copied Surface would still refer to the
    // memory of the first. In the 16-bit formats each word holds two pixels.
    std::vector<uint32_t> store;
    std::vector<int> saturate[3];
    SurfaceView view;
    NativeDisplay display;

    // depth 32 (0x00RRGGBB), 565 or 555
    explicit Surface(int format)
    {
        const bool sixteen = format != 32;
        // In the order red, green, blue: 565 has 5, 6 and 5 bits at shifts 11, 5 and 0; 555 has 5
        // bits each at 10, 5 and 0; the 32-bit format has 8 each at 16, 8 and 0.
        const int bits[3] = {sixteen ? 5 : 8, format == 565 ? 6 : sixteen ? 5 : 8, sixteen ? 5 : 8};
        const int shifts[3] = {format == 565 ? 11 : format == 555 ? 10 : 16, sixteen ? 5 : 8, 0};
        PackedChannel* channels[3] = {&view.red, &view.green, &view.blue};
        for (int c = 0; c < 3; ++c) {
            const int max = (1 << bits[c]) - 1;
            // Two channel values add up to 2 * max at most, so the table clamps any such sum by
            // look-up: 5 bits need 63 entries, and 20 + 20 = 40 yields 31. It is filled before its
            // address is stored, since growing a vector can move its data.
            for (int i = 0; i <= 2 * max; ++i)
                saturate[c].push_back(i < max ? i : max);
            *channels[c] = {uint32_t(max) << shifts[c], shifts[c], bits[c], saturate[c].data()};
        }
        view.bitsPerPixel = sixteen ? 16 : 32;
        view.pitch = W * view.bitsPerPixel / 8;
        view.width = W;
        view.height = H;
        store.assign(static_cast<size_t>(view.pitch) * H / 4, 0x00406080);
        view.pixels = reinterpret_cast<uint8_t*>(store.data());
        // This must describe the same layout as view: NativeOf asks for source pixels prepared for
        // display, and the blitters write them through view.
        display.mRedMask = view.red.mask, display.mGreenMask = view.green.mask, display.mBlueMask = view.blue.mask;
        display.mRedBits = bits[0], display.mGreenBits = bits[1], display.mBlueBits = bits[2];
        display.mRedShift = shifts[0], display.mGreenShift = shifts[1], display.mBlueShift = shifts[2];
    }
};

// Gathers what the surface blitters read: pixels prepared for this display and the run lengths
// that fit the blend. Additive drawing takes its own runs, which is why SurfaceRows makes two
// sources from the partial image.
NativeSource NativeOf(MemoryImage* image, NativeDisplay& display, bool additive)
{
    NativeSource s;
    s.native = image->GetNativeAlpha(&display);
    s.runs = additive ? image->GetRLAdditive(&display) : image->GetRLAlpha();
    s.width = image->mWidth;
    s.height = image->mHeight;
    return s;
}

// The surface blitters' rows for one format: seconds per run of each operation.
std::vector<Result> SurfaceRows(int format)
{
    Surface s(format);
    // Each format builds its own caches.
    auto opaque = Make(W, H, Opaque);
    auto partial = Make(W, H, Partial);
    auto sprite = Make(W, H, Sprite);
    auto small = Make(W / 2, H / 2, Opaque);
    // Fetched outside the timed functions, so that the figures hold the blits and not this
    // preparation.
    const NativeSource nOpaque = NativeOf(opaque.get(), s.display, false);
    const NativeSource nPartial = NativeOf(partial.get(), s.display, false);
    const NativeSource nPartialAdd = NativeOf(partial.get(), s.display, true);
    const NativeSource nSprite = NativeOf(sprite.get(), s.display, false);
    const NativeSource nSmall = NativeOf(small.get(), s.display, false);
    ArgbSource argb;
    argb.bits = opaque->GetBits();
    argb.width = W;
    const Rect all(0, 0, W, H);
    const BlitColor white;
    const BlitColor tint = BlitColor::From(Color(255, 160, 80, 200));
    // Each row counts all 640 x 480 pixels, even where clear pixels or the corners around the
    // turned image are not drawn, so the rates compare whole operations rather than written
    // pixels.
    const double px = double(W) * H;
    std::vector<Result> rows;
    auto run = [&](const char* name, const std::function<void()>& fn) { rows.push_back({name, Time(fn), px}); };
    run("Blt opaque", [&] { SurfaceBltOpaque(s.view, nOpaque, 0, 0, all, false); });
    run("Blt sprite sheet (runs)", [&] { SurfaceBltAlpha(s.view, nSprite, 0, 0, all, white, false); });
    run("Blt alpha 0x80", [&] { SurfaceBltAlpha(s.view, nPartial, 0, 0, all, white, false); });
    run("Blt colourised", [&] { SurfaceBltAlpha(s.view, nPartial, 0, 0, all, tint, false); });
    run("Blt additive", [&] { SurfaceBltAdditive(s.view, nPartialAdd, 0, 0, all, white, false); });
    run("Blt mirrored sprite sheet", [&] { SurfaceBltAlpha(s.view, nSprite, 0, 0, all, white, true); });
    run("FillRect alpha 128", [&] { SurfaceFillNormal(s.view, all, BlitColor::From(Color(40, 80, 120, 128))); });
    AreaD half;
    half.mWidth = W / 2;
    half.mHeight = H / 2;
    run("StretchBlt nearest 2x", [&] { SurfaceStretchNearest(s.view, nSmall, all, half, white, 0, false); });
    AreaD bounds;
    // Fills bounds, which the rotated blit takes as input. It runs once before the timing, so its
    // cost is not in that row.
    GetRotatedBltBounds(0, 0, all, all, 0.3, bounds, W / 2, H / 2);
    run("BltRotated 0.3 rad", [&] { SurfaceBltRotated(s.view, argb, 0, 0, all, bounds, 0.3, W / 2, H / 2, white, 0); });
    return rows;
}

// A garden-like sprite: a soft-edged 60 x 45 blob in the given colour.
std::unique_ptr<MemoryImage> MakeSprite(DDInterface* display, uint32_t rgb, int seed)
{
    const int w = 60, h = 45;
    std::vector<uint32_t> px(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // An ellipse with half axes 28 and 20: r is near 0 in the middle and 1 on the rim.
            // Beyond 0.8 alpha falls in a straight line, so r = 0.9 gives 127.
            const double dx = (x - 29.5) / 28.0, dy = (y - 22.0) / 20.0;
            const double r = std::sqrt(dx * dx + dy * dy);
            uint32_t a = r >= 1.0 ? 0 : r > 0.8 ? uint32_t((1.0 - r) / 0.2 * 255.0) : 255;
            // Blocks of 4 x 4 pixels are darkened by 0, 16 or 32 in diagonal steps that seed
            // shifts. The subtraction below acts on all three channels at once, so a channel of
            // rgb under 0x20 would borrow from its neighbour; the colours in WholeFrame have none
            // that low.
            const uint32_t shade = uint32_t(0x10 * ((x / 4 + y / 4 + seed) % 3));
            px[y * w + x] = (a << 24) | ((rgb - shade * 0x010101) & 0xFFFFFF);
        }
    std::unique_ptr<MemoryImage> image(new DDImage(display));
    image->SetBits(px.data(), w, h);
    return image;
}

// The whole-frame figure: a 640 x 480 background and 200 sprites (20 of them coloured, 20
// additive, 10 rotated) drawn into the display's draw surface, then presented.
void WholeFrame(const char* pngPath)
{
    HWND window = CreateWindowExA(0, "STATIC", "graphics bench", WS_POPUP | WS_VISIBLE, 0, 0, W, H, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    // Declared before display, so that it is destroyed after it, on the early return too.
    DisplayTestSupport::FakeDisplayHost host(W, H, 32);
    std::unique_ptr<DDInterface> display(new DDInterface(&host));
    // Without a window Init is not called. main prints the tables first, so a missing display
    // costs only this last figure.
    if (!window || display->Init(window, true) != DDInterface::RESULT_OK) {
        std::printf("\nwhole frame: no display (%s)\n", display->mInitErrorText.c_str());
        return;
    }
    DDImage* screen = display->GetScreenImage();
    std::vector<uint32_t> bg(W * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint32_t sky = 0xFF000000 | (uint32_t(120 + y / 4) << 16) | (uint32_t(170 + y / 6) << 8) | 240;
            const uint32_t grass =
                0xFF000000 | (uint32_t(40 + (x * 7 + y * 3) % 40) << 16) | (uint32_t(120 + (x + y) % 50) << 8) | 40;
            bg[y * W + x] = y < 200 ? sky : grass;
        }
    std::unique_ptr<DDImage> background(new DDImage(display.get()));
    background->SetBits(bg.data(), W, H);
    background->GetSurface();  // as loaded images get theirs: copied by DirectDraw
    const uint32_t colours[5] = {0xD02020, 0xF0A020, 0x40B040, 0x8040C0, 0xE0E060};
    std::vector<std::unique_ptr<MemoryImage>> sprites;
    for (int i = 0; i < 5; ++i)
        sprites.push_back(MakeSprite(display.get(), colours[i], i));
    struct Place
    {
        int x, y, sprite, kind;
    };
    std::vector<Place> places;
    uint32_t seed = 12345;
    // The fixed seed gives the same scene on each run. Unsigned overflow wraps by definition, and
    // the upper bits are used because the low bits of such a generator repeat after a few steps.
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245 + 12345;
        return (seed >> 16) % n;
    };
    for (int i = 0; i < 200; ++i) {
        // kinds: 0 plain, 1 coloured, 2 additive, 3 rotated
        const int kind = i < 20 ? 1 : i < 40 ? 2 : i < 50 ? 3 : 0;
        // Left edges go up to 579 and top edges to 434, so an unturned 60 x 45 sprite stays inside
        // the frame. Braces evaluate the calls from left to right, which keeps the sequence fixed.
        places.push_back({int(next(W - 60)), int(next(H - 45)), int(next(5)), kind});
    }
    const Rect cell(0, 0, 60, 45), all(0, 0, W, H);
    auto draw = [&] {
        // The opaque background covers the previous frame, so repeated runs blend onto the same
        // picture instead of piling up.
        screen->Blt(background.get(), 0, 0, all, Color::White, 0);
        for (const Place& p : places) {
            MemoryImage* s = sprites[p.sprite].get();
            switch (p.kind) {
            case 1:
                screen->Blt(s, p.x, p.y, cell, Color(120, 200, 255, 220), 0);
                break;
            case 2:
                screen->Blt(s, p.x, p.y, cell, Color(255, 255, 255, 160), 1);
                break;
            case 3:
                // The angle varies with the place: x = 100 gives 1.4 rad. The pivot (30, 22) is
                // about the middle of the sprite.
                screen->BltRotated(s, float(p.x), float(p.y), cell, all, Color::White, 0, 0.4 + p.x * 0.01, 30.0f,
                                   22.0f);
                break;
            default:
                screen->Blt(s, p.x, p.y, cell, Color::White, 0);
            }
        }
    };
    const double drawSeconds = Time(draw);
    // The same with the draw surface locked once for the frame: the blitters' own locks
    // nest inside and reach DirectDraw no more.
    const double lockedSeconds = Time([&] {
        screen->LockSurface();
        draw();
        screen->UnlockSurface();
    });
    const double frameSeconds = Time([&] {
        draw();
        display->Redraw();
    });
    std::printf("\nwhole frame (640 x 480 background + 200 sprites of 60 x 45: 20 coloured, 20 additive, 10 "
                "rotated), %d-bit draw surface:\n",
                display->mReserved);
    std::printf("| draw, a lock per call | %.3f ms |\n| draw, one lock per frame | %.3f ms |\n"
                "| draw + present | %.3f ms |\n",
                drawSeconds * 1e3, lockedSeconds * 1e3, frameSeconds * 1e3);
    if (pngPath) {
        draw();
        display->Redraw();
        ImageLib::Image shot;
        const uint32_t* bits = screen->GetBits();
        // Null bits or a failed allocation leave saved false, which the message below reports.
        bool saved = bits && shot.Allocate(W, H);
        if (saved) {
            // Alpha is forced to 255, so the picture is opaque whatever the draw surface holds in
            // that byte.
            for (int i = 0; i < W * H; ++i)
                shot.mBits[i] = bits[i] | 0xFF000000;
            saved = ImageLib::WritePng(pngPath, &shot);
        }
        std::printf("frame saved: %s (%s)\n", pngPath, saved ? "ok" : "failed");
    }
    // The order matters: the images were made with a pointer to display, so they go before it, and
    // display goes before the window it was opened on.
    sprites.clear();
    background.reset();
    display.reset();
    DestroyWindow(window);
}

// The memory-image rows; the first is memcpy of the same bytes.
std::vector<Result> MemoryRows()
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
    // The pixel count is an argument here, unlike in SurfaceRows, because the clipped draw covers
    // only 620 x 460 pixels.
    auto run = [&](const char* name, double pixels, const std::function<void()>& fn) {
        results.push_back({name, Time(fn), pixels});
    };
    const double px = double(W) * H;
    // This must stay the first row, since main reads rows[0] as the memcpy time. It copies 640 *
    // 480 * 4 = 1,228,800 bytes.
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
    // The Graphics object is built inside the timed function, so its set-up counts and each run
    // begins with a fresh clip.
    run("Graphics::DrawImage clipped", 620.0 * 460.0, [&] {
        Graphics g(dest.get());
        g.ClipRect(10, 10, 620, 460);
        g.DrawImage(sprite.get(), 0, 0);
    });

    return results;
}

struct Section
{
    const char* title;
    // Entry i holds the rows measured at levels[i]. Each entry must list the same operations in
    // the same order, because PrintSection matches them by index.
    std::vector<std::vector<Result>> byLevel;
};

void PrintSection(const Section& section, const std::vector<Vec::Level>& levels, double memcpySeconds)
{
    std::printf("\n%s, Mpx/s (time / memcpy):\n| operation |", section.title);
    for (Vec::Level level : levels)
        std::printf(" %s |", Vec::LevelName(level));
    std::printf("\n|---|");
    for (size_t i = 0; i < levels.size(); ++i)
        std::printf("---:|");
    std::printf("\n");
    // Row count and names come from the first level, so at least one level must have been
    // measured.
    for (size_t row = 0; row < section.byLevel[0].size(); ++row) {
        std::printf("| %s |", section.byLevel[0][row].name);
        for (const std::vector<Result>& results : section.byLevel) {
            const Result& r = results[row];
            // For example, 307,200 pixels in 0.0001 s against a memcpy of 0.00005 s print as 3072
            // (2.00).
            std::printf(" %.0f (%.2f) |", r.pixels / r.secondsPerRun / 1e6, r.secondsPerRun / memcpySeconds);
        }
        std::printf("\n");
    }
}

// Arguments: --levels runs every row at each instruction-set level this processor has
// (scalar first), else at the best level only; any other argument names a PNG file for
// the whole frame, which is drawn only when a display can be opened.
int main(int argc, char** argv)
{
    bool allLevels = false;
    const char* png = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--levels") == 0)
            allLevels = true;
        else
            png = argv[i];
    }
    std::vector<Vec::Level> levels;
    for (Vec::Level level :
         {Vec::Level::Scalar, Vec::Level::Sse2, Vec::Level::Ssse3, Vec::Level::Sse41, Vec::Level::Avx2})
        if ((allLevels || level == Vec::BestLevel()) && static_cast<int>(level) <= static_cast<int>(Vec::BestLevel()))
            levels.push_back(level);
    Section memory{"memory images (ARGB)", {}}, s32{"surface 32-bit", {}}, s565{"surface 16-bit 565", {}},
        s555{"surface 16-bit 555", {}};
    // memcpy does not depend on the vector level, so its best time over all levels serves as the
    // one divisor for each table. Printing therefore waits until the loop has ended.
    double memcpySeconds = 1e9;
    for (Vec::Level level : levels) {
        // Set before the rows are measured, as the blitters take no level argument.
        Vec::SetLevel(level);
        std::vector<Result> rows = MemoryRows();
        memcpySeconds = std::min(memcpySeconds, rows[0].secondsPerRun);
        memory.byLevel.push_back(rows);
        s32.byLevel.push_back(SurfaceRows(32));
        s565.byLevel.push_back(SurfaceRows(565));
        s555.byLevel.push_back(SurfaceRows(555));
    }
    Vec::SetEnabled(true);
    std::printf("processor's best level: %s\n", Vec::LevelName(Vec::BestLevel()));
    for (const Section* section : {&memory, &s32, &s565, &s555})
        PrintSection(*section, levels, memcpySeconds);
    WholeFrame(png);
    return 0;
}
