// Adler-32 (RFC 1950): the sum of the bytes and the sum of those sums, each
// modulo 65521. With SSE2 (every x86-64) sixteen bytes go at once: one
// instruction sums them, two weigh them by their place in the block.
#include <algorithm>

#include "host/deflate.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace host {

namespace {

constexpr uint32_t kBase = 65521;
// The most bytes before the sums can overflow 32 bits.
constexpr size_t kRun = 5552;

#if defined(__SSE2__)
// The four 32-bit lanes of `v` added.
inline uint32_t lane_sum(__m128i v) {
  v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
  v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
  return static_cast<uint32_t>(_mm_cvtsi128_si32(v));
}

// Blocks of 16 bytes (`blocks` * 16 at most kRun) into a and b. In a block
// byte k adds itself to a and (16 - k) times itself to b, and every block
// adds 16 times the a it starts with to b.
void add_blocks(uint32_t& a, uint32_t& b, const uint8_t* data, size_t blocks) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i weights_low = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
  const __m128i weights_high = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
  __m128i sum = zero;       // the bytes so far (in two 64-bit lanes)
  __m128i sums = zero;      // the bytes before each block, added per block
  __m128i weighted = zero;  // each block's bytes by their weights
  for (size_t k = 0; k < blocks; ++k, data += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
    sums = _mm_add_epi32(sums, sum);
    sum = _mm_add_epi32(sum, _mm_sad_epu8(bytes, zero));
    weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero), weights_low));
    weighted =
        _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(bytes, zero), weights_high));
  }
  b += static_cast<uint32_t>(blocks) * 16 * a + 16 * lane_sum(sums) + lane_sum(weighted);
  a += lane_sum(sum);
}
#else
void add_blocks(uint32_t& a, uint32_t& b, const uint8_t* data, size_t blocks) {
  for (size_t k = 0; k < blocks; ++k, data += 16) {
    uint32_t sum = 0, weighted = 0;
    for (uint32_t i = 0; i < 16; ++i) {
      sum += data[i];
      weighted += (16 - i) * data[i];
    }
    b += a * 16 + weighted;
    a += sum;
  }
}
#endif

}  // namespace

uint32_t adler32(uint32_t adler, const uint8_t* data, size_t size) {
  uint32_t a = adler & 0xFFFFu, b = adler >> 16;
  while (size > 0) {
    size_t run = std::min(size, kRun);
    size -= run;
    add_blocks(a, b, data, run / 16);
    data += run & ~size_t{15};
    for (run &= 15; run > 0; --run) {
      a += *data++;
      b += a;
    }
    a %= kBase;
    b %= kBase;
  }
  return b << 16 | a;
}

}  // namespace host
