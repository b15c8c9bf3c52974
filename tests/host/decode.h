// Decoders for the tests: PNG through libpng, GIF through giflib, turned
// back into pictures to compare with what was written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/picture.h"

namespace host_test {

struct DecodedPng {
  bool ok = false;
  host::Picture picture;
  int color_type = -1;  // PNG_COLOR_TYPE_*
  int palette_size = 0;
  uint32_t per_unit_x = 0, per_unit_y = 0;  // pHYs; 0 when absent
};
DecodedPng decode_png(const std::string& path);

struct DecodedGifFrame {
  host::Picture canvas;  // the whole screen after this frame
  int delay = 0;         // hundredths of a second
  bool local_table = false;
  int left = 0, top = 0, width = 0, height = 0;  // the rectangle it wrote
  bool transparent = false;                      // with a transparent index
};
struct DecodedGif {
  bool ok = false;
  int width = 0, height = 0;
  std::vector<DecodedGifFrame> frames;
};
DecodedGif decode_gif(const std::string& path);

}  // namespace host_test
