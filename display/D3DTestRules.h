#pragma once
// The rules of the 3D capability test that need no device: the video memory
// count, the adapter lists and the driver-age rule, the read-back of a render
// target's pixel words, the judgement of a scene's read-back and the display's
// 3D decision. Plain C++ (the adapter lists are read with stdio).
#include <cstdint>
#include <cstdio>
#include <string>

#include "display/D3DTestImage.h"

namespace Kite {

// Whole megabytes of video memory the test counts: the desktop's bytes
// (bitsPerPixel / 8 x width x height) plus the adapter's total, summed in 64
// bits so that a total near 4 GB cannot wrap to a small number.
uint32_t TotalVideoMemoryMB(uint32_t bitsPerPixel, uint32_t width, uint32_t height, uint32_t totalBytes);

// True when an entry of the open adapter list occurs in the description,
// ignoring case. One entry a line, trimmed of white space; empty lines are
// skipped; a line longer than 4000 bytes is taken in pieces, each an entry.
bool MatchCardList(FILE* file, const std::string& description);

// The adapter rule, with the lists in folder (empty: the working folder; else
// ending in a path separator):
// listed in "vhwb.dat" is unsupported; else, when "vhw.dat" exists, it alone
// decides; else a driver file from 2002 or later, or a description naming
// "nvidia", "radeon" or "ati " (any case), is supported.
bool IsCardSupportedByLists(const std::string& description, int32_t driverFileYear,
                            const std::string& folder = std::string());

// The index of the highest set bit of a channel mask among bits 31 to 1 (0 when
// none is set).
int TopMaskBit(uint32_t mask);
// A render-target pixel word as opaque ARGB: each channel masked out and moved
// so that its top bit lands on bit 23 (red), 15 (green) or 7 (blue).
uint32_t ReadBackPixel(uint32_t word, uint32_t redMask, uint32_t greenMask, uint32_t blueMask);
// Reads a locked render target (pitch bytes a row) of 16 or 32 bits a pixel
// into every row and column of image. False with the reason in error for 24
// bits ("Can't test 24-bit mode.") and any other depth ("Invalid Color Depth").
bool ReadBackSurface(const void* bits, int pitch, int bitsPerPixel, uint32_t redMask, uint32_t greenMask,
                     uint32_t blueMask, D3DTestImage& image, std::string& error);

// What a blend scene's 10 x 10 block at (0, 0) shows.
enum class SceneOutcome {
    Pass,        // the expected colour, every pixel the same
    Uneven,      // the expected colour within the tolerance, but not every pixel the same
    WrongColor,  // at least one pixel farther than the tolerance
};
SceneOutcome JudgeBlendScene(const D3DTestImage& readBack, uint32_t expected);
// True when the 62 x 62 block at (0, 0) shows the stripes of a quad drawn at
// (-2, -2) and clipped at the target's edges.
bool ClipSceneIsClean(const D3DTestImage& readBack);

// The display's 3D flag after a test: on when automatic 3D is wished and the
// verdict is clean; off after a failure, and off after a fresh warning (a
// cached warning leaves the application's own choice alone); else unchanged.
bool Decide3DEnabled(bool enabled, bool autoWish, bool failed, bool warned, bool verdictIsNew);

}  // namespace Kite
