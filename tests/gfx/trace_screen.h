// Test helper: rebuilds the four planes from a recorded bus trace, as a VGA
// in write mode 0 with the Bit Mask at FFh stores them (each display-memory
// write goes to the planes the last Map Mask enabled). Independent of the
// adapter model, so it checks the library's own traffic.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "gfx/gfx.h"
#include "pc/machine/machine.h"
#include "pc/pc.h"
#include "pc/vga/ports.h"

namespace wxl_test {

inline constexpr uint8_t kUnwritten = 0xEE;  // planes start with this byte

struct TraceScreen {
  std::array<std::vector<uint8_t>, 4> planes;
  uint8_t map_mask = 0x0F;
  uint8_t seq_index = 0;
  int map_mask_writes = 0;
  int memory_writes = 0;

  TraceScreen() {
    for (auto& p : planes) p.assign(0x10000, kUnwritten);
  }

  void replay(const pc::Trace& trace) {
    using namespace pc::vga;
    for (const pc::BusEvent& e : trace.events) {
      switch (e.kind) {
        case pc::BusEvent::PortOut8:
          if (e.port == kSeqIndex) seq_index = static_cast<uint8_t>(e.value);
          if (e.port == kSeqData && seq_index == SeqReg::MapMask)
            set_mask(static_cast<uint8_t>(e.value));
          break;
        case pc::BusEvent::PortOut16:
          if (e.port == kSeqIndex) {
            seq_index = static_cast<uint8_t>(e.value);
            if (seq_index == SeqReg::MapMask) set_mask(static_cast<uint8_t>(e.value >> 8));
          }
          break;
        case pc::BusEvent::MemWrite8: store(e.addr.off, static_cast<uint8_t>(e.value)); break;
        case pc::BusEvent::MemWrite16:
          store(e.addr.off, static_cast<uint8_t>(e.value));
          store(static_cast<uint16_t>(e.addr.off + 1), static_cast<uint8_t>(e.value >> 8));
          break;
        default: break;
      }
    }
  }

  // Pixel x of the row at offset `row` (80 bytes a row unless told).
  uint8_t at(int x, int y, uint16_t stride = 80) const {
    const uint16_t off = static_cast<uint16_t>(y * stride + (x >> 2));
    return planes[x & 3][off];
  }

 private:
  void set_mask(uint8_t m) {
    map_mask = m;
    ++map_mask_writes;
  }
  void store(uint16_t off, uint8_t v) {
    ++memory_writes;
    for (int p = 0; p < 4; ++p) {
      if (map_mask & (1 << p)) planes[p][off] = v;
    }
  }
};

// The standard mode (320x200 unchained, four pages of 80-byte rows, work
// page 0, the whole page as the clip rectangle) with all planes enabled.
inline void set_state_320x200() {
  reset_display_state();
  gfx_init();
  set_write_planes(15);
}

// The fixture of the tests that check a call's planes as rebuilt from its
// traffic: a machine bound for the test, in the standard mode.
class TraceScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { set_state_320x200(); }

  // Runs `draw` with the bus recorded (kept in trace_) and returns the
  // rebuilt screen.
  TraceScreen run(const std::function<void()>& draw) {
    trace_.clear();
    machine_.start_trace(&trace_);
    draw();
    machine_.stop_trace();
    TraceScreen screen;
    screen.replay(trace_);
    return screen;
  }

  pc::Machine machine_;
  pc::MachineScope scope_{machine_};
  pc::Trace trace_;
};

// Copies `bytes` into a fresh far-heap block.
inline pc::FarPtr make_buffer(const std::vector<uint8_t>& bytes) {
  const pc::FarPtr p = pc::heap_alloc(static_cast<uint32_t>(bytes.size() + 16));
  for (size_t i = 0; i < bytes.size(); ++i) pc::poke8(p + static_cast<int32_t>(i), bytes[i]);
  return p;
}

inline std::vector<uint8_t> read_buffer(pc::FarPtr p, size_t n) {
  std::vector<uint8_t> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = pc::peek8(p + static_cast<int32_t>(i));
  return out;
}

}  // namespace wxl_test
