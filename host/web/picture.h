// The canvas picture of a frame: RGBA bytes, one row per pixel row of the
// mode where every row was repeated alike, else one per scan line.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/machine/frame.h"

namespace web {

class Picture {
 public:
  // Converts `frame` (0x00RRGGBB per pixel) to opaque RGBA.
  void take(const pc::Frame& frame);

  const uint8_t* rgba() const { return rgba_.data(); }
  int width() const { return width_; }
  int rows() const { return rows_; }

 private:
  std::vector<uint8_t> rgba_;
  int width_ = 0;
  int rows_ = 0;
};

}  // namespace web
