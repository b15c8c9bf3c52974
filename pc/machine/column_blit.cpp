// A blit's loop of columns (pc::copy_columns): each column as copy_column
// makes it (column_copy.cpp), its common case here with what the columns
// share worked out once, and the Map Mask write between columns.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "pc/machine/column_bands.h"
#include "pc/machine/column_lanes.h"
#include "pc/machine/column_stamps.h"
#include "pc/machine/column_walks.h"
#include "pc/machine/machine.h"
#include "pc/pc.h"
#include "pc/vga/field.h"
#include "pc/vga/ports.h"
#include "pc/vga/sequencer.h"

namespace pc {

using column_copy::Band;
using column_copy::BandSource;
using column_copy::GrowWalk;
using column_copy::lane_byte;
using column_copy::LaneColumn;
using column_copy::RowWalk;
using column_copy::single_plane;
using column_copy::stamp_offsets;
using column_copy::StrideWalk;
using column_copy::walk_stays;

bool Machine::mask_write_inline(uint16_t port) const {
  return inline_ports && g_bus == this && port == vga::kSeqData &&
         vga.seq_.index == vga::SeqReg::MapMask;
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
  // The plane offsets of all the blit's columns, as one stretch, and the
  // time up to which writes there need no service of the beam (run_until).
  // It holds until the beam is serviced or armed or a register written:
  // only the common case and bands below keep it.
  const uint16_t to_first = static_cast<uint16_t>(dst_base - vga.window_base() + dst.off);
  const int64_t span_from = to_first + std::min<int64_t>(p_reach, 0);
  const int64_t span_last = to_first + (b.columns + 3) / 4 + std::max<int64_t>(p_reach, 0);
  const bool span_known = span_from >= 0 && span_last <= 0xFFFF;
  Picos until = 0;
  bool until_known = false;
  // Where the last split band's rows in between lay (the next search's start).
  uint32_t split_top = count / 2, split_bottom = count / 2 + 8;
  const auto beam_until = [&]() {
    if (!until_known) {
      until = span_known ? vga.run_until(static_cast<uint32_t>(span_from),
                                         static_cast<uint32_t>(span_last - span_from + 1))
                         : clock.next_event;
      until_known = true;
    }
    return until;
  };
  for (int16_t col = b.columns; col > 0; --col) {
    const uint32_t window = vga.window_base();
    const bool runs = src_in_ram && config_.shortcuts.column_runs && !tracing_each() &&
                      dst_base >= window && dst_base + 0xFFFFu - window < vga.window_size() &&
                      vga.unchained_write();
    if constexpr (!std::is_same_v<Walk, ColumnWalk>) {
      if (runs && vga.armed()) {
        ColumnsAt at{src, dst, bits, acc};
        at.split_top = split_top;
        at.split_bottom = split_bottom;
        const int16_t made = copy_column_band<Walk, kSkipZero>(b, walk, at, col, beam_until());
        if (at.serviced) until_known = false;
        split_top = at.split_top;
        split_bottom = at.split_bottom;
        if (made != 0) {
          src = at.src;
          dst = at.dst;
          bits = at.bits;
          acc = at.acc;
          col = static_cast<int16_t>(col - made + 1);
          continue;
        }
      }
    }
    uint16_t end;
    if (!runs) {
      end = copy_column_singly(src, column_walk, dst, dst_step, count, kSkipZero);
      until_known = false;
    } else if constexpr (std::is_same_v<Walk, ColumnWalk>) {
      end = copy_column_pieces<ColumnWalk, kSkipZero>(src, walk, dst, dst_step, count);
    } else {
      const int32_t plane = single_plane(vga.map_lanes_);
      const uint16_t p = static_cast<uint16_t>(dst_base - window + dst.off);
      const int64_t p_last = p + p_reach;
      if (!may_run_at_once || !vga.armed() || plane < 0 || p_last < 0 || p_last > 0xFFFF ||
          powered_off() || beam_until() <= clock.now || until - clock.now <= column_time ||
          !walk_stays(walk, src.off, count)) {
        end = copy_column_runs<Walk, kSkipZero>(src, walk, dst, dst_step, count);
        until_known = false;
      } else {
        const ptrdiff_t lane = lane_byte(static_cast<uint32_t>(plane));
        LaneColumn c{buffer, src.off, reinterpret_cast<uint8_t*>(vga.planes_) + lane,
                     p,      p_step,  reinterpret_cast<const uint8_t*>(vga.write_bytes()) + lane};
        Walk w = walk;
        bool stored = false;
        const uint32_t writes = lane_column_apart<Walk, kSkipZero>(c, w, count, stored);
        lane_column_done(writes, cost, stored, p, static_cast<uint32_t>(p_last));
        end = static_cast<uint16_t>(c.s);
      }
    }
    const uint8_t carry = static_cast<uint8_t>(bits >> 7);
    bits = static_cast<uint8_t>((bits << 1) | carry);
    dst.off = static_cast<uint16_t>(dst.off + carry);
    // A Map Mask write on the full path may service the beam.
    if (!mask_write_inline(mask_port) || clock.now + out_cost >= clock.next_event) {
      until_known = false;
    }
    pc::out8(mask_port, bits);
    src.off = static_cast<uint16_t>((src_from_end ? end : src.off) + src_across);
    acc = static_cast<int16_t>(acc + src_add);
    while (acc >= src_limit) {
      src.off = static_cast<uint16_t>(src.off + src_step);
      acc = static_cast<int16_t>(acc - src_limit);
    }
  }
}

namespace {

// The largest j in [0, last] where `holds` does, searched outward from
// `guess`: holds(0) is true and holds is true up to some j, false after.
template <class Holds>
uint32_t last_true(const Holds& holds, uint32_t last, uint32_t guess) {
  guess = std::min(guess, last);
  uint32_t lo, hi;  // holds(lo), !holds(hi)
  if (holds(guess)) {
    lo = guess;
    for (uint32_t step = 1;; step *= 2) {
      if (lo == last) return last;
      hi = std::min(lo + step, last);
      if (!holds(hi)) break;
      lo = hi;
    }
  } else {
    hi = guess;
    for (uint32_t step = 1;; step *= 2) {
      lo = hi > step ? hi - step : 0;
      if (holds(lo)) break;
      hi = lo;
    }
  }
  while (hi - lo > 1) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (holds(mid)) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// The smallest k in [first, last] where `holds` does, searched outward from
// `guess`: holds(last) is true and holds is false up to some k, true after.
template <class Holds>
uint32_t first_true(const Holds& holds, uint32_t first, uint32_t last, uint32_t guess) {
  guess = std::min(std::max(guess, first), last);
  uint32_t lo, hi;  // !holds(lo), holds(hi)
  if (holds(guess)) {
    hi = guess;
    for (uint32_t step = 1;; step *= 2) {
      if (hi == first) return first;
      lo = hi - std::min(step, hi - first);
      if (!holds(lo)) break;
      hi = lo;
    }
  } else {
    lo = guess;
    for (uint32_t step = 1;; step *= 2) {
      hi = std::min(lo + step, last);
      if (holds(hi)) break;
      lo = hi;
    }
  }
  while (hi - lo > 1) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (holds(mid)) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return hi;
}

}  // namespace

// The rows of a band of `width` columns from plane offset `p_first` (rows
// `p_step` apart) that the lines starting before `end` may fetch: [top,
// bottom), found from the adapter's run_until on the rows above and below
// (the rows a line fetches grow with the line, so the rows above that no
// such line fetches are a run from the first, those below one to the
// last). Returns false where splitting gains too little or where anything
// but the starts of lines falls due before `end` (a frame, the host's stop).
// `top` and `bottom` come in as the last split's, where the search starts.
bool Machine::split_rows(int64_t p_first, ptrdiff_t p_step, int32_t plane, uint32_t width,
                         uint32_t count, Picos end, uint32_t& top, uint32_t& bottom) const {
  const Picos frame = std::min(vga.next_retrace(), vga.next_frame_start());
  if (end >= std::min(frame, clock.stop)) return false;
  const int64_t across = (plane + width - 1) / 4;
  const auto unseen = [&](uint32_t r0, uint32_t r1) {
    const int64_t a = p_first + int64_t{r0} * p_step;
    const int64_t z = p_first + int64_t{r1 - 1} * p_step;
    const int64_t lo = std::min(a, z);
    const int64_t hi = std::max(a, z) + across;
    return vga.run_until(static_cast<uint32_t>(lo), static_cast<uint32_t>(hi - lo + 1)) > end;
  };
  // From the last split's rows (the beam moves on a few rows a band).
  const uint32_t middle = bottom - top;
  top = last_true([&](uint32_t j) { return j == 0 || unseen(0, j); }, count, top);
  bottom = first_true([&](uint32_t k) { return k == count || unseen(k, count); }, top, count,
                      top + middle);
  return top < count && count - (bottom - top) >= kSplitGain;
}

// A split band (split_rows): its rows above and below [top, bottom) first,
// row by row as a band makes them (no line starting before the band's end
// fetches them: they are drawn later, the same), then column after column
// the time of its rows above, its rows in [top, bottom) the single way
// (copy_column_pieces: each line that starts meanwhile is drawn as it
// would be, from those rows as the columns before have left them), the
// time of its rows below and its Map Mask write (pc::out8). Nothing but
// line starts falls due meanwhile (split_rows), so the memory, the time
// and the pictures are those of the columns one after another; a block's
// stamp may be the band's first epoch instead of a later one where no line
// drawn in between fetched what changed there (unseen_runs).
template <class Walk, bool kSkipZero>
void Machine::split_band(const ColumnBlit& b, const Walk& walk, const ColumnsAt& at,
                         const column_copy::Band& band, column_copy::BandSource source,
                         const uint16_t* src_at, uint32_t n, uint32_t top, uint32_t bottom) {
  const uint32_t count = b.count;
  const uint8_t* const buffer = ram_.get() + (uint32_t{b.src.seg} << 4);
  // The walk where the rows in between and below begin (the same for every
  // column), and each row's source offset from its column's first there.
  Walk w = walk, w_top = walk, w_bottom = walk;
  ptrdiff_t o = 0, o_top = 0, o_bottom = 0;
  for (uint32_t r = 0; r < bottom; ++r) {
    if (r == top) {
      w_top = w;
      o_top = o;
    }
    o = w.ahead(o);
  }
  w_bottom = w;
  o_bottom = o;
  if (top == bottom) {
    w_top = w;
    o_top = o;
  }
  const ptrdiff_t p_step = static_cast<int16_t>(b.dst_step);
  const uint32_t first =
      static_cast<uint32_t>((band.dst - reinterpret_cast<uint8_t*>(vga.planes_)) >> 2);
  const uint32_t last =
      static_cast<uint32_t>((band.dst + n - 1 - reinterpret_cast<uint8_t*>(vga.planes_)) >> 2);
  const auto stamp_rows = [&](uint32_t r0, uint32_t r1) {
    const int64_t a = int64_t{first} + int64_t{r0} * p_step;
    const int64_t z = int64_t{first} + int64_t{r1 - 1} * p_step;
    stamp_offsets(vga, static_cast<uint32_t>(std::min(a, z)),
                  static_cast<uint32_t>(std::max(a, z) + (last - first)));
  };
  // The rows above and below, and each column's writes there (with 0 left
  // out, its bytes not 0).
  column_copy::LaneCounts above, below;
  if (top != 0) {
    bool changed = false;
    column_copy::make_band<Walk, kSkipZero>(band, source, walk, top, changed, &above);
    if (changed) {
      vga.changed_ = true;
      stamp_rows(0, top);
    }
  }
  if (bottom != count) {
    column_copy::Band rest = band;
    for (uint32_t c = 0; c < n; ++c) rest.src[c] += o_bottom;
    rest.dst += static_cast<ptrdiff_t>(bottom) * band.dst_step;
    bool changed = false;
    column_copy::make_band<Walk, kSkipZero>(rest, source, w_bottom, count - bottom, changed,
                                            &below);
    if (changed) {
      vga.changed_ = true;
      stamp_rows(bottom, count);
    }
  }
  above.carry();
  below.carry();
  if constexpr (!kSkipZero) {
    for (uint32_t c = 0; c < n; ++c) {
      above.columns[c] = top;
      below.columns[c] = count - bottom;
    }
  }
  const Picos cost = timing_.vram_write;
  FarPtr dst = at.dst;
  uint8_t bits = at.bits;
  for (uint32_t c = 0; c < n; ++c) {
    clock.now += above.columns[c] * cost;
    if (bottom != top) {
      split_middle<Walk, kSkipZero>(
          buffer, static_cast<uint16_t>(src_at[c] + o_top), w_top,
          FarPtr(dst.seg, static_cast<uint16_t>(dst.off + top * uint32_t{b.dst_step})), b.dst_step,
          bottom - top);
    }
    clock.now += below.columns[c] * cost;
    const uint8_t carry = static_cast<uint8_t>(bits >> 7);
    bits = static_cast<uint8_t>((bits << 1) | carry);
    dst.off = static_cast<uint16_t>(dst.off + carry);
    pc::out8(b.mask_port, bits);
  }
}

// A column's rows in between of a split band, each write as the single way
// makes it: at once while it ends before the next beam event with the beam
// armed and the power on (no service could see it), else through write8.
template <class Walk, bool kSkipZero>
void Machine::split_middle(const uint8_t* buffer, uint16_t s, Walk walk, FarPtr dst,
                           uint16_t dst_step, uint32_t rows) {
  const Picos cost = timing_.vram_write;
  const uint16_t to_plane = static_cast<uint16_t>((uint32_t{dst.seg} << 4) - vga.window_base());
  uint16_t p = static_cast<uint16_t>(to_plane + dst.off);
  for (uint32_t r = rows; r != 0; --r) {
    const uint8_t v = buffer[s];
    s = walk.next(s);
    if (!kSkipZero || v != 0) {
      if (vga.armed() && clock.now + cost < clock.next_event && !powered_off()) {
        uint32_t* const slot = vga.planes_ + p;
        const uint32_t old = *slot;
        const uint32_t word = old ^ ((old ^ vga.write_bytes()[v]) & vga.map_lanes_);
        if (word != old) {
          *slot = word;
          vga.stamp(p);
          vga.changed_ = true;
        }
        clock.now += cost;
      } else {
        write8(FarPtr(dst.seg, static_cast<uint16_t>(p - to_plane)), v);
      }
    }
    p = static_cast<uint16_t>(p + dst_step);
  }
}

// A band: the next columns of the blit, as many as end before the next beam
// event (3 to 16), made row by row when that gives what the columns give one
// after another. It does where
// - every access of the columns and every Map Mask write after one ends
//   before the next beam event (now + n (count x write + port write) is
//   before it, however many bytes are 0), the beam is armed and the power
//   on, so that nothing services the beam, arms it or stops the machine
//   between the first write and the last: each column would have taken the
//   common case of the loop below, whose checks of the window, the write
//   path, the switches and the trace (none: under a trace the port writes
//   take the full path) do not change within the band;
// - each Map Mask write takes the inline path (this machine's bus, the
//   sequencer's data port, its index at the Map Mask), which changes the
//   mask, its lanes and the run of polls, nothing else: the band makes them
//   as the last write leaves them;
// - each column writes one plane, the column after it the next plane or,
//   after plane 3, plane 0 of the next offset (so that a row of the band is
//   its neighbouring bytes of the plane words), the rows are at least two
//   plane offsets apart and no offset wraps (no plane byte is written
//   twice), each column's source stays within its segment, and the write
//   rule works lane by lane (no rotation, not write mode 2; its latches do
//   not change, as nothing reads display memory).
// Then the memory left, the time taken and the blocks stamped (the span of
// all the band's columns, when any changed a byte) are those of the columns
// one after another.
template <class Walk, bool kSkipZero>
int16_t Machine::copy_column_band(const ColumnBlit& b, const Walk& walk, ColumnsAt& at,
                                  int16_t left, Picos until) {
  if constexpr (!column_copy::kBands) return 0;
  const uint16_t count = b.count;
  const ptrdiff_t p_step = static_cast<int16_t>(b.dst_step);
  if (!config_.shortcuts.column_bands || !mask_write_inline(b.mask_port) || !vga.armed() ||
      powered_off() || count == 0 || (p_step > -2 && p_step < 2) || until <= clock.now) {
    return 0;
  }
  const vga::WriteRule rule = vga.write_rule();
  if (rule.data[1] != 0x01010101u) return 0;
  const Picos column_time = count * timing_.vram_write + out_cost;
  if (column_time == 0) return 0;
  const Picos fit = (until - clock.now - 1) / column_time;
  const uint32_t want =
      static_cast<uint32_t>(std::min<Picos>(column_copy::kBandColumns, static_cast<Picos>(left)));
  uint32_t n = static_cast<uint32_t>(std::min<Picos>(fit, want));

  // The columns one after another, as the loop below moves on between
  // them: column c writes plane (plane + c) & 3 of the offset after
  // (plane + c) / 4 carries, when the plane byte is that of the Map Mask's
  // one plane (it moves on as the Map Mask does).
  const int32_t plane = single_plane(vga.map_lanes_);
  if (plane < 0 || at.bits != (0x11u << plane)) return 0;
  const uint32_t to_plane = (uint32_t{b.dst.seg} << 4) - vga.window_base();
  const int64_t p_reach = p_step * int64_t{count - 1};
  const int64_t p_first = static_cast<uint16_t>(to_plane + at.dst.off);
  // The beam reaches the band's rows before its last column would end: the
  // rows no line starting by then fetches, [0, top) and [bottom, count),
  // may still go row by row (split_rows).
  uint32_t top = at.split_top, bottom = at.split_bottom;
  const bool split =
      n < want && want >= 3 && config_.shortcuts.split_bands &&
      split_rows(p_first, p_step, plane, want, count, clock.now + want * column_time, top, bottom);
  if (split) n = want;
  // Two columns a row cost more than their two lane loops (column_lanes.h),
  // which store a byte in a few instructions.
  if (n < 3) return 0;
  const int64_t p_last = p_first + (plane + n - 1) / 4;
  if (p_last + std::max<int64_t>(p_reach, 0) > 0xFFFF ||
      p_first + std::min<int64_t>(p_reach, 0) < 0) {
    return 0;
  }
  const int16_t step = static_cast<int16_t>(walk.step);
  const int64_t column_steps = step * walk.steps(count);
  uint16_t src_at[column_copy::kBandColumns + 1];
  int16_t acc_at[column_copy::kBandColumns + 1];
  uint16_t s = at.src.off;
  int16_t acc = at.acc;
  bool along = true, back = b.src.seg != 0;
  for (uint32_t c = 0; c < n; ++c) {
    if (!walk_stays(walk, s, count)) return 0;
    src_at[c] = s;
    acc_at[c] = acc;
    along = along && s == src_at[0] + c;
    back = back && s + c == src_at[0];
    const uint16_t from = b.src_from_end ? static_cast<uint16_t>(s + column_steps) : s;
    s = static_cast<uint16_t>(from + b.src_across);
    acc = static_cast<int16_t>(acc + b.src_add);
    while (acc >= b.src_limit) {
      s = static_cast<uint16_t>(s + b.src_step);
      acc = static_cast<int16_t>(acc - b.src_limit);
    }
  }
  src_at[n] = s;
  acc_at[n] = acc;
  BandSource source = along ? BandSource::kAlong : back ? BandSource::kBack : BandSource::kApart;
  // Sources apart under a plain stride are turned eight rows at a time
  // whatever the width: worth it from four columns on.
  if (std::is_same_v<Walk, StrideWalk> && source == BandSource::kApart && n < 4) return 0;
  Band band{};
  // Two words a row need rows four offsets apart; sources apart go 8 or 16
  // columns wide.
  uint32_t width = n;
  if (width > 8 && ((p_step > -4 && p_step < 4) || (source == BandSource::kApart && width < 16))) {
    width = 8;
  }
  const uint32_t words = width > 8 ? 2 : 1;
  if (source == BandSource::kApart && width == column_copy::kBandColumns) {
    // Sources within 16 bytes of the first column's (a zoom's).
    bool window = true;
    for (uint32_t c = 0; c < width; ++c) {
      const int32_t d = int32_t{src_at[c]} - int32_t{src_at[0]};
      window = window && d >= 0 && d < 16;
      band.window[c] = static_cast<uint8_t>(d);
    }
    if (window) source = BandSource::kWindow;
  }
  const int64_t first_byte = 4 * p_first + plane;
  // Each row's words lie within the planes.
  if (first_byte + 4 * std::max<int64_t>(p_reach, 0) + 8 * words > int64_t{4} * vga::kPlaneBytes) {
    return 0;
  }

  const uint8_t* const buffer = ram_.get() + (uint32_t{b.src.seg} << 4);
  band.columns = width;
  band.word_columns[0] = std::min<uint32_t>(width, 8);
  band.word_columns[1] = width - band.word_columns[0];
  band.bytes[0] = ~uint64_t{0} >> (64 - 8 * band.word_columns[0]);
  band.bytes[1] = band.word_columns[1] == 0 ? 0 : ~uint64_t{0} >> (64 - 8 * band.word_columns[1]);
  band.dst = reinterpret_cast<uint8_t*>(vga.planes_) + first_byte;
  band.dst_step = 4 * p_step;
  const uint32_t latch = vga.latches();
  const uint32_t shift = 8 * static_cast<uint32_t>(plane);
  const auto spread = [shift](uint32_t lanes_mask) {
    const uint32_t from_first =
        shift == 0 ? lanes_mask : (lanes_mask >> shift) | (lanes_mask << (32 - shift));
    return uint64_t{from_first} | (uint64_t{from_first} << 32);
  };
  band.and_mask = spread(rule.a ^ (rule.b & latch));
  band.xor_mask = spread(rule.c ^ (rule.d & latch));
  for (uint32_t c = 0; c < width; ++c) band.src[c] = buffer + src_at[c];
  ColumnsAt next = at;
  next.src.off = src_at[width];
  next.acc = acc_at[width];
  next.bits = static_cast<uint8_t>(0x11u << ((plane + width) & 3));
  next.dst.off = static_cast<uint16_t>(at.dst.off + (plane + width) / 4);
  n = width;
  if (split) {
    split_band<Walk, kSkipZero>(b, walk, at, band, source, src_at, n, top, bottom);
    at = next;
    at.serviced = true;
    at.split_top = top;
    at.split_bottom = bottom;
    return static_cast<int16_t>(n);
  }
  bool changed = false;
  const uint32_t writes =
      column_copy::make_band<Walk, kSkipZero>(band, source, walk, count, changed);
  clock.now += writes * timing_.vram_write + n * out_cost;
  if (changed) {
    vga.changed_ = true;
    const int64_t last_p = (first_byte + n - 1) >> 2;
    stamp_offsets(vga, static_cast<uint32_t>((first_byte >> 2) + std::min<int64_t>(p_reach, 0)),
                  static_cast<uint32_t>(last_p + std::max<int64_t>(p_reach, 0)));
  }
  vga.polls_ = 0;
  vga.write_map_mask(next.bits);
  at = next;
  return static_cast<int16_t>(n);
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

// The program's call (pc.h).
void copy_columns(const ColumnBlit& blit) {
  g_machine->copy_columns(blit);
}

}  // namespace pc
