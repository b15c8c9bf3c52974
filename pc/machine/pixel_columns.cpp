// The library's pixel columns (pc.h): loops of byte stores and reads down a
// column of the screen, equal in every respect to the loops of single
// accesses they stand for. Each access still checks its own time and its own
// path, as the program's inline path does (access.h); the loop only keeps
// the bus's state in locals instead of reloading it for every access, and
// makes an access the single way (which may service the beam, arm it or
// record it) wherever the plain path would not take it.
#include "pc/machine/glyph_rows.h"
#include "pc/machine/machine.h"
#include "pc/pc.h"

namespace pc {

// The state a plain access reads and changes, in locals: loaded from the
// machine, saved back before any single access and at the end.
struct Machine::ColumnBus {
  Machine& m;
  bool on;  // the shortcut is on, no trace, the power on
  uint32_t base, size, lanes, shift;
  uint32_t* planes;
  uint64_t* stamps;
  uint64_t epoch;
  uint8_t* ram;
  bool fast, plain_write, plain_read;
  Picos now, next, write_cost, read_cost;
  bool changed = false;  // a store changed a plane word
  bool read = false;     // a read was made: the latches hold `latch`, polls end
  bool ported = false;   // a port write was made: polls end
  uint32_t latch = 0;

  explicit ColumnBus(Machine& machine) : m(machine) { load(); }

  void load() {
    on = m.config_.shortcuts.library_loops && m.trace_ == nullptr && !m.powered_off();
    base = m.vga.window_base_;
    size = m.vga.window_size_;
    lanes = m.vga.map_lanes_;
    shift = m.vga.read_shift_;
    planes = m.vga.planes_;
    stamps = m.vga.stamps_;
    epoch = m.vga.epoch_;
    ram = m.ram_bytes;
    fast = m.vga.fast_write_;
    plain_write = m.vga.plain_write_;
    plain_read = m.vga.plain_read_;
    now = m.clock.now;
    next = m.clock.next_event;
    write_cost = m.write_cost;
    read_cost = m.read_cost;
    changed = false;
    read = false;
    ported = false;
  }
  void save() {
    m.clock.now = now;
    if (changed) m.vga.changed_ = true;
    if (read) *m.vga.latch_ = latch;
    if (read || ported) m.vga.polls_ = 0;
  }

  // inline_write8: makes the write and returns true where the plain path
  // takes it.
  bool write8(FarPtr p, uint8_t v) {
    const uint32_t lin = p.linear();
    const uint32_t off = lin - base;
    if (off >= size) {
      if (lin < kRamTop) ram[lin] = v;
      return true;
    }
    if (!on) return false;
    uint32_t* slot = planes + (off & 0xFFFFu);
    const uint32_t old = *slot;
    const uint32_t word = (old & ~lanes) | ((v * 0x01010101u) & lanes);
    const bool change = word != old;
    if ((!fast && (!plain_write || change)) || now + write_cost >= next) return false;
    now += write_cost;
    if (change) {
      *slot = word;
      changed = true;
      stamps[(off & 0xFFFFu) >> vga::kStampShift] = epoch;
    }
    return true;
  }
  // inline_read8.
  bool read8(FarPtr p, uint8_t& v) {
    const uint32_t lin = p.linear();
    const uint32_t off = lin - base;
    if (off >= size) {
      v = lin >= kRamTop && lin < kRomBase ? 0xFF : ram[lin];
      return true;
    }
    if (!on || !plain_read || now + read_cost >= next) return false;
    now += read_cost;
    read = true;
    latch = planes[off & 0xFFFFu];
    v = static_cast<uint8_t>(latch >> shift);
    return true;
  }
  // How many accesses costing `cost` can be made before the next event.
  uint32_t room(Picos cost, uint32_t left) const {
    if (next <= now) return 0;
    const Picos n = (next - now - 1) / cost;
    return n < left ? static_cast<uint32_t>(n) : left;
  }
  // Whether every offset of segment `seg` lies in the window (its window
  // offsets are then (seg x 16 - base) + offset), or all in RAM below it.
  bool in_window(uint16_t seg) const {
    const uint32_t lo = uint32_t{seg} << 4;
    return lo >= base && lo + 0xFFFFu - base < size;
  }
  bool in_ram(uint16_t seg) const {
    const uint32_t hi = (uint32_t{seg} << 4) + 0xFFFFu;
    return hi < kRamTop && hi < base;
  }
  // Whether every offset of segment `seg` reads as plain memory (RAM or
  // ROM, outside the window): a read of ram[linear], no time, no effect.
  bool reads_plain(uint16_t seg) const {
    const uint32_t lo = uint32_t{seg} << 4;
    const uint32_t hi = lo + 0xFFFFu;
    return (hi < kRamTop || (lo >= kRomBase && hi <= 0xFFFFFu)) && (hi < base || lo >= base + size);
  }

