// Frame to canvas pixels.
#include "host/web/picture.h"

namespace web {

void Picture::take(const pc::Frame& frame) {
  const int repeat = frame.row_repeat > 0 ? frame.row_repeat : 1;
  width_ = frame.width;
  rows_ = frame.lines / repeat;
  rgba_.resize(static_cast<size_t>(width_) * static_cast<size_t>(rows_) * 4);
  uint8_t* out = rgba_.data();
  for (int row = 0; row < rows_; ++row) {
    const uint32_t* in = frame.rgb + static_cast<size_t>(row) * repeat * width_;
    for (int x = 0; x < width_; ++x) {
      const uint32_t c = in[x];
      out[0] = static_cast<uint8_t>(c >> 16);
      out[1] = static_cast<uint8_t>(c >> 8);
      out[2] = static_cast<uint8_t>(c);
      out[3] = 0xFF;
      out += 4;
    }
  }
}

}  // namespace web
