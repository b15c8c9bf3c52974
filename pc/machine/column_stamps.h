// The memory change stamps of a column copy's runs: the blocks a column
// spans, stamped at once, the blocks the last column stamped in the same
// epoch left alone (vga.h, column_runs).
#pragma once

#include <cstdint>

#include "pc/machine/access.h"

namespace pc::column_copy {

// Stamps blocks [first, last] (first <= last) with the epoch, except those
// the last column stamped in this same epoch.
void stamp_more_blocks(vga::CpuSide& side, uint32_t first, uint32_t last);

// The blocks of plane offsets [first, last] changed in this epoch.
[[gnu::always_inline]] inline void stamp_offsets(vga::CpuSide& side, uint32_t first,
                                                 uint32_t last) {
  first >>= vga::kStampShift;
  last >>= vga::kStampShift;
  if (side.stamped_epoch_ == side.epoch_ && first >= side.stamped_first_ &&
      last <= side.stamped_last_) {
    return;
  }
  stamp_more_blocks(side, first, last);
}

}  // namespace pc::column_copy
