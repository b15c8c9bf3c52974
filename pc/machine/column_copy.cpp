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
  // Unwrapped (lane_column): the offset after one byte, and how many steps
  // the offset makes over `bytes` bytes.
  ptrdiff_t ahead(ptrdiff_t off) const { return off + static_cast<int16_t>(step); }
  int64_t steps(uint32_t bytes) const { return bytes; }
};
struct RowWalk {
  uint16_t step, whole;
  int32_t whole_steps, part, limit, acc;
  static bool fits(const ColumnWalk& w) {
    return w.limit >= 1 && w.add >= 0 && w.acc >= 0 && w.acc < w.limit &&
           int32_t{w.limit} - 1 + w.add <= INT16_MAX;
  }
  explicit RowWalk(const ColumnWalk& w)
      : step(w.step),
        whole(static_cast<uint16_t>(w.step * static_cast<uint32_t>(w.add / w.limit))),
        whole_steps(w.add / w.limit),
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
  ptrdiff_t ahead(ptrdiff_t off) {
    off += static_cast<int16_t>(step) * static_cast<ptrdiff_t>(whole_steps);
    acc += part;
    if (acc >= limit) {
      off += static_cast<int16_t>(step);
      acc -= limit;
    }
    return off;
  }
  int64_t steps(uint32_t bytes) const {
    return int64_t{whole_steps} * bytes + (acc + int64_t{part} * bytes) / limit;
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
  ptrdiff_t ahead(ptrdiff_t off) {
    acc += part;
    if (acc >= limit) {
      off += static_cast<int16_t>(step);
      acc -= limit;
    }
    return off;
  }
  int64_t steps(uint32_t bytes) const { return (acc + int64_t{part} * bytes) / limit; }
};

// The lane of plane p in a plane word's bytes as the host stores them.
constexpr ptrdiff_t lane_byte(uint32_t plane) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  return 3 - static_cast<ptrdiff_t>(plane);
#else
  return static_cast<ptrdiff_t>(plane);
#endif
}

// The plane of a Map Mask that enables exactly one (as lane masks), or -1.
int32_t single_plane(uint32_t lanes) {
  if (lanes == 0) return -1;
  const int32_t plane = __builtin_ctz(lanes) >> 3;
  return lanes == 0xFFu << (8 * plane) ? plane : -1;
}

// A column's writes into one plane, all within a run and with no offset
// wrapping: the buffer byte v at src[s] stores rule[4 v] (the write rule's
// byte for that plane, latches applied) at dst[4 p], p moving on by p_step.
struct LaneColumn {
  const uint8_t* src;
  ptrdiff_t s;
  uint8_t* dst;
  ptrdiff_t p;
  ptrdiff_t p_step;
  const uint8_t* rule;
};

// The bytes after the first change, plain stride or shrinking zoom: one
// store each, two bytes a turn.
template <bool kSkipZero, class Walk>
[[gnu::always_inline]] inline uint32_t lane_rest(const LaneColumn& c, Walk& walk, ptrdiff_t& s,
                                                 ptrdiff_t& p, uint32_t left) {
  const uint8_t* const src = c.src;
  uint8_t* const dst = c.dst;
  const uint8_t* const rule = c.rule;
  const ptrdiff_t p_step = c.p_step;
  uint32_t zeros = 0;
  if ((left & 1u) != 0) {
    const uint8_t v = src[s];
    s = walk.ahead(s);
    if (kSkipZero && v == 0) {
      ++zeros;
    } else {
      dst[p * 4] = rule[size_t{v} * 4];
    }
    p += p_step;
  }
  const ptrdiff_t p_end = p + p_step * static_cast<ptrdiff_t>(left & ~1u);
  while (p != p_end) {
    const uint8_t v0 = src[s];
    s = walk.ahead(s);
    const uint8_t v1 = src[s];
    s = walk.ahead(s);
    const ptrdiff_t at = p;
    p += 2 * p_step;
    if (kSkipZero && v0 == 0) {
      ++zeros;
    } else {
      dst[at * 4] = rule[size_t{v0} * 4];
    }
    if (kSkipZero && v1 == 0) {
      ++zeros;
    } else {
      dst[(at + p_step) * 4] = rule[size_t{v1} * 4];
    }
  }
  return zeros;
}

