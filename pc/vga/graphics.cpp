// Graphics controller register writes.
#include "pc/vga/graphics.h"

namespace pc::vga {

bool GraphicsController::write(uint8_t value) {
  if (index >= kCount) return false;
  const uint8_t v = static_cast<uint8_t>(value & kWritable[index]);
  if (reg[index] == v) return false;
  reg[index] = v;
  return true;
}

}  // namespace pc::vga
