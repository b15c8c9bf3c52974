// The source walk of a column copy (pc::copy_column): how a blit's inner
// loop moves through its buffer, one byte per screen row.
#pragma once

#include <cstdint>

#include "pc/memory/far_ptr.h"

namespace pc {

// After each byte, `acc` grows by `add` (16-bit wrap) and the offset moves
// on by `step` (16-bit wrap) once for every `limit` that `acc` then holds:
//   acc += add; while (acc >= limit) { off += step; acc -= limit; }
// {step, 1, 1, 0} is a plain stride; {step, rows, screen rows, 0} picks
// rows as a zoom does. A limit below 1 leaves the offset where it is.
struct ColumnWalk {
  uint16_t step = 0;
  int16_t add = 1;
  int16_t limit = 1;
  int16_t acc = 0;

  bool plain_stride() const { return add == 1 && limit == 1 && acc == 0; }
  // The offset after one byte at `off`.
  uint16_t next(uint16_t off) {
    if (limit < 1) return off;
    acc = static_cast<int16_t>(static_cast<uint16_t>(acc + add));
    while (acc >= limit) {
      off = static_cast<uint16_t>(off + step);
      acc = static_cast<int16_t>(static_cast<uint16_t>(acc - limit));
    }
    return off;
  }
};

// A whole blit, column after column (pc::copy_columns): each column is one
// copy_column of `count` bytes from `src` down `dst` by `dst_step`; after
// it the plane byte (the plane bit in both nibbles) rotates left by one,
// the bit rotated out of bit 7 moves `dst.off` on by one, and the byte is
// written to `mask_port` (the Map Mask, its index already selected). The
// source of the next column: `src_across` on from this column's first
// offset, or (`src_from_end`) from the offset its copy returned; then
//   src_acc += src_add; while (src_acc >= src_limit) {
//     src.off += src_step; src_acc -= src_limit; }
// where src_limit >= 1 (16-bit wraps throughout).
struct ColumnBlit {
  FarPtr src;
  ColumnWalk walk;
  FarPtr dst;
  uint16_t dst_step = 0;
  uint16_t count = 0;
  bool skip_zero = false;
  int16_t columns = 0;  // none below 1
  uint8_t plane_bits = 0x11;
  uint16_t mask_port = 0x3C5;
  bool src_from_end = false;
  uint16_t src_across = 0;
  uint16_t src_step = 0;
  int16_t src_add = 0;
  int16_t src_limit = 1;
  int16_t src_acc = 0;
};

}  // namespace pc
