// CRTC timing groups, screen off and the clock/sync-polarity selection of
// the hand-programmed modes. Each register change is its own read-modify-
// write through the index and data ports.
#include "gfx/gfx.h"
#include "gfx/internal.h"

using namespace gfx_internal;

namespace {

// Register = (old AND keep) OR bits.
void crtc_modify(uint8_t index, uint8_t keep, uint32_t bits) {
  const uint8_t old = crtc_read(index);
  crtc_write(index, lo8((old & keep) | bits));
}

// Bit n of a 10-bit timing value, placed at bit `to`.
uint32_t bit_at(uint32_t v, unsigned n, unsigned to) {
  return ((v >> n) & 1u) << to;
}

void unprotect() {
  crtc_modify(CrtcReg::VerticalRetraceEnd, 0x7F, 0);
}
void protect() {
  crtc_modify(CrtcReg::VerticalRetraceEnd, 0xFF, 0x80);
}

}  // namespace

void set_htiming(int16_t total, int16_t display_end, int16_t blank_start, int16_t blank_end,
                 int16_t retrace_start, int16_t retrace_end, int16_t skew) {
  unprotect();
  if (total > 0) crtc_write(CrtcReg::HorizontalTotal, lo8(total));
  if (display_end > 0) crtc_write(CrtcReg::HorizontalDisplayEnd, lo8(display_end));
  if (blank_start > 0) crtc_write(CrtcReg::StartHorizontalBlanking, lo8(blank_start));
  if (blank_end > 0) {
    const uint32_t e = blank_end & 0x3Fu;
    crtc_modify(CrtcReg::EndHorizontalBlanking, 0xE0, e & 0x1Fu);
    // End Horizontal Blanking bit 5 lives in End Horizontal Retrace bit 7.
    crtc_modify(CrtcReg::EndHorizontalRetrace, 0x7F, bit_at(e, 5, 7));
  }
  if (retrace_start > 0) crtc_write(CrtcReg::StartHorizontalRetrace, lo8(retrace_start));
  if (retrace_end > 0) crtc_modify(CrtcReg::EndHorizontalRetrace, 0xE0, retrace_end & 0x1Fu);
  if (skew >= 0) crtc_modify(CrtcReg::EndHorizontalRetrace, 0x9F, (skew & 3u) << 5);
  protect();
}

void set_vtiming(int16_t total, int16_t display_end, int16_t blank_start, int16_t blank_end,
                 int16_t retrace_start, int16_t retrace_end) {
  unprotect();
  if (total > 0) {
    const uint32_t t = total & 0x3FFu;
    crtc_write(CrtcReg::VerticalTotal, lo8(t));
    crtc_modify(CrtcReg::Overflow, 0xDE, bit_at(t, 8, 0) | bit_at(t, 9, 5));
  }
  if (display_end > 0) {
    const uint32_t d = display_end & 0x3FFu;
    crtc_write(CrtcReg::VerticalDisplayEnd, lo8(d));
    crtc_modify(CrtcReg::Overflow, 0xBD, bit_at(d, 8, 1) | bit_at(d, 9, 6));
  }
  if (blank_start > 0) {
    const uint32_t b = blank_start & 0x3FFu;
    crtc_write(CrtcReg::StartVerticalBlanking, lo8(b));
    crtc_modify(CrtcReg::Overflow, 0xF7, bit_at(b, 8, 3));
    crtc_modify(CrtcReg::MaximumScanLine, 0xDF, bit_at(b, 9, 5));
  }
  if (blank_end > 0) crtc_write(CrtcReg::EndVerticalBlanking, lo8(blank_end & 0x7Fu));
  if (retrace_start > 0) {
    const uint32_t s = retrace_start & 0x3FFu;
    crtc_write(CrtcReg::VerticalRetraceStart, lo8(s));
    crtc_modify(CrtcReg::Overflow, 0x7B, bit_at(s, 8, 2) | bit_at(s, 9, 7));
  }
  if (retrace_end > 0) crtc_modify(CrtcReg::VerticalRetraceEnd, 0xF0, retrace_end & 0x0Fu);
  protect();
}

void set_screen_off(int16_t off) {
  const uint8_t old = seq_read(SeqReg::ClockingMode);
  seq_write(SeqReg::ClockingMode, lo8((old & 0xDFu) | ((off & 1u) << 5)));
}

void set_clock_select(int16_t lines, int16_t clock) {
  uint32_t v = pc::in8(kMiscOutputRead);
  // Sync polarity: 1 = 400 lines, 2 = 350, 3 = 480.
  if (lines >= 0) v = (v & 0x3Fu) | ((lines & 3u) << 6);
  // Clock select: 0 = 25 MHz, 1 = 28 MHz.
  if (clock >= 0) v = (v & 0xF3u) | ((clock & 3u) << 2);
  seq_write(SeqReg::Reset, 0x01);  // synchronous reset while the clock changes
  pc::out8(kMiscOutputWrite, lo8(v));
  seq_write(SeqReg::Reset, 0x03);
}
