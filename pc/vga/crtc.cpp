// CRT controller register writes and the values that span registers.
#include "pc/vga/crtc.h"

namespace pc::vga {

namespace {

constexpr uint32_t bit(uint8_t byte, unsigned n) {
  return (uint32_t{byte} >> n) & 1u;
}

}  // namespace

bool Crtc::write(uint8_t value) {
  if (index >= kCount) return false;
  uint8_t v = value;
  // The protect bit lives in Vertical Retrace End, an index above Overflow, so this test never
  // blocks the write that clears it.
  if (flag(reg, kProtect) && index <= Overflow) {
    if (index != Overflow) return false;
    // Only bit 4 comes from the new value: with 1Fh stored, writing 00h leaves 0Fh.
    v = static_cast<uint8_t>((reg[Overflow] & ~kOverflowUnprotected) |
                             (value & kOverflowUnprotected));
  }
  // Compared after the merge, so a protected Overflow write that differs only in blocked bits
  // reports no change.
  if (reg[index] == v) return false;
  reg[index] = v;
  return true;
}

uint32_t Crtc::horizontal_blank_end() const {
  return get(reg, kHBlankEndLow) | (get(reg, kHBlankEndBit5) << 5);
}

uint32_t Crtc::vertical_total() const {
  const uint8_t of = reg[Overflow];
  // For example, 06h = BFh with Overflow = 1Fh gives 1BFh, or 447.
  return reg[VerticalTotal] | (bit(of, 0) << 8) | (bit(of, 5) << 9);
}

uint32_t Crtc::vertical_display_end() const {
  const uint8_t of = reg[Overflow];
  return reg[VerticalDisplayEnd] | (bit(of, 1) << 8) | (bit(of, 6) << 9);
}

uint32_t Crtc::vertical_retrace_start() const {
  const uint8_t of = reg[Overflow];
  return reg[VerticalRetraceStart] | (bit(of, 2) << 8) | (bit(of, 7) << 9);
}

uint32_t Crtc::vertical_blank_start() const {
  return reg[StartVerticalBlanking] | (bit(reg[Overflow], 3) << 8) |
         (bit(reg[MaximumScanLine], 5) << 9);
}

uint32_t Crtc::line_compare() const {
  return reg[LineCompare] | (bit(reg[Overflow], 4) << 8) | (bit(reg[MaximumScanLine], 6) << 9);
}

}  // namespace pc::vga
