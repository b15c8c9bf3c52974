// Clipped front end of the oriented blits: cuts the footprint to the clip
// rectangle and passes on the visible part of the buffer.
#include "gfx/gfx.h"
#include "gfx/internal.h"

using namespace gfx_internal;

void draw_image(int16_t x, int16_t y, FarPtr image, int16_t width, int16_t height, uint16_t flags) {
  const bool exchange = (flags & 4u) != 0;
  // In 32 bits: a footprint near the end of the 16-bit range must not wrap
  // round into the clip rectangle.
  const int32_t left = x > clip_x1 ? x : clip_x1;
  const int32_t top = y > clip_y1 ? y : clip_y1;
  const int32_t right = int32_t{x} + (exchange ? height : width) - 1;
  const int32_t bottom = int32_t{y} + (exchange ? width : height) - 1;
  const int32_t vis_x = (right < clip_x2 ? right : clip_x2) - left + 1;
  const int32_t vis_y = (bottom < clip_y2 ? bottom : clip_y2) - top + 1;
  const int32_t wc = exchange ? vis_y : vis_x;
  const int32_t hc = exchange ? vis_x : vis_y;
  if (wc <= 0 || hc <= 0) return;

  const bool opaque = (flags & 16u) != 0;
  const uint16_t code = static_cast<uint16_t>(flags & ~16u);
  int32_t skip_w = exchange ? top - y : left - x;
  int32_t skip_h = exchange ? left - x : top - y;
  // put_image uses the code's low byte; codes above 7 draw nothing there, so
  // their skips are never used (and must not index past the table).
  const uint8_t low = static_cast<uint8_t>(code);
  const uint8_t t = low < 8 ? orientation_table[low] : 0;
  if (t & 2u) skip_w = width - wc - skip_w;
  if (t & 1u) skip_h = height - hc - skip_h;
  const uint16_t start = u16(mul16(skip_h, width) + skip_w);

  const uint16_t off = u16(image.off + start);
  const uint16_t stride = static_cast<uint16_t>(width);
  if (opaque) {
    put_image(image.seg, off, stride, s16(wc), s16(hc), draw_page[top], s16(left), row_bytes, code);
  } else {
    put_sprite(image.seg, off, stride, s16(wc), s16(hc), draw_page[top], s16(left), row_bytes,
               code);
  }
}
