// Unclipped rectangle outlines: by corners (box) and by size (frame). The
// four corner pixels are written twice.
#include "gfx/gfx.h"
#include "gfx/internal.h"

using namespace gfx_internal;

void box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour) {
  const uint16_t rows = static_cast<uint16_t>(y2 - y1 + 1);
  hspan(draw_page[y1], x1, x2, colour);
  hspan(draw_page[y2], x1, x2, colour);
  vspan(draw_page[y1], x1, row_bytes, rows, colour);
  vspan(draw_page[y1], x2, row_bytes, rows, colour);
}

void frame(int16_t x, int16_t y, int16_t width, int16_t height, uint16_t colour) {
  const int16_t right = s16(x + width - 1);
  const int16_t bottom = s16(y + height - 1);
  hspan(draw_page[y], x, right, colour);
  hspan(draw_page[bottom], x, right, colour);
  vspan(draw_page[y], x, row_bytes, static_cast<uint16_t>(height), colour);
  vspan(draw_page[y], right, row_bytes, static_cast<uint16_t>(height), colour);
}
