// Test helper: a machine whose current directory holds the test's PCX
// files, and one load_pcx call with everything it can change observed.
#pragma once

#include <functional>

#include "gfx/gfx.h"
#include "pc/machine/machine.h"
#include "pc/pc.h"
#include "pcx_files.h"
#include "trace_screen.h"

namespace wxl_test {

inline constexpr int16_t kUntouched = 0x7777;

struct PcxOutcome {
  int16_t result = 0;
  int16_t width = kUntouched, height = kUntouched;
  pc::FarPtr buffer;         // the caller's pointer afterwards
  TraceScreen screen;        // what was drawn
  Bytes palette;             // the caller's 768-byte palette buffer afterwards
  uint32_t heap_blocks = 0;  // blocks in use afterwards
};

class PcxRig {
 public:
  PcxRig() { set_state_320x200(); }
  explicit PcxRig(uint32_t heap_bytes) : machine_(config(heap_bytes)) { set_state_320x200(); }

  const TempDir& dir() const { return dir_; }
  pc::Machine& machine() { return machine_; }

  // load_pcx (name, x, y, ..., flags) with *buffer = `preset` and a palette
  // buffer of EEh bytes.
  PcxOutcome load(const char* name, uint16_t flags, int16_t x = 0, int16_t y = 0,
                  pc::FarPtr preset = {}) {
    PcxOutcome out;
    const pc::FarPtr pal = make_buffer(Bytes(768, 0xEE));
    out.buffer = preset;
    pc::Trace trace;
    trace.memory = true;
    machine_.start_trace(&trace);
    out.result = load_pcx(name, x, y, &out.width, &out.height, &out.buffer, pal, flags);
    machine_.stop_trace();
    out.screen.replay(trace);
    out.palette = read_buffer(pal, 768);
    pc::heap_free(pal);
    out.heap_blocks = machine_.heap.blocks_in_use();
    return out;
  }

 private:
  pc::MachineConfig config(uint32_t heap_bytes) {
    pc::MachineConfig c = config_in(dir_);
    c.heap_bytes = heap_bytes;
    return c;
  }

  TempDir dir_;
  pc::Machine machine_{config_in(dir_)};
  pc::MachineScope scope_{machine_};
};

// The picture drawn from (x, y), w x h, as rows of pixel values.
inline std::vector<Bytes> drawn(const TraceScreen& s, int x, int y, int w, int h) {
  std::vector<Bytes> rows;
  for (int r = 0; r < h; ++r) {
    Bytes row;
    for (int c = 0; c < w; ++c) row.push_back(s.at(x + c, y + r));
    rows.push_back(row);
  }
  return rows;
}

// The palette as load_pcx hands it over: each byte shifted right by 2.
inline Bytes shifted(const Bytes& p) {
  Bytes out(p.size());
  for (size_t i = 0; i < p.size(); ++i) out[i] = static_cast<uint8_t>(p[i] >> 2);
  return out;
}

}  // namespace wxl_test
