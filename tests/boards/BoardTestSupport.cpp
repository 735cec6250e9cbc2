/*
 * Turns a drawn board into a picture file and judges it against a stored reference. A static
 * object notes the folder the program started in and then moves the process into assets, so
 * relative game paths resolve while pictures still go to the start folder. A comparison copies the
 * screen, saves the copy, and then either rewrites the reference or counts the pixels that differ
 * from it. An empty string means success, other text gives the reason for failure.
 */
#include "tests/boards/BoardTestSupport.h"

#include <direct.h>

#include <cstdlib>
#include <cstdio>

namespace BoardTest {

namespace {

std::string StartFolder()
{
    char buffer[1024] = {};
    return _getcwd(buffer, sizeof(buffer)) ? std::string(buffer) : std::string(".");
}

// Run in the game's working folder, as the game does: "images/...", "levels/...".
struct AssetsFolder
{
    // The start folder is read in the initialiser, before the body changes folder; read afterwards
    // it would name assets.
    AssetsFolder() : start(StartFolder())
    {
        const std::string assets = std::string(KITE_SOURCE_DIR) + "/assets";
        if (_chdir(assets.c_str()) != 0)
            std::fprintf(stderr, "cannot enter %s\n", assets.c_str());
    }
    std::string start;
};

AssetsFolder& Folders()
{
    static AssetsFolder folders;
    return folders;
}

// Enters the assets folder before any test runs.
const bool kEntered = (Folders(), true);

std::unique_ptr<Kite::ImageLib::Image> Copy(Kite::MemoryImage* image)
{
    std::unique_ptr<Kite::ImageLib::Image> out(new Kite::ImageLib::Image());
    out->Allocate(image->GetWidth(), image->GetHeight());
    const uint32_t* bits = image->GetBits();
    // Alpha is forced to opaque in the copy; the comparison looks at the three colour channels
    // alone.
    for (int i = 0; i < image->GetWidth() * image->GetHeight(); ++i)
        out->mBits[i] = bits[i] | 0xFF000000;
    return out;
}

}  // namespace

const std::string& OutputFolder()
{
    return Folders().start;
}

std::string CompareWithReference(Kite::MemoryImage* image, const std::string& name, int tolerance, int badLimit)
{
    std::unique_ptr<Kite::ImageLib::Image> picture = Copy(image);
    // Saved before the reference is read, so a failed comparison still leaves its picture to look
    // at.
    Kite::ImageLib::WritePng(OutputFolder() + "/" + name + ".png", picture.get());
    const std::string reference = std::string(KITE_SOURCE_DIR) + "/tests/boards/reference/" + name + ".png";
    const char* update = std::getenv("VELLAMOR_UPDATE_REFERENCES");
    if (update && *update) {
        Kite::ImageLib::WritePng(reference, picture.get());
        return std::string();
    }
    std::unique_ptr<Kite::ImageLib::Image> expected(Kite::ImageLib::ReadPng(reference));
    if (!expected)
        return "no reference picture " + reference;
    if (expected->mWidth != picture->mWidth || expected->mHeight != picture->mHeight)
        return "reference size differs";
    int bad = 0, firstX = -1, firstY = -1;
    for (int i = 0; i < picture->mWidth * picture->mHeight; ++i) {
        const uint32_t a = picture->mBits[i], b = expected->mBits[i];
        for (int shift = 0; shift < 24; shift += 8) {
            const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
            if (d > tolerance || d < -tolerance) {
                if (bad == 0) {
                    firstX = i % picture->mWidth;
                    firstY = i / picture->mWidth;
                }
                ++bad;
                // One channel out of tolerance is enough: the pixel counts once, however many
                // channels are off.
                break;
            }
        }
    }
    if (bad <= badLimit)
        return std::string();
    return std::to_string(bad) + " pixels differ from " + reference + ", first at (" + std::to_string(firstX) + ", " +
           std::to_string(firstY) + ")";
}

}  // namespace BoardTest
