// The canvas picture of a frame, as the window shows it: the mode's picture
// scaled into the 4:3 monitor box of the room the page gives it (in device
// pixels), by the same layout and scaler as the window's, in RGBA bytes.
// Only the rows that changed are scaled again; the page copies only those.
#pragma once

#include <cstdint>
#include <vector>

#include "host/monitor_layout.h"
#include "host/monitor_scaler.h"
#include "pc/machine/frame.h"

namespace web {

class Picture {
 public:
  // Takes `frame` for a room of `room_w` x `room_h` device pixels.
  void take(const pc::Frame& frame, int room_w, int room_h, host::Scaling scaling);

  const uint8_t* rgba() const { return reinterpret_cast<const uint8_t*>(box_.data()); }
  int width() const { return layout_.box.w; }
  int height() const { return layout_.box.h; }
  // The rows [changed_from(), changed_to()) of the box changed with the
  // last take (all of them after a new size).
  int changed_from() const { return changed_from_; }
  int changed_to() const { return changed_to_; }

 private:
  std::vector<uint32_t> mode_;  // the mode's picture, RGBA bytes
  int mode_w_ = 0, mode_h_ = 0;
  int room_w_ = 0, room_h_ = 0;
  host::Scaling scaling_ = host::Scaling::Sharp;
  host::MonitorLayout layout_;
  host::MonitorScaler scaler_;
  std::vector<uint32_t> box_;
  int changed_from_ = 0, changed_to_ = 0;
  uint64_t taken_ = UINT64_MAX;  // number of the frame taken last
};

}  // namespace web