// A growing zoom's column, source row by source row: each row's byte (its
// test for 0, its stored byte) once for all the screen rows it covers. The
// rows that end within the column end when the accumulator reaches the
// limit; the last may be cut short by the column's end. Writes are compared
// until one changes memory.
template <bool kSkipZero>
[[gnu::always_inline]] inline uint32_t lane_grow(LaneColumn& c, GrowWalk& walk, uint32_t count,
                                                 bool& stored) {
  const uint8_t* const src = c.src;
  uint8_t* const dst = c.dst;
  const uint8_t* const rule = c.rule;
  const ptrdiff_t p_step = c.p_step;
  const ptrdiff_t s_step = static_cast<int16_t>(walk.step);
  const int32_t part = walk.part;
  const int32_t limit = walk.limit;
  int32_t acc = walk.acc;
  ptrdiff_t s = c.s;
  ptrdiff_t p = c.p;
  uint32_t zeros = 0;
  bool changed = false;
  // Rows ending within the column, and the bytes they take.
  const int64_t rows = (acc + int64_t{part} * count) / limit;
  uint32_t in_rows = 0;
  if (rows != 0) in_rows = static_cast<uint32_t>((rows * limit - acc + part - 1) / part);
  for (int64_t r = rows; r != 0; --r) {
    const uint8_t v = src[s];
    s += s_step;
    if (kSkipZero && v == 0) {
      do {
        p += p_step;
        ++zeros;
        acc += part;
      } while (acc < limit);
    } else if (changed) {
      const uint8_t b = rule[size_t{v} * 4];
      do {
        dst[p * 4] = b;
        p += p_step;
        acc += part;
      } while (acc < limit);
    } else {
      const uint8_t b = rule[size_t{v} * 4];
      do {
        if (dst[p * 4] != b) {
          dst[p * 4] = b;
          changed = true;
        }
        p += p_step;
        acc += part;
      } while (acc < limit);
    }
    acc -= limit;
  }
  // The rest of the column within its last source row.
  const uint32_t tail = count - in_rows;
  const ptrdiff_t p_end = p + p_step * static_cast<ptrdiff_t>(tail);
  acc += part * static_cast<int32_t>(tail);
  if (tail != 0) {
    const uint8_t v = src[s];
    if (kSkipZero && v == 0) {
      zeros += tail;
      p = p_end;
    } else {
      const uint8_t b = rule[size_t{v} * 4];
      for (; p != p_end; p += p_step) {
        if (dst[p * 4] != b) {
          dst[p * 4] = b;
          changed = true;
        }
      }
    }
  }
  walk.acc = acc;
  c.s = s;
  c.p = p;
  stored = changed;
  return count - zeros;
}

