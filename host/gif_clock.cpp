// GIF frame selection and delays.
#include "host/gif_clock.h"

namespace host {

namespace {
// The first offer() fixes the origin; later starts are rounded from it, not from each other, so
// rounding errors don't add up.
constexpr pc::Picos kCenti = pc::kPicosPerSecond / 100;
}

int64_t GifClock::centis(pc::Picos t) const {
  const pc::Picos since = t > origin_ ? t - origin_ : 0;
  return static_cast<int64_t>((since + kCenti / 2) / kCenti);
}

bool GifClock::offer(pc::Picos t, pc::Picos period, uint32_t& delay) {
  if (!started_) {
    started_ = true;
    origin_ = t;
    last_start_ = 0;
    skipped_ = 0;
    delay = 0;
    return true;
  }
  ++skipped_;
  // Frames per kept frame: enough periods to last 2/100 s.
  const pc::Picos stride = period == 0 ? 1 : (2 * kCenti + period - 1) / period;
  const int64_t start = centis(t);
  // With period 0 the stride is 1, so only the second test keeps the delay from falling below 2.
  if (skipped_ < stride || start - last_start_ < 2) return false;
  delay = static_cast<uint32_t>(start - last_start_);
  last_start_ = start;
  skipped_ = 0;
  return true;
}

uint32_t GifClock::finish(pc::Picos t) const {
  const int64_t d = centis(t) - last_start_;
  // The difference is negative if t precedes the last start; that gives 2 too.
  return d < 2 ? 2u : static_cast<uint32_t>(d);
}

}  // namespace host
