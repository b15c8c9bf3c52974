// String instructions: runs of word stores and byte copies. A run goes to
// the adapter in pieces that end before the next beam event, so the beam is
// serviced between the same two accesses as in the loop of single accesses;
// anything else (ordinary memory, a run that wraps or leaves the window, an
// trace that keeps events, a write path without runs) takes the single
// accesses.
#include <algorithm>

#include "pc/machine/machine.h"

namespace pc {

uint32_t Machine::window_run(FarPtr p, uint32_t count, uint32_t size, Picos cost,
                             bool writes) const {
  const uint32_t rel = p.linear() - vga.window_base();
  if (rel >= vga.window_size()) return 0;
  uint32_t n = std::min(count, (0x10000u - p.off) / size);
  n = std::min(n, (vga.window_size() - rel) / size);
  const Picos until = writes ? vga.run_until(rel, n * size) : clock.next_event;
  if (until <= clock.now) return 0;
  // Access k (from 0) ends at now + (k + 1) x cost, which must stay before
  // the event.
  const Picos room = (until - clock.now - 1) / cost;
  return room < n ? static_cast<uint32_t>(room) : n;
}

// All at once: a store that changes nothing leaves the word as it was. Any
// change sets the flag and stamps every block of the run, as
// Vga::store_words does.
void store_armed(vga::CpuSide& w, uint32_t off, uint32_t words, uint16_t value) {
  const uint32_t lanes = w.map_lanes_;
  const uint32_t keep = ~lanes;
  const uint32_t lo = vga::spread(static_cast<uint8_t>(value)) & lanes;
  const uint32_t hi = vga::spread(static_cast<uint8_t>(value >> 8)) & lanes;
  uint32_t* p = w.planes_ + off;
  uint32_t diff = 0;
  if (lo == hi && keep == 0) {
    // The stores up to the first that changes a word leave memory as it
    // is; from there on every word takes the colour (a fill).
    const size_t n = 2 * size_t{words};
    size_t k = 0;
    while (k < n && p[k] == lo) ++k;
    if (k == n) return;
    std::fill(p + k, p + n, lo);
    diff = 1;
  } else {
    for (uint32_t k = 0; k < words; ++k) {
      const uint32_t a = (p[2 * k] & keep) | lo;
      const uint32_t b = (p[2 * k + 1] & keep) | hi;
      diff |= (a ^ p[2 * k]) | (b ^ p[2 * k + 1]);
      p[2 * k] = a;
      p[2 * k + 1] = b;
    }
  }
  if (diff == 0) return;
  w.changed_ = true;
  const uint32_t last = (off + 2 * words - 1) >> vga::kStampShift;
  for (uint32_t b = off >> vga::kStampShift; b <= last; ++b) w.stamps_[b] = w.epoch_;
}

void Machine::store_words(FarPtr dst, uint16_t count, uint16_t value) {
  const Picos cost = timing_.vram_word;
  // The common run (a span's middle): in the window, one segment and one
  // pass over the planes, every store before the next beam event, the beam
  // armed and writes plain. It needs none of the checks of the pieces below.
  const uint32_t rel = dst.linear() - vga.window_base();
  const uint32_t bytes = 2u * count;
  if (count != 0 && vga.fast_write_ && trace_ == nullptr && config_.shortcuts.string_runs &&
      !powered_off() && dst.off + bytes <= 0x10000u && rel < vga.window_size() &&
      vga.window_size() - rel >= bytes && (rel & 0xFFFFu) + bytes <= vga::kPlaneBytes &&
      clock.now + Picos{count} * cost < clock.next_event) {
    store_armed(vga, rel & 0xFFFFu, count, value);
    clock.now += Picos{count} * cost;
    return;
  }
  uint32_t left = count;
  while (left != 0) {
    const bool runs = !tracing_each() && !powered_off() && config_.shortcuts.string_runs;
    const uint32_t n = runs ? window_run(dst, left, 2, cost, true) : 0;
    const uint32_t done = n != 0 ? vga.store_words(dst.linear() - vga.window_base(), n, value) : 0;
    if (done != 0) {
      clock.now += done * cost;
      if (trace_ != nullptr && trace_->memory) trace_->counts.vram_bytes_written += 2u * done;
      dst += static_cast<int32_t>(2 * done);
      left -= done;
      continue;
    }
    write16(dst, value);
    dst += 2;
    --left;
  }
}

void Machine::copy_bytes(FarPtr src, FarPtr dst, uint16_t count) {
  const Picos cost = timing_.vram_read + timing_.vram_write;
  uint32_t left = count;
  while (left != 0) {
    const bool runs = !tracing_each() && !powered_off() && config_.shortcuts.string_runs;
    uint32_t n = runs ? window_run(src, left, 1, cost, false) : 0;
    if (n != 0) n = window_run(dst, n, 1, cost, true);
    const uint32_t base = vga.window_base();
    const uint32_t done = n != 0 ? vga.copy_bytes(src.linear() - base, dst.linear() - base, n) : 0;
    if (done != 0) {
      clock.now += done * cost;
      if (trace_ != nullptr && trace_->memory) trace_->counts.vram_bytes_written += done;
      src += static_cast<int32_t>(done);
      dst += static_cast<int32_t>(done);
      left -= done;
      continue;
    }
    const uint8_t v = read8(src);
    write8(dst, v);
    src += 1;
    dst += 1;
    --left;
  }
}

}  // namespace pc
