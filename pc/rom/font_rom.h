// Character sets in the machine's ROM, compiled at build time from the
// readable drawings in assets/ (see tools/fontc.cpp).
#pragma once

#include <cstdint>

namespace pc {

// 256 glyphs, 8 bytes each (top row first, bit 7 leftmost), code page 437 layout.
extern const uint8_t kFont8x8[256 * 8];
// 256 glyphs, 16 bytes each, for text mode.
extern const uint8_t kFont8x16[256 * 16];

}  // namespace pc
