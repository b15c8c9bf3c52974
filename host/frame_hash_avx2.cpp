// The frame hash built for AVX2 (this file alone is compiled with -mavx2).
// It includes nothing with inline functions of external linkage, so that no
// AVX2 code can stand in for a function the rest of the program uses.
#include "host/frame_hash_xxh3.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "host/frame_hash_words.inc"

namespace host {

uint64_t frame_hash_avx2(uint32_t width, uint32_t lines, const uint32_t* rgb, size_t count) {
  return hash_frame_words(width, lines, rgb, count);
}

}  // namespace host
