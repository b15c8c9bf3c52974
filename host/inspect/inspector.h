// The inspector: takes the machine's state at each displayed frame and
// draws its view (monitor, display memory, DAC, registers, beam and
// traffic) for the window and --inspect-png. Closed, nothing calls it and
// the machine counts nothing: the traffic is counted by a trace that only
// an open inspector installs.
#pragma once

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

  // The whole view at `width` x `height` (kViewWidth x kViewHeight: the
  // monitor at 2x; smaller sizes drop to 1x and leave out what does not fit).
  Canvas draw(uint32_t width = kViewWidth, uint32_t height = kViewHeight) const;

 private:
  void take(const pc::Machine& machine, const uint32_t* picture, uint32_t width, uint32_t lines,
            uint32_t row_repeat, bool mid_frame);

  pc::Trace trace_;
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
