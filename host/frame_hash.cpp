// Word-wise FNV-1a over a frame.
#include "host/frame_hash.h"

namespace host {

uint64_t frame_hash(const pc::Frame& frame) {
  constexpr uint64_t kPrime = 1099511628211ull;
  uint64_t h = 14695981039346656037ull;
  h = (h ^ frame.width) * kPrime;
  h = (h ^ frame.lines) * kPrime;
  const size_t count = size_t{frame.width} * frame.lines;
  for (size_t i = 0; i < count; ++i) h = (h ^ frame.rgb[i]) * kPrime;
  return h;
}

}  // namespace host
