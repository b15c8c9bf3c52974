// Register fields: a named view (register index, low bit, width) of the raw
// bytes a unit keeps. Code reads a field by name, never by a bare mask.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pc::vga {

struct Field {
  uint8_t reg;    // register index within its unit
  uint8_t lo;     // lowest bit
  uint8_t width;  // number of bits
};

template <std::size_t N>
constexpr uint32_t get(const std::array<uint8_t, N>& regs, Field f) {
  return (uint32_t{regs[f.reg]} >> f.lo) & ((1u << f.width) - 1u);
}

template <std::size_t N>
constexpr bool flag(const std::array<uint8_t, N>& regs, Field f) {
  return get(regs, f) != 0;
}

// Byte b replicated into all four plane lanes of a 32-bit word.
constexpr uint32_t spread(uint32_t b) {
  return (b & 0xFFu) * 0x01010101u;
}

// Bits 0-3 of `planes` widened to lane masks: bit p set gives FFh in lane p.
constexpr uint32_t lane_mask(uint32_t planes) {
  return ((planes & 1u) ? 0x000000FFu : 0u) | ((planes & 2u) ? 0x0000FF00u : 0u) |
         ((planes & 4u) ? 0x00FF0000u : 0u) | ((planes & 8u) ? 0xFF000000u : 0u);
}

// lane_mask of every 4-bit plane set.
inline constexpr uint32_t kLaneMasks[16] = {
    lane_mask(0),  lane_mask(1),  lane_mask(2),  lane_mask(3), lane_mask(4),  lane_mask(5),
    lane_mask(6),  lane_mask(7),  lane_mask(8),  lane_mask(9), lane_mask(10), lane_mask(11),
    lane_mask(12), lane_mask(13), lane_mask(14), lane_mask(15)};

}  // namespace pc::vga
