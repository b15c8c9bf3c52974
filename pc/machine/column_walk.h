// The source walk of a column copy (pc::copy_column): how a blit's inner
// loop moves through its buffer, one byte per screen row.
#pragma once

#include <cstdint>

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

}  // namespace pc
