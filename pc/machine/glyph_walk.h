// The walk of a one-bit bitmap onto the planar screen (pc::glyph_walk): how
// the glyph routines go through a bitmap, one screen column at a time.
#pragma once

#include <cstdint>

#include "pc/memory/far_ptr.h"

namespace pc {

// For each of `bytes_per_row` source bytes, for each of its bits from 80h
// down, `x_factor` screen columns. Each column is one glyph_column of `rows`
// rows from `src` (down by `bytes_per_row`) onto `dst` (down by `stride`),
// `y_factor` lines a row; after it the plane byte (the plane bit in both
// nibbles) rotates left by one, the bit rotated out of bit 7 moves dst.off
// on by one, and the byte is written to the sequencer data port (the Map
// Mask, its index already selected). After a source byte's bits the source
// moves on by one (16-bit wraps throughout).
struct GlyphWalk {
  FarPtr src;
  uint16_t bytes_per_row = 0;
  uint16_t rows = 0;
  FarPtr dst;
  uint16_t stride = 0;
  uint16_t x_factor = 1;
  uint16_t y_factor = 1;
  uint8_t plane_bits = 0x11;
  uint8_t colour = 0;
};

}  // namespace pc
