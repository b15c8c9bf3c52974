// Far heap: first-fit over the gaps between used blocks.
#include "pc/memory/heap.h"

namespace pc {

FarHeap::FarHeap(uint16_t first_seg, uint32_t bytes)
    : first_seg_(first_seg), paragraphs_(bytes >> 4) {
  const uint32_t room = 0x10000u - first_seg;  // paragraphs up to the 1 MiB top
  if (paragraphs_ > room) paragraphs_ = room;
}

FarPtr FarHeap::alloc(uint32_t bytes) {
  if (bytes == 0) return kNullFar;
  // The sum is 64-bit so that a request near 4 GiB cannot wrap to a tiny block; 17 bytes take 2
  // paragraphs.
  const uint64_t need = (uint64_t{bytes} + 15) >> 4;
  uint32_t gap_start = 0;
  bool found = false;
  // The map runs in paragraph order, so gap_start is where the previous block ends: with
  // paragraphs 0-1 and 5 used, 40 bytes need 3 and get 2-4.
  for (const auto& [start, count] : used_) {
    if (start - gap_start >= need) {
      found = true;
      break;
    }
    gap_start = start + count;
  }
  if (!found && paragraphs_ - gap_start < need) return kNullFar;
  used_.emplace(gap_start, static_cast<uint32_t>(need));
  return FarPtr(static_cast<uint16_t>(first_seg_ + gap_start), 0);
}

void FarHeap::free(FarPtr block) {
  if (block.is_null()) return;
  const auto it = block.off == 0 ? used_.find(uint32_t{block.seg} - first_seg_) : used_.end();
  if (block.seg < first_seg_ || it == used_.end()) {
    ++bad_frees_;
    return;
  }
  // Gaps are not stored, so erasing the entry is enough to join the space with free neighbours.
  used_.erase(it);
}

uint32_t FarHeap::bytes_free() const {
  uint32_t used = 0;
  for (const auto& [start, count] : used_) used += count;
  return (paragraphs_ - used) << 4;
}

}  // namespace pc
