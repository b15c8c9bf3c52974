// A list of pixels in one plane (pc.h), as a turned picture plots them down
// a screen column: each a byte read from a buffer and, unless it is 0, the
// Map Mask OUT and the store of a single pixel. Where the buffer reads as
// plain memory (no time, no effect), the destination segment lies in the
// window and the beam is armed on the plain path, the pixels up to the
// next beam event are made here at once: the same memory, register and
// time effects, and no beam event between them to see any one of them
// apart. The pixel whose OUT and store reach the event, and any that cannot
// go so, make their accesses one by one.
#include "pc/machine/machine.h"
#include "pc/pc.h"

namespace pc {

uint32_t Machine::plot_pixels_at_once(uint16_t src_seg, const uint16_t* src_offs, uint16_t dst_seg,
                                      const uint16_t* dst_offs, uint32_t n, uint8_t mask) {
  if (!config_.shortcuts.library_loops || !inline_ports || powered_off() || !vga.fast_write_) {
    return 0;
  }
  const uint32_t base = vga.window_base_;
  const uint32_t size = vga.window_size_;
  const uint32_t src_lo = uint32_t{src_seg} << 4;
  const uint32_t src_hi = src_lo + 0xFFFFu;
  const bool src_plain = (src_hi < kRamTop || (src_lo >= kRomBase && src_hi <= 0xFFFFFu)) &&
                         (src_hi < base || src_lo >= base + size);
  const uint32_t dst_lo = uint32_t{dst_seg} << 4;
  if (!src_plain || dst_lo < base || dst_lo + 0xFFFFu - base >= size) return 0;
  const uint8_t* const from = ram_bytes + src_lo;
  vga::CpuSide& w = vga;
  const uint32_t rel = dst_lo - base;
  const uint32_t lanes = vga::kLaneMasks[mask & vga::Sequencer::kWritable[vga::SeqReg::MapMask]];
  const Picos each = out_cost + write_cost;
  const Picos next = clock.next_event;
  Picos now = clock.now;
  bool plotted = false;
  uint32_t i = 0;
  for (; i < n; ++i) {
    const uint8_t v = from[src_offs[i]];
    if (v == 0) continue;
    if (now + each >= next) break;
    now += each;
    plotted = true;
    const uint32_t at = rel + dst_offs[i];
    uint32_t* const slot = w.plain_slot(at);
    const uint32_t word = (*slot & ~lanes) | ((v * 0x01010101u) & lanes);
    if (word != *slot) w.plain_store(slot, word, at);
  }
  if (plotted) {
    clock.now = now;
    w.polls_ = 0;
    w.seq_.index = vga::SeqReg::MapMask;
    w.write_map_mask(mask);
  }
  return i;
}

// The program's call (pc.h).
void plot_pixels(uint16_t src_seg, const uint16_t* src_offs, uint16_t dst_seg,
                 const uint16_t* dst_offs, uint32_t n, uint8_t mask) {
  for (uint32_t i = 0; i < n;) {
    i += g_machine->plot_pixels_at_once(src_seg, src_offs + i, dst_seg, dst_offs + i, n - i, mask);
    if (i == n) break;
    // The entry that could not go at once, the single way (it may service
    // the beam or arm it).
    const uint8_t v = peek8(src_seg, src_offs[i]);
    if (v != 0) plot8(FarPtr(dst_seg, dst_offs[i]), mask, v);
    ++i;
  }
}

}  // namespace pc
