// One-bit bitmaps onto the planar page, plain and scaled: one pixel column
// at a time, each in its own plane, a store only for each set bit.
#include "gfx/gfx.h"
#include "gfx/plane_walk.h"

using namespace gfx_internal;

namespace {

// Bitmaps are 1 to 127 bytes wide and 1 to 127 rows high, factors 1 or
// more. A scaled footprint beyond the whole of display memory (4 x 65,536
// pixels) would only draw over itself, at the cost of up to billions of
// steps: it draws nothing.
constexpr uint16_t kMaxCount = 127;
constexpr uint64_t kMaxFootprint = 4 * 65536;

bool in_range(uint16_t n) {
  return n >= 1 && n <= kMaxCount;
}

bool drawable(uint16_t bytes_per_row, uint16_t rows, uint16_t x_factor, uint16_t y_factor) {
  if (!in_range(bytes_per_row) || !in_range(rows) || x_factor == 0 || y_factor == 0) return false;
  const uint64_t columns = uint64_t{8} * bytes_per_row * x_factor;
  return columns * rows * y_factor <= kMaxFootprint;
}

// The walk of zoom_glyphs; kUnit: both factors are 1 (put_glyphs), so that
// the repeat loops fold away. The same accesses in the same order either way.
template <bool kUnit>
void walk_glyphs(FarPtr source, uint16_t bytes_per_row, uint16_t rows, uint16_t row, int16_t x,
                 uint16_t stride, uint16_t colour, uint16_t x_factor, uint16_t y_factor) {
  if constexpr (kUnit) {
    x_factor = 1;
    y_factor = 1;
  }
  const uint16_t src_span = u16(rows * bytes_per_row);
  const uint16_t dst_span = u16(rows * stride * y_factor);
  const uint8_t c = static_cast<uint8_t>(colour);
  uint16_t dst = pixel_offset(row, x);
  PlaneByte plane = PlaneByte::of_column(x);
  select_map_mask(plane.bits);
  // A local copy: the compiler cannot keep a global across the stores.
  const uint16_t seg = video_seg;
  FarPtr src = source;
  for (uint16_t byte_col = 0; byte_col < bytes_per_row; ++byte_col) {
    for (uint8_t bit = 0x80; bit != 0; bit = static_cast<uint8_t>(bit >> 1)) {
      for (uint16_t rep = 0; rep < x_factor; ++rep) {
        for (uint16_t r = 0; r < rows; ++r) {
          const bool set = (pc::peek8(src) & bit) != 0;
          for (uint16_t line = 0; line < y_factor; ++line) {
            if (set) pc::poke8(seg, dst, c);
            dst = u16(dst + stride);
          }
          src += bytes_per_row;
        }
        dst = u16(dst + plane.rotate());
        rewrite_map_mask(plane.bits);
        src -= src_span;
        dst = u16(dst - dst_span);
      }
    }
    src += 1;
  }
}

}  // namespace

void put_glyphs(FarPtr source, uint16_t bytes_per_row, uint16_t rows, uint16_t row, int16_t x,
                uint16_t stride, uint16_t colour) {
  zoom_glyphs(source, bytes_per_row, rows, row, x, stride, colour, 1, 1);
}

void zoom_glyphs(FarPtr source, uint16_t bytes_per_row, uint16_t rows, uint16_t row, int16_t x,
                 uint16_t stride, uint16_t colour, uint16_t x_factor, uint16_t y_factor) {
  if (!drawable(bytes_per_row, rows, x_factor, y_factor)) return;
  if (x_factor == 1 && y_factor == 1) {
    walk_glyphs<true>(source, bytes_per_row, rows, row, x, stride, colour, 1, 1);
  } else {
    walk_glyphs<false>(source, bytes_per_row, rows, row, x, stride, colour, x_factor, y_factor);
  }
}
