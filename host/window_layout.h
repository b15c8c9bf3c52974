// Where the picture goes in the window: the shape of a 4:3 monitor (or
// square pixels), the largest whole multiple of the picture that fits,
// centred with black bars; a fractional fit only when the window is smaller
// than the picture itself.
#pragma once

#include <cstdint>

namespace host {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// `width` x `height` is the picture at the mode's own pixel size. For 4:3
// the scale multiplies the width and the height follows the monitor's shape
// (320x200 at scale 3: 960x720); for square pixels both sides scale.
Rect fit_picture(int window_w, int window_h, int width, int height, bool square);

// The window size for `scale` times the 320-pixel-wide standard mode.
void window_size_for_scale(int scale, bool square, int& w, int& h);

}  // namespace host
