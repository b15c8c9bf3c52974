// XXH3-64 over a frame, from the xxHash header alone (inlined: nothing is
// linked, and the page compiles the same code).
#include "host/frame_hash.h"

#include <bit>

#include "host/frame_hash_xxh3.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "host/frame_hash_words.inc"

namespace host {

// The words are hashed as the bytes they are in memory: little-endian.
static_assert(std::endian::native == std::endian::little);

uint64_t frame_hash_portable(uint32_t width, uint32_t lines, const uint32_t* rgb, size_t count) {
  return hash_frame_words(width, lines, rgb, count);
}

#if !WXL_FRAME_HASH_AVX2
bool frame_hash_has_avx2() {
  return false;
}

uint64_t frame_hash_avx2(uint32_t width, uint32_t lines, const uint32_t* rgb, size_t count) {
  return hash_frame_words(width, lines, rgb, count);
}
#else
bool frame_hash_has_avx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

uint64_t frame_hash(const pc::Frame& frame) {
  const size_t count = size_t{frame.width} * frame.lines;
  return frame_hash_has_avx2() ? frame_hash_avx2(frame.width, frame.lines, frame.rgb, count)
                               : frame_hash_portable(frame.width, frame.lines, frame.rgb, count);
}

}  // namespace host
