// Where a mode's picture goes on the monitor. Every mode fills the same
// 4:3 box, as on a real monitor, whatever its pixel size: the box is the
// largest 4:3 rectangle that fits the window (its width a multiple of 4, so
// that its height is exactly three quarters of it), centred. How the
// picture is scaled into it is the Scaling:
//   sharp    the picture fills the box; each box pixel is the area-weighted
//            mean of the picture pixels it covers. Where the box is a whole
//            multiple of the picture this is plain pixel repetition; else
//            the edge between two pixels blends over at most one box pixel
//            (upscaling), so every row and column shows and rows stay even.
//   integer  each axis the largest whole multiple of the picture that fits
//            the box, centred in it (the shape may be a little off 4:3);
//            a picture larger than the box steps down sharp on that axis.
//   nearest  the picture fills the box, each box pixel the picture pixel
//            under its centre (rows and columns may repeat unevenly).
// With square pixels (--aspect square) the box takes the picture's own
// shape instead of 4:3.
#pragma once

#include <string>

namespace host {

enum class Scaling : unsigned char { Sharp, Integer, Nearest };

// "sharp", "integer" or "nearest"; false for anything else.
bool parse_scaling(const std::string& text, Scaling& out);
const char* scaling_name(Scaling scaling);

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

struct MonitorLayout {
  Rect box;      // the monitor, black where the picture does not reach
  Rect picture;  // where the picture goes (the box itself unless integer)
  // The picture is drawn by area weighting (sharp) on each axis; else by
  // nearest pixels (nearest, integer, or sharp at a whole multiple).
  bool smooth_x = false, smooth_y = false;
};

// `width` x `height` is the picture at the mode's own pixel size (320x200,
// 720x400, ...). An empty layout (all zero) when a side is not positive.
MonitorLayout lay_out(int window_w, int window_h, int width, int height, Scaling scaling,
                      bool square = false);

// The box of a window `scale` times 320x240 (320x200 with square pixels):
// the window's starting size, and the size of the --aspect-png pictures.
void window_size_for_scale(int scale, bool square, int& w, int& h);

}  // namespace host
