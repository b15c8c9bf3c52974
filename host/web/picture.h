// The canvas picture of a frame and where it goes: the window's layout of
// the mode's picture in the 4:3 monitor box of the room the page gives it
// (in device pixels), and the picture the page uploads, in RGBA bytes.
// The browser scales what it can scale exactly and cheaply: on an axis
// drawn by nearest pixels (nearest, integer, or sharp at a whole multiple)
// the upload keeps the mode's size (320, 200, 720, ...) and the browser
// stretches it with image-rendering: pixelated; on an axis drawn by area
// weighting (sharp elsewhere) the window's scaler draws the upload at the
// picture's size in device pixels, shown one to one. Only the rows that
// changed are scaled again; the page copies only those.
#pragma once

#include <cstdint>
#include <vector>

#include "host/monitor_layout.h"
#include "host/monitor_scaler.h"
#include "pc/machine/frame.h"

namespace web {

class Picture {
 public:
  Picture() = default;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  // The page draws what it has not drawn yet before the pixels go.
  ~Picture();

  // Takes `frame` for a room of `room_w` x `room_h` device pixels.
  void take(const pc::Frame& frame, int room_w, int room_h, host::Scaling scaling);

  // The upload: width() x height() RGBA pixels.
  const uint8_t* rgba() const;
  int width() const { return upload_w_; }
  int height() const { return upload_h_; }
  // The box and the picture's place in the room (lay_out's); the upload
  // fills layout().picture.
  const host::MonitorLayout& layout() const { return layout_; }
  // The rows [changed_from(), changed_to()) of the upload changed with the
  // last take (all of them after a new size or layout).
  int changed_from() const { return changed_from_; }
  int changed_to() const { return changed_to_; }

 private:
  std::vector<uint32_t> mode_;  // the mode's picture, RGBA bytes
  int mode_w_ = 0, mode_h_ = 0;
  int room_w_ = 0, room_h_ = 0;
  host::Scaling scaling_ = host::Scaling::Sharp;
  host::MonitorLayout layout_;
  // The mode's picture scaled on its smooth axes (empty when it has none).
  host::MonitorScaler scaler_;
  std::vector<uint32_t> scaled_;
  int upload_w_ = 0, upload_h_ = 0;
  int changed_from_ = 0, changed_to_ = 0;
  uint64_t taken_ = UINT64_MAX;  // number of the frame taken last
};

}  // namespace web
