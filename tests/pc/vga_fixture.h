// A machine bound for port-level tests of the adapter, with helpers that
// program it the way a program does: through the ports and the window.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "pc/pc.h"

namespace vga_test {

class VgaTest : public ::testing::Test {
 protected:
  pc::Machine m;
  pc::MachineScope scope{m};

  const pc::Vga& vga() const { return m.vga; }

  static void seq(uint8_t index, uint8_t value) { pc::out16(0x3C4, pair(index, value)); }
  static void gc(uint8_t index, uint8_t value) { pc::out16(0x3CE, pair(index, value)); }
  static void crtc(uint8_t index, uint8_t value) { pc::out16(0x3D4, pair(index, value)); }
  static uint8_t read_seq(uint8_t index) { return read_indexed(0x3C4, index); }
  static uint8_t read_gc(uint8_t index) { return read_indexed(0x3CE, index); }
  static uint8_t read_crtc(uint8_t index) { return read_indexed(0x3D4, index); }
  static void attr(uint8_t index, uint8_t value) {
    pc::in8(0x3DA);
    pc::out8(0x3C0, index);
    pc::out8(0x3C0, value);
  }
  static void set_dac(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
    pc::out8(0x3C8, index);
    pc::out8(0x3C9, r);
    pc::out8(0x3C9, g);
    pc::out8(0x3C9, b);
  }

  // Mode 13h through the BIOS, then unchained as the library does it.
  static void set_unchained() {
    set_mode(0x13);
    seq(0x04, 0x06);
    crtc(0x14, 0x00);
    crtc(0x17, 0xE3);
  }
  static void set_mode(uint8_t mode) {
    pc::Regs r;
    r.ax = mode;
    pc::video_bios(r);
  }

  // Stores one byte per plane at A000:off (write mode 0, unchained), then
  // enables all planes again.
  static void fill(uint16_t off, uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3) {
    const uint8_t v[4] = {p0, p1, p2, p3};
    for (uint8_t p = 0; p < 4; ++p) {
      seq(0x02, static_cast<uint8_t>(1u << p));
      pc::poke8(0xA000, off, v[p]);
    }
    seq(0x02, 0x0F);
  }
  uint32_t word_at(uint16_t off) const { return vga().planes()[off]; }

 private:
  static uint16_t pair(uint8_t index, uint8_t value) {
    return static_cast<uint16_t>(index | (value << 8));
  }
  static uint8_t read_indexed(uint16_t port, uint8_t index) {
    pc::out8(port, index);
    return pc::in8(static_cast<uint16_t>(port + 1));
  }
};

}  // namespace vga_test
