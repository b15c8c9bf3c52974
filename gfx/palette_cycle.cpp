// Palette cycling: a run of entries copied in rotated (or stepped) order.
#include "gfx/gfx.h"
#include "gfx/internal.h"

using namespace gfx_internal;

void rotate_palette(int16_t count, int16_t start, int16_t step, FarPtr src, FarPtr dst) {
  // The index is reduced modulo count: a count below 1 has nothing to rotate.
  if (count < 1) return;
  int16_t index = start;
  if (index < 0) index = s16(index % count + count);
  index = s16(index % count);
  for (int16_t i = 0; i < count; ++i) {
    const FarPtr entry = src + 3 * int32_t{index};
    for (int c = 0; c < 3; ++c) pc::poke8(dst + c, pc::peek8(entry + c));
    dst += 3;
    index = s16(index + step);
    if (index >= count) index = 0;
    if (index < 0) index = s16(count - 1);
  }
}
