// Horizontal and vertical runs of one colour: the unclipped spans on a row
// offset and the clipped lines on the work page.
#include <utility>

#include "gfx/gfx.h"
#include "gfx/internal.h"

using namespace gfx_internal;

namespace {

void read_write(pc::FarPtr at, uint8_t colour) {
  pc::peek8(at);
  pc::poke8(at, colour);
}

// The span writer of hspan (kReadFirst false: the middle in word stores) and
// hspan_rbw (true: every byte read just before it is written, byte stores).
template <bool kReadFirst>
void write_span(uint16_t row, int16_t x1, int16_t x2, uint8_t c) {
  const auto store = [c](pc::FarPtr at) {
    if constexpr (kReadFirst) {
      read_write(at, c);
    } else {
      pc::poke8(at, c);
    }
  };
  const uint8_t left = left_mask(x1);
  const uint8_t right = right_mask(x2);
  const uint16_t l = pixel_offset(row, x1);
  const uint16_t r = pixel_offset(row, x2);
  if (l == r) {
    select_map_mask(left & right);
    store(vram(l));
    return;
  }
  if constexpr (!kReadFirst) {
    // The same steps as below, with the middle in word stores: one byte
    // store first when its length is odd, then words holding the colour
    // twice (pc::span_row).
    pc::span_row(video_seg, l, r, left, right, c);
    return;
  }
  select_map_mask(left);
  store(vram(l));
  rewrite_map_mask(right);
  store(vram(r));
  rewrite_map_mask(0x0F);
  pc::FarPtr at = vram(static_cast<uint16_t>(l + 1));
  const uint16_t middle = static_cast<uint16_t>(r - l - 1);
  for (uint16_t i = middle; i != 0; --i, at += 1) read_write(at, c);
}

}  // namespace

void hspan(uint16_t row, int16_t x1, int16_t x2, uint16_t colour) {
  if (static_cast<uint16_t>(x1) > static_cast<uint16_t>(x2)) return;
  if (read_before_write) {
    hspan_rbw(row, x1, x2, colour);
    return;
  }
  write_span<false>(row, x1, x2, lo8(colour));
}

void hspan_rbw(uint16_t row, int16_t x1, int16_t x2, uint16_t colour) {
  write_span<true>(row, x1, x2, lo8(colour));
}

void vspan(uint16_t row, int16_t x, uint16_t stride, uint16_t count, uint16_t colour) {
  if (count == 0) return;
  const uint8_t c = lo8(colour);
  pc::FarPtr at = vram(pixel_offset(row, x));
  select_map_mask(pixel_mask(x));
  // The switch is read once: nothing the loop calls changes it.
  if (read_before_write) {
    for (uint16_t i = count; i != 0; --i, at += stride) {
      pc::peek8(at);
      pc::poke8(at, c);
    }
    return;
  }
  pc::store_column(at, stride, count, c);
}

void hline(int16_t x1, int16_t y, int16_t x2, uint16_t colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (x1 < clip_x1) x1 = clip_x1;
  if (x2 > clip_x2) x2 = clip_x2;
  if (x1 > x2 || y < clip_y1 || y > clip_y2) return;
  hspan(draw_page[y], x1, x2, colour);
}

void vline(int16_t x, int16_t y1, int16_t y2, uint16_t colour) {
  if (y1 > y2) std::swap(y1, y2);
  if (y1 < clip_y1) y1 = clip_y1;
  if (y2 > clip_y2) y2 = clip_y2;
  if (x < clip_x1 || x > clip_x2 || y1 > y2) return;
  vspan(draw_page[y1], x, row_bytes, static_cast<uint16_t>(y2 - y1 + 1), colour);
}
