// The inline path of a program's byte accesses to memory (pc.h): RAM and
// ROM, and display memory while the adapter takes plain unchained accesses
// (write mode 0 with the Map Mask alone, read mode 0) and nothing else is
// due (no beam event, no trace, power on). Every other access takes the
// machine's full path, which gives the same result; this one only saves
// the call. Here, apart from the machine's definition, so that a program
// needs none.
#pragma once

#include <cstdint>

#include "pc/clock/clock.h"
#include "pc/memory/far_ptr.h"
#include "pc/memory/memory_map.h"
#include "pc/vga/dac.h"
#include "pc/vga/field.h"
#include "pc/vga/graphics.h"
#include "pc/vga/sequencer.h"

namespace pc {

struct BusCore;

namespace vga {

// Display memory changes by block: plane offset >> kStampShift = block
// (scanout.h says how the scan-out uses them).
inline constexpr uint32_t kStampShift = 6;
inline constexpr uint32_t kStampWords = 1u << kStampShift;
inline constexpr uint32_t kStampBlocks = 0x10000u >> kStampShift;

// The adapter's state that a CPU access to display memory goes through
// (the adapter's first base: Vga keeps and changes it).
struct CpuSide {
  // The CPU window: linear - window_base_ < window_size_ lies in it. The
  // machine's bus keeps a copy (Vga::decode_memory updates both).
  uint32_t window_base_ = 0xA0000;
  uint32_t window_size_ = 0x20000;
  BusCore* bus_ = nullptr;
  bool fast_write_ = false;  // a plain write path with the beam armed (Vga::set_armed)
  // The registers the inline port path writes (port_access.h), as the CPU
  // wrote them: the sequencer, the graphics controller, the DAC; and the
  // Map Mask as lane masks (the display memory's own: VideoMemory reads it
  // here).
  vga::Sequencer seq_;
  vga::GraphicsController gc_;
  vga::Dac dac_;
  uint32_t map_lanes_ = 0;
  // Copies of the display memory's decoded paths (VideoMemory::decode).
  bool plain_read_ = false;     // unchained read mode 0
  bool plain_write_ = false;    // unchained write mode 0, Map Mask alone
  uint32_t read_shift_ = 0;     // 8 x Read Map Select (the display memory's own)
  uint32_t* planes_ = nullptr;  // one word per plane offset, byte p = plane p
  uint32_t* latch_ = nullptr;
  // Running state.
  bool changed_ = false;                // display state changed since the last generation
  uint32_t polls_ = 0;                  // run of status polls; a display-memory access breaks it
  uint64_t epoch_ = 1;                  // epoch of the lines drawn now
  uint64_t stamps_[kStampBlocks] = {};  // epoch of each block's last change
  // Blocks [stamped_first_, stamped_last_] carry stamp stamped_epoch_: a
  // column copy's note, so that the next column of a blit, over the same
  // blocks in the same epoch, need not stamp them again (vga.h).
  uint32_t stamped_first_ = 1;
  uint32_t stamped_last_ = 0;
  uint64_t stamped_epoch_ = 0;

  // A plain write of `value` at window offset `off`: the plane word it goes
  // to, the word it leaves there, the store of a changed word.
  uint32_t* plain_slot(uint32_t off) const { return &planes_[off & 0xFFFFu]; }
  uint32_t plain_word(uint32_t old, uint8_t value) const {
    return (old & ~map_lanes_) | ((value * 0x01010101u) & map_lanes_);
  }
  void plain_store(uint32_t* slot, uint32_t word, uint32_t off) {
    *slot = word;
    changed_ = true;
    stamp(off);
  }
  // Marks the block of plane offset `off` changed in this epoch.
  void stamp(uint32_t off) { stamps_[(off & 0xFFFFu) >> kStampShift] = epoch_; }

