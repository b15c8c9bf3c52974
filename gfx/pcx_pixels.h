// Private: where the PCX decoder's pixel positions go. Position i of the
// data lies in data column i mod bytes-per-line and row i div bytes-per-line
// (signed, truncating: with a negative count the rows run upward); columns
// at or past the width are padding. A kept pixel is drawn with
// put_pixel at (x + column, y + row), 16-bit sums, then stored in the image
// buffer, which never receives more than its capacity.
#pragma once

#include <cstdint>

#include "pc/memory/far_ptr.h"

namespace gfx_internal {

class PcxPixels {
 public:
  PcxPixels(int32_t width, int32_t bytes_per_line, int16_t x, int16_t y, bool draw,
            pc::FarPtr store, uint32_t capacity);

  // The next `count` positions, all of `colour`. Costs one step per data
  // row plus one per pixel stored or drawn inside the clip rectangle, so a
  // long run of padding or of clipped pixels is cheap.
  void emit(uint8_t colour, int32_t count);

  uint32_t stored() const { return stored_; }

 private:
  void draw_clipped(int32_t first_col, int32_t end_col, uint8_t colour) const;

  int32_t width_;
  int32_t row_length_;  // |bytes per line|
  int32_t row_step_;    // +1, or -1 for a negative bytes per line
  int16_t x_, y_;
  bool draw_;
  pc::FarPtr store_;
  uint32_t capacity_;  // 0 when nothing is stored
  uint32_t stored_ = 0;
  int32_t col_ = 0;  // column and row of the next position
  int32_t row_ = 0;
};

}  // namespace gfx_internal
