// Placeholder until the adapter model lands: open bus, no memory.
#include "pc/vga/vga.h"

namespace pc {
Vga::Vga(Clock& clock, FrameSink& sink) : clock_(clock), sink_(sink) {}
Vga::~Vga() = default;
void Vga::reset() {}
uint8_t Vga::port_read(uint16_t) {
  return 0xFF;
}
void Vga::port_write(uint16_t, uint8_t) {}
uint8_t Vga::mem_read(uint32_t) {
  return 0xFF;
}
void Vga::mem_write(uint32_t, uint8_t) {}
void Vga::service() {
  clock_.next_event = kNever;
}
}  // namespace pc
