#include "pc/machine/column_stamps.h"

#include <algorithm>

namespace pc::column_copy {

// Stamps blocks [first, last] (first <= last) with the epoch, except those
// the last column stamped in this same epoch.
void stamp_more_blocks(vga::CpuSide& side, uint32_t first, uint32_t last) {
  const uint64_t epoch = side.epoch_;
  uint64_t* const stamps = side.stamps_;
  if (side.stamped_epoch_ == epoch && first <= side.stamped_last_ + 1 &&
      last + 1 >= side.stamped_first_) {
    if (first < side.stamped_first_) {
      std::fill(stamps + first, stamps + side.stamped_first_, epoch);
      side.stamped_first_ = first;
    }
    if (last > side.stamped_last_) {
      std::fill(stamps + side.stamped_last_ + 1, stamps + last + 1, epoch);
      side.stamped_last_ = last;
    }
    return;
  }
  std::fill(stamps + first, stamps + last + 1, epoch);
  side.stamped_first_ = first;
  side.stamped_last_ = last;
  side.stamped_epoch_ = epoch;
}

}  // namespace pc::column_copy