  // The Map Mask write of pc::out8(kSeqData, v) where the inline port path
  // takes it (port_access.h), else the single way.
  void write_map_mask(uint8_t v) {
    if (on && m.inline_ports && m.vga.seq_.index == vga::SeqReg::MapMask &&
        now + m.out_cost < next) {
      now += m.out_cost;
      m.vga.write_map_mask(v);
      lanes = m.vga.map_lanes_;
      ported = true;
      return;
    }
    save();
    m.port_out8(vga::kSeqData, v);
    load();
  }

  // Machine::glyph_column's loop. The common column, from plain memory onto
  // the window with the beam armed and the path plain, reads its bytes and
  // makes its stores directly while each store is before the next event.
  // kUnit: one line a row (repeat is 1), so that the repeat loop folds away.
  // `direct`: reads_plain(src.seg) and in_window(dst.seg), which hold for
  // a whole walk (no access of it moves the window).
  template <bool kUnit>
  void glyph_column(bool direct, FarPtr src, uint16_t src_step, uint8_t bit, FarPtr dst,
                    uint16_t dst_step, uint16_t rows, uint16_t repeat, uint8_t value) {
    if (kUnit) repeat = 1;
    if (!on || !direct) {
      glyph_column_singly(src, src_step, bit, dst, dst_step, rows, repeat, value);
      return;
    }
    const uint8_t* const from = ram + (uint32_t{src.seg} << 4);
    const uint32_t rel = (uint32_t{dst.seg} << 4) - base;
    const uint32_t spread = value * 0x01010101u;
    uint16_t s = src.off;
    uint16_t d = dst.off;
    const uint16_t skip = static_cast<uint16_t>(repeat * dst_step);
    for (uint32_t r = rows; r != 0; --r) {
      const bool set = (from[s] & bit) != 0;
      s = static_cast<uint16_t>(s + src_step);
      if (!set) {
        d = static_cast<uint16_t>(d + skip);
        continue;
      }
      for (uint32_t k = repeat; k != 0; --k) {
        if (fast && now + write_cost < next) {
          const uint32_t at = (rel + d) & 0xFFFFu;
          const uint32_t old = planes[at];
          const uint32_t word = (old & ~lanes) | (spread & lanes);
          now += write_cost;
          if (word != old) {
            planes[at] = word;
            changed = true;
            stamps[at >> vga::kStampShift] = epoch;
          }
        } else {
          const FarPtr p(dst.seg, d);
          if (!write8(p, value)) write8_single(p, value);
        }
        d = static_cast<uint16_t>(d + dst_step);
      }
    }
  }
  // glyph_walk's eight columns of one bitmap byte at one line a row, made
  // row by row (glyph_rows.h) where that gives what the columns give one
  // after another: the shortcut on, the walk `direct` and the beam armed on
  // the plain path, the Map Mask at the one plane of `bits` and each of its
  // eight writes on the inline port path, every store and write of the
  // eight ending before the next beam event (so that nothing services the
  // beam, arms it or stops the machine between them, and nothing sees their
  // order), rows at least two plane offsets apart and no plane offset
  // wrapping (no plane byte stored twice). Then the columns' stores, their
  // time, the blocks they change and the Map Mask they leave are those of
  // the eight columns; returns false, having done nothing, otherwise.
  bool glyph_byte_rows(bool direct, FarPtr src, uint16_t src_step, FarPtr dst, uint16_t dst_step,
                       uint16_t rows, uint8_t value, uint8_t bits) {
    if (!glyph_rows::kRows || !on || !direct || !fast || !m.config_.shortcuts.column_bands ||
        !m.inline_ports || m.vga.seq_.index != vga::SeqReg::MapMask || rows == 0 || dst_step < 2 ||
        dst_step > 0x7FFF) {
      return false;
    }
    const uint32_t plane = lanes == 0 ? 4u : static_cast<uint32_t>(__builtin_ctz(lanes)) >> 3;
    if (plane > 3 || lanes != 0xFFu << (8 * plane) || bits != (0x11u << plane)) return false;
    const uint32_t p_first = ((uint32_t{dst.seg} << 4) - base + dst.off) & 0xFFFFu;
    if (p_first + uint32_t{rows - 1u} * dst_step + (plane + 7) / 4 > 0xFFFFu) return false;
    const uint8_t* const from = ram + (uint32_t{src.seg} << 4);
    const Picos ports = 8 * m.out_cost;
    uint16_t s = src.off;
    // Every bit set would still end in time: the stores are counted on the
    // way; else they are counted first.
    if (now + Picos{8} * rows * write_cost + ports >= next) {
      uint32_t writes = 0;
      for (uint32_t r = rows; r != 0; --r) {
        writes += glyph_rows::kCounts[from[s]];
        s = static_cast<uint16_t>(s + src_step);
      }
      if (now + writes * write_cost + ports >= next) return false;
      s = src.off;
    }
    uint8_t* const bytes = reinterpret_cast<uint8_t*>(planes) + plane;
    const uint64_t colours = value * 0x0101010101010101ull;
    uint32_t p = p_first;
    uint32_t writes = 0;
    for (uint32_t r = rows; r != 0; --r) {
      const uint8_t byte = from[s];
      s = static_cast<uint16_t>(s + src_step);
      writes += glyph_rows::kCounts[byte];
      if (byte != 0 && glyph_rows::store_row(bytes + 4 * p, glyph_rows::kMasks[byte], colours, p,
                                             plane, stamps, epoch)) {
        changed = true;
      }
      p += dst_step;
    }
    now += writes * write_cost + ports;
    // The eight writes leave the plane byte rotated round to where it was.
    m.vga.write_map_mask(bits);
    lanes = m.vga.map_lanes_;
    ported = true;
    return true;
  }
  void glyph_column_singly(FarPtr src, uint16_t src_step, uint8_t bit, FarPtr dst,
                           uint16_t dst_step, uint16_t rows, uint16_t repeat, uint8_t value) {
    for (uint32_t r = rows; r != 0; --r) {
      uint8_t byte;
      if (!read8(src, byte)) byte = read8_single(src);
      const bool set = (byte & bit) != 0;
      for (uint32_t k = repeat; k != 0; --k) {
        if (set && !write8(dst, value)) write8_single(dst, value);
        dst.off = static_cast<uint16_t>(dst.off + dst_step);
      }
      src.off = static_cast<uint16_t>(src.off + src_step);
    }
  }

