// Latch colour operations: fill the four latches with one byte through the
// scratch byte at FFFFh, then let the Bit Mask or Data Rotate merge it into
// every later write.
#include "gfx/gfx.h"
#include "gfx/internal.h"

using namespace gfx_internal;

void load_latches(uint16_t value) {
  pc::out8(kGcIndex, GcReg::DataRotate);
  const uint8_t saved_rotate = pc::in8(kGcData);
  pc::out8(kGcData, 0x00);  // replace, no rotation
  pc::out8(kGcIndex, GcReg::BitMask);
  const uint8_t saved_mask = pc::in8(kGcData);
  pc::out8(kGcData, 0xFF);  // every bit from the processor
  select_map_mask(0x0F);
  // Write mode 0 stores the value in all four planes; the read loads it into
  // all four latches.
  const FarPtr scratch(video_seg, 0xFFFF);
  pc::poke8(scratch, static_cast<uint8_t>(value));
  static_cast<void>(pc::peek8(scratch));
  pc::out8(kGcIndex, GcReg::DataRotate);
  pc::out8(kGcData, saved_rotate);
  pc::out8(kGcIndex, GcReg::BitMask);
  pc::out8(kGcData, saved_mask);
}

void set_latch_mask(uint16_t mask, uint16_t value) {
  load_latches(value);
  pc::out8(kGcIndex, GcReg::BitMask);
  pc::out8(kGcData, static_cast<uint8_t>(mask));
}

void set_latch_logic(uint16_t first, uint16_t second, uint16_t value) {
  load_latches(value);
  pc::out8(kGcIndex, GcReg::DataRotate);
  pc::out8(kGcData, static_cast<uint8_t>(first | second));
}