// Makes `count` bytes of the column; returns the number of writes and sets
// `stored` when any changed memory. Leaves `c.s`, `c.p` and `walk` after
// the last byte. Once a write has changed memory the rest need no compare:
// the change is flagged, and the caller stamps every block the column spans.
template <class Walk, bool kSkipZero>
[[gnu::always_inline]] inline uint32_t lane_column(LaneColumn& c, Walk& walk_state, uint32_t count,
                                                   bool& stored) {
  if constexpr (std::is_same_v<Walk, GrowWalk>) {
    return lane_grow<kSkipZero>(c, walk_state, count, stored);
  }
  const uint8_t* const src = c.src;
  uint8_t* const dst = c.dst;
  const uint8_t* const rule = c.rule;
  const ptrdiff_t p_step = c.p_step;
  Walk walk = walk_state;
  ptrdiff_t s = c.s;
  ptrdiff_t p = c.p;
  uint32_t zeros = 0;
  uint32_t left = count;
  bool changed = false;
  while (left != 0) {
    if constexpr (kSkipZero) {
      // A stretch of 0 bytes (a sprite's clear rows) writes nothing: only
      // the source moves on in the loop, the rest follows from its length.
      const uint32_t before = left;
      while (src[s] == 0) {
        s = walk.ahead(s);
        if (--left == 0) break;
      }
      zeros += before - left;
      p += p_step * static_cast<ptrdiff_t>(before - left);
      if (left == 0) break;
    }
    --left;
    const uint8_t v = src[s];
    s = walk.ahead(s);
    const ptrdiff_t at = p;
    p += p_step;
    const uint8_t b = rule[size_t{v} * 4];
    if (dst[at * 4] != b) {
      dst[at * 4] = b;
      changed = true;
      break;
    }
  }
  if (left != 0) zeros += lane_rest<kSkipZero>(c, walk, s, p, left);
  walk_state = walk;
  c.s = s;
  c.p = p;
  stored = changed;
  return count - zeros;
}

// Unarmed, the bytes up to the first write that would change memory (all
// `count` if none does): they change nothing. Returns their writes and sets
// `done` to their number; leaves `c.s`, `c.p` and `walk` at that write.
template <class Walk, bool kSkipZero>
[[gnu::always_inline]] inline uint32_t lane_unchanged(LaneColumn& c, Walk& walk_state,
                                                      uint32_t count, uint32_t& done) {
  const uint8_t* const src = c.src;
  const uint8_t* const dst = c.dst;
  const uint8_t* const rule = c.rule;
  const ptrdiff_t p_step = c.p_step;
  Walk walk = walk_state;
  ptrdiff_t s = c.s;
  ptrdiff_t p = c.p;
  uint32_t zeros = 0;
  uint32_t k = 0;
  for (; k < count; ++k) {
    const uint8_t v = src[s];
    if (kSkipZero && v == 0) {
      ++zeros;
    } else if (dst[p * 4] != rule[size_t{v} * 4]) {
      break;
    }
    s = walk.ahead(s);
    p += p_step;
  }
  walk_state = walk;
  c.s = s;
  c.p = p;
  done = k;
  return k - zeros;
}

// lane_column out of line, for the blit's loop of columns: its loops keep
// their registers to themselves.
template <class Walk, bool kSkipZero>
[[gnu::noinline]] uint32_t lane_column_apart(LaneColumn& c, Walk& walk, uint32_t count,
                                             bool& stored) {
  return lane_column<Walk, kSkipZero>(c, walk, count, stored);
}

// Stamps blocks [first, last] (first <= last) with the epoch, except those
// the last column stamped in this same epoch.
void stamp_more_blocks(vga::CpuSide& side, uint32_t first, uint32_t last) {
  const uint64_t epoch = side.epoch_;
  uint64_t* const stamps = side.stamps_;
  if (side.stamped_epoch_ == epoch && first <= side.stamped_last_ + 1 &&
      last + 1 >= side.stamped_first_) {
    if (first < side.stamped_first_) {
      std::fill(stamps + first, stamps + side.stamped_first_, epoch);
      side.stamped_first_ = first;
    }
    if (last > side.stamped_last_) {
      std::fill(stamps + side.stamped_last_ + 1, stamps + last + 1, epoch);
      side.stamped_last_ = last;
    }
    return;
  }
  std::fill(stamps + first, stamps + last + 1, epoch);
  side.stamped_first_ = first;
  side.stamped_last_ = last;
  side.stamped_epoch_ = epoch;
}

// The blocks of plane offsets [first, last] changed in this epoch.
[[gnu::always_inline]] inline void stamp_offsets(vga::CpuSide& side, uint32_t first,
                                                 uint32_t last) {
  first >>= vga::kStampShift;
  last >>= vga::kStampShift;
  if (side.stamped_epoch_ == side.epoch_ && first >= side.stamped_first_ &&
      last <= side.stamped_last_) {
    return;
  }
  stamp_more_blocks(side, first, last);
}