  // The single ways, between a save and a load.
  void write8_single(FarPtr p, uint8_t v) {
    save();
    m.write8(p, v);
    load();
  }
  uint8_t read8_single(FarPtr p) {
    save();
    const uint8_t v = m.read8(p);
    load();
    return v;
  }
};

void Machine::store_column(FarPtr dst, uint16_t step, uint16_t count, uint8_t value) {
  ColumnBus bus(*this);
  uint32_t left = count;
  while (left != 0) {
    // The common column: every store in the window, the beam armed and the
    // path plain; the stores before the next event go in one loop.
    const uint32_t n =
        bus.on && bus.fast && bus.in_window(dst.seg) ? bus.room(bus.write_cost, left) : 0;
    if (n != 0) {
      const uint32_t rel = (uint32_t{dst.seg} << 4) - bus.base;
      const uint32_t keep = ~bus.lanes;
      const uint32_t put = (value * 0x01010101u) & bus.lanes;
      uint32_t off = dst.off;
      for (uint32_t k = 0; k < n; ++k) {
        const uint32_t at = (rel + off) & 0xFFFFu;
        const uint32_t old = bus.planes[at];
        const uint32_t word = (old & keep) | put;
        if (word != old) {
          bus.planes[at] = word;
          bus.changed = true;
          bus.stamps[at >> vga::kStampShift] = bus.epoch;
        }
        off = (off + step) & 0xFFFFu;
      }
      dst.off = static_cast<uint16_t>(off);
      bus.now += Picos{n} * bus.write_cost;
      left -= n;
      continue;
    }
    if (!bus.write8(dst, value)) bus.write8_single(dst, value);
    dst.off = static_cast<uint16_t>(dst.off + step);
    --left;
  }
  bus.save();
}

void Machine::glyph_column(FarPtr src, uint16_t src_step, uint8_t bit, FarPtr dst,
                           uint16_t dst_step, uint16_t rows, uint16_t repeat, uint8_t value) {
  ColumnBus bus(*this);
  const bool direct = bus.reads_plain(src.seg) && bus.in_window(dst.seg);
  bus.glyph_column<false>(direct, src, src_step, bit, dst, dst_step, rows, repeat, value);
  bus.save();
}

template <bool kUnit>
void Machine::glyph_walk_as(const GlyphWalk& g) {
  ColumnBus bus(*this);
  FarPtr src = g.src;
  FarPtr dst = g.dst;
  uint8_t bits = g.plane_bits;
  const uint16_t x_factor = kUnit ? 1 : g.x_factor;
  const bool direct = bus.reads_plain(src.seg) && bus.in_window(dst.seg);
  for (uint32_t byte_col = g.bytes_per_row; byte_col != 0; --byte_col) {
    if (kUnit &&
        bus.glyph_byte_rows(direct, src, g.bytes_per_row, dst, g.stride, g.rows, g.colour, bits)) {
      // Eight columns from one plane carry into two plane offsets on.
      dst.off = static_cast<uint16_t>(dst.off + 2);
      src.off = static_cast<uint16_t>(src.off + 1);
      continue;
    }
    for (uint8_t bit = 0x80; bit != 0; bit = static_cast<uint8_t>(bit >> 1)) {
      for (uint32_t rep = x_factor; rep != 0; --rep) {
        bus.glyph_column<kUnit>(direct, src, g.bytes_per_row, bit, dst, g.stride, g.rows,
                                g.y_factor, g.colour);
        const uint8_t carry = static_cast<uint8_t>(bits >> 7);
        bits = static_cast<uint8_t>((bits << 1) | carry);
        dst.off = static_cast<uint16_t>(dst.off + carry);
        bus.write_map_mask(bits);
      }
    }
    src.off = static_cast<uint16_t>(src.off + 1);
  }
  bus.save();
}

void Machine::glyph_walk(const GlyphWalk& walk) {
  if (walk.x_factor == 1 && walk.y_factor == 1) {
    glyph_walk_as<true>(walk);
  } else {
    glyph_walk_as<false>(walk);
  }
}

void Machine::read_column(FarPtr src, uint16_t src_step, FarPtr dst, uint16_t dst_step,
                          uint16_t count) {
  ColumnBus bus(*this);
  uint32_t left = count;
  while (left != 0) {
    // The common column: reads from the window under a plain read path,
    // into a buffer in RAM; the reads before the next event go in one loop.
    const uint32_t n = bus.on && bus.plain_read && bus.in_window(src.seg) && bus.in_ram(dst.seg)
                           ? bus.room(bus.read_cost, left)
                           : 0;
    if (n != 0) {
      const uint32_t rel = (uint32_t{src.seg} << 4) - bus.base;
      uint8_t* const ram = bus.ram + (uint32_t{dst.seg} << 4);
      uint32_t from = src.off;
      uint32_t to = dst.off;
      uint32_t word = 0;
      for (uint32_t k = 0; k < n; ++k) {
        word = bus.planes[(rel + from) & 0xFFFFu];
        ram[to] = static_cast<uint8_t>(word >> bus.shift);
        from = (from + src_step) & 0xFFFFu;
        to = (to + dst_step) & 0xFFFFu;
      }
      bus.read = true;
      bus.latch = word;
      src.off = static_cast<uint16_t>(from);
      dst.off = static_cast<uint16_t>(to);
      bus.now += Picos{n} * bus.read_cost;
      left -= n;
      continue;
    }
    uint8_t v;
    if (!bus.read8(src, v)) v = bus.read8_single(src);
    if (!bus.write8(dst, v)) bus.write8_single(dst, v);
    src.off = static_cast<uint16_t>(src.off + src_step);
    dst.off = static_cast<uint16_t>(dst.off + dst_step);
    --left;
  }
  bus.save();
}

// The program's calls (pc.h).
void store_column(FarPtr dst, uint16_t step, uint16_t count, uint8_t value) {
  g_machine->store_column(dst, step, count, value);
}
void glyph_column(FarPtr src, uint16_t src_step, uint8_t bit, FarPtr dst, uint16_t dst_step,
                  uint16_t rows, uint16_t repeat, uint8_t value) {
  g_machine->glyph_column(src, src_step, bit, dst, dst_step, rows, repeat, value);
}
void read_column(FarPtr src, uint16_t src_step, FarPtr dst, uint16_t dst_step, uint16_t count) {
  g_machine->read_column(src, src_step, dst, dst_step, count);
}
void glyph_walk(const GlyphWalk& walk) {
  g_machine->glyph_walk(walk);
}

}  // namespace pc
