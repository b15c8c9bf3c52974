// DAC (3C6h mask, 3C7h read index / state, 3C8h write index, 3C9h data):
// 256 entries of 6-bit red, green, blue, and a cache of them as host RGB.
// Defined in dac.cpp.
#pragma once

#include <array>
#include <cstdint>

namespace pc::vga {

struct Dac {
  // What the CPU wrote: entry i is rgb[3i..3i+2], each 0-63.
  std::array<uint8_t, 768> rgb{};
  uint8_t pel_mask = 0xFF;

  // Running state.
  uint8_t write_index = 0;
  uint8_t read_index = 0;
  uint8_t write_phase = 0;  // components of the pending entry received (0-2)
  uint8_t read_phase = 0;   // components of the current entry read (0-2)
  std::array<uint8_t, 3> pending{};
  bool reading = false;  // last index written was 3C7h

  void set_write_index(uint8_t i) {
    write_index = i;
    write_phase = 0;
    reading = false;
  }
  void set_read_index(uint8_t i) {
    read_index = i;
    read_phase = 0;
    reading = true;
  }
  // 3C7h read: 00h after a write index, 03h after a read index.
  uint8_t state() const { return reading ? 0x03 : 0x00; }
  // 3C9h write; returns the entry completed by this byte (-1 if none).
  int write_data(uint8_t value);
  // The first two bytes of an entry are only held (write_phase < 2): a
  // write that changes nothing else (the inline port path makes it too).
  void hold(uint8_t value) {
    pending[write_phase] = static_cast<uint8_t>(value & 0x3F);
    ++write_phase;
  }
  uint8_t read_data();

  // 0x00RRGGBB of entry i, each component widened as (v << 2) | (v >> 4).
  static uint32_t host_rgb(const uint8_t* c) {
    auto w = [](uint8_t v) { return static_cast<uint32_t>((v << 2) | (v >> 4)); };
    return (w(c[0]) << 16) | (w(c[1]) << 8) | w(c[2]);
  }
  uint32_t host_rgb(uint32_t i) const { return host_rgb(&rgb[3u * (i & 0xFFu)]); }
};

}  // namespace pc::vga
