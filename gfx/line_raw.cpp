// Unclipped Bresenham lines in planar memory. The plane mask holds the
// pixel's plane bit in both nibbles (11h rotated by x AND 3), so a rotate
// carries exactly when the plane wraps and the byte address must move.
#include <utility>

#include "gfx/gfx.h"
#include "gfx/internal.h"

using namespace gfx_internal;

namespace {

// One writer's walk: the byte address and the doubled-nibble plane mask.
struct Pen {
  pc::FarPtr at;
  uint8_t mask;
  uint8_t colour;

  Pen(uint16_t row, int16_t x, uint16_t c)
      : at(vram(pixel_offset(row, x))),
        mask(rotl8(0x11, static_cast<unsigned>(x & 3))),
        colour(lo8(c)) {
    select_map_mask(mask);
  }
  // Every pixel write is preceded by a word read, which loads the latches.
  void put() const { pc::read_store(at, colour); }
  void right() {
    const bool carry = (mask & 0x80) != 0;
    mask = rotl8(mask, 1);
    rewrite_map_mask(mask);
    if (carry) at += 1;
  }
  void left() {
    const bool carry = (mask & 0x01) != 0;
    mask = rotl8(mask, 7);
    rewrite_map_mask(mask);
    if (carry) at -= 1;
  }
};

// Error-term arithmetic is 16-bit; e >= 0 tests the sign bit.
inline uint16_t twice(int16_t v) {
  return static_cast<uint16_t>(static_cast<uint16_t>(v) * 2u);
}
inline bool non_negative(uint16_t e) {
  return (e & 0x8000u) == 0;
}

template <bool kForward>
void x_major(uint16_t row, int16_t x, int16_t adx, int16_t ady, uint16_t stride, uint16_t colour) {
  Pen pen(row, x, colour);
  pen.put();
  if (adx == 0) return;
  uint16_t e = static_cast<uint16_t>(twice(ady) - static_cast<uint16_t>(adx));
  for (uint16_t n = static_cast<uint16_t>(adx); n != 0; --n) {
    if (kForward) {
      pen.right();
    } else {
      pen.left();
    }
    if (non_negative(e)) {
      e = static_cast<uint16_t>(e - twice(adx));
      pen.at += stride;
    }
    e = static_cast<uint16_t>(e + twice(ady));
    pen.put();
  }
}

template <bool kForward>
void y_major(uint16_t row, int16_t x, int16_t adx, int16_t ady, uint16_t stride, uint16_t colour) {
  if (ady == 0) return;
  Pen pen(row, x, colour);
  pen.put();
  uint16_t e = static_cast<uint16_t>(twice(adx) - static_cast<uint16_t>(ady));
  for (uint16_t n = static_cast<uint16_t>(ady); n != 0; --n) {
    pen.at += stride;
    if (non_negative(e)) {
      e = static_cast<uint16_t>(e - twice(ady));
      if (kForward) {
        pen.right();
      } else {
        pen.left();
      }
    }
    e = static_cast<uint16_t>(e + twice(adx));
    pen.put();
  }
}

}  // namespace

void line_x_fwd(uint16_t row, int16_t x, int16_t adx, int16_t ady, uint16_t stride,
                uint16_t colour) {
  x_major<true>(row, x, adx, ady, stride, colour);
}

void line_x_back(uint16_t row, int16_t x, int16_t adx, int16_t ady, uint16_t stride,
                 uint16_t colour) {
  x_major<false>(row, x, adx, ady, stride, colour);
}

void line_y_fwd(uint16_t row, int16_t x, int16_t adx, int16_t ady, uint16_t stride,
                uint16_t colour) {
  y_major<true>(row, x, adx, ady, stride, colour);
}

void line_y_back(uint16_t row, int16_t x, int16_t adx, int16_t ady, uint16_t stride,
                 uint16_t colour) {
  y_major<false>(row, x, adx, ady, stride, colour);
}

void line_raw(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour) {
  // Absolute differences of the 16-bit values.
  const int16_t dx = s16(x1 - x2);
  const int16_t dy = s16(y1 - y2);
  const uint16_t adx = static_cast<uint16_t>(dx < 0 ? -dx : dx);
  const uint16_t ady = static_cast<uint16_t>(dy < 0 ? -dy : dy);
  if (adx == 0 && ady == 0) {
    plot_pixel(draw_page[y1], x1, colour);
    return;
  }
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const uint16_t row = draw_page[y1];
  const int16_t sx = static_cast<int16_t>(adx);
  const int16_t sy = static_cast<int16_t>(ady);
  if (adx > ady) {
    if (x2 > x1) {
      line_x_fwd(row, x1, sx, sy, row_bytes, colour);
    } else {
      line_x_back(row, x1, sx, sy, row_bytes, colour);
    }
  } else if (x2 > x1) {
    line_y_fwd(row, x1, sx, sy, row_bytes, colour);
  } else {
    line_y_back(row, x1, sx, sy, row_bytes, colour);
  }
}
