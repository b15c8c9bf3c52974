// The colour look-up's vector kernel: 64 index bytes a turn, each of the
// entries' four bytes looked up with byte permutes over its 256-byte table
// (two 128-byte halves chosen by the index's bit 7), the four results then
// interleaved into 32-bit pixels.
#include "pc/vga/palette_lookup.h"

#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)

#include <immintrin.h>

#define WXL_AVX512_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

namespace pc::vga {

namespace {

// The in-lane unpacks turn byte 4j + r of 128-bit lane l of each channel
// into pixel 16j + 4l + r of the turn; the indices are put in that order
// first.
struct InterleaveOrder {
  alignas(64) uint8_t at[64];
  constexpr InterleaveOrder() : at() {
    for (uint32_t l = 0; l < 4; ++l) {
      for (uint32_t j = 0; j < 4; ++j) {
        for (uint32_t r = 0; r < 4; ++r)
          at[16 * l + 4 * j + r] = static_cast<uint8_t>(16 * j + 4 * l + r);
      }
    }
  }
};
constexpr InterleaveOrder kOrder;

// One of the four byte tables in registers.
struct ByteTable {
  __m512i quarter[4];
};

WXL_AVX512_VBMI inline ByteTable load_table(const uint8_t* bytes) {
  return {{_mm512_load_si512(bytes), _mm512_load_si512(bytes + 64), _mm512_load_si512(bytes + 128),
           _mm512_load_si512(bytes + 192)}};
}

// Each index's byte of the table: the low 7 bits pick within a half, the
// mask (bit 7) the half.
WXL_AVX512_VBMI inline __m512i look_up(const ByteTable& t, __m512i index, __mmask64 high) {
  const __m512i low = _mm512_permutex2var_epi8(t.quarter[0], index, t.quarter[1]);
  const __m512i upper = _mm512_permutex2var_epi8(t.quarter[2], index, t.quarter[3]);
  return _mm512_mask_blend_epi8(high, low, upper);
}

struct Pixels {
  __m512i part[4];  // pixels 16j to 16j + 15 of the turn
};

WXL_AVX512_VBMI inline Pixels pixels_of(const ByteTable* t, __m512i raw, __m512i order) {
  // (The zero-masked form: GCC 12 warns of the plain one's undefined
  // merge operand.)
  const __m512i index = _mm512_maskz_permutexvar_epi8(~__mmask64{0}, order, raw);
  const __mmask64 high = _mm512_movepi8_mask(index);
  const __m512i b = look_up(t[0], index, high);
  const __m512i g = look_up(t[1], index, high);
  const __m512i r = look_up(t[2], index, high);
  const __m512i top = look_up(t[3], index, high);
  const __m512i bg_low = _mm512_unpacklo_epi8(b, g), bg_high = _mm512_unpackhi_epi8(b, g);
  const __m512i rt_low = _mm512_unpacklo_epi8(r, top), rt_high = _mm512_unpackhi_epi8(r, top);
  return {{_mm512_unpacklo_epi16(bg_low, rt_low), _mm512_unpackhi_epi16(bg_low, rt_low),
           _mm512_unpacklo_epi16(bg_high, rt_high), _mm512_unpackhi_epi16(bg_high, rt_high)}};
}

}  // namespace

WXL_AVX512_VBMI void lookup_palette_avx512(const PaletteBytes& table, const uint8_t* in,
                                           size_t count, uint32_t* out) {
  const ByteTable t[4] = {load_table(table.bytes[0]), load_table(table.bytes[1]),
                          load_table(table.bytes[2]), load_table(table.bytes[3])};
  const __m512i order = _mm512_load_si512(kOrder.at);
  for (; count >= 64; count -= 64, in += 64, out += 64) {
    const Pixels p = pixels_of(t, _mm512_loadu_si512(in), order);
    _mm512_storeu_si512(out, p.part[0]);
    _mm512_storeu_si512(out + 16, p.part[1]);
    _mm512_storeu_si512(out + 32, p.part[2]);
    _mm512_storeu_si512(out + 48, p.part[3]);
  }
  if (count == 0) return;
  // The last 1-63 pixels: masked loads and stores touch nothing past the
  // ends.
  const uint64_t live = (uint64_t{1} << count) - 1;
  const Pixels p = pixels_of(t, _mm512_maskz_loadu_epi8(live, in), order);
  for (uint32_t j = 0; j < 4; ++j) {
    _mm512_mask_storeu_epi32(out + 16 * j, static_cast<__mmask16>(live >> (16 * j)), p.part[j]);
  }
}

}  // namespace pc::vga

#else

namespace pc::vga {

void lookup_palette_avx512(const PaletteBytes& table, const uint8_t* in, size_t count,
                           uint32_t* out) {
  for (size_t k = 0; k < count; ++k) {
    const uint8_t i = in[k];
    out[k] = uint32_t{table.bytes[0][i]} | (uint32_t{table.bytes[1][i]} << 8) |
             (uint32_t{table.bytes[2][i]} << 16) | (uint32_t{table.bytes[3][i]} << 24);
  }
}

}  // namespace pc::vga

#endif
