// The PCX decoder's pixel positions: padding dropped, kept pixels drawn
// (clipped by put_pixel) and stored, in decoding order.
#include "gfx/pcx_pixels.h"

#include "gfx/gfx.h"
#include "gfx/internal.h"

namespace gfx_internal {

PcxPixels::PcxPixels(int32_t width, int32_t bytes_per_line, int16_t x, int16_t y, bool draw,
                     pc::FarPtr store, uint32_t capacity)
    : width_(width),
      row_length_(bytes_per_line < 0 ? -bytes_per_line : bytes_per_line),
      row_step_(bytes_per_line < 0 ? -1 : 1),
      x_(x),
      y_(y),
      draw_(draw),
      store_(store),
      capacity_(capacity) {}

void PcxPixels::emit(uint8_t colour, int32_t count) {
  while (count > 0) {
    // The part of the run on the current data row.
    const int32_t left_in_row = row_length_ - col_;
    const int32_t n = count < left_in_row ? count : left_in_row;
    if (col_ < width_) {
      const int32_t end = col_ + n < width_ ? col_ + n : width_;
      // Pixel by pixel while the buffer takes them: drawn, then stored.
      // Locals, not members: each byte store could alias them.
      const uint32_t room = capacity_ - stored_;
      const int32_t n_store =
          static_cast<uint32_t>(end - col_) < room ? end - col_ : static_cast<int32_t>(room);
      const pc::FarPtr at = store_ + static_cast<int32_t>(stored_);
      if (draw_) {
        const int16_t y = s16(y_ + row_);
        for (int32_t k = 0; k < n_store; ++k) {
          put_pixel(s16(x_ + col_ + k), y, colour);
          pc::poke8(at + k, colour);
        }
      } else {
        for (int32_t k = 0; k < n_store; ++k) pc::poke8(at + k, colour);
      }
      stored_ += static_cast<uint32_t>(n_store);
      const int32_t c = col_ + n_store;
      if (draw_ && c < end) draw_clipped(c, end, colour);
    }
    col_ += n;
    count -= n;
    if (col_ == row_length_) {
      col_ = 0;
      row_ += row_step_;
    }
  }
}

// put_pixel (x + c, y + row) for c = first_col .. end_col - 1, calling it
// only where it would draw: the rest lies outside the clip rectangle.
void PcxPixels::draw_clipped(int32_t first_col, int32_t end_col, uint8_t colour) const {
  const int16_t y = s16(y_ + row_);
  if (y < clip_y1 || y > clip_y2) return;
  // x + c, unwrapped; the 16-bit sum wraps once at most (columns < 32768).
  const int32_t lo = x_ + first_col;
  const int32_t hi = x_ + end_col - 1;
  // Columns in ascending order: first those whose sum does not wrap, then
  // those whose sum wraps round to -32768 and up.
  const int32_t parts[2][3] = {{lo, hi < 32767 ? hi : 32767, 0},
                               {lo > 32768 ? lo : 32768, hi, 65536}};
  for (const auto& part : parts) {
    const int32_t shift = part[2];
    int32_t from = part[0] - shift;
    int32_t to = part[1] - shift;
    if (from < clip_x1) from = clip_x1;
    if (to > clip_x2) to = clip_x2;
    for (int32_t sx = from; sx <= to; ++sx) put_pixel(static_cast<int16_t>(sx), y, colour);
  }
}

}  // namespace gfx_internal
