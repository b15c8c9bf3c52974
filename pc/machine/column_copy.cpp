// A blit's column copy: byte reads from a buffer, byte writes down a screen
// column. Where the buffer lies in RAM (its reads take no time and touch
// nothing) and the destination segment lies in the adapter's window with an
// unchained write path, the writes between two beam events are made at once
// by the adapter's write rule; every other write (one that falls on a beam
// event, or that changes memory while the beam is not armed) is made the
// single way, and so is the whole column under a trace that keeps events.
#include <algorithm>
#include <cstdint>

#include "pc/machine/machine.h"
#include "pc/pc.h"

namespace pc {

namespace {

// The walks of the runs: a plain stride, and the row accumulator with its
// whole steps taken at once (ColumnWalk::next where `acc` stays in
// [0, limit) and acc + add cannot wrap).
struct StrideWalk {
  uint16_t step;
  uint16_t next(uint16_t off) const { return static_cast<uint16_t>(off + step); }
};
struct RowWalk {
  uint16_t step, whole;
  int32_t part, limit, acc;
  static bool fits(const ColumnWalk& w) {
    return w.limit >= 1 && w.add >= 0 && w.acc >= 0 && w.acc < w.limit &&
           int32_t{w.limit} - 1 + w.add <= INT16_MAX;
  }
  explicit RowWalk(const ColumnWalk& w)
      : step(w.step),
        whole(static_cast<uint16_t>(w.step * static_cast<uint32_t>(w.add / w.limit))),
        part(w.add % w.limit),
        limit(w.limit),
        acc(w.acc) {}
  uint16_t next(uint16_t off) {
    off = static_cast<uint16_t>(off + whole);
    acc += part;
    if (acc >= limit) {
      off = static_cast<uint16_t>(off + step);
      acc -= limit;
    }
    return off;
  }
};

// RowWalk while the screen grows the buffer (add < limit): a source row
// for one or more screen rows, never a whole step.
struct GrowWalk {
  uint16_t step;
  int32_t part, limit, acc;
  explicit GrowWalk(const ColumnWalk& w) : step(w.step), part(w.add), limit(w.limit), acc(w.acc) {}
  uint16_t next(uint16_t off) {
    acc += part;
    if (acc >= limit) {
      off = static_cast<uint16_t>(off + step);
      acc -= limit;
    }
    return off;
  }
};

}  // namespace

uint16_t Machine::copy_column(FarPtr src, ColumnWalk walk, FarPtr dst, uint16_t dst_step,
                              uint16_t count, bool skip_zero) {
  const uint32_t src_base = uint32_t{src.seg} << 4;
  const uint32_t dst_base = uint32_t{dst.seg} << 4;
  const bool runs = config_.shortcuts.column_runs && !tracing_each() &&
                    src_base + 0xFFFFu < kRamTop && dst_base >= vga.window_base() &&
                    dst_base + 0xFFFFu - vga.window_base() < vga.window_size() &&
                    vga.unchained_write();
  if (!runs) return copy_column_singly(src, walk, dst, dst_step, count, skip_zero);
  if (walk.plain_stride()) {
    const StrideWalk w{walk.step};
    return skip_zero ? copy_column_runs<StrideWalk, true>(src, w, dst, dst_step, count)
                     : copy_column_runs<StrideWalk, false>(src, w, dst, dst_step, count);
  }
  if (RowWalk::fits(walk) && walk.add < walk.limit) {
    const GrowWalk w(walk);
    return skip_zero ? copy_column_runs<GrowWalk, true>(src, w, dst, dst_step, count)
                     : copy_column_runs<GrowWalk, false>(src, w, dst, dst_step, count);
  }
  if (RowWalk::fits(walk)) {
    const RowWalk w(walk);
    return skip_zero ? copy_column_runs<RowWalk, true>(src, w, dst, dst_step, count)
                     : copy_column_runs<RowWalk, false>(src, w, dst, dst_step, count);
  }
  return skip_zero ? copy_column_runs<ColumnWalk, true>(src, walk, dst, dst_step, count)
                   : copy_column_runs<ColumnWalk, false>(src, walk, dst, dst_step, count);
}

uint16_t Machine::copy_column_singly(FarPtr src, ColumnWalk walk, FarPtr dst, uint16_t dst_step,
                                     uint16_t count, bool skip_zero) {
  for (uint32_t k = 0; k < count; ++k) {
    const uint8_t v = read8(src);
    if (v != 0 || !skip_zero) write8(dst, v);
    src.off = walk.next(src.off);
    dst += dst_step;
  }
  return src.off;
}

template <class Walk, bool kSkipZero>
uint16_t Machine::copy_column_runs(FarPtr src, Walk walk, FarPtr dst, uint16_t dst_step,
                                   uint16_t count) {
  const uint8_t* const buffer = ram_.get() + (uint32_t{src.seg} << 4);
  uint32_t* const planes = vga.planes_;
  uint64_t* const stamps = vga.stamps_;
  const Picos cost = timing_.vram_write;
  // The destination's plane offset: the window offset (unchained), wrapping
  // at 64 KiB as the segment's offset does.
  const uint16_t to_plane = static_cast<uint16_t>((uint32_t{dst.seg} << 4) - vga.window_base());
  uint16_t s = src.off;
  uint16_t p = static_cast<uint16_t>(to_plane + dst.off);
  uint32_t left = count;
  auto step = [&] {
    s = walk.next(s);
    p = static_cast<uint16_t>(p + dst_step);
  };
  while (left != 0) {
    // A run: the writes that end before the next beam event, under the
    // write path and latches of now (no access of the column changes them).
    // None once a trace that keeps events has begun (a host may start one
    // at a frame): each write is then recorded the single way.
    uint32_t room = 0;
    if (!powered_off() && !tracing_each() && clock.next_event > clock.now) {
      room = static_cast<uint32_t>(
          std::min<Picos>((clock.next_event - clock.now - 1) / cost, UINT32_MAX));
    }
    const uint32_t before = room;
    const uint32_t* const bytes = vga.write_bytes();
    const uint32_t lanes = vga.map_lanes_;
    const bool armed = vga.armed();
    const uint64_t epoch = vga.epoch_;
    bool stored = false;
    for (; left != 0; --left, step()) {
      const uint8_t v = buffer[s];
      if (kSkipZero && v == 0) continue;
      if (room == 0) break;
      uint32_t* const slot = planes + p;
      const uint32_t old = *slot;
      const uint32_t word = old ^ ((old ^ bytes[v]) & lanes);
      if (word != old) {
        // Unarmed, the first change catches the beam up: the single way.
        if (!armed) break;
        *slot = word;
        stamps[p >> vga::kStampShift] = epoch;
        stored = true;
      }
      --room;
    }
    const uint32_t writes = before - room;
    clock.now += writes * cost;
    if (stored) vga.changed_ = true;
    if (trace_ != nullptr && trace_->memory) trace_->counts.vram_bytes_written += writes;
    if (left == 0) break;
    // The access that ended the run, the single way (it services the beam
    // or arms it); the next run starts after it.
    write8(FarPtr(dst.seg, static_cast<uint16_t>(p - to_plane)), buffer[s]);
    step();
    --left;
  }
  return s;
}

// The program's call (pc.h).
uint16_t copy_column(FarPtr src, ColumnWalk walk, FarPtr dst, uint16_t dst_step, uint16_t count,
                     bool skip_zero) {
  return g_machine->copy_column(src, walk, dst, dst_step, count, skip_zero);
}

}  // namespace pc
