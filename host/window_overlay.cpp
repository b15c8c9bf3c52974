// The help panel and the status strip, drawn in the machine's ROM font.
#include "host/window_overlay.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/hot_keys.h"

namespace host {

namespace {

// Draws small canvases at 1x, then scales them onto a pixel buffer. help_panel and status_strip
// each build and return a canvas without touching the window; put_canvas copies such a canvas to
// the place and at the scale its caller gives.
constexpr uint32_t kPanel = 0x101018;
constexpr uint32_t kEdge = 0x80C0FF;
constexpr uint32_t kKeys = 0xFFE040;
constexpr uint32_t kText = 0xC0C0C0;
constexpr int kKeyColumn = 12;  // characters before the description

}  // namespace

inspect::Canvas help_panel() {
  const char* heading = "Hot-keys of the window";
  const char* footer = "Every other key goes to the program.";
  size_t columns = std::max(std::strlen(heading), std::strlen(footer));
  for (int i = 0; i < kHotKeyCount; ++i) {
    columns = std::max(columns, kKeyColumn + std::strlen(kHotKeys[i].what));
  }
  // Four rows beyond the keys hold the heading, two gaps and the footer. With 10 keys the height
  // is 14 * 10 + 12 = 152, and the footer starts at y = 138, which leaves 6 pixels below its
  // 8-pixel characters.
  const int rows = kHotKeyCount + 4;
  inspect::Canvas c(static_cast<uint32_t>(columns * 8 + 16), static_cast<uint32_t>(rows * 10 + 12),
                    kPanel);
  c.outline(0, 0, static_cast<int>(c.width), static_cast<int>(c.height), kEdge);
  int y = 8;
  c.text(8, y, heading, kEdge);
  y += 20;
  for (int i = 0; i < kHotKeyCount; ++i) {
    c.text(8, y, kHotKeys[i].keys, kKeys);
    c.text(8 + kKeyColumn * 8, y, kHotKeys[i].what, kText);
    y += 10;
  }
  c.text(8, y + 10, footer, kText);
  return c;
}

inspect::Canvas status_strip(const std::string& text, int width) {
  // A zero or negative width would wrap to a huge unsigned value, so the strip is at least one
  // pixel wide.
  inspect::Canvas c(static_cast<uint32_t>(std::max(width, 1)), kStatusStrip, 0);
  c.text(4, 2, text, kKeys);
  return c;
}

void put_canvas(const inspect::Canvas& c, int scale, uint32_t* pixels, size_t stride, int w, int h,
                int x, int y) {
  if (scale < 1) scale = 1;
  for (uint32_t sy = 0; sy < c.height; ++sy) {
    for (int dy = 0; dy < scale; ++dy) {
      const int yy = y + static_cast<int>(sy) * scale + dy;
      // Clipping is done per output pixel, so a canvas may start at a negative position or run
      // past an edge.
      if (yy < 0 || yy >= h) continue;
      uint32_t* row = pixels + size_t(yy) * stride;
      const uint32_t* in = &c.rgb[size_t{sy} * c.width];
      for (uint32_t sx = 0; sx < c.width; ++sx) {
        for (int dx = 0; dx < scale; ++dx) {
          const int xx = x + static_cast<int>(sx) * scale + dx;
          if (xx >= 0 && xx < w) row[xx] = in[sx];
        }
      }
    }
  }
}

}  // namespace host
