// A blit's column copy: byte reads from a buffer, byte writes down a screen
// column. Where the buffer lies in RAM (its reads take no time and touch
// nothing) and the destination segment lies in the adapter's window with an
// unchained write path, the writes between two beam events are made at once
// by the adapter's write rule; every other write (one that falls on a beam
// event, or that changes memory while the beam is not armed) is made the
// single way, and so is the whole column under a trace that keeps events.
// The usual column (beam armed, one plane, no offset wrapping, no event
// before its end) is one tight loop of byte stores into the plane's lane.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "pc/machine/column_lanes.h"
#include "pc/machine/column_stamps.h"
#include "pc/machine/column_walks.h"
#include "pc/machine/machine.h"
#include "pc/pc.h"

namespace pc {

using column_copy::GrowWalk;
using column_copy::lane_byte;
using column_copy::LaneColumn;
using column_copy::RowWalk;
using column_copy::single_plane;
using column_copy::stamp_offsets;
using column_copy::StrideWalk;
using column_copy::walk_stays;

[[gnu::noinline]] uint16_t Machine::copy_column_singly(FarPtr src, ColumnWalk walk, FarPtr dst,
                                                       uint16_t dst_step, uint16_t count,
                                                       bool skip_zero) {
  for (uint32_t k = 0; k < count; ++k) {
    const uint8_t v = read8(src);
    if (v != 0 || !skip_zero) write8(dst, v);
    src.off = walk.next(src.off);
    dst += dst_step;
  }
  return src.off;
}

// The common case at once: the beam armed and no event before the column's
// last write, one plane, no offset wrapping. Anything else goes by pieces.
template <class Walk, bool kSkipZero>
[[gnu::noinline]] uint16_t Machine::copy_column_runs(FarPtr src, Walk walk, FarPtr dst,
                                                     uint16_t dst_step, uint16_t count) {
  const Picos cost = timing_.vram_write;
  const int32_t plane = single_plane(vga.map_lanes_);
  const ptrdiff_t p_step = static_cast<int16_t>(dst_step);
  const uint16_t p = static_cast<uint16_t>((uint32_t{dst.seg} << 4) - vga.window_base() + dst.off);
  const int64_t p_last = p + p_step * int64_t{count - 1};
  if (count == 0 || plane < 0 || p_step == 0 || p_last < 0 || p_last > 0xFFFF || powered_off() ||
      clock.next_event <= clock.now || clock.next_event - clock.now <= count * cost ||
      !walk_stays(walk, src.off, count)) {
    return copy_column_pieces<Walk, kSkipZero>(src, walk, dst, dst_step, count);
  }
  const ptrdiff_t lane = lane_byte(static_cast<uint32_t>(plane));
  LaneColumn c{ram_.get() + (uint32_t{src.seg} << 4),
               src.off,
               reinterpret_cast<uint8_t*>(vga.planes_) + lane,
               p,
               p_step,
               reinterpret_cast<const uint8_t*>(vga.write_bytes()) + lane};
  if (!vga.armed()) {
    // Unarmed, the writes before the first change change nothing and take
    // only their time; the first change arms the beam, the single way, and
    // the rest goes by pieces from there.
    uint32_t done = 0;
    const uint32_t writes = lane_unchanged<Walk, kSkipZero>(c, walk, count, done);
    clock.now += writes * cost;
    if (trace_ != nullptr && trace_->memory) trace_->counts.vram_bytes_written += writes;
    if (done == count) return static_cast<uint16_t>(c.s);
    return copy_column_pieces<Walk, kSkipZero>(
        FarPtr(src.seg, static_cast<uint16_t>(c.s)), walk,
        FarPtr(dst.seg, static_cast<uint16_t>(dst.off + done * uint32_t{dst_step})), dst_step,
        static_cast<uint16_t>(count - done));
  }
  bool stored = false;
  const uint32_t writes = lane_column<Walk, kSkipZero>(c, walk, count, stored);
  lane_column_done(writes, cost, stored, p, static_cast<uint32_t>(p_last));
  return static_cast<uint16_t>(c.s);
}

template <class Walk, bool kSkipZero>
[[gnu::noinline]] uint16_t Machine::copy_column_pieces(FarPtr src, Walk walk, FarPtr dst,
                                                       uint16_t dst_step, uint16_t count) {
  const uint8_t* const buffer = ram_.get() + (uint32_t{src.seg} << 4);
  uint32_t* const planes = vga.planes_;
  uint64_t* const stamps = vga.stamps_;
  const Picos cost = timing_.vram_write;
  // The destination's plane offset: the window offset (unchained), wrapping
  // at 64 KiB as the segment's offset does.
  const uint16_t to_plane = static_cast<uint16_t>((uint32_t{dst.seg} << 4) - vga.window_base());
  const ptrdiff_t p_step = static_cast<int16_t>(dst_step);
  uint16_t s = src.off;
  uint16_t p = static_cast<uint16_t>(to_plane + dst.off);
  uint32_t left = count;
  auto step = [&] {
    s = walk.next(s);
    p = static_cast<uint16_t>(p + dst_step);
  };
  while (left != 0) {
    // A run: the writes that end before the next beam event that could see
    // them, under the write path and latches of now (no access of the column
    // changes them). None once a trace that keeps events has begun (a host
    // may start one at a frame): each write is then recorded the single way.
    uint32_t room = 0;
    if (!powered_off() && !tracing_each()) {
      // The plane offsets the rest of the column writes, as one stretch.
      const int64_t reach = p_step * int64_t{left - 1};
      const uint32_t from = static_cast<uint16_t>(reach < 0 ? p + reach : p);
      const uint64_t span = static_cast<uint64_t>(reach < 0 ? -reach : reach) + 1;
      const Picos until =
          vga.run_until(from, static_cast<uint32_t>(std::min<uint64_t>(span, vga::kPlaneBytes)));
      if (until > clock.now) {
        room = static_cast<uint32_t>(std::min<Picos>((until - clock.now - 1) / cost, UINT32_MAX));
      }
    }
    const uint32_t* const bytes = vga.write_bytes();
    const uint32_t lanes = vga.map_lanes_;
    const bool armed = vga.armed();
    const uint64_t epoch = vga.epoch_;
    bool stored = false;
    if constexpr (!std::is_same_v<Walk, ColumnWalk>) {
      // Armed, into one plane, neither offset wrapping: the lane loop for as
      // many bytes as the run has writes left, then one stamp of the blocks
      // they span; again while bytes left 0 were not written.
      const int32_t plane = single_plane(lanes);
      while (armed && left != 0 && room != 0 && plane >= 0 && p_step != 0) {
        const uint32_t n = std::min(left, room);
        const int64_t p_last = p + p_step * int64_t{n - 1};
        if (p_last < 0 || p_last > 0xFFFF || !walk_stays(walk, s, n)) break;
        const ptrdiff_t lane = lane_byte(static_cast<uint32_t>(plane));
        LaneColumn c{buffer, s,      reinterpret_cast<uint8_t*>(planes) + lane,
                     p,      p_step, reinterpret_cast<const uint8_t*>(bytes) + lane};
        bool changed = false;
        const uint32_t writes = lane_column<Walk, kSkipZero>(c, walk, n, changed);
        lane_column_done(writes, cost, changed, p, static_cast<uint32_t>(p_last));
        s = static_cast<uint16_t>(c.s);
        p = static_cast<uint16_t>(c.p);
        left -= n;
        room -= writes;
      }
      if (left == 0) break;
    }
    const uint32_t before = room;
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
  return skip_zero ? copy_column_pieces<ColumnWalk, true>(src, walk, dst, dst_step, count)
                   : copy_column_pieces<ColumnWalk, false>(src, walk, dst, dst_step, count);
}

// The runs and pieces the blit's loop (column_blit.cpp) calls.
template uint16_t Machine::copy_column_runs<StrideWalk, true>(FarPtr, StrideWalk, FarPtr, uint16_t,
                                                              uint16_t);
template uint16_t Machine::copy_column_runs<StrideWalk, false>(FarPtr, StrideWalk, FarPtr, uint16_t,
                                                               uint16_t);
template uint16_t Machine::copy_column_runs<GrowWalk, true>(FarPtr, GrowWalk, FarPtr, uint16_t,
                                                            uint16_t);
template uint16_t Machine::copy_column_runs<GrowWalk, false>(FarPtr, GrowWalk, FarPtr, uint16_t,
                                                             uint16_t);
template uint16_t Machine::copy_column_runs<RowWalk, true>(FarPtr, RowWalk, FarPtr, uint16_t,
                                                           uint16_t);
template uint16_t Machine::copy_column_runs<RowWalk, false>(FarPtr, RowWalk, FarPtr, uint16_t,
                                                            uint16_t);
template uint16_t Machine::copy_column_pieces<ColumnWalk, true>(FarPtr, ColumnWalk, FarPtr,
                                                                uint16_t, uint16_t);
template uint16_t Machine::copy_column_pieces<ColumnWalk, false>(FarPtr, ColumnWalk, FarPtr,
                                                                 uint16_t, uint16_t);

// The program's call (pc.h).
uint16_t copy_column(FarPtr src, ColumnWalk walk, FarPtr dst, uint16_t dst_step, uint16_t count,
                     bool skip_zero) {
  return g_machine->copy_column(src, walk, dst, dst_step, count, skip_zero);
}

}  // namespace pc
