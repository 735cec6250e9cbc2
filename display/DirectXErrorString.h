// The symbolic names of DirectX result codes, for error texts.
#pragma once

#include <windows.h>

#include <string>

namespace Kite {

// The header name of a DirectDraw 7, Direct3D 7 or DirectSound result code
// ("DDERR_SURFACELOST"), or the code in lowercase hexadecimal without prefix
// or leading zeros when it has none ("80004003", "0" for DD_OK).
std::string GetDirectXErrorString(HRESULT code);

}  // namespace Kite
