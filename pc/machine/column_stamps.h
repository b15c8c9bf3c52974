// The memory change stamps of a column copy's runs: the blocks a column
// spans, stamped at once, the blocks the last column stamped in the same
// epoch left alone (vga.h, column_runs).
#pragma once

#include <algorithm>
#include <cstdint>

#include "pc/machine/access.h"
#include "pc/machine/machine.h"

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

namespace pc {

[[gnu::always_inline]] inline void Machine::lane_column_done(uint32_t writes, Picos cost,
                                                             bool changed, uint32_t p,
                                                             uint32_t p_last) {
  clock.now += writes * cost;
  if (changed) {
    vga.changed_ = true;
    column_copy::stamp_offsets(vga, std::min(p, p_last), std::max(p, p_last));
  }
  if (trace_ != nullptr && trace_->memory) trace_->counts.vram_bytes_written += writes;
}

}  // namespace pc
