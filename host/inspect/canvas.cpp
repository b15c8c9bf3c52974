// Canvas drawing: clipped rectangles, ROM-font text, nearest-pixel scaling.
#include "host/inspect/canvas.h"

#include <algorithm>

#include "pc/rom/font_rom.h"

namespace host::inspect {

void Canvas::fill(int x, int y, int w, int h, uint32_t colour) {
  const int x0 = std::max(x, 0);
  const int y0 = std::max(y, 0);
  const int x1 = static_cast<int>(std::min<int64_t>(int64_t{x} + w, width));
  const int y1 = static_cast<int>(std::min<int64_t>(int64_t{y} + h, height));
  for (int yy = y0; yy < y1; ++yy) {
    std::fill(&rgb[size_t(yy) * width + x0], &rgb[size_t(yy) * width + x0] + std::max(0, x1 - x0),
              colour);
  }
}

void Canvas::outline(int x, int y, int w, int h, uint32_t colour) {
  fill(x, y, w, 1, colour);
  fill(x, y + h - 1, w, 1, colour);
  fill(x, y, 1, h, colour);
  fill(x + w - 1, y, 1, h, colour);
}

void Canvas::text(int x, int y, std::string_view s, uint32_t colour) {
  for (unsigned char ch : s) {
    const uint8_t* glyph = &pc::kFont8x8[size_t{ch} * 8];
    for (int row = 0; row < 8; ++row) {
      const int yy = y + row;
      if (yy < 0 || yy >= static_cast<int>(height)) continue;
      for (int col = 0; col < 8; ++col) {
        const int xx = x + col;
        if (xx < 0 || xx >= static_cast<int>(width)) continue;
        if ((glyph[row] >> (7 - col)) & 1u) rgb[size_t(yy) * width + xx] = colour;
      }
    }
    x += 8;
  }
}

void Canvas::blit(const uint32_t* src, uint32_t sw, uint32_t sh, int x, int y, int w, int h) {
  if (src == nullptr || sw == 0 || sh == 0 || w <= 0 || h <= 0) return;
  for (int dy = 0; dy < h; ++dy) {
    const int yy = y + dy;
    if (yy < 0 || yy >= static_cast<int>(height)) continue;
    const uint32_t* line = src + size_t(uint64_t{uint32_t(dy)} * sh / uint32_t(h)) * sw;
    for (int dx = 0; dx < w; ++dx) {
      const int xx = x + dx;
      if (xx < 0 || xx >= static_cast<int>(width)) continue;
      rgb[size_t(yy) * width + xx] = line[uint64_t{uint32_t(dx)} * sw / uint32_t(w)];
    }
  }
}

}  // namespace host::inspect
