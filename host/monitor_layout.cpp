// The monitor box and the picture's place in it.
#include "host/monitor_layout.h"

#include <algorithm>

namespace host {

// Compares against scaling_name, so the spellings live in one place and the two functions cannot
// disagree. `out` keeps its old value when nothing matches.
bool parse_scaling(const std::string& text, Scaling& out) {
  for (const Scaling s : {Scaling::Sharp, Scaling::Integer, Scaling::Nearest}) {
    if (text == scaling_name(s)) {
      out = s;
      return true;
    }
  }
  return false;
}

const char* scaling_name(Scaling scaling) {
  switch (scaling) {
    case Scaling::Sharp: return "sharp";
    case Scaling::Integer: return "integer";
    case Scaling::Nearest: return "nearest";
  }
  // Reached only by a value outside the enumerators.
  return "sharp";
}

namespace {

// The largest box of shape `shape_w`:`shape_h` within the window, centred.
Rect fit_box(int window_w, int window_h, int shape_w, int shape_h) {
  Rect box;
  // Whole multiples of the reduced shape keep it exact (4:3 -> 4k x 3k).
  int a = shape_w, b = shape_h;
  // Euclid's algorithm leaves the greatest common divisor in `a`. For 320x200 it is 40, which
  // makes the unit 8x5.
  while (b != 0) {
    const int t = a % b;
    a = b;
    b = t;
  }
  const int unit_w = shape_w / a, unit_h = shape_h / a;
  // The tighter axis decides. A 1000x700 window at 4:3 gives min(250, 233) = 233, so the box is
  // 932x699.
  const int k = std::min(window_w / unit_w, window_h / unit_h);
  if (k >= 1) {
    box.w = k * unit_w;
    box.h = k * unit_h;
  } else {
    // A window smaller than one unit of an odd shape: the nearest fit.
    const int64_t by_width = int64_t{window_w} * shape_h / shape_w;
    // Take the full width if the height it implies fits, else the full height. A 3x10 window at
    // 4:3 gives 3x2.
    if (by_width <= window_h) {
      box.w = window_w;
      box.h = std::max<int>(1, static_cast<int>(by_width));
    } else {
      box.h = window_h;
      box.w = std::max<int>(1, static_cast<int>(int64_t{window_h} * shape_w / shape_h));
    }
  }
  box.x = (window_w - box.w) / 2;
  box.y = (window_h - box.h) / 2;
  return box;
}

}  // namespace

MonitorLayout lay_out(int window_w, int window_h, int width, int height, Scaling scaling,
                      bool square) {
  MonitorLayout m;
  // Also keeps zero out of the divisions and remainders below.
  if (window_w <= 0 || window_h <= 0 || width <= 0 || height <= 0) return m;
  m.box = square ? fit_box(window_w, window_h, width, height) : fit_box(window_w, window_h, 4, 3);
  m.picture = m.box;
  switch (scaling) {
    case Scaling::Sharp:
      // Decided per axis: 320x200 in a 960x720 box copies across (960 = 3 * 320) but blends down
      // (720 % 200 = 120).
      m.smooth_x = m.box.w % width != 0;
      m.smooth_y = m.box.h % height != 0;
      break;
    case Scaling::Nearest: break;
    case Scaling::Integer: {
      // 320x200 in a 960x720 box gives 3 and 3, so a 960x600 picture 60 rows below the box's top.
      // An axis with factor 0 keeps the box's length.
      const int fx = m.box.w / width, fy = m.box.h / height;
      if (fx >= 1) {
        m.picture.w = fx * width;
      } else {
        m.smooth_x = true;
      }
      if (fy >= 1) {
        m.picture.h = fy * height;
      } else {
        m.smooth_y = true;
      }
      m.picture.x = m.box.x + (m.box.w - m.picture.w) / 2;
      m.picture.y = m.box.y + (m.box.h - m.picture.h) / 2;
      break;
    }
  }
  return m;
}

void window_size_for_scale(int scale, bool square, int& w, int& h) {
  w = 320 * scale;
  h = (square ? 200 : 240) * scale;
}

}  // namespace host
