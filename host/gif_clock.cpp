// GIF frame selection and delays.
#include "host/gif_clock.h"

namespace host {

int64_t GifClock::centis(pc::Picos t) const {
  constexpr pc::Picos kCenti = pc::kPicosPerSecond / 100;
  const pc::Picos since = t > origin_ ? t - origin_ : 0;
  return static_cast<int64_t>((since + kCenti / 2) / kCenti);
}

bool GifClock::offer(pc::Picos t, uint32_t& delay) {
  if (!started_) {
    started_ = true;
    origin_ = t;
    last_start_ = 0;
    delay = 0;
    return true;
  }
  const int64_t start = centis(t);
  if (start - last_start_ < 2) return false;
  delay = static_cast<uint32_t>(start - last_start_);
  last_start_ = start;
  return true;
}

uint32_t GifClock::finish(pc::Picos t) const {
  const int64_t d = centis(t) - last_start_;
  return d < 2 ? 2u : static_cast<uint32_t>(d);
}

}  // namespace host
