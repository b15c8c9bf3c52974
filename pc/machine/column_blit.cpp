// A blit's loop of columns (pc::copy_columns): each column as copy_column
// makes it (column_copy.cpp), its common case here with what the columns
// share worked out once, and the Map Mask write between columns.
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

// The program's call (pc.h).
void copy_columns(const ColumnBlit& blit) {
  g_machine->copy_columns(blit);
}

}  // namespace pc
