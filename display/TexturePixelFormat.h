#pragma once
// DirectDraw pixel formats of the renderer's texture format ids (display/TextureLayout.h):
// A8R8G8B8 (1), A4R4G4B4 (2), R5G6B5 (4) and Palette8 (8).
#include <windows.h>
#include <ddraw.h>

namespace Kite {

// A zeroed 32-byte DDPIXELFORMAT for a format id (left zeroed but for its size for an
// unknown id).
void MakeTexturePixelFormat(int formatId, DDPIXELFORMAT& format);
// The id of a pixel format: flags, bit count and all four masks must match (flags and bit
// count alone for Palette8); 0 for anything else.
int GetTexturePixelFormatId(const DDPIXELFORMAT& format);

}  // namespace Kite
