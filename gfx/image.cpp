// Image capture: a screen rectangle into an image buffer, one plane per
// column through the graphics controller's Read Map Select.
#include "gfx/gfx.h"
#include "gfx/internal.h"

using namespace gfx_internal;

void get_image(uint16_t row, int16_t x, uint16_t screen_stride, int16_t width, int16_t height,
               uint16_t buf_seg, uint16_t buf_off, uint16_t buf_stride) {
  // Counts below 1 would run the column loop (almost) without end.
  if (width <= 0 || height <= 0) return;
  FarPtr src(video_seg, pixel_offset(row, x));
  FarPtr dst(buf_seg, buf_off);
  uint8_t plane = static_cast<uint8_t>(static_cast<uint16_t>(x) & 3u);
  pc::out8(kGcIndex, GcReg::ReadMapSelect);
  pc::out8(kGcData, plane);
  for (int16_t col = width; col > 0; --col) {
    // `height` times a byte from the screen to the buffer, both walking on
    // by their strides; the next column starts beside this one.
    pc::read_column(src, screen_stride, dst, buf_stride, static_cast<uint16_t>(height));
    plane = static_cast<uint8_t>((plane + 1) & 3u);
    pc::out8(kGcData, plane);
    if (plane == 0) src += 1;
    dst += 1;
  }
}
