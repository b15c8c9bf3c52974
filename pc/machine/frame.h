// One finished picture as the monitor shows it, delivered at the start of
// each vertical retrace.
#pragma once

#include <cstdint>

#include "pc/clock/clock.h"

namespace pc {

struct Frame {
  // Scan-line resolution: `width` pixels on each of `lines` scan lines. In
  // 256-colour modes a pixel is two dots; in text mode one dot.
  uint16_t width = 0;
  uint16_t lines = 0;
  // 0x00RRGGBB per pixel, row after row; each 6-bit DAC component widened to
  // 8 bits as (v << 2) | (v >> 4). Valid until the next frame.
  const uint32_t* rgb = nullptr;
  // Scan lines per pixel row when every row of this frame was repeated the
  // same number of times and `lines` is a multiple of it; 1 otherwise. The
  // mode's own pixel size is width x (lines / row_repeat).
  uint16_t row_repeat = 1;
  // Width / height of one pixel at the mode's own pixel size, on a 4:3
  // monitor (0.8333 for 320x200: pixels 1.2 times taller than wide).
  double pixel_aspect = 1.0;
  Picos period = 0;     // duration of this frame
  Picos time = 0;       // virtual time of the retrace start that ended it
  uint64_t number = 0;  // frames delivered before this one
  // The previous frame's picture again, pixel for pixel (nothing it shows
  // changed). False says nothing: the pictures may still be equal.
  bool repeats = false;
};

}  // namespace pc
