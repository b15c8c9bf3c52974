// The 256-colour line's colour look-up: index bytes to 0x00RRGGBB pixels
// through the adapter's 256-entry table, 64 pixels at a time where the CPU
// has byte permutes across a whole vector (x86-64 AVX-512 VBMI), one at a
// time elsewhere. Defined in palette_lookup.cpp (the choice, the portable
// path) and palette_lookup_avx512.cpp (the vector kernel).
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc::vga {

// A 256-entry colour table as four 256-byte tables, byte b of every entry in
// table b (blue, green, red, the top byte): the form the vector kernel looks
// bytes up in. Kept beside the table itself and split again whenever it is
// rebuilt.
struct PaletteBytes {
  alignas(64) uint8_t bytes[4][256];

  // Splits the 256 entries of `rgb`.
  void split(const uint32_t* rgb);
};

// out[k] = rgb[in[k]] for k < count, one pixel at a time: the portable path.
inline void lookup_palette_scalar(const uint32_t* rgb, const uint8_t* in, size_t count,
                                  uint32_t* out) {
  const uint8_t* const end = in + count;
  // Sixteen pixels a turn: the loop's own steps and test are then a small
  // part of the work.
  for (const uint8_t* const whole = in + (count & ~size_t{15}); in != whole; in += 16, out += 16) {
    for (uint32_t k = 0; k < 16; ++k) out[k] = rgb[in[k]];
  }
  for (; in < end; ++in) *out++ = rgb[*in];
}

// Whether this CPU runs lookup_palette_avx512 (decided once); always false
// in builds for other targets.
bool palette_vector_supported();

// out[k] = the entry that `table` splits for in[k], for k < count: the
// vector kernel. Only where palette_vector_supported(); in builds for other
// targets the same result one pixel at a time.
void lookup_palette_avx512(const PaletteBytes& table, const uint8_t* in, size_t count,
                           uint32_t* out);

namespace detail {
extern const bool palette_vector;  // palette_vector_supported(), read on the hot path
}

// Below this many pixels the vector kernel's start (loading the tables)
// costs more than it saves.
inline constexpr size_t kPaletteVectorMin = 16;

// out[k] = rgb[in[k]] for k < count, through the vector kernel where this CPU
// has it and `split` (rgb's entries split, or nullptr) is given.
inline void lookup_palette(const uint32_t* rgb, const PaletteBytes* split, const uint8_t* in,
                           size_t count, uint32_t* out) {
  if (split != nullptr && count >= kPaletteVectorMin && detail::palette_vector) {
    lookup_palette_avx512(*split, in, count, out);
  } else {
    lookup_palette_scalar(rgb, in, count, out);
  }
}

}  // namespace pc::vga
