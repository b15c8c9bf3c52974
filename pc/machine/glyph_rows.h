// The rows of a bitmap byte's eight columns (pc::glyph_walk at one line a
// row and one screen column a bit): where nothing services the beam
// between their first store and their last Map Mask write, the eight
// columns, one plane after another from one plane on, are eight
// neighbouring bytes of the plane words in each row (plane p in byte p of
// a word, on a little-endian host), so a row is one 8-byte merge of the
// colour under the byte's bits (pixel_columns.cpp says when it applies).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "pc/machine/access.h"

namespace pc::glyph_rows {

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
inline constexpr bool kRows = true;
#else
inline constexpr bool kRows = false;
#endif

// Byte k of the mask of bitmap byte b is FFh when bit 80h >> k of b is
// set: column k of the byte stores there.
constexpr std::array<uint64_t, 256> make_masks() {
  std::array<uint64_t, 256> masks{};
  for (uint32_t b = 0; b < 256; ++b) {
    for (uint32_t k = 0; k < 8; ++k) {
      if ((b & (0x80u >> k)) != 0) masks[b] |= uint64_t{0xFF} << (8 * k);
    }
  }
  return masks;
}
inline constexpr std::array<uint64_t, 256> kMasks = make_masks();

// The number of set bits of each byte: the stores of its eight columns.
constexpr std::array<uint8_t, 256> make_counts() {
  std::array<uint8_t, 256> counts{};
  for (uint32_t b = 1; b < 256; ++b) counts[b] = static_cast<uint8_t>(counts[b >> 1] + (b & 1));
  return counts;
}
inline constexpr std::array<uint8_t, 256> kCounts = make_counts();

// One row: the colour's bytes stored under `mask` into the 8 bytes at
// `at`, the first of which is plane `plane` of plane offset `p`. Marks the
// blocks of the plane words it changes and returns whether it changed any.
inline bool store_row(uint8_t* at, uint64_t mask, uint64_t colours, uint32_t p, uint32_t plane,
                      uint64_t* stamps, uint64_t epoch) {
  uint64_t old;
  std::memcpy(&old, at, sizeof old);
  const uint64_t diff = (old ^ colours) & mask;
  if (diff == 0) return false;
  const uint64_t word = old ^ diff;
  std::memcpy(at, &word, sizeof word);
  // The first and the last changed byte: their words are the first and the
  // last changed (four words at most, so two blocks at most).
  const uint32_t first = p + (plane + static_cast<uint32_t>(__builtin_ctzll(diff)) / 8) / 4;
  const uint32_t last = p + (plane + (63 - static_cast<uint32_t>(__builtin_clzll(diff))) / 8) / 4;
  stamps[first >> vga::kStampShift] = epoch;
  stamps[last >> vga::kStampShift] = epoch;
  return true;
}

}  // namespace pc::glyph_rows
