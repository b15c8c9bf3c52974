// A picture as the rows of an indexed PNG: a palette of at most 256 colours
// and, for each row, its filter byte (0: none) and one palette index a
// pixel. --frames-dir makes these straight from each frame on the
// machine's thread (a quarter of the bytes a copy of the frame's colours
// takes), and its workers compress them.
#pragma once

#include <cstdint>
#include <vector>

#include "host/picture.h"
#include "pc/machine/frame.h"

namespace host {

struct IndexedRows {
  uint16_t width = 0;
  uint16_t height = 0;
  double pixel_aspect = 1.0;      // as Picture's
  std::vector<uint32_t> palette;  // 0x00RRGGBB, in order of first appearance
  std::vector<uint8_t> rows;      // height rows of 1 + width bytes

  bool operator==(const IndexedRows& o) const {
    return width == o.width && height == o.height && palette == o.palette && rows == o.rows;
  }
};

// The frame at the mode's own pixel size (as picture_from_frame collapses
// it) into `out`, reusing its memory; false when it has more than 256
// colours (`out` then holds nothing of use).
bool index_frame_rows(const pc::Frame& frame, IndexedRows& out);

// The same for a picture.
bool index_picture_rows(const Picture& picture, IndexedRows& out);

}  // namespace host
