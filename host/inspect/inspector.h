// The inspector: takes the machine's state at each displayed frame and
// draws its view (monitor, display memory, DAC, registers, beam and
// traffic) for the window and --inspect-png. Closed, nothing calls it and
// the machine counts nothing: the traffic is counted by a trace that only
// an open inspector installs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/inspect/canvas.h"
#include "host/inspect/memory_view.h"
#include "host/inspect/state.h"
#include "pc/machine/frame.h"
#include "pc/machine/trace.h"

namespace pc {
class Machine;
}

namespace host::inspect {

inline constexpr uint32_t kViewWidth = 1280;  // the layout with the monitor at 2x
inline constexpr uint32_t kViewHeight = 720;

class Inspector {
 public:
  Inspector() { trace_.keep_events = false; }
  Inspector(const Inspector&) = delete;
  Inspector& operator=(const Inspector&) = delete;
  // Counts the machine's port writes and display-memory stores from now
  // on (its one trace), until stop(); the frames' traffic is zero without.
  // Following, display memory is copied only at frames in which something
  // was stored (every store of the program goes through the bus); a
  // machine state copied in wholesale needs follow() again.
  void follow(pc::Machine& machine);
  void stop(pc::Machine& machine);

  // Takes the state at a frame's delivery (the host's frame call).
  void on_frame(const pc::Machine& machine, const pc::Frame& frame);
  // Takes the state now, mid-frame, with `picture` the monitor as far as
  // the beam has drawn it (the scan-line step).
  void on_step(const pc::Machine& machine, const uint32_t* picture, uint32_t width, uint32_t lines);
  bool has_frame() const { return have_now_; }
  const State& state() const { return now_; }
  // The registers at the frame before (nullptr: none yet).
  const Registers* before() const { return have_before_ ? &before_.regs : nullptr; }

  MemoryLayout layout = MemoryLayout::Pixels;
  // A line of the front end's own (pause, speed, recording) shown first
  // among the status lines; empty for none.
  std::string host_status;

  // The memory view of the state taken, drawn again only when what it
  // shows changed (memory, DAC, registers, layout); memory_changes() counts
  // the times it was.
  const MemoryView& memory_view() const;
  uint64_t memory_changes() const { return memory_changes_; }

  // The whole view at `width` x `height` (kViewWidth x kViewHeight: the
  // monitor at 2x; smaller sizes drop to 1x and leave out what does not fit).
  // The inspector's own canvas, valid until the next draw: each part of it
  // is drawn again only when what it shows changed.
  const Canvas& draw(uint32_t width = kViewWidth, uint32_t height = kViewHeight) const;

 private:
  void take(const pc::Machine& machine, const uint32_t* picture, uint32_t width, uint32_t lines,
            uint32_t row_repeat, bool mid_frame);

  // What the canvas shows, to tell which parts changed.
  struct Drawn {
    bool valid = false;
    uint32_t width = 0, height = 0;
    int mem_bottom = 0;
    uint32_t split = 0;
    int columns = 0;
    uint64_t picture = 0;
    uint64_t memory = 0;
    std::array<uint32_t, 256> dac{};
    std::array<bool, 256> dac_written{};
    Registers regs;
    bool had_before = false;
    Registers before;
  };
  mutable Canvas canvas_{0, 0};
  mutable Drawn drawn_;
  uint64_t picture_changes_ = 0;  // counts changes of picture_
  mutable uint64_t memory_changes_ = 0;
  mutable MemoryView memory_;
  mutable bool memory_drawn_ = false;
  mutable uint64_t memory_planes_ = 0;
  mutable MemoryLayout memory_layout_ = MemoryLayout::Pixels;
  mutable Registers memory_regs_;
  mutable std::array<uint32_t, 256> memory_dac_{};

  pc::Trace trace_;
  bool following_ = false;
  uint64_t planes_taken_ = 0;  // counts the copies of display memory
  Totals totals_;
  State now_;
  State before_;
  bool have_now_ = false;
  bool have_before_ = false;
  std::vector<uint32_t> picture_;  // the monitor at the mode's pixel size
  uint32_t picture_width_ = 0;
  uint32_t picture_height_ = 0;
};

}  // namespace host::inspect
