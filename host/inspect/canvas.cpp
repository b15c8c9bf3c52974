// Canvas drawing: clipped rectangles, ROM-font text, nearest-pixel scaling.
#include "host/inspect/canvas.h"

#include <algorithm>
#include <vector>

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
  // The visible columns and, for each, its source column: one division a
  // column, not one a pixel.
  const int x0 = std::max(x, 0);
  const int x1 = static_cast<int>(std::min<int64_t>(int64_t{x} + w, width));
  if (x0 >= x1) return;
  std::vector<uint32_t> column;
  if (!(x0 == x && x1 == x + w && uint32_t(w) % sw == 0 && uint32_t(w) / sw <= 2)) {
    column.resize(static_cast<size_t>(x1 - x0));
    for (int xx = x0; xx < x1; ++xx) {
      column[size_t(xx - x0)] =
          static_cast<uint32_t>(uint64_t{uint32_t(xx - x)} * sw / uint32_t(w));
    }
  }
  // Whole multiples across (the monitor at 2x, memory at 1:1), wholly on
  // the canvas: each source pixel k times, without the table.
  const bool whole = x0 == x && x1 == x + w && uint32_t(w) % sw == 0;
  const uint32_t k = uint32_t(w) / sw;
  const uint32_t* last_line = nullptr;
  const uint32_t* last_out = nullptr;
  for (int dy = 0; dy < h; ++dy) {
    const int yy = y + dy;
    if (yy < 0 || yy >= static_cast<int>(height)) continue;
    const uint32_t* line = src + size_t(uint64_t{uint32_t(dy)} * sh / uint32_t(h)) * sw;
    uint32_t* out = &rgb[size_t(yy) * width + size_t(x0)];
    if (line == last_line) {
      // A source row drawn again (scaled up): the row above, copied.
      std::copy_n(last_out, x1 - x0, out);
    } else if (whole && k == 1) {
      std::copy_n(line, sw, out);
    } else if (whole && k == 2) {
      for (uint32_t i = 0; i < sw; ++i) out[2 * i] = out[2 * i + 1] = line[i];
    } else {
      for (size_t i = 0; i < column.size(); ++i) out[i] = line[column[i]];
    }
    last_line = line;
    last_out = out;
  }
}

}  // namespace host::inspect
