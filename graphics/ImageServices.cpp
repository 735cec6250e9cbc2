/*
 * Holds the one ImageServices structure and falls back to built-in values for null entries. The
 * accessors look at it on each call, so a service filled in later takes effect at the next call.
 */
#include "graphics/ImageServices.h"

#include "graphics/Image.h"

namespace Kite {

namespace {

struct BuiltIn
{
    uint8_t mSaturation[512];
    NativeDisplay mDisplay;
    BuiltIn()
    {
        // Two 8-bit values add up to at most 510, so their sum fits the table: 200 + 100 = 300
        // gives 255.
        for (int i = 0; i < 512; ++i)
            mSaturation[i] = static_cast<uint8_t>(i < 256 ? i : 255);
        mDisplay.Set8888();
    }
};

BuiltIn& GetBuiltIn()
{
    static BuiltIn builtIn;
    return builtIn;
}

}  // namespace

ImageServices& GetImageServices()
{
    static ImageServices services;
    return services;
}

const uint8_t* SaturationTable()
{
    const uint8_t* table = GetImageServices().mSaturation;
    return table ? table : GetBuiltIn().mSaturation;
}

NativeDisplay* CurrentNativeDisplay()
{
    NativeDisplay* display = GetImageServices().mDisplay;
    return display ? display : &GetBuiltIn().mDisplay;
}

bool Is3DAccelerated()
{
    auto fn = GetImageServices().mIs3DAccelerated;
    return fn ? fn() : false;
}

}  // namespace Kite
