// A picture the inspector draws into: rectangles, text in the machine's
// own 8x8 ROM font, and pictures scaled by nearest pixel.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace host::inspect {

struct Canvas {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> rgb;  // 0x00RRGGBB, row after row

  Canvas(uint32_t w, uint32_t h, uint32_t colour = 0)
      : width(w), height(h), rgb(size_t{w} * h, colour) {}
  uint32_t at(uint32_t x, uint32_t y) const { return rgb[size_t{y} * width + x]; }
  // Each clipped to the canvas.
  void fill(int x, int y, int w, int h, uint32_t colour);
  void outline(int x, int y, int w, int h, uint32_t colour);
  // One line of text from (x, y), 8 pixels a character, glyphs from the ROM
  // font; the background is left as it is.
  void text(int x, int y, std::string_view s, uint32_t colour);
  // `src` (sw x sh) into the rectangle (x, y, w, h), nearest pixel.
  void blit(const uint32_t* src, uint32_t sw, uint32_t sh, int x, int y, int w, int h);
};

}  // namespace host::inspect
