// Integer-scale letterboxing.
#include "host/window_layout.h"

#include <algorithm>
#include <cmath>

namespace host {

// Fits the base size to the tighter side of the window and centres it, keeping no state; an empty
// window or picture gives a zero Rect.
Rect fit_picture(int window_w, int window_h, int width, int height, bool square) {
  Rect r;
  if (window_w <= 0 || window_h <= 0 || width <= 0 || height <= 0) return r;
  // The picture at scale 1.
  const double base_w = width;
  const double base_h = square ? height : width * 3.0 / 4.0;
  const double fit = std::min(window_w / base_w, window_h / base_h);
  // A 1000x800 window and a 320x200 picture at 4:3 give min(3.125, 3.33), so scale 3: 960x720 at
  // (20, 40).
  const double scale = fit >= 1.0 ? std::floor(fit) : fit;
  r.w = std::max(1, static_cast<int>(std::lround(base_w * scale)));
  r.h = std::max(1, static_cast<int>(std::lround(base_h * scale)));
  r.w = std::min(r.w, window_w);
  r.h = std::min(r.h, window_h);
  r.x = (window_w - r.w) / 2;
  r.y = (window_h - r.h) / 2;
  return r;
}

void window_size_for_scale(int scale, bool square, int& w, int& h) {
  w = 320 * scale;
  h = (square ? 200 : 240) * scale;
}

}  // namespace host
