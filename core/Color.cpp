#include "core/Color.h"

namespace Kite {

// Constant-initialised, so they are valid before any other global is built.
const Color Color::Black(0, 0, 0, 255);
const Color Color::White(255, 255, 255, 255);

}  // namespace Kite