  // A data port write of `value` to the Map Mask: the register and the
  // lanes, nothing else (it changes no picture, no other path).
  void write_map_mask(uint8_t value) {
    const uint8_t mask = static_cast<uint8_t>(value & Sequencer::kWritable[Sequencer::MapMask]);
    seq_.reg[Sequencer::MapMask] = mask;
    map_lanes_ = kLaneMasks[mask];
  }
  // A data port write of `value` to the Read Map Select: the register and
  // the read shift, nothing else (it changes no picture, no other path).
  void write_read_map(uint8_t value) {
    using G = GraphicsController;
    gc_.reg[G::ReadMapSelect] = static_cast<uint8_t>(value & G::kWritable[G::ReadMapSelect]);
    read_shift_ = 8u * get(gc_.reg, G::kReadMap);
  }
};

}  // namespace vga

// What the inline path needs of a machine (the machine's first base).
struct BusCore {
  Clock clock;
  bool traced = false;  // under a trace every access takes the full path
  // Set by Machine::power_off, also from a signal handler: lock-free atomic
  // stores and loads (the builtins of both compilers, no header).
  bool power_off_ = false;
  bool powered_off() const { return __atomic_load_n(&power_off_, __ATOMIC_RELAXED); }
  void set_power_off(bool off) { __atomic_store_n(&power_off_, off, __ATOMIC_RELAXED); }
  Picos read_cost = 0;   // one display-memory byte read
  Picos write_cost = 0;  // one display-memory byte write
  Picos word_cost = 0;   // one display-memory word transfer
  Picos out_cost = 0;    // one port write, byte or word
  // The inline port path (port_access.h) is on: its shortcut is, and no
  // trace records the writes.
  bool inline_ports = false;
  uint8_t* ram_bytes = nullptr;  // the address space's bytes (RAM and ROM) by linear address
  // The adapter's window (a copy of its own) and the rest of its side.
  uint32_t window_base = 0xA0000;
  uint32_t window_size = 0x20000;
  vga::CpuSide* vga_side = nullptr;
};

// Charges `cost` and returns true when a plain display-memory access costing
// it needs nothing of the full path (no beam event falls due, no trace, no
// power off).
inline bool charge_plain(BusCore& b, Picos cost) {
  if (b.traced || b.powered_off() || b.clock.now + cost >= b.clock.next_event) return false;
  b.clock.now += cost;
  return true;
}

// Reads into `v` and returns true when the read takes the inline path.
inline bool inline_read8(BusCore& b, FarPtr p, uint8_t& v) {
  const uint32_t lin = p.linear();
  const uint32_t off = lin - b.window_base;
  if (off >= b.window_size) {
    v = lin >= kRamTop && lin < kRomBase ? 0xFF : b.ram_bytes[lin];
    return true;
  }
  vga::CpuSide& w = *b.vga_side;
  if (!w.plain_read_ || !charge_plain(b, b.read_cost)) return false;
  w.polls_ = 0;
  const uint32_t word = w.planes_[off & 0xFFFFu];
  *w.latch_ = word;
  v = static_cast<uint8_t>(word >> w.read_shift_);
  return true;
}

// Reads the word at `p` (low byte at p, high byte at p + 1 of the same
// segment) into `v` and returns true when the read takes the inline path:
// both bytes outside the window, or both in it while reads are plain (one
// bus transfer, two byte reads of the adapter: the second one's word stays
// in the latches). A word across the window's edge takes the full path.
inline bool inline_read16(BusCore& b, FarPtr p, uint16_t& v) {
  const uint32_t lo = p.linear();
  const uint32_t hi = (p + 1).linear();
  const uint32_t lo_off = lo - b.window_base;
  const uint32_t hi_off = hi - b.window_base;
  const bool lo_in = lo_off < b.window_size;
  const bool hi_in = hi_off < b.window_size;
  if (!lo_in && !hi_in) {
    const auto plain = [&b](uint32_t lin) -> uint32_t {
      return lin >= kRamTop && lin < kRomBase ? 0xFF : b.ram_bytes[lin];
    };
    v = static_cast<uint16_t>(plain(lo) | plain(hi) << 8);
    return true;
  }
  vga::CpuSide& w = *b.vga_side;
  if (!lo_in || !hi_in || !w.plain_read_ || !charge_plain(b, b.word_cost)) return false;
  w.polls_ = 0;
  const uint32_t first = w.planes_[lo_off & 0xFFFFu];
  const uint32_t second = w.planes_[hi_off & 0xFFFFu];
  *w.latch_ = second;
  v = static_cast<uint16_t>(((first >> w.read_shift_) & 0xFFu) | ((second >> w.read_shift_) & 0xFFu)
                                                                     << 8);
  return true;
}

// Writes and returns true when the write takes the inline path.
inline bool inline_write8(BusCore& b, FarPtr p, uint8_t v) {
  const uint32_t lin = p.linear();
  const uint32_t off = lin - b.window_base;
  if (off >= b.window_size) {
    if (lin < kRamTop) b.ram_bytes[lin] = v;
    return true;
  }
  vga::CpuSide& w = *b.vga_side;
  uint32_t* slot = w.plain_slot(off);
  const uint32_t word = w.plain_word(*slot, v);
  const bool change = word != *slot;
  // Unarmed, only a write that changes nothing stays here: a change first
  // catches the beam up (full path).
  if (!w.fast_write_ && (!w.plain_write_ || change)) return false;
  if (!charge_plain(b, b.write_cost)) return false;
  if (change) w.plain_store(slot, word, off);
  return true;
}

// A word read at `at` whose value is dropped (it loads the latches), then a
// store of `v` there: returns true when both take their inline paths, here
// as one step (reads plain, the store on the plain path: unarmed, only one
// that changes nothing; both before the next beam event). Otherwise nothing
// is done.
inline bool inline_read_store(BusCore& b, FarPtr at, uint8_t v) {
  const uint32_t lo = at.linear() - b.window_base;
  const uint32_t hi = (at + 1).linear() - b.window_base;
  if (lo >= b.window_size || hi >= b.window_size || b.traced || b.powered_off()) return false;
  vga::CpuSide& w = *b.vga_side;
  // The read ends at now + word_cost, the store write_cost later.
  const Picos end = b.clock.now + b.word_cost + b.write_cost;
  if (!w.plain_read_ || end >= b.clock.next_event) return false;
  uint32_t* slot = w.plain_slot(lo);
  const uint32_t word = w.plain_word(*slot, v);
  const bool change = word != *slot;
  // Unarmed, only a store that changes nothing stays here (inline_write8).
  if (!w.fast_write_ && (!w.plain_write_ || change)) return false;
  b.clock.now = end;
  w.polls_ = 0;
  *w.latch_ = w.planes_[hi & 0xFFFFu];
  if (change) w.plain_store(slot, word, lo);
  return true;
}

}  // namespace pc
