// GIF frame timing. GIF delays count hundredths of a second and browsers
// show delays of 0 or 1 as 10, so a recording keeps at most 50 frames a
// second with delays of 2 or more. It keeps every n-th frame, n the least
// whole number of frame periods that lasts 2/100 s (70.09 Hz: every second
// frame); each kept frame starts at its own time rounded to a hundredth, so
// the delays (3 and 2 mixed at 70.09 Hz) add up to the mode's clock.
#pragma once

#include <cstdint>

#include "pc/clock/clock.h"

namespace host {

class GifClock {
 public:
  // A frame shown from virtual time `t`, lasting `period`. True when the
  // GIF keeps it; then `delay` is the delay (in 1/100 s) of the frame kept
  // before it, or 0 for the first frame.
  bool offer(pc::Picos t, pc::Picos period, uint32_t& delay);
  // The delay of the last frame kept, when the recording ends at `t`.
  uint32_t finish(pc::Picos t) const;
  // Hundredths of a second from the first frame to `t`, rounded.
  int64_t centis(pc::Picos t) const;

 private:
  bool started_ = false;
  pc::Picos origin_ = 0;
  int64_t last_start_ = 0;  // start of the last frame kept, in 1/100 s
  uint32_t skipped_ = 0;    // frames offered since the last one kept
};

}  // namespace host
