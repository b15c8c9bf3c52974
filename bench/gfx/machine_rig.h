// A machine in the library's standard mode for the benchmarks, and a plain
// 320x200 byte array (one byte per pixel) for the floors beside them.
#pragma once

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "gfx/gfx.h"
#include "pc/machine/machine.h"
#include "pc/pc.h"

namespace gfx_bench {

struct MachineRig {
  pc::Machine machine;
  pc::MachineScope scope{machine};
  MachineRig() {
    reset_display_state();
    gfx_init();
    set_write_planes(15);
  }
  ~MachineRig() { reset_display_state(); }
};

// The floor's canvas: a chunky 320x200 picture in host memory.
struct Canvas {
  static constexpr int kWidth = 320, kHeight = 200;
  std::array<uint8_t, kWidth * kHeight> bytes{};
  uint8_t* row(int y) { return bytes.data() + y * kWidth; }
};

}  // namespace gfx_bench
