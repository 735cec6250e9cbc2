#pragma once
// What images and drawing need of the application and its display. The application fills
// the structure returned by GetImageServices; with nothing filled in, images work on
// their own: a built-in saturation table, a 32-bit 8:8:8 pixel format and no 3D side.

#include <cstdint>

namespace Kite {

class MemoryImage;
class NativeDisplay;

struct ImageServices
{
    // 512 entries: i for 0..255, 255 above. Null selects the built-in table.
    const uint8_t* mSaturation = nullptr;
    // The display whose pixel format the premultiplied caches use. Null selects 8:8:8.
    NativeDisplay* mDisplay = nullptr;
    // 3D side of the display; each may be left null.
    bool (*mIs3DAccelerated)() = nullptr;
    void (*mRemoveImageTexture)(MemoryImage* image) = nullptr;
    bool (*mReadTextureBits)(MemoryImage* image) = nullptr;
};

ImageServices& GetImageServices();

// The saturation table in use (never null).
const uint8_t* SaturationTable();
// The display format in use (never null).
NativeDisplay* CurrentNativeDisplay();
bool Is3DAccelerated();

}  // namespace Kite
