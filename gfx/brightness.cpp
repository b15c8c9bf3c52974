// Brightness: palette runs scaled by a percentage, in colour or as grey
// levels, made in memory (the DAC is not touched).
#include "gfx/gfx.h"
#include "gfx/internal.h"

using namespace gfx_internal;

namespace {

// v x percent / 100: the low 16 bits of the product read as signed, a
// truncating division, the low byte of the quotient. Never clamped.
uint8_t percent_of(int32_t v, int16_t percent) {
  return static_cast<uint8_t>(mul16(v, percent) / 100);
}

}  // namespace

void scale_palette(int16_t count, int16_t percent, FarPtr src, FarPtr dst) {
  for (int16_t i = 0; i < count; ++i) {
    for (int c = 0; c < 3; ++c) {
      pc::poke8(dst, percent_of(pc::peek8(src), percent));
      src += 1;
      dst += 1;
    }
  }
}

void grey_palette(int16_t count, int16_t percent, FarPtr src, FarPtr dst) {
  for (int16_t i = 0; i < count; ++i) {
    const int32_t red = pc::peek8(src);
    const int32_t green = pc::peek8(src + 1);
    const int32_t blue = pc::peek8(src + 2);
    const int16_t grey = s16((3 * red + 5 * green + 2 * blue) / 10);
    const uint8_t level = percent_of(grey, percent);
    for (int c = 0; c < 3; ++c) pc::poke8(dst + c, level);
    src += 3;
    dst += 3;
  }
}
