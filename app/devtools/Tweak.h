#pragma once
// The tweak macros (see app/devtools/ModVal.h). Included only by sources that
// use them: the names are short on purpose, as the reparse looks for them in
// the source text.
#include "app/devtools/ModVal.h"

#define M(value) ::Kite::ModValGet(__FILE__, 0, __LINE__, value)
#define M1(value) ::Kite::ModValGet(__FILE__, 1, __LINE__, value)
#define M2(value) ::Kite::ModValGet(__FILE__, 2, __LINE__, value)
#define M3(value) ::Kite::ModValGet(__FILE__, 3, __LINE__, value)
#define M4(value) ::Kite::ModValGet(__FILE__, 4, __LINE__, value)
#define M5(value) ::Kite::ModValGet(__FILE__, 5, __LINE__, value)
#define M6(value) ::Kite::ModValGet(__FILE__, 6, __LINE__, value)
#define M7(value) ::Kite::ModValGet(__FILE__, 7, __LINE__, value)
#define M8(value) ::Kite::ModValGet(__FILE__, 8, __LINE__, value)
#define M9(value) ::Kite::ModValGet(__FILE__, 9, __LINE__, value)
