// One DAC entry and the library's default palette, a 3-3-2 colour cube.
#include "gfx/gfx.h"
#include "gfx/internal.h"

using namespace gfx_internal;

void set_color(uint16_t index, uint16_t red, uint16_t green, uint16_t blue) {
  pc::out8(kDacWriteIndex, lo8(index));
  pc::out8(kDacData, lo8(red));
  pc::out8(kDacData, lo8(green));
  pc::out8(kDacData, lo8(blue));
}

// Index bits 7-5 are the red level, 4-2 the green level, 1-0 the blue level.
void default_palette() {
  for (uint16_t r = 0; r < 8; ++r) {
    for (uint16_t g = 0; g < 8; ++g) {
      for (uint16_t b = 0; b < 4; ++b) {
        set_color(static_cast<uint16_t>(32 * r + 4 * g + b), static_cast<uint16_t>(8 * r + 4),
                  static_cast<uint16_t>(8 * g + 4), static_cast<uint16_t>(16 * b + 8));
      }
    }
  }
}