// Whether `n` bytes of the walk from buffer offset `s` read no offset past
// either end of the segment (so that its offsets need no wrapping).
template <class Walk>
bool walk_stays(const Walk& walk, uint16_t s, uint32_t n) {
  const int64_t d = static_cast<int16_t>(walk.step);
  // At most one step a byte for a plain stride or a growing zoom: a bound
  // without the division, exact for the plain stride.
  if constexpr (!std::is_same_v<Walk, RowWalk>) {
    const int64_t bound = s + d * int64_t{n - 1};
    if (bound >= 0 && bound <= 0xFFFF) return true;
    if constexpr (std::is_same_v<Walk, StrideWalk>) return false;
  }
  const int64_t last = s + d * walk.steps(n - 1);
  return last >= 0 && last <= 0xFFFF;
}

}  // namespace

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
  clock.now += writes * cost;
  if (stored) {
    vga.changed_ = true;
    stamp_offsets(vga, std::min<uint32_t>(p, static_cast<uint32_t>(p_last)),
                  std::max<uint32_t>(p, static_cast<uint32_t>(p_last)));
  }
  if (trace_ != nullptr && trace_->memory) trace_->counts.vram_bytes_written += writes;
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
        clock.now += writes * cost;
        if (changed) {
          vga.changed_ = true;
          stamp_offsets(vga, std::min<uint32_t>(p, static_cast<uint32_t>(p_last)),
                        std::max<uint32_t>(p, static_cast<uint32_t>(p_last)));
        }
        if (trace_ != nullptr && trace_->memory) trace_->counts.vram_bytes_written += writes;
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

