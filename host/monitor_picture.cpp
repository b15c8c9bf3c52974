// Pictures at the monitor box size.
#include "host/monitor_picture.h"

#include "host/monitor_scaler.h"

namespace host {

Picture monitor_picture(const Picture& picture, int box_w, int box_h, Scaling scaling,
                        bool square) {
  const MonitorLayout m = lay_out(box_w, box_h, picture.width, picture.height, scaling, square);
  Picture out;
  out.width = static_cast<uint16_t>(m.box.w);
  out.height = static_cast<uint16_t>(m.box.h);
  out.pixel_aspect = 1.0;
  // Zero is black, so whatever the scaler does not draw stays black.
  out.rgb.assign(size_t(out.width) * out.height, 0);
  // lay_out gives an empty box when a side is not positive; there is nothing to draw then.
  if (out.rgb.empty()) return out;
  MonitorScaler scaler;
  scaler.configure(picture.width, picture.height, m.picture.w, m.picture.h, m.smooth_x, m.smooth_y);
  // The output holds only the box, not the window around it, so the picture's position is taken
  // relative to the box's corner.
  const int x = m.picture.x - m.box.x, y = m.picture.y - m.box.y;
  scaler.draw(picture.rgb.data(), out.rgb.data() + size_t(y) * out.width + size_t(x), out.width);
  return out;
}

Picture monitor_picture(const Picture& picture, const Options& options) {
  int w = 0, h = 0;
  // A scale of 0 or less falls back to 3.
  window_size_for_scale(options.scale > 0 ? options.scale : 3, options.square, w, h);
  return monitor_picture(picture, w, h, options.scaling, options.square);
}

}  // namespace host
