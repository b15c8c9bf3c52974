// Pictures as the outputs write them: a frame at the mode's own pixel size,
// its colours as a palette.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/machine/frame.h"

namespace host {

struct Picture {
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint32_t> rgb;  // 0x00RRGGBB, row after row
  double pixel_aspect = 1.0;  // width / height of one pixel on the monitor

  bool operator==(const Picture& o) const {
    return width == o.width && height == o.height && rgb == o.rgb;
  }
};

// The frame at the mode's own pixel size: repeated rows collapsed by
// frame.row_repeat; uneven repeats stay at scan-line resolution.
Picture picture_from_frame(const pc::Frame& frame);
// The same into `into`, whose buffer is reused where it is large enough (a
// recycled picture: no fresh memory, whose first touch is a page fault per
// 4 KiB). With `streaming`, for a picture that other threads read: the
// stores go around this core's caches (the buffer's lines, read elsewhere
// since its last copy, need not be won back first: four times faster
// where measured).
void picture_from_frame(const pc::Frame& frame, Picture& into, bool streaming = false);

struct IndexedPicture {
  std::vector<uint32_t> palette;  // colours in order of first appearance
  std::vector<uint8_t> index;     // one palette index per pixel
};

// The picture as palette indices; false when it has more than 256 colours.
bool index_colours(const Picture& picture, IndexedPicture& out);

// Best fraction num/den (den <= 10000) for pHYs: pixels per unit x and y with
// y/x = pixel_aspect.
void aspect_ratio_units(double pixel_aspect, uint32_t& per_unit_x, uint32_t& per_unit_y);

}  // namespace host
