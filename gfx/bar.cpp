// Filled rectangles: the clipped bar and the unclipped column-then-rows
// writer beneath it, plus the clipped rectangle outline.
#include <utility>

#include "gfx/gfx.h"
#include "gfx/internal.h"

using namespace gfx_internal;

namespace {

// `rows` bytes down from `at`, `stride` apart; each read first when asked.
void column(pc::FarPtr at, uint16_t stride, uint16_t rows, uint8_t colour, bool read_first) {
  for (uint16_t i = rows; i != 0; --i, at += stride) {
    if (read_first) pc::peek8(at);
    pc::poke8(at, colour);
  }
}

// Steps 3 to 5 of the bar writer; `read_first` reads every byte before it is
// written and stores the middle one byte at a time.
void bar_body(uint16_t row, int16_t x1, uint16_t stride, int16_t x2, uint16_t rows, uint8_t colour,
              bool read_first) {
  const uint16_t l = pixel_offset(row, x1);
  const uint16_t r = pixel_offset(row, x2);
  if (l == r) {
    select_map_mask(left_mask(x1) & right_mask(x2));
    column(vram(l), stride, rows, colour, read_first);
    return;
  }
  select_map_mask(left_mask(x1));
  column(vram(l), stride, rows, colour, read_first);
  rewrite_map_mask(right_mask(x2));
  column(vram(r), stride, rows, colour, read_first);
  rewrite_map_mask(0x0F);
  const uint16_t middle = static_cast<uint16_t>(r - l - 1);
  if (middle == 0) return;
  const uint16_t word = static_cast<uint16_t>(colour | colour << 8);
  pc::FarPtr line_start = vram(static_cast<uint16_t>(l + 1));
  for (uint16_t y = rows; y != 0; --y, line_start += stride) {
    pc::FarPtr at = line_start;
    if (read_first) {
      for (uint16_t i = middle; i != 0; --i, at += 1) {
        pc::peek8(at);
        pc::poke8(at, colour);
      }
      continue;
    }
    if (middle & 1) {
      pc::poke8(at, colour);
      at += 1;
    }
    pc::store_words(at, static_cast<uint16_t>(middle / 2), word);
  }
}

}  // namespace

void bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x1 < clip_x1) x1 = clip_x1;
  if (x2 > clip_x2) x2 = clip_x2;
  if (y1 < clip_y1) y1 = clip_y1;
  if (y2 > clip_y2) y2 = clip_y2;
  if (x1 > x2 || y1 > y2) return;
  bar_raw(draw_page[y1], x1, row_bytes, x2, static_cast<uint16_t>(y2 - y1 + 1), colour);
}

void bar_raw(uint16_t row, int16_t x1, uint16_t stride, int16_t x2, uint16_t rows,
             uint16_t colour) {
  if (rows == 0 || static_cast<uint16_t>(x1) > static_cast<uint16_t>(x2)) return;
  if (read_before_write) {
    bar_raw_rbw(row, x1, stride, x2, rows, colour);
    return;
  }
  bar_body(row, x1, stride, x2, rows, lo8(colour), false);
}

void bar_raw_rbw(uint16_t row, int16_t x1, uint16_t stride, int16_t x2, uint16_t rows,
                 uint16_t colour) {
  bar_body(row, x1, stride, x2, rows, lo8(colour), true);
}

void rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour) {
  hline(x1, y1, x2, colour);
  hline(x1, y2, x2, colour);
  vline(x1, y1, y2, colour);
  vline(x2, y1, y2, colour);
}
