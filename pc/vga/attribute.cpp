// Attribute controller: the index/data flip-flop and the colour path.
#include "pc/vga/attribute.h"

namespace pc::vga {

bool AttributeController::write(uint8_t value) {
  data_next = !data_next;
  // The flip-flop has already toggled, so true means this byte is the index.
  if (data_next) {
    const uint8_t old = index;
    index = static_cast<uint8_t>(value & 0x3F);
    // Selecting another register reports no change; only a flip of the palette source bit does.
    return (old ^ index) & kPaletteSource;
  }
  const uint8_t i = index & kIndexBits;
  if (i >= kCount) return false;
  const uint8_t v = static_cast<uint8_t>(value & kWritable[i]);
  if (reg[i] == v) return false;
  reg[i] = v;
  return true;
}

uint8_t AttributeController::color_index(uint32_t c) const {
  const uint32_t p = reg[c & get(reg, kPlaneEnable) & 0x0Fu];
  uint32_t v = p & 0x3Fu;
  // Bits 4-5 are replaced, not merged: palette value 14h with kSelectLow 2 gives 24h.
  if (flag(reg, kSelect54)) v = (v & 0x0Fu) | (get(reg, kSelectLow) << 4);
  v |= get(reg, kSelectHigh) << 6;
  return static_cast<uint8_t>(v);
}

}  // namespace pc::vga
