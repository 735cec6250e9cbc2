/*
 * Backs the shell tests with real menu pictures and with comparison of drawn screens against
 * stored ones. A menu is loaded from the assets folder, and its requests come back to the fake
 * application, which decodes each picture file once and hands out copies from a cache shared by
 * all fake applications of the run. Comparison reports through its returned text, where empty
 * means agreement, so a caller has to check that text.
 */
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace ShellTest {

namespace {

// Decoded pictures by path, read once per run (each request gets a copy).
std::map<std::string, std::unique_ptr<Kite::MemoryImage>>& PictureCache()
{
    static std::map<std::string, std::unique_ptr<Kite::MemoryImage>> cache;
    return cache;
}

}  // namespace

std::string OutputDir()
{
    return std::filesystem::current_path().string();
}

bool LoadMenuImages(Garden::BoardMenu& menu)
{
    // Only while the loader runs: other suites of the program write files into
    // their working folder, which must never be the game's content.
    const std::filesystem::path start = std::filesystem::current_path();
    std::filesystem::current_path(std::string(KITE_SOURCE_DIR) + "/assets");
    const bool loaded = menu.LoadImages();
    std::filesystem::current_path(start);
    return loaded;
}

Kite::Image* FakeApp::GetImage(const std::string& path)
{
    mLoads.push_back(path);
    // Checked before the cache, so a picture listed as missing fails even if an earlier test
    // already decoded it. The request is logged either way.
    if (mMissing.count(path) != 0)
        return nullptr;
    auto& cache = PictureCache();
    auto it = cache.find(path);
    if (it == cache.end()) {
        std::unique_ptr<Kite::ImageLib::Image> loaded(Kite::ImageLib::LoadImageFile(path));
        // A failed load is not cached, so the next request for this path tries the file again.
        if (!loaded)
            return nullptr;
        auto* image = new Kite::MemoryImage();
        image->SetBits(loaded->GetBits(), loaded->GetWidth(), loaded->GetHeight());
        it = cache.emplace(path, std::unique_ptr<Kite::MemoryImage>(image)).first;
    }
    // The caller gets its own copy, so changing or deleting it leaves the cached picture intact
    // for later tests.
    return new Kite::MemoryImage(*it->second);
}

std::unique_ptr<Garden::BoardMenu> LoadedMenu(FakeApp& app)
{
    std::unique_ptr<Garden::BoardMenu> menu(new Garden::BoardMenu(app));
    EXPECT_TRUE(LoadMenuImages(*menu));
    menu->Resize(0, 0, 640, 480);
    return menu;
}

uint32_t PicturePixel(Kite::Image* image, int x, int y)
{
    auto* memory = dynamic_cast<Kite::MemoryImage*>(image);
    if (memory == nullptr)
        return 0;
    // Pixels lie row by row: in a picture 10 wide, (3, 2) is at index 23. The position must lie
    // inside the picture.
    return memory->GetBits()[y * memory->GetWidth() + x];
}

std::string CompareWithReference(KiteTest::Screen& screen, const std::string& name, int tolerance)
{
    screen.Save(OutputDir() + "/" + name + ".png");
    const std::string reference = std::string(KITE_SOURCE_DIR) + "/tests/shell/reference/" + name;
    const char* update = std::getenv("VELLAMOR_UPDATE_REFERENCES");
    // An empty value counts as unset, but any other text, even "0", rewrites the reference.
    if (update != nullptr && *update != 0)
        return screen.Save(reference + ".png") ? "" : "could not write " + reference + ".png";

    std::unique_ptr<Kite::ImageLib::Image> expected(Kite::ImageLib::LoadImageFile(reference));
    if (!expected)
        return "no reference picture " + reference + ".png (run with VELLAMOR_UPDATE_REFERENCES=1 to make it)";
    const int w = screen.mImage.GetWidth(), h = screen.mImage.GetHeight();
    if (expected->GetWidth() != w || expected->GetHeight() != h)
        return "the reference has another size";
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const uint32_t a = screen.At(x, y), b = expected->GetBits()[y * w + x];
            // Shifts 0, 8 and 16 cover blue, green and red; alpha is not compared. With tolerance
            // 2, 0x10 against 0x12 passes and 0x10 against 0x13 differs.
            for (int shift = 0; shift < 24; shift += 8) {
                const int da = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
                if (da > tolerance || da < -tolerance) {
                    if (differing++ == 0) {
                        firstX = x;
                        firstY = y;
                    }
                    // One channel out of tolerance settles the pixel, so it is counted once.
                    break;
                }
            }
        }
    if (differing == 0)
        return "";
    std::ostringstream out;
    out << differing << " pixels differ from " << reference << ".png, the first at (" << firstX << ", " << firstY
        << ")";
    return out.str();
}

}  // namespace ShellTest
