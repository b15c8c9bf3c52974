// The inline path of a program's port writes (pc.h): the sequencer index,
// the Map Mask through the sequencer data port while the index selects it
// (as two byte OUTs or one word OUT), the graphics controller index, the
// Read Map Select through its data port while the index selects it, and
// the first two bytes of a DAC entry. A planar library writes the Map Mask
// before nearly every span, column and pixel, the Read Map Select before
// each plane it reads, and a palette fade writes
// thousands of DAC bytes a frame; such a write changes no picture (nothing
// to catch up) and no other access path, so while no beam event falls due,
// no trace records it and the power is on it needs nothing of the machine's
// full path but what Vga::port_write does with it. Every other write
// (a DAC entry's third byte among them) takes the full path, which gives
// the same result.
#pragma once

#include <cstdint>

#include "pc/machine/access.h"
#include "pc/vga/ports.h"

namespace pc {

// Charges one port write and returns true when the inline path may make it.
inline bool charge_port(BusCore& b) {
  if (!b.inline_ports || b.powered_off() || b.clock.now + b.out_cost >= b.clock.next_event) {
    return false;
  }
  b.clock.now += b.out_cost;
  return true;
}

// Makes a byte OUT and returns true when it takes the inline path.
inline bool inline_out8(BusCore& b, uint16_t port, uint8_t v) {
  vga::CpuSide& w = *b.vga_side;
  switch (port) {
    case vga::kSeqIndex:
      if (!charge_port(b)) return false;
      w.seq_.index = v;
      break;
    case vga::kSeqData:
      if (w.seq_.index != vga::SeqReg::MapMask || !charge_port(b)) return false;
      w.write_map_mask(v);
      break;
    case vga::kGcIndex:
      if (!charge_port(b)) return false;
      w.gc_.index = v;
      break;
    case vga::kGcData:
      if (w.gc_.index != vga::GcReg::ReadMapSelect || !charge_port(b)) return false;
      w.write_read_map(v);
      break;
    case vga::kDacData:
      if (w.dac_.write_phase >= 2 || !charge_port(b)) return false;
      w.dac_.hold(v);
      break;
    default: return false;
  }
  w.polls_ = 0;
  return true;
}

// Makes a word OUT (low byte to `port`, high byte to port + 1) and returns
// true when it takes the inline path: the index of the Map Mask, then its
// value.
inline bool inline_out16(BusCore& b, uint16_t port, uint16_t v) {
  if (port != vga::kSeqIndex || static_cast<uint8_t>(v) != vga::SeqReg::MapMask ||
      !charge_port(b)) {
    return false;
  }
  vga::CpuSide& w = *b.vga_side;
  w.polls_ = 0;
  w.seq_.index = vga::SeqReg::MapMask;
  w.write_map_mask(static_cast<uint8_t>(v >> 8));
  return true;
}

// One pixel of a planar library: the word OUT of the Map Mask (its index,
// then `mask`) and the store of `v` at `at` in display memory. Returns true
// when both take their inline paths, here as one step: the store on the
// plain path (unarmed, only one that changes nothing), both before the next
// beam event.
// Otherwise nothing is done (the caller makes the two accesses one by one).
inline bool inline_plot(BusCore& b, FarPtr at, uint8_t mask, uint8_t v) {
  const uint32_t off = at.linear() - b.window_base;
  if (off >= b.window_size || !b.inline_ports || b.powered_off()) return false;
  vga::CpuSide& w = *b.vga_side;
  // The OUT ends at now + out_cost, the store out_cost + write_cost later.
  const Picos end = b.clock.now + b.out_cost + b.write_cost;
  if (end >= b.clock.next_event) return false;
  // The store under the new Map Mask; unarmed, only one that changes
  // nothing stays here (inline_write8).
  const uint32_t lanes = vga::kLaneMasks[mask & vga::Sequencer::kWritable[vga::SeqReg::MapMask]];
  uint32_t* slot = w.plain_slot(off);
  const uint32_t word = (*slot & ~lanes) | ((v * 0x01010101u) & lanes);
  const bool change = word != *slot;
  if (!w.fast_write_ && (!w.plain_write_ || change)) return false;
  b.clock.now = end;
  w.polls_ = 0;
  w.seq_.index = vga::SeqReg::MapMask;
  w.write_map_mask(mask);
  if (change) w.plain_store(slot, word, off);
  return true;
}

}  // namespace pc
