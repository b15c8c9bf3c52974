// Display memory: runs of string instructions (word stores, latch copies),
// each equal to the same accesses made one at a time.
#include <algorithm>

#include "pc/vga/memory.h"

namespace pc::vga {

namespace {

// The bytes of a store run that lie before the next 64 KiB wrap of `off`.
uint32_t before_wrap(uint32_t off, uint32_t bytes) {
  return std::min(bytes, kPlaneBytes - off);
}

// Whether the plane words [s, s + n) and [d, d + n) neither wrap at 64 KiB
// nor overlap: no copy of a run between them then reads a word that an
// earlier one wrote, and the copies may be made in any grouping.
bool apart(uint32_t s, uint32_t d, uint32_t n) {
  return s + n <= kPlaneBytes && d + n <= kPlaneBytes && (d + n <= s || s + n <= d);
}

// Latch copies from `from` to `to` under the lanes; returns the bits that
// changed. The stretches do not overlap (the loop vectorises).
uint32_t copy_apart(const uint32_t* __restrict from, uint32_t* __restrict to, uint32_t n,
                    uint32_t lanes) {
  const uint32_t keep = ~lanes;
  uint32_t diff = 0;
  for (uint32_t k = 0; k < n; ++k) {
    const uint32_t old = to[k];
    const uint32_t w = (old & keep) | (from[k] & lanes);
    diff |= old ^ w;
    to[k] = w;
  }
  return diff;
}

}  // namespace

bool VideoMemory::store_run(uint32_t addr, uint32_t words, uint16_t value) {
  // Stores that change nothing are skipped; from the first change on, all
  // are made.
  const uint32_t first = first_store_change(addr, words, value);
  if (first == words) return false;
  const uint32_t lanes = map_lanes();
  const uint32_t keep = ~lanes;
  const uint32_t lo = spread(value) & lanes;
  const uint32_t hi = spread(value >> 8u) & lanes;
  const uint32_t bytes = 2u * (words - first);
  const uint32_t from = addr + 2u * first;
  for (uint32_t done = 0; done < bytes;) {
    const uint32_t off = (from + done) & 0xFFFFu;
    const uint32_t len = before_wrap(off, bytes - done);
    uint32_t* p = &planes_[off];
    if (lo == hi && keep == 0) {
      std::fill_n(p, len, lo);
    } else if (lo == hi) {
      for (uint32_t k = 0; k < len; ++k) p[k] = (p[k] & keep) | lo;
    } else {
      // Byte `done + k` of the run is a low byte when even.
      for (uint32_t k = 0; k < len; ++k) p[k] = (p[k] & keep) | (((done + k) & 1u) ? hi : lo);
    }
    done += len;
  }
  return true;
}

uint32_t VideoMemory::first_store_change(uint32_t addr, uint32_t words, uint16_t value) const {
  const uint32_t lanes = map_lanes();
  const uint32_t lo = spread(value) & lanes;
  const uint32_t hi = spread(value >> 8u) & lanes;
  for (uint32_t i = 0; i < words; ++i) {
    const uint32_t a = planes_[(addr + 2u * i) & 0xFFFFu];
    const uint32_t b = planes_[(addr + 2u * i + 1u) & 0xFFFFu];
    if ((a & lanes) != lo || (b & lanes) != hi) return i;
  }
  return words;
}

bool VideoMemory::copy_run(uint32_t src, uint32_t dst, uint32_t bytes) {
  if (bytes == 0) return false;
  const uint32_t lanes = map_lanes();
  uint32_t* planes = planes_.get();
  const uint32_t s = src & 0xFFFFu;
  const uint32_t d = dst & 0xFFFFu;
  if (apart(s, d, bytes)) {
    const uint32_t diff = copy_apart(planes + s, planes + d, bytes, lanes);
    // The last read's word, which no copy of the run wrote.
    latch_ = planes[s + bytes - 1];
    return diff != 0;
  }
  const uint32_t keep = ~lanes;
  uint32_t diff = 0;
  uint32_t latch = latch_;
  // One at a time, in order: overlapping runs repeat as single copies do.
  for (uint32_t k = 0; k < bytes; ++k) {
    latch = planes[(src + k) & 0xFFFFu];
    uint32_t& slot = planes[(dst + k) & 0xFFFFu];
    const uint32_t w = (slot & keep) | (latch & lanes);
    diff |= slot ^ w;
    slot = w;
  }
  latch_ = latch;
  return diff != 0;
}

uint32_t VideoMemory::first_copy_change(uint32_t src, uint32_t dst, uint32_t bytes) {
  const uint32_t lanes = map_lanes();
  const uint32_t* planes = planes_.get();
  const uint32_t s = src & 0xFFFFu;
  const uint32_t d = dst & 0xFFFFu;
  // The copies before the first change store what is there already, so
  // none changes what a later one reads: blocks of them are tested at once
  // where neither stretch wraps, the block with the change word by word.
  constexpr uint32_t kBlock = 16;
  const uint32_t flat = std::min(bytes, kPlaneBytes - std::max(s, d));
  uint32_t k = 0;
  for (; k + kBlock <= flat; k += kBlock) {
    const uint32_t* from = planes + s + k;
    const uint32_t* to = planes + d + k;
    uint32_t any = 0;
    for (size_t j = 0; j < kBlock; ++j) any |= from[j] ^ to[j];
    if ((any & lanes) != 0) break;
  }
  for (; k < bytes; ++k) {
    const uint32_t latch = planes[(src + k) & 0xFFFFu];
    const uint32_t old = planes[(dst + k) & 0xFFFFu];
    if (((old ^ latch) & lanes) != 0) break;
  }
  // The reads of the copies made load the latches: the last one stays.
  if (k != 0) latch_ = planes[(src + k - 1) & 0xFFFFu];
  return k;
}

}  // namespace pc::vga