// The blit's columns under checks made once: the source segment's place
// in RAM and the walk's kind do not change from column to column; the
// window, the write path and the switches are looked at again for each
// column (a Map Mask write leaves them, but the beam may run a host's frame
// meanwhile). Each column then takes the path copy_column would: its common
// case (copy_column_runs': the beam armed, one plane, no event before the
// column's end, no offset wrapping) here, with the loops out of line and
// what every column shares worked out once; anything else by the column
// entries.
template <class Walk, bool kSkipZero>
void Machine::copy_columns_as(const ColumnBlit& b, const Walk walk) {
  const ColumnWalk column_walk = b.walk;
  const uint16_t dst_step = b.dst_step;
  const uint16_t count = b.count;
  const uint16_t mask_port = b.mask_port;
  const bool src_from_end = b.src_from_end;
  const uint16_t src_across = b.src_across;
  const uint16_t src_step = b.src_step;
  const int16_t src_add = b.src_add;
  const int16_t src_limit = b.src_limit;
  const uint32_t src_base = uint32_t{b.src.seg} << 4;
  const uint32_t dst_base = uint32_t{b.dst.seg} << 4;
  const bool src_in_ram = src_base + 0xFFFFu < kRamTop;
  const uint8_t* const buffer = ram_.get() + (src_in_ram ? src_base : 0);
  const Picos cost = timing_.vram_write;
  const Picos column_time = count * cost;
  const ptrdiff_t p_step = static_cast<int16_t>(dst_step);
  const int64_t p_reach = p_step * int64_t{count - 1};
  const bool may_run_at_once = count != 0 && p_step != 0;
  FarPtr src = b.src;
  FarPtr dst = b.dst;
  uint8_t bits = b.plane_bits;
  int16_t acc = b.src_acc;
  for (int16_t col = b.columns; col > 0; --col) {
    const uint32_t window = vga.window_base();
    const bool runs = src_in_ram && config_.shortcuts.column_runs && !tracing_each() &&
                      dst_base >= window && dst_base + 0xFFFFu - window < vga.window_size() &&
                      vga.unchained_write();
    uint16_t end;
    if (!runs) {
      end = copy_column_singly(src, column_walk, dst, dst_step, count, kSkipZero);
    } else if constexpr (std::is_same_v<Walk, ColumnWalk>) {
      end = copy_column_pieces<ColumnWalk, kSkipZero>(src, walk, dst, dst_step, count);
    } else {
      const int32_t plane = single_plane(vga.map_lanes_);
      const uint16_t p = static_cast<uint16_t>(dst_base - window + dst.off);
      const int64_t p_last = p + p_reach;
      if (!may_run_at_once || !vga.armed() || plane < 0 || p_last < 0 || p_last > 0xFFFF ||
          powered_off() || clock.next_event <= clock.now ||
          clock.next_event - clock.now <= column_time || !walk_stays(walk, src.off, count)) {
        end = copy_column_runs<Walk, kSkipZero>(src, walk, dst, dst_step, count);
      } else {
        const ptrdiff_t lane = lane_byte(static_cast<uint32_t>(plane));
        LaneColumn c{buffer, src.off, reinterpret_cast<uint8_t*>(vga.planes_) + lane,
                     p,      p_step,  reinterpret_cast<const uint8_t*>(vga.write_bytes()) + lane};
        Walk w = walk;
        bool stored = false;
        const uint32_t writes = lane_column_apart<Walk, kSkipZero>(c, w, count, stored);
        clock.now += writes * cost;
        if (stored) {
          vga.changed_ = true;
          stamp_offsets(vga, std::min<uint32_t>(p, static_cast<uint32_t>(p_last)),
                        std::max<uint32_t>(p, static_cast<uint32_t>(p_last)));
        }
        if (trace_ != nullptr && trace_->memory) trace_->counts.vram_bytes_written += writes;
        end = static_cast<uint16_t>(c.s);
      }
    }
    const uint8_t carry = static_cast<uint8_t>(bits >> 7);
    bits = static_cast<uint8_t>((bits << 1) | carry);
    dst.off = static_cast<uint16_t>(dst.off + carry);
    pc::out8(mask_port, bits);
    src.off = static_cast<uint16_t>((src_from_end ? end : src.off) + src_across);
    acc = static_cast<int16_t>(acc + src_add);
    while (acc >= src_limit) {
      src.off = static_cast<uint16_t>(src.off + src_step);
      acc = static_cast<int16_t>(acc - src_limit);
    }
  }
}

void Machine::copy_columns(const ColumnBlit& b) {
  const ColumnWalk& walk = b.walk;
  // A limit below 1 would step the source without end.
  if (b.src_limit < 1) return;
  if (walk.plain_stride()) {
    const StrideWalk w{walk.step};
    return b.skip_zero ? copy_columns_as<StrideWalk, true>(b, w)
                       : copy_columns_as<StrideWalk, false>(b, w);
  }
  if (RowWalk::fits(walk) && walk.add < walk.limit) {
    const GrowWalk w(walk);
    return b.skip_zero ? copy_columns_as<GrowWalk, true>(b, w)
                       : copy_columns_as<GrowWalk, false>(b, w);
  }
  if (RowWalk::fits(walk)) {
    const RowWalk w(walk);
    return b.skip_zero ? copy_columns_as<RowWalk, true>(b, w)
                       : copy_columns_as<RowWalk, false>(b, w);
  }
  return b.skip_zero ? copy_columns_as<ColumnWalk, true>(b, walk)
                     : copy_columns_as<ColumnWalk, false>(b, walk);
}

// The program's calls (pc.h).
void copy_columns(const ColumnBlit& blit) {
  g_machine->copy_columns(blit);
}

uint16_t copy_column(FarPtr src, ColumnWalk walk, FarPtr dst, uint16_t dst_step, uint16_t count,
                     bool skip_zero) {
  return g_machine->copy_column(src, walk, dst, dst_step, count, skip_zero);
}

}  // namespace pc
