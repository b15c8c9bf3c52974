// Page display and hardware scrolling: CRTC Start Address, pixel panning,
// waits for the vertical retrace, write mode and scan-line repeat.
#include "gfx/gfx.h"
#include "gfx/internal.h"

using namespace gfx_internal;

void wait_retrace() {
  // Let a retrace in progress end, then catch the start of the next one.
  pc::in8_while(kInputStatus1, kInRetrace, kInRetrace);
  pc::in8_until(kInputStatus1, kInRetrace, kInRetrace);
}

void show_page(uint16_t offset) {
  pc::out16(kCrtcIndex, static_cast<uint16_t>(CrtcReg::StartAddressLow | (offset & 0xFF) << 8));
  pc::out16(kCrtcIndex, static_cast<uint16_t>(CrtcReg::StartAddressHigh | (offset & 0xFF00)));
  wait_retrace();
}

void scroll_view(int16_t x, int16_t y) {
  const uint8_t p = static_cast<uint8_t>(x & 3);
  // Rows of the whole virtual screen; a y outside the table gets the offset
  // the table's rule gives it.
  const uint16_t start = static_cast<uint16_t>(RowRef{0}[y] + column_byte(x));
  show_page(start);
  pc::in8(kInputStatus1);  // reset the attribute flip-flop to index
  pc::out8(kAttrIndexData, kAttrPanning);
  pc::out8(kAttrIndexData, pan_by_one ? p : static_cast<uint8_t>(p << 1));
}

void set_write_mode(uint16_t mode) {
  pc::out8(kGcIndex, GcReg::GraphicsMode);
  const uint8_t old = pc::in8(kGcData);
  pc::out8(kGcData, lo8((old & 0xFCu) | mode));
}

void set_scan_repeat(uint16_t doubled, uint16_t lines) {
  const uint8_t old = crtc_read(CrtcReg::MaximumScanLine);
  // Bits 5 and 6 (blanking start bit 9, line compare bit 9) stay.
  const uint8_t value = lo8((old & 0x60u) | ((doubled & 1u) << 7) | (lines & 0x1Fu));
  crtc_write(CrtcReg::MaximumScanLine, value);
}
