// GIF frame timing. GIF delays count hundredths of a second and browsers
// show delays of 0 or 1 as 10, so a recording keeps at most 50 frames a
// second with delays of 2 or more. Each frame's start is the mode's frame
// time rounded to a hundredth; a frame that would start less than 2/100 s
// after the frame before it is left out, so the GIF's clock follows the
// mode's (70.09 Hz: every second frame, delays of 3 and 2 mixed).
#pragma once

#include <cstdint>

#include "pc/clock/clock.h"

namespace host {

class GifClock {
 public:
  // A frame shown from virtual time `t`. True when the GIF takes it; then
  // `delay` is the delay (in 1/100 s) of the frame taken before it, or 0
  // for the first frame.
  bool offer(pc::Picos t, uint32_t& delay);
  // The delay of the last frame taken, when the recording ends at `t`.
  uint32_t finish(pc::Picos t) const;
  // Hundredths of a second from the first frame to `t`, rounded.
  int64_t centis(pc::Picos t) const;

 private:
  bool started_ = false;
  pc::Picos origin_ = 0;
  int64_t last_start_ = 0;  // start of the last frame taken, in 1/100 s
};

}  // namespace host
