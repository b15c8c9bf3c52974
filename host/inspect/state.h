// What the inspector shows of a machine at one frame: the register bytes,
// the DAC, display memory, the beam and the frame's bus traffic, all read
// through the machine's inspection interface at the frame's delivery.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pc/clock/bus_timing.h"
#include "pc/clock/clock.h"
#include "pc/machine/trace.h"
#include "pc/vga/scanout.h"
#include "pc/vga/timing.h"

namespace pc {
class Machine;
}

namespace host::inspect {

// The register files as the CPU wrote them, and the units' running state.
struct Registers {
  uint8_t misc = 0;
  std::array<uint8_t, 5> seq{};
  std::array<uint8_t, 25> crtc{};
  std::array<uint8_t, 9> gc{};
  std::array<uint8_t, 21> attr{};
  uint8_t seq_index = 0;
  uint8_t crtc_index = 0;
  uint8_t gc_index = 0;
  uint8_t attr_index = 0;       // bits 0-4 the register, bit 5 the palette source
  bool attr_data_next = false;  // the flip-flop: the next 3C0h write is data
  uint8_t pel_mask = 0xFF;
  uint8_t dac_write_index = 0;
  uint8_t dac_write_phase = 0;  // bytes of the pending entry received (0-2)
  uint8_t dac_read_index = 0;
  uint8_t dac_read_phase = 0;
  bool dac_reading = false;  // the last index written was the read index
  uint32_t shown_start = 0;  // Start Address latched for the frame shown

  bool operator==(const Registers&) const = default;
};

struct State {
  Registers regs;
  std::array<uint32_t, 256> dac_rgb{};  // 0x00RRGGBB, PEL mask aside
  std::array<uint8_t, 768> dac{};       // the 6-bit components
  std::array<bool, 256> dac_written{};  // an entry's third byte written this frame
  std::vector<uint32_t> planes;         // 65536 words, plane p in byte p
  uint32_t latches = 0;                 // plane p in byte p
  uint32_t beam_line = 0;
  uint32_t beam_dot = 0;
  uint8_t status = 0;  // Input Status 1 bits 0 and 3 at the beam
  // The frame's number in the machine's count (pc::Frame::number: from 0
  // at power-on), which runs ahead of --frame-hashes' count by the frames
  // the machine showed before the program's run began.
  uint64_t frame = 0;
  pc::Picos time = 0;
  pc::BusClass bus = pc::BusClass::Isa16;
  double speed = 1.0;
  uint64_t port_writes = 0;  // this frame
  uint64_t vram_bytes = 0;   // display-memory bytes stored this frame
};

// Takes the machine's state now. The frame's bus traffic is the difference
// of `counts` (a counting trace's, pc/machine/trace.h) from those in
// `totals`, which then take the new ones.
struct Totals {
  uint64_t port_writes = 0;
  uint64_t vram_bytes = 0;
};
// At a frame's delivery the frame is the one just delivered; `mid_frame`:
// the one the beam is drawing. `keep_planes`: `out` already holds display
// memory as it is (nothing was stored since), which is then not copied.
void capture(const pc::Machine& machine, const pc::BusCounts& counts, Totals& totals, State& out,
             bool mid_frame = false, bool keep_planes = false);

const char* bus_name(pc::BusClass bus);

// The display the registers set up, decoded by the adapter's own decoders
// (timing and scan-out setup; the Start Address the one latched).
struct Display {
  pc::vga::Timing timing;
  pc::vga::DisplaySetup setup;
  // Displayed pixel rows (scan lines over row repeat and doubling), and
  // the rows above the line compare split (all of them when there is none).
  uint32_t rows = 0;
  uint32_t split_rows = 0;
  // Plane offset of the first displayed byte, and plane-offset bytes from
  // one displayed row to the next.
  uint32_t first_offset = 0;
  uint32_t row_bytes = 0;
  bool chain4 = false;
};
Display decode(const Registers& regs);

}  // namespace host::inspect
