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

// The walk of zoom_glyphs: the Map Mask of the first column, then the
// columns (pc::GlyphWalk says the loop): for each source byte and each of
// its bits from the top, x_factor screen columns down the rows, y_factor
// lines a row, stored where the bit is set; after each column the plane
// byte rotates on, carrying into the next video byte, and the Map Mask is
// written again.
void walk_glyphs(FarPtr source, uint16_t bytes_per_row, uint16_t rows, uint16_t row, int16_t x,
                 uint16_t stride, uint16_t colour, uint16_t x_factor, uint16_t y_factor) {
  const PlaneByte plane = PlaneByte::of_column(x);
  select_map_mask(plane.bits);
  pc::GlyphWalk walk;
  walk.src = source;
  walk.bytes_per_row = bytes_per_row;
  walk.rows = rows;
  walk.dst = FarPtr(video_seg, pixel_offset(row, x));
  walk.stride = stride;
  walk.x_factor = x_factor;
  walk.y_factor = y_factor;
  walk.plane_bits = plane.bits;
  walk.colour = static_cast<uint8_t>(colour);
  pc::glyph_walk(walk);
}

}  // namespace

void put_glyphs(FarPtr source, uint16_t bytes_per_row, uint16_t rows, uint16_t row, int16_t x,
                uint16_t stride, uint16_t colour) {
  zoom_glyphs(source, bytes_per_row, rows, row, x, stride, colour, 1, 1);
}

void zoom_glyphs(FarPtr source, uint16_t bytes_per_row, uint16_t rows, uint16_t row, int16_t x,
                 uint16_t stride, uint16_t colour, uint16_t x_factor, uint16_t y_factor) {
  if (!drawable(bytes_per_row, rows, x_factor, y_factor)) return;
  walk_glyphs(source, bytes_per_row, rows, row, x, stride, colour, x_factor, y_factor);
}
