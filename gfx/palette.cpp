// Palette transfer between palette runs and the DAC, the writes in step
// with the vertical retrace.
#include "gfx/dac_block.h"
#include "gfx/gfx.h"
#include "gfx/internal.h"

using namespace gfx_internal;

namespace {

// The DAC block: index, then count x 3 bytes (16-bit) straight after.
void put_dac_block(uint16_t first, int16_t count, FarPtr run) {
  pc::out8(kDacWriteIndex, static_cast<uint8_t>(first));
  const uint16_t bytes = u16(count * 3);
  for (uint16_t i = 0; i < bytes; ++i) pc::out8(kDacData, pc::peek8(run + i));
}

}  // namespace

void gfx_internal::write_palette_bytes(const uint8_t (&palette)[768]) {
  wait_retrace();
  pc::out8(kDacWriteIndex, 0);
  for (const uint8_t v : palette) pc::out8(kDacData, v);
}

void read_palette(uint16_t first, int16_t count, FarPtr run) {
  pc::out8(kDacReadIndex, static_cast<uint8_t>(first));
  for (int16_t i = 0; i < count; ++i) {
    for (int c = 0; c < 3; ++c) {
      pc::poke8(run, pc::in8(kDacData));
      run += 1;
    }
  }
}

void write_palette(uint16_t first, int16_t count, FarPtr run) {
  wait_retrace();
  put_dac_block(first, count, run);
}

void flip_with_palette(uint16_t offset, uint16_t first, int16_t count, FarPtr run) {
  show_page(offset);
  put_dac_block(first, count, run);
}
