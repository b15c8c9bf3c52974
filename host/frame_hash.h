// Frame hashes for regression tests: 64-bit XXH3 (seed 0) of the frame's
// bytes as they are in memory on a little-endian machine: its width and
// number of scan lines as two 32-bit words, then every pixel 0x00RRGGBB of
// the scan-line picture as a 32-bit word, row after row.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/machine/frame.h"

namespace host {

uint64_t frame_hash(const pc::Frame& frame);

// frame_hash of each frame of a run, in order: a frame that repeats the
// picture of the one just before takes that frame's hash.
class FrameHasher {
 public:
  uint64_t operator()(const pc::Frame& frame) {
    if (!(frame.repeats && have_ && frame.number == number_ + 1)) hash_ = frame_hash(frame);
    have_ = true;
    number_ = frame.number;
    return hash_;
  }

 private:
  bool have_ = false;
  uint64_t number_ = 0;
  uint64_t hash_ = 0;
};

}  // namespace host
