// The source walks of a column copy's runs (column_copy.cpp): a plain
// stride, and a zoom's row accumulator (ColumnWalk) with its whole steps
// taken at once. Each gives the offset after a byte, wrapping (next) or not
// (ahead), and how many steps the offset makes over a number of bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "pc/machine/column_walk.h"

namespace pc::column_copy {

// The walks of the runs: a plain stride, and the row accumulator with its
// whole steps taken at once (ColumnWalk::next where `acc` stays in
// [0, limit) and acc + add cannot wrap).
struct StrideWalk {
  uint16_t step;
  uint16_t next(uint16_t off) const { return static_cast<uint16_t>(off + step); }
  // Unwrapped (lane_column): the offset after one byte, and how many steps
  // the offset makes over `bytes` bytes.
  ptrdiff_t ahead(ptrdiff_t off) const { return off + static_cast<int16_t>(step); }
  int64_t steps(uint32_t bytes) const { return bytes; }
};
struct RowWalk {
  uint16_t step, whole;
  int32_t whole_steps, part, limit, acc;
  static bool fits(const ColumnWalk& w) {
    return w.limit >= 1 && w.add >= 0 && w.acc >= 0 && w.acc < w.limit &&
           int32_t{w.limit} - 1 + w.add <= INT16_MAX;
  }
  explicit RowWalk(const ColumnWalk& w)
      : step(w.step),
        whole(static_cast<uint16_t>(w.step * static_cast<uint32_t>(w.add / w.limit))),
        whole_steps(w.add / w.limit),
        part(w.add % w.limit),
        limit(w.limit),
        acc(w.acc) {}
  uint16_t next(uint16_t off) {
    off = static_cast<uint16_t>(off + whole);
    acc += part;
    if (acc >= limit) {
      off = static_cast<uint16_t>(off + step);
      acc -= limit;
    }
    return off;
  }
  ptrdiff_t ahead(ptrdiff_t off) {
    off += static_cast<int16_t>(step) * static_cast<ptrdiff_t>(whole_steps);
    acc += part;
    if (acc >= limit) {
      off += static_cast<int16_t>(step);
      acc -= limit;
    }
    return off;
  }
  int64_t steps(uint32_t bytes) const {
    return int64_t{whole_steps} * bytes + (acc + int64_t{part} * bytes) / limit;
  }
};

// RowWalk while the screen grows the buffer (add < limit): a source row
// for one or more screen rows, never a whole step.
struct GrowWalk {
  uint16_t step;
  int32_t part, limit, acc;
  explicit GrowWalk(const ColumnWalk& w) : step(w.step), part(w.add), limit(w.limit), acc(w.acc) {}
  uint16_t next(uint16_t off) {
    acc += part;
    if (acc >= limit) {
      off = static_cast<uint16_t>(off + step);
      acc -= limit;
    }
    return off;
  }
  ptrdiff_t ahead(ptrdiff_t off) {
    acc += part;
    if (acc >= limit) {
      off += static_cast<int16_t>(step);
      acc -= limit;
    }
    return off;
  }
  int64_t steps(uint32_t bytes) const { return (acc + int64_t{part} * bytes) / limit; }
};

// Whether `n` bytes of the walk from buffer offset `s` read no offset past
// either end of the segment (so that its offsets need no wrapping).
template <class Walk>
bool walk_stays(const Walk& walk, uint16_t s, uint32_t n) {
  const int64_t d = static_cast<int16_t>(walk.step);
  // At most one step a byte for a plain stride or a growing zoom: a bound
  // without the division, exact for the plain stride.
  if constexpr (!std::is_same_v<Walk, RowWalk>) {
    const int64_t bound = s + d * int64_t{n - 1};
    if (bound >= 0 && bound <= 0xFFFF) return true;
    if constexpr (std::is_same_v<Walk, StrideWalk>) return false;
  }
  const int64_t last = s + d * walk.steps(n - 1);
  return last >= 0 && last <= 0xFFFF;
}

}  // namespace pc::column_copy
