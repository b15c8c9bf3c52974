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
  const uint32_t lanes = map_lanes();
  const uint32_t keep = ~lanes;
  uint32_t diff = 0;
  uint32_t* planes = planes_.get();
  // One at a time, in order: overlapping runs repeat as single copies do.
  for (uint32_t k = 0; k < bytes; ++k) {
    latch_ = planes[(src + k) & 0xFFFFu];
    uint32_t& slot = planes[(dst + k) & 0xFFFFu];
    const uint32_t w = (slot & keep) | (latch_ & lanes);
    diff |= slot ^ w;
    slot = w;
  }
  return diff != 0;
}

uint32_t VideoMemory::first_copy_change(uint32_t src, uint32_t dst, uint32_t bytes) {
  const uint32_t lanes = map_lanes();
  for (uint32_t k = 0; k < bytes; ++k) {
    const uint32_t latch = planes_[(src + k) & 0xFFFFu];
    const uint32_t old = planes_[(dst + k) & 0xFFFFu];
    if (((old ^ latch) & lanes) != 0) return k;
    latch_ = latch;
  }
  return bytes;
}

}  // namespace pc::vga
