// Private helpers of the blits, glyph and latch routines: the VGA ports they
// program and the doubled-nibble plane byte that walks the screen column by
// column. Not part of the public header.
#pragma once

#include <cstdint>

#include "pc/pc.h"

namespace gfx_internal {

inline constexpr uint16_t kSeqIndex = 0x3C4;  // sequencer index
inline constexpr uint16_t kSeqData = 0x3C5;   // sequencer data
inline constexpr uint16_t kGcIndex = 0x3CE;   // graphics controller index
inline constexpr uint16_t kGcData = 0x3CF;    // graphics controller data
inline constexpr uint16_t kDacReadIndex = 0x3C7;
inline constexpr uint16_t kDacWriteIndex = 0x3C8;
inline constexpr uint16_t kDacData = 0x3C9;

inline constexpr uint8_t kSeqMapMask = 0x02;    // 1 bit per plane enabled for writes
inline constexpr uint8_t kGcDataRotate = 0x03;  // bits 0-2 rotate count, 3-4 logical function
inline constexpr uint8_t kGcReadMap = 0x04;     // plane read in read mode 0
inline constexpr uint8_t kGcBitMask = 0x08;     // 1 = bit from the processor, 0 = from the latch

// 16-bit wrapping arithmetic, as the 8086 registers do it.
inline uint16_t u16(int32_t v) {
  return static_cast<uint16_t>(v);
}
inline int16_t s16(int32_t v) {
  return static_cast<int16_t>(v);
}
// Low 16 bits of a product, read as signed (an 8086 IMUL kept in AX).
inline int16_t mul16(int32_t a, int32_t b) {
  return static_cast<int16_t>(
      static_cast<uint16_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)));
}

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

// Video offset of column x in the row at `row`: row + (x >> 2), logical shift.
inline uint16_t column_offset(uint16_t row, int16_t x) {
  return static_cast<uint16_t>(row + (static_cast<uint16_t>(x) >> 2));
}

// Selects the sequencer Map Mask and writes `mask` to it.
inline void select_map_mask(uint8_t mask) {
  pc::out8(kSeqIndex, kSeqMapMask);
  pc::out8(kSeqData, mask);
}

}  // namespace gfx_internal
