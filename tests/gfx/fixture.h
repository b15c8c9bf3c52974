// Shared fixture of the library tests: a machine bound as the current one,
// a fresh display state, the standard mode, pixel reads of any page and
// recordings of the bus traffic a call makes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include "gfx/gfx.h"
#include "pc/machine/machine.h"
#include "pc/pc.h"

namespace pc {
// Readable failure messages for recorded traffic.
inline void PrintTo(const BusEvent& e, std::ostream* os) {
  static const char* const kNames[] = {"in",     "out8",   "out16",  "read8",
                                       "write8", "read16", "write16"};
  *os << kNames[e.kind] << std::hex;
  if (e.kind <= BusEvent::PortOut16) {
    *os << " port " << e.port;
  } else {
    *os << " " << e.addr.seg << ":" << e.addr.off;
  }
  *os << " = " << e.value << std::dec;
}
}  // namespace pc

namespace gfx_test {

using Events = std::vector<pc::BusEvent>;
using Pixel = std::pair<int, int>;  // (x, y)
using PixelSet = std::set<Pixel>;

// A machine of the given configuration, bound for the lifetime of the rig,
// with the display state at its load values before and after.
struct Rig {
  pc::Machine machine;
  pc::MachineScope scope{machine};

  explicit Rig(const pc::MachineConfig& config = {}) : machine(config) { reset_display_state(); }
  ~Rig() { reset_display_state(); }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  // The standard mode (the BIOS mode set clears display memory), all
  // planes enabled for writing.
  void init() {
    gfx_init();
    set_write_planes(15);
  }

  // Byte `offset` of plane `plane`, read through the adapter's inspection
  // interface (no bus time, no latch load).
  uint8_t plane_byte(int plane, uint16_t offset) const {
    return machine.vga.plane_byte(static_cast<uint32_t>(plane), offset);
  }
  // Pixel (x, y) of page k of the current geometry.
  uint8_t pixel(int page, int x, int y) const {
    const uint16_t row = page_table[page][y];
    return plane_byte(x & 3, static_cast<uint16_t>(row + (static_cast<uint16_t>(x) >> 2)));
  }
  // Pixel (x, y) of the work page.
  uint8_t pixel(int x, int y) const {
    const uint16_t row = draw_page[y];
    return plane_byte(x & 3, static_cast<uint16_t>(row + (static_cast<uint16_t>(x) >> 2)));
  }
  // The pixels of the work page within [x0, x1] x [y0, y1] that hold `colour`.
  PixelSet pixels_of(uint8_t colour, int x0 = 0, int y0 = 0, int x1 = 319, int y1 = 199) {
    PixelSet found;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        if (pixel(x, y) == colour) found.insert({x, y});
      }
    }
    return found;
  }

  // The bus traffic of `f`: every port access and display-memory access.
  template <class F>
  Events record(F&& f) {
    pc::Trace trace;
    machine.start_trace(&trace);
    std::forward<F>(f)();
    machine.stop_trace();
    return std::move(trace.events);
  }
};

// The fixture most tests use: a rig in the standard mode.
class GfxTest : public ::testing::Test {
 protected:
  void SetUp() override { rig.init(); }
  Rig rig;
};

// --- Expected events ----------------------------------------------------------
inline pc::BusEvent port_in(uint16_t port, uint8_t value) {
  return {pc::BusEvent::PortIn, port, {}, value};
}
inline pc::BusEvent out8(uint16_t port, uint8_t value) {
  return {pc::BusEvent::PortOut8, port, {}, value};
}
inline pc::BusEvent out16(uint16_t port, uint16_t value) {
  return {pc::BusEvent::PortOut16, port, {}, value};
}
inline pc::BusEvent write8(uint16_t offset, uint8_t value) {
  return {pc::BusEvent::MemWrite8, 0, pc::FarPtr(0xA000, offset), value};
}
inline pc::BusEvent write16(uint16_t offset, uint16_t value) {
  return {pc::BusEvent::MemWrite16, 0, pc::FarPtr(0xA000, offset), value};
}
inline bool is_read(const pc::BusEvent& e) {
  return e.kind == pc::BusEvent::MemRead8 || e.kind == pc::BusEvent::MemRead16;
}
inline bool is_write(const pc::BusEvent& e) {
  return e.kind == pc::BusEvent::MemWrite8 || e.kind == pc::BusEvent::MemWrite16;
}
inline bool is_port_write(const pc::BusEvent& e) {
  return e.kind == pc::BusEvent::PortOut8 || e.kind == pc::BusEvent::PortOut16;
}

// The events of `events` that pass `keep`, in order.
template <class Pred>
Events only(const Events& events, Pred keep) {
  Events out;
  for (const pc::BusEvent& e : events) {
    if (keep(e)) out.push_back(e);
  }
  return out;
}
// Writes only: port writes and memory writes, without the reads.
inline Events writes(const Events& events) {
  return only(events, [](const pc::BusEvent& e) { return is_port_write(e) || is_write(e); });
}

// --- Scan-out ---------------------------------------------------------------
// The 0x00RRGGBB a frame shows for a DAC entry of 6-bit components.
inline uint32_t dac_rgb(uint32_t r, uint32_t g, uint32_t b) {
  const auto widen = [](uint32_t v) { return (v << 2) | (v >> 4); };
  return widen(r) << 16 | widen(g) << 8 | widen(b);
}
// The colour of entry `index` of the library's default palette.
inline uint32_t default_rgb(uint8_t index) {
  return dac_rgb(8u * (index >> 5) + 4, 8u * ((index >> 2) & 7u) + 4, 16u * (index & 3u) + 8);
}
// Dot `x` of scan line `line` of a frame.
inline uint32_t frame_dot(const pc::Frame& f, int x, int line) {
  return f.rgb[static_cast<size_t>(line) * f.width + static_cast<size_t>(x)];
}

// A rectangle of pixels [x0, x1] x [y0, y1].
inline PixelSet rect_pixels(int x0, int y0, int x1, int y1) {
  PixelSet s;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) s.insert({x, y});
  }
  return s;
}

}  // namespace gfx_test
