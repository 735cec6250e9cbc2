// The device-free rules of the 3D capability test.
#include "display/D3DTestRules.h"

#include "core/Common.h"

namespace Kite {

uint32_t TotalVideoMemoryMB(uint32_t bitsPerPixel, uint32_t width, uint32_t height, uint32_t totalBytes)
{
    // The cast comes first so that the whole product is 64-bit. A 1024 x 768 desktop at 32 bits is
    // 3145728 bytes, exactly 3 MB; the shift rounds the sum down.
    uint64_t desktop = static_cast<uint64_t>(bitsPerPixel / 8) * height * width;
    return static_cast<uint32_t>((desktop + totalBytes) >> 20);
}

bool MatchCardList(FILE* file, const std::string& description)
{
    char line[4000];
    while (std::fgets(line, sizeof(line), file)) {
        // Trim also removes the newline that fgets keeps, which would otherwise stop an entry from
        // being found inside a description.
        std::string entry = Trim(line);
        if (entry.empty())
            continue;
        if (StrFindNoCase(description.c_str(), entry.c_str()) >= 0)
            return true;
    }
    return false;
}

bool IsCardSupportedByLists(const std::string& description, int32_t driverFileYear, const std::string& folder)
{
    if (FILE* bad = std::fopen((folder + "vhwb.dat").c_str(), "r")) {
        bool listed = MatchCardList(bad, description);
        std::fclose(bad);
        if (listed)
            return false;
    }
    // Once this file opens, its answer is final: an empty list rejects every adapter that gets
    // here, whatever the driver's year.
    if (FILE* good = std::fopen((folder + "vhw.dat").c_str(), "r")) {
        bool listed = MatchCardList(good, description);
        std::fclose(good);
        return listed;
    }
    if (driverFileYear >= 2002)
        return true;
    const char* text = description.c_str();
    // The space after "ati" keeps words such as "compatible" from matching. A driver year of 0,
    // meaning the date was not read, is also decided here.
    return StrFindNoCase(text, "nvidia") >= 0 || StrFindNoCase(text, "radeon") >= 0 || StrFindNoCase(text, "ati ") >= 0;
}

int TopMaskBit(uint32_t mask)
{
    for (int bit = 31; bit >= 1; bit--)
        if (mask & (1u << bit))
            return bit;
    // A mask of just bit 0 and an empty mask both give 0.
    return 0;
}

namespace {

uint32_t Place(uint32_t value, int shift)
{
    // ReadBackPixel passes shifts from -24 to 23, so neither branch reaches 32, where a shift
    // would be undefined.
    return shift > 0 ? value << shift : value >> -shift;
}

}  // namespace

uint32_t ReadBackPixel(uint32_t word, uint32_t redMask, uint32_t greenMask, uint32_t blueMask)
{
    // With 5-6-5 masks the shifts are 8, 5 and 3, so white 0xFFFF reads back as 0xFFF8FCF8. The
    // low bits stay zero; the squared distance from true white is 49 + 9 + 49 = 107, well inside
    // the tolerance.
    return 0xFF000000u | Place(word & redMask, 23 - TopMaskBit(redMask)) |
           Place(word & greenMask, 15 - TopMaskBit(greenMask)) | Place(word & blueMask, 7 - TopMaskBit(blueMask));
}

bool ReadBackSurface(const void* bits, int pitch, int bitsPerPixel, uint32_t redMask, uint32_t greenMask,
                     uint32_t blueMask, D3DTestImage& image, std::string& error)
{
    if (bitsPerPixel == 24) {
        error = "Can't test 24-bit mode.";
        return false;
    }
    if (bitsPerPixel != 16 && bitsPerPixel != 32) {
        error = "Invalid Color Depth";
        return false;
    }
    // The image's size sets how much is read, so it must be created beforehand and be no larger
    // than the locked surface.
    for (int y = 0; y < image.GetHeight(); y++) {
        const uint8_t* row = static_cast<const uint8_t*>(bits) + static_cast<ptrdiff_t>(y) * pitch;
        for (int x = 0; x < image.GetWidth(); x++) {
            uint32_t word = bitsPerPixel == 32 ? reinterpret_cast<const uint32_t*>(row)[x]
                                               : reinterpret_cast<const uint16_t*>(row)[x];
            image.SetPixel(x, y, ReadBackPixel(word, redMask, greenMask, blueMask));
        }
    }
    return true;
}

SceneOutcome JudgeBlendScene(const D3DTestImage& readBack, uint32_t expected)
{
    int32_t count = 0;
    bool uniform = readBack.CheckUniform(expected, count, 10, 10);
    // A wrong colour outranks unevenness, so Uneven is reported only when the count is 0.
    if (count > 0)
        return SceneOutcome::WrongColor;
    return uniform ? SceneOutcome::Pass : SceneOutcome::Uneven;
}

bool ClipSceneIsClean(const D3DTestImage& readBack)
{
    // A 64-wide quad at -2 loses two columns and shows 62. Losing an even number keeps column 0
    // black, so the block's parity still fits the stripes.
    return readBack.CountStripeErrors(62, 62, 0, 0) == 0;
}

bool Decide3DEnabled(bool enabled, bool autoWish, bool failed, bool warned, bool verdictIsNew)
{
    // Automatic 3D switches on only when there is neither failure nor warning, so the two
    // switch-offs below cannot undo it.
    if (autoWish && !failed && !warned)
        enabled = true;
    if (failed)
        enabled = false;
    if (verdictIsNew && (failed || warned))
        enabled = false;
    return enabled;
}

}  // namespace Kite
