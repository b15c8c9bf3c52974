// Far heap in conventional memory: blocks of whole paragraphs, each starting
// at offset 0 of its own segment, first fit, neighbours merged on release.
// The bookkeeping lives on the host side, so no program write can damage it.
#pragma once

#include <cstdint>
#include <map>

#include "pc/memory/far_ptr.h"

namespace pc {

class FarHeap {
 public:
  // `bytes` of heap from segment `first_seg` upward (rounded down to paragraphs).
  FarHeap(uint16_t first_seg, uint32_t bytes);

  // A block of at least `bytes` bytes, or the null far pointer when no free
  // run is large enough. A request of 0 bytes returns null.
  FarPtr alloc(uint32_t bytes);
  // Releases a block returned by alloc. Null is ignored; any other pointer
  // that alloc did not return is ignored too (counted in bad_frees).
  void free(FarPtr block);

  uint32_t blocks_in_use() const { return static_cast<uint32_t>(used_.size()); }
  uint32_t bytes_free() const;
  uint32_t bad_frees() const { return bad_frees_; }

 private:
  uint16_t first_seg_;
  uint32_t paragraphs_;
  std::map<uint32_t, uint32_t> used_;  // first paragraph -> paragraph count
  uint32_t bad_frees_ = 0;
};

}  // namespace pc
