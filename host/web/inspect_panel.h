// The page's inspector panel, C++ side: while the page has the panel open
// it follows the machine with the inspector core (its counting trace, its
// capture at every frame) and, at every frame the page shows, hands the
// panel (inspect_panel.js) the texts as JSON and the memory view and the
// DAC as pixels. Closed, it asks the page once a frame whether to open and
// does nothing else: no trace, no capture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/inspect/inspector.h"
#include "pc/machine/frame.h"

namespace pc {
class Machine;
}

namespace web {

// Opens the panel in the page (the URL's &inspect=1).
void open_inspect_panel();

class InspectPanel {
 public:
  InspectPanel();
  ~InspectPanel();
  InspectPanel(const InspectPanel&) = delete;
  InspectPanel& operator=(const InspectPanel&) = delete;

  // Follows what the page asks (open or closed, pixels or planes), starting
  // or stopping the counting trace on `machine`.
  void sync(pc::Machine& machine);
  // A frame was delivered: taken while open.
  void on_frame(const pc::Machine& machine, const pc::Frame& frame);
  // A scan-line step stopped the machine mid-frame; `beam` is the picture
  // at the beam: taken while open.
  void on_step(const pc::Machine& machine, const pc::Frame& beam);
  // The page shows `shown` (`mid_frame`: the picture at the beam): the
  // panel shows the state taken last, or the state now when none was taken
  // since the panel opened (it opened while the machine stood still).
  void show(const pc::Machine& machine, const pc::Frame& shown, bool mid_frame);
  // The machine goes away: no trace is left on it.
  void release(pc::Machine& machine);
  bool open() const { return inspector_ != nullptr; }

 private:
  void publish();

  std::unique_ptr<host::inspect::Inspector> inspector_;
  bool taken_ = false;            // a frame was taken since the panel opened
  bool published_ = false;        // the panel has the frame taken last
  bool planes_ = false;           // the memory view's planes layout
  uint64_t memory_drawn_ = 0;     // the core's memory_changes() of memory_
  std::vector<uint32_t> memory_;  // the memory view, RGBA bytes (empty: none yet)
  uint32_t memory_width_ = 0;
  uint32_t memory_height_ = 0;
  std::string json_;
};

}  // namespace web
