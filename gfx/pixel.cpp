// Single pixels: the unclipped writer and reader on a row offset, and the
// clipped put_pixel on the work page.
#include "gfx/gfx.h"
#include "gfx/internal.h"

using namespace gfx_internal;

void gfx_internal::plot_read_first(uint16_t row, int16_t x, uint8_t colour) {
  const pc::FarPtr at = vram(pixel_offset(row, x));
  pc::out16(kSeqIndex, static_cast<uint16_t>(SeqReg::MapMask | pixel_mask(x) << 8));
  pc::peek8(at);
  pc::poke8(at, colour);
}

void plot_pixel(uint16_t row, int16_t x, uint16_t colour) {
  plot_at(row, x, lo8(colour));
}

void put_pixel(int16_t x, int16_t y, uint16_t colour) {
  if (x < clip_x1 || x > clip_x2 || y < clip_y1 || y > clip_y2) return;
  plot_pixel(draw_page[y], x, colour);
}

uint16_t read_pixel(uint16_t row, int16_t x) {
  pc::out16(kGcIndex, static_cast<uint16_t>(GcReg::ReadMapSelect | (x & 3) << 8));
  return pc::peek8(vram(pixel_offset(row, x)));
}
