// The walk of the blits, glyph and zoom routines across the screen column
// by column: the doubled-nibble plane byte. Private to the library.
#pragma once

#include <cstdint>

#include "gfx/internal.h"

namespace gfx_internal {

// The plane of a screen column as a byte with the plane bit in both nibbles
// (11h, 22h, 44h, 88h): the Map Mask reads the low nibble; rotating left by
// one selects the next plane, and the bit rotated out of bit 7 is the carry
// into the next video byte (plane 3 back to 0).
struct PlaneByte {
  uint8_t bits;

  static PlaneByte of_column(int16_t x) {
    return PlaneByte{static_cast<uint8_t>(0x11u << (static_cast<uint16_t>(x) & 3u))};
  }
  // Rotates left by one; returns the bit rotated out (0 or 1).
  uint16_t rotate() {
    const uint16_t carry = bits >> 7;
    bits = static_cast<uint8_t>((bits << 1) | carry);
    return carry;
  }
};

}  // namespace gfx_internal
